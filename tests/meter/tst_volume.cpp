#include "meter/budget/volumecounter.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace taksivo;

namespace {
// Readings as "index:received/sent", "-" for an interface that is not there.
std::optional<InterfaceCounters> reading(const QString& text) {
    if (text == QLatin1String("-"))
        return std::nullopt;
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[:/]")));
    return InterfaceCounters{parts[0].toInt(), parts[1].toULongLong(), parts[2].toULongLong()};
}
} // namespace

class TestVolume : public QObject {
    Q_OBJECT
private slots:
    void counting_data();
    void counting();
    void realInterface();
};

void TestVolume::counting_data() {
    QTest::addColumn<QString>("readings");
    QTest::addColumn<quint64>("received");
    QTest::addColumn<quint64>("sent");
    const auto row = [](const char* name, const char* readings, quint64 received, quint64 sent) {
        QTest::newRow(name) << readings << received << sent;
    };
    row("steady", "1:100/50 1:300/80 1:1000/90", 900, 40);
    row("the first reading is the base", "1:5000/5000", 0, 0);
    row("no reading at all", "", 0, 0);
    row("64-bit counters past 4 GiB", "1:4294967000/0 1:8589934592/7", 4294967592, 7);
    row("a counter that goes back counts from zero", "1:1000/500 1:1500/700 1:200/100", 700, 300);
    row("a 32-bit wrap is no 4 GiB jump", "1:4294967000/10 1:200/20", 200, 10);
    row("one counter back, the other on", "1:1000/500 1:10/900", 10, 400);
    row("gone keeps what was counted", "1:100/100 1:600/300 - -", 500, 200);
    row("a missed reading loses and doubles nothing", "1:100/100 - 1:400/300", 300, 200);
    row("made anew, below the old counters", "1:100/100 1:600/300 - 2:50/40", 550, 240);
    row("made anew, past the old counters", "1:100/100 1:600/300 - 2:900/800 2:1000/900", 1500,
        1100);
    row("made anew between two readings", "1:100/100 1:600/300 2:900/800", 1400, 1000);
    row("missing at the start, then made", "- - 3:70/30 3:100/40", 100, 40);
    row("never there", "- - -", 0, 0);
    row("unchanged", "1:7/7 1:7/7 1:7/7", 0, 0);
}

void TestVolume::counting() {
    QFETCH(QString, readings);
    QFETCH(quint64, received);
    QFETCH(quint64, sent);
    VolumeCounter volume;
    for (const QString& text : readings.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        volume.add(reading(text));
    QCOMPARE(volume.received(), received);
    QCOMPARE(volume.sent(), sent);
}

// A veth pair in a network namespace the test makes; the child sends frames over it, removes
// the pair and makes it anew twice, and counts one end with the meter's counter and the real
// reader. Each line: step, counted received and sent, the kernel's counters of the end (-1
// while gone), the bytes sent to and from the end in all and since it was last made.
void TestVolume::realInterface() {
    QProcess child;
    child.start(QStringLiteral("unshare"),
                {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                 QStringLiteral("--net"), QStringLiteral("--mount"), QStringLiteral(NETNS_CHILD)});
    if (!child.waitForStarted(10000))
        QSKIP("unshare cannot be started");
    if (!child.waitForFinished(30000)) {
        child.kill();
        child.waitForFinished();
        QFAIL("the namespace child did not finish in 30 s");
    }
    const QString errors = QString::fromLocal8Bit(child.readAllStandardError()).trimmed();
    const QStringList lines =
        QString::fromLatin1(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // unshare itself refused (1), or the child could not set up the namespace (2).
    if (child.exitStatus() == QProcess::NormalExit && lines.isEmpty() &&
        (child.exitCode() == 1 || child.exitCode() == 2))
        QSKIP(qPrintable(QStringLiteral("no network namespace of our own: ") + errors));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, qPrintable(errors));

    const QStringList expected = {"first 300 200", "gone 300 200", "again 1300 900",
                                  "last 1400 1000"};
    QStringList counted;
    for (const QString& line : lines) {
        const QStringList f = line.split(u' ');
        QCOMPARE(f.size(), 9);
        counted.append(f.mid(0, 3).join(u' '));
        // What was counted is what was sent over the link, through every change of it.
        QCOMPARE(f[1], f[5]);
        QCOMPARE(f[2], f[6]);
        // The kernel counted the same on the end as it stands.
        if (f[3] != QLatin1String("-1")) {
            QCOMPARE(f[3], f[7]);
            QCOMPARE(f[4], f[8]);
        }
    }
    QCOMPARE(counted, expected);
}

QTEST_GUILESS_MAIN(TestVolume)
#include "tst_volume.moc"
