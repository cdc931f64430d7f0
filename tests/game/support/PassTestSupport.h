#pragma once
// A battle pass for the tests of the windows that read it: made once, running or not, and with a
// level table that makes the next win reach the next level (every level takes 1 experience) or
// not (every level takes 1000).

#include <memory>

#include "events/battlepass/BattlePassManager.h"

namespace testsupport {

inline int NormalStage() { return 0; }

// Sets the pass running with a win in reach of its next level, or stops it.
inline void SetPassInReach(std::unique_ptr<BattlePassManager>& owned, bool inReach) {
    if (!BattlePassManager::Instance()) owned = std::make_unique<BattlePassManager>();
    BattlePassManager* pass = BattlePassManager::Instance();
    // Outside a level the difficulty of the stage in play is the normal one.
    if (BattlePassLink::StageDifficulty() < 0) BattlePassLink::Install(&NormalStage);
    pass->ExpConfigs.expConfigs = {{0, {{30, inReach ? 1 : 1000}}}};
    pass->CurrentData = BattlePassData();
    BattlePassManager::active = inReach;
}

}  // namespace testsupport
