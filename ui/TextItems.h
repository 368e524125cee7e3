// The pieces of a one-line text that assistive technology asks for by
// offset: characters, words, sentences and the line.
#pragma once

#include <QAccessible>
#include <QString>

// A range of UTF-16 offsets, end exclusive; {-1, -1} when the request names
// no place in the text.
struct TextRange {
    int start;
    int end;
    friend bool operator==(TextRange a, TextRange b) { return a.start == b.start && a.end == b.end; }
};

enum class TextSide { Before, At, After };

// The item of kind `boundary` at, before or after `offset` (0 to the text's
// length; -1 stands for the length). The items tile the text:
// - CharBoundary: grapheme clusters (a surrogate pair is one);
// - WordBoundary: each word, and each run between two words, as the
//   toolkit's word boundaries give them ("Ab. Cd": "Ab", ". ", "Cd";
//   "2782,50" is one word; " " one run);
// - SentenceBoundary: sentences ("Ab. Cd": "Ab. ", "Cd");
// - LineBoundary, ParagraphBoundary, NoBoundary: the whole text, one item.
// At: the item holding `offset`. At the end of the text no item begins, so
// the range is empty there, {length, length}, except for the line, which
// holds its end. Before: the item that ends where the item at `offset`
// begins, {0, 0} when there is none. After: the item that begins where the
// item at `offset` ends, {length, length} when there is none. Every call
// returns after at most one pass over the text.
//   textItem("Ab. Cd", WordBoundary, 3, At)     -> {2, 4}
//   textItem("Ab. Cd", WordBoundary, 3, After)  -> {4, 6}
//   textItem("100", WordBoundary, 3, At)        -> {3, 3}
//   textItem("100", WordBoundary, 3, Before)    -> {0, 3}
//   textItem("100", CharBoundary, 4, At)        -> {-1, -1}
TextRange textItem(const QString& text, QAccessible::TextBoundaryType boundary, int offset,
                   TextSide side);
