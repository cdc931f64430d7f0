#pragma once
// engine::Random: the engine's global random generator (xorshift128), seeded and with readable
// state, so the same seed gives the same numbers on every machine. Game rules that must replay
// (the board) use their own generator; drawing here never disturbs them.
//
// At program start (and after Engine::Reset) the generator is in the state of InitState(0).

#include <cstdint>

namespace engine {

class Random {
public:
    struct State {
        std::uint32_t x = 0, y = 0, z = 0, w = 0;
        bool operator==(const State&) const = default;
    };

    static void InitState(std::uint32_t seed);
    static State state();
    // Restores a state read with state(). The all-zero state cannot advance and is refused with
    // an error line (the generator is then reseeded with 0).
    static void SetState(State s);

    // An int in [min, max); min when the two are equal; in (max, min] when max < min.
    static int Range(int min, int max);
    // A float in [min, max] (both ends included).
    static float Range(float min, float max);
    // A float in [0, 1] (both ends included).
    static float value();
    // The next raw 32-bit output.
    static std::uint32_t NextUInt();
};

}  // namespace engine
