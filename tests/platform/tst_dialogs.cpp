// The desktop's message boxes and file-open dialog, as the program shows them: texts that
// carry user data are never read as markup, and the dialog offers programs of this system.
// Windows stand centred with their frame, and a frame misread for a moment does not count.
#include "platform/dialogs.h"
#include "platform/filechooser.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace taksivo;

namespace {

// Runs `inside` on the modal window that `show` opens, then lets `show` return.
template <class Window>
void whileShown(const std::function<void()>& show, const std::function<void(Window&)>& inside) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<Window*>(QApplication::activeModalWidget()));
        seen = true;
        inside(*qobject_cast<Window*>(QApplication::activeModalWidget()));
        // A failed check inside leaves the window open: close it, so that the test ends.
        if (auto* open = qobject_cast<Window*>(QApplication::activeModalWidget()))
            QMetaObject::invokeMethod(open, "reject");
    });
    show();
    QVERIFY(seen);
}

bool makeFile(const QString& path, bool executable) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("x");
    file.close();
    QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        mode |= QFile::ExeOwner;
    return file.setPermissions(mode);
}

// The names the dialog lists in its folder, sorted.
QStringList listed(QFileDialog& dialog) {
    const auto* proxy = dialog.proxyModel();
    const auto* files = qobject_cast<const QFileSystemModel*>(proxy->sourceModel());
    const QModelIndex folder = proxy->mapFromSource(files->index(dialog.directory().path()));
    QStringList names;
    for (int row = 0; row < proxy->rowCount(folder); ++row)
        names.append(proxy->index(row, 0, folder).data().toString());
    names.sort();
    return names;
}

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void boxesShowPlainText_data();
    void boxesShowPlainText();
    void fileDialogOffersPrograms();
    void fileDialogCancelled();
    void usableFrame_data();
    void usableFrame();
    void centredWithItsFrame();
    void frameInside_data();
    void frameInside();
    void tooLargeWindowFitsTheScreen();
    void placedFrameStaysOnTheScreen_data();
    void placedFrameStaysOnTheScreen();
};

void TestDialogs::boxesShowPlainText_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("button");
    QTest::newRow("information") << "information"
                                 << "Taksivo" << int(QMessageBox::Ok);
    QTest::newRow("error") << "error"
                           << "Error" << int(QMessageBox::Cancel);
    QTest::newRow("general") << "general"
                             << "Taksivo" << int(QMessageBox::Ok);
}

void TestDialogs::boxesShowPlainText() {
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(int, button);
    DesktopMessageBoxes boxes;
    QWidget parent;
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    const QString text = QStringLiteral("Programmet: <b>x</b> <img src=y> kunne ikke opstartes");
    whileShown<QMessageBox>(
        [&] {
            if (kind == "information")
                boxes.information(&parent, text);
            else if (kind == "error")
                boxes.error(&parent, QStringLiteral("Error"), text);
            else
                boxes.generalError(text);
        },
        [&](QMessageBox& box) {
            QCOMPARE(box.windowTitle(), title);
            QCOMPARE(box.text(), text);
            QCOMPARE(box.textFormat(), Qt::PlainText);
            const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label);
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QCOMPARE(int(box.standardButtons()), button);
            box.done(button);
        });
}

void TestDialogs::fileDialogOffersPrograms() {
    QTemporaryDir dir;
    QVERIFY(makeFile(dir.filePath(QStringLiteral("mailer")), true));
    QVERIFY(makeFile(dir.filePath(QStringLiteral("setup.EXE")), false));
    QVERIFY(makeFile(dir.filePath(QStringLiteral("notes.txt")), false));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("tools")));
    DesktopFileChooser chooser;
    const OpenFileRequest request{
        QStringLiteral("Åben"),
        {QStringLiteral("Program (*.EXE)"), QStringLiteral("Alle filer(*.*)")},
        QStringLiteral("EXE"),
        dir.filePath(QStringLiteral("earlier"))};
    QString chosen;
    whileShown<QFileDialog>(
        [&] { chosen = chooser.openFile(nullptr, request); },
        [&](QFileDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Åben"));
            QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
            // Programs here have no suffix to add.
            QCOMPARE(dialog.defaultSuffix(), QString());
            QCOMPARE(QDir(dialog.directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
            auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types);
            QCOMPARE(types->itemText(0), QStringLiteral("Program"));
            QCOMPARE(types->itemText(1), QStringLiteral("Alle filer"));
            // Programs: executables, ".exe" files and folders.
            QTRY_COMPARE(listed(dialog), QStringList({"mailer", "setup.EXE", "tools"}));
            // The user picks the other filter from the list.
            types->setCurrentIndex(1);
            emit types->activated(1);
            emit types->textActivated(types->itemText(1));
            QTRY_COMPARE(listed(dialog),
                         QStringList({"mailer", "notes.txt", "setup.EXE", "tools"}));
            // The user types the name.
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(QStringLiteral("mailer"));
            QMetaObject::invokeMethod(&dialog, "accept");
        });
    QCOMPARE(chosen, dir.filePath(QStringLiteral("mailer")));
}

