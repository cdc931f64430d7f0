#pragma once
// The player's hearts: the one taken as a level is entered and given back after a win, and the
// rebuild from the full-heart countdown at start (no countdown runs on this build, so the
// hearts stay as they are).

class HeartManager {
public:
    static inline int hearts = 5;
    static inline bool tookOnEntry = false;
    // The hearts have been rebuilt at start; the frame tick regenerates only after that.
    static inline bool LoadedHeart = false;
    // Takes one heart as the level is entered (none when there is none to take).
    static void TakeHeartOnEntry();
    // Gives back the heart that the entry took, if it took one.
    static void ExitStageRecoverHeart();
    static void LoadHeart() { LoadedHeart = true; }
    static void Update() {}
};
