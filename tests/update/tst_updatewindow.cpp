// The utility's two windows on doubles: what they show, where a click or key goes, the
// directories they take, the update with every refusal and fault, and the start of the new
// program.
#include "platform/programstart.h"
#include "platform/widgets/directorylist.h"
#include "platform/widgets/panelrow.h"
#include "tests/support/smallfs.h"
#include "tests/update/updatefixture.h"
#include "update/install.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace taksivo;
using namespace taksivo::test;
using namespace taksivo::update;
using At = FaultyFiles::At;

// Registers the enum with Qt's meta-type system. The "at" column of faultsLeaveOldProgram_data
// stores its values in a QVariant, and addColumn<At> and QFETCH do not compile without this
// declaration.
Q_DECLARE_METATYPE(At)

namespace {

// A double-click as the desktop delivers it: press, release, press, double-click, release.
void doubleClick(QWidget* widget, const QPoint& at) {
    // The plain click comes first so that whatever the widget does on a single click has already
    // happened when the double-click arrives, as it would under a real mouse.
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
}

// The text Edit2 shows before a directory is chosen. It is an ordinary field value, so an update
// pressed too early takes it for a directory name; updateBeforeChoosingOldDirectory builds its
// expected path from it.
const QString Instruction = QStringLiteral(
    "Tryk på knappen og find det katalog Taksivo ligger i / Press this button ---->");

QString status(TForm1& form) {
    return form.StatusBar1->panelText(0);
}

// The path without its trailing separator, as the directory list reports a folder.
QString folder(const QString& dir) {
    // cleanPath drops a trailing separator and resolves "." and "..", so "/tmp/x/old dir/" becomes
    // "/tmp/x/old dir". The root stays "/", because there the separator is the whole path.
    return QDir::toNativeSeparators(QDir::cleanPath(dir));
}

// The failure box of the update: which file could not be read or replaced, and why, in both
// languages; `error` adds the system's own words to the English line.
QString failureBox(bool source, const QString& file, const QString& english, const QString& danish,
                   int error = 0) {
    // Zero means that no system call reported an error, as with an empty source file, and then no
    // parentheses appear at all. With ENOSPC the English line reads "the disk is full (...)",
    // while the Danish line keeps its plain wording.
    const QString system = error ? " (" + systemErrorText(error) + ")" : QString();
    return (source ? "Could not read " : "Could not replace ") + file + ": " + english + system +
           ".\n" + (source ? "Kunne ikke læse " : "Kunne ikke erstatte ") + file + ": " + danish +
           ".\nThe old program is unchanged. / Det gamle program er uændret.";
}

// The update was refused or failed and left everything as it was.
void verifyNothingChanged(UpdateFixture& f) {
    // Callers must have shown the main window before the update, since this helper expects it to
    // be still visible. The old program is compared by content and by permissions, because a
    // replacement could keep one and lose the other.
    QCOMPARE(UpdateFixture::bytes(f.target()), f.oldBytes);
    QCOMPARE(QFile::permissions(f.target()), UpdateFixture::OldPermissions);
    // The old program has to be the sole entry of its directory. A half-written copy left behind
    // by a failed update would show up here under whatever name it had.
    QCOMPARE(f.oldDirEntries(), QStringList{meterFileName()});
    QVERIFY(!f.form1().Updated);
    QVERIFY(f.form1().isVisible());
    QCOMPARE(status(f.form1()), QStringLiteral("Error / Fejl"));
    // The new program is started when the window closes after a successful update. Closing it
    // here, before the two lists are read, shows that a failed update starts nothing; read
    // earlier, the lists would prove little.
    f.form1().close();
    QVERIFY(f.programs.startedFiles.isEmpty());
    QVERIFY(f.programs.started.isEmpty());
}

// The one message box of a refusal: a plain box with `text`.
void verifyRefusal(UpdateFixture& f, const QString& text) {
    // A failing QCOMPARE returns from this helper, so boxes[0] is not touched when no box was
    // shown.
    QCOMPARE(f.messages.boxes.size(), std::size_t(1));
    QCOMPARE(f.messages.boxes[0].kind, QStringLiteral("information"));
    QCOMPARE(f.messages.boxes[0].text, text);
    // A refusal comes before any copying, so not even a temporary copy may have been created.
    // Faults during the copy are checked by verifyNothingChanged alone, since there a copy may
    // have existed for a while.
    QVERIFY(f.files.created.isEmpty());
    verifyNothingChanged(f);
}

} // namespace

// Drives the main window TForm1 and the directory window TDirForm through real widgets, while
// message boxes, modal windows, file operations and program starts go to the doubles of an
// UpdateFixture. Apart from downloadFolderOfTheDesktop, the tests build their own fixture, so no
// test depends on the files or windows of another. A slot ending in _data fills the table for the
// slot of the same name, which Qt then runs once per row. The usual path is: prepare files and
// faults, choose the old directory, press Update, then compare boxes, files on disk and started
// programs.
class TestUpdateWindow : public QObject {
    Q_OBJECT
private slots:
    void mainWindow();
    void sourceStartsWhereThePackageIs_data();
    void sourceStartsWhereThePackageIs();
    void downloadFolderOfTheDesktop();
    void directoryWindow();
    void controlsTakeTheirClicks();
    void chosenDirectory_data();
    void chosenDirectory();
    void instructionLines();
    void directoryKeptBetweenUses();
    void updateCompletes();
    void typedDirectoryGetsSeparator();
    void enterRunsTheUpdate();
    void closingWithoutUpdate_data();
    void closingWithoutUpdate();
    void activationKeepsUpdatedFlag();
    void newProgramStartsInOldDirectory();
    void newProgramFailsToStart();
    void updateBeforeChoosingOldDirectory();
    void targetMissing();
    void sourceIsTarget_data();
    void sourceIsTarget();
    void oldMeterRunning();
    void faultsLeaveOldProgram_data();
    void faultsLeaveOldProgram();
    void realSourceFaults_data();
    void realSourceFaults();
    void fullDisk();
    void fileSizeLimit();
    void doubleClickOpensFolder();
    void enterOpensFolderAndKeepsWindowOpen();
    void clickShowsDirectory();
    void driveChangeMovesList();
    void driveNotReady();
};

