#include "economy/Economy.h"

#include <memory>
#include <string>

#include "framework/data/CountDownManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "services/Analytics.h"
#include "social/TeamManager.h"
#include "presentation/windows/UIWindowManager.h"
#include "match/GameLogic.h"
#include "player/LocalUser.h"
#include "presentation/windows/UIWindows.h"

void UIShop::Show() {
    if (s_shown) return;
    s_shown = true;
    if (GameLogic* logic = GameLogic::Instance()) logic->PauseRewardTime();
    UIWindows::Pop("UIShop");
}

void UIShop::Hide() {
    if (!s_shown) return;
    s_shown = false;
    UIWindows::Close("UIShop");
    if (GameLogic* logic = GameLogic::Instance()) logic->ResumeRewardTime();
}

void TeamManager::AddTeamLives(const PersonalMessage& message, const std::function<void(TeamResult)>& onComplete, bool refresh) {
    TeamResult result = TeamResult::LivesFull;
    if (!HeartManager::IsFullHeart()) {
        HeartManager::AddHeart(1, "Team", refresh);
        auto& list = receiveLivesMessages;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->id != message.id) continue;
            list.erase(it);
            break;
        }
        result = TeamResult::Success;
    }
    if (onComplete) onComplete(result);
}

std::string TeamManager::GetResultContent(TeamResult result) {
    switch (result) {
        case TeamResult::Success: return LocalizationManager::GetLocalizationStr("Team_Success");
        case TeamResult::LivesFull: return LocalizationManager::GetLocalizationStr("Team_LivesFull");
        default: return LocalizationManager::GetLocalizationStr("Team_NetworkError");
    }
}

// ---- The economy apart from the game application -------------------------------------------

namespace {

struct RunState {
    std::unique_ptr<CountDownManager> countdowns;
    std::unique_ptr<GameUserItemManager> items;
    std::unique_ptr<GameRewardManager> rewards;
};

RunState& Owned() {
    static RunState state;
    return state;
}

}  // namespace

void Economy::DropRunState() {
    RunState& own = Owned();
    own.rewards.reset();
    own.items.reset();
    own.countdowns.reset();
}

void Economy::ResetRunState() {
    DropRunState();
    RunState& own = Owned();
    if (!CountDownManager::Instance()) {
        own.countdowns = std::make_unique<CountDownManager>();
        own.countdowns->Load();
    }
    if (!GameUserItemManager::Instance()) own.items = std::make_unique<GameUserItemManager>();
    if (!GameRewardManager::Instance()) own.rewards = std::make_unique<GameRewardManager>();
    HeartManager::ResetRunState();
}

void Economy::Update() {
    if (GameUserItemManager* items = GameUserItemManager::Instance()) items->Update();
    if (HeartManager::LoadedHeart) HeartManager::Update();
}

void Economy::WritePendingSaves() {
    if (GameUserItemManager* items = GameUserItemManager::Instance()) items->WritePendingSave();
    if (CountDownManager* countdowns = CountDownManager::Instance()) countdowns->OnPause();
}
