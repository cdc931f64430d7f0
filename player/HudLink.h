#pragma once
// What the models and windows below the map HUD ask of it. The HUD stands floors above them, so
// it installs its operations here when its code is linked in (hud/HudManager.cpp); a program
// without the HUD (a model test, a tool) leaves them empty and each call does nothing.
//
// Plain function pointers, so they are set before any dynamic initialisation runs and an
// installation at start can never be undone by the order in which statics are made.

class HudLink {
public:
    HudLink() = delete;

    // Shows the HUD (HudManager::Show).
    static void Show() {
        if (s_show) s_show();
    }
    // Re-evaluates the HUD's event and offer buttons (HudManager::RefreshData).
    static void RefreshData() {
        if (s_refreshData) s_refreshData();
    }
    // The reward the won level flies in when the map comes back (HudManager::SetGameWinReward).
    static void SetGameWinReward(int money, int coin) {
        if (s_setGameWinReward) s_setGameWinReward(money, coin);
    }
    // The shop page's daily gift was claimed since the page was last shown.
    static bool IsGetDailyGift() { return s_isGetDailyGift ? s_isGetDailyGift() : false; }

    // Shows or hides the seven-day button (HudManager::RefreshSevenDayReward).
    static void RefreshSevenDayReward() {
        if (s_refreshSevenDayReward) s_refreshSevenDayReward();
    }
    static void InstallRefreshSevenDayReward(void (*refresh)()) { s_refreshSevenDayReward = refresh; }

    struct Operations {
        void (*show)() = nullptr;
        void (*refreshData)() = nullptr;
        void (*setGameWinReward)(int, int) = nullptr;
        bool (*isGetDailyGift)() = nullptr;
    };
    static void Install(const Operations& operations) {
        s_show = operations.show;
        s_refreshData = operations.refreshData;
        s_setGameWinReward = operations.setGameWinReward;
        s_isGetDailyGift = operations.isGetDailyGift;
    }

private:
    static inline void (*s_show)() = nullptr;
    static inline void (*s_refreshData)() = nullptr;
    static inline void (*s_setGameWinReward)(int, int) = nullptr;
    static inline bool (*s_isGetDailyGift)() = nullptr;
    static inline void (*s_refreshSevenDayReward)() = nullptr;
};
