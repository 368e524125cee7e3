#include "calc/calc.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

#include <fpu_control.h>

namespace {

// The divisor 3.6 as an extended number: significand E666666666666666,
// binary exponent 1.
TEST(KmhPerMs, BitPattern) {
    unsigned char bytes[sizeof(calc::Extended)] = {};
    std::memcpy(bytes, &calc::kKmhPerMs, 10);
    std::uint64_t significand = 0;
    std::memcpy(&significand, bytes, 8);
    std::uint16_t signAndExponent = 0;
    std::memcpy(&signAndExponent, bytes + 8, 2);
    EXPECT_EQ(significand, 0xE666666666666666u);
    EXPECT_EQ(signAndExponent, 16383 + 1);
}

struct Environment {
    int flags;
    int rounding;
    fpu_control_t x87;
    unsigned mxcsr;
};

Environment current() {
    Environment e{};
    e.flags = std::fetestexcept(FE_ALL_EXCEPT);
    e.rounding = std::fegetround();
    _FPU_GETCW(e.x87);
    __asm__ volatile("stmxcsr %0" : "=m"(e.mxcsr));
    return e;
}

// Every entry point, once succeeding and once failing.
struct Call {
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

void runIgnoringCalcErrors(const Call& call) {
    try {
        call.run();
    } catch (const calc::ConversionError&) {
    } catch (const calc::ArithmeticError&) {
    }
}

TEST_P(CallerEnvironment, KeptExactlyWithClearFlags) {
    std::feclearexcept(FE_ALL_EXCEPT);
    const Environment before = current();
    runIgnoringCalcErrors(GetParam());
    const Environment after = current();
    EXPECT_EQ(after.flags, before.flags);
    EXPECT_EQ(after.x87, before.x87);
    EXPECT_EQ(after.mxcsr, before.mxcsr);
}

TEST_P(CallerEnvironment, KeptExactlyWithOddModesAndStickyFlags) {
    std::fesetround(FE_UPWARD);
    fpu_control_t cw;
    _FPU_GETCW(cw);
    cw = (cw & ~_FPU_EXTENDED) | _FPU_DOUBLE;
    _FPU_SETCW(cw);
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(FE_INEXACT | FE_UNDERFLOW);
    const Environment before = current();
    runIgnoringCalcErrors(GetParam());
    const Environment after = current();
    EXPECT_EQ(after.flags, before.flags);
    EXPECT_EQ(after.rounding, FE_UPWARD);
    EXPECT_EQ(after.x87, before.x87);
    EXPECT_EQ(after.mxcsr, before.mxcsr);
}

INSTANTIATE_TEST_SUITE_P(Calls, CallerEnvironment, testing::ValuesIn(kCalls),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever rounding and precision the caller left behind, the results are
// those of round to nearest at extended precision.
TEST(CallerEnvironment, ResultsIndependentOfCallerModes) {
    std::fenv_t saved;
    std::fegetenv(&saved);
    std::fesetround(FE_DOWNWARD);
    fpu_control_t cw;
    _FPU_GETCW(cw);
    cw = (cw & ~_FPU_EXTENDED) | _FPU_SINGLE;
    _FPU_SETCW(cw);
    const calc::OvertakingOutcome outcome = calc::computeOvertaking({100, 105, 15, 15});
    const calc::Extended tenth = calc::parseNumber("0,1", ",");
    std::fesetenv(&saved);
    EXPECT_EQ(outcome.w, 2782.4999999999995);
    EXPECT_EQ(outcome.t, 95.39999999999998);
    EXPECT_EQ(tenth, 0.1L);
}

// A caller that unmasked the fault traps gets errors, not SIGFPE, and keeps
// its traps.
TEST(CallerEnvironment, UnmaskedTrapsStayQuietInside) {
    std::fenv_t saved;
    std::fegetenv(&saved);
    feenableexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
    calc::FloatFault fault = calc::FloatFault::InvalidOperation;
    try {
        calc::computeOvertaking({1e308, 1.7e308, 0, 0});
    } catch (const calc::ArithmeticError& e) {
        fault = e.fault();
    }
    const int traps = fegetexcept();
    std::fesetenv(&saved);
    EXPECT_EQ(fault, calc::FloatFault::Overflow);
    EXPECT_EQ(traps, FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
}

}  // namespace