// Reads the window without showing it, so these are the values it has straight after construction.
void TestUpdateWindow::mainWindow() {
    UpdateFixture f;
    TForm1& w = f.form1();
    QCOMPARE(w.windowTitle(), QStringLiteral("Quorvel-Software - Update Utillity"));
    QCOMPARE(w.size(), QSize(450, 187));
    QCOMPARE(w.pos(), QPoint(215, 193));
    QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(w.GroupBox1->title(), QStringLiteral(" From / Fra "));
    QCOMPARE(w.GroupBox2->title(), QStringLiteral(" To / Til "));
    QCOMPARE(w.Edit1->text(), QDir::toNativeSeparators(f.newDir()) + QStringLiteral("taksivo.ex_"));
    // The source field has the colour of a button, which makes it look fixed, but it still accepts
    // text. Both halves are checked because the colour alone would suggest a read-only field.
    QCOMPARE(w.Edit1->palette().color(QPalette::Base), w.palette().color(QPalette::Button));
    QVERIFY(!w.Edit1->isReadOnly());
    QCOMPARE(w.Edit2->text(), Instruction);
    QCOMPARE(w.Button1->text(), QStringLiteral("..."));
    QCOMPARE(w.Button4->text(), QStringLiteral("..."));
    QCOMPARE(w.Button2->text(), QStringLiteral("Update / Opdater"));
    QVERIFY(w.Button2->isDefault());
    QCOMPARE(w.Button3->text(), QStringLiteral("Cancel / Fortryd"));
    QCOMPARE(w.StatusBar1->panelCount(), 1);
    QVERIFY(!w.Updated);
}

