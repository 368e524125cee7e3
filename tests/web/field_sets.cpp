// The page's calculation done natively, for the differential test: reads
// field sets (v1, v2, L1, L2, tab-separated, one set a line, "," as the
// separator) and writes for each the line calculate() of the page's form
// module gives (see field_sets.test.js): written-back texts, feasibility,
// w, t and the error box's text, "-" for what is absent.
//   web_field_sets < field_sets.txt
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "calc/calc.h"
#include "calc/error_text.h"

int main() {
    const std::string separator = ",";
    std::string line;
    while (std::getline(std::cin, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        while (fields.size() < 4) fields.emplace_back();
        std::string texts = "-", feasible = "-", w = "-", t = "-", error = "-";
        try {
            calc::OvertakingInput input =
                calc::readInput(fields[0], fields[1], fields[2], fields[3], separator);
            const calc::VehicleOrder order = calc::orderVehicles(input, separator);
            if (order.exchanged()) {
                texts = order.texts[0] + '|' + order.texts[1] + '|' + order.texts[2] + '|' +
                        order.texts[3];
            }
            const calc::OvertakingOutcome outcome = calc::computeOvertaking(input);
            feasible = outcome.feasible ? "1" : "0";
            if (outcome.feasible) {
                w = calc::formatFixed2(outcome.w, separator);
                t = calc::formatFixed2(outcome.t, separator);
            }
        } catch (const std::exception& failure) {
            error = calc::errorText(failure);
        }
        std::cout << texts << '\t' << feasible << '\t' << w << '\t' << t << '\t' << error << '\n';
    }
    return 0;
}
