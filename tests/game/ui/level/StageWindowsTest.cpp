// The pre-level window, the recommended-boosters window and the lives window over a level in play
// (the game state's copies): the retry offer, the booster slots, the recommendation keys, the
// lives window's layouts, refill and ad, and what each does with a broken record or template.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/game/support/LevelWindowTestSupport.h"
#include "tests/game/support/PurchaseTestSupport.h"
#include "tests/game/support/ProfileTestSupport.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "services/Analytics.h"
#include "economy/Economy.h"
#include "framework/data/DB.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"
#include "services/AdsAdapter.h"
#include "tests/game/support/AdsTestSupport.h"
#include "services/WrenfoldPlugin.h"
#include "player/LocalUser.h"
#include "social/TeamManager.h"
#include "ui/level/UIGetMoreHeart.h"
#include "ui/level/UIRecommedBooster.h"
#include "ui/level/UIStage.h"
#include "ui/economy/UIShop.h"

namespace gametest {
namespace {

// A life a team mate gave the player, waiting to be collected.
PersonalMessage::Ptr Life(const std::string& id) {
    auto m = std::make_shared<PersonalMessage>();
    m->SetId(id);
    m->messageType(PersonalMessageType::GiveLives);
    return m;
}

using Reward = RetryAdsRewardConfig::RetryAdsRewardItem;

// The setting-sail window as the pre-level window's info button finds it.
class SettingSailStandIn final : public UIWindowManager::UIWindow {
public:
    // The name has to match the one the info button looks up. It is also the name and animation id
    // in the template this class is built from, and the name in the line logged when the window is
    // absent.
    static constexpr const char* kClassName = "UISettingSail";
};
using BtnType = UIGetMoreHeart::UIGetMoreHeartBtnType;

// Shared fixture. Hearts, stage progress, ad offers, the reward table and the log sink are global
// state, so SetUp puts them at known values before each test, and a test changes just what it is
// about. Log lines are gathered for the whole test, which lets a test check how often an error was
// reported.
class StageWindowsTest : public LevelWindowTest {
protected:
    // The base SetUp runs first and the values below are laid over it: five of five hearts, no ad
    // ready, no team lives waiting and stage 12.
    void SetUp() override {
        LevelWindowTest::SetUp();
        ResetAds();
        if (TeamManager::Instance()) TeamManager::Instance()->receiveLivesMessages.clear();
        // The heart prices in the tests rest on this maximum. With 0 hearts, five are missing at
        // 400 each, so the price is 2000; with 2 hearts it is 3 x 400 = 1200.
        HeartManager::MaxHeartCount = 5;
        HeartManager::hearts = 5;
        // Stage 12 is past the unlock stages 4, 7 and 10, so the three booster slots are open
        // unless a test lowers it.
        LocalUser::Current()->AvailabeStage = 12;
        // The retry reward table the tests read: one to four icons, and five (capped).
        auto config = std::make_unique<RetryAdsRewardConfig>();
        // The first number in each row is the losses in a row, and the list holds the boosters
        // given on top of the steps. The icon count is therefore the list's length plus one: the
        // row for 3 losses has two boosters and shows three icons.
        config->config = {{1, 3, {}},
                          {2, 3, {GameItem::ItemPreGame_Line}},
                          {3, 5, {GameItem::ItemPreGame_Bomb, GameItem::ItemPreGame_Rainbow}},
                          {4, 5, {GameItem::ItemPreGame_Bomb, GameItem::ItemPreGame_Rainbow, GameItem::ItemPreGame_Line}},
                          {5, 5, {GameItem::ItemPreGame_Bomb, GameItem::ItemPreGame_Rainbow, GameItem::ItemPreGame_Line,
                                  GameItem::ItemInGame_Hammer}}};
        // Ownership moves to the config class. A test may swap in another table, since the next
        // SetUp installs this one again.
        RetryAdsRewardConfig::SetInstance(std::move(config));
        // The sink keeps a pointer to this fixture and drops the log level, so lines of every
        // level are collected.
        engine::Log::SetSink([this](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        // The sink must be gone before the fixture is destroyed, or a later log line would write
        // into a dead vector.
        engine::Log::SetSink({});
        ResetAds();
        if (TeamManager::Instance()) TeamManager::Instance()->receiveLivesMessages.clear();
        LevelWindowTest::TearDown();
    }

    // A level lost on its last step, with the retry window of the game state popped by it.
    void LoseLevel(const StageData& s, int losses) {
        // The window is made on the first call and reused afterwards, so a test can lose several
        // times in a row on one window. The level is also started once; for a later call the test
        // must have put it back in play, usually by clicking a retry button, and the stage passed
        // then is not read.
        stageWindow = stageWindow ? stageWindow : MakeWindow<UIStage>();
        if (!logic) {
            // A failed ASSERT here returns from this helper alone, and the calling test runs on.
            // That is why callers check the window for themselves where it matters.
            ASSERT_TRUE(StartWithBar(s));
        }
        // The count is set one short because the failure below is itself a loss. For losses = 3 it
        // is set to 2, and the window then makes the offer for the third loss, ItemHelp3.
        GameLogic::SetSameStageFailCount(losses - 1);
        RunOutOfSteps();
        logic->GameReallyFail();
        // Gives the retry window time to open before the test looks at it.
        Windows(1.0f);
    }
    // The ad network's placements as the tests set them: whether each has an ad, and whether a
    // rewarded one is watched to the end.
    struct AdPlacement {
        bool available = true;
        bool completes = true;
    };
    // Kept across calls, so several placements can be ready at once. Setting the same name again
    // replaces its entry.
    std::map<std::string, AdPlacement> adPlacements;
    void ResetAds() {
        adPlacements.clear();
        // With fill off, no placement has an ad, which is the state tests start from.
        ads_test::Start({.fill = false});
    }
    // The placements that have an ad ready; any not watched to the end closes the video early.
    void SetAds(const std::string& placement, AdPlacement p) {
        // The whole offer is rebuilt from the map on each call, so placements set earlier stay in
        // force along with the new one.
        adPlacements[placement] = p;
        ads_test::Offer offer;
        for (const auto& [name, v] : adPlacements) {
            if (v.available) offer.only.push_back(name);
            // The offer has a single video outcome. One placement marked as not completed
            // therefore makes the video close early for the others too, until its entry is
            // replaced.
            if (!v.completes) offer.video = "closedEarly";
        }
        // When no placement is available the list of names is empty, so filling is switched off
        // outright instead of leaving the empty list to speak for itself.
        if (offer.only.empty()) offer.fill = false;
        ads_test::Start(offer);
    }
    void OfferAds(const std::string& placement, bool completes = true) { SetAds(placement, {true, completes}); }
    // A rewarded ad answers on a later frame.
    void AdAnswers() { ads_test::Answer(); }
    // The icon group shown below "ShowGroup" (0 when none).
    int ShownIconGroup() const {
        // Looks for the first active child from Type1 to Type4, where the number is also the count
        // of icons in that group. The template must hold all four, as each is dereferenced.
        engine::Transform* show = Find(stageWindow, "ShowGroup");
        for (int k = 1; k <= 4; ++k)
            if (AppExtensions::FindTransform(show, "Type" + std::to_string(k))->gameObject()->activeSelf()) return k;
        return 0;
    }
    float IconWidth(int group, int j) const {
        engine::Transform* show = Find(stageWindow, "ShowGroup");
        engine::Transform* g = AppExtensions::FindTransform(show, "Type" + std::to_string(group));
        auto* rect = dynamic_cast<engine::RectTransform*>(AppExtensions::FindTransform(g, "AdsItemImg" + std::to_string(j)));
        // A width of -1 cannot be a real one, so a missing icon fails the comparison instead of
        // crashing the test.
        return rect ? rect->sizeDelta.x : -1.0f;
    }
    // Slots are counted from 0 here and from 1 in the template, so slot 0 is ButtonPregameItem1. A
    // missing slot or child reads as not shown, the same as a hidden one.
    bool SlotShows(int slot, const char* child) const {
        engine::Transform* s = Find(stageWindow, "ButtonPregameItem" + std::to_string(slot + 1));
        engine::Transform* c = s ? AppExtensions::FindTransform(s, child) : nullptr;
        return c && c->gameObject()->activeSelf();
    }
    // Counts exact matches of both service and event name since the log was last reset.
    static int Logged(const char* service, const std::string& name) {
        int n = 0;
        for (const auto& e : AnalyticsLog::Events())
            if (e.service == service && e.name == name) ++n;
        return n;
    }
    static int AdsShown(const std::string& placement) { return ads_test::Shown(placement); }

    // The amount of the last heart gain reported. The second analytics service's resource-change
    // report sends nothing, so the game-analytics resource event (which carries no source) is read.
    static std::string HeartGain() {
        // Stays empty when no gain was reported. Later events overwrite earlier ones, so after a
        // refill and then an ad the answer is the ad's amount.
        std::string last;
        // The parameter count is tested before the parameters are read by position, since other
        // events may carry fewer. Position 0 must say Source, position 1 Heart, and position 2 is
        // the amount.
        for (const auto& e : AnalyticsLog::Events()) {
            if (e.service != "GA" || e.name != "resource" || e.params.size() < 5 || e.params[0].second != "Source" ||
                e.params[1].second != "Heart")
                continue;
            last = e.params[2].second;
        }
        return last;
    }
    int CountErrors(const std::string& part) const {
        int n = 0;
        // Each line counts once, however often it contains the text. Matching on a part leaves the
        // rest of the message free to change.
        for (const std::string& l : lines) n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    // Null until a test or LoseLevel makes the window. The fixture holds the bare pointer and does
    // not delete it.
    UIStage* stageWindow = nullptr;
    std::vector<std::string> lines;
};

// ---- Retry offer --------------------------------------------------------------------------------

TEST_F(StageWindowsTest, RetryPlacementFollowsTheLossesInARow) {
    // The number follows the losses up to 8 and stays there: 9 and 25 losses both give ItemHelp8.
    const std::pair<int, const char*> cases[] = {{1, "ItemHelp1"}, {2, "ItemHelp2"}, {7, "ItemHelp7"},
                                                 {8, "ItemHelp8"}, {9, "ItemHelp8"}, {25, "ItemHelp8"}};
    for (const auto& [n, placement] : cases) EXPECT_EQ(UIStage::RetryAdsPlacement(n), placement) << n;
}

// Takes one window through losses 1 to 5, watching the ad each time so that the same level goes
// back into play for the next row.
TEST_F(StageWindowsTest, RewardIconsAreCountedAndSizedByTheirNumber) {
    struct Case {
        int losses;
        int icons;
        float itemWidth;
        float stepWidth;
    };
    // Steps only: one icon; one item and steps: two; two items and steps: three; three and steps:
    // four, narrower; four items and steps: five, capped at four with the error line.
    const Case cases[] = {{1, 1, -1, 92.4f}, {2, 2, 124.8f, 92.4f}, {3, 3, 124.8f, 92.4f}, {4, 4, 100.0f, 71.7f},
                          {5, 4, 100.0f, 71.7f}};
    const StageData s = FullStage(12);
    for (const Case& c : cases) {
        // Each retry takes a heart. Refilling keeps the click on AdsBtn from ending in the lives
        // window instead of a retry.
        HeartManager::hearts = 5;
        // The placement must be ready before the level is lost, because the window decides between
        // the ad and the plain start button when it opens.
        OfferAds(UIStage::RetryAdsPlacement(c.losses));
        LoseLevel(s, c.losses);
        ASSERT_TRUE(stageWindow->Activite()) << c.losses;
        EXPECT_TRUE(ActiveIn(stageWindow, "AdsBtn")) << c.losses;
        EXPECT_FALSE(ActiveIn(stageWindow, "StartBtn")) << c.losses;
        EXPECT_TRUE(GameLogic::HasRetryAds);
        EXPECT_EQ(ShownIconGroup(), c.icons) << c.losses;
        // The first row has steps alone, so there is no booster icon to measure and -1 skips the
        // check.
        if (c.itemWidth > 0) {
            EXPECT_FLOAT_EQ(IconWidth(c.icons, 1), c.itemWidth) << c.losses;
        }
        // From 1 to 4 losses the last icon is the one for the steps: at 3 losses that is
        // AdsItemImg3 below Type3, 92.4 wide. The capped row has a place too few for its five
        // rewards, so its last icon is not checked as a steps icon.
        if (c.losses < 5) {
            EXPECT_FLOAT_EQ(IconWidth(c.icons, c.icons), c.stepWidth) << c.losses;
        }
        // The retry starts in place and the next loss comes round again.
        Click(stageWindow, "AdsBtn");
        // The window waits for the ad's answer. Until this call the retry has not begun, and the
        // checks below would still find it open.
        AdAnswers();
        ASSERT_FALSE(stageWindow->Activite()) << c.losses;
        EXPECT_TRUE(GameLogic::HasWatchedRetryAds);
    }
    // The lines of all five rows are counted together, so 1 means that the five-reward row logged
    // once and the rows that fit logged nothing.
    EXPECT_EQ(CountErrors("过多的重试广告奖励，仅显示前四个！"), 1);
}

// Follows two losses whose reward grows from one icon to two, then shows the window again at the
// same count to tell a new loss from a mere reopening.
TEST_F(StageWindowsTest, UpgradeAnimationPlaysOncePerLossCountWhenTheRewardGrows) {
    OfferAds("ItemHelp1");
    OfferAds("ItemHelp2");
    for (const char* insert : {"GameFaileInsert1", "GameFaileInsert2", "GameFaileInsert3"}) OfferAds(insert);
    const StageData s = FullStage(12);
    LoseLevel(s, 1);
    EXPECT_EQ(stageWindow->UpgradeAnimationCount(), 0) << "the first loss has nothing to grow from";
    Click(stageWindow, "StartBtn");
    LoseLevel(s, 2);
    EXPECT_EQ(stageWindow->UpgradeAnimationCount(), 1);
    // The animation was played for loss count 2, the count that the next showing is compared with.
    EXPECT_EQ(stageWindow->PlayedUpgradeTime(), 2);
    // The grown reward takes the old one's place: once the fade has run, only its icons show.
    Windows(1.0f);
    EXPECT_FALSE(ActiveIn(stageWindow, "AnimationGroup")) << "the smaller reward fades away";
    EXPECT_NEAR(Find(stageWindow, "ShowGroup")->localScale.x, 1.0f, 1e-3f);
    EXPECT_EQ(ShownIconGroup(), 2);
    const auto insertsAsked = [] {
        return ads_test::Asked("GameFaileInsert1") + ads_test::Asked("GameFaileInsert2") + ads_test::Asked("GameFaileInsert3");
    };
    // Taken as a base so that the requests made by the two losses above do not count towards the
    // reopening below.
    const int insertsBefore = insertsAsked();

    // The lives window over it closes and the window shows again for the same loss count: no
    // second upgrade animation, but the interstitials are asked for again.
    HeartManager::hearts = 0;
    UIGetMoreHeart* lives = MakeWindow<UIGetMoreHeart>();
    // With no hearts left the ad button leads to the lives window, although an ad is ready.
    Click(stageWindow, "AdsBtn");
    ASSERT_TRUE(lives->Activite());
    Click(lives, "ButtonClose");
    ASSERT_TRUE(stageWindow->Activite());
    EXPECT_EQ(stageWindow->UpgradeAnimationCount(), 1);
    EXPECT_EQ(insertsAsked() - insertsBefore, 3) << "GameFaileInsert1 to 3 again";
}

// Covers the two halves of the offer one at a time: first a reward without an ad, then an ad
// without a reward. In both cases the plain start button has to remain.
TEST_F(StageWindowsTest, NoOfferWithoutAnActivePlacementOrAReward) {
    const StageData s = FullStage(12);
    // SetUp left no ad ready, while the table does have a row for two losses, so the ad is the one
    // thing lacking.
    LoseLevel(s, 2);
    EXPECT_FALSE(ActiveIn(stageWindow, "AdsBtn"));
    EXPECT_TRUE(ActiveIn(stageWindow, "StartBtn"));
    EXPECT_FALSE(ActiveIn(stageWindow, "AdsGroup"));
    EXPECT_FALSE(GameLogic::HasRetryAds);
    // Puts the level back in play, which the next LoseLevel relies on.
    Click(stageWindow, "StartBtn");

    // An empty reward record: the placement is active but nothing can be offered.
    RetryAdsRewardConfig::SetInstance(std::make_unique<RetryAdsRewardConfig>());
    // This placement matches the third loss below, so the empty record is the sole reason for the
    // missing offer.
    OfferAds("ItemHelp3");
    LoseLevel(s, 3);
    EXPECT_FALSE(ActiveIn(stageWindow, "AdsBtn"));
    EXPECT_TRUE(ActiveIn(stageWindow, "StartBtn"));
}

// The count of watched ads has its edge between 12 and 13: at 12 the three interstitials are still
// asked for, at 13 none is. A purchase or the paying mark stops them as well, even with nothing
// watched.
TEST_F(StageWindowsTest, RetryInterstitialsOnlyForNonPayersAtOrPastTheWatchedCount) {
    struct Case {
        double purchases;
        int watched;
        int asked;
        // Marked as paying by the map (an active subscription that this install's purchase
        // total does not count): the one adapter the map marks is the one this window asks.
        bool markedOnTheMap = false;
    };
    const StageData s = FullStage(12);
    // The first two rows expect requests. Each of the other three gives one reason against them:
    // 13 watched ads, a purchase, and the paying mark without a purchase.
    for (const Case& c : {Case{0, 0, 3}, Case{0, 12, 3}, Case{0, 13, 0}, Case{1, 0, 0}, Case{0, 0, 0, true}}) {
        purchase_test::SetTotal(static_cast<float>(c.purchases));
        DB::SetInt("ADS_V_COUNT", c.watched);
        for (const char* insert : {"GameFaileInsert1", "GameFaileInsert2", "GameFaileInsert3"}) OfferAds(insert);
        // The mark sits on a shared adapter and would carry over from one row to the next, so it
        // is set or cleared each time.
        if (c.markedOnTheMap) WrenfoldPlugin::Ads().TagPurchase();
        else WrenfoldPlugin::Ads().UnTagPurchase();
        AnalyticsLog::Reset();
        LoseLevel(s, 1);
        // The requests are compared as a plain total, not as a difference, so each row depends on
        // the counts starting again from zero.
        EXPECT_EQ(ads_test::Asked("GameFaileInsert1") + ads_test::Asked("GameFaileInsert2") + ads_test::Asked("GameFaileInsert3"), c.asked)
            << c.purchases << " " << c.watched << " " << c.markedOnTheMap;
        // Each retry takes one of the five hearts from SetUp and nothing refills them here. The
        // five rows use them up, and a further row would need hearts put back first.
        Click(stageWindow, "StartBtn");
    }
    // The purchase total is shared too, and left at 1 it could turn later tests' player into a
    // paying one.
    purchase_test::Reset();
}

// ---- Retry start --------------------------------------------------------------------------------

TEST_F(StageWindowsTest, RetryStartsInPlaceAndTakesOneHeart) {
    const StageData s = FullStage(12);
    LoseLevel(s, 1);
    ASSERT_TRUE(stageWindow->Activite());
    EXPECT_EQ(TextOf(stageWindow, "TextStart"), LocalizationManager::GetLocalizationStr("UI_Btn_Retry"));
    EXPECT_TRUE(ActiveIn(stageWindow, "FailedText"));
    const int hearts = HeartManager::hearts;
    // Kept to show that the retry runs in the same level object and does not build a new one.
    GameLogic* same = logic.get();
    Click(stageWindow, "StartBtn");
    EXPECT_FALSE(stageWindow->Activite());
    EXPECT_EQ(GameLogic::Instance(), same);
    EXPECT_EQ(HeartManager::hearts, hearts - 1);
    EXPECT_FALSE(logic->HasResult());
    // The restarted level reaches play some time after the click. Either state will do, since
    // which one is seen depends on when the flow is looked at.
    EXPECT_TRUE(RunWindowsUntil([this] { return Flow() == TGameFlow::EGameState_WaittingUserAction || Flow() == TGameFlow::EGameState_Playing; }, 600));
}

// Goes round the whole loop: a retry refused for want of hearts, a refill, the return to the retry
// window, and a retry that now goes through.
TEST_F(StageWindowsTest, NoHeartOpensTheLivesWindowAndBuyingBringsTheRetryBack) {
    const StageData s = FullStage(12);
    LoseLevel(s, 1);
    UIGetMoreHeart* lives = MakeWindow<UIGetMoreHeart>();
    // Emptied after the loss, so the level is played and lost as usual and the shortage is first
    // met by the click on StartBtn.
    HeartManager::hearts = 0;
    profile_test::SetMoney(5000);
    Click(stageWindow, "StartBtn");
    ASSERT_TRUE(lives->Activite()) << "no heart: the lives window over the retry";
    EXPECT_TRUE(logic->HasResult()) << "nothing started";
    EXPECT_EQ(TextOf(lives, "TextTitle"), LocalizationManager::GetLocalizationStr("UIGetMoreHeart_Title_InGame"));
    // Five hearts are missing at 400 each, so the price is 2000 and the 5000 set above leaves
    // 3000.
    EXPECT_EQ(lives->CurrentPrice(), 5 * 400);
    EXPECT_EQ(Logged("GA", "Heart:UseUp"), 1);
    // The stage in play is 12, which falls in the band from 0 to 20.
    EXPECT_EQ(Logged("GA", "NoMoreHeart:Lv0_20"), 1);
    Click(lives, "ButtonAddHeart");
    EXPECT_EQ(LocalUser::Current()->Money, 5000 - 2000);
    EXPECT_EQ(HeartManager::hearts, 5) << "added as the window starts hiding";
    Windows(1.0f);
    ASSERT_TRUE(stageWindow->Activite()) << "closing brings the retry window back";
    Click(stageWindow, "StartBtn");
    // The retry takes its heart from the refilled five, where the first click had none to take.
    EXPECT_EQ(HeartManager::hearts, 4);
    EXPECT_FALSE(logic->HasResult());
}

// Shows that a retry can be left by the close button but not by a tap beside the window, and that
// leaving ends the level and does not restart it.
TEST_F(StageWindowsTest, ClosingTheRetryStopsTheLevel) {
    const StageData s = FullStage(12);
    LoseLevel(s, 1);
    Click(stageWindow, "UnderBtn");
    EXPECT_TRUE(stageWindow->Activite()) << "the background does nothing on a retry";
    Click(stageWindow, "CloseBtn");
    Windows(1.0f);
    EXPECT_FALSE(stageWindow->Activite());
    EXPECT_EQ(Flow(), TGameFlow::EGameState_UnStart);
}

// ---- Booster slots ------------------------------------------------------------------------------

TEST_F(StageWindowsTest, SlotDisplayFollowsLockOwnershipSelectionAndTimers) {
    // Slots: bomb from stage 4, line from 7, rainbow from 10 (the authored record).
    const HollowtopSettingData* setting = HollowtopSettingData::Instance();
    ASSERT_NE(setting, nullptr);
    // The rows below are worked out from these stages, so a changed record stops the test here
    // with a clear message. The extra brackets keep the macro from splitting the list at its
    // commas.
    ASSERT_EQ(setting->PreGameBoosterLevel, (std::vector<int>{4, 7, 10}));
    // At stage 8 the slots from 4 and 7 are open and the one from 10 is not. With two bombs owned
    // and a timer on the line booster, each slot stands for a different state.
    LocalUser::Current()->AvailabeStage = 8;
    GameUserItemManager::AddItem(GameItem::ItemPreGame_Bomb, 2, 0, "Test");
    InfiniteItemManager::StartInfiniteItem(GameItem::ItemPreGame_Line, 60, "Test");
    LoseLevel(FullStage(8), 1);

    struct Row {
        int slot;
        bool infinite, add, lock, countBg, check;
    };
    const Row rows[] = {
        {0, false, false, false, true, false},  // owned, not selected
        {1, true, false, false, false, false},  // infinite timer runs
        {2, false, false, true, false, false},  // locked until stage 10
    };
    for (const Row& r : rows) {
        EXPECT_EQ(SlotShows(r.slot, "ImageInfinite"), r.infinite) << r.slot;
        EXPECT_EQ(SlotShows(r.slot, "ImageAdd"), r.add) << r.slot;
        EXPECT_EQ(SlotShows(r.slot, "LockImg"), r.lock) << r.slot;
        EXPECT_EQ(SlotShows(r.slot, "ImageCountBg"), r.countBg) << r.slot;
        EXPECT_EQ(SlotShows(r.slot, "CheckMark"), r.check) << r.slot;
    }
    // The label is looked up below the first slot, so that another slot's count cannot be read by
    // mistake.
    EXPECT_EQ(TextOf(stageWindow, "LabelCount", Find(stageWindow, "ButtonPregameItem1")), "2");

    // Owned and clicked: selected, the count hides and the check shows; it joins the list.
    Click(stageWindow, "ButtonPregameItem1");
    EXPECT_TRUE(SlotShows(0, "CheckMark"));
    EXPECT_FALSE(SlotShows(0, "ImageCountBg"));
    EXPECT_EQ(GameLogic::StartStageItemList, (std::vector<GameItem>{GameItem::ItemPreGame_Bomb}));
    // The infinite slot ignores clicks; the locked one shows the tip only.
    Click(stageWindow, "ButtonPregameItem2");
    EXPECT_FALSE(SlotShows(1, "CheckMark"));
    Click(stageWindow, "ButtonPregameItem3");
    // Exactly one tip after both clicks: the locked slot gave it, and the infinite slot gave none.
    ASSERT_EQ(LevelWindowSupport::Tips().size(), 1u);
    EXPECT_EQ(LevelWindowSupport::Tips().back(), LocalizationManager::GetLocalizationStr("Tip_BoosterLocked"));
    EXPECT_EQ(GameLogic::StartStageItemList.size(), 1u);

    // A booster not owned shows the add mark.
    GameUserItemManager::UseItem(GameItem::ItemPreGame_Bomb);
    // Two bombs were added above, so the second use brings the stock to 0.
    GameUserItemManager::UseItem(GameItem::ItemPreGame_Bomb);
    // Has the slot drawn again from the new stock. It was selected until now, with its count
    // hidden behind the check mark.
    stageWindow->Slot(0).OnUnSelect(true);
    EXPECT_TRUE(SlotShows(0, "ImageAdd"));
    EXPECT_FALSE(SlotShows(0, "ImageCountBg"));
}

// A key says that the recommendation was accepted for a slot, while the start list says what is
// really taken along. The test keeps the two apart: a key can be set for a booster the player does
// not own.
TEST_F(StageWindowsTest, RecommendationKeysPreselectOwnedBoostersUntilDeselected) {
    LocalUser::Current()->AvailabeStage = 12;
    GameUserItemManager::AddItem(GameItem::ItemPreGame_Line, 1, 0, "Test");
    UIRecommedBooster* rec = MakeWindow<UIRecommedBooster>();
    const StageData s = FullStage(12);
    // Both windows must exist before the recommendation is shown, because closing it opens this
    // one.
    stageWindow = MakeWindow<UIStage>();
    ASSERT_TRUE(StartWithBar(s));

    // Declining leaves the keys as they were: nothing is pre-selected.
    UIRecommedBooster::Pop();
    ASSERT_TRUE(rec->Activite());
    Click(rec, "ButtonQuit");
    Windows(1.0f);
    EXPECT_FALSE(rec->Activite());
    ASSERT_TRUE(stageWindow->Activite()) << "declining opens the retry window";
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(UIStage::UsingRecommedBooster(i));
    EXPECT_TRUE(GameLogic::StartStageItemList.empty());
    // Closes the retry window again, so that its opening after the accepted recommendation is a
    // new one.
    stageWindow->OnBackKey();
    Windows(1.0f);

    // Accepting with only the line booster owned sets all three keys and selects only it.
    UIRecommedBooster::Pop();
    Click(rec, "ButtonUse");
    Windows(1.0f);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(UIStage::UsingRecommedBooster(i)) << i;
    ASSERT_TRUE(stageWindow->Activite());
    // The keys are set for three slots but one line booster is all the player owns, so the list
    // holds that alone.
    EXPECT_EQ(GameLogic::StartStageItemList, (std::vector<GameItem>{GameItem::ItemPreGame_Line}));

    // Deselecting clears that slot's key; selecting again does not set it.
    Click(stageWindow, "ButtonPregameItem2");
    EXPECT_FALSE(UIStage::UsingRecommedBooster(1));
    Click(stageWindow, "ButtonPregameItem2");
    // Picking the booster by hand selects it again without bringing the key back; the key came
    // from accepting the recommendation.
    EXPECT_FALSE(UIStage::UsingRecommedBooster(1));
    // Clearing one slot's key leaves the others as they were.
    EXPECT_TRUE(UIStage::UsingRecommedBooster(0));
}

// The retry window is covered by the purchase window and shown again afterwards, which could lose
// the picks made before. The test has one booster picked from stock and one bought, and expects
// both in the list.
TEST_F(StageWindowsTest, BuyingAnUnownedBoosterKeepsTheOtherPicksAndSelectsIt) {
    LocalUser::Current()->AvailabeStage = 12;
    profile_test::SetMoney(1000);
    GameUserItemManager::AddItem(GameItem::ItemPreGame_Bomb, 1, 0, "Test");
    UIBuyItem* buy = MakeWindow<UIBuyItem>();
    LoseLevel(FullStage(12), 1);
    Click(stageWindow, "ButtonPregameItem1");
    ASSERT_TRUE(stageWindow->Slot(0).selected);
    // The line booster is not owned: the purchase window opens over the retry window.
    Click(stageWindow, "ButtonPregameItem2");
    ASSERT_TRUE(buy->Activite());
    Click(buy, "ButtonBuy");
    Windows(1.0f);
    ASSERT_TRUE(stageWindow->Activite()) << "the retry window comes back";
    // The booster costs 300, taken from the 1000 set above.
    EXPECT_EQ(LocalUser::Current()->Money, 700);
    EXPECT_TRUE(stageWindow->Slot(0).selected) << "kept across the purchase";
    EXPECT_TRUE(stageWindow->Slot(1).selected) << "the bought booster is picked";
    // The comparison is by order as well: the bomb was picked first and the bought line booster
    // comes after it.
    EXPECT_EQ(GameLogic::StartStageItemList,
              (std::vector<GameItem>{GameItem::ItemPreGame_Bomb, GameItem::ItemPreGame_Line}));
}

TEST_F(StageWindowsTest, ShortBoosterRecordHidesTheSlotsBeyondIt) {
    HollowtopSettingData* setting = HollowtopSettingData::Instance();
    ASSERT_NE(setting, nullptr);
    // The record is shared by the whole test program, so the original is kept and put back at the
    // end.
    const std::vector<int> before = setting->PreGameBoosterLevel;
    setting->PreGameBoosterLevel = {4};
    LoseLevel(FullStage(12), 1);
    // One entry is left in the record, so one slot has an unlock stage and the other two have
    // nothing to go by.
    EXPECT_TRUE(ActiveIn(stageWindow, "ButtonPregameItem1"));
    EXPECT_FALSE(ActiveIn(stageWindow, "ButtonPregameItem2"));
    EXPECT_FALSE(ActiveIn(stageWindow, "ButtonPregameItem3"));
    Click(stageWindow, "StartBtn");
    // The checks after the record is changed are EXPECTs, which carry on after a failure. An
    // ASSERT would return early and leave the short record to the tests that follow.
    EXPECT_FALSE(stageWindow->Activite()) << "the window still starts the level";
    setting->PreGameBoosterLevel = before;
}

// ---- Skins and rings ----------------------------------------------------------------------------

TEST_F(StageWindowsTest, RingsShowTheDifficultyRewards) {
    struct Case {
        StageData::StageDifficuty d;
        const char* ring;
        const char* diamonds;
        const char* bonus;
    };
    const Case cases[] = {{StageData::StageDifficuty::Hard, "RingH", "+100", "x3"},
                          {StageData::StageDifficuty::SuperHard, "RingVH", "+150", "x5"}};
    for (const Case& c : cases) {
        StageData s = FullStage(12);
        s.Difficuty = c.d;
        stageWindow = stageWindow ? stageWindow : MakeWindow<UIStage>();
        // The global pointer below must not point at the loop's local stage, which is gone after
        // each round. The fixture's copy outlives the window's use of it.
        stage = s;
        GlobalVars::CurStageData = &stage;
        GlobalVars::CurStageNum = 12;
        // Opens the window straight away as the pre-level window, with no level lost before it.
        UIStage::PopStageInfo(false);
        Windows(0.6f);
        ASSERT_TRUE(stageWindow->Activite());
        // Both rings hold texts of the same names, so the reads below are made from this ring and
        // not from the window as a whole.
        engine::Transform* ring = Find(stageWindow, c.ring);
        EXPECT_TRUE(ring->gameObject()->activeSelf()) << c.ring;
        EXPECT_FALSE(ActiveIn(stageWindow, "RingN"));
        EXPECT_EQ(TextOf(stageWindow, "DiamondCount", ring), c.diamonds);
        EXPECT_EQ(TextOf(stageWindow, "RewardBonus", ring), c.bonus);
        EXPECT_EQ(TextOf(stageWindow, "TextTips", ring),
                  "Win this level to earn " + std::string(c.bonus) + " event rewards!");
        // Each difficulty has its own group, and checking both in each row also shows that the
        // other one is hidden.
        EXPECT_EQ(ActiveIn(stageWindow, "HGroup"), c.d == StageData::StageDifficuty::Hard);
        EXPECT_EQ(ActiveIn(stageWindow, "VHGroup"), c.d == StageData::StageDifficuty::SuperHard);
        // The window has to close before the next difficulty, so that the next opening draws it
        // afresh.
        stageWindow->OnBackKey();
        Windows(0.6f);
    }
}

// The titles take the skin's font material (the language font plus the skin's suffix); a
// material the bundles lack leaves the default look, logged once. The two event texts of the
// ring's info board wear their gradient exactly while the bonus is doubled.
TEST_F(StageWindowsTest, TitlesWearTheSkinsFontMaterialAndTheDoubledBonusItsGradient) {
    // A missing material is logged once per name. Forgetting the names met by earlier tests makes
    // the count at the end belong to this one.
    LevelWindowSupport::ResetMissingMaterials();
    // Takes the place of the bundle lookup: blue and red exist, anything else is missing. Purple,
    // asked for by the super hard skin, is the missing one here.
    LevelWindowSupport::FindMaterial = [](std::string_view name) -> std::shared_ptr<engine::Material> {
        if (name != "Font_Normal-blue" && name != "Font_Normal-red") return nullptr;
        return engine::Material::FromJson(name, R"({"properties": {"outlineColor": [0, 0, 1], "outlineWidth": 0.1}})");
    };
    struct Case {
        StageData::StageDifficuty d;
        bool doubled;
        const char* material;  // empty: the default look
    };
    // The order matters. Super hard comes twice to show that its missing material is not logged
    // again, and the doubled rows come last because the timer they start is not stopped between
    // rows.
    const Case cases[] = {{StageData::StageDifficuty::Hard, false, "Font_Normal-red"},
                          {StageData::StageDifficuty::SuperHard, false, ""},
                          {StageData::StageDifficuty::SuperHard, false, ""},
                          {StageData::StageDifficuty::Hard, true, "Font_Normal-red"},
                          {StageData::StageDifficuty::Normal, true, "Font_Normal-blue"}};
    stageWindow = MakeWindow<UIStage>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.d)) + (c.doubled ? " doubled" : ""));
        // The second doubled row finds the timer of the first still running and does not start
        // another.
        if (c.doubled && !InfiniteItemManager::HasInfiniteItem(GameItem::Item_CollectDouble))
            InfiniteItemManager::StartInfiniteItem(GameItem::Item_CollectDouble, 60, "Test");
        stage = FullStage(12);
        stage.Difficuty = c.d;
        GlobalVars::CurStageData = &stage;
        GlobalVars::CurStageNum = 12;
        UIStage::PopStageInfo(false);
        Windows(0.6f);
        ASSERT_TRUE(stageWindow->Activite());
        for (const char* title : {"Level", "SettingSailTip"}) {
            auto* text = Find(stageWindow, title)->gameObject()->GetComponent<engine::Text>();
            ASSERT_NE(text, nullptr) << title;
            // No material and the empty name are treated alike, so the super hard rows pass when
            // the text has been left with its default look, even right after a row that set red.
            EXPECT_EQ(text->fontMaterial ? text->fontMaterial->name : "", c.material) << title;
            if (text->fontMaterial) {
                EXPECT_FLOAT_EQ(text->fontMaterial->outlineWidth, 0.1f);
            }
        }
        engine::Transform* ring = Find(stageWindow, c.d == StageData::StageDifficuty::Hard ? "RingH"
                                                     : c.d == StageData::StageDifficuty::SuperHard ? "RingVH" : "RingN");
        for (const char* name : {"TextElement", "TextBattlePass"}) {
            auto* text = AppExtensions::FindTransform(ring, name)->gameObject()->GetComponent<engine::Text>();
            // Compared both ways: the gradient has to be on while the bonus is doubled and off in
            // the rows before.
            EXPECT_EQ(text->gradient.enabled, c.doubled) << name;
        }
        stageWindow->OnBackKey();
        Windows(0.6f);
    }
    // Two super hard rows with two titles each ask for the purple material four times, and a
    // single line may come of it.
    EXPECT_EQ(CountErrors("the font material Font_Normal-purple is not loaded"), 1);
    // The lookup is global and would otherwise go on answering in later tests.
    LevelWindowSupport::FindMaterial = {};
}

// Until this build holds the setting-sail window, the info button logs and does nothing; with
// it, the window opens as a sub pop-up, and the pre-level window comes back when it closes.
TEST_F(StageWindowsTest, InfoButtonStacksTheSettingSailWindowWhenTheBuildHoldsIt) {
    stageWindow = MakeWindow<UIStage>();
    LocalUser::Current()->AvailabeStage = 12;
    UIStage::PopStageInfo(false);
    Windows(0.6f);
    ASSERT_TRUE(stageWindow->Activite());
    Click(stageWindow, "InfoBtn");
    EXPECT_EQ(CountErrors("the window UISettingSail is not on this build"), 1);
    // The click left the pre-level window on top, so nothing was opened or closed by it.
    EXPECT_EQ(UIWindowManager::CurrentPop(), stageWindow);

    // The smallest template that can be opened as a window: a full-size rectangle and the window
    // animation, with no children.
    engine::Json bare = engine::Json::parse(R"({"name":"UISettingSail","rect":{"anchorMin":[0,0],"anchorMax":[1,1],
        "anchoredPosition":[0,0],"sizeDelta":[0,0],"pivot":[0.5,0.5]},
        "components":[{"type":"UIWindowAnimation","id":"UISettingSail","layerType":1,"UseDefaultAnimation":true}],
        "children":[]})");
    engine::TemplateContext context{"UISettingSail", {}};
    // Once created, the window can be found by its class name, and the same button that logged an
    // error above now opens it.
    auto* sail = UIWindowManager::Create<SettingSailStandIn>(engine::ObjectTemplates::Build(bare, nullptr, context));
    ASSERT_NE(sail, nullptr);
    Click(stageWindow, "InfoBtn");
    Windows(0.6f);
    EXPECT_TRUE(sail->Activite());
    EXPECT_EQ(UIWindowManager::CurrentPop(), sail);
    // Closing the sub pop-up brings the pre-level window back.
    UIWindowManager::ClosePop();
    Windows(0.6f);
    EXPECT_FALSE(sail->Activite());
    EXPECT_TRUE(stageWindow->Activite());
}

