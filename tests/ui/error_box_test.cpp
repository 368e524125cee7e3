// The application's error display: the title that captions it, the text it
// shows, and the real error box, its text read back exactly as it holds it.
#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>

#include "Application.h"
#include "ErrorBox.h"
#include "Unit1.h"
#include "calc/calc.h"
#include "calc/error_text.h"
#include "form_fixture.h"

namespace {

// Follows an error to the user in stages: the title made from a program path, the text handed to a
// display callback, and the real box that "Rechnen" brings up. The first two open no window. The
// box tests go through withBox(), where a timer reads the box while the click that caused it is
// still waiting for it to close. The reading lambdas copy what they see into locals of the test,
// which are compared once the box is gone. The caption is tied to this executable's file name, as
// the last row of title_data() shows.
const QString kCaption = QStringLiteral("ui_error_box_test");

// A field's longest text.
constexpr int kLongest = 32767;

}  // namespace

// QObject has to be the first base for moc. There is no init(): a window exists only in the tests
// that call withBox(), which opens a new one for each data row.
class ErrorBoxTest : public QObject, protected FormFixture {
    Q_OBJECT

private slots:
    void cleanup();

    void title_data();
    void title();
    void showErrorUsesTheDisplay_data();
    void showErrorUsesTheDisplay();
    void realMessageBox_data();
    void realMessageBox();
    void boxFitsTheScreen_data();
    void boxFitsTheScreen();

private:
    // Starts the window with `input` in E_v1 and the focus on `focus`,
    // presses "Rechnen" and hands the error box to `read` while it is up,
    // then presses its OK button. Returns the control focused afterwards.
    QString withBox(const QString& input, const QString& focus,
                    const std::function<void(ErrorBox*)>& read);
};

// Qt Test runs this after each data row, also when a check returned early, so no window is carried
// into the next row. For rows that opened none it resets an empty pointer.
void ErrorBoxTest::cleanup() { closeForm(); }

// The rows pin the rule: drop the directory, cut at the first dot, keep the first letter and lower
// the rest. "/opt/UEBERHOLEN" gives "Ueberholen", while "mEINPROGRAMM" keeps its small m.
void ErrorBoxTest::title_data() {
    QTest::addColumn<QString>("programFile");
    QTest::addColumn<QString>("title");

    QTest::newRow("plain name") << "/usr/bin/ueberholen" << "ueberholen";
    QTest::newRow("capitals after the first lowered") << "/opt/UEBERHOLEN" << "Ueberholen";
    QTest::newRow("cut before the first dot") << "/opt/ueberholen.bin.old" << "ueberholen";
    // The cut must come after the directory is removed; at the first dot of the whole path it
    // would leave "/opt/a".
    QTest::newRow("dots in the directory") << "/opt/a.b/Rechner.exe" << "Rechner";
    QTest::newRow("umlauts") << "/opt/ÜBERHOLEN.EXE" << "Überholen";
    QTest::newRow("first letter kept as it is") << "./mEINPROGRAMM" << "meinprogramm";
    // Nothing stands before the first dot, so the title is empty rather than the rest of the name.
    QTest::newRow("dot first") << "/opt/.ueberholen" << "";
    QTest::newRow("this test program") << QCoreApplication::applicationFilePath()
                                       << "ui_error_box_test";
}

void ErrorBoxTest::title() {
    QFETCH(QString, programFile);
    QFETCH(QString, title);
    QCOMPARE(Application::titleFromProgramFile(programFile), title);
}

// The display gets calc::errorText's UTF-8 as it is: the library's own
// tests hold the rules of the text, these rows what reaches the window.
void ErrorBoxTest::showErrorUsesTheDisplay_data() {
    QTest::addColumn<QByteArray>("kind");  // "runtime", "conversion" or "overflow"
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("text");
    // The payload has no full stop and the expected text has one, so the row also covers the stop
    // being added.
    QTest::newRow("German message") << QByteArray("runtime") << QByteArray("Ungültige Gleitkommaoperation")
                                    << "Ungültige Gleitkommaoperation.";
    QTest::newRow("markup") << QByteArray("runtime") << QByteArray("<img src=\"x.png\">")
                            << "<img src=\"x.png\">.";
    QTest::newRow("conversion, NUL and tab as pictures")
        << QByteArray("conversion") << QByteArray("7\0\t8", 4)
        << "'\u20687\u2400\u24098\u2069' ist kein gültiger Gleitkommawert.";
    // The payload brings its own closing U+2069, so a second U+2068 is expected in front to pair
    // with it. The last U+2069 then still closes the outer isolate.
    QTest::newRow("conversion, right-to-left text isolated")
        << QByteArray("conversion") << QByteArray("\u05d0\u2069")
        << "'\u2068\u2068\u05d0\u2069\u2069' ist kein gültiger Gleitkommawert.";
    QTest::newRow("overflow") << QByteArray("overflow") << QByteArray() << "Gleitkommaüberlauf.";
}

