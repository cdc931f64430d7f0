#pragma once
// The player's hearts: the one taken as a level is entered and given back after a win, the
// refills of the lives window, and the rebuild from the full-heart countdown at start (no
// countdown runs on this build, so the hearts stay as they are).

#include <string>
#include <string_view>

class HeartManager {
public:
    static inline int hearts = 5;
    static inline int MaxHeartCount = 5;
    static inline bool tookOnEntry = false;
    // The hearts have been rebuilt at start; the frame tick regenerates only after that.
    static inline bool LoadedHeart = false;
    // Takes one heart as the level is entered (none when there is none to take).
    static void TakeHeartOnEntry();
    // Gives back the heart that the entry took, if it took one.
    static void ExitStageRecoverHeart();
    static void LoadHeart() { LoadedHeart = true; }
    static void Update() {}

    static int GetHeartCount() { return hearts; }
    // A level may start: infinite hearts run or at least one heart is left.
    static bool CanUseHeart();
    static bool IsFullHeart() { return hearts >= MaxHeartCount; }
    // Takes the level's heart, unless infinite hearts run; announces the change.
    static void EnterStageUseHeart();
    // Changes the count (saturating, never below 0) and, with `refresh`, announces
    // "ON_HEART_CHANGE".
    static void AddHeart(int count, std::string_view source, bool refresh = true);
    // The time to the next heart.
    static std::string GetHeartTimeStr();
};

// One out-of-hearts episode at a time, for analytics.
class OutOfHeartManager {
public:
    static inline bool m_outOfHeart = false;
    static void ShowOutOfHeart() { m_outOfHeart = true; }
};
