// The text of the error box: what the user reads when a calculation fails,
// the same in every edition of the program. UTF-8 in and out.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace calc {

// The message with a full stop appended when its last character sorts after
// "." (as every German message of the calculation does), unchanged
// otherwise; an empty message stays empty.
//   errorText("Gleitkommaüberlauf") -> "Gleitkommaüberlauf."
//   errorText("Halt !") -> "Halt !"      errorText("a/") -> "a/."
std::string errorText(std::string_view message);

// What the error box shows for an error: errorText(error.what()), except for
// a ConversionError, whose text (all of it, NUL bytes included) appears as
// isolatedUserText(text()) between the library's own words; the full stop
// rule then applies to the message with the text as it was.
//   ConversionError("abc") -> "'\u2068abc\u2069' ist kein gültiger Gleitkommawert."
std::string errorText(const std::exception& error);

// The user's text as errorText(const std::exception&) inserts it: C0
// controls and DEL as their Unicode control pictures (U+2400...U+2421), and
// the whole in a bidi isolate, FSI ... PDI, with one more FSI for each PDI
// of the text that has no opener in it and one more PDI for each isolate
// (LRI, RLI, FSI) it leaves open, so that nothing in it can hide, cut or
// reorder the words around it. Every other byte is kept as it is (bytes
// that are not UTF-8 included: none of them is a control or an isolate).
//   isolatedUserText("a\tb") -> "\u2068a\u2409b\u2069"
//   isolatedUserText("\u2069x") -> "\u2068\u2068\u2069x\u2069"
std::string isolatedUserText(std::string_view text);

}  // namespace calc
