// The reward window on the map: where its slots stand, the claim that flies the rewards to the HUD
// or closes at once, the gift box's two taps, and the endings missing content must not block.

#include <algorithm>
#include <vector>

#include "tests/game/support/RewardWindowTestSupport.h"
#include "engine/core/Transform.h"
#include "framework/kernel/MessageName.h"
#include "ui/economy/UINewItem.h"

namespace {

using Mode = UIWindowManager::WindowMode;
using State = UIWindowManager::UIWindowState;

// Fixture with one UINewItem window. `Rewards().Show` presents into this same window, so the tests
// read slots and state straight from `window` while driving the flow through the builder. `calls`
// counts completion callbacks, and a test that plays several cases has to zero it itself.
class RewardWindowTest : public rewardtest::MapInterfaceTest {
protected:
    // The log starts before the window is created, so lines written during creation count as well.
    // A failed assertion here keeps the test body from running, so the bodies use `window` without
    // a null check.
    void SetUp() override {
        MapInterfaceTest::SetUp();
        log = std::make_unique<economytest::Lines>();
        window = UIWindowManager::Create<UINewItem>();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        log.reset();
        MapInterfaceTest::TearDown();
    }
    // A haul of `kinds` kinds: money, then coins, then the first items of the catalogue.
    static void Append(int kinds) {
        // The builder keeps what is appended until a flow ends, so this expects an empty one. Five
        // kinds give money, coins and items 0, 1 and 2; one kind gives money alone, as the loop
        // condition 0 + 2 < 1 fails at once.
        GameRewardManager& b = Rewards();
        if (kinds >= 1) b.AppendMoney(50, "Test");
        if (kinds >= 2) b.AppendCoins(30, "Test");
        for (int i = 0; i + 2 < kinds; ++i) b.AppendItem(static_cast<GameItem>(i), 1, 0, "Test");
    }
    // One tap and one frame, enough to see what a claim does at once. With a standing box the
    // first call only opens the box, and a second one claims.
    void Claim() {
        window->PlayRewardsAnimation();
        MapFrame();
    }
    // Showing counts as up, so a false result means the window has at least begun to close, not
    // that its closing animation is over.
    bool WindowUp() const { return window->State() == State::Show || window->State() == State::Showing; }
    // Returns pointers to the recorded plays, in record order, not copies. Clear the records just
    // before the action under test, or earlier plays of the same name are counted too.
    static std::vector<const AgileManager::PlayRecord*> PlaysOf(const std::string& agile) {
        std::vector<const AgileManager::PlayRecord*> out;
        for (const auto& p : AgileManager::Plays())
            if (p.agile == agile) out.push_back(&p);
        return out;
    }
    engine::Vector3 SlotAt(int i) const { return window->Slot(i).trans->localPosition; }
    bool SlotShown(int i) const { return window->Slot(i).trans->gameObject()->activeSelf(); }

