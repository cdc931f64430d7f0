#pragma once
// The HUD's leaderboard and team pages as the HUD frame drives them: made with the HUD, drawn on
// the HUD's first show, redrawn each time their page becomes current while the HUD is shown, and
// the team page's request-lives wait ticked while page 3 stays current.

class PageView;

namespace HudSocialPages {

constexpr int kLeaderBoardPage = 1;
constexpr int kTeamPage = 3;

// Binds both pages under the HUD (HudManager.Create).
void OnCreate();
// Once a frame from the HUD's tick.
void Tick(const PageView* pages, bool hudShown);
// A page of the HUD became current.
void OnPageArrive(int index);
// Forgets both pages (a new HUD; tests).
void Reset();

}  // namespace HudSocialPages
