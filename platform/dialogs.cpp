#include "platform/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

namespace taksivo {

namespace {
QString boxTitle() {
    return QStringLiteral("Taksivo");
}
} // namespace

void DesktopMessageBoxes::information(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, boxTitle(), text, QMessageBox::Ok);
}

void DesktopMessageBoxes::error(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::critical(parent, title, text, QMessageBox::Cancel);
}

void DesktopMessageBoxes::generalError(const QString& text) {
    QMessageBox::critical(QApplication::activeWindow(), boxTitle(), text, QMessageBox::Ok);
}

void DesktopMessageBoxes::beep() {
    QApplication::beep();
}

void DesktopModalRunner::showModal(QDialog& dialog) {
    dialog.exec();
}

void centreOnScreen(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen)
        window.move(screen->availableGeometry().center() - window.rect().center());
}

} // namespace taksivo
