// The fields' UTF-16 texts as the library reads them: every character kept,
// each lone surrogate replaced by U+FFFD and nothing else lost with it.
#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

#include "calc/utf16.h"

namespace {

struct Utf16Case {
    const char* name;
    // A view into a literal, which lives as long as the program, so copies of the row stay valid.
    std::u16string_view text;
    std::string_view utf8;
};

void PrintTo(const Utf16Case& utf16Case, std::ostream* out) { *out << utf16Case.name; }

class Utf8FromUtf16 : public testing::TestWithParam<Utf16Case> {};

TEST_P(Utf8FromUtf16, KeepsEveryCharacterAndReplacesLoneSurrogates) {
    // The comparison covers the length too, so characters lost after a NUL would show.
    EXPECT_EQ(calc::utf8FromUtf16(GetParam().text), GetParam().utf8);
}

using namespace std::string_view_literals;

// The boundaries of every range the conversion tells apart, each from both
// sides: one, two and three bytes; the surrogates, high and low, among the
// three-byte units; pairs; lone surrogates at the start, in the middle and
// at the end; a view that ends inside a pair.
const Utf16Case kCases[] = {
    {"Empty", u"", ""},
    {"Digits", u"100", "100"},
    {"NulKept", u"7\u00008"sv, "7\0" "8"sv},
    {"LastOneByte", u"\u007f", "\x7f"},
    {"FirstTwoBytes", u"\u0080", "\xc2\x80"},
    {"TwoBytes", u"\u00e4\u07ff", "\xc3\xa4\xdf\xbf"},
    {"ThreeBytes", u"\u0800\u2068\uffff", "\xe0\xa0\x80\xe2\x81\xa8\xef\xbf\xbf"},
    {"LastBelowTheSurrogates", u"\ud7ff", "\xed\x9f\xbf"},
    {"FirstAboveTheSurrogates", u"\ue000", "\xee\x80\x80"},
    {"LowestPair", u"\xD800\xDC00", "\xf0\x90\x80\x80"},
    {"PairIsOneCharacter", u"\xD83D\xDE97", "\xf0\x9f\x9a\x97"},
    {"HighestPair", u"\xDBFF\xDFFF", "\xf4\x8f\xbf\xbf"},
    // 0xDC00 is the first low surrogate, 0xDBFF the last high one: neither
    // pairs with a unit of its own kind.
    {"TwoLowsAreTwoLoneSurrogates", u"\xDC00\xDC00", "\xef\xbf\xbd\xef\xbf\xbd"},
    {"TwoHighsAreTwoLoneSurrogates", u"\xD800\xDBFF", "\xef\xbf\xbd\xef\xbf\xbd"},
    {"LowBeforeHighIsTwoLoneSurrogates", u"\xDC00\xD800", "\xef\xbf\xbd\xef\xbf\xbd"},
    {"TwoHighsThenALow", u"\xD800\xD83D\xDE97", "\xef\xbf\xbd\xf0\x9f\x9a\x97"},
    {"LoneLowDoesNotEatTheDigitAfterIt", u"\xDC00" u"5", "\xef\xbf\xbd" "5"},
    {"LoneHighDoesNotEatTheDigitAfterIt", u"1\xD800" u"0", "1\xef\xbf\xbd" "0"},
    {"LoneHighBeforeNul", u"\xD800\u0000"sv, "\xef\xbf\xbd\0"sv},
    {"LoneHighAtTheEnd", u"12\xDBFF", "12\xef\xbf\xbd"},
    {"LoneLowAtTheEnd", u"12\xDFFF", "12\xef\xbf\xbd"},
    // The unit after the view's end is not the view's: the high surrogate
    // stands alone.
    {"ViewEndsInsideAPair", std::u16string_view(u"12\xDBFF\xDC00", 3), "12\xef\xbf\xbd"},
};

INSTANTIATE_TEST_SUITE_P(Texts, Utf8FromUtf16, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Utf16Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
