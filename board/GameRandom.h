#pragma once
// The board's own random source. Its whole state is one 32-bit seed, readable and settable, and
// every draw is a pure function of that seed: the same seed and the same calls give the same
// numbers on every machine and in every run. It shares nothing with the engine's global
// generator, so other code drawing random numbers never changes a board.
//
// Each operation that returns a random value is exactly one draw: the seed advances once and the
// value is taken from the new state. Reading the seed back after a draw gives the value that
// continues the sequence.

#include <cstdint>
#include <span>

class GameRandom {
public:
    // A source seeded with 0; a board's source is re-seeded when a stage is bound.
    GameRandom() = default;
    explicit GameRandom(int aSeed) : m_seed(aSeed) {}

    int GetSeed() const { return m_seed; }
    void SetSeed(int seed) { m_seed = seed; }

    // An int in [0, 10000).
    int Next();
    // A float in [min, max], both ends included.
    float Next(float min, float max);
    // An int in [aMin, aMax); aMin when the two are equal; in (aMax, aMin] when aMax < aMin.
    int Range(int aMin, int aMax);
    // An index drawn by weight: r in [0, total) and the first index whose running sum exceeds r;
    // 0 when no index qualifies (no weights, or all 0). A negative weight counts as 0.
    int GetWeightRandomIndex(std::span<const int> weight);

    // Draws made since construction (a test hook: tests pin the draws a rule makes).
    long long DrawCount() const { return m_draws; }

private:
    // Advances the seed once and returns 32 well-mixed bits of the new state.
    std::uint32_t Draw();

    int m_seed = 0;
    long long m_draws = 0;
};
