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

// The notice is text an assistive tool can read, and is announced as it
// appears; hidden, it is reported invisible.
void AccessibilityTest::noticeReadable() {
    QWidget* panel = child("Panel1");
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

// An error with the keyboard alone: the box is read out with its whole
// text, Return closes it, and the focus is back on "Neue Werte", so that a
// Space there brings back the entry view instead of ending the program.
void AccessibilityTest::errorBoxByKeyboard() {
    child<QLineEdit>("E_v1")->setText(QStringLiteral("abc"));
    tabTo("Rechnen");
    QString boxName;
    QString textName;
    QAccessible::Role textRole = QAccessible::NoRole;
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(qobject_cast<ErrorBox*>(QApplication::activeModalWidget()));
        auto* box = qobject_cast<ErrorBox*>(QApplication::activeModalWidget());
        QTRY_COMPARE(QApplication::focusWidget(), box->okButton());
        boxName = accessible(box)->text(QAccessible::Name);
        textRole = accessible(box->textView())->role();
        textName = accessible(box->textView())->text(QAccessible::Name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);  // back once the box is closed
    QCOMPARE(boxName, QStringLiteral("ui_accessibility_test"));
    QCOMPARE(textRole, QAccessible::EditableText);
    QCOMPARE(textName, QStringLiteral("'\u2068abc\u2069' ist kein gültiger Gleitkommawert."));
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
