// The application's error display: the title that captions it, the text it
// shows, the errors it catches, and the real message box.
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

#include "Application.h"
#include "Unit1.h"

namespace {

// Throws from inside event delivery, the way a handler's error would.
class Thrower : public QObject {
public:
    explicit Thrower(std::string message) : message_(std::move(message)) {}
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) throw std::runtime_error(message_);
        return QObject::event(event);
    }

private:
    std::string message_;
};

// What the real box showed, read while it is open.
struct Shown {
    bool seen = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    qsizetype buttonCount = 0;
    QMessageBox::StandardButtons standardButtons;
    QString caption;
    Qt::TextFormat format = Qt::AutoText;
    Qt::TextFormat labelFormat = Qt::AutoText;
    QString text;
    QString labelText;
    Qt::WindowModality modality = Qt::NonModal;
};

}  // namespace

class ErrorBoxTest : public QObject {
    Q_OBJECT

private slots:
    void title_data();
    void title();
    void errorText_data();
    void errorText();
    void notifyShowsEscapingErrors_data();
    void notifyShowsEscapingErrors();
    void realMessageBox_data();
    void realMessageBox();
};

void ErrorBoxTest::title_data() {
    QTest::addColumn<QString>("programFile");
    QTest::addColumn<QString>("title");

    QTest::newRow("plain name") << "/usr/bin/ueberholen" << "ueberholen";
    QTest::newRow("capitals after the first lowered") << "/opt/UEBERHOLEN" << "Ueberholen";
    QTest::newRow("cut before the first dot") << "/opt/ueberholen.bin.old" << "ueberholen";
    QTest::newRow("dots in the directory") << "/opt/a.b/Rechner.exe" << "Rechner";
    QTest::newRow("umlauts") << "/opt/ÜBERHOLEN.EXE" << "Überholen";
    QTest::newRow("first letter kept as it is") << "./mEINPROGRAMM" << "meinprogramm";
    QTest::newRow("dot first") << "/opt/.ueberholen" << "";
    QTest::newRow("this test program") << QCoreApplication::applicationFilePath()
                                       << "ui_error_box_test";
}

void ErrorBoxTest::title() {
    QFETCH(QString, programFile);
    QFETCH(QString, title);
    QCOMPARE(Application::titleFromProgramFile(programFile), title);
}

void ErrorBoxTest::errorText_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("text");

    QTest::newRow("conversion") << QByteArray("'abc' ist kein gültiger Gleitkommawert")
                                << "'abc' ist kein gültiger Gleitkommawert.";
    QTest::newRow("ends in an umlaut") << QByteArray("Gleitkommaüberlauf") << "Gleitkommaüberlauf.";
    QTest::newRow("ends in an apostrophe, which sorts before the dot")
        << QByteArray("'x'") << "'x'";
    QTest::newRow("ends in a dot") << QByteArray("Fertig.") << "Fertig.";
    QTest::newRow("ends in an exclamation mark") << QByteArray("Halt !") << "Halt !";
    QTest::newRow("ends in a hyphen") << QByteArray("a-") << "a-";
    QTest::newRow("ends in a slash, which sorts after the dot") << QByteArray("a/") << "a/.";
    QTest::newRow("ends in a digit") << QByteArray("1E400") << "1E400.";
    QTest::newRow("ends in a blank") << QByteArray("'a '") << "'a '";
    QTest::newRow("markup") << QByteArray("<b>x</b>") << "<b>x</b>.";
    QTest::newRow("empty") << QByteArray("") << "";
}

void ErrorBoxTest::errorText() {
    QFETCH(QByteArray, message);
    QFETCH(QString, text);
    QCOMPARE(Application::errorText(std::string_view(message.constData(), message.size())), text);
}

void ErrorBoxTest::notifyShowsEscapingErrors_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("German message") << QByteArray("Ungültige Gleitkommaoperation")
                                    << "Ungültige Gleitkommaoperation.";
    QTest::newRow("markup") << QByteArray("<img src=\"x.png\">") << "<img src=\"x.png\">.";
}

void ErrorBoxTest::notifyShowsEscapingErrors() {
    QFETCH(QByteArray, message);
    QFETCH(QString, text);
    QStringList shown;
    Application::instance()->setErrorDisplay(
        [&shown](const QString& caption, const QString& body) { shown << caption << body; });
    Thrower thrower(message.toStdString());
    QEvent event(QEvent::User);
    const bool handled = QCoreApplication::sendEvent(&thrower, &event);
    Application::instance()->setErrorDisplay({});
    QVERIFY(!handled);
    QCOMPARE(shown, (QStringList{"ui_error_box_test", text}));
}

void ErrorBoxTest::realMessageBox_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::newRow("letters") << "abc" << "'abc' ist kein gültiger Gleitkommawert.";
    QTest::newRow("bold markup") << "<b>x</b>" << "'<b>x</b>' ist kein gültiger Gleitkommawert.";
    QTest::newRow("image markup") << "<img src=\"file:///nonexistent/x.png\">"
                                  << "'<img src=\"file:///nonexistent/x.png\">' ist kein "
                                     "gültiger Gleitkommawert.";
}

void ErrorBoxTest::realMessageBox() {
    QFETCH(QString, input);
    QFETCH(QString, text);
    TForm1 form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* field = form.findChild<QLineEdit*>(QStringLiteral("E_v1"));
    auto* rechnen = form.findChild<QPushButton*>(QStringLiteral("Rechnen"));
    auto* focused = form.findChild<QLineEdit*>(QStringLiteral("E_L2"));
    QVERIFY(field && rechnen && focused);
    field->setText(input);
    focused->setFocus();

    // Read the box while it is up, then press its OK button.
    Shown shown;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        poll.stop();
        shown.seen = true;
        shown.icon = box->icon();
        shown.buttonCount = box->buttons().size();
        shown.standardButtons = box->standardButtons();
        shown.caption = box->windowTitle();
        shown.format = box->textFormat();
        shown.text = box->text();
        shown.modality = box->windowModality();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            shown.labelFormat = label->textFormat();
            shown.labelText = label->text();
        }
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        if (ok) {
            QTest::mouseClick(ok, Qt::LeftButton);
        } else {
            box->reject();
        }
    });
    poll.start();
    rechnen->click();  // returns once the box is closed
    poll.stop();

    QVERIFY(shown.seen);
    QCOMPARE(shown.icon, QMessageBox::Critical);
    QCOMPARE(shown.buttonCount, 1);
    QCOMPARE(shown.standardButtons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(shown.caption, QStringLiteral("ui_error_box_test"));
    QCOMPARE(shown.modality, Qt::ApplicationModal);
    QCOMPARE(shown.format, Qt::PlainText);
    QCOMPARE(shown.text, text);
    QCOMPARE(shown.labelFormat, Qt::PlainText);
    QCOMPARE(shown.labelText, text);
    QVERIFY(!QApplication::activeModalWidget());
    QTRY_COMPARE(QApplication::focusWidget(), focused);
}

int main(int argc, char* argv[]) {
    Application application(argc, argv);
    ErrorBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "error_box_test.moc"
