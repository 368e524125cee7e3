// Form1 through its controls on the offscreen platform: what it shows at
// start, where everything stands and where the window goes on a small
// screen, the colours of the notice and of the focus, the views the buttons
// switch between, an edit after "Rechnen", the calculations with a comma
// and with a dot, the errors, and the keyboard.
#include <QFile>
#include <QFocusFrame>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <cmath>
#include <memory>
#include <utility>

#include "Application.h"
#include "Placement.h"
#include "Unit1.h"
#include "calc/calc.h"
#include "form_fixture.h"

namespace {

// The views, as the names of the controls among Rechnen, Clear, Ende,
// Panel1 and the two result rows that are visible.
const QString kEntryView = QStringLiteral("Rechnen Ende Label9 E_w Label8 E_t");
// The order of the names here is the order of kViewControls, because view() builds its string by
// walking that array; the same names in another order would not compare equal.
const QString kResultView = QStringLiteral("Clear Ende Label9 E_w Label8 E_t");
const QString kNoOvertakingView = QStringLiteral("Clear Ende Panel1");

// view() reports the visible controls in this order, joined by blanks, so moving an entry means
// rewriting the three view strings above.
const char* const kViewControls[] = {"Rechnen", "Clear", "Ende", "Panel1",
                                     "Label9", "E_w", "Label8", "E_t"};
// The index in this array is the meaning of a position in a row of texts: enter() puts its i-th
// text into kFields[i], and fields() joins the six texts in this order. The inputs come first, so
// a list of four texts leaves the two result fields alone.
const char* const kFields[] = {"E_v1", "E_v2", "E_L1", "E_L2", "E_w", "E_t"};
// The captions are checked against the window's client area, against the controls of kWindowed and
// against one another in captionsClearOfFields().
const char* const kCaptions[] = {"Label1", "Label2", "Label3", "Label4", "Label5",
                                 "Label6", "Label7", "Label8", "Label9", "Label10"};
const char* const kWindowed[] = {"E_v1", "E_v2", "E_L1", "E_L2", "Rechnen", "Clear",
                                 "Ende", "E_w", "E_t", "Panel1"};

// What the error display was given (the test program's title as caption).
const QString kCaption = QStringLiteral("ui_window_test");

// The regional settings the window starts with (main()): a comma as the
// decimal separator, whatever the environment of the test run says.
const char* const kStartLocale = "de_DE";

// A row of what "Rechnen" does, as the page's test has it too: a line of
// UEBERHOLEN_FORM_ROWS (the file's header gives its columns).
struct FormRow {
    QString name;
    QString locale;  // QLocale's name
    // One text for each field in the order of kFields; enter() takes at most six.
    QStringList texts;
    // The expected return of fields() after the click, with the bars between the six texts.
    QString fields;
    // One of the two view constants reached by "Rechnen"; formRows() stops the program rather than
    // leave it empty.
    QString view;
    QString box;  // empty where no error box opens
};

// A column's text: \uXXXX stands for that UTF-16 code unit.
QString unescaped(const QString& column) {
    // The first alternative captures the four hex digits; the second matches a backslash that
    // starts no such escape and captures nothing, which is how the loop tells the two apart. Since
    // the first is tried first, a well-formed escape does not end up in the second.
    static const QRegularExpression escape(QStringLiteral(R"(\\u([0-9a-fA-F]{4})|\\)"));
    QString text;
    qsizetype done = 0;
    for (const QRegularExpressionMatch& match : escape.globalMatch(column)) {
        if (!match.hasCaptured(1)) {
            qFatal("%s: a lone backslash in %s", UEBERHOLEN_FORM_ROWS, qPrintable(column));
        }
        text += QStringView(column).sliced(done, match.capturedStart() - done);
        // Four hex digits reach at most FFFF, so the conversion cannot overflow. A character
        // beyond that range needs two escapes, one for each half of its surrogate pair.
        text += QChar(match.captured(1).toUShort(nullptr, 16));
        done = match.capturedEnd();
    }
    // A column without escapes reaches this line with done at 0 and is copied whole.
    text += QStringView(column).sliced(done);
    return text;
}

// Reads the whole table anew on each call and stops the program at the first line it cannot use,
// so a damaged table cannot pass as a shorter list of tests. The columns are name, locale, texts,
// fields, view and box.
QList<FormRow> formRows() {
    QFile file(QStringLiteral(UEBERHOLEN_FORM_ROWS));
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", UEBERHOLEN_FORM_ROWS);
    // The names the table uses for the views. The entry view is not among them, so a row that
    // expects "Rechnen" to leave the window there is refused below.
    const std::pair<QLatin1String, QString> views[] = {
        {QLatin1String("result view"), kResultView},
        {QLatin1String("no-overtaking view"), kNoOvertakingView}};
    QList<FormRow> rows;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // The empty string behind a final newline is dropped here too; without that it would count
        // as a line with one column.
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList columns = line.split(u'\t');
        // split() keeps empty parts, so an empty column still counts, and the indexes 0 to 5 below
        // are valid once this test has passed.
        if (columns.size() != 6) {
            qFatal("%s: not six columns: %s", UEBERHOLEN_FORM_ROWS, qPrintable(line));
        }
        FormRow row;
        row.name = unescaped(columns[0]);
        // The table may write de-DE where QLocale's name is de_DE. The underscore form is needed
        // for the comparison with kStartLocale in addFormRows().
        row.locale = QString(columns[1]).replace(u'-', u'_');
        for (const QString& text : columns[2].split(u'|')) row.texts << unescaped(text);
        row.fields = unescaped(columns[3]);
        for (const auto& [name, view] : views) {
            if (columns[4] == name) row.view = view;
        }
        // Still empty means that no name in `views` matched the fifth column.
        if (row.view.isEmpty()) {
            qFatal("%s: no such view: %s", UEBERHOLEN_FORM_ROWS, qPrintable(line));
        }
        // A lone hyphen stands for "no error box"; FormRow says the same with an empty string,
        // which addFormRows() sorts by.
        if (columns[5] != u"-") row.box = unescaped(columns[5]);
        rows << row;
    }
    return rows;
}

// The rows that open an error box (faults) or those that do not, as the
// data of a test; a row in the start locale runs in the window as it
// started, with no change of locale.
void addFormRows(bool faults) {
    // The test functions fetch these columns by name and type, so a change here must be made in
    // calculations() and faults() as well. calculations() has no use for "box", which is empty in
    // its rows.
    QTest::addColumn<QString>("locale");  // empty: as the window started
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("fieldsAfter");
    QTest::addColumn<QString>("viewAfter");
    QTest::addColumn<QString>("box");
    for (const FormRow& row : formRows()) {
        // Skips the rows of the other kind: with faults true a row with an empty box gives true ==
        // true and is passed over, with faults false a row with a box gives false == false and is
        // passed over.
        if (row.box.isEmpty() == faults) continue;
        // A row in de_DE gets an empty locale, which the tests take as "send no locale change".
        // Such rows thus also cover the separator the window picked up when it was made.
        QTest::newRow(row.name.toUtf8().constData())
            << (row.locale == QLatin1String(kStartLocale) ? QString() : row.locale) << row.texts
            << row.fields << row.view << row.box;
    }
}

