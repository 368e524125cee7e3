#include "TextItems.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace {

// Where the items of the text begin, its length last: 0 and the length are
// always among them.
std::vector<int> itemStarts(const QString& text, QAccessible::TextBoundaryType boundary) {
    const int length = static_cast<int>(text.size());
    std::vector<int> starts{0};
    QTextBoundaryFinder::BoundaryType type = QTextBoundaryFinder::Grapheme;
    switch (boundary) {
    case QAccessible::CharBoundary:
        type = QTextBoundaryFinder::Grapheme;
        break;
    case QAccessible::WordBoundary:
        type = QTextBoundaryFinder::Word;
        break;
    case QAccessible::SentenceBoundary:
        type = QTextBoundaryFinder::Sentence;
        break;
    default:
        if (length > 0) starts.push_back(length);
        return starts;
    }
    QTextBoundaryFinder finder(type, text);
    // Each step moves forward by at least one unit and the finder answers -1
    // past the end, so the loop ends after at most `length` steps.
    for (int step = 0; step < length; ++step) {
        const qsizetype at = finder.toNextBoundary();
        if (at <= starts.back() || at >= length) break;
        if (finder.boundaryReasons() &
            (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)) {
            starts.push_back(static_cast<int>(at));
        }
    }
    if (length > 0) starts.push_back(length);
    return starts;
}

}  // namespace

TextRange textItem(const QString& text, QAccessible::TextBoundaryType boundary, int offset,
                   TextSide side) {
    const int length = static_cast<int>(text.size());
    if (offset == -1) offset = length;
    if (offset < 0 || offset > length) return {-1, -1};
    const bool wholeLine = boundary != QAccessible::CharBoundary &&
                           boundary != QAccessible::WordBoundary &&
                           boundary != QAccessible::SentenceBoundary;
    const std::vector<int> starts = itemStarts(text, boundary);
    // The item at the offset: starts[i] <= offset < starts[i + 1]; at the
    // end, the empty item {length, length}, which the line does not have.
    std::size_t i = static_cast<std::size_t>(
        std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin());
    i = i == 0 ? 0 : i - 1;
    TextRange at = {starts[i], i + 1 < starts.size() ? starts[i + 1] : length};
    if (wholeLine) at = {0, length};

    switch (side) {
    case TextSide::At:
        return at;
    case TextSide::Before: {
        if (at.start == 0) return {0, 0};
        const auto end = std::lower_bound(starts.begin(), starts.end(), at.start);
        return {*(end - 1), at.start};
    }
    case TextSide::After: {
        if (at.end >= length) return {length, length};
        const auto begin = std::upper_bound(starts.begin(), starts.end(), at.end);
        return {at.end, *begin};
    }
    }
    return {-1, -1};
}
