// The reader of number texts against two independent references: MPFR at
// the 64-bit precision of the extended format, and, on x86 Linux, glibc's
// strtold into the x87 format. Random texts of every shape the field
// accepts, and texts at, just above and just below the halfway points
// between adjacent extended numbers, across the whole range and at its
// edges.
#include "calc/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include <mpfr.h>

#include "show_bits.h"
#include "test_random.h"
#include "x87_reference.h"

namespace {

using calc::ConversionError;
using calc::Extended;
using calc::testing::Random;

constexpr std::size_t kFieldLength = 32767;
constexpr std::int32_t kMaxExponent = 16383;
constexpr std::int32_t kMinExponent = -16382;

// What a text must read as: a value, or a ConversionError for overflow.
struct Outcome {
    bool overflow = false;
    Extended value;
};

bool operator==(const Outcome& a, const Outcome& b) {
    return a.overflow == b.overflow && (a.overflow || a.value == b.value);
}

std::string describe(const Outcome& o) { return o.overflow ? "overflow" : calc::testing::show(o.value); }

// A rounded magnitude m x 2^(e - 63) with the rules of the extended range
// applied: beyond it an overflow, below its normal numbers a zero.
Outcome inRange(bool negative, std::int64_t e, std::uint64_t m) {
    Outcome o;
    if (m == 0 || e < kMinExponent) {
        o.value = Extended(negative, 0, 0);
    } else if (e > kMaxExponent) {
        o.overflow = true;
    } else {
        o.value = Extended(negative, static_cast<std::int32_t>(e), m);
    }
    return o;
}

// MPFR with the widest exponent range, so that it rounds every text's value
// to 64 bits once and nothing else.
class Mpfr {
public:
    Mpfr() {
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
        mpfr_init2(x_, 64);
    }
    ~Mpfr() { mpfr_clear(x_); }
    Mpfr(const Mpfr&) = delete;
    Mpfr& operator=(const Mpfr&) = delete;

    // `decimal` in MPFR's own syntax ("123.45e-6").
    Outcome read(const std::string& decimal, bool negative) {
        char* end = nullptr;
        mpfr_strtofr(x_, decimal.c_str(), &end, 10, MPFR_RNDN);
        EXPECT_EQ(*end, '\0') << decimal.substr(0, 80);
        if (mpfr_zero_p(x_)) return inRange(negative, 0, 0);
        // MPFR's x is 0.1b... x 2^exp; scaled to [2^63, 2^64) it is the
        // significand, exactly.
        const std::int64_t e = mpfr_get_exp(x_) - 1;
        mpfr_abs(x_, x_, MPFR_RNDN);
        mpfr_set_exp(x_, 64);
        const std::uint64_t m = mpfr_get_uj(x_, MPFR_RNDN);
        return inRange(negative, e, m);
    }

private:
    mpfr_t x_;
};

Outcome parsed(const std::string& text, const std::string& separator) {
    Outcome o;
    try {
        o.value = calc::parseNumber(text, separator);
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.text(), text);
        o.overflow = true;
    }
    return o;
}

// A text for the reader and the same number for the references.
struct Sample {
    std::string text;
    std::string separator;
    std::string decimal;  // for MPFR and strtold: [-]digits.digits e exponent
    bool negative = false;
};

std::string randomDigits(Random& random, std::size_t count) {
    std::string s(count, '0');
    for (auto& c : s) c = static_cast<char>('0' + random.between(0, 9));
    return s;
}

const char* const kSeparators[] = {",", ".", "\u066b"};

// A text of the accepted shape around the mantissa digits `integer` and
// `fraction` (either may be empty, not both) and a decimal exponent, with
// random blanks, signs, separators, exponent letters and leading zeros.
Sample makeSample(Random& random, const std::string& integer, const std::string& fraction,
                  int exponent, bool negative) {
    Sample s;
    s.separator = kSeparators[random.between(0, 2)];
    s.negative = negative;
    std::string text(static_cast<std::size_t>(random.between(0, 2)), ' ');
    if (s.negative) {
        text += '-';
    } else if (random.coin()) {
        text += '+';
    }
    text += integer;
    if (!fraction.empty() || integer.empty() || random.coin()) text += s.separator + fraction;
    if (exponent != 0 || random.coin()) {
        text += random.coin() ? 'E' : 'e';
        if (exponent < 0) {
            text += '-';
        } else if (random.coin()) {
            text += '+';
        }
        text += std::string(static_cast<std::size_t>(random.between(0, 1)), '0');
        text += std::to_string(exponent < 0 ? -exponent : exponent);
    }
    text += std::string(static_cast<std::size_t>(random.between(0, 2)), ' ');
    s.text = text;
    s.decimal = (s.negative ? "-" : "") + (integer.empty() ? "0" : integer) + "." + fraction +
                "0e" + std::to_string(exponent);
    return s;
}

