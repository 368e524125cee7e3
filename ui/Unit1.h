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

    // "Rechnen": entry view -> result view or no-overtaking view. When
    // "Rechnen" had the focus, "Neue Werte", which takes its place, has it;
    // its accessible description holds both results with their captions
    // ("Überholweg in m : 2782,50, Überholzeit in s : 95,40") until
    // "Neue Werte" is pressed.
    void RechnenClick();
    // "Neue Werte": back to the entry view with the start values, the
    // texts the form file (Unit1.ui) gives the four fields. When
    // "Neue Werte" had the focus, "Rechnen" has it.
    void ClearClick();
    // "Ende": closes the window, which ends the program.
    void EndeClick();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::function<void()> guarded(void (TForm1::*handler)());
    void applyFonts();
    void sizeCaptions();
    void nameFields();
    void readDecimalSeparator();
    void fitOuterSize();
    static void showText(QLineEdit* field, const QString& text);

    Ui::TForm1 ui;
    std::array<QString, 4> startValues_;  // E_v1, E_v2, E_L1, E_L2 as Unit1.ui sets them
    std::string separator_;  // the regional decimal separator, UTF-8
    bool outerSizeFitted_ = false;
};

// The window, set by the program entry: the design keeps this reference as
// the program's one global.
extern TForm1* Form1;