// The rows fix the order of the search. The utility's own directory wins when the package lies in
// both places, the downloads come next, and with no package anywhere the field falls back to the
// utility's directory, here "new".
void TestUpdateWindow::sourceStartsWhereThePackageIs_data() {
    QTest::addColumn<bool>("besideUtility");
    QTest::addColumn<bool>("inDownloads");
    QTest::addColumn<bool>("noDownloadFolder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("beside the utility, also in the downloads") << true << true << false << "new";
    QTest::newRow("only in the downloads") << false << true << false << "downloads";
    QTest::newRow("nowhere") << false << false << false << "new";
    QTest::newRow("no download folder") << false << false << true << "new";
    QTest::newRow("only beside the utility") << true << false << false << "new";
}

// An installed utility (say /usr/bin/taksivoupd) never has the package beside it; a package
// the user fetched lies in the downloads.
void TestUpdateWindow::sourceStartsWhereThePackageIs() {
    QFETCH(bool, besideUtility);
    QFETCH(bool, inDownloads);
    QFETCH(bool, noDownloadFolder);
    QFETCH(QString, expected);
    // The fixture already puts a package into its new directory. The rows without one beside the
    // utility therefore have to delete it.
    UpdateFixture f;
    const QString downloads = f.root() + QStringLiteral("downloads/");
    QDir(f.root()).mkpath(QStringLiteral("downloads"));
    if (!besideUtility)
        QVERIFY(QFile::remove(f.source()));
    if (inDownloads)
        writeFile(downloads + QStringLiteral("taksivo.ex_"), f.newBytes);
    // A null string stands for a desktop that reports no download folder. The expected field is
    // then the one beside the utility, and not a path made from an empty directory name.
    f.folders.downloads = noDownloadFolder ? QString() : downloads;
    // The application is built only now because its source field is read straight after
    // construction. The package files and the download folder must be in place before this line;
    // the program path given here makes "new" the utility's directory.
    UpdateApp app(f.services, f.newDir() + QStringLiteral("taksivoupd"));
    QCOMPARE(app.form1().Edit1->text(),
             QDir::toNativeSeparators(f.root() + expected + QStringLiteral("/taksivo.ex_")));
}

// Uses the real DesktopUserFolders instead of the fixture's double, and leads it to a
// user-dirs.dirs file in a temporary configuration directory.
void TestUpdateWindow::downloadFolderOfTheDesktop() {
    QTemporaryDir config;
    QVERIFY(config.isValid());
    // The folder "Hentet" is named in the file but not created, so the answer has to come from the
    // configuration and cannot depend on the folder being there.
    writeFile(config.path() + QStringLiteral("/user-dirs.dirs"),
              "XDG_DOWNLOAD_DIR=\"" + config.path().toLocal8Bit() + "/Hentet\"\n");
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const QString folder = DesktopUserFolders().downloadFolder();
    // The variable is set back before the comparison. A failing QCOMPARE returns at once, and the
    // tests after this one, which run in the same process, would go on with the temporary
    // directory.
    qputenv("XDG_CONFIG_HOME", before);
    QCOMPARE(folder, config.path() + QStringLiteral("/Hentet"));
}

void TestUpdateWindow::directoryWindow() {
    UpdateFixture f;
    TDirForm& d = f.dirForm();
    QCOMPARE(d.windowTitle(), QStringLiteral("Directory / Katalog"));
    QCOMPARE(d.size(), QSize(362, 182));
    QCOMPARE(d.DirectoryListBox1->geometry(), QRect(0, 0, 217, 121));
    QCOMPARE(d.DriveComboBox1->width(), 113);
    // QRect::right() is the last column inside the rectangle: 0 + 217 - 1 = 216. The drive box
    // therefore has to start at 217 or further right, clear of the list.
    QVERIFY(d.DriveComboBox1->x() > d.DirectoryListBox1->geometry().right());
    QCOMPARE(d.Button1->text(), QStringLiteral("OK"));
    QCOMPARE(d.Button2->text(), QStringLiteral("Fortryd / Cancel"));
    QCOMPARE(d.Button1->size(), QSize(89, 25));
    QCOMPARE(d.Button2->size(), QSize(89, 25));
    QVERIFY(d.Label1->y() >= d.DirectoryListBox1->geometry().bottom());
    QVERIFY(d.Label2->y() > d.Label1->y());
    // The status bar has to end on the window's last pixel row, which is 181 for a height of 182.
    QCOMPARE(d.StatusBar1->geometry().bottom(), d.height() - 1);
    // The drive list offers the file-system roots first.
    QCOMPARE(d.DriveComboBox1->itemText(0), QDir::toNativeSeparators(QDir::rootPath()));
    // It opens in the working directory and shows it.
    QCOMPARE(d.DirectoryListBox1->directory(), folder(QDir::currentPath()));
    // The list has its directory before the window is shown, but the status line is read only
    // afterwards. Keep this order when adding checks on the status line.
    d.show();
    QCOMPARE(d.StatusBar1->panelText(0), folder(QDir::currentPath()));
    // Centred up to the frame's width.
    QVERIFY(qAbs(d.geometry().center().x() - d.screen()->availableGeometry().center().x()) <= 4);
}

// Finds controls that lie under another widget. Such a control would still pass tests that send
// events straight to it, though a user could not click it.
void TestUpdateWindow::controlsTakeTheirClicks() {
    UpdateFixture f;
    TForm1& w = f.form1();
    // childAt skips hidden widgets, so both windows have to be visible before they are asked.
    w.show();
    for (QWidget* control : std::initializer_list<QWidget*>{w.Edit1, w.Button4, w.Edit2, w.Button1,
                                                            w.Button2, w.Button3})
        QCOMPARE(w.childAt(control->mapTo(&w, control->rect().center())), control);
    TDirForm& d = f.dirForm();
    d.show();
    for (QWidget* control : std::initializer_list<QWidget*>{d.DriveComboBox1, d.Button1, d.Button2,
                                                            d.Label1, d.Label2, d.StatusBar1})
        QCOMPARE(d.childAt(control->mapTo(&d, control->rect().center())), control);
    // The list spans 217 by 121 pixels from the window's corner, so (100, 60) is well inside it.
    // The widget found there is the list's viewport, hence the comparison with its parent.
    QCOMPARE(d.childAt(QPoint(100, 60))->parentWidget(), d.DirectoryListBox1);
}

// Button 1 fills the field of the old installation and button 4 that of the package. The first
// gets the directory with a trailing separator, the second the directory plus the package's file
// name.
void TestUpdateWindow::chosenDirectory_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("directory"); // below the fixture's root; "/" for the root
    QTest::addColumn<QString>("close");     // "ok", "cancel" or "box"
    QTest::addColumn<QString>("field");     // below the root, or from "/"

    QTest::newRow("old: root") << 1 << "/"
                               << "ok"
                               << "/";
    QTest::newRow("old: folder") << 1 << "new"
                                 << "ok"
                                 << "new/";
    QTest::newRow("old: folder with blanks") << 1 << "old dir"
                                             << "ok"
                                             << "old dir/";
    // The directory window has no way to back out: its cancel button and its close box hand over
    // the directory just as OK does. These rows pin that down for both fields.
    QTest::newRow("old: Fortryd / Cancel takes it too") << 1 << "old dir"
                                                        << "cancel"
                                                        << "old dir/";
    QTest::newRow("old: close box takes it too") << 1 << "new"
                                                 << "box"
                                                 << "new/";
    // The root already ends in a separator, so the result must be "/taksivo.ex_" and not
    // "//taksivo.ex_". The ordinary folders cover the opposite case, where a separator has to be
    // added.
    QTest::newRow("new: root") << 4 << "/"
                               << "ok"
                               << "/taksivo.ex_";
    QTest::newRow("new: folder") << 4 << "new"
                                 << "ok"
                                 << "new/taksivo.ex_";
    QTest::newRow("new: folder with blanks, Fortryd / Cancel") << 4 << "old dir"
                                                               << "cancel"
                                                               << "old dir/taksivo.ex_";
}

void TestUpdateWindow::chosenDirectory() {
    QFETCH(int, button);
    QFETCH(QString, directory);
    QFETCH(QString, close);
    QFETCH(QString, field);
    UpdateFixture f;
    // Values from "/" are taken as they stand and others are put below the fixture's root, so
    // "new/" becomes the root path followed by "new/". The same function serves the directory to
    // open and the field expected afterwards.
    const auto full = [&](const QString& below) {
        return below.startsWith(QLatin1Char('/')) ? QDir::toNativeSeparators(below)
                                                  : QDir::toNativeSeparators(f.root() + below);
    };
    // Records whether the click itself closed the window, rather than the modal double ending the
    // call. It starts as false because a failing QVERIFY in the lambda leaves only the lambda; the
    // check of this flag below then fails too.
    bool closedByUser = false;
    // The handler has to be registered before the button is clicked, since the click opens the
    // directory window and comes back only after the handler has run. By then the field is already
    // filled.
    f.modals.expect<TDirForm>([&](TDirForm& d) {
        QVERIFY(d.DirectoryListBox1->setDirectory(full(directory)));
        if (close == QLatin1String("ok"))
            QTest::mouseClick(d.Button1, Qt::LeftButton);
        else if (close == QLatin1String("cancel"))
            QTest::mouseClick(d.Button2, Qt::LeftButton);
        else
            d.close();
        closedByUser = !d.isVisible();
    });
    TForm1& w = f.form1();
    QTest::mouseClick(button == 1 ? w.Button1 : w.Button4, Qt::LeftButton);
    QCOMPARE(f.modals.shown(), QStringList{QStringLiteral("TDirForm")});
    QVERIFY(closedByUser);
    QCOMPARE((button == 1 ? w.Edit2 : w.Edit1)->text(), full(field));
}

