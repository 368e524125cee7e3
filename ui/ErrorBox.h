// The error box: the error icon, the message and one OK button, captioned
// with the program's title.
#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

class ErrorBox : public QDialog {
    Q_OBJECT

public:
    // The text is shown as plain text, exactly as given (markup is shown as
    // typed, never rendered or loaded), in one left-to-right paragraph that
    // wraps at word boundaries or, for a word wider than the box, anywhere.
    // The box takes the size its text needs and never more than the
    // available area of the screen of `parent` (of the primary screen
    // without one), frame included; a text that does not fit scrolls, and
    // stays selectable. Application modal, over `parent`. For assistive
    // technology the box is an alert named `caption` and described by
    // `text`, as a message box is.
    ErrorBox(const QString& caption, const QString& text, QWidget* parent = nullptr);

    // The text as the box holds it.
    QString text() const;
    QPlainTextEdit* textView() const { return view_; }
    QPushButton* okButton() const { return ok_; }

private:
    void fitToScreen(const QString& text);

    QPlainTextEdit* view_;
    QPushButton* ok_;
};
