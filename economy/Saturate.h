#pragma once
// Balances never wrap: every amount the economy adds to coins, money, item counts, hearts,
// infinite minutes or the reward builder's pending counts is added in 64 bits and clamped to the
// 32-bit range.

#include <climits>
#include <cstdint>

namespace economy {

inline int ClampToInt(std::int64_t value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

inline int SaturatingAdd(int a, std::int64_t b) {
    // b is first brought into a range where the 64-bit sum cannot overflow either.
    constexpr std::int64_t kBound = std::int64_t{1} << 40;
    if (b > kBound) b = kBound;
    if (b < -kBound) b = -kBound;
    return ClampToInt(static_cast<std::int64_t>(a) + b);
}

}  // namespace economy
