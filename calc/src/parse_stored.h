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

// parseStored of texts[0] ... texts[count - 1] into values, in that order,
// with the separator's tests made once. A fault ends the call, and the
// texts after the failing one are not looked at.
void parseStoredFields(const std::string_view* texts, std::size_t count, std::string_view separator,
                       double* values);

}  // namespace calc::detail
