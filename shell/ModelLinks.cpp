#include "shell/ModelLinks.h"

#include <memory>

#include "economy/LevelLink.h"
#include "framework/kernel/App.h"
#include "home/MapLink.h"
#include "match/GameLogic.h"
#include "shell/GameState.h"
#include "shell/MapState.h"

namespace {

bool InLevel() {
    App* app = App::Instance();
    return app && app->CurentState() && dynamic_cast<GameState*>(app->CurentState()) != nullptr;
}

void PauseRewardTime() {
    if (GameLogic* logic = GameLogic::Instance()) logic->PauseRewardTime();
}

void ResumeRewardTime() {
    if (GameLogic* logic = GameLogic::Instance()) logic->ResumeRewardTime();
}

bool AddStepExtras(const AddStepConfig& config, bool byAds, bool byItem, bool bySubscribe) {
    GameLogic* logic = GameLogic::Instance();
    if (!logic) return false;
    logic->AddStepExtras(config, byAds, byItem, bySubscribe);
    return true;
}

State* Map() {
    App* app = App::Instance();
    return app ? app->GetState<MapState>() : nullptr;
}

void LoadFtue() {
    if (App* app = App::Instance())
        if (MapState* map = app->GetState<MapState>()) map->LoadFtue();
}

void Enter(int roomIndex) {
    if (App* app = App::Instance()) app->ChangeState(std::make_unique<MapState>(roomIndex));
}

bool Reload(int roomIndex) {
    App* app = App::Instance();
    if (!app) return false;
    app->ReloadState(std::make_unique<MapState>(roomIndex));
    return true;
}

}  // namespace

void InstallModelLinks() {
    LevelLink::Install({&InLevel, &PauseRewardTime, &ResumeRewardTime, &AddStepExtras});
    MapLink::Install({&Map, &LoadFtue, &Enter, &Reload});
}
