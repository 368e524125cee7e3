// The same digits on every machine: a seeded generator makes over a million
// results -- numbers read from texts, both formats, the formats' 18 leading
// digits, whole calculations -- and their hash must be the one below, which
// was taken on x86-64 while every result also matched the x87 unit. Where
// the x87 unit exists, each result is checked against it again.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "calc/calc.h"
#include "extended_arith.h"
#include "leading_digits.h"
#include "test_random.h"
#include "x87_reference.h"

namespace {

using calc::Extended;
using calc::testing::Random;

constexpr std::uint64_t kGoldenHash = 0x62b13cbd052af757;

// FNV-1a over a byte sequence that does not depend on the machine's byte
// order: integers go in least significant byte first.
class Hash {
public:
    void add(std::uint64_t v) {
        for (int i = 0; i < 8; ++i, v >>= 8) byte(static_cast<unsigned char>(v));
    }
    void add(const std::string& s) {
        add(static_cast<std::uint64_t>(s.size()));
        for (char c : s) byte(static_cast<unsigned char>(c));
    }
    void add(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        add(bits);
    }
    void add(Extended x) {
        add(static_cast<std::uint64_t>(x.negative()));
        add(static_cast<std::uint64_t>(static_cast<std::int64_t>(x.exponent())));
        add(x.significand());
    }
    std::uint64_t value() const { return h_; }
    std::uint64_t count = 0;  // results hashed

private:
    void byte(unsigned char b) {
        h_ ^= b;
        h_ *= 0x100000001b3;
    }
    std::uint64_t h_ = 0xcbf29ce484222325;
};

std::string digits(Random& r, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += static_cast<char>('0' + r.between(0, 9));
    return s;
}

// A text of the reader's shape: sign, digits with or without a separator,
// an exponent; now and then many digits or a huge exponent.
std::string numberText(Random& r) {
    std::string s;
    const int sign = r.between(0, 3);
    if (sign == 1) s += '-';
    if (sign == 2) s += '+';
    const int count = r.between(0, 15) == 0 ? r.between(20, 60) : r.between(1, 19);
    std::string mantissa = digits(r, count);
    if (r.coin()) mantissa.insert(static_cast<std::size_t>(r.between(0, count)), ",");
    s += mantissa;
    if (r.coin()) {
        s += r.coin() ? 'E' : 'e';
        const int range = r.between(0, 7) == 0 ? 499 : 40;
        const int exponent = r.between(-range, range);
        s += std::to_string(exponent);
    }
    return s;
}

// A speed or length as a user types it.
std::string fieldText(Random& r) {
    switch (r.between(0, 9)) {
    case 0:
        return numberText(r);
    case 1:
        return "x" + digits(r, 2);
    default: {
        std::string s = std::to_string(r.between(0, 300));
        if (r.coin()) s += "," + digits(r, r.between(1, 3));
        return s;
    }
    }
}

double sizedValue(Random& r) {
    return static_cast<double>(r.next() % 100000000) / static_cast<double>(1 + r.between(0, 1000));
}

// The binary64 nearest to 10^k, or one of its neighbours (read by the
// library itself: std::pow need not round alike everywhere).
double nearPowerOfTen(Random& r) {
    double power = 0;
    calc::detail::toDouble(calc::parseNumber("1E" + std::to_string(r.between(-307, 308)), ","), power);
    std::uint64_t bits;
    std::memcpy(&bits, &power, sizeof bits);
    bits += static_cast<std::uint64_t>(r.between(0, 2)) - 1;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

#ifdef UEBERHOLEN_X87_REFERENCE
// strtold reads the same text with a dot.
void checkParseAgainstX87(std::string text, bool accepted, Extended value) {
    for (char& c : text) c = c == ',' ? '.' : c;
    const calc::testing::StrtoldReading want = calc::testing::strtoldReading(text);
    ASSERT_TRUE(calc::testing::agrees(want, accepted, value))
        << text << ": read " << (accepted ? calc::testing::show(value) : "a refusal")
        << ", strtold " << calc::testing::describe(want);
}
#endif

TEST(GoldenHash, SameResultsOnEveryMachine) {
    Random r(0x5eed);
    Hash hash;

    for (int i = 0; i < 300000; ++i) {
        const std::string text = numberText(r);
        bool accepted = true;
        Extended value;
        try {
            value = calc::parseNumber(text, ",");
            hash.add(value);
        } catch (const calc::ConversionError& e) {
            accepted = false;
            hash.add(std::string(e.what()));
        }
        ++hash.count;
#ifdef UEBERHOLEN_X87_REFERENCE
        checkParseAgainstX87(text, accepted, value);
#else
        (void)accepted;
#endif
    }

    for (int i = 0; i < 200000; ++i) {
        // Every fifth value a binary64 next to a power of ten, where two
        // decimal exponents both give 18 digits and the value's own counts.
        const double v = i % 5 == 4 ? nearPowerOfTen(r) : i % 2 ? r.finiteDouble() : sizedValue(r);
        const calc::detail::LeadingDigits d = calc::detail::leadingDigitsStepwise(v);
        hash.add(d.digits);
        hash.add(static_cast<std::uint64_t>(static_cast<std::int64_t>(d.e)));
        hash.add(calc::formatGeneral(v, ","));
        hash.add(calc::formatFixed2(v, ","));
        hash.count += 3;
#ifdef UEBERHOLEN_X87_REFERENCE
        const calc::detail::LeadingDigits want = calc::testing::hardwareLeadingDigits(v);
        ASSERT_EQ(d.digits, want.digits) << v;
        ASSERT_EQ(d.e, want.e) << v;
#endif
    }

    for (int i = 0; i < 120000; ++i) {
        std::string fields[4];
        for (auto& f : fields) f = fieldText(r);
        if (r.between(0, 9) == 0) fields[1] = fields[0];
        try {
            calc::OvertakingInput input = calc::readInput(fields[0], fields[1], fields[2], fields[3], ",");
            const calc::VehicleOrder order = calc::orderVehicles(input, ",");
            for (const auto& t : order.texts) hash.add(t);
            const calc::OvertakingOutcome outcome = calc::computeOvertaking(input);
            hash.add(static_cast<std::uint64_t>(outcome.feasible));
            if (outcome.feasible) {
                hash.add(calc::formatFixed2(outcome.w, ","));
                hash.add(calc::formatFixed2(outcome.t, ","));
#ifdef UEBERHOLEN_X87_REFERENCE
                double t = 0, w = 0;
                ASSERT_TRUE(calc::testing::hardwareCalculation(input.v1, input.v2, input.L1, input.L2, t, w));
                ASSERT_EQ(outcome.t, t);
                ASSERT_EQ(outcome.w, w);
#endif
            }
        } catch (const std::runtime_error& e) {
            hash.add(std::string(e.what()));
        }
        ++hash.count;
    }

    EXPECT_GE(hash.count, 1000000u);
    EXPECT_EQ(hash.value(), kGoldenHash) << std::hex << "0x" << hash.value();
}

}  // namespace
