/*
 * Holds a non-negative integer of any length as 64-bit limbs, lowest first, with zero as the empty
 * vector. A number grows in place through multiplications, shifts and additions, and is then
 * compared or read out as 64-bit windows. The size and comparison queries trust the limb count, so
 * the top limb must not be zero between calls; a change that can leave zeros on top has to end in
 * trim().
 */
#include "big_integer.h"

#include <cstddef>

#include "wide_integer.h"

namespace calc::detail {

namespace {

// Powers of five are multiplied in steps of the largest that fits a limb.
constexpr int kFiveStep = kLargestPowerOfFive;

constexpr std::uint64_t powerOfFive(int n) {
    std::uint64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 5;
    return p;
}

}  // namespace

BigInteger::BigInteger(std::uint64_t value) {
    if (value) limbs_.push_back(value);
}

void BigInteger::trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

// Limbs {0, 1} give 2 * 64 - 63 = 65, the length of 2^64.
std::int64_t BigInteger::bitLength() const {
    if (limbs_.empty()) return 0;
    return static_cast<std::int64_t>(limbs_.size()) * 64 - leadingZeros(limbs_.back());
}

std::uint64_t BigInteger::bitsAt(std::int64_t position) const {
    // Two limbs cover any 64-bit window: the one holding bit `position` and
    // the next; a window starting below 0 is the lowest limb moved up.
    if (position <= -64) return 0;
    if (position < 0) {
        return limbs_.empty() ? 0 : limbs_[0] << static_cast<unsigned>(-position);
    }
    const auto index = static_cast<std::size_t>(position / 64);
    const auto shift = static_cast<unsigned>(position % 64);
    if (index >= limbs_.size()) return 0;
    std::uint64_t bits = limbs_[index] >> shift;
    // With shift 0 the other limb would be shifted by 64, which is undefined.
    if (shift && index + 1 < limbs_.size()) bits |= limbs_[index + 1] << (64 - shift);
    return bits;
}

// Position 70 tests all of limb 0 and the low 6 bits of limb 1.
bool BigInteger::anyBitBelow(std::int64_t position) const {
    if (position <= 0 || limbs_.empty()) return false;
    const auto whole = static_cast<std::size_t>(position / 64);
    const auto rest = static_cast<unsigned>(position % 64);
    for (std::size_t i = 0; i < whole && i < limbs_.size(); ++i) {
        if (limbs_[i]) return true;
    }
    return rest && whole < limbs_.size() && (limbs_[whole] & ((std::uint64_t{1} << rest) - 1));
}

void BigInteger::multiplyAdd(std::uint64_t factor, std::uint64_t addend) {
    std::uint64_t carry = addend;
    for (auto& limb : limbs_) {
        const Wide p = multiplyWide(limb, factor);
        limb = p.low + carry;
        // Cannot overflow: the high half of a 64-bit product is at most 2^64 - 2.
        carry = p.high + (limb < carry ? 1u : 0u);
    }
    if (carry) limbs_.push_back(carry);
    // A factor of 0 leaves only zero limbs.
    trim();
}

void BigInteger::multiplyByPowerOfFive(std::int64_t exponent) {
    constexpr std::uint64_t step = powerOfFive(kFiveStep);
    for (; exponent >= kFiveStep; exponent -= kFiveStep) multiplyAdd(step, 0);
    if (exponent > 0) multiplyAdd(powerOfFive(static_cast<int>(exponent)), 0);
}

void BigInteger::shiftLeft(std::int64_t bits) {
    if (limbs_.empty() || bits <= 0) return;
    const auto whole = static_cast<std::size_t>(bits / 64);
    const auto rest = static_cast<unsigned>(bits % 64);
    if (rest) {
        std::uint64_t carry = 0;
        for (auto& limb : limbs_) {
            const std::uint64_t next = limb >> (64 - rest);
            limb = (limb << rest) | carry;
            carry = next;
        }
        if (carry) limbs_.push_back(carry);
    }
    // Whole limbs go in last, so the loop above skips them: 130 bits are a shift by 2, then two
    // zero limbs.
    limbs_.insert(limbs_.begin(), whole, 0);
}

void BigInteger::add(const BigInteger& other) {
    if (limbs_.size() < other.limbs_.size()) limbs_.resize(other.limbs_.size(), 0);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        const std::uint64_t b = i < other.limbs_.size() ? other.limbs_[i] : 0;
        // Past the other number and without a carry, the remaining limbs stay as they are.
        if (b == 0 && carry == 0 && i >= other.limbs_.size()) break;
        const std::uint64_t sum = limbs_[i] + b;
        // At most one of the two additions can wrap, so the carry is 0 or 1.
        const std::uint64_t next = (sum < b || sum + carry < sum) ? 1u : 0u;
        limbs_[i] = sum + carry;
        carry = next;
    }
    if (carry) limbs_.push_back(carry);
}

int compare(const BigInteger& a, const BigInteger& b) {
    // More limbs means larger only because neither top limb is zero.
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
        if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
}

}  // namespace calc::detail
