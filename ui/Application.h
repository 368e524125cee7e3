// The application object: it runs the event loop and is the one place where
// an error that leaves an event handler is shown to the user.
#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>
#include <string_view>

class Application : public QApplication {
public:
    // Receives the caption and the text of an error box.
    using ErrorDisplay = std::function<void(const QString& caption, const QString& text)>;

    Application(int& argc, char** argv);

    // Delivers every event; an exception that leaves a receiver is shown
    // here and goes no further.
    bool notify(QObject* receiver, QEvent* event) override;

    // The program file's name without its directory, cut before its first
    // ".", every letter after the first in lower case: "ueberholen".
    const QString& title() const { return title_; }

    // Shows an error that left a handler: caption title(), text
    // errorText(error.what()). Modal; returns when the user has dismissed it.
    void showError(const std::exception& error);

    // Replaces the message box as the receiver of errors (an empty function
    // brings the message box back).
    void setErrorDisplay(ErrorDisplay display);

    // The running Application, or nullptr when the application object is
    // some other QApplication.
    static Application* instance();

    // Shows an error with the running Application's display, or with a
    // message box when there is no Application.
    static void reportError(const std::exception& error);

    static QString titleFromProgramFile(const QString& programFile);

    // The message (UTF-8) with a full stop appended when its last character
    // sorts after ".", as every German message of the calculation does.
    static QString errorText(std::string_view message);

    // The error box: critical icon, one OK button, the text as plain text
    // (markup in a message is shown as typed, never rendered or loaded).
    // Application modal; focus goes back to where it was.
    static void showMessageBox(const QString& caption, const QString& text);

private:
    QString title_;
    ErrorDisplay display_;
};

// Runs one event handler. An error leaving it is shown by reportError right
// here, so that it never unwinds through the toolkit's signal delivery.
template <typename Handler>
void runHandler(Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        Application::reportError(error);
    }
}
