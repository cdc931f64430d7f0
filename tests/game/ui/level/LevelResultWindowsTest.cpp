// The windows at the end of a level: the result window with its ad offers, the interstitial rule
// and the little game; the out-of-steps warning and the offer to continue; the step wheel.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include <map>
#include <memory>
#include <string>

#include "tests/game/support/LevelWindowTestSupport.h"
#include "tests/game/support/PurchaseTestSupport.h"
#include "tests/game/support/ProfileTestSupport.h"
#include "economy/offers/SubscribeManager.h"
#include "engine/core/Log.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Random.h"
#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"
#include "framework/data/DB.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/records/MatchConfig.h"
#include "hud/HudManager.h"
#include "services/AdsAdapter.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "ui/level/LevelWindows.h"
#include "ui/level/UIAddStep.h"
#include "ui/level/UIAddStepDraw.h"
#include "ui/level/UIGameWin.h"
#include "ui/level/UIStepLimit.h"
#include "tests/game/support/TableFlags.h"
#include "ui/economy/UIShop.h"

namespace gametest {
namespace {

using TestFlags = test_flags::TableFlags;

// Plays levels to a win or out of steps on a test board and follows the windows that come next,
// checking money, stored counters, flow and visible children. The pure rules are tested first,
// without a level. The fixture then supplies remote flags, ad settings, a subscription and an
// error log, which a test sets before it calls Win or OutOfSteps. Ad results are held back until
// AdAnswers pumps them, so a test can look at the window between the press and the answer.
bool SdkLogged(const std::string& action) {
    for (const engine::SdkLogEntry& e : engine::SdkLog::Entries("Ads"))
        if (e.action == action) return true;
    return false;
}

TEST(GameWinRules, PointerZonesInterstitialRuleLevelTextAndAmounts) {
    struct Zone {
        float x;
        int level;
    } zones[] = {{-300, 1}, {-240, 2}, {-100, 2}, {-84, 3}, {0, 3}, {83.9f, 3}, {84, 2}, {100, 2}, {239, 2}, {240, 1}, {400, 1}};
    // The zones are half open: -240 up to 84 below zero is level 2, -84 up to 84 is level 3, and
    // 84 up to 240 is level 2 again. So -240 still counts as level 2 but 240 is already level 1.
    for (const Zone& z : zones) EXPECT_EQ(UIGameWin::ZoneLevel(z.x), z.level) << z.x;

    struct Insert {
        double purchases;
        int stage, ads;
        bool shown;
    } inserts[] = {{0, 10, 12, false}, {0, 12, 12, true}, {0, 13, 12, true}, {4.99, 50, 0, false}};
    // Two conditions must hold: nothing has been bought, and the stage is not below the number of
    // ads watched. Stage 10 with 12 ads is refused, stage 12 is allowed, and 4.99 spent refuses
    // even stage 50 with no ads.
    for (const Insert& c : inserts)
        EXPECT_EQ(UIGameWin::MayShowInterstitial(c.purchases, c.stage, c.ads), c.shown) << c.stage << " " << c.ads;

    EXPECT_EQ(UIGameWin::LevelNumber(false, 0, 58, false), 57) << "the stage just won";
    EXPECT_EQ(UIGameWin::LevelNumber(false, 0, 300, true), 300) << "every stage finished";
    EXPECT_EQ(UIGameWin::LevelNumber(true, 7, 58, false), 7) << "the league's stage";

    // The product is rounded up, so 1.5 times 7 is 10.5 and pays 11. A multiplier that is not a
    // number pays the plain amount. 2.0 times 1100000000 would pass the range of int and is held
    // at INT_MAX.
    EXPECT_EQ(UIGameWin::LittleGameAmount(1.5f, 10), 15);
    EXPECT_EQ(UIGameWin::LittleGameAmount(1.5f, 7), 11) << "rounded up";
    EXPECT_EQ(UIGameWin::LittleGameAmount(std::numeric_limits<float>::quiet_NaN(), 7), 7);
    EXPECT_EQ(UIGameWin::LittleGameAmount(2.0f, 1100000000), INT_MAX) << "beyond the largest balance";
    EXPECT_EQ(UIGameWin::DoubleAmount(20, false), 40);
    // The flag turns the doubling into a tripling: 20 becomes 60. 800000000 tripled is 2400000000,
    // which int cannot hold, so it is capped.
    EXPECT_EQ(UIGameWin::DoubleAmount(20, true), 60);
    EXPECT_EQ(UIGameWin::DoubleAmount(800000000, true), INT_MAX) << "beyond the largest balance";
}

TEST(AddStepRules, OfferIndexAdStepsAdButtonAndBadge) {
    struct Offer {
        int purchases, offers, index;
    } offers[] = {{0, 3, 0}, {2, 3, 2}, {3, 3, 2}, {7, 3, 2}, {0, 0, -1}, {4, 1, 0}};
    // The index is the number of purchases, held at the last offer: 7 purchases with 3 offers give
    // 2. With no offers there is nothing to point at and the result is -1.
    for (const Offer& o : offers) EXPECT_EQ(UIAddStep::OfferIndex(o.purchases, o.offers), o.index) << o.purchases;

    EXPECT_EQ(UIAddStep::AdSteps({3, 5}, 0), 3);
    EXPECT_EQ(UIAddStep::AdSteps({3, 5}, 1), 5);
    EXPECT_EQ(UIAddStep::AdSteps({3, 5}, 6), 5) << "the last entry repeats";
    EXPECT_EQ(UIAddStep::AdSteps({}, 0), 0);

    struct Ad {
        int taken, stage, project;
        bool early, allowed;
    } ads[] = {{0, 80, 109, false, false}, {0, 81, 109, false, true}, {1, 81, 109, false, true},
               {2, 200, 109, false, false}, {0, 200, 109, true, false}, {0, 40, 1092, false, false},
               {0, 41, 1092, false, true},  {0, 60, 113, false, false}};
    // The stage must lie above a limit that depends on the project: 80 is refused and 81 allowed
    // in 109, 40 refused and 41 allowed in 1092. Two packs already taken, or the early flag,
    // refuse the button at any listed stage.
    for (const Ad& a : ads)
        EXPECT_EQ(UIAddStep::AdButtonAllowed(a.taken, a.stage, a.project, a.early), a.allowed)
            << a.taken << " ads, stage " << a.stage << " in " << a.project;

    EXPECT_EQ(UIAddStep::AdBadge(0), "g_addstepdraw_bg002");
    EXPECT_EQ(UIAddStep::AdBadge(1), "g_addstepdraw_bg001");
}

TEST(StepWheelRules, SectorAnglesSpinAnglesAndTheWeightedDraw) {
    // Sector i sits at i times 45 degrees, written in the range above -180 up to 180: sector 5
    // would be 225 and becomes -135.
    const std::array<int, 8> angles = UIAddStepDraw::InitWheelTransAngleArr();
    EXPECT_EQ(angles, (std::array<int, 8>{0, 45, 90, 135, 180, -135, -90, -45}));
    const float spins[] = {720, 675, 630, 585, 540, 495, 450, 405};
    // A spin ends at 720 minus 45 times the sector. Added to the sector's own angle this gives
    // whole turns: sector 1 has 675 + 45 = 720, sector 5 has 495 - 135 = 360. Changing one table
    // without the other would stop the wheel on the wrong prize.
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(UIAddStepDraw::SpinAngle(i), spins[i]) << i;

    std::vector<RandomCommonReward> table(8);
    EXPECT_EQ(UIAddStepDraw::GetRandomReward(table), -1) << "no positive weight";
    // With a single positive weight the draw has no choice, so each try must give sector 5 and
    // never one of the zero weights.
    table[5].weight = 3;
    // A fixed seed makes the draws repeat from run to run, so the share tested below cannot fail
    // by chance on one run and pass on another.
    engine::Random::InitState(11);
    for (int k = 0; k < 20; ++k) EXPECT_EQ(UIAddStepDraw::GetRandomReward(table), 5);
    table[1].weight = 1;
    int ones = 0;
    for (int k = 0; k < 4000; ++k) ones += UIAddStepDraw::GetRandomReward(table) == 1 ? 1 : 0;
    // Sector 1 holds 1 of a total weight of 4, so about 1000 of the 4000 draws should land on it.
    // The tolerance of 0.03 allows 880 to 1120.
    EXPECT_NEAR(ones / 4000.0, 0.25, 0.03) << "weights 1 and 3";
}

class EndWindowsTest : public LevelWindowTest {
protected:
    void SetUp() override {
        LevelWindowTest::SetUp();
        // Set before the settings load so that errors logged while loading are collected too.
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
        // Runs for each test because some of them edit the loaded tables in place, by clearing
        // offers or replacing the wheel's sectors.
        MatchSettings::Load();
        auto flags = std::make_unique<TestFlags>();
        // The raw pointer is taken before ownership moves to CloudFlag. It is for changing flag
        // values during a test and must not be used once TearDown has reset CloudFlag.
        remote = flags.get();
        CloudFlag::Install(std::move(flags));
        engine::SdkSettings::Reset();
        engine::SdkPump::Reset();
        AdsAdapter::Instance().Reset();
        purchase_test::Reset();
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it is removed first; a line logged later would
        // otherwise write into a destroyed errors list.
        engine::Log::SetSink({});
        subscription.reset();
        engine::SdkSettings::Reset();
        engine::SdkPump::Reset();
        CloudFlag::Reset();
        LevelWindowTest::TearDown();
    }
    // The argument is the JSON object for the "ads" section alone. ASSERT_TRUE leaves only this
    // helper when the text does not load; the calling test goes on.
    void Ads(const std::string& section) { ASSERT_TRUE(engine::SdkSettings::LoadText(R"({"ads": )" + section + "}")); }
    // The ad's answer arrives on a later frame.
    void AdAnswers() {
        // Pumping delivers the waiting SDK answers, then a little window time lets the window
        // react to them.
        engine::SdkPump::Run();
        Windows(0.1f);
    }
    // The manager lives in the fixture until TearDown. The tests here create it before Win, so the
    // result window opens with the subscription already in place.
    void Subscribe() {
        subscription = std::make_unique<SubscribeManager>();
        subscription->isSubscribed = true;
    }
    // Counts the collected error lines that contain the given text anywhere, so tests need not
    // know the full wording.
    int Errors(const std::string& part) const {
        int n = 0;
        for (const std::string& e : errors) n += e.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    // Plays a level to its win; the result window is up at the end.
    UIGameWin* Win(StageData s) {
        // The window is created before the level starts, because the win later shows it without
        // further help from the test.
        UIGameWin* w = MakeWindow<UIGameWin>();
        EXPECT_TRUE(Start(s));
        EXPECT_TRUE(Settle());
        if (s.Type == StageData::StageType::TimeReward) {
            // A time-reward level is won when its clock runs out.
            logic->StartRewardGame();
        } else {
            ReachGoal();
            logic->CheckStageFinish();
        }
        // Being active is not enough: the window must also have reached the Show state, past its
        // opening animation, before a test presses its buttons.
        EXPECT_TRUE(RunWindowsUntil([&] { return w && w->Activite() && w->State() == UIWindowManager::UIWindowState::Show; }, 3000));
        Windows(0.5f);
        return w;
    }
    // Runs the level out of steps; the warning is up at the end.
    UIStepLimit* OutOfSteps(const StageData& s) {
        // Both windows are created up front, since the warning leads on to the offer by itself.
        // The offer is kept in the fixture and only the warning is returned.
        UIStepLimit* warning = MakeWindow<UIStepLimit>();
        offer = MakeWindow<UIAddStep>();
        EXPECT_TRUE(Start(s));
        EXPECT_TRUE(Settle());
        RunOutOfSteps();
        logic->CheckStageFinish();
        EXPECT_TRUE(RunWindowsUntil([&] { return warning->Activite(); }, 600));
        return warning;
    }

    // Borrowed from CloudFlag, which owns it. Tests write to its values by flag name.
    TestFlags* remote = nullptr;
    std::unique_ptr<SubscribeManager> subscription;
    std::vector<std::string> errors;
    // Set by OutOfSteps, so it is null in tests that only win a level.
    UIAddStep* offer = nullptr;
};

TEST_F(EndWindowsTest, ResultButtonsFollowTheOfferTheGroupAndTheSubscription) {
    // The placement follows the little-game flag: "1" gives GameWinNew1 and "0" gives GameWin. A
    // time-reward level shows only the plain way on, even though an ad is available.
    struct Case {
        const char* name;
        bool ads, littleGame, subscribed, timeStage;
        std::vector<std::string> shown, hidden;
        const char* placement;
    } cases[] = {
        {"no ad", false, false, false, false, {"NoAdsBtn"}, {"ContinueBtn", "DoubleBtn", "TribleBtn", "NewDoubleBtn"}, "GameWin"},
        {"double", true, false, false, false, {"DoubleBtn", "ContinueBtn"}, {"NoAdsBtn", "TribleBtn", "LittleGamePart"}, "GameWin"},
        {"triple", true, false, true, false, {"TribleBtn", "ContinueBtn"}, {"NoAdsBtn", "DoubleBtn"}, "GameWin"},
        {"little game", true, true, false, false, {"NewDoubleBtn", "LittleGamePart", "ContinueBtn"}, {"DoubleBtn", "NoAdsBtn", "VipTag"}, "GameWinNew1"},
        {"time reward", true, false, false, true, {"NoAdsBtn"}, {"DoubleBtn", "ContinueBtn"}, "GameWin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.ads) Ads(R"({"available": true})");
        // Written before Win, since the window picks its group of buttons when it opens.
        remote->values["GameWinABTest"] = c.littleGame ? "1" : "0";
        if (c.subscribed) Subscribe();
        StageData s = FullStage(1);
        // A duration of 1 lets the clock run out soon, which is how Win ends this type of level.
        if (c.timeStage) {
            s.Type = StageData::StageType::TimeReward;
            s.StageDuration = 1;
        }
        UIGameWin* w = Win(s);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->RewardAds(), c.placement);
        for (const std::string& name : c.shown) EXPECT_TRUE(ActiveIn(w, name)) << name;
        for (const std::string& name : c.hidden) EXPECT_FALSE(ActiveIn(w, name)) << name;
        EXPECT_EQ(TextOf(w, "LevelText"), "Level 1");
        // The two level types take their coins from different sources, so the amount shown must be
        // compared with the matching one.
        const int base = c.timeStage ? logic->GetStageRewardCoin() : logic->GetFinishRewardCoin();
        EXPECT_EQ(TextOf(w, "DiamondCount"), std::to_string(base));
        EXPECT_EQ(TextOf(w, "TextMoneyCount"), std::to_string(LocalUser::Current()->Money));
        // Starts the next case with fresh flags, ads and subscription. Without it the subscriber
        // of "triple" would still be one in "little game".
        TearDown();
        SetUp();
    }
}

TEST_F(EndWindowsTest, ACompletedAdTriplesForASubscriberAndContinuesToTheMap) {
    Ads(R"({"available": true})");
    remote->values["GameWinABTest"] = "0";
    Subscribe();
    UIGameWin* w = Win(FullStage(1));
    const int base = logic->GetFinishRewardCoin();
    const int before = LocalUser::Current()->Money;
    Click(w, "TribleBtn");
    AdAnswers();
    // The reward is paid as one sum of three times the base, not as the base plus an extra.
    // HudManager receives the same sum, and both the overall and the per-placement ad counters go
    // up by one.
    EXPECT_EQ(LocalUser::Current()->Money, before + 3 * base);
    EXPECT_EQ(HudManager::gameWinDiamond, 3 * base);
    EXPECT_EQ(DB::GetInt("ADS_V_COUNT"), 1);
    EXPECT_EQ(DB::GetInt("ADS_V_COUNT_GAMEWIN"), 1);
    // Input stays locked after the payment while the window leads on to the map, so another press
    // cannot claim the reward again.
    EXPECT_TRUE(w->IsEventLocked());
    ASSERT_TRUE(RunWindowsUntil([] { return LevelWindowSupport::MapChanges() == 1; }, 300));
    EXPECT_TRUE(TextOf(w, "DiamondGreen") == std::to_string(3 * base));
    Windows(0.5f);
    EXPECT_FALSE(w->Activite());
}

TEST_F(EndWindowsTest, AnAdClosedEarlyChangesNothing) {
    // The ad can be shown but is reported as not completed for this placement. That must pay
    // nothing, count nothing and leave the window open with its buttons unlocked.
    Ads(R"({"available": true, "notCompleted": ["GameWin"]})");
    remote->values["GameWinABTest"] = "0";
    UIGameWin* w = Win(FullStage(1));
    const int before = LocalUser::Current()->Money;
    Click(w, "DoubleBtn");
    AdAnswers();
    // Waits well past the answer, so that a delayed payment or map change would be noticed as
    // well.
    Windows(2.5f);
    EXPECT_EQ(LocalUser::Current()->Money, before);
    EXPECT_TRUE(w->Activite());
    EXPECT_FALSE(w->IsEventLocked());
    EXPECT_EQ(LevelWindowSupport::MapChanges(), 0);
    EXPECT_EQ(DB::GetInt("ADS_V_COUNT"), 0);
}

TEST_F(EndWindowsTest, TheLittleGameMultipliesByTheZoneWhereThePointerStops) {
    Ads(R"({"available": true})");
    UIGameWin* w = Win(FullStage(1));
    ASSERT_TRUE(w->PlayingGame());
    auto* line = dynamic_cast<engine::RectTransform*>(Find(w, "Line"));
    ASSERT_NE(line, nullptr);
    // The level 2 zone exists on both sides of the centre, so the two labels must show the same
    // multiplier.
    EXPECT_EQ(TextOf(w, "PText2"), "x" + FormatFloat(w->Multiplier(2)));
    EXPECT_EQ(TextOf(w, "PText4"), TextOf(w, "PText2")) << "level 4 reads level 2";
    // The pointer sweeps; the player presses while it is in a level-2 zone.
    ASSERT_TRUE(RunWindowsUntil([&] { return w->CurLevel() == 2; }, 600));
    EXPECT_EQ(UIGameWin::ZoneLevel(line->anchoredPosition.x), 2);
    const int base = logic->GetFinishRewardCoin();
    const int expected = UIGameWin::LittleGameAmount(w->Multiplier(2), base);
    EXPECT_EQ(TextOf(w, "Txt"), std::to_string(expected));
    const int before = LocalUser::Current()->Money;
    // No window time passes between reading the zone and the press, so the amount expected for
    // level 2 is still the right one. The game must be stopped by the press itself, before the ad
    // answers.
    Find(w, "NewDoubleBtn")->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_FALSE(w->PlayingGame());
    const float stoppedAt = line->anchoredPosition.x;
    AdAnswers();
    EXPECT_EQ(line->anchoredPosition.x, stoppedAt) << "the pointer stays where it stopped";
    EXPECT_EQ(LocalUser::Current()->Money, before + expected);
    EXPECT_EQ(HudManager::gameWinDiamond, expected);
    ASSERT_TRUE(RunWindowsUntil([] { return LevelWindowSupport::MapChanges() == 1; }, 300));
}

TEST_F(EndWindowsTest, ContinuePastTheOfferTriesTheInterstitialsByTheRule) {
    // An interstitial appears only in the middle case, where nothing was bought and stage 12
    // equals the 12 ads watched. Stage 10 is below 12, and the third player has spent 1.0.
    struct Case {
        const char* name;
        int stage, adsWatched;
        double purchases;
        const char* firstShown;  // "" for none
    } cases[] = {
        {"ads watched beyond the stage", 10, 12, 0, ""},
        {"stage reaches the ads watched", 12, 12, 0, "GameWinInsert2"},
        {"a paying player", 30, 0, 1.0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first placement is made unavailable so that the window has to fall through to
        // GameWinInsert2. It must then stop without trying GameWinInsert3.
        Ads(R"({"available": true, "unavailable": ["GameWinInsert1"]})");
        remote->values["GameWinABTest"] = "0";
        DB::SetInt("ADS_V_COUNT", c.adsWatched);
        purchase_test::SetTotal(static_cast<float>(c.purchases));
        UIGameWin* w = Win(FullStage(1));
        // Set after the win and before the press, so the rule sees the case's stage and not the
        // one that was just played.
        GlobalVars::CurStageNum = c.stage;
        Click(w, "ContinueBtn");
        EXPECT_EQ(LevelWindowSupport::MapChanges(), 1);
        for (const char* p : {"GameWinInsert1", "GameWinInsert2", "GameWinInsert3"}) {
            const bool expected = std::string(c.firstShown) == p;
            EXPECT_EQ(SdkLogged(std::string("interstitial ") + p + " shown"), expected) << p;
        }
        EXPECT_FALSE(SdkLogged("interstitial GameWinInsert3 shown")) << "stops at the first one shown";
        TearDown();
        SetUp();
    }
}

TEST_F(EndWindowsTest, ResultWindowWithoutItsChildrenStillLeadsOn) {
    // The window and its one way on: every other child is missing.
    const char* bareTemplate = R"({"name": "UIGameWin", "components": [{"type": "UIWindowAnimation", "id": "UIGameWin",
        "layerType": 1, "UseDefaultAnimation": true}], "children": [{"name": "NoAdsBtn", "components": [{"type": "Button"}]}]})";
    // Built from the short template instead of MakeWindow, so lookups of the missing children come
    // back empty during opening, animation and press. None of these may block the way to the map.
    engine::TemplateContext context{"UIGameWin", {}};
    engine::GameObject* bare = engine::ObjectTemplates::Build(std::string_view(bareTemplate), nullptr, context);
    ASSERT_NE(bare, nullptr);
    UIGameWin* w = UIWindowManager::Create<UIGameWin>(bare);
    ASSERT_TRUE(Start(FullStage(1)));
    ASSERT_TRUE(Settle());
    ReachGoal();
    logic->CheckStageFinish();
    ASSERT_TRUE(RunWindowsUntil([&] { return w->Activite(); }, 3000));
    Windows(0.5f);
    Click(w, "NoAdsBtn");
    EXPECT_EQ(LevelWindowSupport::MapChanges(), 1);
}

