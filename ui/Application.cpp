#include "Application.h"

#include "Fonts.h"

#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv),
      title_(titleFromProgramFile(applicationFilePath())) {
    // The program's default font is its window's, so that no other face has
    // to be loaded at start; the error box shows in it too.
    setFont(designFont(11));
    // The desktop entry and the icon share the application's id: window
    // managers and task bars find the entry, its name and icon through it.
    setDesktopFileName(QStringLiteral(UEBERHOLEN_APP_ID));
    // The icon is read once the event loop runs, after the window has been
    // asked to show: reading an image starts the toolkit's image plugin
    // machinery, which would otherwise hold up the window's first map.
    QTimer::singleShot(0, this, [this] {
        QIcon icon;
        for (int size : {16, 32, 64}) icon.addFile(QStringLiteral(":/icons/icon-%1.png").arg(size));
        setWindowIcon(icon);
    });
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        showError(error);
        return false;
    } catch (...) {
        // Only std::exception is ever thrown here; anything else is a bug,
        // and the process ends rather than unwinding through the toolkit.
        std::terminate();
    }
}

void Application::showError(const std::exception& error) {
    const QString text = errorText(error.what());
    if (display_) {
        display_(title_, text);
    } else {
        showMessageBox(title_, text);
    }
}

void Application::setErrorDisplay(ErrorDisplay display) {
    display_ = std::move(display);
}

Application* Application::instance() {
    return dynamic_cast<Application*>(QCoreApplication::instance());
}

void Application::reportError(const std::exception& error) {
    if (Application* app = instance()) {
        app->showError(error);
    } else {
        showMessageBox(titleFromProgramFile(QCoreApplication::applicationFilePath()),
                       errorText(error.what()));
    }
}

QString Application::titleFromProgramFile(const QString& programFile) {
    const QString name = QFileInfo(programFile).fileName();
    const QString stem = name.left(name.indexOf(u'.'));  // whole name when there is no "."
    if (stem.isEmpty()) return stem;
    const qsizetype first = stem.front().isHighSurrogate() && stem.size() > 1 ? 2 : 1;
    return stem.left(first) + stem.mid(first).toLower();
}

QString Application::errorText(std::string_view message) {
    QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
    if (!text.isEmpty() && text.back() > u'.') text += u'.';
    return text;
}

void Application::showMessageBox(const QString& caption, const QString& text) {
    const QPointer<QWidget> focus = QApplication::focusWidget();
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
    if (focus && focus->isVisible()) {
        focus->activateWindow();
        focus->setFocus(Qt::OtherFocusReason);
    }
}
