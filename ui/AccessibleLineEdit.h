// What assistive technology reads of the program's line edits, in place of
// the toolkit's own interface, which Qt 6.4 gets wrong in three ways: its
// word and sentence lookup never returns at the end of a text or in a text
// without a word, it reports the text attributes over empty ranges (a
// screen reader that joins the ranges drops the last character), and its
// character positions lie beside the glyphs.
#pragma once

// From now on every QLineEdit the application makes is reported through an
// interface written against the toolkit's public API: role EditableText,
// name, description, state, value, actions and editing as the toolkit's
// own gives them, and
// - text at, before and after an offset by the items of textItem()
//   (TextItems.h), offsets -1 (the end) and -2 (the cursor) included;
// - one attribute run over the whole text, with no attributes;
// - a character's rectangle around its glyph as the field draws it, and
//   the character under a point;
// - an edit made through the interface counts as the user's, as typing
//   does (QLineEdit::textEdited).
// Call it before the first line edit is made, as a window's constructor
// does before its setupUi; calling it again changes nothing.
void useAccessibleLineEdits();