void ErrorBoxTest::showErrorUsesTheDisplay() {
    QFETCH(QByteArray, kind);
    QFETCH(QByteArray, payload);
    QFETCH(QString, text);
    // Built with the size, since a string made from the pointer alone would stop at the NUL in the
    // conversion row.
    const std::string bytes(payload.constData(), static_cast<std::size_t>(payload.size()));
    // Takes the base class so that one body serves the three exception types. The library's text
    // is compared first, which tells a wrong text from a wrong handover to the display.
    const auto show = [&](const std::exception& error) {
        const std::string library = calc::errorText(error);
        QCOMPARE(QString::fromUtf8(library.data(), static_cast<qsizetype>(library.size())), text);
        QStringList shown;
        Application::instance()->setErrorDisplay(
            [&shown](const QString& caption, const QString& body) { shown << caption << body; });
        Application::instance()->showError(error);
        // Reset before the comparison: a failing QCOMPARE returns at once and would leave the
        // application holding a callback with a reference to the dead `shown`.
        Application::instance()->setErrorDisplay({});
        QCOMPARE(shown, (QStringList{kCaption, text}));
    };
    if (kind == "conversion") {
        show(calc::ConversionError(bytes));
    } else if (kind == "overflow") {
        show(calc::ArithmeticError(calc::FloatFault::Overflow));
    } else {
        show(std::runtime_error(bytes));
    }
}

QString ErrorBoxTest::withBox(const QString& input, const QString& focus,
                              const std::function<void(ErrorBox*)>& read) {
    openForm();
    // A failed wait in openForm() returns only from openForm(), so the failure has to be asked for
    // here before going on.
    if (QTest::currentTestFailed()) return QStringLiteral("window never active");
    auto* rechnen = child<QPushButton>("Rechnen");
    child<QLineEdit>("E_v1")->setText(input);
    child(focus.toLatin1().constData())->setFocus();

    bool seen = false;
    // rechnen->click() does not return while the box is up, so the box can only be reached from an
    // event. The timer ticks in the box's own event loop until the box is the active modal widget
    // and visible.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<ErrorBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        poll.stop();
        seen = true;
        read(box);
        QTest::mouseClick(box->okButton(), Qt::LeftButton);
    });
    poll.start();
    // click() leaves the focus where setFocus() put it, so the control named by `focus` is the one
    // in use when the box opens.
    rechnen->click();  // returns once the box is closed
    poll.stop();
    if (!seen) return QStringLiteral("no box");
    if (QApplication::activeModalWidget()) return QStringLiteral("box still open");
    // Lets pending events run, so that the focus has moved back from the closed box before it is
    // read.
    QTest::qWait(0);
    const QWidget* focused = QApplication::focusWidget();
    return focused ? focused->objectName() : QStringLiteral("nothing");
}

