// The frame the window manager puts around a top-level window.
#pragma once

#include <QMargins>
#include <QRect>
#include <QWidget>

// The frame's width on each side of `window`: null until the window manager
// has framed it, and for a window without a frame.
inline QMargins frameMargins(const QWidget* window) {
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}
