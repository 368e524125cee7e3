#include "calc/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <system_error>

namespace calc {

ConversionError::ConversionError(std::string_view text)
    : std::runtime_error("'" + std::string(text) + "' ist kein gültiger Gleitkommawert"),
      text_(text) {}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// 10^0 ... 10^27 are exact in a 64-bit significand: 10^n = 2^n * 5^n and
// 5^27 < 2^64.
constexpr int kExactPowers = 28;
constexpr std::array<Extended, kExactPowers> kPowersOfTen = [] {
    std::array<Extended, kExactPowers> p{};
    Extended v = 1;
    for (auto& x : p) {
        x = v;
        v *= 10;
    }
    return p;
}();

// The extended range ends near 1.19e4932 and its subnormals near 3.6e-4951;
// decimal exponents beyond these bounds need no conversion to decide. Any
// value below the normal extended range stores as a binary64 zero, so it
// reads as zero.
constexpr int kSurelyOverflows = 4940;
constexpr int kSurelyVanishes = -4960;

// The significant digits of a mantissa whose integer and fraction digits
// stand in two runs of the text, leading and trailing zeros removed.
class Mantissa {
public:
    Mantissa(std::string_view integer, std::string_view fraction)
        : integer_(integer), fraction_(fraction) {
        const std::size_t length = integer.size() + fraction.size();
        first_ = 0;
        while (first_ < length && at(first_) == '0') ++first_;
        last_ = length;
        while (last_ > first_ && at(last_ - 1) == '0') --last_;
        trailingZeros_ = length - last_;
    }

    bool isZero() const { return first_ == last_; }
    std::size_t digitCount() const { return last_ - first_; }
    char digit(std::size_t i) const { return at(first_ + i); }
    // The power of ten of the last significant digit, before the exponent.
    long scale() const {
        return static_cast<long>(trailingZeros_) - static_cast<long>(fraction_.size());
    }

private:
    char at(std::size_t i) const {
        return i < integer_.size() ? integer_[i] : fraction_[i - integer_.size()];
    }
    std::string_view integer_;
    std::string_view fraction_;
    std::size_t first_ = 0;
    std::size_t last_ = 0;
    std::size_t trailingZeros_ = 0;
};

// The value digits x 10^scale rounded once to extended precision.
Extended toExtended(const Mantissa& m, long scale, std::string_view text) {
    const std::size_t count = m.digitCount();
    // Up to 19 digits fit an unsigned 64-bit integer, which the extended
    // significand holds exactly; with an exact power of ten the one rounded
    // multiplication or division is the correctly rounded value.
    if (count <= 19 && scale > -kExactPowers && scale < kExactPowers) {
        std::uint64_t integer = 0;
        for (std::size_t i = 0; i < count; ++i) integer = integer * 10 + (m.digit(i) - '0');
        const Extended exact = static_cast<Extended>(integer);
        return scale >= 0 ? exact * kPowersOfTen[scale] : exact / kPowersOfTen[-scale];
    }

    const long leading = scale + static_cast<long>(count) - 1;
    if (leading > kSurelyOverflows) throw ConversionError(text);
    if (leading < kSurelyVanishes) return 0;

    std::string decimal;
    decimal.reserve(count + 8);
    for (std::size_t i = 0; i < count; ++i) decimal += m.digit(i);
    decimal += 'e';
    decimal += std::to_string(scale);
    Extended value = 0;
    const auto [end, ec] =
        std::from_chars(decimal.data(), decimal.data() + decimal.size(), value,
                        std::chars_format::scientific);
    if (ec == std::errc::result_out_of_range) {
        if (leading >= 0) throw ConversionError(text);
        return 0;
    }
    if (ec != std::errc() || end != decimal.data() + decimal.size()) throw ConversionError(text);
    return value;
}

}  // namespace

Extended parseNumber(std::string_view text, std::string_view separator) {
    FloatEnvironmentGuard guard;
    if (separator.empty()) separator = ".";
    const std::size_t n = text.size();
    std::size_t i = 0;
    auto skipBlanks = [&] { while (i < n && text[i] == ' ') ++i; };
    auto digitRun = [&] {
        const std::size_t begin = i;
        while (i < n && isDigit(text[i])) ++i;
        return text.substr(begin, i - begin);
    };

    skipBlanks();
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::string_view integer = digitRun();
    std::string_view fraction;
    bool hasSeparator = false;
    if (text.compare(i, separator.size(), separator) == 0) {
        hasSeparator = true;
        i += separator.size();
        fraction = digitRun();
    }
    if (integer.empty() && !hasSeparator) throw ConversionError(text);

    long exponent = 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool exponentNegative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            exponentNegative = text[i] == '-';
            ++i;
        }
        for (; i < n && isDigit(text[i]); ++i) {
            if (exponent >= 500) throw ConversionError(text);
            exponent = exponent * 10 + (text[i] - '0');
        }
        if (exponentNegative) exponent = -exponent;
    }
    skipBlanks();
    if (i != n) throw ConversionError(text);

    const Mantissa mantissa(integer, fraction);
    const Extended magnitude =
        mantissa.isZero() ? 0 : toExtended(mantissa, mantissa.scale() + exponent, text);
    return negative ? -magnitude : magnitude;
}