// Sets up three ways a booster could get into the list: one in stock with its key set, the keys
// alone, and a pick left from before. A stage of this type must end with an empty list all the
// same.
TEST_F(StageWindowsTest, TimeRewardStageShowsOnlyItsBoardAndSelectsNothing) {
    GameUserItemManager::AddItem(GameItem::ItemPreGame_Bomb, 1, 0, "Test");
    for (int i = 0; i < 3; ++i) UIStage::SetRecommedBooster(i, true);
    GameLogic::StartStageItemList = {GameItem::ItemPreGame_Rainbow};
    StageData s = FullStage(12);
    s.Type = StageData::StageType::TimeReward;
    s.StageDuration = 60;
    stageWindow = MakeWindow<UIStage>();
    // As with the rings, the global pointer needs the fixture's copy, which stays alive while the
    // window reads it.
    stage = s;
    GlobalVars::CurStageData = &stage;
    GlobalVars::CurStageNum = 12;
    UIStage::PopStageInfo(false);
    Windows(0.6f);
    EXPECT_TRUE(ActiveIn(stageWindow, "TimeStageBoard"));
    EXPECT_FALSE(ActiveIn(stageWindow, "BoardLevel"));
    for (const char* hidden : {"CollectHor", "AdsBtn", "RingN", "RingH", "RingVH", "ButtonPregameItem1"})
        EXPECT_FALSE(ActiveIn(stageWindow, hidden)) << hidden;
    EXPECT_TRUE(GameLogic::StartStageItemList.empty()) << "no earlier pick reaches the level";
}

