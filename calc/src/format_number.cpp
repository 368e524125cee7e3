// formatGeneral and formatFixed2 (number_text.h): each a ladder of exact
// shortcuts -- a value with a short exact decimal, hundredths read off the
// binary64 directly, the leading digits in the common range -- that falls
// back to the Stepwise path, the contract's rule written out step by step.
// general_paths.h lists the rungs, their proofs and their test tables.
#include "calc/number_text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>

#include "binary64.h"
#include "extended_arith.h"
#include "general_paths.h"
#include "hints.h"
#include "leading_digits.h"
#include "power_of_ten_division.h"
#include "separator.h"

namespace calc {
namespace {

using detail::kIntegerPowersOfTen;

// 5^0 ... 5^10.
constexpr std::uint64_t kPowersOfFive[11] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125, 9765625};

// "00" "01" ... "99": two digits per division.
constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819"
    "2021222324252627282930313233343536373839"
    "4041424344454647484950515253545556575859"
    "6061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// 0.d1...dn x 10^e, n <= 15; n == 0 is zero.
struct Decimal {
    bool negative = false;
    int count = 0;
    char digits[16] = {};
    int e = 0;
};

// n's decimal digits, written backwards to end at end; returns the first.
// Inline, which gcc 12 does not choose without the word: BM_StagePrint/start,
// BM_StageOrder/exchange.
inline char* putDigitsBefore(char* end, std::uint64_t n) {
    while (n >= 100) {
        const auto pair = static_cast<std::size_t>(n % 100) * 2;
        n /= 100;
        *--end = kDigitPairs[pair + 1];
        *--end = kDigitPairs[pair];
    }
    if (n >= 10) {
        const auto pair = static_cast<std::size_t>(n) * 2;
        *--end = kDigitPairs[pair + 1];
        *--end = kDigitPairs[pair];
    } else {
        *--end = static_cast<char>('0' + n);
    }
    return end;
}

// Rounds the 18 leading digits to k = min(keep, 15) significant digits in
// d: digit k+1 from 5 to 9 rounds up, which is the remainder below digit k
// against 5 x 10^(17-k); 0 to 4 truncates. Trailing zeros go, and a zero
// loses its sign.
void roundToDigits(bool negative, detail::LeadingDigits digits, int keep, Decimal& d) {
    const int k = keep < 15 ? keep : 15;
    if (digits.digits == 0 || k < 0) return;
    const auto j = static_cast<std::size_t>(18 - k);
    std::uint64_t rest;
    std::uint64_t q = detail::divideByPowerOfTen(digits.digits, j, rest);
    int count = k;
    int e = digits.e;
    if (rest >= kIntegerPowersOfTen[j] / 2) {
        if (++q == kIntegerPowersOfTen[k]) {
            // All nines (or k = 0 and d1 >= 5): a single 1, one place up.
            q = 1;
            count = 1;
            ++e;
        }
    }
    if (q == 0) return;
    // q is not zero: at most 14 trailing zeros.
    while (q % 10 == 0) {
        q /= 10;
        --count;
    }
    d.negative = negative;
    d.count = count;
    d.e = e;
    // q has exactly count digits.
    putDigitsBefore(d.digits + count, q);
}

// A text being built, the separator put in whole where it goes.
class Text {
public:
    explicit Text(std::string_view separator) : separator_(separator) {}
    void put(char c) { text_ += c; }
    void putZeros(int n) {
        for (int i = 0; i < n; ++i) put('0');
    }
    // Digits first ... first + n - 1 of d.
    void putDigits(const Decimal& d, int first, int n) {
        for (int i = first; i < first + n; ++i) put(d.digits[i]);
    }
    void separate() { text_ += separator_; }
    // The text, handed out once it is complete.
    std::string finish() { return std::move(text_); }
    // Digit i (0-based) of d, '0' beyond its count.
    static char digit(const Decimal& d, int i) {
        return i >= 0 && i < d.count ? d.digits[i] : '0';
    }

private:
    std::string_view separator_;
    std::string text_;
};

// The sign and integer part of a non-zero decimal: d1...de padded with
// zeros, or "0" when e <= 0.
void putIntegerPart(Text& text, const Decimal& d) {
    if (d.negative) text.put('-');
    if (d.e <= 0) {
        text.put('0');
        return;
    }
    for (int i = 0; i < d.e; ++i) text.put(Text::digit(d, i));
}

std::string generalText(const Decimal& d, std::string_view separator) {
    if (d.count == 0) return "0";
    Text text(separator);
    if (d.e >= -3 && d.e <= 15) {
        putIntegerPart(text, d);
        const int fractionStart = d.e > 0 ? d.e : 0;
        if (fractionStart < d.count) {
            text.separate();
            text.putZeros(-d.e);
            text.putDigits(d, fractionStart, d.count - fractionStart);
        }
        return text.finish();
    }
    if (d.negative) text.put('-');
    text.put(Text::digit(d, 0));
    if (d.count > 1) {
        text.separate();
        text.putDigits(d, 1, d.count - 1);
    }
    text.put('E');
    int exponent = d.e - 1;
    if (exponent < 0) {
        text.put('-');
        exponent = -exponent;
    }
    char reversed[4];
    int n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + exponent % 10);
        exponent /= 10;
    } while (exponent);
    while (n) text.put(reversed[--n]);
    return text.finish();
}

