#include "engine/core/Random.h"

#include "engine/core/Log.h"

namespace engine {

namespace {

// splitmix64: spreads a small seed over the whole 128-bit state, so neighbouring seeds give
// unrelated sequences.
std::uint64_t SplitMix(std::uint64_t& s) {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Random::State Seeded(std::uint32_t seed) {
    std::uint64_t s = seed;
    const std::uint64_t a = SplitMix(s);
    const std::uint64_t b = SplitMix(s);
    Random::State st{static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32),
                     static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(b >> 32)};
    if ((st.x | st.y | st.z | st.w) == 0) st.w = 1;  // xorshift cannot leave the zero state
    return st;
}

Random::State g_state = Seeded(0);

}  // namespace

void Random::InitState(std::uint32_t seed) {
    g_state = Seeded(seed);
}

Random::State Random::state() {
    return g_state;
}

void Random::SetState(State s) {
    if ((s.x | s.y | s.z | s.w) == 0) {
        Log::Write(LogLevel::Error, "Random: refused the all-zero state; reseeded with 0");
        g_state = Seeded(0);
        return;
    }
    g_state = s;
}

std::uint32_t Random::NextUInt() {
    // xorshift128 (Marsaglia, 2003).
    std::uint32_t t = g_state.x ^ (g_state.x << 11);
    g_state.x = g_state.y;
    g_state.y = g_state.z;
    g_state.z = g_state.w;
    g_state.w = g_state.w ^ (g_state.w >> 19) ^ t ^ (t >> 8);
    return g_state.w;
}

int Random::Range(int min, int max) {
    const std::int64_t span = static_cast<std::int64_t>(max) - min;
    if (span == 0) return min;
    // Scale the 32-bit draw onto the span with a multiply instead of a modulo: no division and
    // an even spread for any span up to 2^32.
    const std::uint64_t draw = NextUInt();
    if (span > 0)
        return static_cast<int>(min +
                                static_cast<std::int64_t>((draw * static_cast<std::uint64_t>(span)) >> 32));
    return static_cast<int>(min -
                            static_cast<std::int64_t>((draw * static_cast<std::uint64_t>(-span)) >> 32));
}

float Random::value() {
    // 23 bits spread over [0, 1] with both ends reachable; exact in float on every machine.
    return static_cast<float>(NextUInt() >> 9) * (1.0f / 8388607.0f);
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

}  // namespace engine