// ---- Lives window -------------------------------------------------------------------------------

TEST_F(StageWindowsTest, LivesLayoutTable) {
    struct Case {
        bool fullOrInfinite;
        int team;
        bool ads;
        BtnType type;
    };
    // Full or infinite hearts decide first and lead to the play button, whether or not an ad is
    // ready. Otherwise, waiting team lives and an ad take the two places, and buying fills in when
    // one of them is missing. With neither, the grey team button stands beside buying.
    const Case cases[] = {{true, 1, false, BtnType::TeamAndPlay},    {true, 0, true, BtnType::TeamGrayAndPlay},
                          {false, 2, true, BtnType::TeamAndAds},     {false, 2, false, BtnType::TeamAndBuy},
                          {false, 0, true, BtnType::AdsAndBuy},      {false, 0, false, BtnType::TeamGrayAndBuy}};
    for (const Case& c : cases) EXPECT_EQ(UIGetMoreHeart::BtnTypeFor(c.fullOrInfinite, c.team, c.ads), c.type);

    // The buttons each layout shows, on the window.
    UIGetMoreHeart* lives = MakeWindow<UIGetMoreHeart>();
    struct Shown {
        int hearts;
        bool ads;
        std::vector<const char*> on;
    };
    // Each row is checked against the full set of buttons, so a button that should be hidden fails
    // the test as surely as one that should show.
    const std::vector<const char*> all = {"ButtonAddHeart", "ButtonAdsAddHeart", "ButtonPlay", "ButtonTeamHeart", "ButtonTeamGrey"};
    const Shown shown[] = {{5, false, {"ButtonPlay", "ButtonTeamGrey"}},
                           {2, true, {"ButtonAddHeart", "ButtonAdsAddHeart"}},
                           {2, false, {"ButtonAddHeart", "ButtonTeamGrey"}}};
    for (const Shown& s : shown) {
        HeartManager::hearts = s.hearts;
        // Set before the window opens, since the layout is chosen from the ad's state at that
        // moment. SetUp cleared the team lives, so the layouts here have no lit team button.
        SetAds("AddHeart", {s.ads, true});
        UIGetMoreHeart::Pop();
        Windows(0.6f);
        ASSERT_TRUE(lives->Activite());
        for (const char* b : all) {
            // The names are compared as strings; comparing the bare pointers would test addresses,
            // not text.
            const bool expected = std::find_if(s.on.begin(), s.on.end(), [b](const char* x) { return std::string(x) == b; }) != s.on.end();
            EXPECT_EQ(ActiveIn(lives, b), expected) << s.hearts << " " << b;
        }
        EXPECT_EQ(ActiveIn(lives, "FullText"), s.hearts == 5);
        Click(lives, "ButtonClose");
        Windows(0.6f);
    }
    // The grey team button only shows its tip.
    HeartManager::hearts = 5;
    UIGetMoreHeart::Pop();
    Windows(0.6f);
    Click(lives, "ButtonTeamGrey");
    // Stops the test before the last tip is read from an empty list.
    ASSERT_FALSE(LevelWindowSupport::Tips().empty());
    EXPECT_EQ(LevelWindowSupport::Tips().back(), LocalizationManager::GetLocalizationStr("Tip_NoFreeHearts"));
    EXPECT_TRUE(lives->Activite());
}

