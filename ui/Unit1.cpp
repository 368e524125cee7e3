#include "Unit1.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QFocusFrame>
#include <QLineEdit>
#include <QLocale>
#include <QMargins>
#include <QPalette>
#include <QScreen>

#include <exception>

#include "AccessibleLineEdit.h"
#include "AccessibleRole.h"
#include "Application.h"
#include "EnterKey.h"
#include "Fonts.h"
#include "FrameMargins.h"
#include "Placement.h"
#include "calc/calc.h"
#include "calc/utf16.h"

TForm1* Form1 = nullptr;

namespace {

// The outer size of the window, its frame included, and the position of
// that frame.
constexpr QSize kOuterSize(721, 482);
constexpr QPoint kPosition(192, 114);

// The four row captions end here, 30 pixels left of vehicle 1's fields.
constexpr int kCaptionRight = 258;

// A lone surrogate in a field (from a paste or an input method) becomes
// U+FFFD, as in the page, where QString's own conversion would make it '?'.
std::string utf8(const QLineEdit* edit) {
    const QString text = edit->text();
    return calc::utf8FromUtf16({QStringView(text).utf16(), static_cast<std::size_t>(text.size())});
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    // The window's font first, so that the controls start out in it.
    setFont(designFont(11));
    useAccessibleLineEdits();
    ui.setupUi(this);
    startValues_ = {ui.E_v1->text(), ui.E_v2->text(), ui.E_L1->text(), ui.E_L2->text()};
    // Background: the face colour of buttons and dialogs. Children inherit
    // the role; the panel keeps a background of its own, red.
    setBackgroundRole(QPalette::Button);
    // Black on red is 5.25:1 whatever the desktop's palette; its light text
    // of a dark palette would be 3.5:1 or less.
    QPalette red = ui.Panel1->palette();
    red.setColor(QPalette::Window, Qt::red);
    red.setColor(QPalette::WindowText, Qt::black);
    ui.Panel1->setPalette(red);
    ui.Panel1->setBackgroundRole(QPalette::Window);

    applyFonts();
    sizeCaptions();
    nameFields();
    // A screen reader speaks a notification as it appears; a label that
    // appears is not announced.
    setAccessibleRole(ui.Panel1, QAccessible::Notification);
    // A field whose text was never set reports a cursor move when it first
    // takes the focus, ahead of the focus; a screen reader then takes the
    // field as focused without a word, and the empty result fields would be
    // silent on Tab. Setting their (empty) text settles the cursor.
    ui.E_w->setText(QString());
    ui.E_t->setText(QString());
    // Labels lie beneath the fields and buttons wherever they might meet,
    // and write in the window's text colour on the face colour.
    for (QLabel* label : labels()) {
        label->lower();
        label->setForegroundRole(QPalette::WindowText);
    }
    move(placeInside(kPosition, kOuterSize, screen()->availableGeometry()));
    readDecimalSeparator();
    markFocus();

    for (QPushButton* button : {ui.Rechnen, ui.Clear, ui.Ende}) pressWithEnter(button);
    connect(ui.Rechnen, &QPushButton::clicked, this, guarded(&TForm1::RechnenClick));
    connect(ui.Clear, &QPushButton::clicked, this, guarded(&TForm1::ClearClick));
    connect(ui.Ende, &QPushButton::clicked, this, guarded(&TForm1::EndeClick));
    for (QLineEdit* field : {ui.E_v1, ui.E_v2, ui.E_L1, ui.E_L2}) {
        connect(field, &QLineEdit::textEdited, this, &TForm1::InputEdited);
    }
}

// The toolkit's focus outline is one pixel of a tint of the highlight
// colour, faint on a dark palette. A frame two pixels wide in the window's
// text colour goes around the control that has the focus; the text colour
// stands out from the face colour as far as the captions do.
void TForm1::markFocus() {
    auto* mark = new QFocusFrame(this);
    mark->setObjectName(QStringLiteral("focusMark"));
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(qApp, &QApplication::focusChanged, mark, [this, mark](QWidget*, QWidget* now) {
        mark->setWidget(now && now->window() == this ? now : nullptr);
    });
}

// A handler as the buttons call it. Its errors are shown right here, inside
// the slot: an exception must never unwind through the toolkit's signal and
// event delivery, which is not built to pass one on. Anything that is not a
// std::exception is a bug and ends the program (the lambda is noexcept).
std::function<void()> TForm1::guarded(void (TForm1::*handler)()) {
    return [this, handler]() noexcept {
        try {
            (this->*handler)();
        } catch (const std::exception& error) {
            Application::instance()->showError(error, this);
        }
    };
}

// setText leaves the cursor at the end, and the field would scroll a long
// text so that its end shows, hiding a leading sign or digits.
void TForm1::showText(QLineEdit* field, const QString& text) {
    field->setText(text);
    field->setCursorPosition(0);
}

// Character heights in pixels; the fields, the buttons and the window
// itself have 11.
void TForm1::applyFonts() {
    ui.Label1->setFont(designFont(32));
    for (QLabel* label : {ui.Label2, ui.Label5}) label->setFont(designFont(24));
    for (QLabel* label : {ui.Label3, ui.Label4, ui.Label6, ui.Label7, ui.Label8, ui.Label9}) {
        label->setFont(designFont(16));
    }
    ui.Label10->setFont(designFont(13));
    ui.Panel1->setFont(designFont(11, true));
}

std::array<QLabel*, 10> TForm1::labels() const {
    return {ui.Label1, ui.Label2, ui.Label3, ui.Label4, ui.Label5,
            ui.Label6, ui.Label7, ui.Label8, ui.Label9, ui.Label10};
}

void TForm1::sizeCaptions() {
    for (QLabel* label : labels()) {
        label->adjustSize();
    }
    for (QLabel* label : {ui.Label3, ui.Label4, ui.Label9, ui.Label8}) {
        label->move(kCaptionRight - label->width(), label->y());
    }
}

// Names for assistive technology, from the captions a sighted user reads
// beside and above each field: "Fahrzeuglänge in m : Fahrzeug 2, schneller".
void TForm1::nameFields() {
    const QString vehicle1 = ui.Label2->text() + QStringLiteral(", ") + ui.Label6->text();
    const QString vehicle2 = ui.Label5->text() + QStringLiteral(", ") + ui.Label7->text();
    const QString speed = ui.Label3->text() + u' ';
    const QString length = ui.Label4->text() + u' ';
    ui.E_v1->setAccessibleName(speed + vehicle1);
    ui.E_v2->setAccessibleName(speed + vehicle2);
    ui.E_L1->setAccessibleName(length + vehicle1);
    ui.E_L2->setAccessibleName(length + vehicle2);
    ui.E_w->setAccessibleName(ui.Label9->text());
    ui.E_t->setAccessibleName(ui.Label8->text());
}

void TForm1::readDecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    separator_ = point.isEmpty() ? std::string(".") : point.toStdString();
}