TEST_F(EndWindowsTest, OutOfStepsWarnsForItsDurationThenOffersAndClosingLoses) {
    MakeWindow<UIAddStepDraw>();
    StageData s = FullStage(90);
    s.Difficuty = StageData::StageDifficuty::Hard;
    UIStepLimit* warning = OutOfSteps(s);
    // Taken when the warning first becomes active, so the time until the offer can be compared
    // with the warning's duration of 3 seconds.
    const float shownAt = Timer::s_currentGameTime;
    EXPECT_TRUE(ActiveIn(warning, "ImageBG"));
    EXPECT_FLOAT_EQ(warning->Duration(), 3.0f);
    ASSERT_TRUE(RunWindowsUntil([&] { return offer->Activite(); }, 600));
    EXPECT_GE(Timer::s_currentGameTime - shownAt, 3.0f);
    Windows(0.5f);
    EXPECT_FALSE(warning->Activite());
    EXPECT_EQ(UIWindows::Current(), "UIAddStep");
    EXPECT_TRUE(logic->HasPopUI);
    // The first offer, its price and steps written into the shown group.
    const AddStepConfig& first = MatchConfig::Instance()->addStepConfig.front();
    EXPECT_TRUE(ActiveIn(offer, "AddStepGroup1"));
    EXPECT_FALSE(ActiveIn(offer, "AddStepGroup2"));
    EXPECT_EQ(TextOf(offer, "Price", Find(offer, "AddStepGroup1")), std::to_string(first.price));
    // Open targets only.
    EXPECT_TRUE(ActiveIn(offer, "CollectTarget1"));
    EXPECT_FALSE(ActiveIn(offer, "CollectTarget4"));
    // No ads configured: the wheel is paid with diamonds and the ad button is off.
    EXPECT_FALSE(ActiveIn(offer, "AddStepAdsBtn"));
    EXPECT_TRUE(ActiveIn(offer, "MoneyPart"));
    EXPECT_EQ(TextOf(offer, "DrawCost"), "400");
    Click(offer, "CloseBtn");
    // Closing the offer gives the level up, but the result comes some time after the press, so the
    // test waits for it before reading Loss.
    ASSERT_TRUE(RunWindowsUntil([this] { return logic->HasResult(); }, 600));
    EXPECT_EQ(logic->GetLevelResult(), GameLogic::LevelResult::Loss);
    EXPECT_EQ(UIWindows::Pops().back().window, "UIStage");
}

