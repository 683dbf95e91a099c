#pragma once

#include <QWidget>

class QFrame;
class QLabel;

namespace taksivo {

// The picture shown while the windows are being built: no frame, above every window.
class TSplashForm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget* parent = nullptr);

    // Shows the splash centred on the screen and paints it at once, before the program goes
    // on building its windows without returning to the event loop.
    void showAndPaint();

    QFrame* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
};

} // namespace taksivo
