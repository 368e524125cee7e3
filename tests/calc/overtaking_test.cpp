#include "calc/overtaking.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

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
};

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
    ASSERT_EQ(order.exchanged, c.exchanged);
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

// The start values land just below the printed results; the bit patterns pin
// the double rounding of the numeric model.
TEST(ComputeOvertaking, StartValuesBitExact) {
    const auto outcome = calc::computeOvertaking({100, 105, 15, 15});
    EXPECT_EQ(outcome.w, 2782.4999999999995);
    EXPECT_EQ(outcome.t, 95.39999999999998);
}

}  // namespace