void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) readDecimalSeparator();
    QWidget::changeEvent(event);
}

bool TForm1::event(QEvent* event) {
    const bool result = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        fitOuterSize();
        break;
    default:
        break;
    }
    return result;
}

// Once the window manager has put its frame around the window, the client
// area is made as large as the outer size leaves it. Without a frame, or
// until it is known, the client area keeps its designed 705 x 443.
void TForm1::fitOuterSize() {
    if (outerSizeFitted_ || !isWindow() || !isVisible()) return;
    const QMargins margins = frameMargins(this);
    if (margins.isNull()) return;
    outerSizeFitted_ = true;
    resize(kOuterSize.width() - margins.left() - margins.right(),
           kOuterSize.height() - margins.top() - margins.bottom());
}

void TForm1::RechnenClick() {
    // Hiding the focused button would pass the focus on to "Ende", where
    // the next Space would end the program.
    const bool hadFocus = ui.Rechnen->hasFocus();
    ui.Rechnen->hide();
    ui.Clear->show();
    if (hadFocus) ui.Clear->setFocus(Qt::OtherFocusReason);

    const calc::Calculation result = calc::calculate(utf8(ui.E_v1), utf8(ui.E_v2), utf8(ui.E_L1),
                                                     utf8(ui.E_L2), separator_);
    const bool exchanged = result.order.exchanged();
    if (exchanged) {
        showText(ui.E_v1, QString::fromStdString(result.order.texts[0]));
        showText(ui.E_v2, QString::fromStdString(result.order.texts[1]));
        showText(ui.E_L1, QString::fromStdString(result.order.texts[2]));
        showText(ui.E_L2, QString::fromStdString(result.order.texts[3]));
    }

    // An error leaves the handler, for the application's error display.
    if (result.failure) std::rethrow_exception(result.failure);
    if (result.status == calc::Calculation::Status::NotFeasible) {
        ui.Panel1->show();
        ui.Label8->hide();
        ui.Label9->hide();
        ui.E_w->hide();
        ui.E_t->hide();
        return;
    }

    showText(ui.E_w, QString::fromStdString(result.w));
    showText(ui.E_t, QString::fromStdString(result.t));
    // "Neue Werte" took the focus from "Rechnen", and a screen reader
    // speaks the description of the focused button with it: the results
    // are heard without a search for them, and after an exchange the four
    // fields' new texts first, which a sighted user sees change.
    ui.Clear->setAccessibleDescription(outcomeAnnouncement(exchanged));
}

// "Überholweg in m : 2782,50, Überholzeit in s : 95,40"; after an exchange
// "Geschwindigkeit in km / h : Fahrzeug 1, langsamer 105, … ,
// Fahrzeuglänge in m : Fahrzeug 2, schneller 20, Überholweg in m : …".
QString TForm1::outcomeAnnouncement(bool exchanged) const {
    QStringList parts;
    if (exchanged) {
        for (const QLineEdit* field : {ui.E_v1, ui.E_v2, ui.E_L1, ui.E_L2}) {
            parts << field->accessibleName() + u' ' + field->text();
        }
    }
    parts << ui.Label9->text() + u' ' + ui.E_w->text();
    parts << ui.Label8->text() + u' ' + ui.E_t->text();
    return parts.join(QStringLiteral(", "));
}

// The result rows back in the notice's place, and "Neue Werte" no longer
// describing a result.
void TForm1::showResultRows() {
    ui.Clear->setAccessibleDescription(QString());
    ui.Panel1->hide();
    ui.Label8->show();
    ui.Label9->show();
    ui.E_w->show();
    ui.E_t->show();
}

void TForm1::InputEdited() {
    if (!ui.Rechnen->isHidden()) return;
    showResultRows();
    for (QLineEdit* result : {ui.E_w, ui.E_t}) {
        if (result->text() != QLatin1String(" ")) result->setText(QStringLiteral(" "));
    }
}

void TForm1::ClearClick() {
    const bool hadFocus = ui.Clear->hasFocus();
    ui.Rechnen->show();
    ui.Clear->hide();
    if (hadFocus) ui.Rechnen->setFocus(Qt::OtherFocusReason);
    showResultRows();
    ui.E_v1->setText(startValues_[0]);
    ui.E_v2->setText(startValues_[1]);
    ui.E_L1->setText(startValues_[2]);
    ui.E_L2->setText(startValues_[3]);
    ui.E_w->setText(QStringLiteral(" "));
    ui.E_t->setText(QStringLiteral(" "));
}

void TForm1::EndeClick() { close(); }