// One directory window serves both buttons, so its two instruction lines must be set anew at each
// opening. Opening it first for the old version and then for the package would reveal lines left
// over from the first use.
void TestUpdateWindow::instructionLines() {
    UpdateFixture f;
    QStringList lines;
    const auto record = [&](TDirForm& d) { lines << d.Label1->text() << d.Label2->text(); };
    // One expectation is needed per opening, and this test opens the window twice.
    f.modals.expect<TDirForm>(record);
    f.modals.expect<TDirForm>(record);
    f.form1().Button1Click();
    f.form1().Button4Click();
    QCOMPARE(lines,
             QStringList({"Dobbeltklik på kataloget hvor den gamle version af Taksivo ligger.",
                          "Doubleclick on the directory where the old version of Taksivo is.",
                          "Dobbeltklik på kataloget hvor opdateringen: taksivo.ex_ ligger.",
                          "Doubleclick on the directory where the update: taksivo.ex_ is."}));
}

// The first opening moves the list to the old directory; the second chooses nothing and just
// presses OK. The package field can show the old directory only if the window kept it from the
// first use.
void TestUpdateWindow::directoryKeptBetweenUses() {
    UpdateFixture f;
    f.modals.expect<TDirForm>(
        [&](TDirForm& d) { QVERIFY(d.DirectoryListBox1->setDirectory(f.oldDir())); });
    f.modals.expect<TDirForm>([](TDirForm& d) { QTest::mouseClick(d.Button1, Qt::LeftButton); });
    f.form1().Button1Click();
    f.form1().Button4Click();
    QCOMPARE(f.form1().Edit2->text(), QDir::toNativeSeparators(f.oldDir()));
    QCOMPARE(f.form1().Edit1->text(), QDir::toNativeSeparators(f.oldDir()) + "taksivo.ex_");
}

void TestUpdateWindow::updateCompletes() {
    UpdateFixture f;
    TForm1& w = f.form1();
    w.show();
    f.chooseOld();
    QStringList statusWhileCopying;
    // The copying message is replaced by "OK" before the click returns, so it has to be sampled
    // during the copy. The hook runs before each write, which gives three samples for the three
    // blocks.
    f.files.beforeWrite = [&] { statusWhileCopying << status(w); };
    QTest::mouseClick(w.Button2, Qt::LeftButton);

    // The 5000 bytes of the package are copied in blocks of 2048: two full ones make 4096, and 904
    // remain. The offsets in faultsLeaveOldProgram_data rest on the same division.
    QCOMPARE(f.files.writes, (std::vector<qint64>{2048, 2048, 904}));
    QCOMPARE(statusWhileCopying, QStringList(3, QStringLiteral("Copying 5000 bytes...")));
    QCOMPARE(status(w), QStringLiteral("OK"));
    QVERIFY(w.Updated);
    QCOMPARE(f.messages.texts(),
             QStringList{QStringLiteral("Update completed / Færdig med, at opdatere")});
    QCOMPARE(f.messages.boxes[0].kind, QStringLiteral("information"));
    QVERIFY(!w.isVisible());
    QCOMPARE(UpdateFixture::bytes(f.target()), f.newBytes);
    // The replaced program keeps the permissions of the old one; those of the package file are not
    // carried over.
    QCOMPARE(QFile::permissions(f.target()), UpdateFixture::OldPermissions);
    QCOMPARE(f.oldDirEntries(), QStringList{meterFileName()});
    // The copy was made beside the old program.
    QCOMPARE(QFileInfo(f.files.created).absolutePath(), folder(f.oldDir()));
    // The new program is started by its full path and with the old directory as its working
    // directory. It must go through this call alone, so the other record of starts stays empty.
    QCOMPARE(f.programs.startedFiles, QStringList{f.target()});
    QCOMPARE(f.programs.startedIn, QStringList{f.oldDir()});
    QVERIFY(f.programs.started.isEmpty());
}

void TestUpdateWindow::typedDirectoryGetsSeparator() {
    UpdateFixture f;
    TForm1& w = f.form1();
    // folder() strips the trailing separator, as a user might type the path. targetFile() has to
    // insert it, or the file name would run into the directory name.
    w.Edit2->setText(folder(f.oldDir()));
    QCOMPARE(w.targetFile(), f.target());
    w.Button2Click();
    QVERIFY(w.Updated);
    QCOMPARE(UpdateFixture::bytes(f.target()), f.newBytes);
    QCOMPARE(f.programs.startedFiles, QStringList{f.target()});
    // The working directory is given with its separator even though the field had none.
    QCOMPARE(f.programs.startedIn, QStringList{f.oldDir()});
}

void TestUpdateWindow::enterRunsTheUpdate() {
    UpdateFixture f;
    TForm1& w = f.form1();
    w.show();
    // The focus is moved by the activation of the window, so the test waits for it before looking
    // at the focus widget. The key press below then lands in the field where a user's would.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Activation puts the input focus into the old installation's field.
    QCOMPARE(QApplication::focusWidget(), w.Edit2);
    f.chooseOld();
    QTest::keyClick(w.Edit2, Qt::Key_Return);
    QVERIFY(w.Updated);
    QVERIFY(!w.isVisible());
    QCOMPARE(UpdateFixture::bytes(f.target()), f.newBytes);
    QCOMPARE(f.programs.startedFiles, QStringList{f.target()});
}

