// The links through which the floors below the shell reach it and the windows: each is a set of
// plain operations declared on a lower floor and filled in here, at the start of every program
// that plays levels (the game, the level launcher, the tools that drive a level).

#include <memory>

#include "events/battlepass/BattlePassManager.h"
#include "framework/kernel/App.h"
#include "hud/frame/PortaritManager.h"
#include "hud/HudManager.h"
#include "match/LevelAppLink.h"
#include "shell/FtueManager.h"
#include "shell/GamePopManager.h"
#include "shell/GameState.h"
#include "shell/HollowetopApp.h"
#include "shell/LevelLauncher.h"
#include "shell/MapPopManager.h"
#include "shell/MapState.h"
#include "events/achievement/AchievementPointManager.h"
#include "social/rank/RankLink.h"
#include "ui/account/UIChangeName.h"
#include "social/teams/TeamLink.h"
#include "ui/level/LevelWindows.h"
#include "ui/social/UIRankingRising.h"

namespace {

// What the level asks of the application: the once-per-player steps and the state changes.
void InstallLevelAppLink() {
    LevelAppLink::Install({
        [](const std::string& eventName) { HollowetopApp::OnceStepTracker(eventName); },
        [] {
            if (App* app = App::Instance()) app->ChangeState(std::make_unique<GameState>());
        },
        [](int roomIndex) {
            App* app = App::Instance();
            if (!app) return;
            // A develop run plays its stages in the level launcher, which has no map: it goes on
            // to the reached stage there.
            if (auto* launcher = dynamic_cast<LevelLauncher*>(app->CurentState())) {
                launcher->PlayReachedStage();
                return;
            }
            app->ChangeState(std::make_unique<MapState>(roomIndex));
        },
    });
}

// What the team manager asks of the battle pass, the HUD's portrait and the once-only events.
void InstallTeamLink() {
    TeamLink::Install({
        [] {
            const BattlePassManager* pass = BattlePassManager::Instance();
            return pass && pass->IsPaidUser();
        },
        [] { return PortaritManager::GetUserPortrait(); },
        [](const std::string& eventName) { HollowetopApp::OnceOnlyEvent(eventName); },
    });
}

// Filled in from the start of the run whenever the shell's code is part of the program, so a
// level played before (or without) the application's start meets the same windows and queues.
[[maybe_unused]] const bool kLinksInstalled = (HollowetopApp::InstallLinks(), true);

}  // namespace

void HollowetopApp::InstallLinks() {
    InstallLevelWindows();
    InstallTutorialLink();
    InstallGamePopQueueLink();
    InstallMapPopQueueLink();
    InstallLevelAppLink();
    // The leaderboards report rises to their window and ask the rename window about the name.
    RankLink::Operations rank = RankLink::Installed();
    rank.reportRise = [](int last, int now, int range) { UIRankingRising::GetInfo(last, now, range); };
    rank.nameChanged = [] { return UIChangeName::NameChanged(); };
    // The country list counts the points still waiting for their upload and those uploaded in
    // this run.
    rank.waitToAddPoint = [] { return AchievementPointManager::WaitToAddPoint(); };
    rank.tmpWaitToAddPoint = [] {
        const AchievementPointManager* points = AchievementPointManager::Instance();
        return points ? points->tmp_waitToAddPoint : 0;
    };
    RankLink::Install(rank);
    InstallTeamLink();
    // The HUD's unlock runs the newest callback the application held back.
    HudManager::execUpExceptFlow = [] {
        if (auto* app = dynamic_cast<HollowetopApp*>(App::Instance())) app->ExecUpExceptFlow();
    };
}
