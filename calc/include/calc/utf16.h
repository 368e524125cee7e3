// The fields' texts, which the window's toolkit and the browser both hold
// as UTF-16, to the UTF-8 that the library reads.
#pragma once

#include <string>
#include <string_view>

namespace calc {

// The UTF-8 of the UTF-16 code units `text`: a surrogate pair as the one
// character it encodes, a lone surrogate (a high one without a low one
// right after it, or a low one without a high one right before it) as
// U+FFFD, every other unit, U+0000 included, as its own character. Nothing
// around a lone surrogate is lost or joined to it.
//   utf8FromUtf16(u"1\xD800" u"0")   -> "1\uFFFD0"
//   utf8FromUtf16(u"\xD83D\xDE97")   -> "\U0001F697"
//   utf8FromUtf16(u"\xDC00\xD800")   -> "\uFFFD\uFFFD"
std::string utf8FromUtf16(std::u16string_view text);

}  // namespace calc