using detail::isNegative;

std::string nonFinite(double value) {
    if (detail::isNaN(value)) return "NAN";
    return isNegative(value) ? "-INF" : "INF";
}

// The number of decimal digits of n, at least one. A number of b bits has
// floor(b log10 2) or one more digits, and 1233 / 4096 lies just above
// log10 2, close enough that b x 1233 / 4096 floors the same for every
// b <= 64: one comparison with a power of ten settles it.
//   digitCount(9) -> 1, digitCount(10) -> 2, digitCount(2^64 - 1) -> 20
// (n | 1 has the same count, every power of ten above 1 being even, and
// gives zero its one digit.)
int digitCount(std::uint64_t n) {
    const std::uint64_t odd = n | 1;
    const int bits = 64 - detail::leadingZeros(odd);
    const int below = (bits * 1233) >> 12;
    return below + (odd >= kIntegerPowersOfTen[below] ? 1 : 0);
}

// n characters '0', as the iterator range that std::string's range
// constructor takes. That constructor is a template made in the caller, so
// a short text is built with no call into the C++ library, whose assign()
// and append() alone cost more than writing the digits: BM_Exact/start and
// BM_Exact/exchange, with gcc 12 and clang 14.
class ZeroChars {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;

    explicit ZeroChars(difference_type at) : at_(at) {}
    char operator*() const { return '0'; }
    char operator[](difference_type) const { return '0'; }
    ZeroChars& operator++() { ++at_; return *this; }
    ZeroChars operator++(int) { return ZeroChars(at_++); }
    ZeroChars& operator--() { --at_; return *this; }
    ZeroChars operator--(int) { return ZeroChars(at_--); }
    ZeroChars& operator+=(difference_type n) { at_ += n; return *this; }
    ZeroChars& operator-=(difference_type n) { at_ -= n; return *this; }
    ZeroChars operator+(difference_type n) const { return ZeroChars(at_ + n); }
    ZeroChars operator-(difference_type n) const { return ZeroChars(at_ - n); }
    difference_type operator-(ZeroChars other) const { return at_ - other.at_; }
    bool operator==(ZeroChars other) const { return at_ == other.at_; }
    bool operator!=(ZeroChars other) const { return at_ != other.at_; }
    bool operator<(ZeroChars other) const { return at_ < other.at_; }
    bool operator>(ZeroChars other) const { return at_ > other.at_; }
    bool operator<=(ZeroChars other) const { return at_ <= other.at_; }
    bool operator>=(ZeroChars other) const { return at_ >= other.at_; }

private:
    difference_type at_;
};

// A text of n zeros, to be written over in place. Up to 15 characters,
// which the common libraries keep in the string's own buffer, it is filled
// to 15 by constant-size stores and cut to n, so that no call is left at
// all; a longer one is filled to its size. Inline for gcc 12, as
// putDigitsBefore: BM_StagePrint/start, BM_StageOrder/exchange.
inline std::string zeros(std::size_t n) {
    constexpr std::size_t kShortText = 15;
    std::string text(ZeroChars(0), ZeroChars(kShortText));
    if (n <= kShortText) {
        text.erase(n);
    } else {
        text.append(n - kShortText, '0');
    }
    return text;
}

// A value printed with its exact decimal digits: integer, then `fraction`
// digits of decimals, leading zeros included.
struct ExactDecimal {
    bool negative = false;
    std::uint64_t integer = 0;
    std::uint64_t decimals = 0;
    int fraction = 0;
};

