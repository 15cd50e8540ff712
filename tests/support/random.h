#pragma once
// A small random source the tests share: the same numbers on every machine,
// so that a failing case can be run again.

#include <cstdint>

namespace fretscribe::testing {

class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed) {}

    // Uniform enough in [low, high] for test data.
    int between(int low, int high)
    {
        state_ = state_ * 1664525U + 1013904223U;
        return low + static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(high - low + 1));
    }

private:
    std::uint32_t state_;
};

} // namespace fretscribe::testing
