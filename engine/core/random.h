// Seedable uniform random source. Headless runs seed it so a run repeats exactly.
#pragma once
#include <cstdint>
#include <random>

namespace ink {

class Random {
public:
    explicit Random(uint32_t seed = 12345) : gen_(seed) {}
    void Seed(uint32_t seed) { gen_.seed(seed); }
    // Float in [0, 1], both ends included.
    float Value() { return float(gen_() >> 8) / float((1u << 24) - 1); }
    // Float in [lo, hi].
    float Range(float lo, float hi) { return lo + (hi - lo) * Value(); }
    // Integer in [lo, hi): hi excluded; answers lo when the range is empty.
    int Range(int lo, int hi) {
        if (hi <= lo) return lo;
        return std::uniform_int_distribution<int>(lo, hi - 1)(gen_);
    }

private:
    std::mt19937 gen_;
};

}  // namespace ink
