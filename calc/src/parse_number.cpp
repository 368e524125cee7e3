// parseNumber (number_text.h): a plain text with a one-byte separator is
// read by the plain scanner and rounded in one operation; every other text
// goes the Stepwise way, the grammar read in full and the value rounded
// exactly in integers. general_paths.h lists the rungs, their proofs and
// their test tables.
#include "calc/number_text.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "big_integer.h"
#include "extended_arith.h"
#include "general_paths.h"
#include "plain_number.h"
#include "separator.h"

namespace calc {

ConversionError::ConversionError(std::string_view text)
    : std::runtime_error(std::string(kOpening) + std::string(text) + std::string(kClosing)),
      text_(text) {}

namespace {

using detail::BigInteger;
using detail::isDigit;

// The normal extended range: 2^-16382 <= |x| < 2^16384.
constexpr std::int64_t kMaxExponent = 16383;
constexpr std::int64_t kMinExponent = -16382;

// Up to 19 digits fit a 64-bit integer, which a significand holds exactly
// (kExactDigits), and 10^0 ... 10^27 are exact extended numbers: one
// correctly rounded operation on two exact operands is the correctly
// rounded value.
using detail::kExactDigits;
constexpr std::int64_t kExactScale = detail::kLargestExactPowerOfTen;

// A value of 10^4933 or more is beyond the largest extended number (about
// 1.19e4932), and one below 10^-4933 is far below the smallest normal one
// (about 3.36e-4932) even after rounding; between these bounds the exact
// steps decide.
constexpr std::int64_t kSurelyOverflows = 4933;
constexpr std::int64_t kSurelyVanishes = -4933;

// A point halfway between two adjacent extended numbers of the normal range,
// or at either edge of it, is (2k + 1) x 2^q with 2k + 1 < 2^65 and
// q >= -16447. For q < 0 its decimal digits are those of (2k + 1) x 5^-q,
// fewer than 2^65 x 5^16447 ~ 10^11515.5 has, so at most 11516
// significant digits; for q >= 0 it is an integer below 2^16450, of fewer
// digits still. Cut after kKeptDigits significant digits, a longer text's
// value lies strictly between the cut value T and T + one unit of its last
// digit, and no halfway point lies there (it would need more digits), so T
// with one more non-zero digit rounds as the whole text does.
constexpr std::size_t kKeptDigits = 11520;

// The mantissa's digits from its first non-zero one to its last non-zero
// one, in two runs of the text around the separator.
struct Digits {
    std::string_view integer;
    std::string_view fraction;
    std::size_t first = 0;  // the leading zeros skipped
    std::size_t count = 0;  // the significant digits

