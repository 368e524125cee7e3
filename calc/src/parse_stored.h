// Reading a number text straight into binary64, as readInput takes its
// fields.
#pragma once

#include <cstddef>
#include <string_view>

namespace calc::detail {

// store(parseNumber(text, separator)), with the same faults in the same
// order: ConversionError for a text parseNumber rejects, then
// ArithmeticError(Overflow) for a value beyond the binary64 range. A plain
// integer text of at most 19 digits, exact as an extended number, is
// rounded once, straight to binary64.
//   parseStored("100", ",")  -> 100.0
//   parseStored("4,5", ",")  -> 4.5
//   parseStored("1E400", ",") -> throws ArithmeticError(Overflow)
double parseStored(std::string_view text, std::string_view separator);

// parseStored for several fields with one separator, whose tests are made
// once.
class FieldReader {
public:
    explicit FieldReader(std::string_view separator);
    double operator()(std::string_view text) const;

private:
    std::string_view separator_;
    bool plain_;
};

}  // namespace calc::detail
