// The champion league's windows built from their shipped templates: the round's slider and
// lines, the boxes' taps and information panel, and the opening of due boxes that pays them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "economy/GameRewardManager.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "events/achievement/AchievementPointManager.h"
#include "events/championleague/ChampionLeagueManager.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/time/Timer.h"
#include "presentation/agile/AgileManager.h"
#include "tests/game/support/ShopTestSupport.h"
#include "ui/events/UIChampionLeague.h"

namespace {

// Exercises the champion league window against live managers, with frames stepped by hand. The
// fixture loads the shipped config, switches the module on and marks all stages finished before
// the league detects itself as active. A test then writes league state directly, pops the window
// and runs frames, because the window takes up that state when it is shown. Payments are read as
// differences in the player's money. In the box marks, 1 stands for due and 2 for collected, and a
// finished round sets them back to 0.
class ChampionLeagueWindowsTest : public shop_test::ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        LocalizationManager::LoadLocal();
        auto config = std::make_unique<ChampionLeagueConfig>();
        std::string error;
        ASSERT_TRUE(engine::ParseRecord(shop_test::ReadSource("assets/bundles/datas/gamedatas/ChampionLeagueConfig.json"), *config, &error));
        ChampionLeagueConfig::SetInstance(std::move(config));
        ModuleSwitch::Instance()->ChampionLeague = {"ChampionLeague", true};
        LocalUser::Current()->FinishAllStage = true;
        // Made only when no instance exists yet, so rewards may stay null and its reset in
        // TearDown then does nothing.
        if (!GameRewardManager::Instance()) rewards = std::make_unique<GameRewardManager>();
        points = std::make_unique<AchievementPointManager>();
        league = std::make_unique<ChampionLeagueManager>();
        // Comes last, once the config, the module switch, the finished stages and both other
        // managers are in place.
        league->DetectActive();
    }
    // The managers go in reverse order of creation, and the config is cleared only after the
    // league that was set up over it is gone.
    void TearDown() override {
        league.reset();
        points.reset();
        rewards.reset();
        AgileManager::Reset();
        ChampionLeagueConfig::SetInstance(nullptr);
        LocalizationManager::Reset();
        ShopFixture::TearDown();
    }
    UIChampionLeague* Window() {
        const std::string text = shop_test::ReadSource("assets/bundles/ui/ui_hud/UIChampionLeague.template");
        engine::TemplateContext context;
        context.templateName = UIChampionLeague::kClassName;
        std::string error;
        engine::GameObject* object = engine::ObjectTemplates::Build(std::string_view(text), nullptr, context, &error);
        EXPECT_NE(object, nullptr) << error;
        return object ? UIWindowManager::Create<UIChampionLeague>(object) : nullptr;
    }
    // Adding 0.5 rounds to the nearest frame count, so a quotient just under a whole number does
    // not lose a frame. Each frame moves the engine, the timers, the tweens and the window manager
    // in that order.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) {
            engine::Engine::Step(kFrame);
            Timer::Tick(kFrame);
            AgileManager::Update();
            manager->Update();
        }
    }
    // A missing text yields a readable marker instead of a null access, so the failed comparison
    // names the object.
    std::string TextOf(UIChampionLeague* w, const std::string& name) {
        auto* text = Find<engine::Text>(w->transform(), name);
        return text ? text->text : "<no " + name + ">";
    }
    // Asks for the whole hierarchy, so a child that is on under a hidden panel counts as hidden.
    bool Shown(UIChampionLeague* w, const std::string& name) {
        auto* t = Find<engine::Transform>(w->transform(), name);
        return t && t->gameObject()->activeInHierarchy();
    }
    std::unique_ptr<GameRewardManager> rewards;
    std::unique_ptr<AchievementPointManager> points;
    std::unique_ptr<ChampionLeagueManager> league;
};

