// The calculation as the page calls it: one press of "Rechnen"
// (calc::calculate) as C functions for the module's JavaScript side
// (calc_api.js), which gives the page calculate().
//
// Texts come in as the page holds them, UTF-16 code units with their
// counts (a NUL unit is part of the text), and go to the library as UTF-8
// through calc::utf8FromUtf16, as the window's do: a lone surrogate becomes
// U+FFFD and nothing beside it is lost. The result is a calc::Calculation
// that the page reads through the accessors below and then frees; its
// texts (the error box's among them) are the library's, so the page shows
// exactly what the window shows and never composes a message.
#include <emscripten/emscripten.h>

#include <cassert>
#include <cstddef>
#include <string>
#include <string_view>

#include "calc/calculation.h"
#include "calc/utf16.h"

namespace {

std::string utf8(const char16_t* text, std::size_t size) {
    return calc::utf8FromUtf16({text, size});
}

// Text slots: 0 to 3 the texts written back (empty without an exchange),
// 4 w, 5 t, 6 the error box's text.
const std::string& text(const calc::Calculation& result, int slot) {
    assert(slot >= 0 && slot <= 6);
    switch (slot) {
    case 4:
        return result.w;
    case 5:
        return result.t;
    case 6:
        return result.error;
    default:
        return result.order.texts[static_cast<std::size_t>(slot)];
    }
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE calc::Calculation* calculate(const char16_t* v1, std::size_t v1Size,
                                                  const char16_t* v2, std::size_t v2Size,
                                                  const char16_t* L1, std::size_t L1Size,
                                                  const char16_t* L2, std::size_t L2Size,
                                                  const char16_t* separator,
                                                  std::size_t separatorSize) {
    return new calc::Calculation(calc::calculate(utf8(v1, v1Size), utf8(v2, v2Size),
                                                 utf8(L1, L1Size), utf8(L2, L2Size),
                                                 utf8(separator, separatorSize)));
}

// 0 result, 1 not feasible, 2 error.
EMSCRIPTEN_KEEPALIVE int calculationStatus(const calc::Calculation* result) {
    switch (result->status) {
    case calc::Calculation::Status::Result:
        return 0;
    case calc::Calculation::Status::NotFeasible:
        return 1;
    case calc::Calculation::Status::Error:
        break;
    }
    return 2;
}

EMSCRIPTEN_KEEPALIVE const char* calculationTextData(const calc::Calculation* result, int slot) {
    return text(*result, slot).data();
}

EMSCRIPTEN_KEEPALIVE std::size_t calculationTextSize(const calc::Calculation* result, int slot) {
    return text(*result, slot).size();
}

EMSCRIPTEN_KEEPALIVE void freeCalculation(calc::Calculation* result) {
    delete result;
}

}  // extern "C"
