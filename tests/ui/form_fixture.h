// The window under test, for the tests of tests/ui: a test class derives
// from FormFixture (after QObject) and calls openForm() and closeForm()
// from its init() and cleanup(), or once for the whole run.
#pragma once

#include <QApplication>
#include <QSize>
#include <QTemporaryFile>
#include <QWidget>
#include <QtTest>

#include <memory>

#include "Unit1.h"

// On the offscreen platform, one screen of `size` pixels at 96 dpi for the
// test program, in place of the platform's 800 x 600, which would not hold
// the window at its designed place. Called in main() before the application
// object is made; the file returned must live as long as the application.
// On any other platform it changes nothing.
inline std::unique_ptr<QTemporaryFile> useOffscreenScreen(QSize size) {
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen") return nullptr;
    auto config = std::make_unique<QTemporaryFile>();
    if (!config->open()) qFatal("no file for the offscreen screen");
    config->write(QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, )"
                                 R"("width": %1, "height": %2, "logicalDpi": 96, "dpr": 1}]})")
                      .arg(size.width())
                      .arg(size.height())
                      .toUtf8());
    config->close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config->fileName()));
    return config;
}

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
