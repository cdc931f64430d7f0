#pragma once
// Where the tests of a level's road in the running game begin: the in-level windows and the
// stages loaded, five hearts and none taken yet, and the helpers those tests press and wait with.

#include <string>

#include "economy/Economy.h"
#include "engine/input/Input.h"
#include "match/GameLogic.h"
#include "match/LevelDriver.h"
#include "player/GlobalVars.h"
#include "shell/GameState.h"
#include "shell/LevelLauncher.h"
#include "tests/game/support/ShellTestSupport.h"

namespace shelltest {

class LevelTest : public ShellTest {
protected:
    // With `drawn` every frame is drawn, for the tests that photograph or measure the screen.
    explicit LevelTest(bool drawn = false) : drawn_(drawn) {}

    void SetUp() override {
        ShellTest::SetUp();
        if (drawn_) {
            backend = std::make_unique<engine::HeadlessBackend>(1080, 1920, true);
            engine::RenderSystem::SetBackend(backend.get());
        }
        StartToLevelBundles();
        if (HasFatalFailure()) return;
        HeartManager::hearts = 5;
        HeartManager::MaxHeartCount = 5;
        HeartManager::tookOnEntry = false;
    }
    void TearDown() override {
        ShellTest::TearDown();
        GlobalVars::CurStageData = nullptr;
    }

    GameLogic* Level() { return GameLogic::Instance(); }
    // A level is in play and its board still.
    bool Playing() {
        GameLogic* l = Level();
        return app->CurentState() && dynamic_cast<GameState*>(app->CurentState()) && l && l->Available() &&
               l->GetGameFlow() == TGameFlow::EGameState_Playing && LevelDriver::IsStill(*l);
    }

private:
    bool drawn_ = false;
};

}  // namespace shelltest
