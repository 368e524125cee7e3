// The window under test, for the tests of tests/ui: a test class derives
// from FormFixture (after QObject) and calls openForm() and closeForm()
// from its init() and cleanup(), or once for the whole run.
#pragma once

#include <QApplication>
#include <QWidget>
#include <QtTest>

#include <memory>

#include "Unit1.h"

class FormFixture {
protected:
    enum class Wait { Exposed, Active };

    // A new Form1, shown; with Wait::Active also activated, for the tests
    // that need the keyboard focus (a compositor without input devices
    // activates no window). A failed wait fails the current test.
    void openForm(Wait wait = Wait::Active) {
        form_ = std::make_unique<TForm1>();
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        if (wait == Wait::Active) {
            form_->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        }
    }

    void closeForm() { form_.reset(); }

    // The child of the window named `name`, of kind T; the test program
    // stops when there is none.
    template <typename T = QWidget>
    T* child(const char* name) const {
        T* widget = form_->findChild<T*>(QLatin1String(name));
        if (!widget) qFatal("Form1 has no %s named %s", T::staticMetaObject.className(), name);
        return widget;
    }

    std::unique_ptr<TForm1> form_;
};
