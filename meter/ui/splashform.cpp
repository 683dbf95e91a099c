/*
 * Builds a frameless picture window that stays on top, loading the image in the constructor so
 * that showAndPaint() only has to place and draw it.
 */
#include "meter/ui/splashform.h"
#include "meter/ui/pictures.h"
#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPixmap>

namespace taksivo {

TSplashForm::TSplashForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    loadPictures();
    setFixedSize(276, 212);

    Panel1 = new QFrame(this);
    Panel1->setGeometry(0, 0, 276, 212);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(3);
    QPalette black = Panel1->palette();
    black.setColor(QPalette::Window, Qt::black);
    Panel1->setPalette(black);
    Panel1->setAutoFillBackground(true);

    Image1 = new QLabel(Panel1);
    // A 6-pixel inset on every side: 276 - 12 = 264 and 212 - 12 = 200.
    Image1->setGeometry(6, 6, 264, 200);
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap(QStringLiteral(":/splash.png")));
}

void TSplashForm::showAndPaint() {
    centreOnScreen(*this);
    show();
    repaint();
    // Lets pending window events through once; user input stays queued, so no click is acted on
    // half-way through the start.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace taksivo
