// Non-negative integers of any size, for the exact steps of reading a number
// text: the decimal digits as an integer, powers of five, and comparisons.
// Only what the reader needs: products with a 64-bit factor, shifts, sums and
// comparisons; no division.
#pragma once

#include <cstdint>
#include <vector>

namespace calc::detail {

class BigInteger {
public:
    BigInteger() = default;
    explicit BigInteger(std::uint64_t value);

    // The number of bits up to the highest set one; 0 for zero.
    std::int64_t bitLength() const;

    // The 64 bits from bit `position` upward (bit `position` becomes bit 0),
    // bits below 0 and above the top read as 0; position may be negative.
    //   BigInteger(0x1234).bitsAt(4)  -> 0x123
    //   BigInteger(0x1234).bitsAt(-4) -> 0x12340
    std::uint64_t bitsAt(std::int64_t position) const;

    // Whether any bit below `position` is set.
    bool anyBitBelow(std::int64_t position) const;

    // *this = *this x factor + addend.
    void multiplyAdd(std::uint64_t factor, std::uint64_t addend);

    // *this = *this x 5^exponent.
    void multiplyByPowerOfFive(std::int64_t exponent);

    // *this = *this x 2^bits, bits >= 0.
    void shiftLeft(std::int64_t bits);

    // *this = *this + other.
    void add(const BigInteger& other);

    // -1, 0 or 1 as a < b, a == b, a > b.
    friend int compare(const BigInteger& a, const BigInteger& b);

private:
    void trim();

    std::vector<std::uint64_t> limbs_;  // least significant first, no zero on top
};

}  // namespace calc::detail
