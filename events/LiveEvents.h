#pragma once
// The live events as the game meets them: setting sail, the battle pass, achievement points,
// collect element, the stage race and the champion league have their own managers
// (events/settingsail/, events/battlepass/, events/achievement/, events/collectelement/,
// events/stagerace/, events/championleague/), and so has the endless-rewards chain
// (events/endlessrewards/); the seven-day reward is inactive. The start state makes each manager
// once, in its fixed order. Tests and a develop run's fixture set the stand-in's state.
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "economy/EconomyLink.h"
#include "level/LevelTypes.h"
#include "level/Position.h"
#include "framework/tools/logging/GameDebug.h"
#include "events/achievement/AchievementPointManager.h"
#include "events/battlepass/BattlePassManager.h"
#include "events/championleague/ChampionLeagueManager.h"
#include "events/collectelement/CollectElementManager.h"
#include "events/endlessrewards/EndlessRewardsManager.h"
#include "events/settingsail/SettingSailManager.h"
#include "events/stagerace/StageRaceManager.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/kernel/GameSingleton.h"

class SevenDayRewardManager : public GameSingleton<SevenDayRewardManager> {
public:
    static constexpr const char* kClassName = "SevenDayRewardManager";
    // The feature is open (closed by default; tests and fixtures set it, and the map's check
    // keeps what they set).
    bool m_isActive = false;
    void DetectActive() {}
    bool NeedPop() const { return false; }
};
