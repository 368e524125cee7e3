// Reading a field's text straight into binary64, as readInput takes its
// four fields.
#pragma once

#include <cstdint>
#include <string_view>

#include "extended_arith.h"
#include "plain_number.h"
#include "wide_integer.h"

namespace calc::detail {

// A non-zero integer below 2^64 is exact in the extended format, so storing
// it is its only rounding, and binary64 holds it normal.
inline double storedInteger(bool negative, std::uint64_t integer) {
    const int shift = leadingZeros(integer);
    return normalToDouble(negative, 63 - shift, integer << shift);
}

// store(parseNumber(text, separator)) for the fields of one calculation,
// the separator's tests made once. The faults are parseNumber's and then
// the store's, in that order: ConversionError for a text parseNumber
// rejects, ArithmeticError(Overflow) for a value beyond binary64.
class FieldReader {
public:
    explicit FieldReader(std::string_view separator);

    // The rungs in order; each gives what the general reader and the store
    // give (general_paths.h lists where that is proved and tested).
    double operator()(std::string_view text) const {
        double value = 0;
        if (plain_ && readDigitsOnly(text, value)) return value;
        if (plain_ && readPlainDecimal(text, value)) return value;
        return readStepwise(text);
    }

private:
    // 1. A text of non-zero digits only, at most 19: its integer, stored
    //    once. Such a text reads as its integer with every plain separator,
    //    none being a digit. The rung and its being inline pay for the
    //    typed integers of BM_StageRead/start and BM_Exact/start.
    static bool readDigitsOnly(std::string_view text, double& value) {
        if (text.empty() || text.size() > kExactDigits) return false;
        std::uint64_t n = 0;
        for (const char c : text) {
            const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
            if (digit > 9) return false;
            n = n * 10 + digit;
        }
        if (n == 0) return false;
        value = storedInteger(false, n);
        return true;
    }

    // 2. A plain text (plain_number.h): a non-zero integer stored once, any
    //    other the one operation of plainValue stored.
    bool readPlainDecimal(std::string_view text, double& value) const;

    // 3. Any other text: the general reader and the store.
    double readStepwise(std::string_view text) const;

    std::string_view separator_;
    bool plain_;
};

// One field read with its own FieldReader.
//   parseStored("100", ",")  -> 100.0
//   parseStored("4,5", ",")  -> 4.5
//   parseStored("1E400", ",") -> throws ArithmeticError(Overflow)
double parseStored(std::string_view text, std::string_view separator);

}  // namespace calc::detail
