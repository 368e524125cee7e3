/*
 * Calls the library under several floating-point environments and compares a snapshot taken before
 * each table call with one taken after it. The table, in which some calls end in an error, feeds
 * two parameterized tests: one starts with clear flags, so a newly raised flag shows, the other
 * with raised flags and unusual modes, so a cleared flag or a reset mode shows. Two further tests
 * check results and error reports under such modes. The environment is put back after each test,
 * since it would otherwise carry over into the next.
 */
#include "calc/calc.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "float_environment.h"

// The library touches no floating-point state at all; these tests hold it
// to that on every machine.
namespace {

using calc::testing::currentFloatEnvironment;
using Environment = calc::testing::FloatEnvironment;

// Raises what a machine has of inexact and underflow; some emulated units
// keep no sticky flags, and then the test sees none before and after.
void raiseStickyFlags() {
    std::feclearexcept(FE_ALL_EXCEPT);
#if defined(FE_INEXACT) && defined(FE_UNDERFLOW)
    std::feraiseexcept(FE_INEXACT | FE_UNDERFLOW);
#endif
}

// Every entry point, once succeeding and once failing.
struct Call {
    // Becomes the end of the test name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::function<void()> run;
};

const Call kCalls[] = {
    {"ParseNumber", [] { calc::parseNumber("0,1", ","); }},
    {"ParseNumberSlowPath", [] { calc::parseNumber("1,234567890123456789012E-300", ","); }},
    {"ParseNumberFails", [] { calc::parseNumber("x", ","); }},
    {"ReadInput", [] { calc::readInput("100", "105", "15", "15", ","); }},
    {"ReadInputOverflows", [] { calc::readInput("1E400", "105", "15", "15", ","); }},
    {"OrderVehicles", [] { calc::OvertakingInput in{105, 100, 15, 20}; calc::orderVehicles(in, ","); }},
    {"OrderVehiclesNaN", [] { calc::OvertakingInput in{std::nan(""), 100, 15, 20}; calc::orderVehicles(in, ","); }},
    {"Compute", [] { calc::computeOvertaking({100, 105, 15, 15}); }},
    {"ComputeDividesByZero", [] { calc::computeOvertaking({120, std::nextafter(120.0, 200.0), 1, 1}); }},
    {"ComputeInvalid", [] { calc::computeOvertaking({120, std::nextafter(120.0, 200.0), -60, -std::nextafter(120.0, 200.0) / 2}); }},
    {"ComputeOverflows", [] { calc::computeOvertaking({1e308, 1.7e308, 0, 0}); }},
    {"FormatFixed2", [] { calc::formatFixed2(2782.4999999999995, ","); }},
    {"FormatGeneral", [] { calc::formatGeneral(1.0 / 3, ","); }},
    {"FormatSignallingNaN", [] {
         // All exponent bits are set, the top fraction bit is clear and the next one is set, which
         // makes a NaN that signals. The memcpy brings it into the double without arithmetic,
         // which would raise the invalid flag and quieten it.
         const std::uint64_t bits = 0x7ff4000000000000u;
         double snan;
         std::memcpy(&snan, &bits, sizeof snan);
         calc::formatFixed2(snan, ",");
         calc::formatGeneral(snan, ",");
         calc::OvertakingInput in{snan, 100, 15, 20};
         calc::orderVehicles(in, ",");
     }},
};

class CallerEnvironment : public testing::TestWithParam<Call> {
protected:
    void SetUp() override { std::fegetenv(&saved_); }
    void TearDown() override { std::fesetenv(&saved_); }
    std::fenv_t saved_;
};

// Swallows just the two library errors, so the snapshots are also compared after a throw; another
// exception type escapes and fails the test.
void runIgnoringCalcErrors(const Call& call) {
    try {
        call.run();
    } catch (const calc::ConversionError&) {
    } catch (const calc::ArithmeticError&) {
    }
}

TEST_P(CallerEnvironment, KeptExactlyWithClearFlags) {
    std::feclearexcept(FE_ALL_EXCEPT);
    const Environment before = currentFloatEnvironment();
    runIgnoringCalcErrors(GetParam());
    EXPECT_TRUE(currentFloatEnvironment() == before);
}

TEST_P(CallerEnvironment, KeptExactlyWithOddModesAndStickyFlags) {
#ifdef FE_UPWARD
    std::fesetround(FE_UPWARD);
#endif
#ifdef UEBERHOLEN_X87_CONTROL
    calc::testing::setX87Precision(_FPU_DOUBLE);
#endif
    raiseStickyFlags();
    const Environment before = currentFloatEnvironment();
    runIgnoringCalcErrors(GetParam());
    EXPECT_TRUE(currentFloatEnvironment() == before);
}

INSTANTIATE_TEST_SUITE_P(Calls, CallerEnvironment, testing::ValuesIn(kCalls),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever rounding and precision the caller left behind, the results are
// those of round to nearest at extended precision.
TEST(CallerEnvironment, ResultsIndependentOfCallerModes) {
    // A plain TEST does not run the fixture's SetUp and TearDown, so it saves and restores the
    // environment itself.
    std::fenv_t saved;
    std::fegetenv(&saved);
#ifdef FE_DOWNWARD
    std::fesetround(FE_DOWNWARD);
#endif
#ifdef UEBERHOLEN_X87_CONTROL
    calc::testing::setX87Precision(_FPU_SINGLE);
#endif
    const calc::OvertakingOutcome outcome = calc::computeOvertaking({100, 105, 15, 15});
    const calc::Extended tenth = calc::parseNumber("0,1", ",");
    const std::string digits = calc::formatGeneral(1.0 / 3, ",");
    // Restored before the checks, so that comparing and printing run in the usual modes.
    std::fesetenv(&saved);
    EXPECT_EQ(outcome.w, 2782.4999999999995);
    EXPECT_EQ(outcome.t, 95.39999999999998);
    // 0.1 is 1.6 x 2^-4, and its significand runs CCCC... without end. The part cut off is 0.8 of
    // a unit, so rounding to nearest ends in CD, where rounding down would end in CC.
    EXPECT_EQ(tenth, calc::Extended(false, -4, 0xCCCCCCCCCCCCCCCD));
    EXPECT_EQ(digits, "0,333333333333333");
}

#if defined(__GLIBC__) && defined(__x86_64__)
// A caller that unmasked the fault traps gets errors, not SIGFPE, and keeps
// its traps.
TEST(CallerEnvironment, UnmaskedTrapsStayQuietInside) {
    std::fenv_t saved;
    std::fegetenv(&saved);
    feenableexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
    // Starts as a fault other than the expected one, so a call that throws nothing fails the
    // check.
    calc::FloatFault fault = calc::FloatFault::InvalidOperation;
    try {
        calc::computeOvertaking({1e308, 1.7e308, 0, 0});
    } catch (const calc::ArithmeticError& e) {
        fault = e.fault();
    }
    // Read before fesetenv, which brings back the saved trap mask.
    const int traps = fegetexcept();
    std::fesetenv(&saved);
    EXPECT_EQ(fault, calc::FloatFault::Overflow);
    EXPECT_EQ(traps, FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
}
#endif

}  // namespace
