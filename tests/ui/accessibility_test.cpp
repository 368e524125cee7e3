// Form1 for a user who cannot see it: what assistive technology reads for
// each field (its name, its text by character, word, sentence and line, its
// attributes and where each character stands) and for the red notice, the
// announcement on "Neue Werte", the program's identity on the desktop, and
// the whole job done with the keyboard alone.
#include <QAccessible>
#include <QApplication>
#include <QImage>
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
    void focusMarkUnseen();
    void tabMovesNoCursor_data();
    void tabMovesNoCursor();
    void textItems_data();
    void textItems();
    void textAtTheCursor();
    void attributeRun_data();
    void attributeRun();
    void characterRects_data();
    void characterRects();
    void editingCountsAsTyping_data();
    void editingCountsAsTyping();
    void outcomeOnTheFocusedButton_data();
    void outcomeOnTheFocusedButton();
    void announcementGoesWithAnEdit();
    void identity();
    void keyboardOnly();
    void errorBoxByKeyboard();

private:
    static QAccessibleInterface* accessible(QWidget* widget) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        if (!iface) qFatal("no accessible interface for %s", qPrintable(widget->objectName()));
        return iface;
    }
    static QAccessibleTextInterface* textOf(QWidget* widget) {
        QAccessibleTextInterface* text = accessible(widget)->textInterface();
        if (!text) qFatal("no text interface for %s", qPrintable(widget->objectName()));
        return text;
    }
    void tabTo(const char* name) const;
};

namespace {

const char* const kInputs[] = {"E_v1", "E_v2", "E_L1", "E_L2"};

QString range(int start, int end) { return QStringLiteral("%1-%2").arg(start).arg(end); }

}  // namespace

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

