// The battle pass window built from its shipped template over a pass of money rewards (level n
// pays n on the free track and 100 + n on the premium one): where the list sits, what a cell
// press grants or explains, and the level-up run that holds input until it has scrolled on.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "economy/GameRewardManager.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Engine.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Controls.h"
#include "events/battlepass/BattlePassManager.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/time/Timer.h"
#include "player/LocalUser.h"
#include "tests/game/support/EconomyTestSupport.h"
#include "tests/game/support/SourceTables.h"
#include "tests/presentation/WindowTestSupport.h"
#include "ui/events/UIBattlePass.h"

namespace {

// The callback SetUp hands to BattlePassLink; TearDown takes it out again with Install(nullptr).
int NormalStage() { return 0; }

// Holds a 30-level pass and a player's record for it. A test sets the record, opens the window
// over it, taps cells through Press, and checks the money, the record's reward flags and the last
// tip. Levels count from 1, while rows and reward lists count from 0.
class BattlePassWindowTest : public presentation_test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        test_tables::LoadSourceAnimationTables();
        // Kept in memory, so nothing a test saves reaches a preferences file or a later test.
        engine::PlayerPrefs::OpenInMemory();
        LocalUser::ResetForTests();
        Economy::ResetRunState();
        Timer::ClearDelayTask();
        BattlePassLink::Install(&NormalStage);
        pass = std::make_unique<BattlePassManager>();
        BattlePassConfig config;
        // Entry lv - 1 holds level lv, so level 2 sits at index 1 and pays 2 or 102. Free amounts
        // run from 1 to 30 and premium ones from 101 to 130, so the change in the balance tells
        // which cell paid.
        for (int lv = 1; lv <= 30; ++lv) {
            config.freeRewards.push_back({{CommonReward{ResType::Money, GameItem::ItemPreGame_Rainbow, lv, 0}}, 0});
            config.paidRewards.push_back({{CommonReward{ResType::Money, GameItem::ItemPreGame_Rainbow, 100 + lv, 0}}, 0});
        }
        config.id = 365;
        pass->Config = config;
        // Every level takes 50 experience.
        pass->ExpConfigs.expConfigs = {{0, {{30, 50}}}};
        pass->CurrentData = BattlePassData();
        // The same id as the config above, so the record belongs to this pass.
        pass->CurrentData.id = 365;
        BattlePassManager::m_isActive = true;
    }
    void TearDown() override {
        // Only a plain pointer to the window; cleared before the base fixture is torn down.
        window = nullptr;
        pass.reset();
        BattlePassManager::m_isActive = false;
        BattlePassLink::Install(nullptr);
        Timer::ClearDelayTask();
        Economy::DropRunState();
        WindowFixture::TearDown();
    }
    // Set the level and the taken rewards before calling this, since the list takes its position
    // as the window opens. The half second gives it time to settle.
    void Open() {
        std::ifstream in(std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets/bundles/ui/ui_battlepass/UIBattlePass.template");
        std::stringstream text;
        text << in.rdbuf();
        engine::TemplateContext context;
        context.templateName = UIBattlePass::kClassName;
        std::string error;
        // The string from text.str() lives until the end of this statement, so the view is valid
        // for the call and no longer.
        engine::GameObject* object = engine::ObjectTemplates::Build(std::string_view(text.str()), nullptr, context, &error);
        ASSERT_NE(object, nullptr) << error;
        window = UIWindowManager::Create<UIBattlePass>(object);
        UIWindowManager::Pop<UIBattlePass>(window);
        Run(0.5f);
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) {
            engine::Engine::Step(kFrame);
            Timer::Tick(kFrame);
            manager->Update();
        }
    }
    // Takes a zero-based index: Row(3) is the row of level 4. Null when there is no such row.
    engine::Transform* Row(int index) {
        return AppExtensions::FindTransform(window->Content(), "RewardObj" + std::to_string(index));
    }
    // Reads the object's own active flag, not its parents'. A missing parent or child counts as
    // not shown.
    bool Shown(engine::Transform* parent, const char* name) {
        engine::Transform* t = parent ? AppExtensions::FindTransform(parent, name) : nullptr;
        return t && t->gameObject()->activeSelf();
    }
    // Presses a row's cell the way a tap does, then lets the click guard pass.
    void Press(int lv, bool freeTrack) {
        engine::Transform* cell = AppExtensions::FindTransform(Row(lv - 1), freeTrack ? "Free" : "Paid");
        ASSERT_NE(cell, nullptr);
        cell->gameObject()->GetComponent<engine::Button>()->Press();
        Run(0.4f);
    }
    static long long Money() { return LocalUser::Current()->Money; }

    std::unique_ptr<BattlePassManager> pass;
    UIBattlePass* window = nullptr;
};

