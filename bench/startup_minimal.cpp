// The smallest Qt window program, started, reported and closed the same way as startup_meter.
// Given a number of seconds, it first rewrites its one label once a second for that long; with
// --still it only wakes once a second and changes nothing, the least any program that keeps a
// second count can cost.
//   startup_minimal [seconds [--still]]
#include "bench/childreport.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <cstring>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const int meterSeconds = argc > 1 ? std::atoi(argv[1]) : 0;
    const bool still = argc > 2 && std::strcmp(argv[2], "--still") == 0;
    QMainWindow window;
    auto* label = new QLabel(QStringLiteral("0.00"));
    window.setCentralWidget(label);
    window.show();

    const auto close = [&] {
        taksivo::bench::reportClosing();
        window.close();
        QApplication::quit();
    };
    QTimer second;
    double amount = 0;
    QObject::connect(&second, &QTimer::timeout, [&] {
        if (still)
            return;
        amount += 0.01;
        label->setText(QString::number(amount, 'f', 2));
    });
    QTimer::singleShot(0, [&] {
        taksivo::bench::reportStarted();
        if (meterSeconds <= 0) {
            close();
            return;
        }
        second.start(1000);
        taksivo::bench::meterFor(meterSeconds, close);
    });
    return QApplication::exec();
}
