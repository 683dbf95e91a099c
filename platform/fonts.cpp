#include "platform/fonts.h"

#include <QFontDatabase>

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

} // namespace taksivo