void TestUpdateWindow::closingWithoutUpdate_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "escape";
    QTest::newRow("Cancel / Fortryd") << "cancel";
    QTest::newRow("close box") << "box";
}

void TestUpdateWindow::closingWithoutUpdate() {
    QFETCH(QString, how);
    UpdateFixture f;
    TForm1& w = f.form1();
    w.show();
    // A valid old directory is chosen first, so an update could really run. That it does not shows
    // that leaving the window by any of the three ways is no silent confirmation.
    f.chooseOld();
    // Escape goes to the text field and not to the window, because that is where the focus lies in
    // use; the field must let the key through.
    if (how == QLatin1String("escape"))
        QTest::keyClick(w.Edit2, Qt::Key_Escape);
    else if (how == QLatin1String("cancel"))
        QTest::mouseClick(w.Button3, Qt::LeftButton);
    else
        w.close();
    QVERIFY(!w.isVisible());
    QVERIFY(f.messages.boxes.empty());
    QVERIFY(f.programs.startedFiles.isEmpty());
    QCOMPARE(UpdateFixture::bytes(f.target()), f.oldBytes);
}

void TestUpdateWindow::activationKeepsUpdatedFlag() {
    // The completion box is shown from inside the update; when it closes, the main window is
    // activated again, and the close that follows must still start the new program.
    struct Reactivating final : MessageBoxes {
        TForm1* form = nullptr;
        bool keptFlag = false;
        void information(QWidget*, const QString&) override {
            form->activateWindow();
            // The flag is read only after the activation has really arrived. If the window does
            // not become active in time, keptFlag stays false and the test fails instead of
            // passing without having tried anything.
            keptFlag = QTest::qWaitForWindowActive(form) && form->Updated;
        }
        void error(QWidget*, const QString&, const QString&) override {}
        void generalError(const QString&) override {}
        void beep() override {}
    } boxes;
    UpdateFixture f;
    // The fixture's doubles are used again except for the message boxes, which are replaced by the
    // local ones. This needs a second application, since the fixture's own window reports to
    // f.messages.
    const UpdateServices services{f.programs, boxes, f.modals, f.files, f.running, f.folders};
    UpdateApp app(services, f.newDir() + QStringLiteral("taksivoupd"));
    TForm1& w = app.form1();
    // Must be set before the update runs, because the completion box uses the pointer without a
    // check.
    boxes.form = &w;
    w.Edit2->setText(f.oldDir());
    w.show();
    w.Button2Click();
    QVERIFY(boxes.keptFlag);
    QVERIFY(!w.isVisible());
    QCOMPARE(f.programs.startedFiles, QStringList{f.target()});
}

void TestUpdateWindow::newProgramStartsInOldDirectory() {
#ifndef Q_OS_UNIX
    QSKIP("the stand-in for the new program is a shell script");
#else
    // The one test that starts a real process. It checks that the working directory reaches the
    // new program, which a recording double cannot show.
    DetachedProgramStarter starter;
    UpdateFixture f(&starter);
    const QString record = f.root() + QStringLiteral("working directory.txt");
    // The new program records where it was started; the old directory's name has a blank.
    f.newBytes = "#!/bin/sh\npwd > '" + QFile::encodeName(record) + "'\n";
    QVERIFY(writeFile(f.source(), f.newBytes));
    f.chooseOld();
    f.form1().Button2Click();
    QVERIFY(f.form1().Updated);
    QVERIFY(!f.form1().isVisible());
    // The program runs detached, so its output may come later than the return of the update. The
    // size is tested and not mere existence, because the shell creates the file before pwd has
    // written to it.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(record).size() > 0, 10000);
    // Both sides are made canonical since the temporary directory may be reached through a
    // symbolic link, in which case pwd can print another spelling. trimmed() removes the line end
    // that pwd adds.
    QCOMPARE(QDir(QString::fromLocal8Bit(UpdateFixture::bytes(record).trimmed())).canonicalPath(),
             QDir(f.oldDir()).canonicalPath());
    QVERIFY(f.messages.boxes.size() == 1); // the completion box, no error
#endif
}

void TestUpdateWindow::newProgramFailsToStart() {
    UpdateFixture f;
    // Only the start fails; the copy and the replacement succeed. The completion box therefore
    // comes first and the error box second, and the window closes all the same.
    f.programs.failing << f.target();
    f.chooseOld();
    f.form1().show();
    f.form1().Button2Click();
    QVERIFY(!f.form1().isVisible());
    QCOMPARE(f.messages.boxes.size(), std::size_t(2));
    QCOMPARE(f.messages.boxes[1].kind, QStringLiteral("error"));
    QCOMPARE(f.messages.boxes[1].title, QStringLiteral("Error"));
    QCOMPARE(f.messages.boxes[1].text,
             QStringLiteral("Error running program / Fejl ved kørsel af: ") + f.target());
}

void TestUpdateWindow::updateBeforeChoosingOldDirectory() {
    UpdateFixture f;
    f.form1().show();
    QTest::mouseClick(f.form1().Button2, Qt::LeftButton);
    // The instruction text does not end in a separator, so one is inserted before the file name
    // just as for a typed directory. The path does not exist, and the update is refused with the
    // usual message.
    const QString target = Instruction + QDir::separator() + meterFileName();
    verifyRefusal(f, "File not found: " + target + "!\nFilen: " + target + " er ikke fundet!");
}