TEST_F(EndWindowsTest, TheQuickCloseEndsTheWarningAtOnce) {
    UIStepLimit* warning = OutOfSteps(FullStage(1));
    // Half a second is far less than the warning's duration. The offer must then follow within a
    // limit of 10 instead of the usual 600, which it could not do if the warning ran its course.
    Windows(0.5f);
    Click(warning, "ButtonQuickClose");
    EXPECT_TRUE(RunWindowsUntil([&] { return offer->Activite(); }, 10));
}

TEST_F(EndWindowsTest, PaidStepsChargeTheShownPriceOnlyAfterTheHideAndTheThirdPriceStays) {
    OutOfSteps(FullStage(1));
    const std::vector<AddStepConfig>& offers = MatchConfig::Instance()->addStepConfig;
    // The expected indices below rely on exactly three offers. The fourth purchase exists to show
    // that the price stays at the third.
    ASSERT_EQ(offers.size(), 3u);
    profile_test::SetMoney(10000);
    std::vector<int> paid;
    for (int purchase = 0; purchase < 4; ++purchase) {
        SCOPED_TRACE(purchase);
        ASSERT_TRUE(RunWindowsUntil([&] { return offer->Activite() && offer->State() == UIWindowManager::UIWindowState::Show; }, 900));
        Windows(0.4f);
        const int before = LocalUser::Current()->Money;
        const int steps = Board().leftSteps;
        Click(offer, "Add5StepBtn");
        // The charge is measured as soon as Click returns, whereas the steps are checked only once
        // the flow is back to Playing.
        paid.push_back(before - LocalUser::Current()->Money);
        // Groups are numbered from 1 and offers from 0: purchases 0, 1, 2 and 3 read groups 1, 2,
        // 3 and 3.
        EXPECT_EQ(TextOf(offer, "Price", Find(offer, "AddStepGroup" + std::to_string(purchase < 3 ? purchase + 1 : 3))),
                  std::to_string(paid.back()));
        ASSERT_TRUE(RunWindowsUntil([&] { return Flow() == TGameFlow::EGameState_Playing; }, 600));
        EXPECT_EQ(Board().leftSteps, steps + offers[static_cast<std::size_t>(purchase < 3 ? purchase : 2)].step);
        // The added steps fly from the offer's step button.
        const auto& plays = AgileManager::Plays();
        // The record of plays grows with each purchase, so the search runs from the newest end to
        // find this purchase's flight.
        const auto flight = std::find_if(plays.rbegin(), plays.rend(), [](const AgileManager::PlayRecord& p) {
            return p.agile == "AddStep_Effect_Fly";
        });
        ASSERT_NE(flight, plays.rend());
        EXPECT_EQ(flight->from, offer->AddStepBtnPos());
        EXPECT_NE(flight->from, engine::Vector3::zero());
        // The board has to come to rest before the steps are used up again. The round ends once
        // the warning is up, and the next one begins by waiting for the offer.
        ASSERT_TRUE(Settle());
        RunOutOfSteps();
        logic->CheckStageFinish();
        ASSERT_TRUE(RunWindowsUntil([] { return UIWindows::Current() == "UIStepLimit"; }, 600));
    }
    EXPECT_EQ(paid, (std::vector<int>{offers[0].price, offers[1].price, offers[2].price, offers[2].price}));
    EXPECT_EQ(DB::GetInt("TotalAddStepTime"), 4);
}

