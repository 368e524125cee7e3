#include "calc/number_text.h"

#include "checked_ops.h"
#include "number_reading.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

namespace detail {

Extended readNumber(std::string_view text, std::string_view separator) {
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

}  // namespace detail

Extended parseNumber(std::string_view text, std::string_view separator) {
    FloatEnvironmentGuard guard;
    return detail::readNumber(text, separator);
}

namespace {

// 0.d1 d2 ... dn x 10^e; n == 0 is zero.
struct Decimal {
    bool negative = false;
    int count = 0;
    std::array<char, 18> digits{};
    int e = 0;
};

using Wide = unsigned __int128;

constexpr auto kWidePowersOfTen = [] {
    std::array<Wide, 39> p{};
    Wide v = 1;
    for (auto& x : p) {
        x = v;
        v *= 10;
    }
    return p;
}();

constexpr std::uint64_t kTenToThe17 = 100000000000000000u;
constexpr std::uint64_t kTenToThe18 = 1000000000000000000u;

// m * 2^p * 10^k rounded to the nearest integer, ties to even, exactly in
// 128-bit arithmetic; false where an intermediate would not fit.
bool scaledExactly(std::uint64_t m, int p, int k, Wide& result) {
    if (k > 22 || k < -38) return false;
    const Wide power = kWidePowersOfTen[k < 0 ? -k : k];
    if (k >= 0) {
        // m < 2^53 and 10^22 < 2^74 keep m * 10^k below 2^127.
        const Wide q = m * power;
        if (p >= 0) {
            if (p >= 64 || (q >> (127 - p)) != 0) return false;
            result = q << p;
            return true;
        }
        const int shift = -p;
        if (shift >= 127) return false;
        const Wide floor = q >> shift;
        const Wide remainder = q - (floor << shift);
        const Wide half = Wide{1} << (shift - 1);
        result = floor + (remainder > half || (remainder == half && (floor & 1)));
        return true;
    }
    // Values of 10^18 and more: m * 2^p below 2^127 for p <= 74, divided by
    // 10^-k <= 10^38 < 2^127.
    if (p < 0 || p > 74) return false;
    const Wide q = Wide{m} << p;
    const Wide floor = q / power;
    const Wide remainder = q - floor * power;
    result = floor + (2 * remainder > power || (2 * remainder == power && (floor & 1)));
    return true;
}

// The 18 leading significant digits of |value|, correctly rounded (ties to
// even) from its exact binary value m * 2^p: round(m * 2^p * 10^(18-e)) is
// an 18-digit integer for the right e. Integer arithmetic gives it exactly
// for 1e-5 <= |value| < 2^127, where every result of the calculation lies;
// elsewhere to_chars with a precision, which is exact too.
Decimal leadingDigits(double value) {
    Decimal d;
    const std::uint64_t bits = bitsOf(value);
    d.negative = (bits & kSignBit) != 0;
    if ((bits & ~kSignBit) == 0) return d;

    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    if (biased != 0) {
        const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
        const int p = biased - 1075;
        // |value| >= 2^(p+52), and 78913 / 2^18 is log10(2) to six digits:
        // the estimate of the decimal exponent is off by at most one, and
        // the loop settles it (in integers, leaving the caller's flags be).
        int e = (((p + 52) * 78913) >> 18) + 1;
        for (int attempt = 0; attempt < 3; ++attempt) {
            Wide n;
            if (!scaledExactly(m, p, 18 - e, n)) break;
            if (n >= kTenToThe18) {
                ++e;
            } else if (n < kTenToThe17) {
                --e;
            } else {
                std::uint64_t digits = static_cast<std::uint64_t>(n);
                for (int i = 17; i >= 0; --i, digits /= 10) d.digits[i] = static_cast<char>('0' + digits % 10);
                d.count = 18;
                d.e = e;
                return d;
            }
        }
    }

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

// The formats classify by bit pattern (see bitsOf), so that a signalling
// NaN raises no flag either.
std::string nonFinite(double value) {
    if (isNaN(value)) return "NAN";
    return bitsOf(value) & kSignBit ? "-INF" : "INF";
}

// A text in two parts around the separator, built without allocation: the
// longest part is a sign, 15 digits and 15 zeros of padding, or "0,000" and
// 15 digits, or 14 digits and "E-324".
class TextParts {
public:
    void head(char c) { head_[headLength_++] = c; }
    void tail(char c) { tail_[tailLength_++] = c; }
    void tail(const char* s, int n) {
        for (int i = 0; i < n; ++i) tail(s[i]);
    }
    void separate() { separated_ = true; }
    std::string text(std::string_view separator) const {
        std::string out;
        out.reserve(headLength_ + (separated_ ? separator.size() : 0) + tailLength_);
        out.append(head_, headLength_);
        if (separated_) out.append(separator);
        out.append(tail_, tailLength_);
        return out;
    }

private:
    char head_[40];
    char tail_[40];
    int headLength_ = 0;
    int tailLength_ = 0;
    bool separated_ = false;
};

// The sign and integer part of a rounded non-zero decimal: d1...de padded
// with zeros, or "0" when e <= 0.
void integerPart(TextParts& parts, const Decimal& d) {
    if (d.negative) parts.head('-');
    if (d.e <= 0) {
        parts.head('0');
        return;
    }
    for (int i = 0; i < d.e; ++i) parts.head(i < d.count ? d.digits[i] : '0');
}

std::string generalText(const Decimal& d, std::string_view separator) {
    if (d.count == 0) return "0";
    TextParts parts;
    if (d.e >= -3 && d.e <= 15) {
        integerPart(parts, d);
        const int fractionStart = d.e > 0 ? d.e : 0;
        if (fractionStart < d.count) {
            parts.separate();
            for (int i = d.e; i < 0; ++i) parts.tail('0');
            parts.tail(d.digits.data() + fractionStart, d.count - fractionStart);
        }
        return parts.text(separator);
    }
    if (d.negative) parts.head('-');
    parts.head(d.digits[0]);
    if (d.count > 1) {
        parts.separate();
        parts.tail(d.digits.data() + 1, d.count - 1);
    }
    parts.tail('E');
    char exponent[8];
    const auto end = std::to_chars(exponent, exponent + sizeof exponent, d.e - 1).ptr;
    parts.tail(exponent, static_cast<int>(end - exponent));
    return parts.text(separator);
}

}  // namespace

// Neither format does floating-point arithmetic (to_chars works on the
// integer representation), so neither touches the floating-point environment.

std::string formatGeneral(double value, std::string_view separator) {
    if (isNonFinite(value)) return nonFinite(value);
    if (separator.empty()) separator = ".";
    return generalText(rounded(leadingDigits(value), 15), separator);
}

std::string formatFixed2(double value, std::string_view separator) {
    if (isNonFinite(value)) return nonFinite(value);
    if (separator.empty()) separator = ".";
    const Decimal exact = leadingDigits(value);
    const Decimal d = rounded(exact, exact.e + 2);
    if (d.e > 15) return generalText(d, separator);
    TextParts parts;
    if (d.count == 0) {
        parts.head('0');
    } else {
        integerPart(parts, d);
    }
    parts.separate();
    for (int j = 0; j < 2; ++j) {
        const int index = d.e + j;  // position of fraction digit j+1 among d1...dn
        parts.tail(index >= 0 && index < d.count ? d.digits[index] : '0');
    }
    return parts.text(separator);
}

}  // namespace calc