void TestUpdateWindow::targetMissing() {
    UpdateFixture f;
    f.form1().show();
    // The new directory exists but holds the package and no old program. This shows that the file
    // itself is looked for, not just its directory.
    f.form1().Edit2->setText(f.newDir());
    f.form1().Button2Click();
    const QString target = f.newDir() + meterFileName();
    verifyRefusal(f, "File not found: " + target + "!\nFilen: " + target + " er ikke fundet!");
    QCOMPARE(UpdateFixture::bytes(f.source()), f.newBytes);
}

// The rows name one file in three ways: by the same path, by a path that cleans up to it
// ("new/../old dir/./" is "old dir/"), and by a link. Comparing the two strings would catch the
// first alone.
void TestUpdateWindow::sourceIsTarget_data() {
    QTest::addColumn<QString>("source"); // below the fixture's root
    QTest::newRow("the same name") << "old dir/" + meterFileName();
    QTest::newRow("another spelling") << "new/../old dir/./" + meterFileName();
    QTest::newRow("a link to it") << "new/link";
}

void TestUpdateWindow::sourceIsTarget() {
    QFETCH(QString, source);
    UpdateFixture f;
    // The link is made for every row, though only the last one uses it. It lies in the new
    // directory, so the listing of the old one still holds a single entry.
    QVERIFY(QFile::link(f.target(), f.newDir() + QStringLiteral("link")));
    f.form1().show();
    f.chooseOld();
    f.form1().Edit1->setText(f.root() + source);
    f.form1().Button2Click();
    // The message names the old program by its normal path, whichever spelling was typed into the
    // source field.
    verifyRefusal(f, sameFileText(f.target()));
    // The expected text above comes from sameFileText itself, so that comparison cannot notice a
    // wrong wording. This line checks a piece of the Danish text on its own.
    QVERIFY(sameFileText(f.target()).contains(QStringLiteral("samme fil")));
}

void TestUpdateWindow::oldMeterRunning() {
    UpdateFixture f;
    // Marks the old program as running by its full path; no process is needed. The refusal must
    // come before the copy, which verifyRefusal checks through the empty name of the created file.
    f.running.running.insert(f.target());
    f.form1().show();
    f.chooseOld();
    f.form1().Button2Click();
    verifyRefusal(f, stillRunningText(f.target()));
    QVERIFY(stillRunningText(f.target()).contains(QStringLiteral("Close it first")));
    QVERIFY(stillRunningText(f.target()).contains(QStringLiteral("Luk det først")));
}

// One row per step at which the update can fail, in the order open, create, read, write, close,
// sync, permissions and rename. Trouble with the source names the package; everything on the
// copy's side names the old program, since that is the file the user asked to replace.
void TestUpdateWindow::faultsLeaveOldProgram_data() {
    QTest::addColumn<At>("at");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("namesSource"); // else the old program
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("danish");

    const QString denied = "access denied", nægtet = "adgang nægtet";
    const QString full = "the disk is full", fuld = "disken er fuld";
    const QString io = "input/output error", iofejl = "ind- eller uddatafejl";
    QTest::newRow("source unreadable")
        << At::OpenSource << 0ll << EACCES << true << denied << nægtet;
    QTest::newRow("copy not created") << At::Create << 0ll << EACCES << false << denied << nægtet;
    // The three offsets are the starts of the three blocks, so a read fails before anything is
    // copied, in the middle, and at the last 904 bytes.
    QTest::newRow("read at 0") << At::Read << 0ll << EIO << true << io << iofejl;
    QTest::newRow("read at 2048") << At::Read << 2048ll << EIO << true << io << iofejl;
    QTest::newRow("read at 4096") << At::Read << 4096ll << EIO << true << io << iofejl;
    QTest::newRow("write at 0") << At::Write << 0ll << ENOSPC << false << full << fuld;
    QTest::newRow("write at 2048") << At::Write << 2048ll << ENOSPC << false << full << fuld;
    QTest::newRow("write at 4096") << At::Write << 4096ll << EIO << false << io << iofejl;
    // A short write brings no error number, hence 0 and a message without the system's words; it
    // is reported as a full disk. The offsets are the first byte, a place inside the first block
    // of 2048, and the last of the 5000 bytes.
    QTest::newRow("short write at 0") << At::ShortWrite << 0ll << 0 << false << full << fuld;
    QTest::newRow("short write at 1000") << At::ShortWrite << 1000ll << 0 << false << full << fuld;
    QTest::newRow("short write at 4999") << At::ShortWrite << 4999ll << 0 << false << full << fuld;
    QTest::newRow("close of the source") << At::CloseSource << 0ll << EIO << true << io << iofejl;
    QTest::newRow("sync") << At::Sync << 0ll << EIO << false << io << iofejl;
    QTest::newRow("sync on a full disk") << At::Sync << 0ll << ENOSPC << false << full << fuld;
    // No call reports a failure here. The loss shows only when the size of the finished copy is
    // compared with the number of bytes expected, 4999 against 5000.
    QTest::newRow("bytes lost on the way")
        << At::LostBytes << 0ll << 0 << false << "the copy is incomplete (4999 of 5000 bytes)"
        << "kopien er ufuldstændig (4999 af 5000 bytes)";
    QTest::newRow("close of the copy") << At::CloseCopy << 0ll << ENOSPC << false << full << fuld;
    QTest::newRow("permissions") << At::Permissions << 0ll << EPERM << false << denied << nægtet;
    QTest::newRow("rename") << At::Rename << 0ll << EACCES << false << denied << nægtet;
    // An error without a wording of its own is shown by its number in both languages. The English
    // line still gets the system's words in parentheses, since the number is not zero.
    QTest::newRow("rename, other error")
        << At::Rename << 0ll << EXDEV << false << "system error " + QString::number(EXDEV)
        << "systemfejl " + QString::number(EXDEV);
}

