// Settings files broken in the ways disks, editors and bad luck break them, each given to the
// real meter: it starts, is asked to end and saves. It must neither crash nor hang (nor, in the
// sanitizer build, make a report, which ends it with another exit code), and every line it had
// no reason to touch must still be there.
#include "platform/inifile.h"
#include "tests/support/files.h"
#include "tests/support/programcopy.h"
#include "tests/support/testapp.h"

#include <QRandomGenerator>
#include <QTest>

using namespace taksivo;
using namespace taksivo::test;

namespace {

// Lines that belong to nobody the meter knows; they close every file, on lines of their own.
const QByteArray Unrelated = "\r\n[Unrelated]\r\n; kept by hand\r\nnote=leave me\r\n"
                             "path=\"C:\\Old Stuff\\\"\r\nno key here\r\n";

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray sample() {
    return tele("total=12.50\r\ntotalhour=3\r\nprogram=\"/opt/my mail/mail\"\r\nport=2\r\n"
                "[Sprog]\r\nsprog=1\r\n");
}

// The corrupt files, made the same way at every run.
QList<QPair<QByteArray, QByteArray>> corruptFiles() {
    QRandomGenerator random(18);
    const QByteArray good = sample();
    QList<QPair<QByteArray, QByteArray>> files;
    const auto add = [&](const char* name, const QByteArray& bytes) {
        files.append({QByteArray(name), bytes});
    };
    for (int i = 0; i < 4; ++i)
        add("cut", good.left(random.bounded(good.size())));
    for (int i = 0; i < 4; ++i) {
        QByteArray bytes = good;
        for (int n = 0; n < 12; ++n)
            bytes[random.bounded(bytes.size())] = char(random.bounded(256));
        add("bytes changed", bytes);
    }
    for (int i = 0; i < 2; ++i) {
        QByteArray noise(4096, '\0');
        for (char& c : noise)
            c = char(random.bounded(256));
        add("noise", noise);
        add("noise inside", good.left(good.size() / 2) + noise + good.mid(good.size() / 2));
    }
    add("NUL bytes", QByteArray(good).replace("\r\n", QByteArray("\0\r\n", 3)));
    add("lone CR", QByteArray(good).replace("\r\n", "\r"));
    add("no line ends", QByteArray(good).replace("\r\n", " "));
    add("headers cut", QByteArray(good).replace("]", ""));
    add("twice", good + good);
    add("long value", good + "[Tele]\r\nvaluta=" + QByteArray(200000, 'x') + "\r\n");
    add("long line without key", good + QByteArray(300000, '[') + "\r\n");
    add("numbers out of range",
        tele("port=99999\r\ntotalhour=-5\r\ndelay=0x7fffffff\r\ntotal=1e39\r\nday1=-2147483648"
             "\r\nfromT1=99\r\nextra1=-1e39\r\ntotalsecund=4294967296\r\n[Window]\r\nleft="
             "2147483647\r\ntop=-2147483648\r\n[Sprog]\r\nsprog=-7\r\n"));
    add("long provider name", "[Boss]\r\nboss=" + QByteArray(300, 'P') + "\r\nalle=-3\r\n");
    add("quotes unmatched", tele("program=\"\r\nprogram1=\"\"\"\r\nnavn1=\"a\r\nvaluta=\"\"\r\n"));
    add("provider list broken",
        tele("[AlleBoss]\r\n1=\r\n2=Tele\r\n2147483647=X\r\n[Boss]\r\nalle=2147483647\r\n"));
    add("UTF-8 with a byte order mark", "\xEF\xBB\xBF" + good);
    return files;
}

// The names of the sections the meter writes, as the file names them.
bool meterSection(const QString& section, const QString& provider) {
    const QString s = section.trimmed().toCaseFolded();
    for (const char* name : {"window", "boss", "sprog", "alleboss"})
        if (s == QLatin1String(name))
            return true;
    return s == provider.trimmed().toCaseFolded() || s == QStringLiteral("ingen/none");
}

} // namespace

class TestCorruptFiles : public QObject {
    Q_OBJECT
private slots:
    void meterSurvives_data();
    void meterSurvives();
};

void TestCorruptFiles::meterSurvives_data() {
    QTest::addColumn<QByteArray>("bytes");
    int n = 0;
    for (const auto& [name, bytes] : corruptFiles())
        QTest::addRow("%d %s", ++n, name.constData()) << bytes + Unrelated;
}

void TestCorruptFiles::meterSurvives() {
    QFETCH(QByteArray, bytes);
    ProgramCopy copy;
    QVERIFY(copy.ok());
    QVERIFY(writeFile(copy.iniPath(), bytes));

    // What the file holds outside the meter's own sections, read as the meter reads it.
    IniFile before(copy.iniPath());
    const QString provider =
        before.readString(QStringLiteral("Boss"), QStringLiteral("boss"), {}).left(20);
    QList<QPair<QString, QString>> keys;
    QString section;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QString line = fromWindows1252(raw).trimmed();
        if (line.startsWith(u'[') && line.contains(u']'))
            section = line.mid(1, line.indexOf(u']') - 1);
        else if (line.indexOf(u'=') > 0 && !meterSection(section, provider))
            keys.append({section, line.left(line.indexOf(u'='))});
    }
    QStringList values;
    for (const auto& [s, k] : keys)
        values.append(before.readString(s, k, QStringLiteral("\x01")));

    QVERIFY(copy.startHolding());
    QCOMPARE(copy.endWith(SIGTERM), 0);

    const QByteArray saved = readAll(copy.iniPath());
    QVERIFY2(saved.contains(Unrelated.mid(2)), saved.right(300).constData());
    IniFile after(copy.iniPath());
    for (qsizetype i = 0; i < keys.size(); ++i)
        QCOMPARE(after.readString(keys[i].first, keys[i].second, QStringLiteral("\x01")),
                 values[i]);
    QCOMPARE(copy.entries().filter(QStringLiteral(".Ini")), QStringList{"taksivo.Ini"});
}

QTEST_MAIN(TestCorruptFiles)
#include "tst_corruptfiles.moc"