// The frame drawn around the focused control is no object of its own for
// assistive technology: the window reports its twenty controls.
void AccessibilityTest::focusMarkUnseen() {
    QAccessibleInterface* window = accessible(form_.get());
    QStringList names;
    for (int i = 0; i < window->childCount(); ++i) names << window->child(i)->object()->objectName();
    QCOMPARE(names.size(), 20);
    QVERIFY2(!names.contains(QStringLiteral("focusMark")), qPrintable(names.join(u' ')));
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

void AccessibilityTest::textItems_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("boundary");  // QAccessible::TextBoundaryType
    QTest::addColumn<QString>("before");  // the ranges for offsets 0 to the length
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("after");

    const int character = QAccessible::CharBoundary;
    const int word = QAccessible::WordBoundary;
    const int sentence = QAccessible::SentenceBoundary;
    const int line = QAccessible::LineBoundary;
    // The toolkit's lookup never returned at the end of "100" (word and
    // sentence) nor anywhere in " ": each row asks at the end.
    QTest::newRow("100, characters") << "100" << character << "0-0 0-1 1-2 2-3"
                                     << "0-1 1-2 2-3 3-3" << "1-2 2-3 3-3 3-3";
    QTest::newRow("100, words, the end of the text: no freeze")
        << "100" << word << "0-0 0-0 0-0 0-3" << "0-3 0-3 0-3 3-3" << "3-3 3-3 3-3 3-3";
    QTest::newRow("100, sentences") << "100" << sentence << "0-0 0-0 0-0 0-3"
                                    << "0-3 0-3 0-3 3-3" << "3-3 3-3 3-3 3-3";
    QTest::newRow("100, line") << "100" << line << "0-0 0-0 0-0 0-0" << "0-3 0-3 0-3 0-3"
                               << "3-3 3-3 3-3 3-3";
    QTest::newRow("2782,50, characters")
        << "2782,50" << character << "0-0 0-1 1-2 2-3 3-4 4-5 5-6 6-7"
        << "0-1 1-2 2-3 3-4 4-5 5-6 6-7 7-7" << "1-2 2-3 3-4 4-5 5-6 6-7 7-7 7-7";
    QTest::newRow("2782,50, one word") << "2782,50" << word << "0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-7"
                                       << "0-7 0-7 0-7 0-7 0-7 0-7 0-7 7-7"
                                       << "7-7 7-7 7-7 7-7 7-7 7-7 7-7 7-7";
    QTest::newRow("2782,50, sentences") << "2782,50" << sentence
                                        << "0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-7"
                                        << "0-7 0-7 0-7 0-7 0-7 0-7 0-7 7-7"
                                        << "7-7 7-7 7-7 7-7 7-7 7-7 7-7 7-7";
    QTest::newRow("2782,50, line") << "2782,50" << line << "0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0"
                                   << "0-7 0-7 0-7 0-7 0-7 0-7 0-7 0-7"
                                   << "7-7 7-7 7-7 7-7 7-7 7-7 7-7 7-7";
    QTest::newRow("Ab. Cd, characters") << "Ab. Cd" << character << "0-0 0-1 1-2 2-3 3-4 4-5 5-6"
                                        << "0-1 1-2 2-3 3-4 4-5 5-6 6-6"
                                        << "1-2 2-3 3-4 4-5 5-6 6-6 6-6";
    QTest::newRow("Ab. Cd, words and the run between")
        << "Ab. Cd" << word << "0-0 0-0 0-2 0-2 2-4 2-4 4-6" << "0-2 0-2 2-4 2-4 4-6 4-6 6-6"
        << "2-4 2-4 4-6 4-6 6-6 6-6 6-6";
    QTest::newRow("Ab. Cd, sentences") << "Ab. Cd" << sentence << "0-0 0-0 0-0 0-0 0-4 0-4 4-6"
                                       << "0-4 0-4 0-4 0-4 4-6 4-6 6-6"
                                       << "4-6 4-6 4-6 4-6 6-6 6-6 6-6";
    QTest::newRow("Ab. Cd, line") << "Ab. Cd" << line << "0-0 0-0 0-0 0-0 0-0 0-0 0-0"
                                  << "0-6 0-6 0-6 0-6 0-6 0-6 0-6"
                                  << "6-6 6-6 6-6 6-6 6-6 6-6 6-6";
    QTest::newRow("blank, characters") << " " << character << "0-0 0-1" << "0-1 1-1" << "1-1 1-1";
    QTest::newRow("blank, no word in it: no freeze") << " " << word << "0-0 0-1" << "0-1 1-1"
                                                      << "1-1 1-1";
    QTest::newRow("blank, sentences") << " " << sentence << "0-0 0-1" << "0-1 1-1" << "1-1 1-1";
    QTest::newRow("blank, line") << " " << line << "0-0 0-0" << "0-1 0-1" << "1-1 1-1";
    QTest::newRow("empty, words") << "" << word << "0-0" << "0-0" << "0-0";
}

// The text before, at and after every offset of a field, through the
// accessibility interface: each call returns, with the range the row gives
// and the text of that range; -1 stands for the end, an offset beyond it
// names nothing.
void AccessibilityTest::textItems() {
    QFETCH(QString, text);
    QFETCH(int, boundary);
    QFETCH(QString, before);
    QFETCH(QString, at);
    QFETCH(QString, after);
    auto* edit = child<QLineEdit>("E_w");
    edit->setText(text);
    QAccessibleTextInterface* iface = textOf(edit);
    const auto type = static_cast<QAccessible::TextBoundaryType>(boundary);
    using Lookup = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*,
                                                         int*) const;
    const std::pair<Lookup, QString> lookups[] = {
        {&QAccessibleTextInterface::textBeforeOffset, before},
        {&QAccessibleTextInterface::textAtOffset, at},
        {&QAccessibleTextInterface::textAfterOffset, after}};
    for (const auto& [lookup, expected] : lookups) {
        QStringList ranges;
        for (int offset = 0; offset <= text.size(); ++offset) {
            int start = -9;
            int end = -9;
            const QString piece = (iface->*lookup)(offset, type, &start, &end);
            QCOMPARE(piece, text.mid(start, end - start));
            ranges << range(start, end);
        }
        QCOMPARE(ranges.join(u' '), expected);
        int start = -9;
        int end = -9;
        (iface->*lookup)(-1, type, &start, &end);
        QCOMPARE(range(start, end), expected.split(u' ').back());
        QCOMPARE((iface->*lookup)(int(text.size()) + 1, type, &start, &end), QString());
        QCOMPARE(range(start, end), QStringLiteral("-1--1"));
    }
}

