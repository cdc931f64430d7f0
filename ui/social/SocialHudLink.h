#pragma once
// What the team and leaderboard windows ask of the map HUD, which stands above them: the
// leaderboard page's player range, and a rebuild of the team page. The HUD installs them when it
// is made (hud/HudManager.cpp); without the HUD each call does nothing.

class SocialHudLink {
public:
    SocialHudLink() = delete;

    // The range the leaderboard page's player tab shows next: world 0, local 1, city 2.
    static void SetPlayerRankRange(int range) {
        if (s_setPlayerRankRange) s_setPlayerRankRange(range);
    }
    // HudTeamBoard::Refresh.
    static void RefreshTeamBoard() {
        if (s_refreshTeamBoard) s_refreshTeamBoard();
    }

    static void Install(void (*setPlayerRankRange)(int), void (*refreshTeamBoard)()) {
        s_setPlayerRankRange = setPlayerRankRange;
        s_refreshTeamBoard = refreshTeamBoard;
    }

private:
    static inline void (*s_setPlayerRankRange)(int) = nullptr;
    static inline void (*s_refreshTeamBoard)() = nullptr;
};
