// The floor for a Qt Widgets window with text: one QLabel with one line,
// shown, and the event loop.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QLabel label(QStringLiteral("Überholvorgang unter Einhaltung des Sicherheitsabstandes"));
    label.show();
    return application.exec();
}
