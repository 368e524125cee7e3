#include "Application.h"

#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <qpa/qplatformnativeinterface.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "ErrorBox.h"
#include "Fonts.h"
#include "calc/calc.h"
#include "calc/error_text.h"

namespace {

// One message the toolkit gave while connecting to the display.
struct HeldMessage {
    QtMsgType type;
    std::string file;
    int line;
    std::string function;
    std::string category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> heldMessages;
QString startupTitle;

// The value of an environment variable as the line on stderr names it:
// printable ASCII as it is, everything else escaped, so that no value can
// send control sequences to the terminal.
std::string describeVariable(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::string(name) + " nicht gesetzt";
    std::string text = std::string(name) + "=\"";
    for (const char* p = value; *p; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte == '"' || byte == '\\') {
            text += '\\';
            text += *p;
        } else if (byte >= 0x20 && byte < 0x7f) {
            text += *p;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            text += escaped;
        }
    }
    return text + '"';
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        heldMessages.push_back({type, context.file ? context.file : "", context.line,
                                context.function ? context.function : "",
                                context.category ? context.category : "", text});
        return;
    }
    // A fatal message while the application object is being built means the
    // toolkit found no platform it could connect to; it would abort next.
    std::string line = startupTitle.toStdString() + ": Es ließ sich keine Anzeige öffnen (";
    const char* const variables[] = {"QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "WAYLAND_DISPLAY",
                                     "DISPLAY"};
    for (const char* name : variables) {
        if (name != variables[0]) line += ", ";
        line += describeVariable(name);
    }
    line += ").\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

StartupMessages::StartupMessages(const char* programFile) {
    startupTitle = Application::titleFromProgramFile(QString::fromLocal8Bit(programFile));
    previousHandler = qInstallMessageHandler(holdMessage);
}

void StartupMessages::release() {
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& message : heldMessages) {
        const QMessageLogContext context(message.file.c_str(), message.line,
                                         message.function.c_str(), message.category.c_str());
        previousHandler(message.type, context, message.text);
    }
    heldMessages.clear();
}

Application::Application(int& argc, char** argv)
    : StartupMessages(argc > 0 ? argv[0] : ""),
      QApplication(argc, argv),
      title_(titleFromProgramFile(applicationFilePath())) {
    release();
    // The program's default font is its window's, so that no other face has
    // to be loaded at start; the error box shows in it too.
    setFont(designFont(11));
    // The desktop entry and the icon share the application's id: window
    // managers and task bars find the entry, its name and icon through it.
    setDesktopFileName(QStringLiteral(UEBERHOLEN_APP_ID));
    loadTranslations();
    // The icon is read once the event loop runs, after the window has been
    // asked to show: reading an image starts the toolkit's image plugin
    // machinery, which would otherwise hold up the window's first map.
    QTimer::singleShot(0, this, [] {
        QIcon icon;
        for (int size : {16, 32, 64}) icon.addFile(QStringLiteral(":/icons/icon-%1.png").arg(size));
        QApplication::setWindowIcon(icon);
    });
}

// The toolkit's Wayland client (Qt 6.4) stops its two reader threads one
// after the other when the application object goes. If the event loop's
// last turn handed the first thread a prepared read that it had not yet
// taken up, that thread ends with the read still registered; should an
// event then reach the connection before the second thread is stopped,
// the second waits in wl_display_read_events for the first, and the
// destructor waits for the second, forever. A round trip here cannot end
// before every read registered so far has been done, and it takes in the
// replies to everything sent before it (the window's destruction too), so
// nothing more arrives and no read is left behind. The round trip is the
// Wayland client library's own, which the toolkit has loaded.
Application::~Application() {
    if (platformName() != QLatin1String("wayland")) return;
    auto* display = static_cast<struct wl_display*>(
        platformNativeInterface()->nativeResourceForIntegration("wl_display"));
    void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (!display || !library) return;
    using RoundTrip = int (*)(struct wl_display*);
    if (auto roundTrip = reinterpret_cast<RoundTrip>(dlsym(library, "wl_display_roundtrip"))) {
        roundTrip(display);
    }
    dlclose(library);
}

// The toolkit's own texts (the fields' context menus, the OK button) in the
// user's language, from the catalogues the toolkit installs beside itself.
void Application::loadTranslations() {
    auto* translator = new QTranslator(this);
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installTranslator(translator);
    } else {
        delete translator;
    }
}

namespace {

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void Application::showError(const std::exception& error, QWidget* over) {
    const QString text = fromUtf8(calc::errorText(error));
    if (display_) {
        display_(title_, text);
    } else {
        showMessageBox(title_, text, over);
    }
}

void Application::setErrorDisplay(ErrorDisplay display) {
    display_ = std::move(display);
}

Application* Application::instance() {
    return dynamic_cast<Application*>(QCoreApplication::instance());
}

QString Application::titleFromProgramFile(const QString& programFile) {
    const QString name = QFileInfo(programFile).fileName();
    const QString stem = name.left(name.indexOf(u'.'));  // whole name when there is no "."
    if (stem.isEmpty()) return stem;
    const qsizetype first = stem.front().isHighSurrogate() && stem.size() > 1 ? 2 : 1;
    return stem.left(first) + stem.mid(first).toLower();
}

void Application::showMessageBox(const QString& caption, const QString& text, QWidget* over) {
    const QPointer<QWidget> focus = QApplication::focusWidget();
    ErrorBox box(caption, text, over ? over->window() : QApplication::activeWindow());
    box.exec();
    if (focus && focus->isVisible()) {
        focus->activateWindow();
        focus->setFocus(Qt::OtherFocusReason);
    }
}
