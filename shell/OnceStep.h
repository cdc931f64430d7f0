#pragma once
// Once-per-player analytics, callable from anywhere in the game: a funnel step sent once per
// player ("OnceStep", kept under "FirebaseOnceEvent"), the same only for a player to whom this
// version is a new install, and a game-analytics event sent once per player ("GAOnceKey").
// The game application offers them as its own static helpers.

#include <string>
#include <string_view>
#include <vector>

class OnceStep {
public:
    static void LogOnceStepEvent(std::string_view name);
    static void OnceStepTracker(std::string_view eventName);
    static void OnceOnlyEvent(std::string_view eventName);
    // Reads the once-only list from "GAOnceKey" (names joined by ","; empty pieces kept).
    static void LoadOnceOnlyKeys();

    static const std::vector<std::string>& OnceOnlyKeys() { return m_gaOnceOnlyKey; }
    static int ProgressStep() { return m_progressStep; }
    // A fresh run (tests).
    static void Reset();

private:
    static inline std::vector<std::string> m_gaOnceOnlyKey;
    static inline std::vector<std::string> m_onceEvents;
    static inline int m_progressStep = 0;
};
