#include "calc/calculation.h"

#include <gtest/gtest.h>

#include <array>
#include <exception>
#include <string>

namespace {

using Status = calc::Calculation::Status;

// One press of "Rechnen" as the form sees it: the texts written back (none
// when empty), the status, and the texts shown.
struct RoadCase {
    const char* name;
    std::array<const char*, 4> texts;  // v1, v2, L1, L2
    const char* separator;
    std::array<const char*, 4> writtenBack;
    Status status;
    const char* w;
    const char* t;
    const char* error;
};

const RoadCase kRoadCases[] = {
    {"StartValues", {"100", "105", "15", "15"}, ",", {"", "", "", ""}, Status::Result, "2782,50",
     "95,40", ""},
    {"ExchangeThenResult", {"105", "100", "15", "20"}, ",", {"100", "105", "20", "15"},
     Status::Result, "2887,50", "99,00", ""},
    {"SeparatorOfTheCaller", {"80", "100", "18", "4.5"}, ".", {"", "", "", ""}, Status::Result,
     "562.50", "20.25", ""},
    {"EqualSpeeds", {"50", "50", "10", "10"}, ",", {"", "", "", ""}, Status::NotFeasible, "", "",
     ""},
    {"FirstFailingTextEndsTheRoad", {"100", "x", "1E400", ""}, ",", {"", "", "", ""},
     Status::Error, "", "", "'\u2068x\u2069' ist kein gültiger Gleitkommawert."},
    {"OverflowWhileReading", {"1E400", "x", "1", "1"}, ",", {"", "", "", ""}, Status::Error, "",
     "", "Gleitkommaüberlauf."},
    // The exchange has been written back before the distance overflows.
    {"ExchangeStandsWhenTheCalculationFaults", {"1,7E308", "1E308", "0", "0"}, ",",
     {"1E308", "1,7E308", "0", "0"}, Status::Error, "", "", "Gleitkommaüberlauf."},
};

class Road : public testing::TestWithParam<RoadCase> {};

TEST_P(Road, ShowsWhatEachStepGives) {
    const RoadCase& c = GetParam();
    const calc::Calculation result =
        calc::calculate(c.texts[0], c.texts[1], c.texts[2], c.texts[3], c.separator);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(result.order.texts[i], c.writtenBack[i]) << i;
    EXPECT_EQ(result.order.exchanged(), *c.writtenBack[0] != '\0');
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.w, c.w);
    EXPECT_EQ(result.t, c.t);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(static_cast<bool>(result.failure), c.status == Status::Error);
}

// The error raised travels with its text, for an edition that shows it
// where errors leave their handler.
TEST(Road, KeepsTheErrorRaised) {
    const calc::Calculation read = calc::calculate("100", "abc", "15", "15", ",");
    EXPECT_THROW(std::rethrow_exception(read.failure), calc::ConversionError);
    const calc::Calculation computed = calc::calculate("1,7E308", "1E308", "0", "0", ",");
    try {
        std::rethrow_exception(computed.failure);
        FAIL() << "nothing raised";
    } catch (const calc::ArithmeticError& error) {
        EXPECT_EQ(error.fault(), calc::FloatFault::Overflow);
    }
}

INSTANTIATE_TEST_SUITE_P(Calculations, Road, testing::ValuesIn(kRoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
