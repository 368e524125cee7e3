// Roles for assistive technology that the toolkit's widgets do not take on
// by themselves: the error box is an alert, as a message box is, and the
// red notice a notification, which screen readers speak as it appears.
#pragma once

#include <QAccessible>

class QWidget;

// Reports `widget` to assistive technology with `role` from now on; its
// name is its accessible name, or a label's text, and its description its
// accessible description. Meant for a window's constructor, before an
// assistive tool can know the widget:
//   setAccessibleRole(ui.Panel1, QAccessible::Notification)
void setAccessibleRole(QWidget* widget, QAccessible::Role role);
