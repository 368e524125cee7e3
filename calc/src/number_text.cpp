#include "calc/number_text.h"

#include "checked_ops.h"
#include "number_text_internal.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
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

constexpr std::int64_t kTenToThe17 = 100000000000000000;
constexpr std::int64_t kTenToThe18 = 1000000000000000000;

// 10^n as the extended number nearest to it: exact up to 10^27, beyond that
// correctly rounded by from_chars. The formats need n up to 342 (the 18
// digits of the smallest subnormal) and 291 (those of the largest double).
Extended powerOfTen(int n) {
    if (n < kExactPowers) return kPowersOfTen[n];
    char text[8] = {'1', 'e'};
    const auto end = std::to_chars(text + 2, text + sizeof text, n).ptr;
    Extended power = 0;
    std::from_chars(text, end, power, std::chars_format::scientific);
    return power;
}

// Rounds to the nearest integer in the current rounding mode (the guard's:
// to nearest, ties to even).
std::int64_t nearestInteger(Extended x) {
#if defined(__i386__) || defined(__x86_64__)
    std::int64_t n;
    __asm__("fistpll %0" : "=m"(n) : "t"(x) : "st");
    return n;
#else
    return std::llrint(x);
#endif
}

// |value| * 10^k (k >= 0) or |value| / 10^-k in the extended unit, rounded
// to the nearest integer, ties to even.
std::int64_t scaledByExtendedUnit(Extended magnitude, int k) {
    FloatEnvironmentGuard guard;
    const Extended scaled = k >= 0 ? magnitude * powerOfTen(k) : magnitude / powerOfTen(-k);
    return nearestInteger(scaled);
}

// The same result in 128-bit integers, which is faster and leaves the
// floating-point environment alone. The exact product or quotient of
// m * 2^p and the exact power 10^|k| is rounded to 64 significant bits, as
// the extended unit rounds it, then to an integer. false where the integers
// would not hold it: k > 22 (|value| < 1e-5) or k < -18 (|value| >= 1e36).
using Wide = unsigned __int128;

constexpr auto kWidePowersOfTen = [] {
    std::array<Wide, 23> p{};
    Wide v = 1;
    for (auto& x : p) {
        x = v;
        v *= 10;
    }
    return p;
}();

int bitLength(Wide v) {
    const auto high = static_cast<std::uint64_t>(v >> 64);
    const auto low = static_cast<std::uint64_t>(v);
    if (high) return 128 - __builtin_clzll(high);
    return low ? 64 - __builtin_clzll(low) : 0;
}

// q * 2^exponent, plus something below q's last bit when inexact, rounded
// to 64 significant bits, ties to even.
void roundToSignificand(Wide& q, int& exponent, bool inexact) {
    const int excess = bitLength(q) - 64;
    if (excess <= 0) return;
    const Wide rest = q & ((Wide{1} << excess) - 1);
    const Wide half = Wide{1} << (excess - 1);
    q >>= excess;
    exponent += excess;
    if (rest > half || (rest == half && (inexact || (q & 1)))) ++q;
}

// q * 2^exponent rounded to the nearest integer, ties to even; the callers'
// values lie near 10^17, so a non-negative exponent leaves q small.
std::int64_t roundToInteger(Wide q, int exponent) {
    if (exponent >= 0) return static_cast<std::int64_t>(q << exponent);
    const int shift = -exponent;
    if (shift >= 128) return 0;
    const Wide floor = q >> shift;
    const Wide rest = q - (floor << shift);
    const Wide half = Wide{1} << (shift - 1);
    return static_cast<std::int64_t>(floor + (rest > half || (rest == half && (floor & 1))));
}

bool scaledInIntegers(std::uint64_t m, int p, int k, std::int64_t& n) {
    if (k > 22 || k < -18) return false;
    Wide q;
    int exponent;
    bool inexact = false;
    if (k >= 0) {
        // m < 2^53 and 10^22 < 2^74: the product is exact below 2^127.
        q = m * kWidePowersOfTen[k];
        exponent = p;
    } else {
        // m * 2^74 lies in [2^126, 2^127); divided by 10^18 < 2^60 it keeps
        // at least 66 bits, enough to round to 64.
        constexpr int kShift = 74;
        const Wide dividend = Wide{m} << kShift;
        const Wide divisor = kWidePowersOfTen[-k];
        q = dividend / divisor;
        inexact = q * divisor != dividend;
        exponent = p - kShift;
    }
    roundToSignificand(q, exponent, inexact);
    n = roundToInteger(q, exponent);
    return true;
}

// The 18 leading significant digits of |value| and its decimal exponent e:
// |value| scaled by 10^(18-e) in one extended operation (multiplied by the
// power for e <= 18, divided by it above), then rounded to the nearest
// integer, ties to even, which for the right e has 18 digits.
Decimal leadingDigits(double value) {
    Decimal d;
    const std::uint64_t bits = bitsOf(value);
    d.negative = (bits & kSignBit) != 0;
    if ((bits & ~kSignBit) == 0) return d;

    // |value| = m * 2^p lies in [2^(p+L-1), 2^(p+L)) for the bit length L
    // of m, and 78913 / 2^18 is log10(2) to six digits: the estimate of e is
    // off by at most one, and one step of the loop settles it.
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t m = biased ? fraction | (std::uint64_t{1} << 52) : fraction;
    const int p = biased ? biased - 1075 : -1074;
    const int length = 64 - __builtin_clzll(m);
    int e = (((p + length - 1) * 78913) >> 18) + 1;
    std::int64_t n = 0;
    for (;;) {
        const int k = 18 - e;
        if (!scaledInIntegers(m, p, k, n)) n = scaledByExtendedUnit(std::fabs(value), k);
        if (n >= kTenToThe18) {
            ++e;
        } else if (n < kTenToThe17) {
            --e;
        } else {
            break;
        }
    }
    // Two halves of nine digits each, worked off side by side.
    std::uint64_t high = static_cast<std::uint64_t>(n) / 1000000000;
    std::uint64_t low = static_cast<std::uint64_t>(n) % 1000000000;
    for (int i = 8; i >= 0; --i, high /= 10, low /= 10) {
        d.digits[i] = static_cast<char>('0' + high % 10);
        d.digits[i + 9] = static_cast<char>('0' + low % 10);
    }
    d.count = 18;
    d.e = e;
    return d;
}

}  // namespace

std::uint64_t detail::leadingDigits(double value, int& e) {
    const Decimal d = calc::leadingDigits(value);
    std::uint64_t n = 0;
    for (int i = 0; i < d.count; ++i) n = n * 10 + static_cast<std::uint64_t>(d.digits[i] - '0');
    e = d.e;
    return n;
}

namespace {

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