TEST_F(EndWindowsTest, TooFewDiamondsOpensTheShopAndKeepsTheOffer) {
    OutOfSteps(FullStage(1));
    ASSERT_TRUE(RunWindowsUntil([&] { return offer->Activite(); }, 600));
    Windows(0.5f);
    // Five diamonds are below the price. The press opens the shop and notes "AddStep" as its
    // source, but takes no money, and the level goes on waiting for the player.
    profile_test::SetMoney(5);
    Click(offer, "Add5StepBtn");
    EXPECT_EQ(UIWindows::Current(), UIShop::kClassName) << "the shop is asked for";
    EXPECT_EQ(GlobalVars::PurchaseSource, "AddStep");
    EXPECT_EQ(LocalUser::Current()->Money, 5);
    EXPECT_TRUE(offer->Activite());
    EXPECT_EQ(Flow(), TGameFlow::EGameState_WaittingUserAction);
}

TEST_F(EndWindowsTest, StepsForAnAdComeAtOnceTwicePerLevelWithTheBadge) {
    Ads(R"({"available": true})");
    MakeWindow<UIAddStepDraw>();
    // Stage 100 is above the limit of 80 that the ad button has in project 109, so only the number
    // of packs taken can hide it.
    OutOfSteps(FullStage(100));
    for (int pack = 0; pack < 3; ++pack) {
        SCOPED_TRACE(pack);
        ASSERT_TRUE(RunWindowsUntil([&] { return offer->Activite() && offer->State() == UIWindowManager::UIWindowState::Show; }, 900));
        Windows(0.4f);
        // The third round only checks that the button is gone. Packs 0 and 1 were taken, which is
        // the count of 2 tested at the end.
        if (pack == 2) {
            EXPECT_FALSE(ActiveIn(offer, "AddStepAdsBtn")) << "two packs per level";
            break;
        }
        ASSERT_TRUE(ActiveIn(offer, "AddStepAdsBtn"));
        EXPECT_TRUE(ActiveIn(offer, "AdsPart")) << "the wheel for an ad";
        // Each pack reads its own entry of StepCount, so the second ad may give a different number
        // of steps from the first.
        const int expected = AddStepSettingData::Instance()->StepCount[static_cast<std::size_t>(pack)];
        EXPECT_EQ(offer->CurrentStepCount(), expected);
        EXPECT_EQ(TextOf(offer, "AddStepText"), "+" + std::to_string(expected) + " Moves");
        const int steps = Board().leftSteps;
        Click(offer, "AddStepAdsBtn");
        AdAnswers();
        EXPECT_EQ(Board().leftSteps, steps + expected) << "added at once";
        EXPECT_EQ(logic->AddStepTimes(), 0) << "not a paid purchase";
        ASSERT_TRUE(Settle());
        RunOutOfSteps();
        logic->CheckStageFinish();
        ASSERT_TRUE(RunWindowsUntil([] { return UIWindows::Current() == "UIStepLimit"; }, 600));
    }
    EXPECT_EQ(UIAddStep::m_AdsAddStepCount, 2);
}