TEST_F(ChampionLeagueWindowsTest, TheSliderAndRoundFollowTheRoundLength) {
    UIChampionLeague* w = Window();
    ASSERT_NE(w, nullptr);
    struct Case {
        int stage, round;
        float slider;
        const char* roundText;
    };
    // The slider is the round stage over 15, as in 9 / 15 = 0.6. The round text follows the
    // current stage instead: 1 to 15 give round 1, 16 starts round 2 and 31 round 3.
    const Case cases[] = {{10, 9, 0.6f, "Round 1"}, {1, 0, 0.0f, "Round 1"}, {15, 14, 14.0f / 15.0f, "Round 1"},
                          {16, 0, 0.0f, "Round 2"}, {31, 0, 0.0f, "Round 3"}};
    for (const Case& c : cases) {
        league->CurrentStage(c.stage);
        league->PersonalRoundStage(c.round);
        UIWindowManager::Pop<UIChampionLeague>();
        Run(0.5f);
        EXPECT_FLOAT_EQ(w->SliderValue(), c.slider) << c.stage;
        EXPECT_EQ(TextOf(w, "TextRound"), c.roundText) << c.stage;
        UIWindowManager::ClosePop();
        Run(0.5f);
    }
    EXPECT_FALSE(league->NeedPopChampionTips()) << "showing the window keeps the tips away today";
}

TEST_F(ChampionLeagueWindowsTest, TheLastBoxOpeningPaysEveryDueRewardAndRestartsTheRound) {
    UIChampionLeague* w = Window();
    ASSERT_NE(w, nullptr);
    // A full round of 15 makes the third box due too, although its mark below is still 0.
    league->PersonalRoundStage(15);
    league->hadPersonalRewards = {1, 1, 0};
    const int money = Money();
    UIWindowManager::Pop<UIChampionLeague>();
    // Short enough to see the marks, all raised to 1, before the opening pays and clears them.
    Run(0.05f);
    EXPECT_EQ(w->rewardIndexs, (std::array<int, 3>{1, 1, 1}));
    Run(0.4f);
    EXPECT_TRUE(w->InputLocked()) << "the boxes are opening";
    Run(2.0f);
    EXPECT_FALSE(w->InputLocked());
    EXPECT_EQ(Money(), money + 30 + 60 + 120);
    EXPECT_EQ(league->hadPersonalRewards, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(league->PersonalRoundStage(), 0);
}

TEST_F(ChampionLeagueWindowsTest, ADueBoxPaysOnATapAndOtherBoxesShowTheirRewards) {
    UIChampionLeague* w = Window();
    ASSERT_NE(w, nullptr);
    league->hadPersonalRewards = {1, 0, 0};
    UIWindowManager::Pop<UIChampionLeague>();
    // The baseline is read after this wait, so the 30 measured below comes from the tap alone.
    Run(2.5f);
    // Opening box 0 alone pays nothing; a tap does.
    const int money = Money();
    w->OnClickBox(0);
    EXPECT_EQ(Money(), money + 30);
    EXPECT_EQ(league->hadPersonalRewards[0], 2);
    // Box 1 holds two rewards and five points: the points take the third slot.
    w->OnClickBox(1);
    Run(0.3f);
    EXPECT_TRUE(w->m_isRewardInfoActive);
    EXPECT_TRUE(Shown(w, "CloseTipBtn"));
    EXPECT_TRUE(Shown(w, "RewardItem3"));
    EXPECT_EQ(TextOf(w, "TextItemCount3"), "x5");
    EXPECT_EQ(TextOf(w, "TextItemCount1"), "x60");
    // With the panel open a tap on a collected box does nothing; one on a box not yet due
    // switches to it (three rewards, no room for points).
    w->OnClickBox(0);
    // Box 0 is now marked 2, so the panel stays on box 1.
    EXPECT_EQ(w->m_rewardIndex, 1);
    w->OnClickBox(2);
    EXPECT_EQ(w->m_rewardIndex, 2);
    EXPECT_EQ(TextOf(w, "TextItemCount3"), "x1");
    w->CloseRewardInfo();
    Run(0.4f);
    EXPECT_FALSE(w->m_isRewardInfoActive);
    EXPECT_FALSE(Shown(w, "PanelRewardInfo"));
    EXPECT_FALSE(Shown(w, "CloseTipBtn"));
}

}  // namespace
