// The post-game chain "HUD_Effect" on the application's global flow manager, over the map HUD
// with a small main board of the parts the chain flies to (the resource start point with its
// thirteen places, the battle-pass and race buttons with their flight parts): the order of its
// steps and their end signals, the won resources' flights and messages, the battle-pass icons
// and their bound, the race tips, the pop-up step's guard, and the pause and resume that hold it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "economy/InfiniteItemManager.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Animation.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "events/battlepass/BattlePassManager.h"
#include "events/stagerace/StageRaceManager.h"
#include "events/championleague/ChampionLeagueManager.h"
#include "match/GameLogic.h"
#include "shell/UILoading.h"
#include "tests/game/support/RaceTestSupport.h"
#include "framework/kernel/App.h"
#include "framework/kernel/FlowManager.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/localization/LocalizationManager.h"
#include "hud/HudManager.h"
#include "player/PopQueueLink.h"
#include "presentation/windows/NumberEffect.h"
#include "tests/game/support/RewardWindowTestSupport.h"
#include "ui/events/UIBattlePass.h"

namespace {

// The map pop-up queue as the chain's last step sees it: one pop-up due, opened on asking.
int s_popWindowCalls = 0;
bool s_popDue = false;

class HudEffectChainTest : public rewardtest::MapInterfaceTest {
protected:
    void SetUp() override {
        MapInterfaceTest::SetUp();
        // The pass window the chain pops after a level-up.
        rewardtest::LoadAuthoredBundle(UIBattlePass::kBundle);
        NumberEffect::ResetForTests();
        app = std::make_unique<App>(App::MainUpdate::Update);
        app->Init(nullptr);
        App::UseDevelopOption(true);
        engine::Resources::SetRoot(std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets" / "resources");
        LocalizationManager::Reset();
        LocalizationManager::LoadLocal();
        race = std::make_unique<StageRaceManager>();
        s_popWindowCalls = 0;
        s_popDue = false;
        PopQueueLink::Install(PopQueueLink::MapPopQueue{[] { return s_popDue; }, [] { ++s_popWindowCalls; }, nullptr, nullptr});
        ShowHud();
        MakeBoard();
        // The show's own chain (nothing won) is over before each test starts.
        ASSERT_TRUE(StepUntil([] { return !HudManager::IsLocked(); }, 1.0f));
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            // The chain's lines read "<HUD_Effect>---[time]---text"; kept as "HUD_Effect text".
            const auto tag = line.find("<HUD_Effect>---[");
            const auto text = tag == std::string::npos ? tag : line.find("]---", tag);
            if (text != std::string::npos) events.push_back("HUD_Effect " + line.substr(text + 4));
            // The art and the animation camera are not here: their lines are not the chain's errors.
            if (level == engine::LogLevel::Error && line.find("is not in a loaded bundle") == std::string::npos &&
                line.find("no camera converts") == std::string::npos)
                errors.push_back(line);
        });
        for (const char* name : {MessageName::ON_COIN_ADD, MessageName::ON_MONEY_ADD})
            MessageCenter::AddListener(name, MessageCenter::Message(this, "chain", [this, name](const MessageCenter::Values& v) {
                                           events.push_back(std::string(name) + " " + std::to_string(std::any_cast<int>(v.at(0))));
                                       }));
        AgileManager::OnEvent = [this](const std::string& what, const std::string& agile, const std::string&) {
            if (what == "complete") events.push_back("landed " + agile);
        };
    }
    void TearDown() override {
        AgileManager::OnEvent = nullptr;
        engine::Log::SetSink({});
        for (const char* name : {MessageName::ON_COIN_ADD, MessageName::ON_MONEY_ADD})
            MessageCenter::RemoveListener(name, MessageCenter::Message(this, "chain", nullptr));
        PopQueueLink::Install(PopQueueLink::MapPopQueue{});
        BattlePassManager::m_isActive = false;
        BattlePassManager::lastAddExp = 0;
        BattlePassManager::LevelUp = false;
        MapInterfaceTest::TearDown();
        race.reset();
        App::UseDevelopOption(false);
        LocalizationManager::Reset();
        NumberEffect::ResetForTests();
        app.reset();
    }

