// The application object: it connects to the display, loads the toolkit's
// translations, runs the event loop and shows the errors of the window's
// handlers.
#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>

// Holds the toolkit's messages while the application object connects to the
// display. When no display can be opened, the program ends there with status
// 1 and one line on stderr that names the environment variables the toolkit
// looked at, in place of the toolkit's own advice and abort.
class StartupMessages {
protected:
    explicit StartupMessages(const char* programFile);
    // Called once the display is open: the held messages go out as they
    // would have, and the previous message handler is back.
    void release();
};

class Application : private StartupMessages, public QApplication {
public:
    // Receives the caption and the text of an error box.
    using ErrorDisplay = std::function<void(const QString& caption, const QString& text)>;

    Application(int& argc, char** argv);
    // On Wayland, first waits until the compositor has answered every
    // request sent so far (see Application.cpp); then the toolkit's
    // teardown.
    ~Application() override;

    // Shows an error that left a handler of `over`'s window: caption the
    // program's title (titleFromProgramFile), text calc::errorText(error),
    // read as UTF-8. Modal;
    // returns when the user has dismissed it.
    void showError(const std::exception& error, QWidget* over = nullptr);

    // Replaces the message box as the receiver of errors (an empty function
    // brings the message box back).
    void setErrorDisplay(ErrorDisplay display);

    // The running Application, or nullptr when the application object is
    // some other QApplication.
    static Application* instance();

    // The program file's name without its directory, cut before its first
    // ".", every letter after the first in lower case: "ueberholen".
    static QString titleFromProgramFile(const QString& programFile);

    // The error box (ErrorBox) over `over`'s window, or over the active
    // window without one (a compositor may activate none). Application
    // modal; focus goes back to where it was.
    static void showMessageBox(const QString& caption, const QString& text,
                               QWidget* over = nullptr);

private:
    void loadTranslations();

    QString title_;
    ErrorDisplay display_;
};
