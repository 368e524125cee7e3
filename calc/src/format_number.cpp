#include "calc/number_text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "binary64.h"
#include "extended_arith.h"
#include "leading_digits.h"

namespace calc {
namespace {

using detail::kIntegerPowersOfTen;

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

// The count digits of q, which has no more.
void spell(Decimal& d, std::uint64_t q) {
    int i = d.count;
    while (i >= 2) {
        const auto pair = static_cast<std::size_t>(q % 100) * 2;
        q /= 100;
        d.digits[--i] = kDigitPairs[pair + 1];
        d.digits[--i] = kDigitPairs[pair];
    }
    if (i) d.digits[0] = static_cast<char>('0' + q);
}

// n / 10^j with the remainder, for each j a division by a constant, which
// compiles to a multiplication where a division by a variable would wait on
// the divider.
using PowerDivision = std::uint64_t (*)(std::uint64_t n, std::uint64_t& remainder);

template <std::size_t J>
std::uint64_t divideByPowerOfTen(std::uint64_t n, std::uint64_t& remainder) {
    remainder = n % kIntegerPowersOfTen[J];
    return n / kIntegerPowersOfTen[J];
}

template <std::size_t... J>
constexpr std::array<PowerDivision, sizeof...(J)> powerDivisions(std::index_sequence<J...>) {
    return {&divideByPowerOfTen<J>...};
}

constexpr auto kPowerDivisions = powerDivisions(std::make_index_sequence<19>{});

// Keeps k = min(keep, 15) of the 18 leading digits in d: digit k+1 from 5 to
// 9 rounds up, which is the remainder below digit k against 5 x 10^(17-k);
// 0 to 4 truncates. Trailing zeros go, and a zero loses its sign.
void round(bool negative, detail::LeadingDigits digits, int keep, Decimal& d) {
    const int k = keep < 15 ? keep : 15;
    if (digits.digits == 0 || k < 0) return;
    const auto j = static_cast<std::size_t>(18 - k);
    std::uint64_t rest;
    std::uint64_t q = kPowerDivisions[j](digits.digits, rest);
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
    // At most 14 trailing zeros: strip them in steps of 8, 4, 2 and 1
    // rather than one by one, each step a division by a constant.
    for (const int step : {8, 4, 2, 1}) {
        const std::uint64_t power = kIntegerPowersOfTen[step];
        if (q % power == 0) {
            q /= power;
            count -= step;
        }
    }
    d.negative = negative;
    d.count = count;
    d.e = e;
    spell(d, q);
}

// A text being built, with the separator in place. The longest text without
// it is 22 characters (a sign, 15 digits and padding zeros up to e = 15 and
// two decimals, or "-0," + "000" + 15 digits, or "-" + 15 digits + "E-324");
// separators of up to kSeparatorRoom bytes fit beside them, and a longer one
// goes in when the text is handed out.
class Text {
public:
    explicit Text(std::string_view separator) : separator_(separator) {}
    void put(char c) { chars_[length_++] = c; }
    void putZeros(int n) {
        for (int i = 0; i < n; ++i) put('0');
    }
    // Digits first ... first + n - 1 of d.
    void putDigits(const Decimal& d, int first, int n) {
        for (int i = first; i < first + n; ++i) put(d.digits[i]);
    }
    void separate() {
        separatorAt_ = length_;
        if (separator_.size() <= kSeparatorRoom) {
            for (char c : separator_) put(c);
        }
    }
    std::string text() const {
        const auto length = static_cast<std::size_t>(length_);
        if (separatorAt_ < 0 || separator_.size() <= kSeparatorRoom) return std::string(chars_, length);
        const auto at = static_cast<std::size_t>(separatorAt_);
        std::string out;
        out.reserve(length + separator_.size());
        out.append(chars_, at);
        out.append(separator_);
        out.append(chars_ + at, length - at);
        return out;
    }
    // Digit i (0-based) of d, '0' beyond its count.
    static char digit(const Decimal& d, int i) {
        return i >= 0 && i < d.count ? d.digits[i] : '0';
    }

private:
    static constexpr std::size_t kSeparatorRoom = 16;
    std::string_view separator_;
    char chars_[24 + kSeparatorRoom];
    int length_ = 0;
    int separatorAt_ = -1;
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
        return text.text();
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
    return text.text();
}

using detail::isNegative;

std::string nonFinite(double value) {
    if (detail::isNaN(value)) return "NAN";
    return isNegative(value) ? "-INF" : "INF";
}

}  // namespace

std::string formatGeneral(double value, std::string_view separator) {
    if (detail::isNonFinite(value)) return nonFinite(value);
    if (separator.empty()) separator = ".";
    Decimal d;
    round(isNegative(value), detail::leadingDigits(value), 15, d);
    return generalText(d, separator);
}

std::string formatFixed2(double value, std::string_view separator) {
    if (detail::isNonFinite(value)) return nonFinite(value);
    if (separator.empty()) separator = ".";
    const detail::LeadingDigits digits = detail::leadingDigits(value);
    Decimal d;
    round(isNegative(value), digits, digits.e + 2, d);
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
    return text.text();
}

}  // namespace calc
