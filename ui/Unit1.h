// Form1, the program's one window: four input fields for the speeds and
// lengths of two vehicles, two result fields, a red notice for when no
// overtaking is possible, and the buttons "Rechnen", "Neue Werte" and "Ende".
#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <string>

#include "ui_Unit1.h"

class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    // The three button handlers. Each may throw the calculation's errors
    // (calc::ConversionError, calc::ArithmeticError); what a handler did
    // before the error stays done. The buttons reach them through guarded(),
    // which hands such an error to the running Application's display.
    // A text a handler writes into a field shows from its beginning.
    // Enter on a focused button presses it as Space does (EnterKey.h).

    // "Rechnen": entry view -> result view or no-overtaking view. When
    // "Rechnen" had the focus, "Neue Werte", which takes its place, has it;
    // its accessible description holds both results with their captions
    // ("Überholweg in m : 2782,50, Überholzeit in s : 95,40") until
    // "Neue Werte" is pressed or an input is edited. After an exchange it
    // gives first the four fields' new texts, each after the field's
    // accessible name, in the order E_v1, E_v2, E_L1, E_L2
    // ("Geschwindigkeit in km / h : Fahrzeug 1, langsamer 105, …,
    // Überholweg in m : 525,00, Überholzeit in s : 12,60").
    void RechnenClick();
    // "Neue Werte": back to the entry view with the start values, the
    // texts the form file (Unit1.ui) gives the four fields. When
    // "Neue Werte" had the focus, "Rechnen" has it.
    void ClearClick();
    // "Ende": closes the window, which ends the program.
    void EndeClick();
    // The user changed the text of E_v1, E_v2, E_L1 or E_L2 (typing,
    // pasting, undo, or through assistive technology; not a text the window
    // writes). After "Rechnen" the shown outcome no longer belongs to the
    // inputs, so it goes as "Neue Werte" takes it away: the notice hides,
    // the result rows show, each result field holds " ", and "Neue Werte"
    // no longer describes the results. The inputs, the buttons and the
    // focus stay as they are. In the entry view nothing happens.
    void InputEdited();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::function<void()> guarded(void (TForm1::*handler)());
    void applyFonts();
    // Label1 to Label10, the window's captions.
    std::array<QLabel*, 10> labels() const;
    void sizeCaptions();
    void showResultRows();
    void nameFields();
    void readDecimalSeparator();
    void fitOuterSize();
    void markFocus();
    QString outcomeAnnouncement(bool exchanged) const;
    static void showText(QLineEdit* field, const QString& text);

    Ui::TForm1 ui;
    std::array<QString, 4> startValues_;  // E_v1, E_v2, E_L1, E_L2 as Unit1.ui sets them
    std::string separator_;  // the regional decimal separator, UTF-8
    bool outerSizeFitted_ = false;
};

// The window, set by the program entry: the design keeps this reference as
// the program's one global.
extern TForm1* Form1;