class StepWheelTest : public EndWindowsTest {
protected:
    // The spin count is stored before the level runs out of steps, so the offer opens with it. The
    // wheel must exist by then too, because the offer's draw button leads to it.
    UIAddStepDraw* OpenOffer(int storedCount) {
        wheel = MakeWindow<UIAddStepDraw>();
        DB::SetInt("UIAddStepDraw_Count", storedCount);
        OutOfSteps(FullStage(1));
        EXPECT_TRUE(RunWindowsUntil([&] { return offer->Activite(); }, 600));
        Windows(0.5f);
        return wheel;
    }
    UIAddStepDraw* wheel = nullptr;
};

TEST_F(StepWheelTest, TheTenthSpinGivesTheFirstSectorAndResetsTheCount) {
    Ads(R"({"available": true})");
    // Nine stored spins make the next one the tenth. It is fixed to sector 0 instead of being
    // drawn by weight, and the stored count returns to 0.
    OpenOffer(9);
    Click(offer, "AddStepDrawBtn");
    AdAnswers();
    // The offer made it the tenth spin; the wheel then gives the prize and starts over.
    ASSERT_TRUE(RunWindowsUntil([&] { return wheel->Spinning(); }, 600));
    EXPECT_EQ(TextOf(wheel, "Tips"), LocalizationManager::GetLocalizationStr("UI_AddStep_Draw_Tips_CanGet_A"));
    EXPECT_EQ(wheel->AngleIndex(), 0);
    EXPECT_EQ(DB::GetInt("UIAddStepDraw_Count"), 0);
    // Sector 0 of the diamond table even on an ad spin: its steps reach the level after the wheel hides.
    const int steps = Board().leftSteps;
    ASSERT_TRUE(RunWindowsUntil([&] { return Flow() == TGameFlow::EGameState_Playing; }, 1200));
    int expected = 0;
    // Adds up only the step rewards of the sector, since other reward types in it do not change
    // the board.
    for (const CommonReward& r : AddStepDrawSetting::Instance()->m_configs[0].rewards)
        if (r.type == ResType::Step) expected += r.count;
    EXPECT_EQ(Board().leftSteps, steps + expected);
    EXPECT_FALSE(wheel->Activite());
}