// Offset -2 stands for the cursor.
void AccessibilityTest::textAtTheCursor() {
    auto* edit = child<QLineEdit>("E_v1");
    edit->setText(QStringLiteral("Ab. Cd"));
    edit->setCursorPosition(5);
    int start = -9;
    int end = -9;
    QCOMPARE(textOf(edit)->textAtOffset(-2, QAccessible::WordBoundary, &start, &end),
             QStringLiteral("Cd"));
    QCOMPARE(range(start, end), QStringLiteral("4-6"));
}

void AccessibilityTest::attributeRun_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("100") << "100";
    QTest::newRow("2782,50") << "2782,50";
    QTest::newRow("blank") << " ";
    QTest::newRow("empty") << "";
}

// A screen reader joins the attribute runs from the start to the end of
// the last one and speaks that as the field's text: one run spans all of it,
// asked at any offset. The toolkit's empty runs made "100" heard as "10".
void AccessibilityTest::attributeRun() {
    QFETCH(QString, text);
    auto* edit = child<QLineEdit>("E_v2");
    edit->setText(text);
    QAccessibleTextInterface* iface = textOf(edit);
    for (int offset = 0; offset <= text.size(); ++offset) {
        int start = -9;
        int end = -9;
        QCOMPARE(iface->attributes(offset, &start, &end), QString());
        QCOMPARE(range(start, end), range(0, int(text.size())));
    }
}

void AccessibilityTest::characterRects_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cursorAtEnd");  // a text wider than the field scrolls
    QTest::newRow("100") << "100" << false;
    QTest::newRow("2782,50") << "2782,50" << false;
    QTest::newRow("long text, scrolled to its end")
        << "-1,26663739519795E17 und noch mehr Ziffern 1234567890" << true;
}

// Each character's rectangle holds its glyph as the field paints it: every
// pixel of ink lies in the rectangle of a character, and the character
// under the middle of a rectangle is its own. The toolkit put them about 3
// pixels to the left and 5 above.
void AccessibilityTest::characterRects() {
    QFETCH(QString, text);
    QFETCH(bool, cursorAtEnd);
    auto* edit = child<QLineEdit>("E_L1");
    edit->setText(text);
    edit->setCursorPosition(cursorAtEnd ? int(text.size()) : 0);
    child("Ende")->setFocus();  // no cursor in the picture
    QAccessibleTextInterface* iface = textOf(edit);
    QRegion characters;
    for (int offset = 0; offset < text.size(); ++offset) {
        const QRect rect = iface->characterRect(offset);
        QVERIFY2(!rect.isEmpty(), qPrintable(QString::number(offset)));
        const QRect local(edit->mapFromGlobal(rect.topLeft()), rect.size());
        if (!edit->rect().contains(local.center())) continue;  // scrolled out of view
        characters += local;
        QCOMPARE(iface->offsetAtPoint(rect.center()), offset);
    }
    QVERIFY(iface->characterRect(int(text.size())).isNull());
    const QImage image = edit->grab().toImage();
    const QRgb base = edit->palette().color(QPalette::Base).rgb();
    int ink = 0;
    // Inside the frame, clear of the field's border.
    for (int y = 3; y < image.height() - 3; ++y) {
        for (int x = 3; x < image.width() - 3; ++x) {
            if (image.pixel(x, y) == base) continue;
            ++ink;
            QVERIFY2(characters.contains(QPoint(x, y)),
                     qPrintable(QStringLiteral("ink at %1,%2 outside every character").arg(x).arg(y)));
        }
    }
    QVERIFY(ink > 0);
}

