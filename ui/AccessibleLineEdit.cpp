/*
 * Replaces the accessibility interface of QLineEdit widgets with one that reads, measures and
 * edits the field directly. The installed factory wraps each field in an object that keeps no text
 * or geometry of its own, so each answer is taken from the widget at the time of the call. Text
 * lookups go through a masked copy of the content to textItem(), geometry goes through a fresh
 * one-line layout aligned with the field's cursor rectangle, and edits first select a checked
 * range and then use the field's own editing calls.
 */
#include "AccessibleLineEdit.h"

#include <QAccessibleWidget>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <memory>

#include "TextItems.h"

namespace {

// The toolkit's cursor rectangle (Qt::ImCursorRectangle) reaches this far
// to the left of the cursor's line (QWidgetLineControl::rectForPos).
constexpr int kCursorRectLead = 5;

class AccessibleLineEdit : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    // Controlling signals let the toolkit report objects connected to them as controlled by this
    // field.
    explicit AccessibleLineEdit(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    // The cast needs no check because the constructor accepts nothing but a QLineEdit.
    QLineEdit* lineEdit() const { return static_cast<QLineEdit*>(widget()); }

    // The result is a void pointer, so each cast must first select the matching base: with several
    // bases their addresses differ inside the object, and returning plain this would give the
    // caller a wrong one.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        QString text;
        if (t == QAccessible::Value) text = content();
        if (text.isEmpty()) text = QAccessibleWidget::text(t);
        // The placeholder serves as the description only when the widget has none of its own.
        if (text.isEmpty() && t == QAccessible::Description) text = lineEdit()->placeholderText();
        return text;
    }

    void setText(QAccessible::Text t, const QString& text) override {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        // A new value replaces the whole content through the editing path, so it counts as the
        // user's edit.
        replaceText(0, characterCount(), text);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const QLineEdit* edit = lineEdit();
        if (edit->isReadOnly()) {
            state.readOnly = true;
        } else {
            state.editable = true;
        }
        // Every echo mode but Normal counts as a password, the same test by which content() masks
        // the text.
        if (edit->echoMode() != QLineEdit::Normal) state.passwordEdit = true;
        state.selectable = true;
        if (edit->hasSelectedText()) state.selected = true;
        if (edit->contextMenuPolicy() != Qt::NoContextMenu &&
            edit->contextMenuPolicy() != Qt::PreventContextMenu) {
            state.hasPopup = true;
        }
        return state;
    }

    // ---- text

    QString text(int startOffset, int endOffset) const override {
        // Offsets are half-open: 1 to 3 in "abcd" gives "bc".
        if (startOffset > endOffset) return QString();
        return content().mid(startOffset, endOffset - startOffset);
    }

    // Counts UTF-16 units, so a character outside the basic plane counts as two. The masked
    // content has the same length, which keeps offsets valid for both.
    int characterCount() const override { return static_cast<int>(lineEdit()->text().size()); }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override {
        return item(offset, boundary, TextSide::Before, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override {
        return item(offset, boundary, TextSide::At, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override {
        return item(offset, boundary, TextSide::After, startOffset, endOffset);
    }

    // The field has no attributes of its own: one run spans all of it.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        // An offset equal to the length is still valid: with five characters, offset 5 reports the
        // run 0 to 5, while 6 reports -1 and -1.
        const int length = characterCount();
        if (offset == -1) offset = length;
        if (offset == -2) offset = cursorPosition();
        if (offset < 0 || offset > length) {
            *startOffset = *endOffset = -1;
        } else {
            *startOffset = 0;
            *endOffset = length;
        }
        return QString();
    }

    // ---- cursor and selection

    int cursorPosition() const override { return lineEdit()->cursorPosition(); }
    void setCursorPosition(int position) override { lineEdit()->setCursorPosition(position); }

    int selectionCount() const override { return lineEdit()->hasSelectedText() ? 1 : 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        // The field has at most one selection, so index 0 is the only one with a range to report.
        if (selectionIndex != 0) return;
        *startOffset = static_cast<int>(lineEdit()->selectionStart());
        *endOffset = *startOffset + static_cast<int>(lineEdit()->selectionLength());
    }
    // Adding a selection replaces the current one, since the field cannot hold two.
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) lineEdit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) lineEdit()->setSelection(startOffset, endOffset - startOffset);
    }

    // The field scrolls to keep its cursor visible, so visiting the end and then the start brings
    // the range into view, with the start taking precedence. The cursor stays at startIndex.
    void scrollToSubstring(int startIndex, int endIndex) override {
        lineEdit()->setCursorPosition(endIndex);
        lineEdit()->setCursorPosition(startIndex);
    }

    // ---- geometry

    QRect characterRect(int offset) const override {
        if (offset < 0 || offset >= characterCount()) return QRect();
        const Shown shown = layOut();
        const QTextLine line = shown.layout->lineAt(0);
        // In right-to-left text the next offset lies to the left, hence the minimum and the
        // absolute difference. The left edge is rounded down and the width up: edges 10.4 and 17.9
        // give x 10 and width 8, before the origin is added.
        const qreal left = line.cursorToX(offset);
        const qreal right = line.cursorToX(offset + 1);
        const int x = shown.origin.x() + static_cast<int>(std::floor(std::min(left, right)));
        const int width = static_cast<int>(std::ceil(std::abs(right - left)));
        const QRect rect(x, shown.origin.y(), width, lineEdit()->fontMetrics().height());
        return QRect(lineEdit()->mapToGlobal(rect.topLeft()), rect.size());
    }

    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = lineEdit()->mapFromGlobal(point);
        if (!lineEdit()->rect().contains(local) || characterCount() == 0) return -1;
        // Subtracting the origin turns the point into a position on the laid-out line, which also
        // accounts for scrolling. CursorOnCharacter picks the character under the point, not the
        // nearest gap between two.
        const Shown shown = layOut();
        return shown.layout->lineAt(0).xToCursor(local.x() - shown.origin.x(),
                                                 QTextLine::CursorOnCharacter);
    }

    // ---- editing, as typing edits: with the undo history, the length limit
    // and QLineEdit::textEdited

    void deleteText(int startOffset, int endOffset) override {
        if (!select(startOffset, endOffset)) return;
        lineEdit()->del();
    }
    void insertText(int offset, const QString& text) override {
        if (!select(offset, offset)) return;
        lineEdit()->insert(text);
    }
    // insert() replaces whatever is selected, so selecting the range first makes this a single
    // replacement.
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        if (!select(startOffset, endOffset)) return;
        lineEdit()->insert(text);
    }

