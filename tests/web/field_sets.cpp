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

#include "calc/calculation.h"

int main() {
    const std::string separator = ",";
    std::string line;
    while (std::getline(std::cin, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        while (fields.size() < 4) fields.emplace_back();
        const calc::Calculation result =
            calc::calculate(fields[0], fields[1], fields[2], fields[3], separator);
        std::string texts = "-", feasible = "-", w = "-", t = "-", error = "-";
        if (result.order.exchanged()) {
            const auto& back = result.order.texts;
            texts = back[0] + '|' + back[1] + '|' + back[2] + '|' + back[3];
        }
        switch (result.status) {
        case calc::Calculation::Status::Result:
            feasible = "1";
            w = result.w;
            t = result.t;
            break;
        case calc::Calculation::Status::NotFeasible:
            feasible = "0";
            break;
        case calc::Calculation::Status::Error:
            error = result.error;
            break;
        }
        std::cout << texts << '\t' << feasible << '\t' << w << '\t' << t << '\t' << error << '\n';
    }
    return 0;
}