// The palettes the window meets: Fusion's own, and the one the toolkit's
// GTK theme gives for Adwaita:dark (QT_QPA_PLATFORMTHEME=gtk3
// GTK_THEME=Adwaita:dark).
QPalette palette(const QString& name) {
    // Any name other than "dark" returns this palette unchanged; the tests use "light" for it.
    QPalette palette = QApplication::style()->standardPalette();
    if (name == QLatin1String("dark")) {
        // QColor made from such a value is opaque whatever its top byte holds, so the colours can
        // be written without one. Roles not listed keep the style's own colour.
        const std::pair<QPalette::ColorRole, QRgb> colours[] = {
            {QPalette::WindowText, 0xf0f0f0}, {QPalette::Button, 0x323232},
            {QPalette::Light, 0x4b4b4b},      {QPalette::Midlight, 0x2a2a2a},
            {QPalette::Dark, 0x212121},       {QPalette::Mid, 0x262626},
            {QPalette::Text, 0xf0f0f0},       {QPalette::ButtonText, 0xf0f0f0},
            {QPalette::Base, 0x242424},       {QPalette::Window, 0x323232},
            {QPalette::Shadow, 0x191919},     {QPalette::Highlight, 0x308cc6},
            {QPalette::HighlightedText, 0xf0f0f0}};
        for (const auto& [role, rgb] : colours) palette.setColor(role, QColor(rgb));
    }
    return palette;
}

// The contrast ratio of two colours as WCAG 2 defines it, 1 to 21.
double contrast(QRgb a, QRgb b) {
    // Each channel is scaled to 0 to 1, made linear and weighted; the alpha part is ignored. Pure
    // red has the luminance 0.2126 and black 0, which gives (0.2126 + 0.05) / (0 + 0.05) = 5.25
    // for black on red.
    const auto luminance = [](QRgb rgb) {
        const auto linear = [](int channel) {
            const double c = channel / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) +
               0.0722 * linear(qBlue(rgb));
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top whichever argument it was, so the order of the arguments does
    // not matter and equal colours give exactly 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

// QtTest runs each test slot once for every row its _data slot adds, with init() before and
// cleanup() after each run, so every row gets a new window in the entry view with the start
// values. What the window reports as errors is collected in the two lists at the end, which the
// tests compare after their clicks.
class WindowTest : public QObject, protected FormFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startState();
    void controls_data();
    void controls();
    void captions_data();
    void captions();
    void fonts_data();
    void fonts();
    void captionsClearOfFields_data();
    void captionsClearOfFields();
    void resizeKeepsPlaces();
    void placement_data();
    void placement();
    void background();
    void captionColour();
    void panelLook();
    void noticeReadable_data();
    void noticeReadable();
    void focusMark_data();
    void focusMark();

    void calculations_data();
    void calculations();
    void newValues_data();
    void newValues();
    void ende_data();
    void ende();
    void editAfterRechnen_data();
    void editAfterRechnen();

    void faults_data();
    void faults();
    void handlerLetsErrorsOut();
    void writtenTextsShowTheirBeginning_data();
    void writtenTextsShowTheirBeginning();

    void tabOrder_data();
    void tabOrder();
    void keysDoNothing_data();
    void keysDoNothing();
    void enterOnButtons_data();
    void enterOnButtons();
    void focusTakesTheHiddenButtonsPlace_data();
    void focusTakesTheHiddenButtonsPlace();

    void fieldMenusInGerman();

    void localeChange_data();
    void localeChange();
    void localeReadAtStart();

private:
    QString view() const;
    QString fields() const;
    void enter(const QStringList& texts) const;  // E_v1, E_v2, E_L1, E_L2[, E_w, E_t]
    void press(const char* button) const;
    void useLocale(const QString& name) const;
    void reach(const QString& view) const;
    void usePalette(const QString& name) const;

    // The error display set in init() appends one entry to each list per error, so both have the
    // same length; cleanup() empties them for the next run.
    QStringList captions_;
    QStringList errors_;
};

// The names of the visible controls, comparable with the view constants.
QString WindowTest::view() const {
    QStringList shown;
    for (const char* name : kViewControls) {
        // isHidden() asks whether the control itself was hidden. isVisible() would also be false
        // for a control whose window is not on the screen, and would then report an empty view.
        if (!child(name)->isHidden()) shown << QLatin1String(name);
    }
    return shown.join(u' ');
}

// Empty fields leave their bars: at start the string ends in "15||" with both results empty, while
// after "Neue Werte" it ends in "15| | " with a blank in each. Several tests rest on that
// difference.
QString WindowTest::fields() const {
    QStringList texts;
    for (const char* name : kFields) texts << child<QLineEdit>(name)->text();
    return texts.join(u'|');
}

// setText() does not emit textEdited, so this sets up inputs as a program would, not as a user's
// typing does; editAfterRechnen() sends real key events for the latter. More than six texts would
// index past kFields.
void WindowTest::enter(const QStringList& texts) const {
    for (qsizetype i = 0; i < texts.size(); ++i) child<QLineEdit>(kFields[i])->setText(texts[i]);
}

// The click is delivered before this returns, including what the button's handler does, so the
// callers can compare fields, view and errors on the next line without waiting.
void WindowTest::press(const char* button) const {
    QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
}

// The default locale is changed before the event is sent, so the window finds the new one while it
// handles the event. sendEvent() delivers at once, and a click on the next line already works
// under the new locale. init() puts the default back for the next run.
void WindowTest::useLocale(const QString& name) const {
    QLocale::setDefault(QLocale(name));
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(form_.get(), &change);
}

// Brings the window from the entry view into the given view.
void WindowTest::reach(const QString& target) const {
    // Relies on the start values being in the fields, as init() leaves them: they calculate, and
    // the click ends in the result view.
    if (target == kResultView) {
        press("Rechnen");
    } else if (target == kNoOvertakingView) {
        // Equal speeds, so nothing is overtaken and the notice appears. The four inputs stay at
        // 50, 50, 10 and 10 for the test that called this.
        enter({"50", "50", "10", "10"});
        press("Rechnen");
    }
    // For the entry view nothing was clicked above, and this merely confirms that the window is
    // there; an unknown target fails here.
    QCOMPARE(view(), target);
}

// The palette for the whole application, as a desktop theme sets it.
void WindowTest::usePalette(const QString& name) const {
    // This outlives the window, since the palette belongs to the application; cleanup() resets it.
    // The events are processed so that what the change has posted is handled before a test grabs
    // pixels.
    QApplication::setPalette(palette(name));
    QCoreApplication::processEvents();
}

// The order matters: the window takes its decimal separator from the default locale when it is
// made, so a locale left by the run before must be undone first. The system's locale is the German
// one main() puts in the environment.
void WindowTest::init() {
    QLocale::setDefault(QLocale::system());
    // Errors go into the lists instead of a box on the screen, so press() returns without anybody
    // having to close a dialog.
    Application::instance()->setErrorDisplay([this](const QString& caption, const QString& text) {
        captions_ << caption;
        errors_ << text;
    });
    openForm();
}

// The window goes first, while the error display is still in place. An empty display then takes
// back the function that holds a pointer to this object, and an empty palette drops what
// usePalette() set.
void WindowTest::cleanup() {
    closeForm();
    QApplication::setPalette(QPalette());
    Application::instance()->setErrorDisplay({});
    captions_.clear();
    errors_.clear();
}

// ---- layout -------------------------------------------------------------

void WindowTest::startState() {
    // Two empty results at the end, not the blanks that "Neue Werte" leaves.
    QCOMPARE(fields(), QStringLiteral("100|105|15|15||"));
    QCOMPARE(view(), kEntryView);
    QCOMPARE(form_->windowTitle(), QStringLiteral("Form1"));
    QCOMPARE(QString::fromLatin1(form_->metaObject()->className()), QStringLiteral("TForm1"));
    // The offscreen platform draws a frame of its own, so the outer size
    // is known there.
    QCOMPARE(form_->frameGeometry(), QRect(192, 114, 721, 482));
    // Shows that there is a frame at all: without one the outer size and the client size would be
    // equal, and the comparison above would say nothing about fitting the one to the other.
    QVERIFY(form_->size() != QSize(721, 482));
    // Before the frame is known, the client area has its designed size.
    const TForm1 unshown;
    // A second window, made but not shown, so no platform frame has been fitted. Its client area
    // is 16 pixels narrower and 39 pixels lower than the outer size of the shown one.
    QCOMPARE(unshown.pos(), QPoint(192, 114));
    QCOMPARE(unshown.size(), QSize(705, 443));
    QCOMPARE(QApplication::focusWidget(), child("E_v1"));
    QVERIFY(errors_.isEmpty());
}

// The rectangles are x, y, width and height inside the window's client area, and apply to hidden
// controls as well: "Clear" and "Panel1" are compared here although the entry view does not show
// them.
void WindowTest::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    QTest::newRow("E_v1") << "E_v1" << "QLineEdit" << QRect(288, 152, 121, 21) << "100";
    QTest::newRow("E_v2") << "E_v2" << "QLineEdit" << QRect(480, 152, 121, 21) << "105";
    QTest::newRow("E_L1") << "E_L1" << "QLineEdit" << QRect(288, 208, 121, 21) << "15";
    QTest::newRow("E_L2") << "E_L2" << "QLineEdit" << QRect(480, 208, 121, 21) << "15";
    QTest::newRow("Rechnen") << "Rechnen" << "QPushButton" << QRect(104, 376, 75, 25) << "Rechnen";
    QTest::newRow("Clear") << "Clear" << "QPushButton" << QRect(328, 376, 75, 25) << "Neue Werte";
    QTest::newRow("Ende") << "Ende" << "QPushButton" << QRect(552, 376, 75, 25) << "Ende";
    QTest::newRow("E_w") << "E_w" << "QLineEdit" << QRect(288, 272, 121, 21) << "";
    QTest::newRow("E_t") << "E_t" << "QLineEdit" << QRect(288, 312, 121, 21) << "";
    // The notice covers y 280 to 312 and so lies over both result rows, E_w at 272 to 292 and E_t
    // from 312 on. That works because the views show either the notice or the rows.
    QTest::newRow("Panel1") << "Panel1" << "QLabel" << QRect(264, 280, 169, 33)
                            << "Kein Überholen möglich !";
}