void TestDialogs::fileDialogCancelled() {
    DesktopFileChooser chooser;
    QString chosen = QStringLiteral("unchanged");
    whileShown<QFileDialog>(
        [&] {
            chosen = chooser.openFile(nullptr, {QStringLiteral("Open"),
                                                {QStringLiteral("Program (*.EXE)")},
                                                QStringLiteral("EXE"),
                                                QStringLiteral("*.exe")});
        },
        [](QFileDialog& dialog) { dialog.reject(); });
    QVERIFY(chosen.isEmpty());
}

void TestDialogs::usableFrame_data() {
    QTest::addColumn<QMargins>("read");
    QTest::addColumn<QMargins>("usable");
    QTest::newRow("a title bar and borders") << QMargins(1, 20, 1, 5) << QMargins(1, 20, 1, 5);
    QTest::newRow("no frame") << QMargins() << QMargins();
    // Read while the desktop puts a shown-again window into a new 1x1 frame.
    QTest::newRow("frame smaller than the window") << QMargins(0, 0, -360, -245) << QMargins();
    QTest::newRow("one side below zero") << QMargins(1, -20, 1, 5) << QMargins();
}

void TestDialogs::usableFrame() {
    QFETCH(QMargins, read);
    QFETCH(QMargins, usable);
    QCOMPARE(taksivo::usableFrame(read), usable);
}

void TestDialogs::centredWithItsFrame() {
    QWidget window;
    window.resize(361, 246);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QMargins frame = knownFrame(window);
    QVERIFY(frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 && frame.bottom() >= 0);
    centreOnScreen(window);
    const QRect area = window.screen()->availableGeometry();
    // The whole window, frame included, in the middle: a pixel either way for odd sizes.
    const QRect outer = window.geometry().marginsAdded(frame);
    QVERIFY(qAbs(outer.center().x() - area.center().x()) <= 1);
    QVERIFY(qAbs(outer.center().y() - area.center().y()) <= 1);
}

void TestDialogs::frameInside_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("placed");
    // The area is 800 by 600 from 0,24 (a panel at the top).
    QTest::newRow("inside stays") << QRect(196, 223, 409, 154) << QRect(196, 223, 409, 154);
    QTest::newRow("far right and below")
        << QRect(2200, 1400, 409, 154) << QRect(391, 470, 409, 154);
    QTest::newRow("left of and above it") << QRect(-104, -12, 409, 154) << QRect(0, 24, 409, 154);
    QTest::newRow("under the panel") << QRect(300, 10, 254, 100) << QRect(300, 24, 254, 100);
    QTest::newRow("touching the edge") << QRect(391, 470, 409, 154) << QRect(391, 470, 409, 154);
    QTest::newRow("larger than the area") << QRect(-104, -12, 1010, 680) << QRect(0, 24, 1010, 680);
}

void TestDialogs::frameInside() {
    QFETCH(QRect, frame);
    QFETCH(QRect, placed);
    QCOMPARE(taksivo::frameInside(frame, QRect(0, 24, 800, 600)), placed);
}

// A sizeable window larger than the screen is made to fit it, as the session window at 800
// by 600; one of fixed size keeps its caption on the screen.
void TestDialogs::tooLargeWindowFitsTheScreen() {
    QDialog sizeable;
    sizeable.resize(1010, 680);
    sizeable.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sizeable));
    const QRect area = sizeable.screen()->availableGeometry();
    QVERIFY(area.width() < 1010 || area.height() < 680);
    centreOnScreen(sizeable);
    QVERIFY2(area.contains(sizeable.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                     .arg(sizeable.x())
                                                                     .arg(sizeable.y())
                                                                     .arg(sizeable.width())
                                                                     .arg(sizeable.height())));

    QDialog fixed;
    fixed.setFixedSize(area.width() + 200, area.height() + 100);
    fixed.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixed));
    centreOnScreen(fixed);
    QCOMPARE(fixed.frameGeometry().topLeft(), area.topLeft());
}

void TestDialogs::placedFrameStaysOnTheScreen_data() {
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<bool>("inside");
    QTest::newRow("on the screen") << QPoint(196, 223) << true;
    QTest::newRow("beyond its corner") << QPoint(2200, 1400) << false;
    QTest::newRow("left of and above it") << QPoint(-500, -300) << false;
    // Numbers a damaged settings file can hold: the frame's size added to them must not overflow.
    QTest::newRow("largest numbers") << QPoint(2147483647, 2147483647) << false;
    QTest::newRow("smallest numbers") << QPoint(-2147483647 - 1, -2147483647 - 1) << false;
}

void TestDialogs::placedFrameStaysOnTheScreen() {
    QFETCH(QPoint, stored);
    QFETCH(bool, inside);
    QWidget window;
    window.setFixedSize(401, 127);
    // Before the show the frame is not known yet; once it is, the window is placed again.
    QPoint placed = placeFrame(window, stored);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!knownFrame(window).isNull());
    placed = placeFrame(window, stored);
    const QRect area = window.screen()->availableGeometry();
    QVERIFY(area.contains(window.frameGeometry()));
    QCOMPARE(window.frameGeometry().topLeft(), placed);
    QCOMPARE(placed == stored, inside);
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