    unsigned at(std::size_t i) const {
        i += first;
        const char c = i < integer.size() ? integer[i] : fraction[i - integer.size()];
        return static_cast<unsigned>(c - '0');
    }
};

// digits x 10^scale, both exact, in one rounded operation; |scale| <= 27.
Extended oneOperation(std::uint64_t digits, std::int64_t scale) {
    const Extended integer = detail::fromInteger(digits);
    if (scale == 0) return integer;
    return scale >= 0 ? detail::multiply(integer, detail::kExactPowersOfTen[static_cast<std::size_t>(scale)])
                      : detail::divide(integer, detail::powerOfTenDivisor(static_cast<int>(-scale)));
}

// n x 2^scale rounded once to 64 bits, n != 0, the exponent unbounded.
void roundToExtended(const BigInteger& n, std::int64_t scale, std::uint64_t& significand,
                     std::int64_t& exponent) {
    const std::int64_t length = n.bitLength();
    std::uint64_t low = n.bitsAt(length - 128);
    if (n.anyBitBelow(length - 128)) low |= 1;
    // With e = 0, roundWide rounds n's top bits as a number in [1, 2), to
    // [1, 2]; length - 1 + scale then puts it in place.
    const Extended rounded = detail::roundWide(false, 0, n.bitsAt(length - 64), low);
    significand = rounded.significand();
    exponent = rounded.exponent() + length - 1 + scale;
}

// The sign of n / (five x 2^t) - (2m + 1) x 2^(e - 64), the exact value
// against the point halfway above m x 2^(e - 63), with five = 5^t: the sign
// of n - (2m + 1) x five x 2^(e - 64 + t).
int versusHalfway(const BigInteger& n, const BigInteger& five, std::int64_t t, std::uint64_t m,
                  std::int64_t e) {
    BigInteger halfway = five;
    halfway.multiplyAdd(m, 0);
    halfway.shiftLeft(1);
    halfway.add(five);
    const std::int64_t shift = e - 64 + t;
    if (shift >= 0) {
        halfway.shiftLeft(shift);
        return compare(n, halfway);
    }
    BigInteger scaled = n;
    scaled.shiftLeft(-shift);
    return compare(scaled, halfway);
}

void nextUp(std::uint64_t& m, std::int64_t& e) {
    if (++m == 0) {
        m = std::uint64_t{1} << 63;
        ++e;
    }
}

void nextDown(std::uint64_t& m, std::int64_t& e) {
    if (m == std::uint64_t{1} << 63) {
        m = ~std::uint64_t{0};
        --e;
    } else {
        --m;
    }
}

// n x 10^scale for scale >= 0, an integer: its top 64 bits, rounded by the
// bits below, exponent unbounded.
void roundedInteger(BigInteger& n, std::int64_t scale, std::uint64_t& m, std::int64_t& e) {
    n.multiplyByPowerOfFive(scale);
    roundToExtended(n, scale, m, e);
}

// n / 10^t = n / (5^t x 2^t) for t > 0, rounded once, exponent unbounded.
// The quotient of the top 64 bits of n and 5^t is within a few units of the
// last place; comparisons with the exact halfway points on either side then
// move it, one unit at a time and always the same way, to the correctly
// rounded value.
void roundedQuotient(const BigInteger& n, std::int64_t t, std::uint64_t& m, std::int64_t& e) {
    BigInteger five(1);
    five.multiplyByPowerOfFive(t);
    const std::int64_t nLength = n.bitLength();
    const std::int64_t fiveLength = five.bitLength();
    const Extended estimate = detail::divide(Extended(false, 0, n.bitsAt(nLength - 64)),
                                             Extended(false, 0, five.bitsAt(fiveLength - 64)));
    m = estimate.significand();
    e = estimate.exponent() + nLength - fiveLength - t;
    for (;;) {
        const int above = versusHalfway(n, five, t, m, e);
        if (above > 0) {
            nextUp(m, e);
            continue;
        }
        std::uint64_t lower = m;
        std::int64_t lowerExponent = e;
        nextDown(lower, lowerExponent);
        const int below = versusHalfway(n, five, t, lower, lowerExponent);
        if (below < 0) {
            m = lower;
            e = lowerExponent;
            continue;
        }
        // On a halfway point, the even neighbour.
        if (above == 0 && (m & 1)) nextUp(m, e);
        if (below == 0 && (m & 1)) {
            m = lower;
            e = lowerExponent;
        }
        return;
    }
}

// The magnitude of digits x 10^scale correctly rounded in integers, when
// the one operation would not be exact; throws for a value beyond the
// extended range.
Extended correctlyRounded(const Digits& digits, std::int64_t scale, std::string_view text) {
    const std::int64_t leading = scale + static_cast<std::int64_t>(digits.count) - 1;
    if (leading >= kSurelyOverflows) throw ConversionError(text);
    if (leading < kSurelyVanishes) return Extended();

    std::size_t kept = digits.count;
    if (kept > kKeptDigits) {
        kept = kKeptDigits;
        scale += static_cast<std::int64_t>(digits.count - kKeptDigits) - 1;
    }
    BigInteger n;
    for (std::size_t i = 0; i < kept;) {
        const std::size_t chunk = kept - i < kExactDigits ? kept - i : kExactDigits;
        std::uint64_t part = 0;
        for (std::size_t j = 0; j < chunk; ++j) part = part * 10 + digits.at(i + j);
        n.multiplyAdd(detail::kIntegerPowersOfTen[chunk], part);
        i += chunk;
    }
    if (kept < digits.count) n.multiplyAdd(10, 1);  // the cut digits, all but zero

    std::uint64_t m = 0;
    std::int64_t e = 0;
    if (scale >= 0) {
        roundedInteger(n, scale, m, e);
    } else {
        roundedQuotient(n, -scale, m, e);
    }
    if (e > kMaxExponent) throw ConversionError(text);
    if (e < kMinExponent) return Extended();
    return Extended(false, static_cast<std::int32_t>(e), m);
}

// The zeros at the end of the mantissa's digits, which hold a non-zero one.
std::size_t trailingZeroDigits(std::string_view integer, std::string_view fraction) {
    const std::size_t inFraction = fraction.find_last_not_of('0');
    if (inFraction != std::string_view::npos) return fraction.size() - 1 - inFraction;
    return fraction.size() + integer.size() - 1 - integer.find_last_not_of('0');
}

// A text read against the grammar, before any conversion: its sign, the
// mantissa's digits and the exponent.
struct ScannedNumber {
    bool negative = false;
    Digits digits;              // count is set only where a path needs it
    std::uint64_t leading = 0;  // the first 19 digits from the first non-zero one
    std::size_t seen = 0;       // the digits from the first non-zero one on
    std::int64_t exponent = 0;
};

// Scans the whole text; throws ConversionError for a text that is not a
// number.
ScannedNumber scanNumber(std::string_view text, std::string_view separator) {
    ScannedNumber number;
    const std::size_t n = text.size();
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < n && text[i] == ' ') ++i;
    };