void WindowTest::controls() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QWidget* widget = child(name.toLatin1().constData());
    // The exact class name is compared, so a control replaced by a subclass that declares its own
    // meta object fails here.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
    QCOMPARE(widget->geometry(), geometry);
    // Read as a property, because fields, buttons and labels each have a "text" but share no base
    // class that offers it.
    QCOMPARE(widget->property("text").toString(), text);
    // A dialog presses its default button when Return is typed in a field. Neither flag may be set
    // here; keysDoNothing() checks the behaviour itself.
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
}

void WindowTest::captions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("left");   // -1: the right edge is fixed instead
    QTest::addColumn<int>("right");  // x + width
    QTest::addColumn<int>("top");

    QTest::newRow("Label1") << "Label1" << "Überholvorgang" << 230 << -1 << 8;
    QTest::newRow("Label2") << "Label2" << "Fahrzeug 1" << 296 << -1 << 72;
    // The four captions beside the fields are fixed at their right edge, 258, which is 30 pixels
    // before the fields at 288. A wider font makes them grow to the left instead of into the
    // fields.
    QTest::newRow("Label3") << "Label3" << "Geschwindigkeit in km / h :" << -1 << 258 << 152;
    QTest::newRow("Label4") << "Label4" << "Fahrzeuglänge in m :" << -1 << 258 << 208;
    QTest::newRow("Label5") << "Label5" << "Fahrzeug 2" << 472 << -1 << 72;
    QTest::newRow("Label6") << "Label6" << "langsamer" << 320 << -1 << 112;
    QTest::newRow("Label7") << "Label7" << "schneller" << 496 << -1 << 112;
    QTest::newRow("Label8") << "Label8" << "Überholzeit in s :" << -1 << 258 << 312;
    QTest::newRow("Label9") << "Label9" << "Überholweg in m :" << -1 << 258 << 272;
    QTest::newRow("Label10") << "Label10" << "unter Einhaltung des Sicherheitsabstandes" << 218
                             << -1 << 48;
}

void WindowTest::captions() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, top);
    auto* label = child<QLabel>(name.toLatin1().constData());
    QCOMPARE(label->text(), text);
    QCOMPARE(label->y(), top);
    // In each row one of the two edges is -1 and is skipped; the other edge then follows from the
    // font's width, which the test does not fix.
    if (left >= 0) QCOMPARE(label->x(), left);
    // Written as x plus width since QRect::right() is one less: a label at 100 with width 158 ends
    // at 258 here, but its right() is 257.
    if (right >= 0) QCOMPARE(label->x() + label->width(), right);
    // Sized to its caption in the font that stands in, left-aligned.
    QCOMPARE(label->size(), label->sizeHint());
    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(text));
    QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

void WindowTest::fonts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");

    QTest::newRow("Label1") << "Label1" << 32 << false;
    QTest::newRow("Label2") << "Label2" << 24 << false;
    QTest::newRow("Label5") << "Label5" << 24 << false;
    for (const char* name : {"Label3", "Label4", "Label6", "Label7", "Label8", "Label9"}) {
        QTest::newRow(name) << name << 16 << false;
    }
    QTest::newRow("Label10") << "Label10" << 13 << false;
    for (const char* name : {"E_v1", "E_v2", "E_L1", "E_L2", "E_w", "E_t", "Rechnen", "Clear",
                             "Ende"}) {
        QTest::newRow(name) << name << 11 << false;
    }
    QTest::newRow("Panel1") << "Panel1" << 11 << true;
    // An empty name stands for the window itself, whose font is checked like that of the controls.
    QTest::newRow("window") << "" << 11 << false;
}

void WindowTest::fonts() {
    QFETCH(QString, name);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    const QWidget* widget = name.isEmpty() ? form_.get() : child(name.toLatin1().constData());
    // font() is what the window asked for, QFontInfo what the system found for it. Both are
    // compared below, because a missing family or size would be replaced silently and show in the
    // QFontInfo alone.
    const QFontInfo info(widget->font());
    const QString family = QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"))
                               ? QStringLiteral("MS Sans Serif")
                               : QStringLiteral("Liberation Sans");
    // Without either font the family and sizes say something about the machine, not the window, so
    // the row is skipped instead of failed.
    if (!QFontDatabase::hasFamily(family)) QSKIP("neither MS Sans Serif nor Liberation Sans");
    QCOMPARE(info.family(), family);
    QCOMPARE(widget->font().pixelSize(), pixels);
    QCOMPARE(info.pixelSize(), pixels);
    QCOMPARE(info.bold(), bold);
    QCOMPARE(info.italic(), false);
}

void WindowTest::captionsClearOfFields_data() {
    QTest::addColumn<QString>("view");
    QTest::newRow("entry view") << kEntryView;
    QTest::newRow("result view") << kResultView;
    QTest::newRow("no-overtaking view") << kNoOvertakingView;
}

