#pragma once
// A level in play with its board view built as the game state builds it (MatchScene, from the
// authored templates and clips of "ui/ui_game") and the game state's window manager over it.
// Fixtures derive from it, start their level with `scene->MakeController()` and keep it in
// `logic`; the level is unloaded before the scene goes.

#include <memory>

#include "tests/game/support/GameBundleFiles.h"
#include "tests/game/support/LevelWindowTestSupport.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/StateWindows.h"
#include "match/MatchScene.h"

namespace gametest {

class BoardViewTest : public LevelWindowTest {
protected:
    void SetUp() override {
        LevelWindowTest::SetUp();
        GameBundleManager::ResetForTests();
        MatchScene::InstallComponents();
        test_bundles::LoadGameBundle();
        scene = std::make_unique<MatchScene>(pool);
    }
    void TearDown() override {
        if (logic) logic->UnloadGame();
        logic.reset();
        scene.reset();
        LevelWindowTest::TearDown();
        GameBundleManager::ResetForTests();
    }

    StateObjectPool pool;
    std::unique_ptr<MatchScene> scene;
};

}  // namespace gametest