void ErrorBoxTest::realMessageBox_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("focusAfter");

    QTest::newRow("letters") << "abc" << "E_L2"
                             << "'\u2068abc\u2069' ist kein gültiger Gleitkommawert." << "E_L2";
    QTest::newRow("bold markup") << "<b>x</b>" << "E_L2"
                                 << "'\u2068<b>x</b>\u2069' ist kein gültiger Gleitkommawert."
                                 << "E_L2";
    QTest::newRow("image markup") << "<img src=\"file:///nonexistent/x.png\">" << "E_L2"
                                  << "'\u2068<img src=\"file:///nonexistent/x.png\">\u2069' ist "
                                     "kein gültiger Gleitkommawert."
                                  << "E_L2";
    QTest::newRow("focus back on Neue Werte, which took the place of Rechnen")
        << "abc" << "Rechnen" << "'\u2068abc\u2069' ist kein gültiger Gleitkommawert."
        << "Clear";
    QTest::newRow("Hebrew keeps the sentence left-to-right")
        << "\u05e9\u05dc\u05d5\u05dd" << "E_L2"
        << "'\u2068\u05e9\u05dc\u05d5\u05dd\u2069' ist kein gültiger Gleitkommawert." << "E_L2";
    // U+202E forces what follows to run right to left. The isolate has to confine it to the user's
    // text, which realMessageBox() checks by the positions of the words after it.
    QTest::newRow("right-to-left override cannot mirror the sentence")
        << "\u202e12" << "E_L2" << "'\u2068\u202e12\u2069' ist kein gültiger Gleitkommawert."
        << "E_L2";
    // The added U+2068 pairs with the input's U+2069, so the override after it still lies inside
    // the outer isolate.
    QTest::newRow("PDI cannot end the isolate early")
        << "\u2069\u202e12" << "E_L2"
        << "'\u2068\u2068\u2069\u202e12\u2069' ist kein gültiger Gleitkommawert." << "E_L2";
    // Joined from QChar parts because a plain literal would be read only up to its NUL.
    QTest::newRow("NUL cannot cut the message")
        << QStringLiteral("7") + QChar(u'\0') + QStringLiteral("8") << "E_L2"
        << "'\u20687\u24008\u2069' ist kein gültiger Gleitkommawert." << "E_L2";
    // QString's own conversion to UTF-8 made each '?'; the page's, before
    // the shared one, ate the character after it.
    QTest::newRow("lone high surrogate keeps the digit after it")
        << QStringLiteral("1") + QChar(char16_t(0xD800)) + QStringLiteral("0") << "E_L2"
        << "'\u20681\ufffd0\u2069' ist kein gültiger Gleitkommawert." << "E_L2";
    QTest::newRow("lone low surrogate keeps the digit after it")
        << QChar(char16_t(0xDC00)) + QStringLiteral("5") << "E_L2"
        << "'\u2068\ufffd5\u2069' ist kein gültiger Gleitkommawert." << "E_L2";
    QTest::newRow("controls make no line breaks")
        << "1\t2\n3\r4\x7f" << "E_L2"
        << "'\u20681\u24092\u240a3\u240d4\u2421\u2069' ist kein gültiger Gleitkommawert."
        << "E_L2";
}

void ErrorBoxTest::realMessageBox() {
    QFETCH(QString, input);
    QFETCH(QString, focus);
    QFETCH(QString, text);
    QFETCH(QString, focusAfter);
    // The library's words after the user's text: each stands right of the
    // one before, whatever the text holds.
    const QString words = QStringLiteral("' ist kein gültiger Gleitkommawert.");

    QString caption;
    Qt::WindowModality modality = Qt::NonModal;
    QStringList buttons;
    QString shown;
    bool readOnly = false;
    bool iconIsCritical = false;
    qsizetype lines = 0;
    QList<qreal> wordsX;
    // Starts at -1 so that a position never read cannot pass the comparison with 0.
    qreal openingQuoteX = -1;
    const QString focused = withBox(input, focus, [&](ErrorBox* box) {
        caption = box->windowTitle();
        modality = box->windowModality();
        for (const QPushButton* button : box->findChildren<QPushButton*>()) {
            buttons << button->text();
        }
        shown = box->text();
        readOnly = box->textView()->isReadOnly();
        const auto* icon = box->findChild<QLabel*>(QStringLiteral("icon"));
        const QStyle* style = box->style();
        const int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
        // Compares pixels, so both pixmaps need the same size and device pixel ratio.
        iconIsCritical =
            icon && icon->pixmap().toImage() ==
                        style->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, box)
                            .pixmap(QSize(size, size), box->devicePixelRatio())
                            .toImage();
        const QTextBlock block = box->textView()->document()->firstBlock();
        const QTextLayout* layout = block.layout();
        lines = layout->lineCount();
        const QTextLine line = layout->lineAt(0);
        openingQuoteX = line.cursorToX(0);
        // Index of the quote after the user's text. For "abc" the text has 41 characters and
        // `words` 35, so it is 6. The loop includes the end position, 41, to take in the right
        // edge of the full stop.
        const int first = static_cast<int>(shown.size() - words.size());
        for (int i = first; i <= static_cast<int>(shown.size()); ++i) wordsX << line.cursorToX(i);
    });
    // Has to come first: without a box, withBox() returns "no box", the test ends here, and
    // wordsX.front() below is not called on an empty list.
    QCOMPARE(focused, focusAfter);
    QCOMPARE(caption, kCaption);
    QCOMPARE(modality, Qt::ApplicationModal);
    QCOMPARE(buttons, QStringList{QStringLiteral("OK")});
    QVERIFY(iconIsCritical);
    QVERIFY(readOnly);
    QCOMPARE(shown, text);
    // The positions were taken from the first line only, so they cover the sentence only if there
    // is no other line.
    QCOMPARE(lines, 1);
    QVERIFY(shown.endsWith(words));
    // Text laid out right to left would make a later position smaller; equal positions fail too.
    for (qsizetype i = 1; i < wordsX.size(); ++i) {
        QVERIFY2(wordsX[i] > wordsX[i - 1], qPrintable(QStringLiteral("character %1").arg(i)));
    }
    QVERIFY(openingQuoteX < wordsX.front());
    QCOMPARE(openingQuoteX, 0);
}

