// Where the window stands on the screen.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The top-left corner for a window of outer size `size` designed to stand
// at `designed`: there, when the window lies wholly inside `available` (the
// screen's available area); otherwise moved inside it on each axis as far
// as the size allows, so that a window larger than the area keeps its top
// and left edges in view.
//   placeInside({192, 114}, {721, 482}, {0, 0, 1366, 768})  -> (192, 114)
//   placeInside({192, 114}, {721, 482}, {0, 0, 910, 512})   -> (189, 30)
//   placeInside({192, 114}, {721, 482}, {0, 0, 683, 384})   -> (0, 0)
QPoint placeInside(QPoint designed, QSize size, const QRect& available);
