/*
 * Keeps one registered challenge manager, logs the server time when it is made, and works out on
 * request whether the challenge would be active.
 */
#include "events/challenge/ChallengeManager.h"

#include <stdexcept>

#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/records/EventSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"

ChallengeManager::ChallengeManager() {
    // Checked before registering, so a refused second manager leaves the first in place.
    if (s_instance) throw std::logic_error(kDuplicateMessage);
    s_instance = this;
    Init();
}

ChallengeManager::~ChallengeManager() {
    if (s_instance == this) s_instance = nullptr;
}

void ChallengeManager::Init() { GameDebug::LogError(kClassName, GlobalVars::ServerTime().ToString()); }

void ChallengeManager::DetectActive() {
    isActive = ModuleSwitch::InstanceOrDefault().Challenge.IsActive() &&
               LocalUser::Current()->AvailabeStage >= ChallengeConfig::InstanceOrDefault().openLevel;
}
