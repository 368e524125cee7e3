// A seeded random generator for the calculation's tests: xoshiro256**, the
// same sequence on every machine for a seed.
#pragma once

#include <cstdint>
#include <cstring>

namespace calc::testing {

class Random {
public:
    explicit Random(std::uint64_t seed) {
        // splitmix64 spreads the seed over the state.
        for (auto& s : s_) {
            seed += 0x9e3779b97f4a7c15;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
            z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
            s = z ^ (z >> 31);
        }
    }
    std::uint64_t next() {
        const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }
    // A whole number from low to high, both included.
    int between(int low, int high) {
        return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1));
    }
    bool coin() { return (next() & 1) != 0; }
    // Any finite binary64, every bit pattern alike.
    double finiteDouble() {
        for (;;) {
            const std::uint64_t bits = next();
            if ((bits >> 52 & 0x7ff) == 0x7ff) continue;
            double v;
            std::memcpy(&v, &bits, sizeof v);
            return v;
        }
    }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t s_[4];
};

}  // namespace calc::testing