    static engine::GameObject* Part(const char* name, engine::Transform* parent, engine::Vector2 at) {
        auto* o = engine::GameObject::Create<engine::RectTransform>(name, parent);
        auto* rect = static_cast<engine::RectTransform*>(o->transform());
        rect->sizeDelta = engine::Vector2(80.0f, 80.0f);
        rect->anchoredPosition = at;
        return o;
    }
    // The main board's flight parts, bound as the HUD binds them.
    void MakeBoard() {
        engine::Transform* hud = HudManager::Screen()->transform();
        engine::GameObject* start = Part("ResourcePos", hud, {0.0f, -200.0f});
        for (int k = 0; k < 13; ++k) Part(("ResPos" + std::to_string(k)).c_str(), start->transform(), {k * 10.0f - 60.0f, 0.0f});
        for (const char* button : {"BattlePassBt", "MergeRaceBtn"}) {
            engine::GameObject* b = Part(button, hud, {-400.0f, 300.0f});
            Part("FlyPoint", b->transform(), {0.0f, 0.0f});
            Part("FlyText", b->transform(), {0.0f, 0.0f})->AddComponent<engine::Text>();
            Part("FlyIcon", b->transform(), {0.0f, 0.0f})->AddComponent<engine::Image>();
            Part("FlyDouble", b->transform(), {0.0f, 0.0f})->AddComponent<engine::Image>();
            Part("MergeRaceTipTrans", b->transform(), {0.0f, 80.0f});
        }
        HudManager::BindEffectParts(hud);
    }
    void Step(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) {
            MapFrame();
            NumberEffect::OnUpdate();
            app->GlobalFlowManager()->Update();
        }
    }
    bool StepUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) {
            if (done()) return true;
            Step(kDt);
        }
        return done();
    }
    // Plays a chain for the stash and waits for it to unlock the HUD.
    bool PlayChain(int diamonds, int coins, float seconds = 5.0f) {
        HudManager::SetGameWinReward(diamonds, coins);
        HudManager::ShowHudPlayingFlow();
        EXPECT_TRUE(HudManager::IsLocked()) << "the HUD locks as the chain is built";
        return StepUntil([] { return !HudManager::IsLocked(); }, seconds);
    }
    int Count(const std::string& what) const { return static_cast<int>(std::count(events.begin(), events.end(), what)); }
    std::size_t At(const std::string& what) const {
        return static_cast<std::size_t>(std::find(events.begin(), events.end(), what) - events.begin());
    }
    int Plays(const std::string& agile) const {
        int n = 0;
        for (const auto& play : AgileManager::Plays()) n += play.agile == agile ? 1 : 0;
        return n;
    }

    std::unique_ptr<App> app;
    std::unique_ptr<StageRaceManager> race;
    std::vector<std::string> events;
    std::vector<std::string> errors;
};

TEST_F(HudEffectChainTest, DiamondFlightsGrowByOnePer50From150UpToTen) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 5}, {149, 5}, {150, 6}, {199, 6}, {200, 7}, {349, 9}, {350, 10}, {10000, 10}};
    for (const auto& [diamonds, flights] : cases) EXPECT_EQ(HudManager::DiamondFlights(diamonds), flights) << diamonds;
}

