#pragma once
// The player's hearts (lives). A heart is taken as a level starts and given back when it is won,
// so only lost or abandoned levels cost one. The count lives in memory and is rebuilt at each
// start from the full-heart countdown; the two countdowns of the countdown store are the
// persistent state:
// - "GetHeartTime", the time to the next heart; when it ends one heart is added ("Auto");
// - "GetFullHeartTime", the time until the hearts are full, restarted at every change.
// While infinite hearts run ("FreeHeartStart") no heart is taken and regeneration waits.
//
// The count never goes below 0 and saturates at the top; rewards and refills may raise it above
// the maximum, which regeneration only fills up to.

#include <string>
#include <string_view>

class HeartManager {
public:
    HeartManager() = delete;

    static constexpr const char* kHeartTime = "GetHeartTime";
    static constexpr const char* kFullHeartTime = "GetFullHeartTime";
    static constexpr const char* kStoredCount = "HeartCount";

    static inline int m_heartInterval = 0;
    static inline int heartCount = 5;
    static inline int MaxHeartCount = 5;
    static inline bool LoadedHeart = false;
    // A heart was taken for a level and not yet given back.
    static inline bool useHeart = false;

    // The names the level code and its tests have used for the count and the use mark.
    static inline int& hearts = heartCount;
    static inline bool& tookOnEntry = useHeart;

    // Computes the maximum and the interval and rebuilds the count from "GetFullHeartTime".
    static void LoadHeart();
    static void CalcMaxHeart();
    static void RefreshMaxHeart() { CalcMaxHeart(); }
    // Changes the count (negative takes), restarts or removes the countdowns and reports it.
    static void AddHeart(int count, std::string_view source, bool refresh = true);
    static void UseHeart() { AddHeart(-1, "Use", true); }
    static bool CanUseHeart();
    static bool IsFullHeart() { return heartCount >= MaxHeartCount; }
    // Once a frame after LoadHeart: starts the next heart's countdown when one is due.
    static void Update();
    static void EnterStageUseHeart();
    // The level's entry as the level tools and the in-place retry call it: EnterStageUseHeart.
    static void TakeHeartOnEntry() { EnterStageUseHeart(); }
    static void ExitStageRecoverHeart();
    static int GetHeartCount() { return heartCount; }
    static std::string GetHeartTimeStr();

    // The interval in seconds: the remote flag "HeartRecoverCD", else the main setting record's
    // GetHeartInterval; a value outside 1..86400 is refused for the next source (1800 last).
    static int ReadHeartInterval();
    // Back to the values before any load (a new run of the level tools; tests).
    static void ResetRunState();

private:
    static int Interval();
    static void StartNextHeart();
};

// One out-of-hearts episode at a time, for analytics: opened when the lives window shows with no
// heart left, closed by the refill that ends it.
class OutOfHeartManager {
public:
    enum class OutOfHeartType { Out = 0, AdsFill = 1, WaitFill = 2, DiamondFill = 3, ItemFill = 4 };

    static inline bool m_outOfHeart = false;
    static void ShowOutOfHeart();
    static void SolveOutOfHeart(std::string_view source);
};
