#pragma once
// A stage race with its five racers at the given stages (the player first), robots holding the
// strategies 1 to 4, ranked: for tests of what shows a race.

#include <algorithm>
#include <vector>

#include "events/stagerace/StageRaceManager.h"

namespace race_test {

inline StageRaceManager::StageRaceData RaceAt(const std::vector<int>& stages, int length = 50) {
    StageRaceManager::StageRaceData data;
    data.start_stage = *std::min_element(stages.begin(), stages.end());
    data.total_stage = length;
    for (int i = 0; i < StageRaceManager::kRacerCount; ++i) {
        StageRaceManager::StageRaceUserData racer;
        racer.id = i;
        racer.isUser = i == 0;
        racer.strategy = i;
        racer.stage = i < static_cast<int>(stages.size()) ? stages[static_cast<std::size_t>(i)] : data.start_stage;
        racer.end_stage = data.EndStage();
        data.userDatas.push_back(racer);
    }
    data.CalRank(false);
    return data;
}

}  // namespace race_test