TEST_F(StepWheelTest, ADiamondSpinIsPaidAndADiamondResultReopensTheOffer) {
    OpenOffer(0);
    // Only diamond sectors: the draw must land on one.
    AddStepDrawSetting* table = AddStepDrawSetting::Instance();
    // All sectors get weight 1 and the same 50 diamonds, so the outcome is known whichever one is
    // drawn, and none of them adds steps that would resume the level.
    for (RandomCommonReward& r : table->m_configs) r = RandomCommonReward{1, {CommonReward{ResType::Money, GameItem::None, 50, 0}}};
    profile_test::SetMoney(1000);
    Click(offer, "AddStepDrawBtn");
    // The spin costs 400, so 1000 becomes 600 at the press. The prize of 50 arrives when the wheel
    // stops, which makes 650.
    EXPECT_EQ(LocalUser::Current()->Money, 600);
    EXPECT_EQ(DB::GetInt("UIAddStepDraw_Count"), 1);
    ASSERT_TRUE(RunWindowsUntil([&] { return wheel->Spinning(); }, 600));
    // One spin of ten is used, so nine remain. A prize without steps leaves the level still out of
    // moves, and the offer comes back.
    EXPECT_EQ(TextOf(wheel, "Tips"), "9 more spins to a sure prize!");
    ASSERT_TRUE(RunWindowsUntil([&] { return !wheel->Spinning(); }, 1200));
    EXPECT_EQ(LocalUser::Current()->Money, 650);
    ASSERT_TRUE(RunWindowsUntil([&] { return offer->Activite(); }, 600));
    EXPECT_EQ(UIWindows::Current(), "UIAddStep");
}

