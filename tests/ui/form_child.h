// The window's controls by name, for the tests.
#pragma once

#include <QWidget>

// The child of `form` named `name`, of kind T; the test program stops when
// there is none.
template <typename T = QWidget>
T* formChild(const QWidget& form, const char* name) {
    T* widget = form.findChild<T*>(QLatin1String(name));
    if (!widget) qFatal("Form1 has no %s named %s", T::staticMetaObject.className(), name);
    return widget;
}
