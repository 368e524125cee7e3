// Both formats against a reference built from the exact decimal exponent of
// each binary64 value and MPFR's scaling at extended precision, over many
// random values.
#include "calc/number_text.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "exact_decimal.h"
#include "leading_digits.h"

namespace {

// |x| = 0.D x 10^exponent exactly, D without leading zeros.
struct ExactDecimal {
    std::string digits;
    int exponent = 0;
};

ExactDecimal exactDecimal(double x) {
    int binaryExponent = 0;
    const double fraction = std::frexp(std::fabs(x), &binaryExponent);
    // |x| = m x 2^p with an integer m below 2^53: m x 2^p, or m x 5^-p x 10^p.
    const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int p = binaryExponent - 53;
    ExactDecimal d;
    d.digits = calc::testing::DecimalInteger(std::to_string(m))
                   .multiplyByPower(p >= 0 ? 2 : 5, p >= 0 ? p : -p)
                   .digits();
    d.exponent = static_cast<int>(d.digits.size()) + (p >= 0 ? 0 : p);
    return d;
}

// Adds one unit in the last place of a digit string; returns true on a carry
// out of the first digit (the string is then all zeros).
bool incrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    return true;
}

// The 18 leading digits by the program's rule, computed with MPFR at the
// 64-bit precision of the extended format: |x| times (or divided by) 10^|k|,
// the power and the result each rounded to nearest, then rounded to an
// integer, ties to even. Starts from the exact decimal exponent.
std::string eighteenDigits(double x, int& exponent) {
    exponent = exactDecimal(x).exponent;
    mpfr_t value, power;
    mpfr_init2(value, 64);
    mpfr_init2(power, 64);
    mpfr_set_d(value, std::fabs(x), MPFR_RNDN);
    const int k = 18 - exponent;
    mpfr_ui_pow_ui(power, 10, static_cast<unsigned long>(k < 0 ? -k : k), MPFR_RNDN);
    if (k >= 0) {
        mpfr_mul(value, value, power, MPFR_RNDN);
    } else {
        mpfr_div(value, value, power, MPFR_RNDN);
    }
    mpfr_rint(value, value, MPFR_RNDN);
    const std::uint64_t n = mpfr_get_uj(value, MPFR_RNDN);
    mpfr_clear(value);
    mpfr_clear(power);
    if (n == 1000000000000000000u) {
        ++exponent;
        return "1" + std::string(17, '0');
    }
    return std::to_string(n);
}

// The program's rule after the 18 digits: keep digits and round half up;
// returns the kept digits (empty for zero) and adjusts the exponent.
std::string referenceDigits(double x, int decimals, int& exponent) {
    std::string d18 = eighteenDigits(x, exponent);
    const int k = std::min(exponent + decimals, 15);
    if (k < 0) return "";
    std::string kept = d18.substr(0, k);
    if (d18[k] >= '5') {
        if (incrementDigits(kept) || k == 0) {
            kept = "1";
            ++exponent;
        }
    }
    kept.erase(kept.find_last_not_of('0') + 1);
    if (kept.empty() || kept.find_first_not_of('0') == std::string::npos) return "";
    return kept;
}

std::string referenceGeneral(double x) {
    if (x == 0) return "0";
    int e = 0;
    const std::string digits = referenceDigits(x, 1000, e);
    if (digits.empty()) return "0";
    const std::string sign = x < 0 ? "-" : "";
    if (e >= -3 && e <= 15) {
        // Place the point in a zero-padded digit string, then drop the
        // trailing zeros of the fraction.
        std::string padded = e <= 0 ? std::string(1 - e, '0') + digits : digits;
        const int integerDigits = e <= 0 ? 1 : e;
        if (static_cast<int>(padded.size()) < integerDigits) padded.resize(integerDigits, '0');
        std::string text = padded.substr(0, integerDigits);
        const std::string fraction = padded.substr(integerDigits);
        if (!fraction.empty()) text += "," + fraction;
        return sign + text;
    }
    std::string text = digits.substr(0, 1);
    if (digits.size() > 1) text += "," + digits.substr(1);
    return sign + text + "E" + std::to_string(e - 1);
}

std::string referenceFixed2(double x) {
    int e = 0;
    const std::string digits = x == 0 ? "" : referenceDigits(x, 2, e);
    if (!digits.empty() && e > 15) return referenceGeneral(x);
    // The rounded value in hundredths, as a digit string of at least 3.
    std::string hundredths = "0";
    if (!digits.empty()) {
        const int shift = e + 2 - static_cast<int>(digits.size());  // >= 0 since k <= e + 2
        hundredths = digits + std::string(shift, '0');
    }
    if (hundredths.size() < 3) hundredths = std::string(3 - hundredths.size(), '0') + hundredths;
    const std::string sign = (x < 0 && !digits.empty()) ? "-" : "";
    return sign + hundredths.substr(0, hundredths.size() - 2) + "," + hundredths.substr(hundredths.size() - 2);
}