TEST(BattlePassListTest, TheListSitsAtTheShownLevel) {
    struct Case {
        int level;
        bool effect;
        int collectable;
        float y;
    };
    // At level 1 the list stays at the top. Beyond that each row takes 380: with rewards to
    // collect, level 5 gives 5 * 380 - 360 = 1540; with none, 5 * 380 - 110 = 1790. The level-up
    // effect uses the 110 offset even with rewards waiting, so level 3 gives 1030.
    const Case cases[] = {{1, false, 0, 0.0f}, {1, false, 3, 0.0f}, {5, false, 1, 1540.0f}, {5, false, 0, 1790.0f}, {3, true, 2, 1030.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(UIBattlePass::ListPosition(c.level, c.effect, c.collectable), c.y) << "level " << c.level;
}

TEST_F(BattlePassWindowTest, RowsShowTheRecordAndTheMarkerSitsOnTheRowOfTheShownLevel) {
    pass->CurrentData.level = 3;
    // Level 1's free reward is already taken, which leaves levels 2 and 3 to collect and gives the
    // list position 780 below.
    pass->CurrentData.getRewards[0] = BattlePassData::RewardFlow::GetFree;
    Open();
    for (int i = 0; i < 30; ++i) ASSERT_NE(Row(i), nullptr) << i;
    // Thirty levels fill rows 0 to 29, so there is no row 30.
    EXPECT_EQ(Row(30), nullptr);
    EXPECT_TRUE(Shown(Row(3), "Line")) << "the row labelled 3 holds level 4";
    EXPECT_FALSE(Shown(Row(2), "Line"));
    EXPECT_FLOAT_EQ(window->Content()->anchoredPosition.y, 3 * 380.0f - 360.0f) << "levels 2 and 3 wait to be taken";
    engine::Transform* first = AppExtensions::FindTransform(Row(0), "Free");
    EXPECT_FALSE(Shown(first, "CollectBtn"));
    EXPECT_TRUE(Shown(first, "Collect"));
    EXPECT_TRUE(Shown(AppExtensions::FindTransform(Row(1), "Free"), "CollectBtn"));
    EXPECT_FALSE(Shown(AppExtensions::FindTransform(Row(3), "Free"), "CollectBtn")) << "level 4 is not reached";
    EXPECT_TRUE(Shown(AppExtensions::FindTransform(Row(1), "Paid"), "Lock")) << "unpaid";
}

TEST_F(BattlePassWindowTest, AClaimPaysOnceAndOtherPressesExplainThemselves) {
    pass->CurrentData.level = 3;
    Open();
    const long long before = Money();
    Press(2, true);
    EXPECT_EQ(Money(), before + 2);
    EXPECT_EQ(pass->CurrentData.getRewards[1], BattlePassData::RewardFlow::GetFree);
    EXPECT_TRUE(window->LastTip().empty());
    Press(2, true);
    EXPECT_EQ(Money(), before + 2) << "a second press grants nothing";
    EXPECT_EQ(window->LastTip(), "UIBattlePass_RewardGot");
    Press(5, true);
    EXPECT_EQ(window->LastTip(), "UIBattlePass_RewardLowLevel");
    Press(2, false);
    EXPECT_EQ(window->LastTip(), "UIBattlePass_RewardVip");
    EXPECT_EQ(window->LockShakes(), 1);
    EXPECT_EQ(Money(), before + 2) << "the premium track is locked";

    // Changed in the record while the window stays open; the next press must follow the new value
    // without a reopen.
    pass->CurrentData.paid = true;
    Press(2, false);
    EXPECT_EQ(Money(), before + 2 + 102);
    // The free half was taken earlier, so the premium claim completes the pair. The balance is now
    // 104 above the start.
    EXPECT_EQ(pass->CurrentData.getRewards[1], BattlePassData::RewardFlow::GetAll);
}

TEST_F(BattlePassWindowTest, TheLevelUpRunHoldsInputUntilTheListHasScrolledToTheNewLevel) {
    // A win took the pass from level 3 with 40 experience to level 5 with 10.
    pass->tmp_level = 3;
    pass->tmp_exp = 40;
    pass->CurrentData.level = 5;
    pass->CurrentData.exp = 10;
    window = nullptr;
    std::ifstream in(std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets/bundles/ui/ui_battlepass/UIBattlePass.template");
    std::stringstream text;
    text << in.rdbuf();
    engine::TemplateContext context;
    context.templateName = UIBattlePass::kClassName;
    std::string error;
    engine::GameObject* object = engine::ObjectTemplates::Build(std::string_view(text.str()), nullptr, context, &error);
    ASSERT_NE(object, nullptr) << error;
    window = UIWindowManager::Create<UIBattlePass>(object);
    // Called between Create and Pop so that the window opens with the run. Open() shows the window
    // at once, which is why the build is written out here.
    window->SetLevelUpEffect();
    UIWindowManager::Pop<UIBattlePass>(window);
    Run(0.5f);
    ASSERT_TRUE(window->Animating());
    EXPECT_TRUE(window->IsEventLocked());
    // The list still stands at the old level, 3 * 380 - 110 = 1030, although the record already
    // says 5.
    EXPECT_FLOAT_EQ(window->Content()->anchoredPosition.y, 3 * 380.0f - 110.0f);
    engine::Text* lv = AppExtensions::FindComponent<engine::Text>(window->transform(), "LvText");
    ASSERT_NE(lv, nullptr);
    // The back key is refused while the run plays.
    window->TriggerBackKey();
    Run(0.1f);
    EXPECT_TRUE(window->Activite());
    Run(3.0f);
    EXPECT_FALSE(window->Animating());
    EXPECT_FALSE(window->IsEventLocked());
    EXPECT_EQ(lv->text, "5");
    EXPECT_FLOAT_EQ(window->Content()->anchoredPosition.y, 5 * 380.0f - 110.0f) << "scrolled on by two rows";
    // Two levels were gained, but the level-up display plays once for the whole run.
    EXPECT_EQ(window->LevelUpShows(), 1);
    EXPECT_TRUE(Shown(AppExtensions::FindTransform(Row(3), "Free"), "CollectBtn")) << "level 4 unlocked";
    // The marker moves to the row of level 6, the one after the level reached.
    EXPECT_TRUE(Shown(Row(5), "Line"));
}

}  // namespace
