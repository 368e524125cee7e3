#include "calc/overtaking.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>

namespace {

using calc::ArithmeticError;
using calc::ConversionError;
using calc::FloatFault;

struct WorkedCase {
    const char* name;
    std::array<const char*, 4> texts;                // v1, v2, L1, L2 with a comma
    bool exchanged;
    std::array<const char*, 4> writtenBack;          // when exchanged
    bool feasible;
    const char* w;
    const char* t;
};

const WorkedCase kWorkedCases[] = {
    {"StartValues", {"100", "105", "15", "15"}, false, {}, true, "2782,50", "95,40"},
    {"FasterFirstIsExchanged", {"105", "100", "15", "20"}, true, {"100", "105", "20", "15"},
     true, "2887,50", "99,00"},
    {"FractionalLength", {"80", "100", "18", "4,5"}, false, {}, true, "562,50", "20,25"},
    {"ExchangeWritesGeneralFormat", {"120", "100", "7,5", "16,5"}, true,
     {"100", "120", "16,5", "7,5"}, true, "804,00", "24,12"},
    {"ZeroSpeed", {"0", "100", "5", "5"}, false, {}, true, "60,00", "2,16"},
    {"EqualSpeeds", {"50", "50", "10", "10"}, false, {}, false, "", ""},
    // s = ((L1 + L2) + gap1) + gap2: the lengths cancel first and exactly;
    // any other order loses the safety distances to the 1E20 and gives 0.
    {"SumOrderLengthsFirst", {"1", "2", "1E20", "-1E20"}, false, {}, true, "3,00", "5,40"},
    // The gaps cancel each other only when added one after the other to the
    // lengths' sum: (L1 + L2) + (gap1 + gap2) would give 2 and w = 1,00.
    {"SumOrderGapsAddedOneByOne",
     {"-2361183241434822606848", "2361183241434822606848", "1", "1"}, false, {}, true, "0,00",
     "0,00"},
    // (L1 + L2) + gap1 cancels to its last bits at extended precision; an
    // add that puts the exponent one too high after cancelling doubles s.
    {"SumCancelsToTheLastBits",
     {"-4,2860344287450693E301", "-9,293855677986144E282", "2,1430172143725344E301",
      "2,3780653216047046E285"},
     false, {}, true, "1,25955231460491E264", "0,00"},
};

void PrintTo(const WorkedCase& c, std::ostream* os) { *os << c.name; }

// The texts with every comma turned into the given separator.
std::string withSeparator(const char* text, const std::string& separator) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == ',') out += separator; else out += *p;
    }
    return out;
}

class WorkedCases : public testing::TestWithParam<std::tuple<WorkedCase, std::string>> {};

