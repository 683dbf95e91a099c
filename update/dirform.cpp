/*
 * Builds a fixed-size window in which the user picks a directory from a list, with a box beside it
 * for changing drive. A chosen drive moves the list, and the status bar repeats the directory the
 * list reports. The list alone holds the choice: closing copies nothing out, so whoever shows the
 * window reads the list afterwards.
 */
#include "update/dirform.h"

#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/widgets/directorylist.h"
#include "platform/widgets/panelrow.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>

namespace taksivo::update {

TDirForm::TDirForm(const UpdateServices& services, QWidget* parent)
    : FormDialog(services.messages, parent), m_services(services) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Directory / Katalog"));
    setFont(sansFont(10));
    setFixedSize(362, 182);

    DirectoryListBox1 = new DirectoryList(this);
    DirectoryListBox1->setGeometry(0, 0, 217, 121);

    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setGeometry(233, 8, 113, 22);
    DriveComboBox1->addItems(driveRoots());

    // Enter belongs to the list, where it opens a folder; it closes nothing.
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(245, 56, 89, 25);
    Button1->setAutoDefault(false);
    Button2 = new QPushButton(QStringLiteral("Fortryd / Cancel"), this);
    Button2->setGeometry(245, 90, 89, 25);
    Button2->setAutoDefault(false);

    Label1 = new QLabel(this);
    Label1->setGeometry(4, 126, 354, 16);
    Label2 = new QLabel(this);
    Label2->setGeometry(4, 144, 354, 16);

    StatusBar1 = new PanelRow(this);
    StatusBar1->setPanels({PanelRow::Panel{}});
    StatusBar1->setGeometry(0, 163, 362, 19);

    // The list starts in the working directory, on the drive that holds it.
    DirectoryListBox1->setDirectory(QDir::currentPath());
    // findText gives -1 when the box has no entry for this root; qMax makes that 0, the first
    // drive, while the list stays in the working directory.
    const int drive = DriveComboBox1->findText(
        QDir::toNativeSeparators(QStorageInfo(QDir::currentPath()).rootPath()));
    DriveComboBox1->setCurrentIndex(qMax(drive, 0));

    // Connected last, so that the starting values set above run no handler; otherwise
    // setCurrentIndex could move the list away from the working directory.
    on(DirectoryListBox1, &DirectoryList::changed, [this] { DirectoryListBox1Change(); });
    on(DirectoryListBox1, &QListWidget::itemClicked, [this] { DirectoryListBox1Click(); });
    on(DriveComboBox1, &QComboBox::currentIndexChanged, [this] { DriveComboBox1Change(); });
    on(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    on(Button2, &QPushButton::clicked, [this] { Button2Click(); });
}

void TDirForm::FormActivate() {
    showDirectory();
}

void TDirForm::DirectoryListBox1Change() {
    showDirectory();
}

void TDirForm::DirectoryListBox1Click() {
    showDirectory();
}

void TDirForm::DriveComboBox1Change() {
    if (DirectoryListBox1->setDirectory(DriveComboBox1->currentText()))
        return;
    m_services.messages.information(this, QStringLiteral("Drive not ready / Drev er ikke parat"));
    // Going back to entry 0 changes the index and so runs this handler again, which moves the list
    // to the first drive. If entry 0 itself failed, the index stays the same, no signal follows
    // and the retries end.
    DriveComboBox1->setCurrentIndex(0);
}

void TDirForm::Button1Click() {
    close();
}

void TDirForm::Button2Click() {
    close();
}

void TDirForm::showDirectory() {
    StatusBar1->setPanelText(0, DirectoryListBox1->directory());
}

} // namespace taksivo::update
