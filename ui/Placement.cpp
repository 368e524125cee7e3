/*
 * Clamps each axis on its own with the same arithmetic.
 */
#include "Placement.h"

#include <algorithm>

namespace {

// The outer max lets `first` win when the window is too long: 114, 482, 0, 384 gives -98, then 0.
int placeAlong(int designed, int length, int first, int past) {
    return std::max(first, std::min(designed, past - length));
}

}  // namespace

// `past` is left + width because QRect::right() is one less.
QPoint placeInside(QPoint designed, QSize size, const QRect& available) {
    return {placeAlong(designed.x(), size.width(), available.left(),
                       available.left() + available.width()),
            placeAlong(designed.y(), size.height(), available.top(),
                       available.top() + available.height())};
}
