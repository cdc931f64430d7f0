/*
 * Answers the red-dot questions by reading the battle pass and the social login afresh on each
 * call, storing no result of its own.
 */
#include "hud/frame/RemindDotManager.h"

#include "account/signin/SocialLoginManager.h"
#include "framework/kernel/GameSingleton.h"
#include "hud/main/MainBoardModels.h"

RemindDotManager::RemindDotManager() {
    CreationLog::Record(kClassName);
    if (!instance) instance = this;
}

RemindDotManager::~RemindDotManager() {
    // An object made while another was the instance must not clear the pointer when it goes.
    if (instance == this) instance = nullptr;
}

int RemindDotManager::BattlePassRewardCount() const {
    const BattlePassManager* pass = BattlePassManager::Instance();
    if (!pass) return 0;
    int count = 0;
    for (int lv = 1; lv <= kPassLevels; ++lv) {
        if (hudmodels::CanCollect(pass->CurrentData, lv, true)) ++count;
        if (hudmodels::CanCollect(pass->CurrentData, lv, false)) ++count;
    }
    return count;
}

bool RemindDotManager::SettingDotActive() const {
    return !SocialLoginManager::HasLogined();
}
