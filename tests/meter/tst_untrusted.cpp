// Input the program does not control: names and currencies that look like markup are shown
// as typed, and a help file that is no plain, bounded file is refused without hanging.
#include "meter/core/tidbrugtform.h"
#include "meter/settings/beregningform.h"
#include "meter/ui/helpform.h"
#include "tests/support/files.h"
#include "tests/support/testapp.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace taksivo;
using namespace taksivo::test;

namespace {

// Keeps trying to open a pipe's writing end without waiting, and closes it at once: a reader
// that waits in its open is let go (and then reads nothing), so a fault shows as a failure,
// not as a hang.
class PipeReleaser {
public:
    explicit PipeReleaser(QByteArray path)
        : m_thread([this, path = std::move(path)] {
              while (!m_stop) {
                  const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0) {
                      ::close(fd);
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(200));
              }
          }) {}
    ~PipeReleaser() {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

class TestUntrusted : public QObject {
    Q_OBJECT
private slots:
    void helpFileRefused_data();
    void helpFileRefused();
    void helpFileOfOneMebibyteShown();
    void currencyShownAsTyped();
    void noticeShowsCurrencyAsTyped();
};

void TestUntrusted::helpFileRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("link to a pipe") << "link";
    QTest::newRow("larger than 1 MiB") << "large";
}

void TestUntrusted::helpFileRefused() {
    QFETCH(QString, kind);
    TestApp app(tele());
    app.start();
    const QString path = app.dir() + QStringLiteral("dansk.hjp");
    const QString pipe = kind == "link" ? app.dir() + QStringLiteral("pipe") : path;
    if (kind == "large") {
        QVERIFY(writeFile(path, QByteArray(1024 * 1024, 'a') + "\n"));
    } else {
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        if (kind == "link")
            QVERIFY(QFile::link(pipe, path));
    }
    PipeReleaser releaser(QFile::encodeName(pipe));
    app.form1().Hjlp->trigger();
    QCOMPARE(app.t.modals.shown().last(), QStringLiteral("THelpForm"));
    QCOMPARE(app.t.messages.texts(),
             QStringList{QStringLiteral("Kunne ikke finde filen: \"dansk.hjp\"")});
    QCOMPARE(app.forms().HelpForm->ListBox1->count(), 0);
}

void TestUntrusted::helpFileOfOneMebibyteShown() {
    TestApp app(tele());
    app.start();
    QByteArray text;
    while (text.size() < 1024 * 1024)
        text += QByteArray(1023, 'a') + "\n";
    QCOMPARE(text.size(), 1024 * 1024);
    QVERIFY(writeFile(app.dir() + QStringLiteral("dansk.hjp"), text));
    app.form1().Hjlp->trigger();
    QVERIFY(app.t.messages.boxes.empty());
    QCOMPARE(app.forms().HelpForm->ListBox1->count(), 1024);
}

void TestUntrusted::currencyShownAsTyped() {
    TestApp app(tele("valuta=<b>Yen</b>\r\n"));
    app.start();
    const QLabel* label = app.forms().BeregningForm->Label6;
    QCOMPARE(label->text(), QStringLiteral("<b>Yen</b>"));
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

void TestUntrusted::noticeShowsCurrencyAsTyped() {
    TestApp app(tele("valuta=<i>Kr</i>\r\nstart=0\r\nminute=60\r\ncheck3=1\r\nbesked=2\r\n"));
    app.start();
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    app.t.modals.expect<TTidBrugtForm>([&](TTidBrugtForm& notice) {
        text = notice.Label1->text();
        format = notice.Label1->textFormat();
    });
    QTest::mouseClick(app.form1().Button2, Qt::LeftButton); // 1.00 at the start
    app.tick();                                             // 2.00: the limit
    QCOMPARE(text, QStringLiteral("Du har nu brugt for: 2.00 <i>Kr</i>"));
    QCOMPARE(format, Qt::PlainText);
}

QTEST_MAIN(TestUntrusted)
#include "tst_untrusted.moc"