// sign, integer, the separator and the `fraction` digits of decimals
// (leading zeros included), written straight into the text, which starts
// as zeros of the final length. (Copying a text built byte by byte
// elsewhere would read back, as whole words, bytes the processor has not
// yet written: a stall longer than all the rest.) Forced inline
// (BM_StagePrint/start, BM_StageOrder/exchange): called, it would take the
// separator through the stack in two halves and read it back whole, which
// stalls as well.
UEBERHOLEN_INLINE std::string fixedText(const ExactDecimal& d, std::string_view separator) {
    const auto integerEnd = std::size_t{d.negative} + static_cast<std::size_t>(digitCount(d.integer));
    const std::size_t tail = d.fraction > 0 ? separator.size() + static_cast<std::size_t>(d.fraction) : 0;
    std::string text = zeros(integerEnd + tail);
    char* const first = &text[0];
    putDigitsBefore(first + integerEnd, d.integer);
    if (d.negative) *first = '-';
    if (d.fraction > 0) {
        char* const p = first + integerEnd;
        if (separator.size() == 1) {
            *p = separator[0];
        } else {
            for (std::size_t i = 0; i < separator.size(); ++i) p[i] = separator[i];
        }
        putDigitsBefore(first + text.size(), d.decimals);
    }
    return text;
}

// 10^15 / 5^f for f <= 10: m x 5^f < 10^15 exactly when m is below it.
constexpr std::uint64_t kShortMultipliers[11] = {
    kIntegerPowersOfTen[15] / kPowersOfFive[0], kIntegerPowersOfTen[15] / kPowersOfFive[1],
    kIntegerPowersOfTen[15] / kPowersOfFive[2], kIntegerPowersOfTen[15] / kPowersOfFive[3],
    kIntegerPowersOfTen[15] / kPowersOfFive[4], kIntegerPowersOfTen[15] / kPowersOfFive[5],
    kIntegerPowersOfTen[15] / kPowersOfFive[6], kIntegerPowersOfTen[15] / kPowersOfFive[7],
    kIntegerPowersOfTen[15] / kPowersOfFive[8], kIntegerPowersOfTen[15] / kPowersOfFive[9],
    kIntegerPowersOfTen[15] / kPowersOfFive[10],
};

// The exact decimal of a value that has at most 15 significant digits and
// lies in 2^-10 <= |x| < 10^15: m x 2^-f with f <= 10 and m x 5^f < 10^15.
// Its 18 leading digits are exact (the scaling by 10^(18-e), e >= -3, is
// exact and gives an integer below 10^18), so rounding them to 15 digits
// changes nothing, and formatGeneral prints the exact decimal:
// m x 5^f / 10^f with f fraction digits, the last of which is non-zero for
// odd m. Returns false for any other value.
//   shortDecimal(4.5, d) -> true, d = {false, 4, 5, 1}
// Inline for gcc 12, as putDigitsBefore: BM_StageOrder/exchange.
inline bool shortDecimal(double value, ExactDecimal& d) {
    // Zeros and subnormals lie below 2^-10; a normal number's significand
    // needs no normalizing here, only its trailing zeros dropped.
    const std::uint64_t bits = detail::bitsOf(value);
    const auto biased = static_cast<int>(detail::exponentField(bits));
    if (biased == 0) return false;
    const std::uint64_t sig = detail::normalSignificand(bits);
    const int zeros = detail::trailingZeros(sig);
    const std::uint64_t m = sig >> zeros;
    const int p = biased - detail::kExponentBias - detail::kFractionBits + zeros;  // |x| = m x 2^p, m odd
    d.negative = isNegative(value);
    constexpr std::uint64_t kLimit = kIntegerPowersOfTen[15];
    if (p >= 0) {
        if (p >= 50 || m >= kLimit >> p) return false;
        d.integer = m << p;
        return true;
    }
    if (p < -10) return false;
    const auto f = static_cast<std::size_t>(-p);
    if (m >= kShortMultipliers[f]) return false;
    d.integer = detail::divideByPowerOfTen(m * kPowersOfFive[f], f, d.decimals);
    d.fraction = static_cast<int>(f);
    return true;
}

