// Hearts and infinite items on a test clock: the take at a level's start and the give-back at a
// win, regeneration, the rebuild at start from the full-heart countdown, the maximum, the
// interval flag, the out-of-hearts episode texts, and the infinite items' countdowns.

#include <climits>

#include "tests/game/support/EconomyTestSupport.h"
#include "economy/offers/SubscribeManager.h"
#include "events/battlepass/BattlePassManager.h"
#include "framework/kernel/MessageName.h"

namespace economytest {
namespace {

// Adds two helpers to the shared economy fixture: one sets up a start from a chosen full-heart
// time, the other lists the reported out-of-hearts texts in order.
class HeartsTest : public EconomyTest {
protected:
    // A restart with `left` seconds on "GetFullHeartTime" (and nothing else running).
    void RestartWithFullTimeLeft(int left) {
        // The countdown has to be set before the restart, so that LoadHeart finds it as time left
        // over from the last run and rebuilds the count from it.
        Countdowns().StartCountDown(HeartManager::kFullHeartTime, left);
        Restart();
        HeartManager::LoadHeart();
    }
    // Takes the value of the first parameter of each "outof_heart" event, in log order. at(0)
    // throws for an event without parameters, so such an event fails the test instead of reading
    // past the end.
    static std::vector<std::string> EpisodeTypes() {
        std::vector<std::string> out;
        for (const auto& e : AnalyticsLog::Events())
            if (e.name == "outof_heart") out.push_back(e.params.at(0).second);
        return out;
    }
};

TEST_F(HeartsTest, ALevelTakesAHeartAndAWinGivesItBack) {
    HeartManager::LoadHeart();
    ASSERT_EQ(HeartManager::GetHeartCount(), 5);
    HeartManager::EnterStageUseHeart();
    EXPECT_EQ(HeartManager::GetHeartCount(), 4);
    // One heart of 5 is missing, so the next heart and the full count are the same 1 x 1800 s
    // away.
    EXPECT_EQ(SecondsLeft("GetHeartTime"), 1800);
    EXPECT_EQ(SecondsLeft("GetFullHeartTime"), 1800);
    // A default frame is only a fraction of a second. The reading falls to 1799 because
    // SecondsLeft drops the part of a second; a countdown restarted by this frame would still show
    // 1800.
    Frame();
    EXPECT_EQ(SecondsLeft("GetHeartTime"), 1799) << "the take right after a full load keeps its countdowns";
    EXPECT_EQ(SecondsLeft("GetFullHeartTime"), 1799);
    HeartManager::ExitStageRecoverHeart();
    EXPECT_EQ(HeartManager::GetHeartCount(), 5);
    Frame();
    // -1 is the reading of a countdown that is not running. At 5 of 5 hearts neither countdown has
    // anything left to wait for.
    EXPECT_EQ(SecondsLeft("GetHeartTime"), -1);
    EXPECT_EQ(SecondsLeft("GetFullHeartTime"), -1);
    HeartManager::ExitStageRecoverHeart();
    EXPECT_EQ(HeartManager::GetHeartCount(), 5) << "the mark gives back one heart only";

    // A loss keeps it spent; the next heart comes one interval after the take.
    HeartManager::EnterStageUseHeart();
    Frame();
    // The two waits bracket the 1800 s interval: after 1799 s the heart is still missing, and
    // after 2 more it has come.
    Wait(1799);
    Frame();
    EXPECT_EQ(HeartManager::GetHeartCount(), 4);
    Wait(2);
    Frame();
    EXPECT_EQ(HeartManager::GetHeartCount(), 5);
    // The regenerated heart must also reach the stored "HeartCount", not just the count in memory.
    EXPECT_EQ(DB::GetInt("HeartCount"), 5);
}

TEST_F(HeartsTest, RewardsMayRaiseTheCountAboveTheMaximumAndRegenerationWaitsBelowIt) {
    HeartManager::LoadHeart();
    // 5 + 3 = 8 is kept as it is: AddHeart does not cut a gain to the maximum of 5, and the frames
    // that follow neither trim it nor start a countdown.
    HeartManager::AddHeart(3, "Team", true);
    EXPECT_EQ(HeartManager::GetHeartCount(), 8);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(SecondsLeft("GetHeartTime"), -1);
    // 8 - 4 = 4 is the first count below the maximum of 5, which is what lets the next frame start
    // regeneration.
    HeartManager::AddHeart(-4, "Dev", true);
    EXPECT_EQ(HeartManager::GetHeartCount(), 4);
    Frame();
    EXPECT_GT(SecondsLeft("GetHeartTime"), 0) << "below the maximum regeneration starts again";
    HeartManager::AddHeart(-10, "Dev", true);
    EXPECT_EQ(HeartManager::GetHeartCount(), 0) << "floored at 0";
}

// The rows fit this rule: the hearts missing are the whole intervals left plus one. 4200 s hold 2
// whole intervals, so 3 are missing: 5 - 3 = 2 hearts, the full countdown is set to 3 x 1800 =
// 5400, and the next heart takes the remainder, 600. For 9000 s the rule would give 6 missing out
// of 5, so nothing is rebuilt.
TEST_F(HeartsTest, AStartRebuildsTheCountFromTheFullHeartCountdown) {
    struct Case {
        int left;
        int hearts;
        // Seconds expected on "GetFullHeartTime" and "GetHeartTime" after the load; -1 means not
        // running.
        long long full, next;
    };
    const Case cases[] = {
        {4200, 2, 5400, 600},  // 1 h 10 min left at 1800 s
        {3600, 2, 5400, 0},    // an exact multiple: the next heart at once
        {9000, 0, 9000, -1},   // nothing to rebuild: the count stays 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        // GoogleTest runs SetUp and TearDown once around the whole body, so each row calls them
        // itself to start without the hearts and countdowns of the row before.
        TearDown();
        SetUp();
        RestartWithFullTimeLeft(c.left);
        EXPECT_EQ(HeartManager::GetHeartCount(), c.hearts);
        EXPECT_EQ(SecondsLeft("GetFullHeartTime"), c.full);
        EXPECT_EQ(SecondsLeft("GetHeartTime"), c.next);
    }
    // The exact multiple adds its heart as soon as time moves.
    TearDown();
    SetUp();
    RestartWithFullTimeLeft(3600);
    Frame();
    // The load gave 2 hearts with 0 s to the next, and the first frame turns that into 3.
    EXPECT_EQ(HeartManager::GetHeartCount(), 3);

    // The count of 0: regeneration starts on the first frame.
    TearDown();
    SetUp();
    RestartWithFullTimeLeft(9000);
    Frame();
    // The full 1800 shows that the countdown was started within this frame and has not lost any
    // time yet.
    EXPECT_EQ(SecondsLeft("GetHeartTime"), 1800);
}

// After 2000 s away the full countdown has 3600 - 2000 = 1600 s left, less than one interval, so
// one heart is missing and the count is 4. The next-heart countdown ran out in the same time; if
// it paid out on top of the rebuild, the count would reach 5 too early, which the two frames would
// show.
TEST_F(HeartsTest, AHeartThatCameDueWhileTheGameWasClosedIsCountedOnce) {
    HeartManager::LoadHeart();
    HeartManager::EnterStageUseHeart();
    HeartManager::EnterStageUseHeart();  // 3 left: full in 3600 s, next heart in 1800 s
    Restart(2000);
    HeartManager::LoadHeart();
    EXPECT_EQ(HeartManager::GetHeartCount(), 4);
    EXPECT_EQ(SecondsLeft("GetHeartTime"), 1600);
    Frame();
    Frame();
    EXPECT_EQ(HeartManager::GetHeartCount(), 4);
    Wait(1600);
    Frame();
    EXPECT_EQ(HeartManager::GetHeartCount(), 5);
}

TEST_F(HeartsTest, AStartAfterTheFullTimeGivesTheMaximumAndDropsHeartsAboveIt) {
    HeartManager::LoadHeart();
    HeartManager::EnterStageUseHeart();
    HeartManager::EnterStageUseHeart();
    // Two missing hearts need 2 x 1800 = 3600 s, and the 5 s more put the restart clearly after
    // that end.
    Restart(2 * 1800 + 5);
    HeartManager::LoadHeart();
    EXPECT_EQ(HeartManager::GetHeartCount(), 5);

    // 5 + 4 = 9 holds while the game runs, but the next load sets the count back to the maximum.
    HeartManager::AddHeart(4, "Team", true);
    Restart();
    HeartManager::LoadHeart();
    EXPECT_EQ(HeartManager::GetHeartCount(), 5);
}

TEST_F(HeartsTest, InfiniteHeartsTakeNoneAndAllowALevelAtZero) {
    HeartManager::LoadHeart();
    HeartManager::AddHeart(-5, "Dev", true);
    EXPECT_FALSE(HeartManager::CanUseHeart());
    InfiniteItemManager::StartInfiniteItem(GameItem::Item_InfiniteHeart, 30, "Test");
    EXPECT_TRUE(HeartManager::CanUseHeart());
    HeartManager::EnterStageUseHeart();
    EXPECT_EQ(HeartManager::GetHeartCount(), 0);
    // useHeart is the mark that a win pays back. It must stay false when no heart was taken, or
    // the win would add a heart that was never spent.
    EXPECT_FALSE(HeartManager::useHeart);

    // A mark left by a lost level is given back by a win started while infinite hearts run.
    TearDown();
    SetUp();
    HeartManager::LoadHeart();
    HeartManager::EnterStageUseHeart();
    InfiniteItemManager::StartInfiniteItem(GameItem::Item_InfiniteHeart, 30, "Test");
    // This second start takes no heart and must leave the mark of the first one alone: the count
    // stays 4, and the win then brings it to 5.
    HeartManager::EnterStageUseHeart();
    EXPECT_EQ(HeartManager::GetHeartCount(), 4);
    HeartManager::ExitStageRecoverHeart();
    EXPECT_EQ(HeartManager::GetHeartCount(), 5);
}

// The expected steps are 5 as the base, 1 more for the subscription and 3 more for the paid pass.
// Both managers are held to the end of the test because the maximum is worked out again after
// their flags change.
TEST_F(HeartsTest, TheMaximumCountsTheSubscriptionAndAPaidPass) {
    HeartManager::CalcMaxHeart();
    EXPECT_EQ(HeartManager::MaxHeartCount, 5);
    auto subscription = std::make_unique<SubscribeManager>();
    subscription->isSubscribed = true;
    HeartManager::CalcMaxHeart();
    EXPECT_EQ(HeartManager::MaxHeartCount, 6);
    auto pass = std::make_unique<BattlePassManager>();
    pass->m_paidUser = true;
    HeartManager::RefreshMaxHeart();
    EXPECT_EQ(HeartManager::MaxHeartCount, 9);

    // No full-heart countdown is running, so the load fills the count to the current maximum of 9
    // rather than to the base of 5.
    HeartManager::LoadHeart();
    EXPECT_EQ(HeartManager::GetHeartCount(), 9);
    // The subscription ends: the count above the new maximum stays, and regeneration stops.
    subscription->isSubscribed = false;
    pass->m_paidUser = false;
    HeartManager::CalcMaxHeart();
    EXPECT_EQ(HeartManager::GetHeartCount(), 9);
    Frame();
    EXPECT_EQ(SecondsLeft("GetHeartTime"), -1);
}

// The accepted range is 1 to 86400, both ends included. Other values fall back to 1800 s and log
// one line that names the flag.
TEST_F(HeartsTest, TheIntervalFlagIsUsedWhenItIsAWholeNumberOfSecondsUpToADay) {
    struct Case {
        const char* flag;
        int interval;
        int errors;
    };
    const Case cases[] = {{"600", 600, 0}, {"0", 1800, 1}, {"-5", 1800, 1}, {"86401", 1800, 1}, {"86400", 86400, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        TearDown();
        SetUp();
        // The flag has to be in place before LoadHeart, which reads the interval from it.
        flagTable->values["HeartRecoverCD"] = c.flag;
        // Declared inside the loop, so each row counts its own log lines only.
        const Lines log;
        HeartManager::LoadHeart();
        EXPECT_EQ(HeartManager::m_heartInterval, c.interval);
        EXPECT_EQ(log.Count("HeartRecoverCD"), c.errors);
        HeartManager::EnterStageUseHeart();
        EXPECT_EQ(SecondsLeft("GetHeartTime"), c.interval);
    }
}

// An episode opens and closes through the calls, not through the count: it opens here with 5
// hearts. While it is open a second ShowOutOfHeart adds no "Out", and the first gain closes it
// with a text chosen by the gain's source.
TEST_F(HeartsTest, AnOutOfHeartsEpisodeIsReportedOnceWithTheWayItWasRefilled) {
    HeartManager::LoadHeart();
    OutOfHeartManager::ShowOutOfHeart();
    OutOfHeartManager::ShowOutOfHeart();
    HeartManager::AddHeart(1, "Ads", true);
    HeartManager::AddHeart(1, "Ads", true);  // no episode open: nothing
    // In this order the sources are reported as "WaitFill", "DiamondFill", "ItemFill" and "Team".
    const char* sources[] = {"Auto", "Money", "PreGameItem", "Team"};
    for (const char* s : sources) {
        OutOfHeartManager::ShowOutOfHeart();
        HeartManager::AddHeart(1, s, true);
    }
    OutOfHeartManager::ShowOutOfHeart();
    HeartManager::AddHeart(-1, "Use", true);  // a take does not close it
    EXPECT_EQ(EpisodeTypes(), (std::vector<std::string>{"Out", "AdsFill", "Out", "WaitFill", "Out", "DiamondFill", "Out",
                                                         "ItemFill", "Out", "Team", "Out"}));
    EXPECT_TRUE(OutOfHeartManager::m_outOfHeart);
}

TEST_F(HeartsTest, HeartCountsAndCountdownsSaturate) {
    HeartManager::LoadHeart();
    HeartManager::AddHeart(INT_MAX, "Dev", true);
    HeartManager::AddHeart(INT_MAX, "Dev", true);
    EXPECT_EQ(HeartManager::GetHeartCount(), INT_MAX);
    // INT_MAX + INT_MIN is -1, which the floor raises to 0.
    HeartManager::AddHeart(INT_MIN, "Dev", true);
    EXPECT_EQ(HeartManager::GetHeartCount(), 0);
    // With a count of 1 the missing hearts are INT_MAX - 1; times 1800 this is far beyond 32 bits
    // and must end at the largest int instead of wrapping to a negative time.
    HeartManager::MaxHeartCount = INT_MAX;
    HeartManager::AddHeart(1, "Dev", true);
    EXPECT_EQ(SecondsLeft("GetFullHeartTime"), INT_MAX) << "(maximum - count) x interval is taken in 64 bits";
}

// An empty fixture that gives the infinite items a suite of their own, without the heart helpers.
class InfiniteTest : public EconomyTest {};

TEST_F(InfiniteTest, GrantsExtendTheCountdownByTheirMinutes) {
    InfiniteItemManager::StartInfiniteItem(GameItem::Item_InfiniteBomb, 30, "Shop");
    InfiniteItemManager::StartInfiniteItem(GameItem::Item_InfiniteBomb, 30, "Shop");
    EXPECT_NEAR(static_cast<double>(SecondsLeft("FreeBomb")), 3600.0, 1.0);
    // The pre-game bomb was not granted itself; it counts as infinite because it shares the
    // "FreeBomb" countdown.
    EXPECT_TRUE(InfiniteItemManager::HasInfiniteItem(GameItem::ItemPreGame_Bomb));
    EXPECT_FALSE(InfiniteItemManager::HasInfiniteItem(GameItem::ItemPreGame_Line));
    EXPECT_EQ(GaCount("Item:InfiniteItem:Get:Item_InfiniteBomb"), 2);
    EXPECT_EQ(GaCount("Resources:Get:InfiniteItem:Shop"), 2);
    // A source of blanks only is reported as "Empty", so the event name does not end in a blank
    // part.
    InfiniteItemManager::StartInfiniteItem(GameItem::Item_InfiniteLine, 5, " ");
    EXPECT_EQ(GaCount("Resources:Get:InfiniteItem:Empty"), 1);

    // The whole seconds left are carried over: 10.7 s left carry 10.
    Countdowns().StartCountDown("FreeRainbow", 10.7);
    // One minute is 60 s, and 60 + 10 = 70.
    InfiniteItemManager::StartInfiniteItem(GameItem::Item_InfiniteRainbow, 1, "Shop");
    EXPECT_EQ(SecondsLeft("FreeRainbow"), 70);

    // Minutes times 60 plus the time left saturate.
    InfiniteItemManager::StartInfiniteItem(GameItem::Item_InfiniteLine, INT_MAX, "Shop");
    // This countdown already held the 5 minutes granted above, so both the product and the sum
    // have to be kept in range.
    EXPECT_EQ(SecondsLeft("FreeFly"), INT_MAX);
}

TEST_F(InfiniteTest, EveryOtherItemIsTheCollectDoubleCountdownWithTheEmptyName) {
    const std::pair<GameItem, const char*> keys[] = {
        {GameItem::ItemPreGame_Rainbow, "FreeRainbow"}, {GameItem::Item_InfiniteRainbow, "FreeRainbow"},
        {GameItem::ItemPreGame_Bomb, "FreeBomb"},       {GameItem::Item_InfiniteBomb, "FreeBomb"},
        {GameItem::ItemPreGame_Line, "FreeFly"},        {GameItem::Item_InfiniteLine, "FreeFly"},
        {GameItem::Item_InfiniteHeart, "FreeHeartStart"}, {GameItem::Item_CollectDouble, ""},
        {GameItem::ItemInGame_Hammer, ""},              {GameItem::None, ""}};
    for (const auto& [item, key] : keys) EXPECT_EQ(InfiniteItemManager::GetKey(item), key);
    InfiniteItemManager::StartInfiniteItem(GameItem::Item_CollectDouble, 90, "Pass");
    EXPECT_EQ(SecondsLeft(""), 5400);
    EXPECT_TRUE(InfiniteItemManager::HasInfiniteItem(GameItem::Item_CollectDouble));
    // The hammer was not granted anything. It reads as infinite because it has no countdown of its
    // own and shares the one just started.
    EXPECT_TRUE(InfiniteItemManager::HasInfiniteItem(GameItem::ItemInGame_Hammer));
    EXPECT_EQ(InfiniteItemManager::GetInfiniteItemTimeString(GameItem::Item_CollectDouble), "1h 30m");

    InfiniteItemManager::StatisticsInfiniteItem(GameItem::Item_InfiniteBomb);
    // Must be an ASSERT, since the next check calls back() on the event list and needs at least
    // one event there.
    ASSERT_EQ(EventCount("FireBase", "spend_virtual_currency"), 1);
    EXPECT_EQ(AnalyticsLog::Events().back().params,
              (AnalyticsParams{{"virtual_currency_name", "Item14"}, {"value", "1"}}));
}

TEST_F(InfiniteTest, TheTimeLeftSurvivesARestart) {
    InfiniteItemManager::StartInfiniteItem(GameItem::Item_InfiniteHeart, 10, "Shop");
    // 10 minutes are 600 s, and the 60 s with the game closed count against them, which leaves
    // 540.
    Restart(60);
    Frame();
    EXPECT_NEAR(static_cast<double>(SecondsLeft("FreeHeartStart")), 540.0, 1.0);
    Wait(600);
    Frame();
    Frame();
    EXPECT_FALSE(InfiniteItemManager::HasInfiniteItem(GameItem::Item_InfiniteHeart));
}

}  // namespace
}  // namespace economytest
