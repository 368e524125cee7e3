/*
 * Turns Return and Enter events on a button into Space events through an event filter, leaving the
 * pressing and clicking to the button itself.
 */
#include "EnterKey.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

namespace {

class EnterAsSpace : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The keypad's Enter carries KeypadModifier, so that one is ignored; Ctrl+Return passes
        // through unchanged.
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        // The button's own Space handling keeps the press with the button
        // it began on and ignores repeats.
        QKeyEvent space(key->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                        key->isAutoRepeat(), key->count());
        // The new event meets this filter again, but as Space it is let through. Returning true
        // then keeps the original from the button.
        QCoreApplication::sendEvent(watched, &space);
        return true;
    }
};

}  // namespace

void pressWithEnter(QAbstractButton* button) {
    // The button is the filter's parent and deletes it.
    button->installEventFilter(new EnterAsSpace(button));
}
