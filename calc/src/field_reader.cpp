/*
 * Supplies the slower rungs FieldReader falls back to after its inline digits-only attempt, and a
 * one-shot reader built on them.
 */
#include "field_reader.h"

#include "checked_ops.h"
#include "general_paths.h"
#include "separator.h"

namespace calc::detail {

// plain_ is computed from separator_, so separator_ must stay declared first.
FieldReader::FieldReader(std::string_view separator)
    : separator_(separatorOrDot(separator)), plain_(isPlainSeparator(separator_)) {}

bool FieldReader::readPlainDecimal(std::string_view text, double& value) const {
    PlainNumber number;
    if (!scanPlainNumber(text, separator_[0], number)) return false;
    // Zero goes to plainValue: storedInteger normalizes by leading zeros and needs a set bit.
    value = number.fraction == 0 && number.digits != 0 ? storedInteger(number.negative, number.digits)
                                                       : store(plainValue(number));
    return true;
}

double FieldReader::readStepwise(std::string_view text) const {
    return store(parseNumberStepwise(text, separator_));
}

double parseStored(std::string_view text, std::string_view separator) {
    return FieldReader(separator)(text);
}

}  // namespace calc::detail