void WindowTest::captionsClearOfFields() {
    QFETCH(QString, view);
    reach(view);
    // The designed client size, not the window's present one, which depends on the frame the
    // platform draws.
    const QRect client(QPoint(0, 0), QSize(705, 443));
    for (const char* caption : kCaptions) {
        const QWidget* label = child(caption);
        // Comes before the test for hidden captions, so even a caption this view does not show
        // must lie inside the client area.
        QVERIFY2(client.contains(label->geometry()), caption);
        if (label->isHidden()) continue;
        for (const char* other : kWindowed) {
            const QWidget* widget = child(other);
            // Hidden controls may overlap: the notice and the result rows share their place, but
            // no view shows both.
            if (widget->isHidden()) continue;
            QVERIFY2(!label->geometry().intersects(widget->geometry()),
                     qPrintable(QStringLiteral("%1 overlaps %2").arg(caption, other)));
        }
        for (const char* other : kCaptions) {
            // Comparing the pointers is enough to leave out the caption itself, since both loops
            // run over the same array.
            if (other == caption || child(other)->isHidden()) continue;
            QVERIFY2(!label->geometry().intersects(child(other)->geometry()),
                     qPrintable(QStringLiteral("%1 overlaps %2").arg(caption, other)));
        }
    }
}

void WindowTest::resizeKeepsPlaces() {
    QList<QRect> before;
    QList<QWidget*> children = form_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // A focus frame is a child widget of its own that goes where the focus is; it is no control
    // with a fixed place, and it would upset the count below.
    children.removeIf([](const QWidget* widget) { return qobject_cast<const QFocusFrame*>(widget); });
    // Ten captions, six fields, three buttons and the notice. The count guards the comparison
    // below against a list that has lost some of its widgets.
    QCOMPARE(children.size(), 20);
    for (const QWidget* widget : children) before << widget->geometry();
    // One size larger than the designed one and one so small that most controls lie outside; no
    // layout may move or shrink them in either case.
    for (const QSize size : {QSize(1000, 700), QSize(300, 200)}) {
        form_->resize(size);
        // The platform may apply a new size with a delay, so the comparison is repeated until it
        // holds or times out.
        QTRY_COMPARE(form_->size(), size);
        QList<QRect> after;
        for (const QWidget* widget : children) after << widget->geometry();
        QCOMPARE(after, before);
    }
}

void WindowTest::placement_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("position");

    QTest::newRow("1366 x 768: as designed") << QRect(0, 0, 1366, 768) << QPoint(192, 114);
    QTest::newRow("1024 x 768: as designed") << QRect(0, 0, 1024, 768) << QPoint(192, 114);
    // 192 + 721 = 913 and 114 + 482 = 596, so the window's right and bottom edges just touch those
    // of the screen and nothing has to move.
    QTest::newRow("913 x 596, just enough: as designed") << QRect(0, 0, 913, 596)
                                                          << QPoint(192, 114);
    // 910 - 721 = 189 and 512 - 482 = 30 are the last positions at which the window still fits.
    QTest::newRow("1366 x 768 at scale 1.5: moved in on both axes")
        << QRect(0, 0, 910, 512) << QPoint(189, 30);
    // With 683 x 384 available neither axis can hold 721 x 482, and the top left corner wins,
    // which keeps the title bar and the first controls in reach.
    QTest::newRow("1366 x 768 at scale 2: smaller than the window, top left")
        << QRect(0, 0, 683, 384) << QPoint(0, 0);
    // The axes are handled apart: 800 - 721 = 79 moves the window left, while 114 + 482 = 596
    // still fits into 768.
    QTest::newRow("narrower only: moved left, height kept")
        << QRect(0, 0, 800, 768) << QPoint(79, 114);
    QTest::newRow("panel along the top: moved down") << QRect(0, 150, 1366, 618)
                                                      << QPoint(192, 150);
    // The available area starts at x 1366, so "top left" means that corner and not the origin of
    // the desktop.
    QTest::newRow("second screen to the right, small")
        << QRect(1366, 0, 683, 384) << QPoint(1366, 0);
}

void WindowTest::placement() {
    QFETCH(QRect, available);
    QFETCH(QPoint, position);
    // Calls the placement function directly with the designed position and outer size, so screens
    // of any shape can be tested without the platform offering them.
    QCOMPARE(placeInside(QPoint(192, 114), QSize(721, 482), available), position);
}

void WindowTest::background() {
    // Colours that tell the face colour of buttons from that of windows.
    QPalette palette = form_->palette();
    palette.setColor(QPalette::Window, QColor(0x00, 0xff, 0x00));
    palette.setColor(QPalette::Button, QColor(0x20, 0x40, 0x80));
    form_->setPalette(palette);
    const QImage image = form_->grab().toImage();
    // Three points clear of every control, near the top left, the bottom left and the right edge.
    // A window painted in its own role would be green there.
    for (const QPoint point : {QPoint(4, 4), QPoint(20, 430), QPoint(700, 200)}) {
        QCOMPARE(image.pixel(point), qRgb(0x20, 0x40, 0x80));
    }
}

// The captions write in the window's text colour, not the buttons'.
void WindowTest::captionColour() {
    // The label takes the colours over from the window's palette. Red and blue are pure, so a
    // pixel fully covered by a letter can be told by equality.
    QPalette palette = form_->palette();
    palette.setColor(QPalette::WindowText, QColor(0xff, 0x00, 0x00));
    palette.setColor(QPalette::ButtonText, QColor(0x00, 0x00, 0xff));
    form_->setPalette(palette);
    const QImage image = child("Label1")->grab().toImage();
    int windowText = 0;
    int buttonText = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Adds 1 for each exact match. Pixels at the edges of letters may be blends of ink and
            // background and count for neither colour, so the test asks for at least one red pixel
            // and no blue one.
            windowText += image.pixel(x, y) == qRgb(0xff, 0x00, 0x00);
            buttonText += image.pixel(x, y) == qRgb(0x00, 0x00, 0xff);
        }
    }
    QVERIFY(windowText > 0);
    QCOMPARE(buttonText, 0);
}

// Colours compare by their RGB value, whatever colour model made them.
static QRgb rgb(const QColor& color) { return color.rgb(); }

void WindowTest::panelLook() {
    reach(kNoOvertakingView);
    auto* panel = child<QLabel>("Panel1");
    // The notice is a label that stands in for a panel: it takes no focus, and its text is centred
    // both ways.
    QCOMPARE(panel->focusPolicy(), Qt::NoFocus);
    QCOMPARE(panel->alignment(), Qt::AlignCenter);
    // The image is 169 x 33 pixels, so its edges are at 0 and 168 across and 0 and 32 down; 80 and
    // 16 lie about the middle of each side.
    const QImage image = panel->grab().toImage();
    const QPalette& palette = panel->palette();
    // A raised bevel one pixel wide: light at the top and left, dark at the
    // bottom and right, red inside.
    QCOMPARE(image.pixel(0, 16), rgb(palette.color(QPalette::Light)));
    QCOMPARE(image.pixel(80, 0), rgb(palette.color(QPalette::Light)));
    QCOMPARE(image.pixel(168, 16), rgb(palette.color(QPalette::Dark)));
    QCOMPARE(image.pixel(80, 32), rgb(palette.color(QPalette::Dark)));
    // Already red one pixel in from the edge, which proves that the bevel is no wider than one
    // pixel.
    QCOMPARE(image.pixel(1, 16), rgb(Qt::red));
    QCOMPARE(image.pixel(80, 1), rgb(Qt::red));
    QCOMPARE(image.pixel(167, 16), rgb(Qt::red));
}

