// One calculation as the window runs it -- readInput, orderVehicles,
// computeOvertaking, formatFixed2 of w and of t -- beside a naive version of
// the same steps: strtod for the four texts, plain double arithmetic, and
// snprintf("%.2f") for the two results (formatting the four texts with
// "%.15g" when the vehicles are exchanged).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "calc/calc.h"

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
        calc::OvertakingInput input =
            calc::readInput(texts.v1, texts.v2, texts.L1, texts.L2, separator);
        calc::VehicleOrder order = calc::orderVehicles(input, separator);
        benchmark::DoNotOptimize(order);
        const calc::OvertakingOutcome outcome = calc::computeOvertaking(input);
        std::string w = calc::formatFixed2(outcome.w, separator);
        std::string t = calc::formatFixed2(outcome.t, separator);
        benchmark::DoNotOptimize(w);
        benchmark::DoNotOptimize(t);
    }
}

void BM_Naive(benchmark::State& state, Texts texts) {
    char texts4[4][32];
    char w[64];
    char t[64];
    for (auto _ : state) {
        benchmark::DoNotOptimize(texts);
        double v1 = std::strtod(texts.v1, nullptr);
        double v2 = std::strtod(texts.v2, nullptr);
        double L1 = std::strtod(texts.L1, nullptr);
        double L2 = std::strtod(texts.L2, nullptr);
        if (v1 > v2) {
            std::swap(v1, v2);
            std::swap(L1, L2);
            std::snprintf(texts4[0], sizeof texts4[0], "%.15g", v1);
            std::snprintf(texts4[1], sizeof texts4[1], "%.15g", v2);
            std::snprintf(texts4[2], sizeof texts4[2], "%.15g", L1);
            std::snprintf(texts4[3], sizeof texts4[3], "%.15g", L2);
            benchmark::DoNotOptimize(texts4);
        }
        double tw = 0;
        double tt = 0;
        if (v1 != v2) {
            const double s = L1 + L2 + v1 / 2 + v2 / 2;
            const double u2 = v2 / 3.6;
            tt = s / (u2 - v1 / 3.6);
            tw = tt * u2;
        }
        std::snprintf(w, sizeof w, "%.2f", tw);
        std::snprintf(t, sizeof t, "%.2f", tt);
        benchmark::DoNotOptimize(w);
        benchmark::DoNotOptimize(t);
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_Exact, start, kStart);
BENCHMARK_CAPTURE(BM_Naive, start, kStart);
BENCHMARK_CAPTURE(BM_Exact, exchange, kExchange);
BENCHMARK_CAPTURE(BM_Naive, exchange, kExchange);
