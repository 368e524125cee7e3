/*
 * Keeps the role as a dynamic property on the widget, where a factory installed by the first call
 * finds it when the toolkit next builds that widget's accessible interface.
 */
#include "AccessibleRole.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QVariant>
#include <QWidget>

namespace {

constexpr char kRoleProperty[] = "ueberholenAccessibleRole";

class AccessibleWithRole : public QAccessibleWidget {
public:
    AccessibleWithRole(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text t) const override {
        const QString text = QAccessibleWidget::text(t);
        // A label's text stands in only when the base class finds no name, so a set accessible
        // name wins.
        if (t != QAccessible::Name || !text.isEmpty()) return text;
        const auto* label = qobject_cast<const QLabel*>(widget());
        return label ? label->text() : text;
    }
};

QAccessibleInterface* withRole(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    const QVariant role = object->property(kRoleProperty);
    // Null leaves widgets without the property to the toolkit's other factories.
    if (!role.isValid()) return nullptr;
    return new AccessibleWithRole(static_cast<QWidget*>(object),
                                  static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

void setAccessibleRole(QWidget* widget, QAccessible::Role role) {
    Q_ASSERT(widget);
    // A static initializer runs once, so later calls add no second factory.
    static const bool installed = [] {
        QAccessible::installFactory(withRole);
        return true;
    }();
    Q_UNUSED(installed);
    // Set before the old interface goes, since the factory reads it for the next.
    widget->setProperty(kRoleProperty, static_cast<int>(role));
    // An interface the toolkit made earlier (while the window was being
    // built, say) goes, so that the next one is made with the role.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
        made && made->role() != role) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}