void WindowTest::noticeReadable_data() {
    QTest::addColumn<QString>("palette");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
}

// The notice's text, by its painted pixels: of all the pixels inside the
// bevel, the one that stands out most from the red must be black, 5.25:1.
void WindowTest::noticeReadable() {
    QFETCH(QString, palette);
    usePalette(palette);
    reach(kNoOvertakingView);
    const QImage image = child("Panel1")->grab().toImage();
    // Starts as the background itself, whose contrast to red is 1, so any other colour replaces
    // it. White would reach 1.05 / 0.2626 = 4.0 and black 5.25, so a light text taken from the
    // dark palette ends in another value than black.
    QRgb ink = qRgb(0xff, 0x00, 0x00);
    // Two pixels are left out on each side, the bevel and one more, so that its light and dark
    // lines cannot be taken for text.
    for (int y = 2; y < image.height() - 2; ++y) {
        for (int x = 2; x < image.width() - 2; ++x) {
            if (contrast(image.pixel(x, y), qRgb(0xff, 0, 0)) > contrast(ink, qRgb(0xff, 0, 0))) {
                ink = image.pixel(x, y);
            }
        }
    }
    QCOMPARE(QColor(ink).name(), QStringLiteral("#000000"));
    QVERIFY(contrast(ink, qRgb(0xff, 0, 0)) >= 4.5);
}

void WindowTest::focusMark_data() {
    QTest::addColumn<QString>("palette");
    QTest::addColumn<QString>("control");
    // Six rows: a field, a button and a result field, each with both palettes.
    for (const char* palette : {"light", "dark"}) {
        for (const char* control : {"E_v1", "Rechnen", "E_t"}) {
            QTest::addRow("%s, %s", palette, control) << palette << control;
        }
    }
}

// A control with the focus has a mark around it, by its painted pixels: two
// pixels wide just outside its edges, at least 3:1 against the face colour
// beyond it; the control the focus left has none.
void WindowTest::focusMark() {
    QFETCH(QString, palette);
    QFETCH(QString, control);
    usePalette(palette);
    QWidget* target = child(control.toLatin1().constData());
    // E_v1 already has the focus when the window opens. Moving it to "Ende" first makes the next
    // line a real change of focus for each of the controls.
    child("Ende")->setFocus(Qt::TabFocusReason);
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);
    const QRect box = target->geometry();
    const QImage image = form_->grab().toImage();
    // Points on each side, 1 and 2 pixels out; the face colour 5 out.
    const QPoint middle = box.center();
    // `inner` is the first pixel outside the control. For E_v1, at x 288 with width 121, that is
    // 287 on the left and 409 on the right, since right() is 408.
    const struct {
        QPoint inner;
        QPoint step;  // outwards
    } sides[] = {{QPoint(box.left() - 1, middle.y()), QPoint(-1, 0)},
                 {QPoint(box.right() + 1, middle.y()), QPoint(1, 0)},
                 {QPoint(middle.x(), box.top() - 1), QPoint(0, -1)},
                 {QPoint(middle.x(), box.bottom() + 1), QPoint(0, 1)}};
    for (const auto& side : sides) {
        // Four steps on from `inner` is five pixels out, past the mark: x 283 on the left of E_v1.
        // Measuring the face colour beside each point avoids assuming a value for either palette.
        const QRgb face = image.pixel(side.inner + 4 * side.step);
        for (const QPoint point : {side.inner, side.inner + side.step}) {
            const double ratio = contrast(image.pixel(point), face);
            QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("%1,%2: %3 against %4, %5:1")
                                                  .arg(point.x())
                                                  .arg(point.y())
                                                  .arg(QColor(image.pixel(point)).name(),
                                                       QColor(face).name())
                                                  .arg(ratio, 0, 'f', 2)));
        }
    }
    child("Ende")->setFocus(Qt::TabFocusReason);
    const QImage after = form_->grab().toImage();
    // With the focus gone, the pixel beside the control must have the same colour as the face
    // further out, so nothing of the mark is left behind.
    for (const auto& side : sides) {
        QCOMPARE(QColor(after.pixel(side.inner)).name(),
                 QColor(after.pixel(side.inner + 4 * side.step)).name());
    }
}

// ---- the buttons ----------------------------------------------------------

void WindowTest::calculations_data() { addFormRows(false); }

// The rows come from the table and cover the clicks that end without an error, in the result view
// as well as with the notice.
void WindowTest::calculations() {
    QFETCH(QString, locale);
    QFETCH(QStringList, texts);
    QFETCH(QString, fieldsAfter);
    QFETCH(QString, viewAfter);
    if (!locale.isEmpty()) useLocale(locale);
    enter(texts);
    press("Rechnen");
    QCOMPARE(fields(), fieldsAfter);
    QCOMPARE(view(), viewAfter);
    QCOMPARE(errors_, QStringList());
}

void WindowTest::newValues_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("viewBefore");

    QTest::newRow("from the result view") << QStringList{"100", "105", "15", "15"} << kResultView;
    // The first vehicle is the faster one here, so the window swaps the two and writes the inputs
    // back as 100, 105, 20, 15; "Neue Werte" must still restore the start values.
    QTest::newRow("after an exchange") << QStringList{"105", "100", "15", "20"} << kResultView;
    QTest::newRow("from the no-overtaking view")
        << QStringList{"50", "50", "10", "10"} << kNoOvertakingView;
    QTest::newRow("after a conversion error") << QStringList{"abc", "x", "y", "z"} << kResultView;
    // Six texts, so the result fields are filled too. They are hidden behind the notice, and "Neue
    // Werte" has to blank them all the same.
    QTest::newRow("after typing into the results")
        << QStringList{"50", "50", "10", "10", "abc", "def"} << kNoOvertakingView;
}

void WindowTest::newValues() {
    QFETCH(QStringList, texts);
    QFETCH(QString, viewBefore);
    enter(texts);
    press("Rechnen");
    QCOMPARE(view(), viewBefore);
    press("Clear");
    QCOMPARE(view(), kEntryView);
    // One blank in each result field, where the start had none.
    QCOMPARE(fields(), QStringLiteral("100|105|15|15| | "));
    // And round again: the start values calculate as they did at start.
    press("Rechnen");
    // The two results agree with each other: 95.40 s at 105 km/h is 105 / 3.6 * 95.40 = 2782.50 m.
    QCOMPARE(fields(), QStringLiteral("100|105|15|15|2782,50|95,40"));
    QCOMPARE(view(), kResultView);
}

void WindowTest::ende_data() {
    QTest::addColumn<QString>("view");
    QTest::addColumn<bool>("byFrame");  // else by "Ende"
    for (const QString& view : {kEntryView, kResultView, kNoOvertakingView}) {
        QTest::addRow("Ende, %s", qPrintable(view)) << view << false;
        QTest::addRow("frame, %s", qPrintable(view)) << view << true;
    }
}

// Closing the window ends the event loop with status 0, whether by "Ende"
// or by a close request from the frame.
void WindowTest::ende() {
    QFETCH(QString, view);
    QFETCH(bool, byFrame);
    reach(view);
    // The timer fires once exec() below is running, because the window has to close inside the
    // event loop for its closing to end that loop. With the window as context, the call is dropped
    // if the window is destroyed first.
    QTimer::singleShot(0, form_.get(), [this, byFrame] {
        if (byFrame) {
            // Closes by way of the platform window, the path a close button in the frame takes,
            // and not through the "Ende" handler.
            form_->windowHandle()->close();
        } else {
            press("Ende");
        }
    });
    // If the loop does not end by itself, it is left after ten seconds with 99, and the comparison
    // with 0 fails instead of the test hanging.
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(99); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!form_->isVisible());
}

