// One calculation as the window runs it -- calculate: readInput, orderVehicles,
// computeOvertaking, formatFixed2 of w and of t -- beside two versions of the
// same steps in plain binary64 that print other digits than the model's and
// serve as speed references only:
//   Naive:    strtod for the four texts, snprintf("%.2f") for the results
//             ("%.15g" for the four texts when the vehicles are exchanged);
//   Standard: std::from_chars and std::to_chars, the fastest the standard
//             library offers.
// The references print only the two results, as the exact pipeline does
// without an exchange; StandardWriteBack also writes the four texts back
// when it exchanges, as the exact pipeline then must. Then the exact
// pipeline's stages one by one.
// Then each extended primitive beside its x87 instruction, on x86.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "calc/calc.h"
#include "extended_arith.h"
#include "leading_digits.h"

namespace {

struct Texts {
    const char* v1;
    const char* v2;
    const char* L1;
    const char* L2;
};

// The window's start values, and a set the calculation has to exchange.
// None of these texts holds a separator, so strtod reads the same numbers.
constexpr Texts kStart{"100", "105", "15", "15"};
constexpr Texts kExchange{"105", "100", "15", "20"};

void BM_Exact(benchmark::State& state, Texts texts) {
    const std::string separator = ",";
    for (auto _ : state) {
        benchmark::DoNotOptimize(texts);
        calc::Calculation result =
            calc::calculate(texts.v1, texts.v2, texts.L1, texts.L2, separator);
        benchmark::DoNotOptimize(result);
    }
}

// The calculation in plain binary64, the same for both baselines; they
// differ in how they read and print numbers.
struct Plain {
    double values[4];  // v1, v2, L1, L2, exchanged when v1 > v2
    bool exchanged = false;
    double w = 0;
    double t = 0;
};

Plain plainCalculation(double v1, double v2, double L1, double L2) {
    Plain p;
    if (v1 > v2) {
        std::swap(v1, v2);
        std::swap(L1, L2);
        p.exchanged = true;
    }
    p.values[0] = v1;
    p.values[1] = v2;
    p.values[2] = L1;
    p.values[3] = L2;
    if (v1 != v2) {
        const double s = L1 + L2 + v1 / 2 + v2 / 2;
        const double u2 = v2 / 3.6;
        p.t = s / (u2 - v1 / 3.6);
        p.w = p.t * u2;
    }
    return p;
}

// How a baseline reads a text and prints a number ("%.15g" or "%.2f").
struct NaiveTexts {
    static double read(const char* text) { return std::strtod(text, nullptr); }
    static void general(char* out, double v) { std::snprintf(out, 32, "%.15g", v); }
    static void fixed2(char* out, double v) { std::snprintf(out, 32, "%.2f", v); }
};

struct StandardTexts {
    static double read(const char* text) {
        double v = 0;
        std::from_chars(text, text + std::strlen(text), v);
        return v;
    }
    static void general(char* out, double v) {
        *std::to_chars(out, out + 31, v, std::chars_format::general, 15).ptr = 0;
    }
    static void fixed2(char* out, double v) {
        *std::to_chars(out, out + 31, v, std::chars_format::fixed, 2).ptr = 0;
    }
};

template <typename Conversions, bool WriteBack>
void baseline(benchmark::State& state, Texts texts) {
    char written[4][32];
    char w[32];
    char t[32];
    for (auto _ : state) {
        benchmark::DoNotOptimize(texts);
        const Plain p = plainCalculation(Conversions::read(texts.v1), Conversions::read(texts.v2),
                                         Conversions::read(texts.L1), Conversions::read(texts.L2));
        if (WriteBack && p.exchanged) {
            for (int i = 0; i < 4; ++i) Conversions::general(written[i], p.values[i]);
            benchmark::DoNotOptimize(written);
        }
        Conversions::fixed2(w, p.w);
        Conversions::fixed2(t, p.t);
        benchmark::DoNotOptimize(w);
        benchmark::DoNotOptimize(t);
    }
}

void BM_Naive(benchmark::State& state, Texts texts) { baseline<NaiveTexts, false>(state, texts); }
void BM_Standard(benchmark::State& state, Texts texts) { baseline<StandardTexts, false>(state, texts); }
void BM_StandardWriteBack(benchmark::State& state, Texts texts) {
    baseline<StandardTexts, true>(state, texts);
}

// ---------------------------------------------------------------- stages

const std::string kSeparator = ",";

void BM_StageRead(benchmark::State& state, Texts texts) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(texts);
        calc::OvertakingInput input =
            calc::readInput(texts.v1, texts.v2, texts.L1, texts.L2, kSeparator);
        benchmark::DoNotOptimize(input);
    }
}

void BM_StageOrder(benchmark::State& state, Texts texts) {
    const calc::OvertakingInput read =
        calc::readInput(texts.v1, texts.v2, texts.L1, texts.L2, kSeparator);
    for (auto _ : state) {
        calc::OvertakingInput input = read;
        benchmark::DoNotOptimize(input);
        calc::VehicleOrder order = calc::orderVehicles(input, kSeparator);
        benchmark::DoNotOptimize(order);
    }
}

