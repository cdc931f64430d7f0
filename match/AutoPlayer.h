#pragma once
// Plays a level by itself: the hint's best swap, or a legal swap drawn from a generator of its
// own. It acts only while the flow is Playing, the board takes moves, nothing moves, no eat
// command is live and nothing flies; it declines the out-of-steps offer (a real loss), lets the
// end bonus run or presses the skip button, and stops once the level has its result.

#include <random>

class GameLogic;

class AutoPlayer {
public:
    enum class Policy { Hint, Random };

    AutoPlayer(GameLogic& logic, Policy policy, unsigned seed, bool quickEnd)
        : m_logic(logic), m_policy(policy), m_random(seed), m_quickEnd(quickEnd) {}

    // One frame's decision, taken before the frame runs; true when it acted.
    bool Step();
    // The level has its result and waits on the player.
    bool Done() const;
    // Moves made so far.
    int Moves() const { return m_moves; }

private:
    bool CanAct() const;
    bool PlayHint();
    bool PlayRandom();

    GameLogic& m_logic;
    Policy m_policy;
    std::mt19937 m_random;
    bool m_quickEnd;
    int m_moves = 0;
};