// Checks the refill with too little and enough money, then the ad closed early and watched
// through, and follows the hearts, the money and the report for each.
TEST_F(StageWindowsTest, RefillAndAdAddTheirLivesWhenTheWindowHides) {
    UIGetMoreHeart* lives = MakeWindow<UIGetMoreHeart>();
    std::vector<std::string> sources;
    int announced = 0;
    // The listener writes to a local variable, so it has to be removed before the test returns.
    MessageCenter::AddListener(MessageName::ON_HEART_CHANGE, MessageCenter::MessageNoParam(this, "count", [&] { ++announced; }));

    // Two left: the refill costs three hearts' price and adds three.
    HeartManager::hearts = 2;
    profile_test::SetMoney(1000);
    UIGetMoreHeart::Pop();
    Windows(0.6f);
    // Three hearts are missing at 400 each. With 1000 in hand the first click cannot pay, and with
    // 1300 the second leaves 100.
    EXPECT_EQ(TextOf(lives, "TextPrice"), "1200");
    Click(lives, "ButtonAddHeart");
    EXPECT_FALSE(lives->Activite() && lives->PendingHearts() > 0);
    EXPECT_EQ(LocalUser::Current()->Money, 1000) << "too little money: nothing is charged";
    EXPECT_EQ(UIWindows::Current(), UIShop::kClassName) << "the shop is asked for";
    EXPECT_EQ(GlobalVars::PurchaseSource, "NotMoreHeart");
    // Takes the shop request back, so that the next click starts from the lives window alone.
    UIWindows::Close(UIShop::kClassName);
    profile_test::SetMoney(1300);
    // Cleared so that just the announcements of the paid refill are counted. At least one is asked
    // for, as the exact number is not part of the rule.
    announced = 0;
    Click(lives, "ButtonAddHeart");
    Windows(0.6f);
    EXPECT_EQ(LocalUser::Current()->Money, 100);
    EXPECT_EQ(HeartManager::hearts, 5);
    EXPECT_GE(announced, 1);
    EXPECT_EQ(HeartGain(), "3");

    // The ad adds exactly one, also with more missing; an ad not watched to the end adds none.
    HeartManager::hearts = 1;
    // One heart leaves four missing, which tells an ad that adds one from a refill that fills up.
    // The first video is closed early.
    SetAds("AddHeart", {true, false});
    UIGetMoreHeart::Pop();
    Windows(0.6f);
    Click(lives, "ButtonAdsAddHeart");
    AdAnswers();
    EXPECT_TRUE(lives->Activite());
    EXPECT_EQ(HeartManager::hearts, 1);
    // Replaces the entry for the same placement, so the next video runs to its end.
    SetAds("AddHeart", {true, true});
    Click(lives, "ButtonAdsAddHeart");
    AdAnswers();
    Windows(0.6f);
    EXPECT_EQ(HeartManager::hearts, 2);
    // The heart from the ad waits as pending until the window hides. Zero here means it was handed
    // over and cannot be added again later.
    EXPECT_EQ(lives->PendingHearts(), 0);
    EXPECT_EQ(HeartGain(), "1");
    // The listener is found by its owner and key, here this fixture and "count", so the empty
    // function passed along does not matter.
    MessageCenter::RemoveListener(MessageName::ON_HEART_CHANGE, MessageCenter::MessageNoParam(this, "count", [] {}));
}