TEST_F(HudEffectChainTest, ACoinThenTheDiamondsFlyAndTheDiamondsEndTheStep) {
    AgileManager::ClearRecords();
    ASSERT_TRUE(PlayChain(200, 1));
    EXPECT_EQ(Plays("UIEffect_CoinFly"), 1);
    EXPECT_EQ(Plays("UIEffect_DiamondFly"), 7);
    // The coin lands first; each message comes at its kind's first landing (the player tells of
    // a landing after its callback ran) and carries the stash; the step ends at the last
    // diamond, and only then does the context complete.
    ASSERT_EQ(Count("ON_COIN_ADD 1"), 1);
    ASSERT_EQ(Count("ON_MONEY_ADD 200"), 1);
    EXPECT_LT(At("HUD_Effect start GameResource"), At("ON_COIN_ADD 1"));
    EXPECT_EQ(At("ON_COIN_ADD 1") + 1, At("landed UIEffect_CoinFly"));
    EXPECT_LT(At("landed UIEffect_CoinFly"), At("ON_MONEY_ADD 200"));
    EXPECT_EQ(At("ON_MONEY_ADD 200") + 1, At("landed UIEffect_DiamondFly"));
    auto lastDiamond = std::find(events.rbegin(), events.rend(), "landed UIEffect_DiamondFly");
    EXPECT_LT(static_cast<std::size_t>(events.rend() - lastDiamond - 1), At("HUD_Effect complete"));
    EXPECT_EQ(Count("HUD_Effect complete"), 1);
    EXPECT_EQ(HudManager::gameWinDiamond, 0);
    EXPECT_EQ(HudManager::gameWinCoin, 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A league level wins no coin: the stash keeps its diamonds and flies no coin, whatever the
// settlement passes.
TEST_F(HudEffectChainTest, ALeagueWinFliesTheDiamondsAndNoCoin) {
    ChampionLeagueManager league;
    league.m_isActive = true;
    GameLogic logic;
    logic.Init(-1);  // no stage is bound here; the mode is chosen before the stage loads
    ASSERT_EQ(logic.GetGameMode(), GameMode::League);
    errors.clear();
    AgileManager::ClearRecords();
    ASSERT_TRUE(PlayChain(200, 1));
    EXPECT_EQ(Plays("UIEffect_CoinFly"), 0);
    EXPECT_EQ(Plays("UIEffect_DiamondFly"), 7);
    EXPECT_EQ(Count("ON_MONEY_ADD 200"), 1);
    EXPECT_EQ(Count("ON_COIN_ADD 1"), 0);
    logic.UnloadGame();
}

// Behind the state loading window nothing flies: a chain asked for then (once or again) is
// built once, when the window has hidden, and the HUD stays locked meanwhile.
TEST_F(HudEffectChainTest, AChainAskedForBehindTheLoadingWindowWaitsForItToHide) {
    rewardtest::LoadAuthoredBundle("ui/ui_loading");
    UILoading* loading = UIWindowManager::Create<UILoading>();
    ASSERT_NE(loading, nullptr);
    loading->ShowLoading();
    Step(0.5f);
    ASSERT_TRUE(manager->IsActive(UILoading::kClassName));
    AgileManager::ClearRecords();
    HudManager::SetGameWinReward(0, 1);
    HudManager::ShowHudPlayingFlow();
    HudManager::ShowHudPlayingFlow();
    Step(1.5f);
    EXPECT_TRUE(HudManager::IsLocked());
    EXPECT_EQ(Count("HUD_Effect start GameResource"), 0);
    EXPECT_EQ(Plays("UIEffect_CoinFly"), 0);
    loading->HideLoading();
    ASSERT_TRUE(StepUntil([] { return !HudManager::IsLocked(); }, 3.0f));
    EXPECT_EQ(Count("HUD_Effect start GameResource"), 1);
    EXPECT_EQ(Count("HUD_Effect complete"), 1) << "two asks, one chain";
    EXPECT_EQ(Plays("UIEffect_CoinFly"), 1);
}

TEST_F(HudEffectChainTest, TwoCoinsEndTheStepAtTheSecondLanding) {
    AgileManager::ClearRecords();
    ASSERT_TRUE(PlayChain(0, 2));
    EXPECT_EQ(Plays("UIEffect_CoinFly"), 2);
    EXPECT_EQ(Plays("UIEffect_DiamondFly"), 0);
    EXPECT_EQ(Count("ON_COIN_ADD 2"), 1) << "the first landing tells the whole stash";
    EXPECT_EQ(Count("ON_MONEY_ADD 0") + Count("ON_MONEY_ADD 2"), 0);
    EXPECT_EQ(Count("landed UIEffect_CoinFly"), 2);
    EXPECT_LT(events.size() - 1 - static_cast<std::size_t>(std::find(events.rbegin(), events.rend(), "landed UIEffect_CoinFly") -
                                                          events.rbegin()),
              At("HUD_Effect complete"));
}

TEST_F(HudEffectChainTest, AnEmptyStashDropsEveryStepAndUnlocksOnTheNextFlowUpdate) {
    HudManager::SetGameWinReward(0, 0);
    HudManager::ShowHudPlayingFlow();
    ASSERT_TRUE(HudManager::IsLocked());
    app->GlobalFlowManager()->Update();
    EXPECT_FALSE(HudManager::IsLocked());
    EXPECT_EQ(Count("HUD_Effect complete"), 1);
    EXPECT_EQ(Count("HUD_Effect start GameResource"), 0);
}

TEST_F(HudEffectChainTest, DoublePointsShowHalfThenAllAndTheIconsAreBounded) {
    BattlePassManager::m_isActive = true;
    InfiniteItemManager::StartInfiniteItem(GameItem::Item_CollectDouble, 10, "test");
    BattlePassManager::lastAddExp = 6;
    auto* text = HudManager::battlePassFlyText->GetComponent<engine::Text>();
    AgileManager::ClearRecords();
    HudManager::ShowHudPlayingFlow();
    ASSERT_TRUE(StepUntil([text] { return text->text == "+3"; }, 1.0f)) << "the text first shows half the points";
    EXPECT_EQ(BattlePassManager::lastAddExp, 0) << "the points are taken before any icon lands";
    ASSERT_TRUE(StepUntil([text] { return text->text == "+6"; }, 2.0f)) << "the double mark's landing shows them all";
    ASSERT_TRUE(StepUntil([] { return !HudManager::IsLocked(); }, 5.0f));
    EXPECT_EQ(Plays("UI_BattlePassAdd"), 6);
    EXPECT_EQ(Count("HUD_Effect start BattlePass"), 1);

    // Points from the records fly at most twenty icons; the text still shows them all.
    BattlePassManager::lastAddExp = 25;
    AgileManager::ClearRecords();
    errors.clear();
    HudManager::ShowHudPlayingFlow();
    ASSERT_TRUE(StepUntil([] { return !HudManager::IsLocked(); }, 10.0f));
    EXPECT_EQ(Plays("UI_BattlePassAdd"), HudManager::kMaxBattlePassIcons);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("25 battle-pass points fly as 20 icons"), std::string::npos);
}

TEST_F(HudEffectChainTest, TheFirstChainRemembersTheRaceAndLaterRankChangesShowTheirTip) {
    race->m_isActive = true;
    race->CurrentData = race_test::RaceAt({5, 9, 7, 1, 1});  // the player third
    AgileManager::ClearRecords();
    ASSERT_TRUE(PlayChain(0, 0));
    EXPECT_EQ(Count("HUD_Effect start RaceRankChange") + Count("HUD_Effect start RaceStageChange"), 0);
    EXPECT_EQ(HudManager::m_lastRaceRank, 3);
    EXPECT_EQ(HudManager::m_lastRaceStage, 5);

    struct Case {
        std::vector<int> users;
        bool progressFlight;
        const char* text;
    };
    const Case cases[] = {
        {{5, 9, 7, 8, 6}, false, "UI_MergeRace_RankDown"},  // rank 3 to 5, no progress
        {{8, 9, 7, 2, 6}, true, "UI_MergeRace_RankUp"},      // rank 5 to 2, progress 5 to 8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        race->CurrentData = race_test::RaceAt(c.users);
        events.clear();
        ASSERT_TRUE(PlayChain(0, 0));
        EXPECT_EQ(Count("HUD_Effect start RaceRankChange"), 1);
        EXPECT_EQ(Count("HUD_Effect start RaceStageChange"), c.progressFlight ? 1 : 0);
        engine::Animation* tip = HudManager::m_raceTipAnim.get();
        ASSERT_NE(tip, nullptr);
        EXPECT_FALSE(tip->gameObject()->activeSelf()) << "the tip hides when its clip ends";
        // The fall back and the climb differ in their text (the emoji pictures are art).
        engine::Transform* text = tip->transform()->Find("Bubble/TextRankTip");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetComponent<engine::Text>()->text, LocalizationManager::GetLocalizationStr(c.text));
    }
    EXPECT_EQ(HudManager::m_lastRaceRank, 2);
    EXPECT_EQ(HudManager::m_lastRaceStage, 8);
}

