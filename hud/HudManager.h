#pragma once
// The map HUD as this build has it: there is no HUD on screen. It keeps the reward that the
// last won level flies in, hides at once (running the callback), and its input lock is a flag.

#include <functional>

class HudManager {
public:
    static inline int rewardMoney = 0;
    static inline int rewardCoin = 0;
    static void SetGameWinReward(int money, int coin) {
        rewardMoney = money;
        rewardCoin = coin;
    }
    static void Update() {}
    // No HUD to animate: the callback runs at once.
    static void Hide(const std::function<void()>& onHide) {
        if (onHide) onHide();
    }
    static void LockEvent() { s_locked = true; }
    static void UnLockEvent() { s_locked = false; }
    static bool IsLocked() { return s_locked; }
    static bool IsAcitve() { return false; }

private:
    static inline bool s_locked = false;
};
