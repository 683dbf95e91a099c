/*
 * Reads interface counters from a directory tree built for the test and checks which file contents
 * and which interface names are accepted. makeEntry writes the files of one entry below a
 * temporary directory, and readInterfaceCounters gets the directory to search as its second
 * argument, so the machine's own interfaces play no part. One table varies the contents under a
 * fixed name, the other varies the name over fixed contents. A refusal shows as an empty optional.
 */
#include "platform/netcounters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace taksivo;

// Lets the optional be a column of a test table. The macro has to stand outside any namespace and
// before the first use of the type as a column.
Q_DECLARE_METATYPE(std::optional<taksivo::InterfaceCounters>)

namespace {
// An interface entry as the system shows it: "ifindex", "statistics/rx_bytes", "tx_bytes";
// a value of nullptr leaves its file out.
void makeEntry(const QString& dir, const char* index, const char* received, const char* sent) {
    // mkpath also creates missing parents and succeeds on a directory that exists, so entries may
    // lie inside one another. QVERIFY ends a failed check with a plain return, which is why this
    // helper and the lambda return nothing.
    QVERIFY(QDir().mkpath(dir + QStringLiteral("/statistics")));
    const auto put = [&](const QString& path, const char* text) {
        if (!text)
            return;
        // The file is closed, and so flushed, when f goes out of scope, before the reader looks at
        // it.
        QFile f(dir + QLatin1Char('/') + path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    put(QStringLiteral("ifindex"), index);
    put(QStringLiteral("statistics/rx_bytes"), received);
    put(QStringLiteral("statistics/tx_bytes"), sent);
}

// Returns the optional and not the bare struct, because a table value must have exactly the type
// of its column.
std::optional<InterfaceCounters> counters(int index, quint64 received, quint64 sent) {
    return InterfaceCounters{index, received, sent};
}
} // namespace

class TestNetCounters : public QObject {
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void names_data();
    void names();
};

void TestNetCounters::values_data() {
    // The rows spell out QByteArray because Qt Test stores a bare literal as a QString, which
    // would not match these columns.
    QTest::addColumn<QByteArray>("index");
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<std::optional<InterfaceCounters>>("expected");
    const std::optional<InterfaceCounters> none;
    QTest::newRow("as the system writes them") << QByteArray("3\n") << QByteArray("1234\n")
                                               << QByteArray("567\n") << counters(3, 1234, 567);
    // The largest value 64 bits can hold, and 2^32, which a 32-bit counter would turn into 0.
    QTest::newRow("64 bits") << QByteArray("7\n") << QByteArray("18446744073709551615\n")
                             << QByteArray("4294967296\n")
                             << counters(7, 18446744073709551615ull, 4294967296ull);
    // The closing newline is optional.
    QTest::newRow("zero") << QByteArray("1") << QByteArray("0") << QByteArray("0")
                          << counters(1, 0, 0);
    // One more than the largest value is refused, not wrapped to 0.
    QTest::newRow("past 64 bits") << QByteArray("3\n") << QByteArray("18446744073709551616\n")
                                  << QByteArray("0\n") << none;
    QTest::newRow("negative") << QByteArray("3\n") << QByteArray("-1\n") << QByteArray("0\n")
                              << none;
    // Only digits count as a number, so even a harmless plus sign is refused.
    QTest::newRow("signed") << QByteArray("3\n") << QByteArray("+1\n") << QByteArray("0\n") << none;
    QTest::newRow("not a number") << QByteArray("3\n") << QByteArray("12ab\n") << QByteArray("0\n")
                                  << none;
    QTest::newRow("empty") << QByteArray("3\n") << QByteArray("") << QByteArray("0\n") << none;
    QTest::newRow("hexadecimal") << QByteArray("3\n") << QByteArray("0x10\n") << QByteArray("0\n")
                                 << none;
    // In this row and the next two a null array leaves one file out; a single missing file makes
    // the whole reading fail.
    QTest::newRow("no received") << QByteArray("3\n") << QByteArray() << QByteArray("5\n") << none;
    QTest::newRow("no sent") << QByteArray("3\n") << QByteArray("5\n") << QByteArray() << none;
    QTest::newRow("no index") << QByteArray() << QByteArray("5\n") << QByteArray("5\n") << none;
    // 2^32 cut down to a 32-bit int would be 0, so the index needs a range check of its own.
    QTest::newRow("index beyond an int")
        << QByteArray("4294967296\n") << QByteArray("5\n") << QByteArray("5\n") << none;
}

void TestNetCounters::values() {
    QFETCH(QByteArray, index);
    QFETCH(QByteArray, received);
    QFETCH(QByteArray, sent);
    QFETCH(std::optional<InterfaceCounters>, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A null array leaves its file out, an empty one writes an empty file.
    const auto text = [](const QByteArray& b) { return b.isNull() ? nullptr : b.constData(); };
    makeEntry(dir.filePath(QStringLiteral("ppp0")), text(index), text(received), text(sent));
    const std::optional<InterfaceCounters> read =
        readInterfaceCounters(QStringLiteral("ppp0"), dir.path());
    // Comparing presence first means that read is dereferenced below only when it holds a value.
    QCOMPARE(read.has_value(), expected.has_value());
    if (expected)
        QVERIFY(*read == *expected);
}

// Only plain interface names are looked up: each of these names an entry that exists, but
// outside the interface directory or not as one entry of it.
void TestNetCounters::names_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::newRow("plain") << "ppp0" << true;
    // Linux allows 15 bytes and a closing zero in an interface name, so this is the longest one
    // accepted and the next row is one too long.
    QTest::newRow("fifteen bytes") << "abcdefghijklmno" << true;
    QTest::newRow("sixteen bytes") << "abcdefghijklmnop" << false;
    QTest::newRow("parent") << "../outside" << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("deeper") << "ppp0/inner" << false;
    QTest::newRow("blank") << "ppp 0" << false;
    QTest::newRow("colon") << "ppp0:1" << false;
    QTest::newRow("empty") << "" << false;
    // The one refused name with no entry behind it: it is well formed, but its directory is
    // missing.
    QTest::newRow("not there") << "ppp1" << false;
}

void TestNetCounters::names() {
    QFETCH(QString, name);
    QFETCH(bool, found);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString net = dir.filePath(QStringLiteral("net"));
    // Every name refused for its form gets a complete entry, so a reader that merely joined the
    // paths would find counters there. "net/.." is the temporary directory itself, for the name
    // "..", while "net" serves both "." and the empty name.
    for (const char* entry :
         {"net/ppp0", "net/abcdefghijklmno", "net/abcdefghijklmnop", "outside", "net/ppp0/inner",
          "net/ppp 0", "net/ppp0:1", "net/.", "net/..", "net"})
        makeEntry(dir.filePath(QLatin1String(entry)), "2", "10", "20");
    const std::optional<InterfaceCounters> read = readInterfaceCounters(name, net);
    QCOMPARE(read.has_value(), found);
    if (found)
        QVERIFY(*read == *counters(2, 10, 20));
}

// No widgets are used, so the test runs without a display.
QTEST_GUILESS_MAIN(TestNetCounters)
#include "tst_netcounters.moc"
