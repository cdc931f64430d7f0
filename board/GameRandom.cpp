#include "board/GameRandom.h"

#include <limits>

std::uint32_t GameRandom::Draw() {
    // A Weyl sequence over the seed with an avalanche mix of the new state (the finaliser of
    // MurmurHash3). Every 32-bit seed is a valid state and the sequence has period 2^32.
    ++m_draws;
    std::uint32_t state = static_cast<std::uint32_t>(m_seed) + 0x9E3779B9u;
    m_seed = static_cast<int>(state);
    std::uint32_t z = state;
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}

int GameRandom::Next() { return Range(0, 10000); }

float GameRandom::Next(float min, float max) {
    const double t = static_cast<double>(Draw()) / static_cast<double>(std::numeric_limits<std::uint32_t>::max());
    return static_cast<float>(static_cast<double>(min) + (static_cast<double>(max) - min) * t);
}

int GameRandom::Range(int aMin, int aMax) {
    const std::uint64_t bits = Draw();
    const std::int64_t span = static_cast<std::int64_t>(aMax) - aMin;
    if (span == 0) return aMin;
    // Multiply-shift maps the 32 bits onto the span without a modulo; the offset is below |span|.
    const std::uint64_t magnitude = static_cast<std::uint64_t>(span > 0 ? span : -span);
    const std::int64_t offset = static_cast<std::int64_t>((bits * magnitude) >> 32);
    return static_cast<int>(span > 0 ? aMin + offset : aMin - offset);
}

int GameRandom::GetWeightRandomIndex(std::span<const int> weight) {
    std::int64_t total = 0;
    for (int w : weight) total += w > 0 ? w : 0;
    if (total > std::numeric_limits<int>::max()) total = std::numeric_limits<int>::max();
    const int r = Range(0, static_cast<int>(total));
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < weight.size(); ++i) {
        sum += weight[i] > 0 ? weight[i] : 0;
        if (sum > r) return static_cast<int>(i);
    }
    return 0;
}