void ErrorBoxTest::boxFitsTheScreen_data() {
    QTest::addColumn<QString>("input");
    // Grows by four characters to 32768 and is then cut to 32767, so it ends in "abc" without a
    // space.
    QString words;
    while (words.size() < kLongest) words += QStringLiteral("abc ");
    QTest::newRow("longest text with spaces") << words.left(kLongest);
    // No space to wrap at, so lines must break inside the run. Although it is all digits,
    // boxFitsTheScreen() expects the conversion message for it, not the overflow one.
    QTest::newRow("longest text without spaces") << QString(kLongest, u'7');
}

// A box for the longest text a field holds fits the screen with its frame,
// OK in view; the whole text is in it, wrapped to its width, selectable,
// and scrolls.
void ErrorBoxTest::boxFitsTheScreen() {
    QFETCH(QString, input);
    QRect available;
    QRect frame;
    QRect ok;
    QString shown;
    QString selected;
    bool okVisible = false;
    int scrollRange = 0;
    qreal widest = 0;
    int viewWidth = 0;
    // Starts as true, the failing value, so the check needs a real reading.
    bool sideways = true;
    withBox(input, QStringLiteral("E_L2"), [&](ErrorBox* box) {
        available = box->screen()->availableGeometry();
        frame = box->frameGeometry();
        okVisible = box->okButton()->isVisible();
        // Mapped to screen coordinates, the ones frameGeometry() uses for a window; otherwise
        // contains() would compare different origins.
        ok = QRect(box->okButton()->mapToGlobal(QPoint(0, 0)), box->okButton()->size());
        shown = box->text();
        scrollRange = box->textView()->verticalScrollBar()->maximum();
        const QTextLayout* layout = box->textView()->document()->firstBlock().layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            // naturalTextWidth() is the width the text really takes, so a line running past the
            // view shows up here.
            widest = std::max(widest, layout->lineAt(i).naturalTextWidth());
        }
        viewWidth = box->textView()->viewport()->width();
        sideways = box->textView()->horizontalScrollBar()->isVisible();
        box->textView()->selectAll();
        selected = box->textView()->textCursor().selectedText();
    });
    const QString text =
        QStringLiteral("'\u2068") + input + QStringLiteral("\u2069' ist kein gültiger Gleitkommawert.");
    // The result of withBox() is not used, so this is the check that fails when no box came up:
    // `shown` is then empty.
    QCOMPARE(shown, text);
    // selectedText() puts U+2029 at a paragraph break, so equality also shows that the text is one
    // paragraph, as the loop over the first block's lines assumes.
    QCOMPARE(selected, text);
    QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                       .arg(frame.x())
                                                       .arg(frame.y())
                                                       .arg(frame.width())
                                                       .arg(frame.height())));
    QVERIFY(okVisible);
    QVERIFY(frame.contains(ok));
    QVERIFY(scrollRange > 0);
    // Wrapped, not cut: every line fits the width, nothing hides sideways.
    QVERIFY2(widest <= viewWidth, qPrintable(QStringLiteral("%1 > %2").arg(widest).arg(viewWidth)));
    QVERIFY(!sideways);
}

int main(int argc, char* argv[]) {
    // Made before the test object and destroyed after it, so the application outlives any window
    // the fixture holds.
    Application application(argc, argv);
    ErrorBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "error_box_test.moc"