TEST_P(WorkedCases, WholeCalculation) {
    const auto& [c, sep] = GetParam();
    auto input = calc::readInput(withSeparator(c.texts[0], sep), withSeparator(c.texts[1], sep),
                                 withSeparator(c.texts[2], sep), withSeparator(c.texts[3], sep), sep);
    const calc::VehicleOrder order = calc::orderVehicles(input, sep);
    ASSERT_EQ(order.exchanged(), c.exchanged);
    if (c.exchanged) {
        for (int i = 0; i < 4; ++i) EXPECT_EQ(order.texts[i], withSeparator(c.writtenBack[i], sep)) << i;
    }
    const calc::OvertakingOutcome outcome = calc::computeOvertaking(input);
    ASSERT_EQ(outcome.feasible, c.feasible);
    if (c.feasible) {
        EXPECT_EQ(calc::formatFixed2(outcome.w, sep), withSeparator(c.w, sep));
        EXPECT_EQ(calc::formatFixed2(outcome.t, sep), withSeparator(c.t, sep));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WorkedCases,
    testing::Combine(testing::ValuesIn(kWorkedCases),
                     testing::Values(std::string(","), std::string("."), std::string("\u066b"))),
    [](const auto& info) {
        const std::string& sep = std::get<1>(info.param);
        const char* tag = sep == "," ? "Comma" : sep == "." ? "Dot" : "ArabicSeparator";
        return std::string(std::get<0>(info.param).name) + "_" + tag;
    });

using calc::OvertakingInput;

// Results whose last bits the printed texts do not show, against the x87
// unit's calculation; each row pins one rounding step of the model.
struct BitExactCase {
    const char* name;
    OvertakingInput input;
    double t;
    double w;
};

void PrintTo(const BitExactCase& c, std::ostream* os) { *os << c.name; }

class ComputeBitExact : public testing::TestWithParam<BitExactCase> {};

TEST_P(ComputeBitExact, EveryStepRoundedAsTheModelSays) {
    const BitExactCase& c = GetParam();
    const calc::OvertakingOutcome outcome = calc::computeOvertaking(c.input);
    ASSERT_TRUE(outcome.feasible);
    EXPECT_EQ(outcome.t, c.t) << std::hexfloat << outcome.t;
    EXPECT_EQ(outcome.w, c.w) << std::hexfloat << outcome.w;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ComputeBitExact,
    testing::Values(
        // Just below the printed 2782,50 and 95,40.
        BitExactCase{"StartValues", {100, 105, 15, 15}, 95.39999999999998, 2782.4999999999995},
        // u2 - u1 is inexact in binary64: t divides by the stored
        // difference, not by the extended one.
        BitExactCase{"DuStoredBeforeTheDivision", {0.1, 250.1, 114.35, 71.49},
                     0x1.1e8ff327aa68fp+2, 0x1.37107af20ea5ap+8},
        // s is rounded to binary64 once, after the last add; storing the
        // partial sums rounds it twice.
        BitExactCase{"SumStoredOnce", {3.5, 282.7, 0.55, 27310}, 0x1.61fca4e572489p+8,
                     0x1.b25737374ec7ep+14},
        // Speeds near the bottom of the normal range: their m/s values and
        // du are subnormal, stored with fewer than 53 bits.
        BitExactCase{"SpeedsInMetresPerSecondSubnormal",
                     {0x1.0000000000001p-1021, 0x1.8000000000001p-1021, 0x1p-1020, 0x1p-1020},
                     0x1.2e66666666664p+5, 0x1.f7ffffffffffep-1018}),
    [](const auto& info) { return std::string(info.param.name); });

// 120 and the next binary64 above it give the same m/s value, so du is 0.
const double kJustAbove120 = std::nextafter(120.0, 1000.0);

struct FaultCase {
    const char* name;
    OvertakingInput input;
    FloatFault fault;
    const char* message;
};

class ComputeFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(ComputeFaults, RaiseArithmeticError) {
    const FaultCase& c = GetParam();
    try {
        calc::computeOvertaking(c.input);
        FAIL() << "no fault";
    } catch (const ArithmeticError& e) {
        EXPECT_EQ(e.fault(), c.fault);
        EXPECT_STREQ(e.what(), c.message);
    }
}

const double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Inputs, ComputeFaults,
    testing::Values(
        FaultCase{"SpeedsOneStepApartDivideByZero", {120, kJustAbove120, 15, 15},
                  FloatFault::DivisionByZero, "Gleitkommadivision durch Null"},
        FaultCase{"SpeedsOneStepApartAndNoGapIsInvalid",
                  {120, kJustAbove120, -60, -kJustAbove120 / 2},
                  FloatFault::InvalidOperation, "Ungültige Gleitkommaoperation"},
        FaultCase{"LengthsBeyondBinary64", {100, 105, 1e308, 1e308}, FloatFault::Overflow,
                  "Gleitkommaüberlauf"},
        FaultCase{"TimeBeyondBinary64", {0, 1e-300, 1e300, 0}, FloatFault::Overflow,
                  "Gleitkommaüberlauf"},
        FaultCase{"DistanceBeyondBinary64", {1e308, 1.7e308, 0, 0}, FloatFault::Overflow,
                  "Gleitkommaüberlauf"},
        // s = 1.7976931348623157e308 + 2^970 - 0 rounds up to 2^1024.
        FaultCase{"SumCarriesIntoTheTopBinadeAndOverflows",
                  {-100, 100, 1.7976931348623157e308, 0x1p970}, FloatFault::Overflow,
                  "Gleitkommaüberlauf"},
        FaultCase{"InfiniteLength", {100, 105, kInf, 15}, FloatFault::Overflow,
                  "Gleitkommaüberlauf"},
        FaultCase{"NaNSpeed", {std::nan(""), 105, 15, 15}, FloatFault::InvalidOperation,
                  "Ungültige Gleitkommaoperation"},
        // A NaN equals nothing, itself included.
        FaultCase{"TwoNaNSpeedsAreNotEqual", {std::nan(""), std::nan(""), 15, 15},
                  FloatFault::InvalidOperation, "Ungültige Gleitkommaoperation"},
        // s = 2^1025 - 2^972 + 2^1021 overflows in its store, where the
        // time and the distance that would follow from it do not.
        FaultCase{"SumOfTopLengthsOverflows",
                  {-0x1p1021, 0x1.8p1022, 0x1.fffffffffffffp1022, 0x1.fffffffffffffp1022},
                  FloatFault::Overflow, "Gleitkommaüberlauf"}),
    [](const auto& info) { return std::string(info.param.name); });