std::vector<double> sampleValues() {
    std::mt19937_64 random(20261222);
    std::vector<double> values;
    // Every finite bit pattern is equally likely: all exponents, subnormals.
    while (values.size() < 30000) {
        const std::uint64_t bits = random();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        if (std::isfinite(x)) values.push_back(x);
    }
    // The magnitudes a calculation produces, and on to where the integer
    // scaling hands over to the extended unit (1e-5 and 1e36).
    std::uniform_real_distribution<double> exponent(-7, 38);
    for (int i = 0; i < 30000; ++i) {
        const double x = std::pow(10.0, exponent(random));
        values.push_back(i % 2 ? -x : x);
    }
    // Short significands: their products with powers of ten end exactly
    // half-way between two 64-bit significands, where ties decide.
    std::uniform_int_distribution<int> bits(8, 52);
    std::uniform_int_distribution<int> scale(-20, 60);
    for (int i = 0; i < 30000; ++i) {
        const std::uint64_t odd = (random() >> (64 - bits(random))) | 1;
        values.push_back(std::ldexp(static_cast<double>(odd), scale(random)));
    }
    // Just around the ties of both formats: hundredths and a half, and
    // 15 significant digits and a half.
    std::uniform_int_distribution<std::int64_t> cents(0, 100000000);
    std::uniform_int_distribution<std::int64_t> fifteen(100000000000000, 999999999999999);
    for (int i = 0; i < 20000; ++i) {
        const double tie = (static_cast<double>(cents(random)) + 0.5) / 100;
        const double tie15 = (static_cast<double>(fifteen(random)) + 0.5) * std::pow(10.0, static_cast<int>(i % 40) - 20);
        for (double x : {tie, tie15}) {
            values.push_back(x);
            values.push_back(std::nextafter(x, 0.0));
            values.push_back(std::nextafter(x, 1e308));
        }
    }
    return values;
}

TEST(FormatProperty, BothFormatsMatchReference) {
    int failures = 0;
    for (const double x : sampleValues()) {
        const std::string general = calc::formatGeneral(x, ",");
        const std::string fixed = calc::formatFixed2(x, ",");
        const std::string wantGeneral = referenceGeneral(x);
        const std::string wantFixed = referenceFixed2(x);
        if (general != wantGeneral || fixed != wantFixed) {
            ADD_FAILURE() << std::hexfloat << x << std::defaultfloat << " (" << x << "): general "
                          << general << " want " << wantGeneral << ", fixed " << fixed << " want "
                          << wantFixed;
            if (++failures == 20) return;
        }
    }
}

// All 18 leading digits, where the texts show at most 15: the integer and
// the extended-unit scaling against MPFR.
TEST(FormatProperty, EighteenDigitsMatchReference) {
    int failures = 0;
    for (const double x : sampleValues()) {
        if (x == 0) continue;
        int wantE = 0;
        const calc::detail::LeadingDigits got = calc::detail::leadingDigitsStepwise(x);
        const int e = got.e;
        const std::string digits = std::to_string(got.digits);
        const std::string want = eighteenDigits(x, wantE);
        if (digits != want || e != wantE) {
            ADD_FAILURE() << std::hexfloat << x << std::defaultfloat << " (" << x << "): " << digits
                          << " E" << e << " want " << want << " E" << wantE;
            if (++failures == 20) return;
        }
    }
}

// The reference itself on values whose texts are known by hand.
TEST(FormatProperty, ReferenceAgreesWithHandWorkedValues) {
    EXPECT_EQ(referenceGeneral(0.0001), "0,0001");
    EXPECT_EQ(referenceGeneral(0.00001), "1E-5");
    EXPECT_EQ(referenceGeneral(1e15), "1E15");
    EXPECT_EQ(referenceGeneral(-4.5), "-4,5");
    EXPECT_EQ(referenceGeneral(5e-324), "4,94065645841247E-324");
    EXPECT_EQ(referenceFixed2(2782.4999999999995), "2782,50");
    EXPECT_EQ(referenceFixed2(1000.005), "1000,01");
    EXPECT_EQ(referenceFixed2(-0.004), "0,00");
    EXPECT_EQ(referenceFixed2(0.125), "0,13");
    EXPECT_EQ(referenceFixed2(999999999999999.9), "1E15");
    EXPECT_EQ(referenceGeneral(426438.2379956675), "426438,237995668");
}

}  // namespace
