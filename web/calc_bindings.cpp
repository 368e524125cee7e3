// The calculation as the page calls it, in the window's order of steps, as
// C functions for the module's JavaScript side (calc_api.js), which gives
// the page readInput, orderVehicles, computeOvertaking and formatFixed2.
//
// Texts come in as the page holds them, UTF-16 code units with their
// counts (a NUL unit is part of the text), and go to the library as UTF-8
// through calc::utf8FromUtf16, as the window's do: a lone surrogate becomes
// U+FFFD and nothing beside it is lost. Each call returns 0 and leaves its results in the result slots
// below, or returns 1 with the error box's text (calc::errorText) in text
// slot 0, so the page shows exactly what the window shows and never
// composes a message. The slots hold the last call's results only.
#include <emscripten/emscripten.h>

#include <array>
#include <cassert>
#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

#include "calc/error_text.h"
#include "calc/overtaking.h"
#include "calc/utf16.h"

namespace {

struct Result {
    std::array<double, 4> values{};
    std::array<std::string, 4> texts;
    bool flag = false;
};

Result result;

int failure(const std::exception& error) {
    result.texts[0] = calc::errorText(error);
    return 1;
}

calc::OvertakingInput inputOf(double v1, double v2, double L1, double L2) {
    calc::OvertakingInput input;
    input.v1 = v1;
    input.v2 = v2;
    input.L1 = L1;
    input.L2 = L2;
    return input;
}

std::string utf8(const char16_t* text, std::size_t size) {
    return calc::utf8FromUtf16({text, size});
}

void keep(const calc::OvertakingInput& input) {
    result.values = {input.v1, input.v2, input.L1, input.L2};
}

}  // namespace

extern "C" {

// values: v1, v2, L1, L2.
EMSCRIPTEN_KEEPALIVE int callReadInput(const char16_t* v1, std::size_t v1Size, const char16_t* v2,
                                       std::size_t v2Size, const char16_t* L1, std::size_t L1Size,
                                       const char16_t* L2, std::size_t L2Size,
                                       const char16_t* separator, std::size_t separatorSize) {
    try {
        keep(calc::readInput(utf8(v1, v1Size), utf8(v2, v2Size), utf8(L1, L1Size),
                             utf8(L2, L2Size), utf8(separator, separatorSize)));
        return 0;
    } catch (const std::exception& error) {
        return failure(error);
    }
}

// values: the ordered v1, v2, L1, L2; flag: exchanged; texts: the four
// texts to write back when exchanged (empty otherwise).
EMSCRIPTEN_KEEPALIVE int callOrderVehicles(double v1, double v2, double L1, double L2,
                                           const char16_t* separator, std::size_t separatorSize) {
    try {
        calc::OvertakingInput input = inputOf(v1, v2, L1, L2);
        const calc::VehicleOrder order =
            calc::orderVehicles(input, utf8(separator, separatorSize));
        keep(input);
        result.flag = order.exchanged();
        result.texts = order.texts;
        return 0;
    } catch (const std::exception& error) {
        return failure(error);
    }
}

// values: w, t; flag: feasible.
EMSCRIPTEN_KEEPALIVE int callComputeOvertaking(double v1, double v2, double L1, double L2) {
    try {
        const calc::OvertakingOutcome outcome = calc::computeOvertaking(inputOf(v1, v2, L1, L2));
        result.values = {outcome.w, outcome.t, 0, 0};
        result.flag = outcome.feasible;
        return 0;
    } catch (const std::exception& error) {
        return failure(error);
    }
}

// text slot 0: the text.
EMSCRIPTEN_KEEPALIVE int callFormatFixed2(double value, const char16_t* separator,
                                          std::size_t separatorSize) {
    try {
        result.texts[0] = calc::formatFixed2(value, utf8(separator, separatorSize));
        return 0;
    } catch (const std::exception& error) {
        return failure(error);
    }
}

EMSCRIPTEN_KEEPALIVE double resultValue(int slot) {
    assert(slot >= 0 && slot < 4);
    return result.values[static_cast<std::size_t>(slot)];
}

EMSCRIPTEN_KEEPALIVE const char* resultTextData(int slot) {
    assert(slot >= 0 && slot < 4);
    return result.texts[static_cast<std::size_t>(slot)].data();
}

EMSCRIPTEN_KEEPALIVE std::size_t resultTextSize(int slot) {
    assert(slot >= 0 && slot < 4);
    return result.texts[static_cast<std::size_t>(slot)].size();
}

EMSCRIPTEN_KEEPALIVE int resultFlag() {
    return result.flag ? 1 : 0;
}

}  // extern "C"
