// Form1 for a user who cannot see it: what assistive technology reads for
// each field and for the red notice, the program's identity on the desktop,
// and the whole job done with the keyboard alone.
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "Application.h"
#include "ErrorBox.h"
#include "Unit1.h"
#include "form_fixture.h"

class AccessibilityTest : public QObject, protected FormFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fieldNames_data();
    void fieldNames();
    void noticeReadable();
    void tabMovesNoCursor_data();
    void tabMovesNoCursor();
    void outcomeOnTheFocusedButton_data();
    void outcomeOnTheFocusedButton();
    void identity();
    void keyboardOnly();
    void errorBoxByKeyboard();

private:
    static QAccessibleInterface* accessible(QWidget* widget) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        if (!iface) qFatal("no accessible interface for %s", qPrintable(widget->objectName()));
        return iface;
    }
    void tabTo(const char* name) const;
};

void AccessibilityTest::init() { openForm(); }

void AccessibilityTest::cleanup() { closeForm(); }

void AccessibilityTest::fieldNames_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");
    QTest::newRow("E_v1") << "E_v1" << "Geschwindigkeit in km / h : Fahrzeug 1, langsamer";
    QTest::newRow("E_v2") << "E_v2" << "Geschwindigkeit in km / h : Fahrzeug 2, schneller";
    QTest::newRow("E_L1") << "E_L1" << "Fahrzeuglänge in m : Fahrzeug 1, langsamer";
    QTest::newRow("E_L2") << "E_L2" << "Fahrzeuglänge in m : Fahrzeug 2, schneller";
    QTest::newRow("E_w") << "E_w" << "Überholweg in m :";
    QTest::newRow("E_t") << "E_t" << "Überholzeit in s :";
}

void AccessibilityTest::fieldNames() {
    QFETCH(QString, field);
    QFETCH(QString, name);
    QAccessibleInterface* iface = accessible(child(field.toLatin1().constData()));
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QCOMPARE(iface->text(QAccessible::Name), name);
}

// The notice is a notification an assistive tool reads out as it appears;
// hidden, it is reported invisible.
void AccessibilityTest::noticeReadable() {
    QWidget* panel = child("Panel1");
    QCOMPARE(accessible(panel)->role(), QAccessible::Notification);
    QVERIFY(accessible(panel)->state().invisible);

    for (const char* field : {"E_v1", "E_v2"}) child<QLineEdit>(field)->setText("50");
    QTest::mouseClick(child<QPushButton>("Rechnen"), Qt::LeftButton);
    QVERIFY(panel->isVisible());
    QAccessibleInterface* iface = accessible(panel);
    QVERIFY(!iface->state().invisible);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Kein Überholen möglich !"));

    QTest::mouseClick(child<QPushButton>("Clear"), Qt::LeftButton);
    QVERIFY(accessible(panel)->state().invisible);
}

void AccessibilityTest::tabMovesNoCursor_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("field");
    QTest::newRow("E_v1") << "E_t" << "E_v1";
    QTest::newRow("E_v2") << "E_v1" << "E_v2";
    QTest::newRow("E_L1") << "E_v2" << "E_L1";
    QTest::newRow("E_L2") << "E_L1" << "E_L2";
    QTest::newRow("E_w, empty") << "Ende" << "E_w";
    QTest::newRow("E_t, empty") << "E_w" << "E_t";
}

// Tab onto a field moves no cursor: the toolkit reports a cursor that
// moves while the field takes the focus before it reports the focus, and
// a screen reader told of the cursor first takes the field as focused
// without a word.
void AccessibilityTest::tabMovesNoCursor() {
    QFETCH(QString, from);
    QFETCH(QString, field);
    tabTo(from.toLatin1().constData());
    auto* edit = child<QLineEdit>(field.toLatin1().constData());
    QSignalSpy moved(edit, &QLineEdit::cursorPositionChanged);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(moved.count(), 0);
}

void AccessibilityTest::outcomeOnTheFocusedButton_data() {
    QTest::addColumn<QStringList>("inputs");  // E_v1, E_v2, E_L1, E_L2
    QTest::addColumn<QString>("description");
    QTest::newRow("start values")
        << QStringList{"100", "105", "15", "15"}
        << "Überholweg in m : 2782,50, Überholzeit in s : 95,40";
    QTest::newRow("vehicles exchanged")
        << QStringList{"105", "100", "15", "20"}
        << "Überholweg in m : 2887,50, Überholzeit in s : 99,00";
    // The notice announces itself.
    QTest::newRow("no overtaking") << QStringList{"50", "50", "10", "10"} << "";
}