    std::unique_ptr<economytest::Lines> log;
    UINewItem* window = nullptr;
    int calls = 0;
};

// The first and last slot of each count, as the layout table places them.
TEST_F(RewardWindowTest, SlotsStandWhereTheLayoutPutsThemForEachCountWithAndWithoutABox) {
    // `first` is slot 0 and `last` is slot count - 1, so with one kind both name the same slot and
    // the two points are equal.
    struct Case {
        int count;
        engine::Vector2 first, last, firstBoxed, lastBoxed;
    };
    const Case cases[] = {
        {1, {0, -23}, {0, -23}, {0, 190}, {0, 190}},
        {2, {-172, -23}, {172, -23}, {-209, 106}, {209, 106}},
        {3, {-331, -123}, {331, -123}, {-331, 6}, {331, 6}},
        {4, {-331, -32}, {0, -231}, {-331, -161}, {0, -238}},
        {5, {-325, -7}, {200, -252}, {-325, 167}, {200, -78}},
        {6, {-325, 2}, {325, -345}, {-325, 167}, {325, -180}},
        {7, {-439, -32}, {128, -154}, {-439, 22}, {128, -104}},
        {8, {-439, -32}, {224, -189}, {-439, 22}, {224, -139}},
        {9, {-439, -32}, {330, -260}, {-439, 22}, {330, -210}},
    };
    for (const Case& c : cases) {
        for (const bool boxed : {false, true}) {
            Append(c.count);
            if (boxed) Rewards().BoxId(3);
            // With flying off, the claim closes the window without waiting for any landing, which
            // keeps the 18 rounds short and independent of the HUD.
            Rewards().DisableFly();
            Rewards().Show(Mode::Normal);
            ASSERT_EQ(window->SlotsInUse(), c.count);
            const engine::Vector2 first = boxed ? c.firstBoxed : c.first;
            const engine::Vector2 last = boxed ? c.lastBoxed : c.last;
            EXPECT_FLOAT_EQ(SlotAt(0).x, first.x) << c.count << (boxed ? " boxed" : "");
            EXPECT_FLOAT_EQ(SlotAt(0).y, first.y) << c.count << (boxed ? " boxed" : "");
            EXPECT_FLOAT_EQ(SlotAt(c.count - 1).x, last.x) << c.count << (boxed ? " boxed" : "");
            EXPECT_FLOAT_EQ(SlotAt(c.count - 1).y, last.y) << c.count << (boxed ? " boxed" : "");
            // Slots beyond the count stay hidden; with a box every slot waits for the box to open.
            for (int i = 0; i < UINewItem::kSlotCount; ++i)
                EXPECT_EQ(SlotShown(i), !boxed && i < c.count) << c.count << " slot " << i;
            // Claims through the box when there is one, so the next case starts clean.
            MapFrames(0.5f);
            // The first tap only opens the box; the slots need time to come out before the second
            // tap, below, claims them.
            if (boxed) {
                window->PlayRewardsAnimation();
                MapFrames(1.0f);
            }
            window->PlayRewardsAnimation();
            MapFrames(0.5f);
            // Stops the whole test, since a window still up would carry its haul into the next
            // round and blur every later failure.
            ASSERT_FALSE(WindowUp()) << c.count;
        }
    }
}

TEST_F(RewardWindowTest, DiamondsOnTheMainPageLeaveTheBurstApartCloseAtTheLastStartAndEndAtItsLanding) {
    ShowHud();
    Rewards().AppendMoney(500, "Test").OnAllComplete([this] {
        ++calls;
        // The builder has been reset when the callback runs.
        EXPECT_EQ(Rewards().Flow(), RewardFlow::Success);
        EXPECT_EQ(Rewards().GetMoneys(), 0);
    });
    Rewards().Show(Mode::Pop);
    MapFrames(0.5f);
    ASSERT_TRUE(WindowUp());
    ASSERT_EQ(window->SlotsInUse(), 1);
    EXPECT_FLOAT_EQ(SlotAt(0).x, 0.0f);
    EXPECT_FLOAT_EQ(SlotAt(0).y, -23.0f);
    // Counting starts after the window is up and before the claim, so only messages sent by the
    // landings are included.
    int moneyMessages = 0;
    ListenValues(MessageName::ON_MONEY_ADD, [&](const MessageCenter::Values&) { ++moneyMessages; });
    AgileManager::ClearRecords();
    Claim();
    const auto diamonds = PlaysOf("ItemFly_Diamond1");
    ASSERT_EQ(diamonds.size(), 5u) << "one diamond per image of the burst";
    // Five diamonds at 0.05 s apart put the last start 0.2 s after the first.
    for (std::size_t k = 1; k < diamonds.size(); ++k)
        EXPECT_NEAR(diamonds[k]->startTime - diamonds[k - 1]->startTime, 0.05f, 1e-3f) << k;
    EXPECT_NEAR(diamonds[0]->to.x, HudManager::moneyPos.x, 1e-3f);
    EXPECT_NEAR(diamonds[0]->to.y, HudManager::moneyPos.y, 1e-3f);
    EXPECT_EQ(Rewards().Flow(), RewardFlow::PlayAnimation) << "the HUD stays inert while diamonds fly";
    // Still up until the last diamond starts, then closing; the callback waits for its landing.
    MapUntil([&] { return !WindowUp(); }, 1.0f);
    const float closedAt = Timer::GetGameTimeSinceStartUp();
    // The closing is noticed only on a frame boundary, hence a tolerance of two frames around the
    // last diamond's start.
    EXPECT_NEAR(closedAt, diamonds.back()->startTime, 2 * kDt);
    EXPECT_EQ(calls, 0);
    MapUntil([&] { return calls > 0; }, 2.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(moneyMessages, 5) << "each landing diamond announces its share";
    EXPECT_EQ(Rewards().Flow(), RewardFlow::Success);
    // Another second of frames shows that the callback does not fire again after the last landing.
    MapFrames(1.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(RewardWindowTest, OffTheMainPageAsASubPopOrWithFlyDisabledTheClaimClosesAtOnce) {
    ShowHud();
    struct Case {
        const char* name;
        int page;
        Mode mode;
        bool disableFly;
    };
    // Each case breaks just one condition for flying: the page is not 2, the mode is PopSub, or
    // flying is disabled. A failure therefore points at a single condition.
    const Case cases[] = {{"another page", 0, Mode::Pop, false},
                          {"sub pop", 2, Mode::PopSub, false},
                          {"fly disabled", 2, Mode::Pop, true}};
    for (const Case& c : cases) {
        HudManager::pageView()->SetDefaultIndex(c.page);
        calls = 0;
        AgileManager::ClearRecords();
        Rewards().AppendMoney(500, "Test").OnAllComplete([this] { ++calls; });
        if (c.disableFly) Rewards().DisableFly();
        Rewards().Show(c.mode);
        MapFrames(0.5f);
        ASSERT_TRUE(WindowUp()) << c.name;
        Claim();
        EXPECT_FALSE(WindowUp()) << c.name;
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(Rewards().Flow(), RewardFlow::Success) << c.name;
        EXPECT_TRUE(PlaysOf("ItemFly_Diamond1").empty()) << c.name;
        // Lets the closing finish before the next case shows the same window again.
        MapFrames(0.5f);
    }
}

TEST_F(RewardWindowTest, HeartsFlyToTheHeartIconAndAnnounceOnLandingItemsToTheStartButton) {
    ShowHud();
    Rewards().AppendItem(GameItem::Item_AddOneHeart, 1, 0, "Test").AppendItem(GameItem::ItemInGame_Hammer, 2, 0, "Test");
    Rewards().OnAllComplete([this] { ++calls; });
    Rewards().Show(Mode::Pop);
    MapFrames(0.5f);
    // The heart was appended first, yet the item takes slot 0: slots follow the window's own
    // order, not the order of appending. The flights below come in slot order, so flight 0 is the
    // hammer and flight 1 the heart.
    ASSERT_EQ(window->SlotClasses(), (std::vector<ResType>{ResType::Item, ResType::MaxHeart}));
    int heartChanges = 0;
    Listen(MessageName::ON_HEART_CHANGE, [&] { ++heartChanges; });
    AgileManager::ClearRecords();
    Claim();
    const auto flights = PlaysOf("ItemFly");
    ASSERT_EQ(flights.size(), 2u);
    EXPECT_NEAR(flights[0]->to.x, HudManager::itemPos.x, 1e-3f);
    EXPECT_NEAR(flights[0]->to.y, HudManager::itemPos.y, 1e-3f);
    EXPECT_NEAR(flights[1]->to.x, HudManager::heartPos.x, 1e-3f);
    EXPECT_NEAR(flights[1]->to.y, HudManager::heartPos.y, 1e-3f);
    // If both icons stood at the same x, the target checks above could not tell a swapped flight
    // from a right one.
    EXPECT_NE(HudManager::heartPos.x, HudManager::itemPos.x);
    EXPECT_EQ(heartChanges, 0) << "the heart announces itself when it lands";
    MapUntil([&] { return calls > 0; }, 2.0f);
    EXPECT_EQ(heartChanges, 1);
    EXPECT_EQ(calls, 1);
}

TEST_F(RewardWindowTest, AStandingBoxOpensOnTheFirstTapAndOnlyTheSecondClaims) {
    Rewards().AppendCoins(100, "Test").AppendMoney(20, "Test").BoxId(3).BoxType(0).OnAllComplete([this] { ++calls; });
    Rewards().Show(Mode::Pop);
    MapFrames(0.5f);
    ASSERT_TRUE(window->IsFromBox());
    EXPECT_FALSE(SlotShown(0)) << "the slots wait inside the box";
    AgileManager::ClearRecords();
    Claim();
    EXPECT_TRUE(WindowUp());
    EXPECT_FALSE(window->IsFromBox());
    const auto jumps = PlaysOf("Reward_Jump_Parent");
    ASSERT_EQ(jumps.size(), 2u);
    // A play is recorded with its planned start, which may lie ahead. Claim has already run one
    // frame since the tap, so 0.2 s less one frame remains.
    EXPECT_NEAR(jumps[0]->startTime - Timer::GetGameTimeSinceStartUp(), 0.2f - kDt, 2 * kDt) << "the slots jump out after 0.2 s";
    MapFrames(1.0f);
    EXPECT_TRUE(SlotShown(0));
    EXPECT_TRUE(SlotShown(1));
    // Opening the box must not complete the flow; only the claim that follows may run the
    // callback.
    EXPECT_EQ(calls, 0);
    Claim();
    EXPECT_FALSE(WindowUp());
    EXPECT_EQ(calls, 1);
}

TEST_F(RewardWindowTest, ASecondShowWithoutNewItemsLogsAndKeepsTheLayout) {
    // Bypasses the builder and hands the window its haul directly. The single amount of 40 fills
    // one slot, which is the count expected at the end.
    window->SetItems(0, 40, std::vector<int>(GameRewardManager::kItemSlots, 0));
    UIWindowManager::Show<UINewItem>(window);
    MapFrames(0.5f);
    EXPECT_EQ(log->Count("需要先调用SetItems方法"), 0);
    UIWindowManager::Hide<UINewItem>(window);
    MapFrames(0.5f);
    // One SetItems call serves one Show. This second Show has no new haul, so it logs once and
    // leaves the single slot as it was.
    UIWindowManager::Show<UINewItem>(window);
    EXPECT_EQ(log->Count("需要先调用SetItems方法"), 1);
    EXPECT_EQ(window->SlotsInUse(), 1);
}

TEST_F(RewardWindowTest, TheCallbackMayStartANewRewardFlow) {
    ShowHud();
    int second = 0;
    // The callback appends to the builder while the first flow is still finishing. This works only
    // because the builder is reset before the callback runs; a later reset would wipe the new
    // haul.
    Rewards().AppendCoins(10, "Test").DisableFly().OnAllComplete([&] {
        ++calls;
        Rewards().AppendMoney(5, "Test").OnAllComplete([&] { ++second; });
        Rewards().Show(Mode::Pop);
    });
    Rewards().Show(Mode::Pop);
    MapFrames(0.5f);
    Claim();
    EXPECT_EQ(calls, 1);
    // Ending the first flow must not write Success over the state that the callback's own Show has
    // just set.
    EXPECT_EQ(Rewards().Flow(), RewardFlow::PlayAnimation) << "the new flow presents";
    MapFrames(0.5f);
    ASSERT_TRUE(WindowUp());
    // Money alone: the coins of the first haul have not leaked into the second.
    EXPECT_EQ(window->SlotClasses(), std::vector<ResType>{ResType::Money});
    Claim();
    EXPECT_EQ(second, 1);
}

TEST_F(RewardWindowTest, AHaulThatFillsNoSlotClosesAsAnEmptyOne) {
    ShowHud();
    // All amounts are zero, so no slot is filled. The window still pops up and logs the case, and
    // the claim must still close it and run the callback, or whoever waits for the reward would be
    // stuck.
    window->SetItems(0, 0, std::vector<int>(GameRewardManager::kItemSlots, 0)).OnGetRewardComplete([this] { ++calls; });
    UIWindowManager::Pop<UINewItem>(window);
    MapFrames(0.5f);
    EXPECT_EQ(log->Count("fills no slot"), 1);
    Claim();
    EXPECT_FALSE(WindowUp());
    EXPECT_EQ(calls, 1);
}

TEST_F(RewardWindowTest, MoreKindsThanSlotsShowTheFirstNine) {
    // Twelve kinds are money, coins and ten items, three more than the window has slots for. The
    // surplus is reported in one log line, not one per kind.
    Append(12);
    Rewards().DisableFly().Show(Mode::Pop);
    EXPECT_EQ(window->SlotsInUse(), UINewItem::kSlotCount);
    EXPECT_EQ(log->Count("first 9 are shown"), 1);
}

// Without the burst in the pool the diamonds count as landed: the window closes and the flow ends.
class RewardWindowWithoutBurstTest : public RewardWindowTest {
protected:
    // Keeps the burst effect out of the common files, so the claim finds none to play.
    std::set<std::string> SkippedCommonFiles() const override { return {"Effect_Diamond5"}; }
};

TEST_F(RewardWindowWithoutBurstTest, TheMoneySlotCountsAsLandedAtOnce) {
    ShowHud();
    Rewards().AppendMoney(500, "Test").OnAllComplete([this] { ++calls; });
    Rewards().Show(Mode::Pop);
    MapFrames(0.5f);
    // The same 500 money that takes several frames of flight with the burst present must here
    // finish within the single frame Claim runs.
    Claim();
    EXPECT_FALSE(WindowUp());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Rewards().Flow(), RewardFlow::Success) << "the HUD's buttons work again";
    EXPECT_EQ(log->Count("count as landed"), 1);
}

}  // namespace
