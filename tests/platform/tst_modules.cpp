// The program's modules found where the program is, and every way one cannot be had.
#include "platform/modules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace taksivo;

class TestModules : public QObject {
    Q_OBJECT
private slots:
    void foldersOfTheProgram();
    void loadedOnceFromTheFirstFolderThatHasIt();
    void notFoundSaysWhere();
    void aFileThatIsNoModule();
};

void TestModules::foldersOfTheProgram() {
    // Beside the program, then the installed folder relative to it.
    const QStringList folders = FolderModules::forProgramIn(QStringLiteral("/opt/x/bin"));
    QCOMPARE(folders.size(), 2);
    QCOMPARE(folders[0], QStringLiteral("/opt/x/bin"));
    QVERIFY2(folders[1].startsWith(QStringLiteral("/opt/x/lib")), qPrintable(folders[1]));
    QVERIFY(folders[1].endsWith(QStringLiteral("/taksivo")));
}

void TestModules::loadedOnceFromTheFirstFolderThatHasIt() {
    QTemporaryDir empty;
    FolderModules modules({empty.path(), QStringLiteral(TAKSIVO_BUILD_MODULES)});
    QString error;
    QObject* first = modules.load(QStringLiteral("taksivo_daychart"), error);
    QVERIFY2(first, qPrintable(error));
    QCOMPARE(modules.load(QStringLiteral("taksivo_daychart"), error), first);
}

void TestModules::notFoundSaysWhere() {
    QTemporaryDir a, b;
    FolderModules modules({a.path(), b.path()});
    QString error;
    QVERIFY(!modules.load(QStringLiteral("taksivo_daychart"), error));
    QVERIFY2(error.contains(QStringLiteral("taksivo_daychart")), qPrintable(error));
    QVERIFY2(error.contains(a.path()) && error.contains(b.path()), qPrintable(error));
}

void TestModules::aFileThatIsNoModule() {
    // The first folder that has the name decides: a broken module is not passed over for
    // another that might be of another version.
    QTemporaryDir broken;
    QFile fake(broken.filePath(QStringLiteral("libtaksivo_daychart.so")));
    QVERIFY(fake.open(QIODevice::WriteOnly));
    fake.write("not a library");
    fake.close();
    FolderModules modules({broken.path(), QStringLiteral(TAKSIVO_BUILD_MODULES)});
    QString error;
    QVERIFY(!modules.load(QStringLiteral("taksivo_daychart"), error));
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(TestModules)
#include "tst_modules.moc"
