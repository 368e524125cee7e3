// Exact decimal digits of integers built by products, in base 10^9, apart
// from the library's own integers: the references for the full decimal text
// of a binary number, m x 2^q = m x 2^q or m x 5^-q x 10^q.
//   DecimalInteger("3").multiplyByPower(2, 4).digits()  -> "48"
//   DecimalInteger("1").multiplyByPower(5, 30).digits() -> "931322574615478515625"
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace calc::testing {

class DecimalInteger {
public:
    // The digits of a non-negative integer, "0" to "9" only.
    explicit DecimalInteger(const std::string& digits) {
        assert(!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos);
        for (std::size_t end = digits.size(); end > 0; end = end > 9 ? end - 9 : 0) {
            const std::size_t begin = end > 9 ? end - 9 : 0;
            limbs_.push_back(std::stoull(digits.substr(begin, end - begin)));
        }
    }

    // *this x base^exponent, for a base from 2 to 9 and exponent >= 0.
    DecimalInteger& multiplyByPower(std::uint64_t base, int exponent) {
        assert(base >= 2 && base <= 9 && exponent >= 0);
        // Factors below 2^32 keep limb x factor + carry below 2^64, as a limb
        // is below 10^9 < 2^30.
        std::uint64_t step = 1;
        int perStep = 0;
        while (step * base < (std::uint64_t{1} << 32)) {
            step *= base;
            ++perStep;
        }
        for (; exponent >= perStep; exponent -= perStep) multiply(step);
        std::uint64_t rest = 1;
        for (; exponent > 0; --exponent) rest *= base;
        multiply(rest);
        return *this;
    }

    // Without leading zeros; "0" for zero.
    std::string digits() const {
        std::size_t top = limbs_.size() - 1;
        while (top > 0 && limbs_[top] == 0) --top;
        std::string s = std::to_string(limbs_[top]);
        for (std::size_t i = top; i-- > 0;) {
            const std::string limb = std::to_string(limbs_[i]);
            s += std::string(9 - limb.size(), '0') + limb;
        }
        return s;
    }

private:
    static constexpr std::uint64_t kBase = 1000000000;

    void multiply(std::uint64_t factor) {
        std::uint64_t carry = 0;
        for (auto& limb : limbs_) {
            const std::uint64_t v = limb * factor + carry;
            limb = v % kBase;
            carry = v / kBase;
        }
        for (; carry; carry /= kBase) limbs_.push_back(carry % kBase);
    }

    std::vector<std::uint64_t> limbs_;  // least significant first, each below 10^9
};

}  // namespace calc::testing