void WindowTest::editAfterRechnen_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("rechnen");  // else still in the entry view
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");  // typed at the end of the field, or "Backspace"
    QTest::addColumn<QString>("fieldsAfter");
    QTest::addColumn<QString>("viewAfter");

    const QStringList start{"100", "105", "15", "15"};
    QTest::newRow("typed into E_v2 after a result: results emptied")
        << start << true << "E_v2" << "0" << "100|1050|15|15| | " << kResultView;
    QTest::newRow("Backspace in E_L1 after a result: results emptied")
        << start << true << "E_L1" << "Backspace" << "100|105|1|15| | " << kResultView;
    // The exchange writes 100, 105, 20, 15 into the inputs, and the 0 is added to the 15 now in
    // E_L2. The expected 150 thus shows that the key went to the swapped values.
    QTest::newRow("typed into E_L2 after an exchange: results emptied")
        << QStringList{"105", "100", "15", "20"} << true << "E_L2" << "0"
        << "100|105|20|150| | " << kResultView;
    QTest::newRow("typed into E_v1 with the notice shown: rows back, empty")
        << QStringList{"50", "50", "10", "10"} << true << "E_v1" << "1" << "501|50|10|10| | "
        << kResultView;
    QTest::newRow("typed into E_v1 after a conversion error: results emptied")
        << QStringList{"abc", "105", "15", "15"} << true << "E_v1" << "d"
        << "abcd|105|15|15| | " << kResultView;
    // The results stay empty here and do not turn into blanks: before "Rechnen" there is no
    // outcome to take away.
    QTest::newRow("typed into E_v1 before Rechnen: nothing else changes")
        << start << false << "E_v1" << "1" << "1001|105|15|15||" << kEntryView;
    // The result fields can be typed into, but are no inputs: the 9 is appended to 2782,50 and the
    // time beside it stays.
    QTest::newRow("typed into E_w after a result: nothing else changes")
        << start << true << "E_w" << "9" << "100|105|15|15|2782,509|95,40" << kResultView;
}

// An edit of an input after "Rechnen" takes the outcome away, as "Neue
// Werte" does, and leaves the inputs and the buttons; the texts an exchange
// writes back are no edit (the results stay beside them).
void WindowTest::editAfterRechnen() {
    QFETCH(QStringList, texts);
    QFETCH(bool, rechnen);
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QString, fieldsAfter);
    QFETCH(QString, viewAfter);
    enter(texts);
    if (rechnen) press("Rechnen");
    // The row with "abc" has reported its conversion error by now; checking the count here
    // separates an error of the click from one of the edit below.
    QCOMPARE(errors_.size(), texts.front() == QLatin1String("abc") ? 1 : 0);
    auto* edit = child<QLineEdit>(field.toLatin1().constData());
    edit->setFocus();
    // Puts the cursor behind the last character without selecting anything. The window shows its
    // written texts from the beginning, and a selection would be replaced by the typed keys
    // instead of extended.
    edit->end(false);
    if (keys == QLatin1String("Backspace")) {
        QTest::keyClick(edit, Qt::Key_Backspace);
    } else {
        QTest::keyClicks(edit, keys);
    }
    QCOMPARE(fields(), fieldsAfter);
    QCOMPARE(view(), viewAfter);
    QCOMPARE(QApplication::focusWidget(), edit);
}

// ---- errors ---------------------------------------------------------------

void WindowTest::faults_data() { addFormRows(true); }

void WindowTest::faults() {
    QFETCH(QString, locale);
    QFETCH(QStringList, texts);
    QFETCH(QString, fieldsAfter);
    QFETCH(QString, viewAfter);
    QFETCH(QString, box);
    if (!locale.isEmpty()) useLocale(locale);
    enter(texts);
    press("Rechnen");
    // Comparing the whole list also rules out a second error from the same click.
    QCOMPARE(errors_, QStringList{box});
    QCOMPARE(captions_, QStringList{kCaption});
    // What was done before the error stays done: the buttons have changed,
    // the result rows are as they were.
    QCOMPARE(view(), viewAfter);
    QCOMPARE(fields(), fieldsAfter);
}

void WindowTest::handlerLetsErrorsOut() {
    // Called directly, the handler passes the error on instead of showing it.
    enter({"abc", "105", "15", "15"});
    QVERIFY_THROWS_EXCEPTION(calc::ConversionError, form_->RechnenClick());
    // The view had changed before the error was thrown, just as it does with a click on the
    // button.
    QCOMPARE(view(), kResultView);
    // Back to the entry view and the start values, so that the second error starts from the same
    // state as the first.
    form_->ClearClick();
    // A well-formed number, but beyond the range of a double, which ends at about 1.8E308; it
    // therefore raises the arithmetic error and not the conversion error.
    enter({"1E400", "105", "15", "15"});
    QVERIFY_THROWS_EXCEPTION(calc::ArithmeticError, form_->RechnenClick());
    // Both exceptions ended in the macros above, so the error display that a click would have
    // reached was not called.
    QCOMPARE(errors_, QStringList());
}

void WindowTest::writtenTextsShowTheirBeginning_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");

    // The speeds differ by about 3E-14, so dividing by the difference gives a time far too long
    // for a field of 121 pixels. The length of -1000 makes it negative, and losing the sign from
    // view would turn the meaning round.
    QTest::newRow("negative time keeps its minus in view")
        << QStringList{"100", "100,00000000000003", "-1000", "0"} << "E_t"
        << "-1,26663739519795E17";
    QTest::newRow("huge time keeps its first digit in view")
        << QStringList{"0", "3,6E-300", "8,88888888888888", "0"} << "E_t"
        << "8,88888888888888E300";
    // E_L2 is moved to E_L1 because the first vehicle is the faster one, so here an input field
    // gets the long text from the window.
    QTest::newRow("length written back after an exchange keeps its minus in view")
        << QStringList{"105", "100", "15", "-1,23456789012345E-300"} << "E_L1"
        << "-1,23456789012345E-300";
}

// A text the window writes shows from its beginning; the user can still
// scroll to its end.
void WindowTest::writtenTextsShowTheirBeginning() {
    QFETCH(QStringList, texts);
    QFETCH(QString, field);
    QFETCH(QString, text);
    enter(texts);
    press("Rechnen");
    auto* edit = child<QLineEdit>(field.toLatin1().constData());
    QCOMPARE(edit->text(), text);
    // A focused field would draw a cursor and a different frame, and the images below could then
    // differ for reasons other than scrolling.
    QVERIFY(!edit->hasFocus());
    // Grabbed before the test moves the cursor, so it shows the part of the text the window left
    // in view. The two grabs after it are the references for the end and the beginning.
    const QImage shown = edit->grab().toImage();
    edit->end(false);
    const QImage end = edit->grab().toImage();
    edit->home(false);
    const QImage beginning = edit->grab().toImage();
    // Guards the comparison below: if the text fitted, all three images would be equal and the
    // test would pass without showing anything.
    QVERIFY2(end != beginning, "the text fits the field, so the case shows nothing");
    QVERIFY(shown == beginning);
}

// ---- keyboard -------------------------------------------------------------