void AccessibilityTest::editingCountsAsTyping_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::newRow("insert") << "insert" << "1050";
    QTest::newRow("delete") << "delete" << "15";
    QTest::newRow("replace") << "replace" << "150";
    QTest::newRow("value") << "value" << "120";
}

// A text changed through the accessibility interface after "Rechnen" is the
// user's edit, as typing is: the results go.
void AccessibilityTest::editingCountsAsTyping() {
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QTest::mouseClick(child<QPushButton>("Rechnen"), Qt::LeftButton);
    QCOMPARE(child<QLineEdit>("E_w")->text(), QStringLiteral("2782,50"));
    QAccessibleInterface* field = accessible(child("E_v2"));
    if (edit == QLatin1String("insert")) {
        field->editableTextInterface()->insertText(3, QStringLiteral("0"));
    } else if (edit == QLatin1String("delete")) {
        field->editableTextInterface()->deleteText(1, 2);
    } else if (edit == QLatin1String("replace")) {
        field->editableTextInterface()->replaceText(1, 3, QStringLiteral("50"));
    } else {
        field->setText(QAccessible::Value, QStringLiteral("120"));
    }
    QCOMPARE(child<QLineEdit>("E_v2")->text(), text);
    QCOMPARE(field->text(QAccessible::Value), text);
    QCOMPARE(child<QLineEdit>("E_w")->text(), QStringLiteral(" "));
    QCOMPARE(child<QLineEdit>("E_t")->text(), QStringLiteral(" "));
}

void AccessibilityTest::outcomeOnTheFocusedButton_data() {
    QTest::addColumn<QStringList>("inputs");  // E_v1, E_v2, E_L1, E_L2
    QTest::addColumn<QString>("description");
    QTest::newRow("start values")
        << QStringList{"100", "105", "15", "15"}
        << "Überholweg in m : 2782,50, Überholzeit in s : 95,40";
    // The exchanged fields first, each with its name: a sighted user sees
    // them change.
    QTest::newRow("vehicles exchanged")
        << QStringList{"150", "105", "15", "15"}
        << "Geschwindigkeit in km / h : Fahrzeug 1, langsamer 105, "
           "Geschwindigkeit in km / h : Fahrzeug 2, schneller 150, "
           "Fahrzeuglänge in m : Fahrzeug 1, langsamer 15, "
           "Fahrzeuglänge in m : Fahrzeug 2, schneller 15, "
           "Überholweg in m : 525,00, Überholzeit in s : 12,60";
    // The notice announces itself.
    QTest::newRow("no overtaking") << QStringList{"50", "50", "10", "10"} << "";
}

// After Space on "Rechnen" the focus is on "Neue Werte", whose description
// a screen reader speaks with it: both results with their captions, after
// an exchange the four fields' new texts before them. Gone once "Neue
// Werte" is pressed.
void AccessibilityTest::outcomeOnTheFocusedButton() {
    QFETCH(QStringList, inputs);
    QFETCH(QString, description);
    for (int i = 0; i < 4; ++i) child<QLineEdit>(kInputs[i])->setText(inputs[i]);
    tabTo("Rechnen");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(QApplication::focusWidget(), child("Clear"));
    QCOMPARE(accessible(child("Clear"))->text(QAccessible::Description), description);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(accessible(child("Clear"))->text(QAccessible::Description), QString());
}

// An edit takes the results away, and their announcement with them.
void AccessibilityTest::announcementGoesWithAnEdit() {
    tabTo("Rechnen");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(accessible(child("Clear"))->text(QAccessible::Description),
             QStringLiteral("Überholweg in m : 2782,50, Überholzeit in s : 95,40"));
    tabTo("E_L2");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_0);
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
    const auto screen = useOffscreenScreen(QSize(1366, 768));
    Application application(argc, argv);
    AccessibilityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "accessibility_test.moc"
