#include "ErrorBox.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "AccessibleRole.h"
#include "FrameMargins.h"

ErrorBox::ErrorBox(const QString& caption, const QString& text, QWidget* parent)
    : QDialog(parent), view_(new QPlainTextEdit(this)), ok_(nullptr) {
    setWindowTitle(caption);
    setWindowModality(Qt::ApplicationModal);
    // Announced as a message box is: a screen reader reads an alert's
    // title and description as it appears; the text view itself is read
    // only once it has the focus.
    setAccessibleRole(this, QAccessible::AlertMessage);
    setAccessibleDescription(text);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()
                        ->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this)
                        .pixmap(QSize(iconSize, iconSize), devicePixelRatio()));
    icon->setAlignment(Qt::AlignTop);

    // A read-only text view rather than a label: it wraps inside a word
    // where it must, scrolls, and lets the user select all of the text.
    view_->setObjectName(QStringLiteral("text"));
    view_->setReadOnly(true);
    view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view_->setFrameShape(QFrame::NoFrame);
    QPalette palette = view_->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    view_->setPalette(palette);
    QTextDocument* document = view_->document();
    document->setDocumentMargin(0);
    QTextOption option = document->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document->setDefaultTextOption(option);
    view_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Every line wraps to the view's width, so nothing lies beyond it.
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setPlainText(text);
    view_->setAccessibleName(text);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->addWidget(icon, 0, 0);
    grid->addWidget(view_, 0, 1);
    grid->addWidget(buttons, 1, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(0, 1);

    fitToScreen(text);
    ok_->setFocus(Qt::OtherFocusReason);
}

QString ErrorBox::text() const { return view_->document()->toRawText(); }

// The text is laid out at the width a message box would give it (half the
// screen, at most 500 pixels, less for a short text); the box takes the size
// that shows all of it, or the screen's available area less the frame the
// parent window has, whichever is smaller.
void ErrorBox::fitToScreen(const QString& text) {
    QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen->availableGeometry();
    const QMargins frame = over && over->isVisible() ? frameMargins(over) : QMargins();
    const QSize limit = available.size().shrunkBy(frame);

    const QFontMetrics metrics(view_->font());
    const int wrapWidth = std::min(available.width() / 2, 500);
    int longest = 0;
    for (const QString& line : text.split(QChar::ParagraphSeparator)) {
        longest = std::max(longest, metrics.horizontalAdvance(line));
    }
    const int textWidth = std::min(longest + 1, wrapWidth);
    // Laid out as the view lays out its lines.
    qreal textHeight = 0;
    for (QTextBlock block = view_->document()->begin(); block.isValid(); block = block.next()) {
        QTextLayout lines(block.text(), view_->font());
        lines.setTextOption(view_->document()->defaultTextOption());
        lines.beginLayout();
        for (QTextLine line = lines.createLine(); line.isValid(); line = lines.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(textWidth);
            textHeight += line.height();
        }
        lines.endLayout();
    }
    // A little room beyond the laid-out text, so that the view wraps where
    // the measure did and shows no scroll bar for a text that fits.
    const QSize wanted(textWidth + metrics.averageCharWidth(),
                       static_cast<int>(std::ceil(textHeight)) + 2);

    view_->setFixedSize(wanted);
    const QSize whole = sizeHint();
    view_->setMinimumSize(metrics.averageCharWidth() * 4, metrics.height());
    view_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(whole.boundedTo(limit));
}
