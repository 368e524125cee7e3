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

const Utf16Case kCases[] = {
    {"Empty", u"", ""},
    {"Digits", u"100", "100"},
    {"NulKept", u"7\u00008"sv, "7\0" "8"sv},
    {"TwoBytes", u"\u00e4\u07ff", "\xc3\xa4\xdf\xbf"},
    {"ThreeBytes", u"\u0800\u2068\uffff", "\xe0\xa0\x80\xe2\x81\xa8\xef\xbf\xbf"},
    {"PairIsOneCharacter", u"\xD83D\xDE97", "\xf0\x9f\x9a\x97"},
    {"HighestPair", u"\xDBFF\xDFFF", "\xf4\x8f\xbf\xbf"},
    {"LoneHighDoesNotEatTheDigitAfterIt", u"1\xD800" u"0", "1\xef\xbf\xbd" "0"},
    {"LoneLowDoesNotEatTheDigitAfterIt", u"\xDC00" u"5", "\xef\xbf\xbd" "5"},
    {"LoneHighAtTheEnd", u"12\xDBFF", "12\xef\xbf\xbd"},
    {"LowBeforeHighIsTwoLoneSurrogates", u"\xDC00\xD800", "\xef\xbf\xbd\xef\xbf\xbd"},
    {"TwoHighsThenALow", u"\xD800\xD83D\xDE97", "\xef\xbf\xbd\xf0\x9f\x9a\x97"},
    {"LoneHighBeforeNul", u"\xD800\u0000"sv, "\xef\xbf\xbd\0"sv},
};

INSTANTIATE_TEST_SUITE_P(Texts, Utf8FromUtf16, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Utf16Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