// The hundredths formatFixed2 prints, for 2^-1022 <= |value| < 2^43, from
// the exact y = |value| x 100 instead of the 18 leading digits D: there
// e <= 13, and the printed hundredths are floor(z + 1/2) for
// z = D / 10^(16-e). The scaling to D rounds once to 64 bits (an error of
// at most y x 2^-64 < 5e-5 in z) and once to an integer (at most
// 0.5 x 10^(e-16) <= 5e-4), so z lies within 2^-10 of y, and
// floor(z + 1/2) = floor(y + 1/2) unless y's fraction lies within 2^-10 of
// one half. Returns false there, and for other values.
//   directHundredths(2782.4999999999995, h) -> true, h = 278250
bool directHundredths(double value, std::uint64_t& hundredths) {
    const std::uint64_t bits = detail::bitsOf(value);
    const auto biased = static_cast<int>(detail::exponentField(bits));
    if (biased == 0 || biased >= detail::kExponentBias + 43) return false;
    // |value| = m / 2^s with s >= 10; y = 100 m / 2^s, and 100 m < 2^60.
    const std::uint64_t product = detail::normalSignificand(bits) * 100;
    const int s = detail::kExponentBias + detail::kFractionBits - biased;
    std::uint64_t whole = 0;
    std::uint64_t fraction = 0;  // y's fraction x 2^64, truncated
    if (s < 64) {
        whole = product >> s;
        fraction = product << (64 - s);
    } else if (s < 128) {
        fraction = product >> (s - 64);
    }
    constexpr std::uint64_t half = std::uint64_t{1} << 63;
    constexpr std::uint64_t margin = std::uint64_t{1} << 54;
    if (fraction - (half - margin) <= 2 * margin) return false;
    hundredths = whole + (fraction >> 63);
    return true;
}

// formatFixed2 through the rounding of its 18 leading digits.
std::string fixed2Text(double value, detail::LeadingDigits digits, std::string_view separator) {
    Decimal d;
    roundToDigits(isNegative(value), digits, digits.e + 2, d);
    if (d.e > 15) return generalText(d, separator);
    Text text(separator);
    if (d.count == 0) {
        text.put('0');
    } else {
        putIntegerPart(text, d);
    }
    text.separate();
    // Fraction digit j+1 is digit e+j of d1...dn.
    text.put(Text::digit(d, d.e));
    text.put(Text::digit(d, d.e + 1));
    return text.finish();
}

// value's sign with hundredths / 100 and two decimals; a zero loses its sign.
ExactDecimal hundredthsDecimal(double value, std::uint64_t hundredths) {
    return {hundredths != 0 && isNegative(value), hundredths / 100, hundredths % 100, 2};
}

// formatGeneral for a non-empty separator, the shortcut forced inline into
// formatGeneral and into each of the exchange's four texts:
// BM_StageOrder/exchange.
UEBERHOLEN_INLINE std::string generalTextOf(double value, std::string_view separator) {
    if (detail::isNonFinite(value)) return nonFinite(value);
    ExactDecimal d;
    if (shortDecimal(value, d)) return fixedText(d, separator);
    return detail::formatGeneralStepwise(value, separator);
}

}  // namespace

std::string formatGeneral(double value, std::string_view separator) {
    return generalTextOf(value, detail::separatorOrDot(separator));
}

std::array<std::string, 4> detail::formatGeneralOfFour(double a, double b, double c, double d,
                                                       std::string_view separator) {
    separator = detail::separatorOrDot(separator);
    return {{generalTextOf(a, separator), generalTextOf(b, separator), generalTextOf(c, separator),
             generalTextOf(d, separator)}};
}

std::string formatFixed2(double value, std::string_view separator) {
    if (detail::isNonFinite(value)) return nonFinite(value);
    separator = detail::separatorOrDot(separator);
    std::uint64_t hundredths = 0;
    if (directHundredths(value, hundredths)) {
        return fixedText(hundredthsDecimal(value, hundredths), separator);
    }
    detail::LeadingDigits digits;
    if (!detail::leadingDigitsInCommonRange(value, digits)) {
        digits = detail::leadingDigitsStepwise(value);
    }
    // For e <= 13 at most k = e + 2 <= 15 digits are kept, all of them
    // printed: the rounding is one division by 10^(16-e), the remainder
    // against half of it, and the kept digits are the hundredths.
    if (digits.e > 13) return fixed2Text(value, digits, separator);
    if (digits.digits != 0 && digits.e >= -2) {
        const auto j = static_cast<std::size_t>(16 - digits.e);
        std::uint64_t rest;
        hundredths = detail::divideByPowerOfTen(digits.digits, j, rest);
        if (rest >= kIntegerPowersOfTen[j] / 2) ++hundredths;
    }
    return fixedText(hundredthsDecimal(value, hundredths), separator);
}

std::string detail::formatGeneralStepwise(double value, std::string_view separator) {
    Decimal d;
    roundToDigits(isNegative(value), detail::leadingDigitsStepwise(value), 15, d);
    return generalText(d, separator);
}

std::string detail::formatFixed2Stepwise(double value, std::string_view separator) {
    return fixed2Text(value, detail::leadingDigitsStepwise(value), separator);
}

}  // namespace calc