    skipBlanks();
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        number.negative = text[i] == '-';
        ++i;
    }

    // The mantissa in one pass: the leading zeros skipped, then the first
    // 19 digits from the first non-zero one as an integer; the trailing
    // zeros are counted only where the one operation needs them.
    Digits& digits = number.digits;
    auto digitRun = [&] {
        const std::size_t begin = i;
        if (number.seen == 0) {
            while (i < n && text[i] == '0') ++i;
            digits.first += i - begin;
        }
        for (; i < n && isDigit(text[i]); ++i) {
            if (number.seen < kExactDigits) {
                number.leading = number.leading * 10 + static_cast<unsigned>(text[i] - '0');
            }
            ++number.seen;
        }
        return std::string_view(text.data() + begin, i - begin);
    };

    digits.integer = digitRun();
    bool hasSeparator = false;
    if (n - i >= separator.size() &&
        std::string_view(text.data() + i, separator.size()) == separator) {
        hasSeparator = true;
        i += separator.size();
        digits.fraction = digitRun();
    }
    if (digits.integer.empty() && !hasSeparator) throw ConversionError(text);

    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool exponentNegative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            exponentNegative = text[i] == '-';
            ++i;
        }
        std::int64_t exponent = 0;
        for (; i < n && isDigit(text[i]); ++i) {
            if (exponent >= 500) throw ConversionError(text);
            exponent = exponent * 10 + (text[i] - '0');
        }
        number.exponent = exponentNegative ? -exponent : exponent;
    }
    skipBlanks();
    if (i != n) throw ConversionError(text);
    return number;
}

// The value of a scanned number: a zero of its sign, the one operation when
// the digits and the scale allow it (also once trailing zeros are dropped),
// the correctly rounded path otherwise. text is the one a fault names.
Extended convert(ScannedNumber number, std::string_view text) {
    if (number.seen == 0) return Extended(number.negative, 0, 0);

    // The value is (the `seen` digits) x 10^scale, and equally (the
    // significant digits) x 10^trimmed.
    Digits& digits = number.digits;
    const std::int64_t scale = number.exponent - static_cast<std::int64_t>(digits.fraction.size());
    Extended magnitude;
    if (number.seen <= kExactDigits && scale >= -kExactScale && scale <= kExactScale) {
        magnitude = oneOperation(number.leading, scale);
    } else {
        const std::size_t zeros = trailingZeroDigits(digits.integer, digits.fraction);
        digits.count = number.seen - zeros;
        const std::int64_t trimmed = scale + static_cast<std::int64_t>(zeros);
        if (digits.count <= kExactDigits && trimmed >= -kExactScale && trimmed <= kExactScale) {
            // The first 19 digits hold all significant ones and some zeros.
            const std::size_t held = number.seen < kExactDigits ? number.seen : kExactDigits;
            magnitude = oneOperation(number.leading / detail::kIntegerPowersOfTen[held - digits.count],
                                     trimmed);
        } else {
            magnitude = correctlyRounded(digits, trimmed, text);
        }
    }
    return Extended(number.negative, magnitude.exponent(), magnitude.significand());
}

}  // namespace

Extended parseNumber(std::string_view text, std::string_view separator) {
    separator = detail::separatorOrDot(separator);
    detail::PlainNumber number;
    if (detail::isPlainSeparator(separator) && detail::scanPlainNumber(text, separator[0], number)) {
        return detail::plainValue(number);
    }
    return detail::parseNumberStepwise(text, separator);
}

Extended detail::plainValue(const PlainNumber& number) {
    if (number.digits == 0) return Extended(number.negative, 0, 0);
    const Extended magnitude =
        number.fraction == 0 ? fromInteger(number.digits)
                             : oneOperation(number.digits, -static_cast<std::int64_t>(number.fraction));
    return Extended(number.negative, magnitude.exponent(), magnitude.significand());
}

Extended detail::parseNumberStepwise(std::string_view text, std::string_view separator) {
    return convert(scanNumber(text, separator), text);
}

}  // namespace calc
