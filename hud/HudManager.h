#pragma once
// The map HUD's stash of the reward that the last won level flies in.
class HudManager {
public:
    static inline int rewardMoney = 0;
    static inline int rewardCoin = 0;
    static void SetGameWinReward(int money, int coin) {
        rewardMoney = money;
        rewardCoin = coin;
    }
};