// After Space on "Rechnen" the focus is on "Neue Werte", whose description
// a screen reader speaks with it: both results with their captions. Gone
// once "Neue Werte" is pressed.
void AccessibilityTest::outcomeOnTheFocusedButton() {
    QFETCH(QStringList, inputs);
    QFETCH(QString, description);
    const char* const fields[] = {"E_v1", "E_v2", "E_L1", "E_L2"};
    for (int i = 0; i < 4; ++i) child<QLineEdit>(fields[i])->setText(inputs[i]);
    tabTo("Rechnen");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(QApplication::focusWidget(), child("Clear"));
    QCOMPARE(accessible(child("Clear"))->text(QAccessible::Description), description);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(accessible(child("Clear"))->text(QAccessible::Description), QString());
}

void AccessibilityTest::identity() {
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(UEBERHOLEN_APP_ID));
    // The icon arrives once the event loop has run.
    QTRY_VERIFY(!QGuiApplication::windowIcon().isNull());
    const QList<QSize> sizes = QGuiApplication::windowIcon().availableSizes();
    QCOMPARE(sizes, (QList<QSize>{{16, 16}, {32, 32}, {64, 64}}));
    QVERIFY(!form_->windowIcon().pixmap(32).isNull());
}

// Presses Tab until the named control has the focus (at most once around).
void AccessibilityTest::tabTo(const char* name) const {
    QWidget* target = child(name);
    for (int i = 0; i < 12 && QApplication::focusWidget() != target; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), target);
}

void AccessibilityTest::keyboardOnly() {
    QCOMPARE(QApplication::focusWidget(), child("E_v1"));
    tabTo("Rechnen");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(child<QLineEdit>("E_w")->text(), QStringLiteral("2782,50"));
    QCOMPARE(child<QLineEdit>("E_t")->text(), QStringLiteral("95,40"));

    tabTo("E_v1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "120");
    QCOMPARE(child<QLineEdit>("E_v1")->text(), QStringLiteral("120"));
    tabTo("Clear");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(child("Rechnen")->isVisible());
    QCOMPARE(child<QLineEdit>("E_v1")->text(), QStringLiteral("100"));
    QCOMPARE(child<QLineEdit>("E_w")->text(), QStringLiteral(" "));
}

// An error with the keyboard alone: the box is an alert described by its
// whole text, as a message box is, so that a screen reader reads the text
// as the box appears; Return closes it, and the focus is back on "Neue
// Werte", so that a Space there brings back the entry view instead of
// ending the program.
void AccessibilityTest::errorBoxByKeyboard() {
    child<QLineEdit>("E_v1")->setText(QStringLiteral("abc"));
    tabTo("Rechnen");
    QString boxName;
    QString boxDescription;
    QString textName;
    QAccessible::Role boxRole = QAccessible::NoRole;
    QAccessible::Role textRole = QAccessible::NoRole;
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(qobject_cast<ErrorBox*>(QApplication::activeModalWidget()));
        auto* box = qobject_cast<ErrorBox*>(QApplication::activeModalWidget());
        QTRY_COMPARE(QApplication::focusWidget(), box->okButton());
        boxName = accessible(box)->text(QAccessible::Name);
        boxDescription = accessible(box)->text(QAccessible::Description);
        boxRole = accessible(box)->role();
        textRole = accessible(box->textView())->role();
        textName = accessible(box->textView())->text(QAccessible::Name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);  // back once the box is closed
    const QString message = QStringLiteral("'\u2068abc\u2069' ist kein gültiger Gleitkommawert.");
    QCOMPARE(boxRole, QAccessible::AlertMessage);
    QCOMPARE(boxName, QStringLiteral("ui_accessibility_test"));
    QCOMPARE(boxDescription, message);
    QCOMPARE(textRole, QAccessible::EditableText);
    QCOMPARE(textName, message);
    QVERIFY(!QApplication::activeModalWidget());
    QTRY_COMPARE(QApplication::focusWidget(), child("Clear"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(child("Rechnen")->isVisible());
    QVERIFY(form_->isVisible());
}

int main(int argc, char* argv[]) {
    qputenv("LC_ALL", "de_DE.UTF-8");
    Application application(argc, argv);
    AccessibilityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "accessibility_test.moc"
