/*
 * Holds the texts shown for errors to exact expected strings. Three table-driven suites pass a
 * message, a user's text or the text of a ConversionError through errorText or isolatedUserText,
 * and a last plain test covers other exception types. The suites share one row type and one naming
 * function, but each needs its own fixture class because GoogleTest ties rows to a suite through
 * it.
 */
#include "calc/error_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "calc/extended.h"
#include "calc/number_text.h"

namespace {

// input: the message, the user's text or the text of a ConversionError.
struct TextCase {
    const char* name;
    // A view rather than a C string, so that a row can carry a NUL inside its text.
    std::string_view input;
    std::string_view shown;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const TextCase& textCase, std::ostream* out) { *out << textCase.name; }

std::string caseName(const testing::TestParamInfo<TextCase>& info) { return info.param.name; }

class FullStop : public testing::TestWithParam<TextCase> {};

TEST_P(FullStop, AppendedAfterCharactersThatSortAfterTheDot) {
    EXPECT_EQ(calc::errorText(GetParam().input), GetParam().shown);
}

// The last character's code decides: '/' (0x2F) lies just above '.' (0x2E) and gains a full stop,
// '-' (0x2D) just below gains none. The Hebrew letter ends in byte 0x90, negative in a signed
// char, so a plain signed comparison would miss it.
const TextCase kFullStopCases[] = {
    {"Conversion", "'abc' ist kein gültiger Gleitkommawert", "'abc' ist kein gültiger Gleitkommawert."},
    {"EndsInAnUmlaut", "Gleitkommaüberlauf", "Gleitkommaüberlauf."},
    {"EndsInAnApostrophe", "'x'", "'x'"},
    {"EndsInADot", "Fertig.", "Fertig."},
    {"EndsInAnExclamationMark", "Halt !", "Halt !"},
    {"EndsInAHyphen", "a-", "a-"},
    {"EndsInASlash", "a/", "a/."},
    {"EndsInADigit", "1E400", "1E400."},
    {"EndsInABlank", "'a '", "'a '"},
    {"EndsInHebrew", "\u05d0", "\u05d0."},
    {"Markup", "<b>x</b>", "<b>x</b>."},
    {"Empty", "", ""},
};
INSTANTIATE_TEST_SUITE_P(Messages, FullStop, testing::ValuesIn(kFullStopCases), caseName);

class Isolated : public testing::TestWithParam<TextCase> {};

TEST_P(Isolated, ControlsAsPicturesInOneBalancedIsolate) {
    EXPECT_EQ(calc::isolatedUserText(GetParam().input), GetParam().shown);
}

using namespace std::string_view_literals;

// A control c below 0x20 becomes U+2400 + c, so tab (9) gives U+2409; DEL has its own picture,
// U+2421. Isolates left open are closed before the final U+2069, while a U+2069 without an opener
// gets a U+2068 at the front of the text. U+2065 and U+206A sit just outside the isolate
// characters and stay uncounted.
const TextCase kIsolatedCases[] = {
    {"Plain", "abc", "\u2068abc\u2069"},
    {"Empty", "", "\u2068\u2069"},
    {"Nul", "7\0" "8"sv, "\u20687\u24008\u2069"},
    {"TabLineFeedCarriageReturn", "a\tb\nc\rd", "\u2068a\u2409b\u240ac\u240dd\u2069"},
    {"EscapeAndUnitSeparator", "\x1b[31m\x1f", "\u2068\u241b[31m\u241f\u2069"},
    {"Del", "1\x7f", "\u20681\u2421\u2069"},
    {"RightToLeftOverrideContained", "\u202e12", "\u2068\u202e12\u2069"},
    {"BalancedIsolate", "\u2067a\u2069", "\u2068\u2067a\u2069\u2069"},
    {"PdiThatWouldCloseTheIsolate", "\u2069\u202e12", "\u2068\u2068\u2069\u202e12\u2069"},
    {"IsolatesLeftOpen", "\u2066\u2067\u05d0", "\u2068\u2066\u2067\u05d0\u2069\u2069\u2069"},
    {"PdiAfterItsOpenerAndOneWithout", "\u2066\u2069\u2069", "\u2068\u2068\u2066\u2069\u2069\u2069"},
    {"OtherCharactersAsTheyAre", "\u0085\u00a0\u05d0\u2065\u206a", "\u2068\u0085\u00a0\u05d0\u2065\u206a\u2069"},
    {"BytesThatAreNotUtf8KeptAsTheyAre", "\xe2\x81\xff\x80", "\u2068\xe2\x81\xff\x80\u2069"},
    // An isolate's first two bytes at the end of the text open nothing, the
    // byte after the view's end not being the text's.
    {"IsolateCutByTheEndOfTheText", std::string_view("a\xe2\x81\xa6", 3), "\u2068a\xe2\x81\u2069"},
};
INSTANTIATE_TEST_SUITE_P(UserTexts, Isolated, testing::ValuesIn(kIsolatedCases), caseName);

class ConversionErrorText : public testing::TestWithParam<TextCase> {};

TEST_P(ConversionErrorText, TheUserTextIsolatedBetweenTheLibrarysWords) {
    EXPECT_EQ(calc::errorText(calc::ConversionError(GetParam().input)), GetParam().shown);
}

// The literal "1\0" "2" is split because "\02" would be read as one octal escape. Read as a C
// string, that message would end at the NUL.
const TextCase kConversionCases[] = {
    {"Letters", "abc", "'\u2068abc\u2069' ist kein gültiger Gleitkommawert."},
    {"Empty", "", "'\u2068\u2069' ist kein gültiger Gleitkommawert."},
    {"NulDoesNotCutTheMessage", "1\0" "2"sv, "'\u20681\u24002\u2069' ist kein gültiger Gleitkommawert."},
    {"Markup", "<img src=x>", "'\u2068<img src=x>\u2069' ist kein gültiger Gleitkommawert."},
    {"OverrideAndPdi", "\u2069\u202e", "'\u2068\u2068\u2069\u202e\u2069' ist kein gültiger Gleitkommawert."},
};
INSTANTIATE_TEST_SUITE_P(Texts, ConversionErrorText, testing::ValuesIn(kConversionCases), caseName);

TEST(ErrorText, OtherErrorsGiveTheirMessageWithTheFullStopRule) {
    const calc::ArithmeticError overflow(calc::FloatFault::Overflow);
    EXPECT_EQ(calc::errorText(overflow), calc::errorText(std::string_view(overflow.what())));
    EXPECT_EQ(calc::errorText(std::runtime_error("Halt !")), "Halt !");
    EXPECT_EQ(calc::errorText(std::runtime_error("Gleitkommaüberlauf")), "Gleitkommaüberlauf.");
}

}  // namespace
