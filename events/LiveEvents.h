#pragma once
// The live events as the game meets them: every event has its own manager, in its folder under
// events/ (settingsail/, battlepass/, achievement/, collectelement/, sevendayreward/, stagerace/,
// endlessrewards/, championleague/). The start state makes each manager once, in its fixed
// order. This header gathers them for the callers that meet several.
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "economy/EconomyLink.h"
#include "level/LevelTypes.h"
#include "level/Position.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/kernel/GameSingleton.h"
#include "events/achievement/AchievementPointManager.h"
#include "events/battlepass/BattlePassManager.h"
#include "events/championleague/ChampionLeagueManager.h"
#include "events/collectelement/CollectElementManager.h"
#include "events/endlessrewards/EndlessRewardsManager.h"
#include "events/sevendayreward/SevenDayRewardManager.h"
#include "events/settingsail/SettingSailManager.h"
#include "events/stagerace/StageRaceManager.h"
