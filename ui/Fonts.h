// The faces and sizes the window was designed with.
#pragma once

#include <QFont>

// "MS Sans Serif" at a character height of pixelSize pixels; where that face
// is missing, Liberation Sans, whose widths match it within a few pixels,
// else the system's sans serif.
QFont designFont(int pixelSize, bool bold = false);