void TestUpdateWindow::faultsLeaveOldProgram() {
    QFETCH(At, at);
    QFETCH(qint64, offset);
    QFETCH(int, error);
    QFETCH(bool, namesSource);
    QFETCH(QString, english);
    QFETCH(QString, danish);
    UpdateFixture f;
    // The fault is set before the update runs, and the expected message is announced to the double
    // before the click as well.
    f.files.at = at;
    f.files.offset = offset;
    f.files.error = error;
    const QString expected = failureBox(namesSource, namesSource ? f.source() : f.target(), english,
                                        danish, at == At::LostBytes ? 0 : error);
    f.messages.expectGeneralError(expected);
    f.form1().show();
    f.chooseOld();
    f.form1().Button2Click();

    QCOMPARE(f.messages.boxes.size(), std::size_t(1));
    QCOMPARE(f.messages.boxes[0].kind, QStringLiteral("general"));
    QCOMPARE(f.messages.boxes[0].text, expected);
    verifyNothingChanged(f);
    // A fault must not harm the package either, so that the user can try again with the same file.
    QCOMPARE(UpdateFixture::bytes(f.source()), f.newBytes);
}

// These faults come from the state of real files and not from an injected error. An empty file is
// the one case without an error number, so its message has no system words.
void TestUpdateWindow::realSourceFaults_data() {
    QTest::addColumn<QString>("source"); // "missing", "empty", "directory" or "fifo"
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("danish");
    QTest::addColumn<int>("error");
    QTest::newRow("missing") << "missing"
                             << "file not found"
                             << "filen findes ikke" << ENOENT;
    QTest::newRow("empty") << "empty"
                           << "the file is empty"
                           << "filen er tom" << 0;
    QTest::newRow("a directory") << "directory"
                                 << "it is a directory"
                                 << "det er et katalog" << EISDIR;
#ifdef Q_OS_UNIX
    // Refused at once: opened as a file, it would wait for a writer.
    QTest::newRow("a FIFO") << "fifo"
                            << "it is not a regular file"
                            << "det er ikke en almindelig fil" << NotRegularFile;
#endif
}

void TestUpdateWindow::realSourceFaults() {
    QFETCH(QString, source);
    QFETCH(QString, english);
    QFETCH(QString, danish);
    QFETCH(int, error);
    UpdateFixture f;
    // The last branch, for "directory", leaves the package alone and points the source field at
    // the directory itself. On systems other than Unix the FIFO branch drops out, together with
    // its row.
    if (source == QLatin1String("missing"))
        QVERIFY(QFile::remove(f.source()));
    else if (source == QLatin1String("empty"))
        QVERIFY(writeFile(f.source(), {}));
#ifdef Q_OS_UNIX
    else if (source == QLatin1String("fifo"))
        QVERIFY(QFile::remove(f.source()) &&
                ::mkfifo(QFile::encodeName(f.source()).constData(), 0600) == 0);
#endif
    else
        f.form1().Edit1->setText(f.newDir());
    // The file name is read back from the field, since the directory row has changed it. This has
    // to happen after the branches above.
    const QString expected = failureBox(true, f.form1().Edit1->text(), english, danish, error);
    f.messages.expectGeneralError(expected);
    f.form1().show();
    f.chooseOld();
    f.form1().Button2Click();
    QCOMPARE(f.messages.texts(), QStringList{expected});
    verifyNothingChanged(f);
}

void TestUpdateWindow::fullDisk() {
    // The test needs a small file system of its own to run out of space for real. Where it cannot
    // be mounted, the test is skipped with the reason and does not fail.
    SmallTmpfs disk(256);
    if (!disk.mounted())
        QSKIP(qPrintable(disk.reason()));
    UpdateFixture f;
    // The package is enlarged to 128 KiB so that it cannot fit into the space that fill() leaves
    // below. If it fitted, the update would succeed and nothing would be tested.
    f.newBytes = QByteArray(128 * 1024, 'n');
    QVERIFY(writeFile(f.source(), f.newBytes));
    const QString old = disk.path() + meterFileName();
    QVERIFY(writeFile(old, f.oldBytes));
    QVERIFY(QFile::setPermissions(old, UpdateFixture::OldPermissions));
    QVERIFY(disk.fill(16 * 1024));
    // Taken after the disk was filled, so that the filling is part of the listing. Hidden entries
    // are included because a leftover copy could have a hidden name.
    const QStringList before =
        QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    const QString expected = failureBox(false, old, "the disk is full", "disken er fuld", ENOSPC);
    f.messages.expectGeneralError(expected);
    f.form1().show();
    f.form1().Edit2->setText(disk.path());
    f.form1().Button2Click();
    QCOMPARE(f.messages.texts(), QStringList{expected});
    // The checks of verifyNothingChanged are repeated by hand, as that helper looks at the
    // fixture's old directory while the old program of this test lies on the small disk.
    QCOMPARE(UpdateFixture::bytes(old), f.oldBytes);
    QCOMPARE(QFile::permissions(old), UpdateFixture::OldPermissions);
    QCOMPARE(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             before);
    QVERIFY(!f.form1().Updated);
    QCOMPARE(status(f.form1()), QStringLiteral("Error / Fejl"));
    f.form1().close();
    QVERIFY(f.programs.startedFiles.isEmpty());
}