// Running out is reported at each showing, but the band of the stage just once, which a stored key
// remembers.
TEST_F(StageWindowsTest, BandEventOnlyTheFirstTimeTheLivesRunOut) {
    // The upper end belongs to the band: 20 is still in 0 to 20 and 21 starts the next, and 80 is
    // in 70 to 80. Stage 101 falls in the open band at the top.
    const std::pair<int, const char*> bands[] = {{1, "NoMoreHeart:Lv0_20"},   {20, "NoMoreHeart:Lv0_20"},
                                                 {21, "NoMoreHeart:Lv20_30"}, {80, "NoMoreHeart:Lv70_80"},
                                                 {85, "NoMoreHeart:Lv80_90"}, {95, "NoMoreHeart:Lv90_100"},
                                                 {101, "NoMoreHeart:Lv100"}};
    for (const auto& [stage, band] : bands) EXPECT_EQ(UIGetMoreHeart::NoMoreHeartBand(stage), band) << stage;

    UIGetMoreHeart* lives = MakeWindow<UIGetMoreHeart>();
    HeartManager::hearts = 0;
    // Stage 33 lies in the band from 30 to 40, the one counted below.
    GlobalVars::CurStageNum = 33;
    // Two showings without hearts are enough to tell what is reported each time from what is
    // reported once.
    for (int show = 0; show < 2; ++show) {
        UIGetMoreHeart::Pop();
        Windows(0.6f);
        Click(lives, "ButtonClose");
        Windows(0.6f);
    }
    EXPECT_EQ(Logged("GA", "Heart:UseUp"), 2);
    EXPECT_EQ(Logged("FireBase", "Heart_UseUp"), 2);
    EXPECT_EQ(Logged("GA", "NoMoreHeart:Lv30_40"), 1);
    // The key is spelled this way where it is stored, and a corrected spelling here would read the
    // default 0.
    EXPECT_EQ(DB::GetInt("FirstNoMoreHerat", 0), 1);
    EXPECT_TRUE(OutOfHeartManager::m_outOfHeart);
}

