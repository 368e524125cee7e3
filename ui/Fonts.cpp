/*
 * Builds a font sized in pixels, so the display's DPI setting does not scale it.
 */
#include "Fonts.h"

#include <QStringList>

QFont designFont(int pixelSize, bool bold) {
    QFont font(QStringList{QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
