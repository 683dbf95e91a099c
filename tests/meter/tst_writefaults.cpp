// The meter's files when the operating system refuses to write them: a full file system (a
// small tmpfs, mounted as root) and a file-size limit (for any user). Driven through the
// windows as a user drives them.

#include "meter/core/form1.h"
#include "meter/ui/kronerialtform.h"
#include "platform/text.h"
#include "platform/widgets/panelrow.h"
#include "tests/support/inivalues.h"
#include "tests/support/pdftext.h"
#include "tests/support/smallfs.h"
#include "tests/support/testapp.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <optional>

using namespace taksivo;
using namespace taksivo::test;

namespace {

// Where the program lives for one row, and the fault that row brings on and takes away.
class Fault {
public:
    // `kind` is "full file system" or "file-size limit".
    explicit Fault(const QString& kind) : m_full(kind == QLatin1String("full file system")) {
        if (m_full)
            m_fs.emplace(512);
    }
    // Empty when the row can run; else why not.
    QString skipReason() const {
        if (m_full && !m_fs->mounted())
            return m_fs->reason();
        return m_dir.isValid() ? QString() : QStringLiteral("no temporary directory");
    }
    QString dir() const { return m_full ? m_fs->path() : m_dir.path() + QLatin1Char('/'); }
    // From now on no file grows beyond `bytes` (the limit), or nothing more fits.
    bool begin(qint64 bytes) {
        if (m_full)
            return m_fs->fill();
        m_limit.emplace(static_cast<rlim_t>(bytes));
        return m_limit->ok();
    }
    bool end() {
        m_limit.reset();
        return !m_full || QFile::remove(m_fs->path() + QStringLiteral(".filler"));
    }
    // The files the program sees in its directory, without the filler and the session log.
    QStringList files() const {
        QStringList names = QDir(dir()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral(".filler"));
        names.removeIf([](const QString& name) {
            return name.startsWith(QLatin1String("taksivo.sessions.sqlite"));
        });
        return names;
    }

private:
    bool m_full;
    std::optional<SmallTmpfs> m_fs;
    QTemporaryDir m_dir;
    std::optional<FileSizeLimit> m_limit;
};

void faults() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("full file system") << QStringLiteral("full file system");
    QTest::newRow("file-size limit") << QStringLiteral("file-size limit");
}

} // namespace

class TestWriteFaults : public QObject {
    Q_OBJECT

private slots:
    void settingsAtAStop_data() { faults(); }
    void settingsAtAStop();
    void totalsPrintedToAFile_data() { faults(); }
    void totalsPrintedToAFile();
};

// A stop saves; when the disk refuses, the message names the file, the file stays as it was,
// and the session is kept in memory, so that the close, once there is room, writes it all.
void TestWriteFaults::settingsAtAStop() {
    QFETCH(QString, fault);
    Fault f(fault);
    if (!f.skipReason().isEmpty())
        QSKIP(qPrintable(f.skipReason()));
    const QByteArray stored = "[Boss]\r\nboss=Tele\r\n[Tele]\r\nminute=0.60\r\nprcheck3=0\r\n";
    TestApp app(stored, nullptr, f.dir());
    app.start();
    TForm1& form = app.form1();
    form.show();
    QTest::mouseClick(form.Button2, Qt::LeftButton); // start
    app.tick(5);

    QVERIFY(f.begin(stored.size()));
    app.t.messages.expectGeneralError(QStringLiteral("Unable to write to %1").arg(app.iniPath()));
    QTest::mouseClick(form.Button2, Qt::LeftButton); // stop, which saves
    QVERIFY(f.end());
    QCOMPARE(app.t.messages.texts(),
             QStringList{QStringLiteral("Unable to write to %1").arg(app.iniPath())});
    QCOMPARE(app.t.messages.boxes[0].kind, QStringLiteral("general"));
    QCOMPARE(app.iniBytes(), stored);
    QCOMPARE(f.files(), QStringList{"taksivo.Ini"});
    // 0.12 to start, and 6 seconds at 0.60 (the start charges one).
    QCOMPARE(moneyText(form.meter.SessionAmount), QStringLiteral("0.18"));

    form.close(); // folds the session into the total and saves
    QCOMPARE(app.t.messages.texts().size(), 1);
    QCOMPARE(f.files(), QStringList{"taksivo.Ini"});
    const QByteArray saved = app.iniBytes();
    const QByteArray expected = QByteArray(R"([Boss]
boss=Tele
alle=0
[Tele]
minute=0.60
prcheck3=0
start=0.12
total=0.18
totalhour=0
totalminute=0
totalsecund=5
valuta=Kroner
delay=0
day1=1
fromT1=24
fromM1=1
toT1=23
toM1=59
extra1=0.24
day2=1
fromT2=24
fromM2=0
toT2=24
toM2=0
extra2=0.00
fromT3=19
fromM3=30
toT3=7
toM3=30
extra3=0.32
check1=0
check2=0
check3=0
check4=0
besked=20
radio1=0
port=4
radio3=0
radio7=0
selectboss=0
prcheck=0
prcheck1=0
prcheck2=0
)")
                                    .replace("\n", "\r\n") +
                                DefaultProgramKeys +
                                QByteArray(R"(startbutton=1
[Window]
left=196
top=223
[Sprog]
sprog=0
)")
                                    .replace("\n", "\r\n");
    QCOMPARE(saved, expected);
}

// A print to a file that the disk cuts short is a failed print: the message, and no cut file
// left; with room again the same print works.
void TestWriteFaults::totalsPrintedToAFile() {
    QFETCH(QString, fault);
    QVERIFY2(havePdfToText(), PdfToTextMissing);
    Fault f(fault);
    if (!f.skipReason().isEmpty())
        QSKIP(qPrintable(f.skipReason()));
    TestApp app(unlistedTele("total=123.45\r\ntotalhour=9\r\ntotalminute=5\r\ntotalsecund=3\r\n"));
    app.start();
    app.form1().show();
    app.t.pdfPath = f.dir() + QStringLiteral("total.pdf");
    QStringList refused;
    QStringList files;
    app.t.modals.expect<TKronerIaltForm1>([&](TKronerIaltForm1& w) {
        QVERIFY(f.begin(1000));
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QVERIFY(f.end());
        refused = app.t.messages.texts();
        files = f.files();
        QTest::mouseClick(w.Button2, Qt::LeftButton);
    });
    app.form1().Belbialt->trigger();
    QCOMPARE(app.t.modals.pending(), 0);
    QCOMPARE(refused, QStringList{QStringLiteral("Udskrivningen mislykkedes")});
    QCOMPARE(files, QStringList());
    QCOMPARE(app.t.messages.texts().size(), 1);
    QCOMPARE(pdfLines(app.t.pdfPath, BlankLines::Drop),
             (QStringList{QStringLiteral("Beløb ialt 13-01-1997"),
                          QStringLiteral("Tid brugt ialt: 09:05.03"),
                          QStringLiteral("Beløb ialt: 123.45")}));
}

QTEST_MAIN(TestWriteFaults)
#include "tst_writefaults.moc"