// The one-step-apart pair must really be one binary64 step: otherwise the
// fault rows above test something else.
TEST(ComputeFaults, PairIsOneStepApart) {
    EXPECT_LT(120.0, kJustAbove120);
    EXPECT_EQ(std::nextafter(kJustAbove120, 0.0), 120.0);
}

TEST(ComputeOvertaking, NegativeValuesAreUsedAsGiven) {
    const auto outcome = calc::computeOvertaking({-100, -50, 10, 10});
    ASSERT_TRUE(outcome.feasible);
    EXPECT_EQ(calc::formatFixed2(outcome.w, ","), "55,00");
    EXPECT_EQ(calc::formatFixed2(outcome.t, ","), "-3,96");
}

// Equal speeds however they are spelt: the comparison is on binary64 values.
class EqualSpeeds : public testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(EqualSpeeds, NotFeasible) {
    auto input = calc::readInput(GetParam().first, GetParam().second, "10", "10", ",");
    EXPECT_FALSE(calc::orderVehicles(input, ",").exchanged());
    EXPECT_FALSE(calc::computeOvertaking(input).feasible);
}

INSTANTIATE_TEST_SUITE_P(Spellings, EqualSpeeds,
                         testing::Values(std::pair{"100", "100,0"}, std::pair{"1E2", "100"},
                                         std::pair{" 100 ", "+100"}, std::pair{"0", "-0"},
                                         std::pair{"100,00000000000000001", "100"}));

// readInput converts in field order and stops at the first failing text.
struct ReadFaultCase {
    const char* name;
    std::array<const char*, 4> texts;
    bool conversion;          // ConversionError, else ArithmeticError(Overflow)
    const char* message;
};

class ReadInputFaults : public testing::TestWithParam<ReadFaultCase> {};

