// The calculation as the page calls it, in the window's order of steps:
// readInput, orderVehicles, computeOvertaking, formatFixed2. Each function
// returns a JavaScript object; where the library raises an error, that
// object is { error: <the error box's text> } (calc::errorText), so the
// page shows exactly what the window shows and never composes a message.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <exception>
#include <string>

#include "calc/error_text.h"
#include "calc/overtaking.h"

namespace {

using emscripten::val;

val failure(const std::exception& error) {
    val result = val::object();
    result.set("error", calc::errorText(error));
    return result;
}

calc::OvertakingInput inputFrom(const val& input) {
    calc::OvertakingInput values;
    values.v1 = input["v1"].as<double>();
    values.v2 = input["v2"].as<double>();
    values.L1 = input["L1"].as<double>();
    values.L2 = input["L2"].as<double>();
    return values;
}

val valueOf(const calc::OvertakingInput& values) {
    val input = val::object();
    input.set("v1", values.v1);
    input.set("v2", values.v2);
    input.set("L1", values.L1);
    input.set("L2", values.L2);
    return input;
}

// { input: {v1, v2, L1, L2} } from the four field texts, in that order.
val readInput(const std::string& v1, const std::string& v2, const std::string& L1,
              const std::string& L2, const std::string& separator) {
    try {
        val result = val::object();
        result.set("input", valueOf(calc::readInput(v1, v2, L1, L2, separator)));
        return result;
    } catch (const std::exception& error) {
        return failure(error);
    }
}

// { input: the ordered input, exchanged, texts: [v1, v2, L1, L2] }, the
// texts to write back when exchanged (an empty array otherwise).
val orderVehicles(const val& input, const std::string& separator) {
    try {
        calc::OvertakingInput values = inputFrom(input);
        const calc::VehicleOrder order = calc::orderVehicles(values, separator);
        val texts = val::array();
        if (order.exchanged) {
            for (unsigned i = 0; i < order.texts.size(); ++i) texts.set(i, order.texts[i]);
        }
        val result = val::object();
        result.set("input", valueOf(values));
        result.set("exchanged", order.exchanged);
        result.set("texts", texts);
        return result;
    } catch (const std::exception& error) {
        return failure(error);
    }
}

// { feasible, w, t }.
val computeOvertaking(const val& input) {
    try {
        const calc::OvertakingOutcome outcome = calc::computeOvertaking(inputFrom(input));
        val result = val::object();
        result.set("feasible", outcome.feasible);
        result.set("w", outcome.w);
        result.set("t", outcome.t);
        return result;
    } catch (const std::exception& error) {
        return failure(error);
    }
}

// { text }.
val formatFixed2(double value, const std::string& separator) {
    try {
        val result = val::object();
        result.set("text", calc::formatFixed2(value, separator));
        return result;
    } catch (const std::exception& error) {
        return failure(error);
    }
}

}  // namespace

EMSCRIPTEN_BINDINGS(ueberholen_calc) {
    emscripten::function("readInput", &readInput);
    emscripten::function("orderVehicles", &orderVehicles);
    emscripten::function("computeOvertaking", &computeOvertaking);
    emscripten::function("formatFixed2", &formatFixed2);
}
