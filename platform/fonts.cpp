#include "platform/fonts.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>

#include <algorithm>
#include <cmath>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace taksivo {

QFont sansFont(int pixelSize, bool bold) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QFont largeDisplayFont() {
    // DSEG7 Classic ships in Debian's fonts-dseg; its digits look like a meter's display.
    for (const QString& family : {QStringLiteral("DSEG7 Classic"), QStringLiteral("DSEG7Classic"),
                                  QStringLiteral("DSEG14 Classic")}) {
        if (QFontDatabase::hasFamily(family)) {
            QFont font(family);
            font.setPixelSize(60);
            font.setBold(true);
            return font;
        }
    }
    return sansFont(60, true);
}

double desktopFontScale(int pixels) {
    constexpr double LaidOutFor = 12.0;
    const double scale = std::round(pixels / LaidOutFor * 4.0) / 4.0;
    return std::clamp(scale, 1.0, 4.0);
}

void followDesktopFont(char* argv[]) {
    // Set for the program started again: the scale, then the scale factor it was started
    // with (empty when none), so that the programs it starts in turn get the desktop's own.
    static const char* const Started = "TAKSIVO_FONT_SCALE";
    static const char* const Factor = "QT_SCALE_FACTOR";
    if (qEnvironmentVariableIsSet(Started)) {
        const QList<QByteArray> values = qgetenv(Started).split(';');
        qunsetenv(Started);
        const QByteArray outer = values.value(1);
        if (outer.isEmpty())
            qunsetenv(Factor);
        else
            qputenv(Factor, outer);
        const double scale = values.value(0).toDouble();
        if (scale > 1.0) {
            // Drawn `scale` times larger, the desktop's font would be that much too large.
            QFont font = QApplication::font();
            if (font.pixelSize() > 0)
                font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() / scale))));
            else
                font.setPointSizeF(font.pointSizeF() / scale);
            QApplication::setFont(font);
        }
        return;
    }
    const double scale = desktopFontScale(QFontInfo(QApplication::font()).pixelSize());
    if (scale <= 1.0)
        return;
#ifdef Q_OS_UNIX
    const QByteArray outer = qgetenv(Factor);
    const double outerFactor = outer.isEmpty() ? 1.0 : std::max(outer.toDouble(), 0.1);
    qputenv(Started, QByteArray::number(scale) + ';' + outer);
    qputenv(Factor, QByteArray::number(outerFactor * scale));
    const QByteArray program = QFile::encodeName(QApplication::applicationFilePath());
    ::execv(program.constData(), argv);
    // Not started again: on as before, at the size laid out.
    qunsetenv(Started);
    if (outer.isEmpty())
        qunsetenv(Factor);
    else
        qputenv(Factor, outer);
#else
    (void)argv;
#endif
}

} // namespace taksivo