// More team lives are waiting than the player can hold, which shows that the surplus stays for
// later and is not used up.
TEST_F(StageWindowsTest, TeamLivesInALevelFlyInUpToTheMaximum) {
    const StageData s = FullStage(12);
    LoseLevel(s, 1);
    UIGetMoreHeart* lives = MakeWindow<UIGetMoreHeart>();
    HeartManager::hearts = 0;
    // Holds the manager if this test has to make one, and removes it at the end; one that exists
    // already is left alone.
    std::unique_ptr<TeamManager> owned;
    if (!TeamManager::Instance()) owned = std::make_unique<TeamManager>();
    TeamManager::Instance()->SetLocalSource(true);
    // Seven lives against room for five, each with an id of its own.
    for (int i = 0; i < 7; ++i) TeamManager::Instance()->receiveLivesMessages.push_back(Life("m" + std::to_string(i)));
    Click(stageWindow, "StartBtn");
    ASSERT_TRUE(lives->Activite());
    EXPECT_TRUE(ActiveIn(lives, "GamePart"));
    EXPECT_EQ(TextOf(lives, "HeartCountInGame"), "7");
    Click(lives, "ButtonTeamHeart");
    // Five messages sent at one press; all five succeed (the hearts fill from 0), two stay.
    EXPECT_EQ(HeartManager::hearts, 5);
    EXPECT_EQ(TeamManager::Instance()->receiveLivesMessages.size(), 2u);
    ASSERT_TRUE(RunWindowsUntil([&] { return !lives->Activite(); }, 600)) << "closes after the last heart lands";
    EXPECT_TRUE(stageWindow->Activite());
}