namespace {

// 0.d1 d2 ... dn x 10^e; n == 0 is zero.
struct Decimal {
    bool negative = false;
    int count = 0;
    std::array<char, 18> digits{};
    int e = 0;
};

// The 18 leading significant digits of |value|, correctly rounded from its
// exact binary value (to_chars with a precision is exact).
Decimal leadingDigits(double value) {
    Decimal d;
    d.negative = std::signbit(value);
    if (value == 0) return d;
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, 17);
    // buffer holds "d.ddddddddddddddddde+XX"
    d.digits[0] = buffer[0];
    for (int i = 1; i < 18; ++i) d.digits[i] = buffer[i + 1];
    d.count = 18;
    int exponent = 0;
    std::from_chars(buffer + 20 + (buffer[20] == '+' ? 1 : 0), result.ptr, exponent);
    d.e = exponent + 1;
    return d;
}

// Keeps k = min(keep, 15) digits, rounding half up at digit k+1.
Decimal rounded(Decimal d, int keep) {
    const int k = keep < 15 ? keep : 15;
    if (d.count == 0 || k < 0) return Decimal{};
    const bool up = d.digits[k] >= '5';
    d.count = k;
    if (up) {
        int i = k - 1;
        while (i >= 0 && d.digits[i] == '9') --i;
        if (i < 0) {
            d.digits[0] = '1';
            d.count = 1;
            ++d.e;
        } else {
            ++d.digits[i];
            d.count = i + 1;
        }
    }
    while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
    if (d.count == 0) return Decimal{};
    return d;
}

std::string nonFinite(double value) {
    if (std::isnan(value)) return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// The integer part of a rounded non-zero decimal: d1...de padded with zeros,
// or "0" when e <= 0.
void appendIntegerPart(std::string& out, const Decimal& d) {
    if (d.e <= 0) {
        out += '0';
        return;
    }
    for (int i = 0; i < d.e; ++i) out += i < d.count ? d.digits[i] : '0';
}

std::string generalText(const Decimal& d, std::string_view separator) {
    if (d.count == 0) return "0";
    std::string out;
    if (d.negative) out += '-';
    if (d.e >= -3 && d.e <= 15) {
        appendIntegerPart(out, d);
        const int fractionStart = d.e > 0 ? d.e : 0;
        if (fractionStart < d.count) {
            out += separator;
            out.append(d.e < 0 ? -d.e : 0, '0');
            out.append(d.digits.data() + fractionStart, d.count - fractionStart);
        }
        return out;
    }
    out += d.digits[0];
    if (d.count > 1) {
        out += separator;
        out.append(d.digits.data() + 1, d.count - 1);
    }
    out += 'E';
    const int exponent = d.e - 1;
    if (exponent < 0) out += '-';
    out += std::to_string(std::abs(exponent));
    return out;
}

}  // namespace

// Neither format does floating-point arithmetic (to_chars works on the
// integer representation), so neither touches the floating-point environment.

std::string formatGeneral(double value, std::string_view separator) {
    if (!std::isfinite(value)) return nonFinite(value);
    if (separator.empty()) separator = ".";
    return generalText(rounded(leadingDigits(value), 15), separator);
}

std::string formatFixed2(double value, std::string_view separator) {
    if (!std::isfinite(value)) return nonFinite(value);
    if (separator.empty()) separator = ".";
    const Decimal exact = leadingDigits(value);
    const Decimal d = rounded(exact, exact.e + 2);
    if (d.e > 15) return generalText(d, separator);
    std::string out;
    if (d.count > 0 && d.negative) out += '-';
    if (d.count == 0) {
        out += '0';
    } else {
        appendIntegerPart(out, d);
    }
    out += separator;
    for (int j = 0; j < 2; ++j) {
        const int index = d.e + j;  // position of fraction digit j+1 among d1...dn
        out += index >= 0 && index < d.count ? d.digits[index] : '0';
    }
    return out;
}

}  // namespace calc