TEST_F(EndWindowsTest, OfferRecordsThatCannotFeedAPathTurnItOff) {
    Ads(R"({"available": true})");
    MakeWindow<UIAddStepDraw>();
    // Each table is spoiled in its own way: no paid offers, no step counts for ads, and seven
    // sectors where the wheel needs eight. Ads are available and stage 100 is high enough, so a
    // missing button can only come from the records.
    MatchConfig::Instance()->addStepConfig.clear();
    AddStepSettingData::Instance()->StepCount.clear();
    AddStepDrawSetting::Instance()->m_adsConfigs.resize(7);
    OutOfSteps(FullStage(100));
    ASSERT_TRUE(RunWindowsUntil([&] { return offer->Activite(); }, 600));
    Windows(0.5f);
    EXPECT_FALSE(ActiveIn(offer, "Add5StepBtn"));
    EXPECT_FALSE(ActiveIn(offer, "AddStepAdsBtn"));
    EXPECT_FALSE(ActiveIn(offer, "AddStepDrawBtn"));
    // Turning a path off must also be reported: each bad table logs at least one error that names
    // it.
    EXPECT_GE(Errors("addStepConfig"), 1);
    EXPECT_GE(Errors("StepCount"), 1);
    EXPECT_GE(Errors("eight sectors"), 1);
    // The way out stays: closing loses the level.
    Click(offer, "CloseBtn");
    EXPECT_TRUE(RunWindowsUntil([this] { return logic->HasResult(); }, 600));
}

}  // namespace
}  // namespace gametest