TEST_F(HudEffectChainTest, APopUpAlreadyOpenIsNotCoveredByTheChainsLastStep) {
    s_popDue = true;
    UIWindowManager::Pop<UIBattlePass>();
    Step(0.5f);
    ASSERT_NE(UIWindowManager::CurrentPop(), nullptr);
    ASSERT_TRUE(PlayChain(0, 0));
    EXPECT_EQ(s_popWindowCalls, 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("window not null"), std::string::npos);

    // With nothing open the due pop-up opens.
    UIWindowManager::ClosePop();
    Step(0.5f);
    errors.clear();
    ASSERT_TRUE(PlayChain(0, 0));
    EXPECT_EQ(s_popWindowCalls, 1);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(HudEffectChainTest, TheLevelUpPopUpHoldsTheChainUntilItCloses) {
    BattlePassManager::LevelUp = true;
    s_popDue = true;
    // The application tells the HUD of a pop-up as it starts to show, so the step's end signal,
    // sent right after the pop, is dropped.
    manager->OnWindowStateChange.AddListener([](UIWindowManager::UIWindow* w) {
        if (w->State() == UIWindowManager::UIWindowState::Showing && UIWindowManager::CurrentPop() == w) HudManager::OnPopWindow();
    });
    HudManager::ShowHudPlayingFlow();
    UIBattlePass* window = nullptr;
    ASSERT_TRUE(StepUntil([&] { return (window = dynamic_cast<UIBattlePass*>(UIWindowManager::CurrentPop())) != nullptr; }, 1.0f));
    EXPECT_FALSE(BattlePassManager::LevelUp);
    Step(1.0f);
    EXPECT_TRUE(HudManager::IsLocked());
    EXPECT_EQ(s_popWindowCalls, 0) << "nothing opens over the level-up window";
    window->TriggerBackKey();
    Step(0.5f);
    EXPECT_EQ(window->LevelUpShows(), 1);
    // The last pop-up closed on the main page: the chain goes on and opens the due pop-up.
    HudManager::OnClosePopWindow();
    ASSERT_TRUE(StepUntil([] { return !HudManager::IsLocked(); }, 1.0f));
    EXPECT_EQ(s_popWindowCalls, 1);
    EXPECT_LT(At("HUD_Effect start BattlePassPop"), At("HUD_Effect start PopWindow"));
}

TEST_F(HudEffectChainTest, AnEndSignalDroppedWhilePausedIsDeliveredByTheResume) {
    HudManager::SetGameWinReward(0, 1);
    HudManager::ShowHudPlayingFlow();
    ASSERT_TRUE(StepUntil([this] { return Count("HUD_Effect start GameResource") == 1; }, 1.0f));
    // The player swipes away while the coin flies: its landing's signal is dropped.
    HudManager::PauseEffectChain();
    ASSERT_TRUE(StepUntil([this] { return Count("landed UIEffect_CoinFly") == 1; }, 2.0f));
    Step(0.5f);
    EXPECT_TRUE(HudManager::IsLocked());
    EXPECT_EQ(Count("HUD_Effect complete"), 0);
    // Coming back to the main page ends the step.
    EXPECT_TRUE(HudManager::ResumeEffectChain());
    ASSERT_TRUE(StepUntil([] { return !HudManager::IsLocked(); }, 1.0f));
    EXPECT_EQ(Count("HUD_Effect complete"), 1);
}

TEST_F(HudEffectChainTest, AMissingTemplateOrAgileStillEndsTheChain) {
    AgileDB::ResetForTests();  // no animation tables: every play completes at once
    GameBundleManager::ResetForTests();  // no templates
    ASSERT_TRUE(PlayChain(400, 3, 2.0f));
    EXPECT_EQ(Count("ON_COIN_ADD 3"), 1);
    EXPECT_EQ(Count("ON_MONEY_ADD 400"), 1);
    EXPECT_EQ(Count("HUD_Effect complete"), 1);
}

}  // namespace