void WindowTest::tabOrder_data() {
    QTest::addColumn<QString>("view");
    QTest::addColumn<QStringList>("cycle");

    // Each cycle ends with the control it began with, so the step from the last control back to
    // the first is tested too.
    QTest::newRow("entry view") << kEntryView
        << QStringList{"E_v1", "E_v2", "E_L1", "E_L2", "Rechnen", "Ende", "E_w", "E_t", "E_v1"};
    QTest::newRow("result view") << kResultView
        << QStringList{"E_v1", "E_v2", "E_L1", "E_L2", "Clear", "Ende", "E_w", "E_t", "E_v1"};
    // The result fields are hidden behind the notice and drop out of the cycle, so Tab goes from
    // "Ende" straight to E_v1.
    QTest::newRow("no-overtaking view") << kNoOvertakingView
        << QStringList{"E_v1", "E_v2", "E_L1", "E_L2", "Clear", "Ende", "E_v1"};
}

void WindowTest::tabOrder() {
    QFETCH(QString, view);
    QFETCH(QStringList, cycle);
    reach(view);
    child(cycle.front().toLatin1().constData())->setFocus();
    QStringList forward{QApplication::focusWidget()->objectName()};
    for (qsizetype i = 1; i < cycle.size(); ++i) {
        // Sent to whichever control has the focus now, as the keyboard would do; sending to a
        // fixed control would not follow the cycle.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(forward, cycle);
    // The forward walk has ended on the last name of the cycle, and the backward one starts there.
    // Each name is put in front, so the list comes out in forward order and compares with the same
    // `cycle`.
    QStringList backward{QApplication::focusWidget()->objectName()};
    for (qsizetype i = 1; i < cycle.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward.prepend(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(backward, cycle);
}

void WindowTest::keysDoNothing_data() {
    QTest::addColumn<QString>("startView");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("viewAfter");
    QTest::addColumn<QString>("fieldsAfter");

    // Empty results, not blanks: a key that ran "Neue Werte" unseen would leave blanks and be
    // noticed.
    const QString start = QStringLiteral("100|105|15|15||");
    const QString results = QStringLiteral("100|105|15|15|2782,50|95,40");
    // Two rows for each of the six fields, the result fields included: Return, and the Enter of
    // the keypad, which has a key code and a modifier of its own.
    for (const char* field : kFields) {
        QTest::addRow("Return in %s", field) << kEntryView << field << int(Qt::Key_Return)
                                             << int(Qt::NoModifier) << kEntryView << start;
        QTest::addRow("Enter in %s", field) << kEntryView << field << int(Qt::Key_Enter)
                                            << int(Qt::KeypadModifier) << kEntryView << start;
    }
    QTest::newRow("Return in E_v1, result view") << kResultView << "E_v1" << int(Qt::Key_Return)
                                                 << int(Qt::NoModifier) << kResultView << results;
    QTest::newRow("Escape in E_v1") << kEntryView << "E_v1" << int(Qt::Key_Escape)
                                    << int(Qt::NoModifier) << kEntryView << start;
    // No caption has an accelerator.
    QTest::newRow("Alt+R") << kEntryView << "Ende" << int(Qt::Key_R) << int(Qt::AltModifier)
                           << kEntryView << start;
    QTest::newRow("Alt+E") << kEntryView << "Rechnen" << int(Qt::Key_E) << int(Qt::AltModifier)
                           << kEntryView << start;
    // The result view is needed for this one, because "Neue Werte" is hidden in the entry view and
    // could not react to its letter there.
    QTest::newRow("Alt+N") << kResultView << "Ende" << int(Qt::Key_N) << int(Qt::AltModifier)
                           << kResultView << results;
    // The keyboard does reach the buttons: space clicks the focused one.
    QTest::newRow("Space on Rechnen") << kEntryView << "Rechnen" << int(Qt::Key_Space)
                                      << int(Qt::NoModifier) << kResultView << results;
}

void WindowTest::keysDoNothing() {
    QFETCH(QString, startView);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, viewAfter);
    QFETCH(QString, fieldsAfter);
    reach(startView);
    QWidget* target = child(focus.toLatin1().constData());
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // A button's mnemonic would press it at once and click it as its
    // animation ends: no button is down.
    for (const QPushButton* button : form_->findChildren<QPushButton*>()) {
        QVERIFY2(!button->isDown(), qPrintable(button->objectName()));
    }
    QCOMPARE(view(), viewAfter);
    QCOMPARE(fields(), fieldsAfter);
    // A dialog would close on Escape; this window must stay open.
    QVERIFY(form_->isVisible());
    QCOMPARE(errors_, QStringList());
}

void WindowTest::enterOnButtons_data() {
    QTest::addColumn<QString>("startView");
    QTest::addColumn<QString>("focus");
    // Key events in turn: +Key pressed, -Key released, *Key a repeat of the
    // held key (a release and a press, both marked as auto-repeated);
    // Return, Enter (the keypad's) or Space.
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("after");  // view @focus, or "closed"

    // The expected end state is the view and, behind the @, the focused control, in the form in
    // which the test puts them together.
    const QString results = kResultView + " @Clear";
    const QString entry = kEntryView + " @Rechnen";
    QTest::newRow("Return on Rechnen") << kEntryView << "Rechnen"
                                       << QStringList{"+Return", "-Return"} << results;
    QTest::newRow("keypad Enter on Rechnen") << kEntryView << "Rechnen"
                                             << QStringList{"+Enter", "-Enter"} << results;
    QTest::newRow("Return held on Rechnen: one calculation, nothing on Neue Werte")
        << kEntryView << "Rechnen"
        << QStringList{"+Return", "*Return", "*Return", "*Return", "-Return"} << results;
    // The first key moves the focus to "Neue Werte" while both keys overlap, so the keypad's press
    // and both releases arrive there. The results must still stand at the end.
    QTest::newRow("keypad Enter pressed while Return is held on Rechnen: released on Neue Werte")
        << kEntryView << "Rechnen" << QStringList{"+Return", "+Enter", "-Return", "-Enter"}
        << results;
    QTest::newRow("Space held on Rechnen: one calculation")
        << kEntryView << "Rechnen" << QStringList{"+Space", "*Space", "*Space", "-Space"}
        << results;
    QTest::newRow("a fresh Return on Neue Werte resets")
        << kResultView << "Clear" << QStringList{"+Return", "-Return"} << entry;
    QTest::newRow("Return held on Neue Werte: one reset, nothing on Rechnen")
        << kResultView << "Clear" << QStringList{"+Return", "*Return", "*Return", "-Return"}
        << entry;
    QTest::newRow("a fresh keypad Enter on Neue Werte after the notice resets")
        << kNoOvertakingView << "Clear" << QStringList{"+Enter", "-Enter"} << entry;
    QTest::newRow("Return on Ende") << kEntryView << "Ende" << QStringList{"+Return", "-Return"}
                                    << "closed";
}

// Enter presses the focused button as Space does, and a press that began on
// "Rechnen" never reaches "Neue Werte", which takes the focus from it.
void WindowTest::enterOnButtons() {
    QFETCH(QString, startView);
    QFETCH(QString, focus);
    QFETCH(QStringList, events);
    QFETCH(QString, after);
    reach(startView);
    child(focus.toLatin1().constData())->setFocus();
    // Looks up the focused control for every single event. A release can therefore reach another
    // button than the press did, which is the very case these rows are about; keyClick() on a
    // fixed button would not show it.
    const auto send = [](QEvent::Type type, const QString& name, bool repeat) {
        const bool keypad = name == QLatin1String("Enter");
        const Qt::Key key = keypad                            ? Qt::Key_Enter
                            : name == QLatin1String("Return") ? Qt::Key_Return
                                                              : Qt::Key_Space;
        QKeyEvent event(type, key, keypad ? Qt::KeypadModifier : Qt::NoModifier,
                        key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r"),
                        repeat);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    };
    for (const QString& event : events) {
        const QString name = event.mid(1);
        if (event.startsWith(u'*')) {
            // A held key arrives as release and press in pairs, both marked as repeats; the final
            // release without the mark comes from the '-' event.
            send(QEvent::KeyRelease, name, true);
            send(QEvent::KeyPress, name, true);
        } else {
            send(event.startsWith(u'+') ? QEvent::KeyPress : QEvent::KeyRelease, name, false);
        }
    }
    // A closed window has no focused control to report, so this case ends here.
    if (after == QLatin1String("closed")) {
        QVERIFY(!form_->isVisible());
        return;
    }
    QCOMPARE(view() + " @" + QApplication::focusWidget()->objectName(), after);
    // The fields follow from the end state: results where the calculation stands, otherwise the
    // start values with the blanks of "Neue Werte", since each row that ends in the entry view
    // went through it.
    QCOMPARE(fields(), after == kResultView + " @Clear"
                           ? QStringLiteral("100|105|15|15|2782,50|95,40")
                           : QStringLiteral("100|105|15|15| | "));
    QCOMPARE(errors_, QStringList());
}

void WindowTest::focusTakesTheHiddenButtonsPlace_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("actions");  // click, tab or space
    QTest::addColumn<QStringList>("after");    // view, then the focused control

    QTest::newRow("click Rechnen, Space, Space")
        << QStringList{"100", "105", "15", "15"} << QStringList{"click", "space", "space"}
        << QStringList{kResultView + " @Clear", kEntryView + " @Rechnen",
                       kResultView + " @Clear"};
    // Tab x4 from E_v1 reaches "Rechnen".
    const QStringList tabs{"tab", "tab", "tab", "tab"};
    // One expected state for each Tab; the two Space presses add theirs behind these four in the
    // rows below.
    const QStringList tabbed{kEntryView + " @E_v2", kEntryView + " @E_L1", kEntryView + " @E_L2",
                             kEntryView + " @Rechnen"};
    QTest::newRow("Tab x4, Space, Space")
        << QStringList{"100", "105", "15", "15"} << tabs + QStringList{"space", "space"}
        << tabbed + QStringList{kResultView + " @Clear", kEntryView + " @Rechnen"};
    QTest::newRow("no overtaking, Space, Space")
        << QStringList{"50", "50", "10", "10"} << tabs + QStringList{"space", "space"}
        << tabbed + QStringList{kNoOvertakingView + " @Clear", kEntryView + " @Rechnen"};
    // The click fails with a conversion error, yet "Rechnen" is already hidden by then, so the
    // focus has to move in this case as well.
    QTest::newRow("conversion error, Space")
        << QStringList{"abc", "105", "15", "15"} << QStringList{"click", "space"}
        << QStringList{kResultView + " @Clear", kEntryView + " @Rechnen"};
}

// When the focused button hides, the focus goes to the button that takes its
// place, never on to "Ende", where the next Space would end the program.
void WindowTest::focusTakesTheHiddenButtonsPlace() {
    QFETCH(QStringList, texts);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, after);
    enter(texts);
    child("E_v1")->setFocus();
    QStringList seen;
    for (const QString& action : actions) {
        if (action == QLatin1String("click")) {
            press("Rechnen");
        } else {
            QWidget* focus = QApplication::focusWidget();
            // Leaves `seen` shorter than `after`, so a closed window shows up as a failed
            // comparison and not as a key sent to a null pointer.
            if (!focus) break;  // the window has closed
            QTest::keyClick(focus, action == QLatin1String("tab") ? Qt::Key_Tab : Qt::Key_Space);
        }
        const QWidget* focus = QApplication::focusWidget();
        // Recorded after every action, so a focus that goes wrong in between is found even if a
        // later step would hide it.
        seen << view() + " @" + (focus ? focus->objectName() : QStringLiteral("nothing"));
    }
    QCOMPARE(seen, after);
    QVERIFY(form_->isVisible());
}