// Random mantissas of `low` to `high` digits, the separator anywhere in
// them, and exponents that put the value anywhere from 10^minLeading to
// 10^maxLeading (clamped to what the exponent digits can say).
Sample randomSample(Random& random, int low, int high, int minLeading, int maxLeading) {
    const auto count = static_cast<std::size_t>(random.between(low, high));
    std::string digits = randomDigits(random, count);
    if (random.between(0, 3) == 0) {
        // Runs of zeros and nines, near the ends of decimal ranges.
        const char fill = random.coin() ? '0' : '9';
        const auto from = static_cast<std::size_t>(random.between(0, static_cast<int>(count)));
        for (std::size_t i = from; i < count; ++i) digits[i] = fill;
    }
    const auto split = static_cast<std::size_t>(random.between(0, static_cast<int>(count)));
    const int integerDigits = static_cast<int>(split);
    int exponent = random.between(minLeading, maxLeading) - integerDigits + 1;
    if (exponent > 4999) exponent = 4999;
    if (exponent < -4999) exponent = -4999;
    return makeSample(random, digits.substr(0, split), digits.substr(split), exponent,
                      random.coin());
}

class ParseProperty : public testing::Test {
protected:
    // The reader against MPFR, and on x86 Linux against strtold as well.
    void check(const Sample& s) {
        const Outcome got = parsed(s.text, s.separator);
        const Outcome mpfr = mpfr_.read(s.decimal, s.negative);
        if (!(got == mpfr)) {
            ADD_FAILURE() << "text " << s.text.substr(0, 100) << " (" << s.text.size()
                          << " characters): read " << describe(got) << ", MPFR "
                          << describe(mpfr);
        }
        checkAgainstStrtold(s, got, mpfr);
        ++checked_;
    }

    // strtold reads the same number into the x87 format.
    void checkAgainstStrtold(const Sample& s, const Outcome& got, const Outcome& mpfr) {
#ifdef UEBERHOLEN_X87_REFERENCE
        const calc::testing::StrtoldReading want = calc::testing::strtoldReading(s.decimal);
        if (!calc::testing::agrees(want, !got.overflow, got.value)) {
            ADD_FAILURE() << "text " << s.text.substr(0, 100) << " (" << s.text.size()
                          << " characters): read " << describe(got) << ", strtold "
                          << calc::testing::describe(want) << ", MPFR " << describe(mpfr);
        }
        ++checkedByStrtold_;
#else
        (void)s;
        (void)got;
        (void)mpfr;
#endif
    }

    void TearDown() override {
        RecordProperty("checked", static_cast<int>(checked_));
        RecordProperty("checkedByStrtold", static_cast<int>(checkedByStrtold_));
    }

    Mpfr mpfr_;
    long checked_ = 0;
    long checkedByStrtold_ = 0;
};

TEST_F(ParseProperty, ShortTextsOfTheOneOperationPath) {
    Random random(1);
    for (int i = 0; i < 200000; ++i) check(randomSample(random, 1, 19, -27, 45));
}

TEST_F(ParseProperty, ShortTextsAcrossTheWholeRange) {
    Random random(2);
    for (int i = 0; i < 100000; ++i) check(randomSample(random, 1, 19, -4950, 4940));
}

TEST_F(ParseProperty, LongerMantissas) {
    Random random(3);
    for (int i = 0; i < 50000; ++i) check(randomSample(random, 20, 60, -4950, 4940));
    for (int i = 0; i < 50000; ++i) check(randomSample(random, 20, 60, -30, 30));
}

TEST_F(ParseProperty, NearBothEdgesOfTheRange) {
    Random random(4);
    for (int i = 0; i < 20000; ++i) check(randomSample(random, 1, 40, 4930, 4933));
    for (int i = 0; i < 20000; ++i) check(randomSample(random, 1, 40, -4935, -4930));
}

TEST_F(ParseProperty, ManyDigitsUpToTheWholeField) {
    Random random(5);
    for (int i = 0; i < 300; ++i) {
        check(randomSample(random, 11000, static_cast<int>(kFieldLength) - 12, -4940, 4935));
    }
}

// The halfway points between adjacent extended numbers, exactly (ties to
// even), just above and just below, written with all their digits and
// moved by a last digit that may lie anywhere up to the field's end.
class ParseHalfwayPoints : public ParseProperty {
protected:
    ParseHalfwayPoints() { mpfr_init2(h_, 66); }
    ~ParseHalfwayPoints() override { mpfr_clear(h_); }

