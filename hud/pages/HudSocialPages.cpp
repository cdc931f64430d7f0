/*
 * Turns the HUD's per-frame tick into page arrivals: Tick compares the current page with the last
 * one seen and refreshes the leaderboard or team page on a change, after a one-time refresh of
 * both.
 */
#include "hud/pages/HudSocialPages.h"

#include "hud/pages/HudLeaderBoard.h"
#include "hud/pages/HudTeamBoard.h"
#include "presentation/windows/PageView.h"

namespace HudSocialPages {

namespace {
bool s_firstShowDone = false;
int s_lastPage = -1;
}  // namespace

void OnCreate() {
    HudManager::HudLeaderBoard::OnCreate();
    HudManager::HudTeamBoard::OnCreate();
}

void OnPageArrive(int index) {
    if (index == kLeaderBoardPage) {
        HudManager::HudLeaderBoard::agreePrivacyAuthorize = true;
        HudManager::HudLeaderBoard::Refresh(true);
    } else if (index == kTeamPage) {
        HudManager::HudTeamBoard::Refresh();
    }
}

void Tick(const PageView* pages, bool hudShown) {
    if (hudShown && !s_firstShowDone) {
        s_firstShowDone = true;
        HudManager::HudLeaderBoard::Refresh(false);
        HudManager::HudTeamBoard::Refresh();
    }
    // A hidden HUD counts as page -1, so hiding and showing it on page 3 runs 3, -1, 3 and
    // refreshes the team page again.
    const int page = pages && hudShown ? pages->curIndex : -1;
    if (page != s_lastPage && page >= 0) OnPageArrive(page);
    s_lastPage = page;
    if (page == kTeamPage) HudManager::HudTeamBoard::OnUpdate();
}

void Reset() {
    s_firstShowDone = false;
    s_lastPage = -1;
    HudManager::HudLeaderBoard::Reset();
    HudManager::HudTeamBoard::Reset();
}

}  // namespace HudSocialPages