TEST_P(ReadInputFaults, FirstFailingTextEndsTheCall) {
    const ReadFaultCase& c = GetParam();
    try {
        calc::readInput(c.texts[0], c.texts[1], c.texts[2], c.texts[3], ",");
        FAIL() << "accepted";
    } catch (const ConversionError& e) {
        EXPECT_TRUE(c.conversion);
        EXPECT_STREQ(e.what(), c.message);
    } catch (const ArithmeticError& e) {
        EXPECT_FALSE(c.conversion);
        EXPECT_EQ(e.fault(), FloatFault::Overflow);
        EXPECT_STREQ(e.what(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadInputFaults,
    testing::Values(
        ReadFaultCase{"NotANumber", {"abc", "105", "15", "15"}, true,
                      "'abc' ist kein gültiger Gleitkommawert"},
        ReadFaultCase{"DotWithComma", {"12.5", "105", "15", "15"}, true,
                      "'12.5' ist kein gültiger Gleitkommawert"},
        ReadFaultCase{"EmptyText", {"100", "", "15", "15"}, true,
                      "'' ist kein gültiger Gleitkommawert"},
        ReadFaultCase{"SecondSpeedNamedLengthsUnread", {"100", "x", "also bad", ""}, true,
                      "'x' ist kein gültiger Gleitkommawert"},
        ReadFaultCase{"FirstSpeedBeforeSecond", {"a", "b", "15", "15"}, true,
                      "'a' ist kein gültiger Gleitkommawert"},
        ReadFaultCase{"FirstLengthBeforeSecond", {"100", "105", "a", "b"}, true,
                      "'a' ist kein gültiger Gleitkommawert"},
        ReadFaultCase{"FirstSpeedOverflowBeforeSecondText", {"1E400", "x", "1", "1"}, false,
                      "Gleitkommaüberlauf"},
        ReadFaultCase{"BlanksKeptInMessage", {" 1 0 ", "105", "15", "15"}, true,
                      "' 1 0 ' ist kein gültiger Gleitkommawert"},
        ReadFaultCase{"ExponentDigitsBeyondFiveHundred", {"1E5000", "105", "15", "15"}, true,
                      "'1E5000' ist kein gültiger Gleitkommawert"},
        ReadFaultCase{"BeyondBinary64OnStore", {"1E400", "105", "15", "15"}, false,
                      "Gleitkommaüberlauf"},
        ReadFaultCase{"OverflowBeforeLaterBadText", {"100", "1E400", "abc", ""}, false,
                      "Gleitkommaüberlauf"},
        // ':' follows '9' in ASCII.
        ReadFaultCase{"DigitsReaderTakesNoColon", {"1:", "105", "15", "15"}, true,
                      "'1:' ist kein gültiger Gleitkommawert"},
        // '/' precedes '0' in ASCII.
        ReadFaultCase{"PlainReaderTakesNoSlash", {"1/", "105", "15", "15"}, true,
                      "'1/' ist kein gültiger Gleitkommawert"},
        ReadFaultCase{"LastLength", {"100", "105", "15", "-1E309"}, false,
                      "Gleitkommaüberlauf"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadInput, EachTextStoredToBinary64) {
    const OvertakingInput input = calc::readInput("0,1", "1E-400", "-0", "2782,4999999999995", ",");
    EXPECT_EQ(input.v1, 0.1);
    EXPECT_EQ(input.v2, 0.0);
    EXPECT_TRUE(std::signbit(input.L1));
    EXPECT_EQ(input.L2, 2782.4999999999995);
}

// An empty separator is the ".": "4.5" reads as 4.5, and "" is no number.
TEST(ReadInput, EmptySeparatorIsTheDot) {
    const OvertakingInput input = calc::readInput("4.5", "105", "15", "15", "");
    EXPECT_EQ(input.v1, 4.5);
    EXPECT_EQ(input.v2, 105);
    try {
        calc::readInput("", "105", "15", "15", "");
        FAIL() << "accepted ''";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'' ist kein gültiger Gleitkommawert");
    }
}

// A separator that follows the digits in ASCII is read as a separator.
TEST(ReadInput, ColonSeparatorIsNoDigit) {
    const OvertakingInput input = calc::readInput("1:5", "105", "15", "2:25", ":");
    EXPECT_EQ(input.v1, 1.5);
    EXPECT_EQ(input.L2, 2.25);
}

TEST(OrderVehicles, ExchangeIsStrictAndWhole) {
    OvertakingInput input{100, 100, 1, 2};
    EXPECT_FALSE(calc::orderVehicles(input, ",").exchanged());
    EXPECT_EQ(input.L1, 1);

    input = {105, 100, 4.5, 20};
    const calc::VehicleOrder order = calc::orderVehicles(input, ",");
    ASSERT_TRUE(order.exchanged());
    EXPECT_EQ(input.v1, 100);
    EXPECT_EQ(input.v2, 105);
    EXPECT_EQ(input.L1, 20);
    EXPECT_EQ(input.L2, 4.5);
    EXPECT_EQ(order.texts, (std::array<std::string, 4>{"100", "105", "20", "4,5"}));
}

// A NaN is not greater than anything, nor anything greater than it,
// whatever its sign.
TEST(OrderVehicles, NoExchangeWithANaNSpeed) {
    const double negativeNaN = -std::numeric_limits<double>::quiet_NaN();
    ASSERT_TRUE(std::signbit(negativeNaN));
    for (OvertakingInput input : {OvertakingInput{1, negativeNaN, 15, 20},
                                  OvertakingInput{std::nan(""), 1, 15, 20}}) {
        EXPECT_FALSE(calc::orderVehicles(input, ",").exchanged());
        EXPECT_EQ(input.L1, 15);
    }
}

TEST(OrderVehicles, TextsAreFormatGeneralOfEachValue) {
    // The exchange makes its four texts in one call; each must be
    // formatGeneral's, on the shortcut and off it (long digits, an
    // infinity, a NaN), with an empty, a short and a long separator.
    const OvertakingInput rows[] = {
        {1e300, 0.1, std::nan(""), -std::numeric_limits<double>::infinity()},
        {2.5, -0.0, 1e-5, 123456789012345678.0},
    };
    for (const OvertakingInput& row : rows) {
        for (const std::string separator : {"", ",", "0123456789abcdefg"}) {
            OvertakingInput input = row;
            const calc::VehicleOrder order = calc::orderVehicles(input, separator);
            ASSERT_TRUE(order.exchanged());
            const std::array<std::string, 4> expected{
                calc::formatGeneral(input.v1, separator), calc::formatGeneral(input.v2, separator),
                calc::formatGeneral(input.L1, separator), calc::formatGeneral(input.L2, separator)};
            EXPECT_EQ(order.texts, expected) << "separator '" << separator << "'";
        }
    }
}

}  // namespace
