// Where the settings file lives and where the help texts and the picture are found: the rule
// as a table, and the real directories of a portable copy, a read-only one and an installation.
#include "meter/core/filelocations.h"
#include "meter/ui/helpform.h"
#include "platform/instancelock.h"
#include "tests/support/files.h"
#include "tests/support/smallfs.h"
#include "tests/support/testapp.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QTest>

#include <memory>

#include <sys/mount.h>
#include <unistd.h>

using namespace taksivo;
using namespace taksivo::test;

Q_DECLARE_METATYPE(taksivo::LocationFacts)

namespace {
// The two profiles differ in the provider's name alone, so the name the meter shows tells which of
// the two files it read.
const QByteArray BesideProfile = "[Boss]\r\nboss=Beside\r\n[Beside]\r\nprcheck3=0\r\n";
const QByteArray ConfigProfile = "[Boss]\r\nboss=Config\r\n[Config]\r\nprcheck3=0\r\n";

// Gives empty bytes for a file that cannot be opened, so a missing file and an empty one look the
// same to the caller.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A program directory with a program "taksivo" in "bin/", made read-only after `fill` has put
// its files in; as root, whom file modes do not stop, by a read-only mount.
class ProgramTree {
public:
    explicit ProgramTree(bool readOnly) : m_readOnly(readOnly) {
        if (readOnly && ::geteuid() == 0)
            m_fs = std::make_unique<SmallTmpfs>(256);
    }
    // Gives the owner write permission back before the members are destroyed; otherwise
    // QTemporaryDir could not delete what lies in the sealed directory.
    ~ProgramTree() {
        if (m_readOnly && !m_fs)
            QFile::setPermissions(bin(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Must end in a slash, because bin() and put() append to it directly.
    QString root() const { return m_fs ? m_fs->path() : m_dir.path() + QLatin1Char('/'); }
    QString bin() const { return root() + QStringLiteral("bin/"); }
    QString program() const { return bin() + QStringLiteral("taksivo"); }
    QString error() const { return m_fs && !m_fs->mounted() ? m_fs->reason() : QString(); }
    // Has to be called before seal() in a read-only tree. A failed QVERIFY marks the test as
    // failed but returns from this helper alone, so the calling test runs on.
    void put(const QString& relative, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(root() + relative).absolutePath());
        QVERIFY(writeFile(root() + relative, bytes));
    }
    // Makes the program's directory refuse new files.
    bool seal() const {
        // Made even when nothing was put there, so that a program directory exists and there is
        // something to set permissions on.
        QDir().mkpath(bin());
        if (!m_readOnly)
            return true;
        // A remount changes the mode of the mounted file system and keeps its contents, so files
        // put in earlier stay readable.
        if (m_fs)
            return ::mount("tmpfs", QFile::encodeName(m_fs->path()).constData(), "tmpfs",
                           MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        // The execute bit has to stay: without it the files in the directory could not be reached,
        // and an old settings file there could not be read.
        return QFile::setPermissions(bin(), QFile::ReadOwner | QFile::ExeOwner);
    }

private:
    bool m_readOnly;
    QTemporaryDir m_dir;
    std::unique_ptr<SmallTmpfs> m_fs;
};

// XDG_CONFIG_HOME pointed at a fresh directory while the object lives.
class ConfigHome {
public:
    // The old value is taken in the initialiser, before the body overwrites the variable. Declare
    // the object ahead of whatever looks up the configuration directory, or the user's own
    // settings are used.
    ConfigHome() : m_old(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    }
    ~ConfigHome() { qputenv("XDG_CONFIG_HOME", m_old); }
    QString settingsFile() const { return m_dir.path() + QStringLiteral("/taksivo/taksivo.Ini"); }

private:
    QByteArray m_old;
    QTemporaryDir m_dir;
};
} // namespace

// Goes from the bare rule, fed with made-up facts, to real directories with a running meter. Qt
// Test calls each slot ending in _data first and then runs the slot of the same name once for each
// row.
class TestFileLocations : public QObject {
    Q_OBJECT
private slots:
    void settingsFileChoice_data();
    void settingsFileChoice();
    void dataDirectoriesBesideProgramFirst();
    void realDirectories_data();
    void realDirectories();
    void helpTextFromInstalledDataDirectory();
    void programDirectoryFromPath_data();
    void programDirectoryFromPath();
};

// The rows give an order of precedence: a file already beside the program wins, then an installed
// program uses the configuration directory, and after that a writable program directory decides
// for the place beside the program.
void TestFileLocations::settingsFileChoice_data() {
    QTest::addColumn<bool>("beside");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("expected");
    const QString besidePath = QStringLiteral("/opt/t/taksivo.Ini");
    const QString configPath = QStringLiteral("/home/u/.config/taksivo/taksivo.Ini");
    QTest::newRow("portable copy, writable") << false << true << false << besidePath;
    QTest::newRow("read-only directory") << false << false << false << configPath;
    QTest::newRow("installed, read-only") << false << false << true << configPath;
    // Root can write to the program directory of an installation, so being writable must not be
    // enough to put the settings there.
    QTest::newRow("installed, writable (root)") << false << true << true << configPath;
    QTest::newRow("old file beside a read-only program") << true << false << false << besidePath;
    QTest::newRow("old file beside an installed program") << true << false << true << besidePath;
    QTest::newRow("old file beside a writable program") << true << true << false << besidePath;
}

void TestFileLocations::settingsFileChoice() {
    QFETCH(bool, beside);
    QFETCH(bool, writable);
    QFETCH(bool, installed);
    QFETCH(QString, expected);
    LocationFacts facts;
    // The program directory carries its closing slash and the configuration directory does not:
    // "/opt/t/" gives "/opt/t/taksivo.Ini", while "/home/u/.config" gives
    // "/home/u/.config/taksivo/taksivo.Ini".
    facts.programDir = QStringLiteral("/opt/t/");
    facts.settingsBesideProgram = beside;
    facts.programDirWritable = writable;
    facts.installed = installed;
    facts.configDir = QStringLiteral("/home/u/.config");
    QCOMPARE(chooseFileLocations(facts).settingsFile, expected);
}

void TestFileLocations::dataDirectoriesBesideProgramFirst() {
    LocationFacts facts;
    facts.programDir = QStringLiteral("/usr/bin/");
    facts.installed = true;
    facts.installedDataDirs = {QStringLiteral("/usr/share/taksivo/")};
    const FileLocations locations = chooseFileLocations(facts);
    QCOMPARE(locations.dataDirs,
             QStringList({QStringLiteral("/usr/bin/"), QStringLiteral("/usr/share/taksivo/")}));
    // Nothing found anywhere: the name beside the program, for the message that says so.
    QCOMPARE(locations.dataFile(QStringLiteral("no-such.hjp")),
             QStringLiteral("/usr/bin/no-such.hjp"));
}

void TestFileLocations::realDirectories_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QByteArray>("beside");
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<bool>("expectBeside");
    QTest::addColumn<QString>("provider");
    QTest::newRow("writable copy, first start")
        << false << false << QByteArray() << QByteArray() << true << QStringLiteral("Ingen/None");
    // Both files exist here, and the provider must come from the one beside the program.
    QTest::newRow("writable copy with its file")
        << false << false << BesideProfile << ConfigProfile << true << QStringLiteral("Beside");
    QTest::newRow("read-only, no configuration file")
        << true << false << QByteArray() << QByteArray() << false << QStringLiteral("Ingen/None");
    QTest::newRow("read-only, configuration file")
        << true << false << QByteArray() << ConfigProfile << false << QStringLiteral("Config");
    QTest::newRow("read-only, old file beside wins")
        << true << false << BesideProfile << ConfigProfile << true << QStringLiteral("Beside");
    // This tree stays writable, so it is the installed data directory that sends the settings to
    // the configuration directory.
    QTest::newRow("installed") << false << true << QByteArray() << ConfigProfile << false
                               << QStringLiteral("Config");
}

// Builds a tree for the row, seals it, asks for the locations and then lets a meter start and
// close there. The provider's name shows which file was read, and the files left behind show where
// it saved.
void TestFileLocations::realDirectories() {
    QFETCH(bool, readOnly);
    QFETCH(bool, installed);
    QFETCH(QByteArray, beside);
    QFETCH(QByteArray, config);
    QFETCH(bool, expectBeside);
    QFETCH(QString, provider);
    ConfigHome home;
    ProgramTree tree(readOnly);
    // Checked before anything is put in the tree, as without the mount the files would land in a
    // directory that cannot be sealed. The row is then skipped, not failed.
    if (!tree.error().isEmpty())
        QSKIP(qPrintable(tree.error()));
    if (!beside.isEmpty())
        tree.put(QStringLiteral("bin/taksivo.Ini"), beside);
    // A share/taksivo directory next to bin is what makes the copy count as installed; the text in
    // the file plays no part.
    if (installed)
        tree.put(QStringLiteral("share/taksivo/dansk.hjp"), "x");
    // Without a profile the directory is not made either, so the start below has to cope with its
    // absence.
    if (!config.isEmpty()) {
        QDir().mkpath(QFileInfo(home.settingsFile()).absolutePath());
        QVERIFY(writeFile(home.settingsFile(), config));
    }
    QVERIFY(tree.seal());

    const FileLocations locations = fileLocations(tree.program());
    QCOMPARE(locations.programDir, tree.bin());
    const QString expected =
        expectBeside ? tree.bin() + QStringLiteral("taksivo.Ini") : home.settingsFile();
    QCOMPARE(locations.settingsFile, expected);

    // The program as it starts: the lock makes the directory, the first save the file.
    InstanceLock lock(locations.settingsFile);
    // The claim depends on the settings file's directory: a sealed one gives Unavailable, while
    // the fresh configuration directory gives Held even when the program's own is read-only.
    QCOMPARE(lock.acquire(), readOnly && expectBeside ? InstanceLock::Claim::Unavailable
                                                      : InstanceLock::Claim::Held);
    TestServices t;
    // The message must be announced before the meter runs, since closing it is what tries to save.
    if (readOnly && expectBeside)
        t.messages.expectGeneralError(QStringLiteral("Unable to write to ") + expected);
    {
        // The inner block destroys the meter before the files are examined. The services and the
        // lock are declared outside it and so outlive the meter.
        MeterApp app(t.services, locations);
        QCOMPARE(app.form1().ProviderName, provider);
        app.form1().close();
    }
    // Checks both directions: the file is there when it belongs beside the program, and no stray
    // one appears there when the settings belong in the configuration directory.
    QCOMPARE(QFileInfo::exists(tree.bin() + QStringLiteral("taksivo.Ini")), expectBeside);
    if (readOnly && expectBeside) {
        // The old file stays as it was; a save there is refused and said so.
        QCOMPARE(readFile(expected), beside);
        QVERIFY(!t.messages.boxes.empty());
        return;
    }
    QVERIFY(QFileInfo::exists(expected));
}

void TestFileLocations::helpTextFromInstalledDataDirectory() {
    ConfigHome home;
    // Left writable so that a text can be added beside the program later, after seal(), which here
    // does no more than make bin/.
    ProgramTree tree(false);
    // The byte E6 must come out as "æ" in the list, so the text is read in a one-byte code page
    // and not as UTF-8. The "l" after it is no hex digit and so ends the escape.
    tree.put(QStringLiteral("share/taksivo/dansk.hjp"), "Installeret\r\nhj\xe6lp\r\n");
    tree.put(QStringLiteral("share/taksivo/english.hjp"), "Installed\r\n");
    QVERIFY(tree.seal());
    TestServices t;
    MeterApp app(t.services, tree.program());
    THelpForm& help = *app.forms().HelpForm;
    const auto lines = [&] {
        QStringList list;
        for (int i = 0; i < help.ListBox1->count(); ++i)
            list.append(help.ListBox1->item(i)->text());
        return list;
    };
    // Called directly, without showing the window. No language was set, and the Danish text is
    // expected although the English one is there too.
    help.FormActivate();
    QCOMPARE(lines(), QStringList({QStringLiteral("Installeret"), QStringLiteral("hjælp")}));
    // A text beside the program comes first.
    tree.put(QStringLiteral("bin/dansk.hjp"), "Beside\r\n");
    // The same window looks for the text again at this activation and replaces the old lines: two
    // become one.
    help.FormActivate();
    QCOMPARE(lines(), QStringList({QStringLiteral("Beside")}));
    QVERIFY(t.messages.boxes.empty());
}

void TestFileLocations::programDirectoryFromPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("dir");
    const QString sep = QDir::separator();
    QTest::newRow("installed") << QStringLiteral("/usr/bin/taksivo")
                               << QDir::toNativeSeparators(QStringLiteral("/usr/bin/"));
    // A path without a separator comes back whole, not as an empty string.
    QTest::newRow("no separator") << QStringLiteral("taksivo") << QStringLiteral("taksivo");
    QTest::newRow("root") << QStringLiteral("/taksivo") << sep;
}

void TestFileLocations::programDirectoryFromPath() {
    QFETCH(QString, path);
    QFETCH(QString, dir);
    QCOMPARE(programDirectory(path), dir);
}

// The meter's windows need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestFileLocations)
#include "tst_filelocations.moc"