    // m x 2^(e - 63) and its successor: the three texts around their
    // halfway point (2m + 1) x 2^(e - 64), each against the rounding the
    // construction asks for and against the references.
    void checkAround(Random& random, std::uint64_t m, std::int64_t e) {
        const std::int64_t q = e - 64;
        mpfr_set_uj(h_, m, MPFR_RNDN);
        mpfr_mul_2ui(h_, h_, 1, MPFR_RNDN);
        mpfr_add_ui(h_, h_, 1, MPFR_RNDN);
        mpfr_mul_2si(h_, h_, static_cast<long>(q), MPFR_RNDN);
        // (2m + 1) x 2^q has at most 20 + 0.7 |q| significant digits for
        // q < 0, and 20 + 0.302 q for q >= 0: asking for more gives them
        // exactly, with zeros behind.
        const auto wanted = static_cast<std::size_t>(
            22 + (q < 0 ? (-q * 7 + 9) / 10 : (q * 302 + 999) / 1000));
        mpfr_exp_t decimalExponent = 0;
        char* raw = mpfr_get_str(nullptr, &decimalExponent, 10, wanted, h_, MPFR_RNDN);
        std::string digits(raw);
        mpfr_free_str(raw);
        while (digits.back() == '0') digits.pop_back();

        std::uint64_t up = m + 1;
        std::int64_t upExponent = e;
        if (up == 0) {
            up = std::uint64_t{1} << 63;
            ++upExponent;
        }
        const bool negative = random.coin();
        const Outcome below = inRange(negative, e, m);
        const Outcome above = inRange(negative, upExponent, up);
        const auto exponent = static_cast<int>(decimalExponent);

        checkText(random, digits, exponent, negative, (m & 1) ? above : below);

        // Mostly a few places behind the halfway point's last digit, at
        // times up to the field's end (slow for MPFR, which needs every
        // digit of such a text).
        const std::size_t room = kFieldLength - digits.size() - 12;
        const auto padding = static_cast<std::size_t>(random.between(0, 15) == 0
                                                          ? random.between(0, static_cast<int>(room))
                                                          : random.between(0, 30));
        checkText(random, digits + std::string(padding, '0') + "1", exponent, negative, above);
        std::string lower = digits;
        --lower.back();
        checkText(random, lower + std::string(padding + 1, '9'), exponent, negative, below);
    }

    // 0.digits x 10^exponent, written with the separator before the first
    // digit or after it.
    void checkText(Random& random, const std::string& digits, int exponent, bool negative,
                   const Outcome& expected) {
        const Sample s =
            random.coin()
                ? makeSample(random, "", digits, exponent, negative)
                : makeSample(random, digits.substr(0, 1), digits.substr(1), exponent - 1, negative);
        const Outcome got = parsed(s.text, s.separator);
        if (!(got == expected)) {
            ADD_FAILURE() << "text " << s.text.substr(0, 100) << " (" << s.text.size()
                          << " characters): read " << describe(got) << ", expected "
                          << describe(expected);
        }
        check(s);
    }

    mpfr_t h_;
};

std::uint64_t randomSignificand(Random& random) {
    switch (random.between(0, 7)) {
        case 0: return std::uint64_t{1} << 63;      // a binade's bottom
        case 1: return ~std::uint64_t{0};           // its top
        case 2: return (std::uint64_t{1} << 63) | (random.next() & 0xff);
        default: return random.next() | (std::uint64_t{1} << 63);
    }
}

TEST_F(ParseHalfwayPoints, AcrossTheRange) {
    Random random(6);
    for (int i = 0; i < 2000; ++i) checkAround(random, randomSignificand(random), random.between(-16383, 16383));
}

TEST_F(ParseHalfwayPoints, OfShortDecimals) {
    // Halfway points with few digits: 2^64 and above, and the fractions of
    // 2^-1 ... 2^-20.
    Random random(7);
    for (int i = 0; i < 5000; ++i) checkAround(random, randomSignificand(random), random.between(-20, 120));
}

TEST_F(ParseHalfwayPoints, AtTheEdgesOfTheRange) {
    Random random(8);
    // The last halfway point below the smallest normal number and the one
    // above the largest number decide between zero, the range and overflow.
    for (int i = 0; i < 10; ++i) {
        checkAround(random, ~std::uint64_t{0}, kMinExponent - 1);
        checkAround(random, ~std::uint64_t{0}, kMaxExponent);
    }
    for (int i = 0; i < 100; ++i) {
        checkAround(random, randomSignificand(random), random.between(kMinExponent - 2, kMinExponent + 2));
        checkAround(random, randomSignificand(random), random.between(kMaxExponent - 2, kMaxExponent));
    }
}

}  // namespace