// The toolkit's own texts follow the user's language: the fields' context
// menu under de_DE.
void WindowTest::fieldMenusInGerman() {
    // The caller owns the menu that createStandardContextMenu() returns, hence the unique_ptr. The
    // menu is read without being opened.
    const std::unique_ptr<QMenu> menu(child<QLineEdit>("E_v1")->createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) texts << action->text();
    }
    // In these texts & marks the letter of the mnemonic, and the tab separates the entry from its
    // shortcut, whose key names are translated too.
    QCOMPARE(texts, (QStringList{"&Rückgängig\tStrg+Z", "Wieder&herstellen\tStrg+Y",
                                 "&Ausschneiden\tStrg+X", "&Kopieren\tStrg+C",
                                 "Einf&ügen\tStrg+V", "Löschen", "Alles auswählen\tStrg+A"}));
}

// ---- the decimal separator ------------------------------------------------

void WindowTest::localeChange_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("results");

    // The expected texts differ in the decimal separator alone: German and Swiss German do not
    // share one, and the Arabic row has U+066B between Latin digits.
    QTest::newRow("English") << "en_US" << "2782.50|95.40";
    QTest::newRow("Swiss German") << "de_CH" << "2782.50|95.40";
    QTest::newRow("French") << "fr_FR" << "2782,50|95,40";
    QTest::newRow("Arabic") << "ar_EG" << "2782\u066b50|95\u066b40";
    QTest::newRow("C") << "C" << "2782.50|95.40";
}

void WindowTest::localeChange() {
    QFETCH(QString, locale);
    QFETCH(QString, results);
    // The first round under the German settings shows that the same window, with the same inputs,
    // changes its separator after the locale change.
    press("Rechnen");
    QCOMPARE(fields(), QStringLiteral("100|105|15|15|2782,50|95,40"));
    press("Clear");
    useLocale(locale);
    press("Rechnen");
    QCOMPARE(fields(), "100|105|15|15|" + results);
}

void WindowTest::localeReadAtStart() {
    // init() has already opened a window under the German locale. It is replaced by one made after
    // the change of default, and no LocaleChange event is sent, so the separator can come from the
    // start alone.
    closeForm();
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    // The test clicks and sets texts but sends no keys, so being exposed is enough and there is no
    // wait for activation.
    openForm(Wait::Exposed);
    // 4.5 with a dot must be read as four and a half. The results agree with that: 20.25 s at 100
    // km/h is 562.50 m.
    enter({"80", "100", "18", "4.5"});
    press("Rechnen");
    QCOMPARE(fields(), QStringLiteral("80|100|18|4.5|562.50|20.25"));
}

int main(int argc, char* argv[]) {
    // Set before the application object exists, so the locale and the toolkit's translations start
    // out German; LC_ALL overrides the other LC_ variables of the environment.
    qputenv("LC_ALL", QByteArray(kStartLocale) + ".UTF-8");
    // Made before the application, which reads the platform setting, and declared before it, so it
    // is destroyed after it and the file lasts as long as it is needed. The screen holds the
    // window at its designed place, which takes 913 x 596.
    const auto screen = useOffscreenScreen(QSize(1366, 768));
    Application application(argc, argv);
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