void TestUpdateWindow::fileSizeLimit() {
#ifndef Q_OS_UNIX
    QSKIP("file-size limits are a Unix facility");
#else
    UpdateFixture f;
    // Running into the limit gives EFBIG, which is worded like a full disk; just the system's
    // words in parentheses tell the two apart.
    const QString expected =
        failureBox(false, f.target(), "the disk is full", "disken er fuld", EFBIG);
    f.messages.expectGeneralError(expected);
    f.form1().show();
    f.chooseOld();
    {
        // The limit of 3000 bytes lies inside the second block: the first ends at 2048, the second
        // would end at 4096. The copy thus fails halfway with part of it already written. The
        // inner braces end the limit's lifetime before the results are checked.
        FileSizeLimit limit(3000);
        QVERIFY(limit.ok());
        f.form1().Button2Click();
    }
    QCOMPARE(f.messages.texts(), QStringList{expected});
    verifyNothingChanged(f);
#endif
}

void TestUpdateWindow::doubleClickOpensFolder() {
    UpdateFixture f;
    TDirForm& d = f.dirForm();
    d.show();
    DirectoryList& list = *d.DirectoryListBox1;
    QVERIFY(list.setDirectory(f.root()));
    // The row is looked up by its directory, because its number depends on how many parents the
    // temporary directory has. If the folder is not listed, the row stays -1 and the check below
    // fails before list.item(row) is used.
    int row = -1;
    for (int i = 0; i < list.count(); ++i)
        if (list.rowDirectory(i) == folder(f.oldDir()))
            row = i;
    QVERIFY(row > list.currentDirectoryRow());
    // visualItemRect gives viewport coordinates, so the clicks have to go to the viewport and not
    // to the list itself.
    const QPoint at = list.visualItemRect(list.item(row)).center();
    doubleClick(list.viewport(), at);
    QCOMPARE(list.directory(), folder(f.oldDir()));
    QCOMPARE(d.StatusBar1->panelText(0), folder(f.oldDir()));
    // The parents stay in the list, above the open folder: a double-click goes back up.
    const int parentRow = list.currentDirectoryRow() - 1;
    QCOMPARE(list.rowDirectory(parentRow), folder(f.root()));
    doubleClick(list.viewport(), list.visualItemRect(list.item(parentRow)).center());
    QCOMPARE(list.directory(), folder(f.root()));
}

void TestUpdateWindow::enterOpensFolderAndKeepsWindowOpen() {
    UpdateFixture f;
    TDirForm& d = f.dirForm();
    d.show();
    d.activateWindow();
    // Keyboard focus needs an active window, so the test waits for it before the focus is set on
    // the list.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    DirectoryList& list = *d.DirectoryListBox1;
    QVERIFY(list.setDirectory(f.root()));
    list.setFocus();
    // Making a row current only selects it; the directory changes with the Enter key below.
    for (int i = 0; i < list.count(); ++i)
        if (list.rowDirectory(i) == folder(f.newDir()))
            list.setCurrentRow(i);
    QTest::keyClick(&list, Qt::Key_Return);
    QCOMPARE(list.directory(), folder(f.newDir()));
    // Enter must be used up by the list. If it went on to the window, it could press OK and close
    // the window in the middle of the search for a folder.
    QVERIFY(d.isVisible());
}

void TestUpdateWindow::clickShowsDirectory() {
    UpdateFixture f;
    TDirForm& d = f.dirForm();
    d.show();
    DirectoryList& list = *d.DirectoryListBox1;
    QVERIFY(list.setDirectory(f.root()));
    // setDirectory has already filled the status line. It is emptied so that the text found
    // afterwards can come only from the click.
    d.StatusBar1->setPanelText(0, QString());
    // The last row is a subfolder, as the fixture's root contains at least the old and the new
    // directory. A click that opened the folder would therefore change the directory and be
    // noticed.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.item(list.count() - 1)).center());
    // A single click chooses nothing; the line shows the directory that is open.
    QCOMPARE(list.directory(), folder(f.root()));
    QCOMPARE(d.StatusBar1->panelText(0), folder(f.root()));
}

void TestUpdateWindow::driveChangeMovesList() {
    UpdateFixture f;
    TDirForm& d = f.dirForm();
    // A folder of the fixture plays the part of a drive, so the test does not depend on the drives
    // of the machine. Adding the entry selects nothing; the change of the index below sets the
    // list in motion.
    d.DriveComboBox1->addItem(folder(f.root()));
    d.DriveComboBox1->setCurrentIndex(d.DriveComboBox1->count() - 1);
    QCOMPARE(d.DirectoryListBox1->directory(), folder(f.root()));
    QCOMPARE(d.StatusBar1->panelText(0), folder(f.root()));
    QVERIFY(f.messages.boxes.empty());
}

void TestUpdateWindow::driveNotReady() {
    UpdateFixture f;
    TDirForm& d = f.dirForm();
    // The list is first moved away from the file-system root. Otherwise the fallback to the first
    // drive could not be told from a list that had not moved.
    QVERIFY(d.DirectoryListBox1->setDirectory(f.root()));
    d.DriveComboBox1->addItem(f.root() + QStringLiteral("no such drive"));
    d.DriveComboBox1->setCurrentIndex(d.DriveComboBox1->count() - 1);
    QCOMPARE(f.messages.texts(),
             QStringList{QStringLiteral("Drive not ready / Drev er ikke parat")});
    QCOMPARE(f.messages.boxes[0].kind, QStringLiteral("information"));
    // After the message the window goes to the first drive, and not back to the directory that was
    // open before. The drive box and the list have to agree again, so both are checked.
    QCOMPARE(d.DriveComboBox1->currentIndex(), 0);
    QCOMPARE(d.DirectoryListBox1->directory(), d.DriveComboBox1->itemText(0));
}

// Supplies main() with a QApplication, which the widgets need, and runs the private slots. The moc
// file is included below because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestUpdateWindow)
#include "tst_updatewindow.moc"