// ---- Bad input ----------------------------------------------------------------------------------

TEST_F(StageWindowsTest, MissingTemplateChildrenAreLoggedAndTheWindowStillCloses) {
    // A template without its slots, rings, targets and ad groups.
    engine::Json bare = engine::Json::parse(R"({"name":"UIStage","rect":{"anchorMin":[0,0],"anchorMax":[1,1],
        "anchoredPosition":[0,0],"sizeDelta":[0,0],"pivot":[0.5,0.5]},
        "components":[{"type":"UIWindowAnimation","id":"UIStage","layerType":1,"UseDefaultAnimation":true}],
        "children":[{"name":"CloseBtn","rect":{"anchorMin":[0.5,0.5],"anchorMax":[0.5,0.5],"anchoredPosition":[0,0],
        "sizeDelta":[100,100],"pivot":[0.5,0.5]},"components":[{"type":"Button"}],"children":[]}]})");
    engine::TemplateContext context{"UIStage", {}};
    engine::GameObject* object = engine::ObjectTemplates::Build(bare, nullptr, context);
    ASSERT_NE(object, nullptr);
    stageWindow = UIWindowManager::Create<UIStage>(object);
    LocalUser::Current()->AvailabeStage = 1;
    // With no stage data at all the window must still open, on top of the children its template
    // lacks.
    GlobalVars::CurStageData = nullptr;
    UIStage::PopStageInfo(false);
    Windows(0.6f);
    ASSERT_TRUE(stageWindow->Activite());
    // The text is matched exactly as the code logs it, spelling included. How many lines appear
    // depends on how many children the window looks for, so one is enough.
    EXPECT_GT(CountErrors("cloud not found"), 0);
    Click(stageWindow, "CloseBtn");
    Windows(0.6f);
    EXPECT_FALSE(stageWindow->Activite());
}

}  // namespace
}  // namespace gametest