void BM_StageCompute(benchmark::State& state, Texts texts) {
    calc::OvertakingInput input =
        calc::readInput(texts.v1, texts.v2, texts.L1, texts.L2, kSeparator);
    calc::orderVehicles(input, kSeparator);
    for (auto _ : state) {
        benchmark::DoNotOptimize(input);
        const calc::OvertakingOutcome outcome = calc::computeOvertaking(input);
        benchmark::DoNotOptimize(outcome);
    }
}

void BM_StagePrint(benchmark::State& state, Texts texts) {
    calc::OvertakingInput input =
        calc::readInput(texts.v1, texts.v2, texts.L1, texts.L2, kSeparator);
    calc::orderVehicles(input, kSeparator);
    calc::OvertakingOutcome outcome = calc::computeOvertaking(input);
    for (auto _ : state) {
        benchmark::DoNotOptimize(outcome);
        std::string w = calc::formatFixed2(outcome.w, kSeparator);
        std::string t = calc::formatFixed2(outcome.t, kSeparator);
        benchmark::DoNotOptimize(w);
        benchmark::DoNotOptimize(t);
    }
}

// ------------------------------------------------------------ primitives

namespace d = calc::detail;

// Operands of the calculation's sizes, as both forms hold them.
const double kA = 105.0 / 3.6, kB = 100.0 / 3.6;

template <typename F>
void primitive(benchmark::State& state, F f) {
    calc::Extended a = d::fromDouble(kA), b = d::fromDouble(kB);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        auto r = f(a, b);
        benchmark::DoNotOptimize(r);
    }
}

void BM_Add(benchmark::State& state) { primitive(state, d::add); }
void BM_Multiply(benchmark::State& state) { primitive(state, d::multiply); }
void BM_Divide(benchmark::State& state) {
    primitive(state, [](calc::Extended a, calc::Extended b) { return d::divide(a, b); });
}
// By a divisor known in advance, as the km/h divisor and the powers of ten.
void BM_DivideByConstant(benchmark::State& state) {
    static const d::Divisor divisor = d::divisorOf(calc::kKmhPerMs);
    primitive(state, [](calc::Extended a, calc::Extended) { return d::divide(a, divisor); });
}
void BM_Store(benchmark::State& state) {
    primitive(state, [](calc::Extended a, calc::Extended) {
        double v = 0;
        d::toDouble(a, v);
        return v;
    });
}
void BM_LeadingDigits(benchmark::State& state) {
    double v = 2782.4999999999995;
    for (auto _ : state) {
        benchmark::DoNotOptimize(v);
        auto r = d::leadingDigitsStepwise(v);
        benchmark::DoNotOptimize(r);
    }
}

#if defined(__i386__) || defined(__x86_64__)
template <typename F>
void x87(benchmark::State& state, F f) {
    long double a = kA, b = kB;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        auto r = f(a, b);
        benchmark::DoNotOptimize(r);
    }
}

void BM_AddX87(benchmark::State& state) { x87(state, [](long double a, long double b) { return a + b; }); }
void BM_MultiplyX87(benchmark::State& state) { x87(state, [](long double a, long double b) { return a * b; }); }
void BM_DivideX87(benchmark::State& state) { x87(state, [](long double a, long double b) { return a / b; }); }
void BM_StoreX87(benchmark::State& state) {
    x87(state, [](long double a, long double) { return static_cast<double>(a); });
}
#endif

}  // namespace

BENCHMARK_CAPTURE(BM_Exact, start, kStart);
BENCHMARK_CAPTURE(BM_Naive, start, kStart);
BENCHMARK_CAPTURE(BM_Standard, start, kStart);
BENCHMARK_CAPTURE(BM_Exact, exchange, kExchange);
BENCHMARK_CAPTURE(BM_Naive, exchange, kExchange);
BENCHMARK_CAPTURE(BM_Standard, exchange, kExchange);
BENCHMARK_CAPTURE(BM_StandardWriteBack, exchange, kExchange);
BENCHMARK_CAPTURE(BM_StageRead, start, kStart);
BENCHMARK_CAPTURE(BM_StageOrder, exchange, kExchange);
BENCHMARK_CAPTURE(BM_StageCompute, start, kStart);
BENCHMARK_CAPTURE(BM_StagePrint, start, kStart);
BENCHMARK(BM_Add);
BENCHMARK(BM_Multiply);
BENCHMARK(BM_Divide);
BENCHMARK(BM_DivideByConstant);
BENCHMARK(BM_Store);
BENCHMARK(BM_LeadingDigits);
#if defined(__i386__) || defined(__x86_64__)
BENCHMARK(BM_AddX87);
BENCHMARK(BM_MultiplyX87);
BENCHMARK(BM_DivideX87);
BENCHMARK(BM_StoreX87);
#endif