private:
    // The text as assistive technology reads it: a password's characters
    // are not given away.
    QString content() const {
        const QLineEdit* edit = lineEdit();
        if (edit->echoMode() == QLineEdit::Normal) return edit->text();
        return QString(edit->text().size(), u'*');
    }

    // Shared by the before, at and after lookups. The cursor offset -2 is resolved here, while -1
    // is passed on to textItem(). A negative start means no item was found: the text is then
    // empty, and the offsets are still written.
    QString item(int offset, QAccessible::TextBoundaryType boundary, TextSide side,
                 int* startOffset, int* endOffset) const {
        if (offset == -2) offset = cursorPosition();
        const QString text = content();
        const TextRange range = textItem(text, boundary, offset, side);
        *startOffset = range.start;
        *endOffset = range.end;
        if (range.start < 0) return QString();
        return text.mid(range.start, range.end - range.start);
    }

    // Accepts only 0 <= start <= end <= length and otherwise leaves the field untouched, so
    // callers must stop on false. An empty range places the cursor, which is where a following
    // insert() goes.
    bool select(int startOffset, int endOffset) const {
        const int length = characterCount();
        if (startOffset < 0 || startOffset > endOffset || endOffset > length) return false;
        lineEdit()->setSelection(startOffset, endOffset - startOffset);
        if (startOffset == endOffset) lineEdit()->setCursorPosition(startOffset);
        return true;
    }

    // The field's text laid out as the field draws it, and where in the
    // field the start of its line stands (the top of the line, the x of
    // offset 0).
    struct Shown {
        // A QTextLine refers to its layout, so the layout must outlive any line taken from it.
        // Holding it by pointer also lets the struct be returned, as a QTextLayout cannot be
        // copied.
        std::unique_ptr<QTextLayout> layout;
        QPoint origin;
    };

    Shown layOut() const {
        const QLineEdit* edit = lineEdit();
        // Uses the displayed text, so that a masked field is measured by its mask characters.
        Shown shown{std::make_unique<QTextLayout>(edit->displayText(), edit->font()), QPoint()};
        QTextOption option;
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        option.setTextDirection(edit->layoutDirection());
        shown.layout->setTextOption(option);
        shown.layout->beginLayout();
        const QTextLine line = shown.layout->createLine();
        shown.layout->endLayout();

        // Across, the field scrolls a long text, by an amount only its
        // cursor rectangle tells.
        const QRect cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // Subtracting the cursor's place in the line from its place in the field leaves the line's
        // start. With a rectangle at x 45 and the cursor 120 along the line, that is 45 + 5 - 120
        // = -70: the text is scrolled 70 pixels beyond the left edge.
        const int x = cursor.x() + kCursorRectLead -
                      static_cast<int>(std::lround(line.cursorToX(edit->cursorPosition())));
        // Down, the line stands centred in the contents rectangle, as the
        // field's paint event puts it; the cursor rectangle's top lies
        // above it.
        QStyleOptionFrame frame;
        // initFrom() fills in the rectangle and state, so the adjustments below must come after
        // it.
        frame.initFrom(edit);
        frame.rect = edit->contentsRect();
        frame.lineWidth =
            edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit) : 0;
        frame.midLineWidth = 0;
        frame.state |= QStyle::State_Sunken;
        if (edit->isReadOnly()) frame.state |= QStyle::State_ReadOnly;
        const QRect contents = edit->style()
                                   ->subElementRect(QStyle::SE_LineEditContents, &frame, edit)
                                   .marginsRemoved(edit->textMargins());
        const int lineHeight = edit->fontMetrics().height();
        // For contents at y 3 with height 20 and a line height of 15, the centred line starts at 3
        // + 6 / 2 = 6, a top-aligned one at 4 and a bottom-aligned one at 22 + 1 - 15 - 1 = 7.
        int y = contents.y() + (contents.height() - lineHeight + 1) / 2;
        if (edit->alignment() & Qt::AlignTop) y = contents.y() + 1;
        if (edit->alignment() & Qt::AlignBottom) y = contents.bottom() + 1 - lineHeight - 1;
        shown.origin = QPoint(x, y);
        return shown;
    }
};

// Returning nullptr declines the object, leaving it to the toolkit's other factories. A returned
// interface belongs to the toolkit, which deletes it.
QAccessibleInterface* lineEditInterface(const QString& className, QObject* object) {
    if (className != QLatin1String("QLineEdit") || !object || !object->isWidgetType()) {
        return nullptr;
    }
    auto* edit = qobject_cast<QLineEdit*>(object);
    return edit ? new AccessibleLineEdit(edit) : nullptr;
}

}  // namespace

// The toolkit caches an object's interface once it has been queried, so a field queried earlier
// keeps the one it had.
void useAccessibleLineEdits() {
    // The toolkit keeps each factory once.
    QAccessible::installFactory(lineEditInterface);
}
