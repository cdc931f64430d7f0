// The reward records and the reward builder: what Accept grants per kind, the count and icon
// texts, the options and their reset, the presentations and the order of their callback and
// reset, the weighted pick, the checks of records read from outside, and saturation.

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/game/support/SourceTables.h"
#include "tests/game/support/EconomyTestSupport.h"
#include "tests/game/support/ProfileTestSupport.h"
#include "board/GameUitil.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "framework/kernel/MessageName.h"
#include "presentation/agile/AgileDB.h"
#include "presentation/agile/AgileManager.h"

namespace economytest {
namespace {

class RewardTest : public EconomyTest {};

// Shortens the reward records below. Only timed items need the fourth argument. Kinds that carry
// no item pass the rainbow as a filler; it has to be an untimed item, because the count text looks
// at the item for every kind.
CommonReward R(ResType type, GameItem item, int count, int minutes = 0) { return CommonReward{type, item, count, minutes}; }

// Runs one row per reward kind through Accept and compares the profile, the builder's pending
// amounts, the item store, the countdown, the hearts and the flow, so a grant that leaks into
// another owner shows up in its row.
TEST_F(RewardTest, AcceptGrantsEachKindToItsOwnerAndTheOthersChangeNothing) {
    int moneyMessages = 0;
    struct Case {
        CommonReward reward;
        // Expected values after the grant. A freeBombSeconds of -1 is what SecondsLeft reports
        // while no countdown has been started.
        int coins, money, bombs, hammerPending;
        long long freeBombSeconds;
        RewardFlow flow;
    };
    // The timed row shows that minutes decide and the count does not: 9 bombs with 30 minutes give
    // 30 * 60 = 1800 seconds, not nine times that, and no stored bomb.
    const Case cases[] = {
        {R(ResType::Coin, GameItem::ItemPreGame_Rainbow, 250), 250, 0, 0, 0, -1, RewardFlow::HasSavedToLocal},
        {R(ResType::Money, GameItem::ItemPreGame_Rainbow, 40), 0, 40, 0, 0, -1, RewardFlow::HasSavedToLocal},
        {R(ResType::Item, GameItem::ItemPreGame_Bomb, 2), 0, 0, 2, 0, -1, RewardFlow::HasSavedToLocal},
        {R(ResType::Item, GameItem::Item_InfiniteBomb, 9, 30), 0, 0, 0, 0, 1800, RewardFlow::HasSavedToLocal},
        {R(ResType::Step, GameItem::ItemPreGame_Rainbow, 5), 0, 0, 0, 0, -1, RewardFlow::None},
        {R(ResType::Package, GameItem::ItemPreGame_Rainbow, 5), 0, 0, 0, 0, -1, RewardFlow::None},
        {R(ResType::RemoveAds, GameItem::ItemPreGame_Rainbow, 5), 0, 0, 0, 0, -1, RewardFlow::None},
        {R(ResType::MaxHeart, GameItem::ItemPreGame_Rainbow, 5), 0, 0, 0, 0, -1, RewardFlow::None},
        {R(ResType::Dev, GameItem::ItemPreGame_Rainbow, 5), 0, 0, 0, 0, -1, RewardFlow::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reward.type));
        // Rebuilds the fixture for every row, so the expected balances are absolute. Without it
        // the money row would still find the 250 coins of the row before it.
        TearDown();
        SetUp();
        Listen(MessageName::ON_MONEY_ADD, [&moneyMessages] { ++moneyMessages; });
        // The counter is declared outside the loop and shared by the rows, so it starts again at 0
        // before the grant is made.
        moneyMessages = 0;
        // Read before the grant, because the check is that no row moves the heart count, whatever
        // that count is after the set-up.
        const int hearts = HeartManager::heartCount;
        Accept(c.reward, "Test");
        EXPECT_EQ(LocalUser::Current()->Coins, c.coins);
        EXPECT_EQ(LocalUser::Current()->Money, c.money);
        // A grant is booked twice: at once in the profile, and as a pending amount in the builder
        // for the later presentation. Both must agree.
        EXPECT_EQ(Rewards().GetCoins(), c.coins);
        EXPECT_EQ(Rewards().GetMoneys(), c.money);
        EXPECT_EQ(GameUserItemManager::GetItemCount(GameItem::ItemPreGame_Bomb), c.bombs);
        EXPECT_EQ(SecondsLeft("FreeBomb"), c.freeBombSeconds);
        EXPECT_EQ(HeartManager::heartCount, hearts);
        EXPECT_EQ(Rewards().Flow(), c.flow);
        EXPECT_EQ(moneyMessages, c.reward.type == ResType::Money ? 1 : 0) << "money announces 0 on the bus";
        // Kinds that grant nothing leave the flow at None, and the builder then reports nothing to
        // show.
        EXPECT_EQ(Rewards().HasReward(), c.flow == RewardFlow::HasSavedToLocal);
    }
}

TEST_F(RewardTest, AnAddOneHeartRewardGivesOneHeartPerCountedItemWithoutTheHeartMessage) {
    // The hearts have to be loaded first, since the reward adds to the current count: three items
    // on top of 5 hearts make the 8 expected below.
    HeartManager::LoadHeart();
    int heartMessages = 0;
    Listen(MessageName::ON_HEART_CHANGE, [&heartMessages] { ++heartMessages; });
    Accept(R(ResType::Item, GameItem::Item_AddOneHeart, 3), "Mail");
    EXPECT_EQ(HeartManager::heartCount, 8);
    // The pending list is indexed by the numeric value of the item; slot 16 belongs to the heart
    // item. It records the count even though nothing goes into the item store.
    EXPECT_EQ(Rewards().GetItems()[16], 3);
    EXPECT_EQ(GetCountStr(R(ResType::Item, GameItem::Item_AddOneHeart, 3)), "x3");
    EXPECT_EQ(heartMessages, 0);
    EXPECT_EQ(GameUserItemManager::GetItemCount(GameItem::Item_AddOneHeart), 0) << "hearts are not stored items";
}

TEST_F(RewardTest, InfiniteRewardsStackTheirMinutesInThePendingEntryAndTheCountdown) {
    const CommonReward bomb = R(ResType::Item, GameItem::Item_InfiniteBomb, 1, 90);
    Accept(bomb, "Test");
    Accept(bomb, "Test");
    // For a timed item the slot holds minutes instead of a count: 90 + 90 = 180. The countdown
    // holds the same time in seconds, 180 * 60 = 10800.
    EXPECT_EQ(Rewards().GetItems()[14], 180);
    EXPECT_EQ(SecondsLeft("FreeBomb"), 180 * 60);
    // The summed minutes go back into a record to get the text for the whole stack; 180 minutes
    // leave no remainder, so the text has no minute part.
    EXPECT_EQ(GetCountStr(CommonReward{ResType::Item, GameItem::Item_InfiniteBomb, 1, Rewards().GetItems()[14]}), "3h");
}

TEST_F(RewardTest, CountAndIconTexts) {
    struct Case {
        CommonReward reward;
        const char* count;
    };
    // Timed items print hours and minutes and leave out a part that is zero: 90 is 1 hour and 30
    // minutes, 45 has no hour part, and 0 minutes gives no text at all. Untimed items print the
    // count after an x.
    const Case counts[] = {
        {R(ResType::Item, GameItem::Item_InfiniteHeart, 1, 90), "1h30min"},
        {R(ResType::Item, GameItem::Item_InfiniteHeart, 1, 60), "1h"},
        {R(ResType::Item, GameItem::Item_InfiniteHeart, 1, 45), "45min"},
        {R(ResType::Item, GameItem::Item_InfiniteHeart, 1, 0), ""},
        {R(ResType::Coin, GameItem::ItemPreGame_Rainbow, 250), "x250"},
        {R(ResType::Item, GameItem::ItemInGame_Hammer, 3), "x3"},
        // The test is on the item, whatever the kind.
        {R(ResType::Money, GameItem::Item_CollectDouble, 5, 120), "2h"},
    };
    for (const Case& c : counts) EXPECT_EQ(GetCountStr(c.reward), c.count);

    EXPECT_EQ(GetIconStr(R(ResType::Coin, GameItem::ItemPreGame_Rainbow, 1), false), "c_coin_2");
    EXPECT_EQ(GetIconStr(R(ResType::Money, GameItem::ItemPreGame_Rainbow, 1), true), "c_item_gems");
    EXPECT_EQ(GetIconStr(R(ResType::Item, GameItem::ItemInGame_Hammer, 1), false),
              GameUitil::GetPurchasedItemImg(GameItem::ItemInGame_Hammer));
    // The flag matters for timed items: false takes the normal picture, true the shop picture of
    // the same item.
    EXPECT_EQ(GetIconStr(R(ResType::Item, GameItem::Item_InfiniteLine, 1, 30), false),
              GameUitil::GetInfiniteItemImgStr(GameItem::Item_InfiniteLine));
    EXPECT_EQ(GetIconStr(R(ResType::Item, GameItem::Item_InfiniteLine, 1, 30), true),
              GameUitil::GetInfiniteItemImgStrShop(GameItem::Item_InfiniteLine));
    // Guards the hammer comparison above, which would also hold if both sides returned an empty
    // name.
    EXPECT_FALSE(GameUitil::GetPurchasedItemImg(GameItem::ItemInGame_Hammer).empty());
    EXPECT_EQ(GetIconStr(R(ResType::Step, GameItem::ItemPreGame_Rainbow, 1), false), "");

    // A box with a positive iconId shows the gift picture and hides the amount. With iconId 0 it
    // falls back to the icon and count of the reward inside it.
    CommonRewards box;
    box.commonReward = {R(ResType::Coin, GameItem::ItemPreGame_Rainbow, 10)};
    box.iconId = 5;
    EXPECT_EQ(GetIconStr(box), "c_gift_5");
    EXPECT_EQ(GetCountStr(box), "");
    box.iconId = 0;
    EXPECT_EQ(GetIconStr(box), "c_coin_2");
    EXPECT_EQ(GetCountStr(box), "x10");
    // A record with no rewards must give an empty name rather than read a first entry that is not
    // there.
    EXPECT_EQ(GetIconStr(CommonRewards{}), "");
}

// Sets options and pending amounts to values other than their defaults, ends the flow, and then
// compares each field with the reset's table. An option added to the builder needs a line in both
// halves.
TEST_F(RewardTest, OptionsHoldUntilTheResetAndTheResetRestoresItsTable) {
    GameRewardManager& b = Rewards();
    // A new builder starts at box id 0, while the reset further down leaves -1, so the two states
    // are not identical.
    EXPECT_EQ(b.m_boxId, 0) << "at construction";
    EXPECT_EQ(b.Flow(), RewardFlow::None);
    b.BoxId(7).BoxId(0).BoxId(-3);
    EXPECT_EQ(b.m_boxId, 7) << "0 and negative ids are ignored";
    // Each value here differs from what the reset writes; otherwise the checks after Finished
    // would pass without a reset.
    b.BoxType(1).SetTitle(RewardTitle::VipPrivilege).DisableFly().RefreshResources(false).RewardAgile("X");
    b.AppendCoins(3, "Test").OnAllComplete([] {});
    b.Finished();
    // After a reset the flow stays at Success; None is seen only before the first flow.
    EXPECT_EQ(b.Flow(), RewardFlow::Success);
    EXPECT_EQ(b.m_coins, 0);
    EXPECT_EQ(b.m_moneys, 0);
    // One slot for each item value from 0 to 21, so an item value must be below 22 before it is
    // used as an index here.
    EXPECT_EQ(b.m_items, std::vector<int>(22, 0));
    EXPECT_FALSE(b.m_disableFly);
    EXPECT_EQ(b.m_boxId, -1);
    EXPECT_EQ(b.m_flyBox, nullptr);
    EXPECT_EQ(b.m_titleId, RewardTitle::Default);
    EXPECT_EQ(b.m_boxType, 0);
    EXPECT_TRUE(b.m_refreshRes);
    EXPECT_EQ(b.m_rewardAgile, "Reward_Jump");
    EXPECT_FALSE(b.m_onComplete);
    EXPECT_EQ(LocalUser::Current()->Coins, 3) << "the grant stays";

    CommonRewards box;
    box.commonReward = {R(ResType::Coin, GameItem::ItemPreGame_Rainbow, 1)};
    box.iconId = 5;
    // Accepting a whole box also passes its iconId on as the builder's box id.
    Accept(box, "Test");
    EXPECT_EQ(b.m_boxId, 5);
}

TEST_F(RewardTest, ASecondCompletionCallbackThrowsUntilThePresentationHasEnded) {
    GameRewardManager& b = Rewards();
    b.OnAllComplete([] {});
    EXPECT_THROW(b.OnAllComplete([] {}), std::logic_error);
    // The macro above checks only the exception type, so the call is repeated to read the message.
    // The first callback is still stored, which is why it throws again.
    try {
        b.OnAllComplete([] {});
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "不要在OnAllComplete中继续调用OnAllComplete!");
    }
    // Presentations are not held open in this test, so the window ends within Show and frees the
    // callback slot for the next line.
    b.AppendMoney(5, "Test").Show(UIWindowManager::WindowMode::Pop);
    EXPECT_NO_THROW(b.OnAllComplete([] {}));
}

TEST_F(RewardTest, EmptyPresentationsLogRunTheCallbackOnceAndResetAfterIt) {
    const Lines log;
    GameRewardManager& b = Rewards();
    int calls = 0;
    b.OnAllComplete([&] {
        ++calls;
        // Appended inside the callback of an empty presentation: cleared by the reset after it.
        b.AppendCoins(4, "Inside");
    });
    // Nothing is pending, so there is no window to open: Show logs, runs the callback and resets
    // before it returns, as the checks right after it rely on.
    b.Show(UIWindowManager::WindowMode::Pop);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.Count("Empty reward! CurrentPop Empty PopFrom Empty"), 1);
    EXPECT_EQ(b.Flow(), RewardFlow::Success);
    // The reset wipes only the pending amount. The 4 coins had reached the profile when they were
    // appended.
    EXPECT_EQ(b.GetCoins(), 0);
    EXPECT_EQ(LocalUser::Current()->Coins, 4) << "the grant inside the callback stays";
    EXPECT_TRUE(b.Presentations().empty());

    // A callback that sets another one while it runs throws: its own is still stored.
    b.OnAllComplete([&b] { b.OnAllComplete([] {}); });
    // The exception from the inner OnAllComplete passes out through the presentation call to its
    // caller.
    EXPECT_THROW(b.ShowByIdleAnim(nullptr, false), std::logic_error);
    // Empties the callback slot by hand, since the presentation above was left by an exception;
    // the next OnAllComplete would throw if a callback were still stored.
    b.Finished();

    // Coins do not count for the diamond presentation. With 10 coins and no money it is treated as
    // empty, runs the callback and clears the coins.
    b.AppendCoins(10, "Test").OnAllComplete([&] { ++calls; });
    b.ShowByDiamondToPanel(nullptr, nullptr);
    EXPECT_EQ(log.Count("Empty diamond reward!"), 1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(b.GetCoins(), 0);
}

// The idle presentation with the game's animation tables: the copy plays, the shown object stays.
class RewardIdleTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        test_tables::LoadSourceAnimationTables();
    }
    // Drops the running animations and their tables first and the base fixture last, the reverse
    // of SetUp, so no animation state reaches the next test.
    void TearDown() override {
        AgileManager::Reset();
        AgileDB::ResetForTests();
        EconomyTest::TearDown();
    }
    // Steps the engine and the animation player until `done`, for at most `seconds`.
    static bool PlayUntil(const std::function<bool()>& done, float seconds) {
        // Simulates whole frames, so no real time passes. The condition is tested before each step
        // and once more after the loop, so one met by the very last frame still counts.
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
            if (done()) return true;
            engine::Engine::Step(kDt);
            Timer::Tick(kDt);
            AgileManager::Update();
        }
        return done();
    }
};

TEST_F(RewardIdleTest, TheIdleAnimationPlaysOnAPooledCopyAndRunsTheCallbackBeforeTheReset) {
    // Stops here when the animation is missing from the tables, since every later check depends on
    // it being played.
    ASSERT_TRUE(AgileDB::Instance()->Contains(GameRewardManager::kIdleAnim));
    GameRewardManager& b = Rewards();
    engine::GameObject* gift = engine::GameObject::Create("DailyGiftIcon");
    int calls = 0;
    // Starts at -1, a value the builder's coin count does not take here, so a callback that never
    // ran cannot be mistaken for one that read 0.
    int coinsInCallback = -1;
    b.AppendCoins(20, "ShopDailyGift").OnAllComplete([&] {
        ++calls;
        coinsInCallback = b.GetCoins();
    });
    b.ShowByIdleAnim(gift, false);
    EXPECT_EQ(b.Flow(), RewardFlow::PlayAnimation);
    ASSERT_EQ(b.Presentations().size(), 1u);
    EXPECT_EQ(b.Presentations()[0].kind, GameRewardManager::Presentation::Kind::IdleAnim);
    EXPECT_EQ(calls, 0) << "the presentation lasts as long as its animation";
    ASSERT_FALSE(AgileManager::Plays().empty());
    EXPECT_EQ(AgileManager::Plays().back().agile, GameRewardManager::kIdleAnim);
    // A real length means the callback cannot be due at once, which is what makes the frame loop
    // below a proper check of the order.
    EXPECT_GT(AgileManager::Plays().back().duration, 0.5f);
    EXPECT_EQ(gift->GetComponent<UIAgileObject>(), nullptr) << "the animation plays on a copy";

    // Waits at most 3 simulated seconds for the first call; the next line then checks that this
    // same stretch did not bring a second one.
    ASSERT_TRUE(PlayUntil([&] { return calls > 0; }, 3.0f));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(coinsInCallback, 20) << "the callback runs before the reset";
    EXPECT_EQ(b.Flow(), RewardFlow::Success);
    EXPECT_EQ(b.GetCoins(), 0);
    EXPECT_EQ(LocalUser::Current()->Coins, 20);
    EXPECT_TRUE(gift->activeSelf()) << "the shown object is left as it was";
    EXPECT_EQ(gift->GetComponent<UIAgileObject>(), nullptr);

    // Without an object to copy there is nothing to animate: logged, and ended at once.
    const Lines log;
    b.AppendCoins(5, "ShopDailyGift").OnAllComplete([&] { ++calls; });
    // No frame is stepped after this call, so the count going from 1 to 2 proves that it ended
    // inside the call.
    b.ShowByIdleAnim(nullptr, true);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(log.Count("ShowByIdleAnim: no reward object"), 1);
    EXPECT_EQ(b.Flow(), RewardFlow::Success);
    // No reward window exists yet, so the builder finds none.
    EXPECT_EQ(GameRewardManager::GetRewardWindow(), nullptr);
}

TEST_F(RewardTest, AClaimedWindowResetsTheBuilderBeforeItsCallbackSoTheCallbackMayStartANewFlow) {
    // Keeps a window presentation open until EndPresentation is called, which stands for the
    // player's claim. It must be set before Show, which otherwise ends the window by itself.
    GameRewardManager::holdPresentations = true;
    GameRewardManager& b = Rewards();
    std::vector<std::string> order;
    b.AppendMoney(30, "Shop_Code").AppendItem(GameItem::ItemInGame_Hammer, 2, 0, "Shop_Code").BoxId(3);
    b.OnAllComplete([&] {
        // Reads 0 although 30 was appended, because a window resets before its callback. The idle
        // animation does the opposite, and its callback still sees the amount.
        order.push_back("callback with " + std::to_string(b.GetMoneys()));
        // Allowed only because the reset has already emptied the callback slot. If the callback
        // ran first, this would throw, and a later reset would also wipe the 5 coins.
        b.AppendCoins(5, "Next").OnAllComplete([&] { order.push_back("second"); });
    });
    b.Show(UIWindowManager::WindowMode::PopSub);
    ASSERT_EQ(b.Presentations().size(), 1u);
    const GameRewardManager::Presentation& p = b.Presentations().front();
    EXPECT_EQ(p.kind, GameRewardManager::Presentation::Kind::Window);
    EXPECT_EQ(p.mode, UIWindowManager::WindowMode::PopSub);
    EXPECT_EQ(p.moneys, 30);
    // Slot 3 is the hammer. The presentation carries the pending amounts and the box id as they
    // stood when Show was called.
    EXPECT_EQ(p.items[3], 2);
    EXPECT_EQ(p.boxId, 3);
    EXPECT_EQ(b.Flow(), RewardFlow::PlayAnimation);
    EXPECT_TRUE(order.empty()) << "held open until claimed";
    b.EndPresentation();
    // Ending the window runs only the first callback; the second belongs to the new flow and waits
    // for that flow's own presentation.
    EXPECT_EQ(order, std::vector<std::string>{"callback with 0"});
    EXPECT_EQ(b.GetCoins(), 5) << "the new flow's append stays";
    b.Show(UIWindowManager::WindowMode::Pop);
    b.EndPresentation();
    EXPECT_EQ(order.back(), "second");
}

TEST_F(RewardTest, DiamondsFlyIntoThePanelOnTheNextFrameAndThenTheBuilderResets) {
    GameRewardManager& b = Rewards();
    std::vector<int> announced;
    ListenValues(MessageName::ON_MONEY_ADD, [&](const MessageCenter::Values& v) {
        announced.push_back(std::any_cast<int>(v.at(0)));
    });
    int calls = 0;
    b.AppendMoney(25, "Team").OnAllComplete([&] { ++calls; });
    // Appending money already sends a message of its own, so the list is emptied to leave only
    // what the panel announces.
    announced.clear();
    b.ShowByDiamondToPanel(nullptr, nullptr);
    EXPECT_EQ(b.Flow(), RewardFlow::PlayAnimation);
    EXPECT_EQ(calls, 0);
    // The flight is driven by the frames, not by the call above, so the callback count is still 0
    // up to this point.
    Frame();
    Frame();
    EXPECT_EQ(calls, 1);
    // The panel announces the whole amount in a single message.
    EXPECT_EQ(announced, std::vector<int>{25});
    EXPECT_EQ(b.Flow(), RewardFlow::Success);
    EXPECT_EQ(b.GetMoneys(), 0);
}

TEST_F(RewardTest, TheWeightedPickTakesTheFirstEntryWhoseRunningSumPassesTheDraw) {
    const std::vector<RandomCommonReward> oneThree = {{1, {R(ResType::Coin, GameItem::ItemPreGame_Rainbow, 1)}},
                                                      {3, {R(ResType::Coin, GameItem::ItemPreGame_Rainbow, 2)}}};
    // Weights 1 and 3 give running sums 1 and 4. Draw 0 is below 1 and takes entry 0; draws 1, 2
    // and 3 are not below 1 but are below 4 and take entry 1.
    const int expected[] = {0, 1, 1, 1};
    for (int r = 0; r < 4; ++r) EXPECT_EQ(GameRewardManager::PickIndex(oneThree, r), expected[r]) << r;
    const std::vector<RandomCommonReward> zeros = {{0, {}}, {0, {}}};
    int index = -1;
    // With a weight sum of 0 no running sum can pass a draw, and the first entry is taken. The
    // result points into the caller's list, so that list must outlive it.
    EXPECT_EQ(GameRewardManager::GetRandomReward(zeros, index), &zeros[0].rewards);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(GameRewardManager::GetRandomReward({}, index), nullptr);
    // Weights whose sum passes the 32-bit range are summed in 64 bits.
    const std::vector<RandomCommonReward> big = {{INT_MAX, {}}, {INT_MAX, {}}};
    // The draw lies above the first sum, INT_MAX, and below the second, twice INT_MAX, so it must
    // land on entry 1. A 32-bit sum would overflow at the second entry.
    EXPECT_EQ(GameRewardManager::PickIndex(big, static_cast<long long>(INT_MAX) + 5), 1);
    // These draws are random, so only the range of the index can be checked.
    for (int i = 0; i < 20; ++i) {
        GameRewardManager::GetRandomReward(big, index);
        EXPECT_TRUE(index == 0 || index == 1);
    }
    // Expected hits for 8 draws are the draws times each share of the weight: 8 * 1/4 = 2 and 8 *
    // 3/4 = 6.
    EXPECT_EQ(GameRewardManager::GetExpectCount(oneThree, 8), (std::vector<float>{2.0f, 6.0f}));
}

TEST_F(RewardTest, RewardRecordsFromOutsideDropUnknownKindsAndItemsAndReadNegativeAmountsAsZero) {
    const Lines log;
    // Three of the five entries must go: kind 9, item 30 and item 22, the first value past the
    // catalogue. The coin entry stays with its negative numbers read as 0, and the hammer entry
    // stays unchanged.
    const char* text = R"({"commonReward": [
        {"type": 9, "gameItem": 0, "count": 5, "timeLimit": 0},
        {"type": 1, "gameItem": 30, "count": 5, "timeLimit": 0},
        {"type": 1, "gameItem": 22, "count": 5, "timeLimit": 0},
        {"type": 5, "gameItem": 0, "count": -7, "timeLimit": -3},
        {"type": 1, "gameItem": 3, "count": 2, "timeLimit": 0}], "iconId": 0})";
    CommonRewards rewards;
    ASSERT_TRUE(engine::ParseRecord(text, rewards));
    ASSERT_EQ(rewards.commonReward.size(), 2u);
    EXPECT_EQ(rewards.commonReward[0].type, ResType::Coin);
    EXPECT_EQ(rewards.commonReward[0].count, 0);
    EXPECT_EQ(rewards.commonReward[0].timeLimit, 0);
    EXPECT_EQ(rewards.commonReward[1].gameItem, GameItem::ItemInGame_Hammer);
    EXPECT_EQ(log.Count("ResType 9 is not a reward kind"), 1);
    EXPECT_EQ(log.Count("item 30 is not in the catalogue"), 1);
    EXPECT_EQ(log.Count("item 22 is not in the catalogue"), 1);
    // One line for the count of -7 and one for the time limit of -3. It is counted before the
    // second parse, whose text holds a negative weight too.
    EXPECT_EQ(log.Count("is negative; read as 0"), 2);

    RandomCommonReward entry;
    // An entry that loses its only reward still parses; it is kept with weight 0 and an empty
    // list.
    ASSERT_TRUE(engine::ParseRecord(R"({"weight": -4, "rewards": [{"type": 12}]})", entry));
    EXPECT_EQ(entry.weight, 0);
    EXPECT_TRUE(entry.rewards.empty());

    // An item outside the catalogue appended directly grants nothing.
    Rewards().AppendItem(static_cast<GameItem>(40), 3, 0, "Test");
    // The lower bound needs its own check: as an index, -1 would reach in front of the first slot.
    Rewards().AppendItem(static_cast<GameItem>(-1), 3, 0, "Test");
    EXPECT_FALSE(Rewards().HasReward());
    EXPECT_EQ(log.Count("is not in the catalogue; nothing granted"), 2);
}

TEST_F(RewardTest, ABlankSourceIsLoggedAndStillGranted) {
    const Lines log;
    // A source that is only a space counts as blank as well. Each append logs its own line, three
    // in all, and still returns the builder, so the chain goes on.
    Rewards().AppendCoins(3, " ").AppendMoney(2, "").AppendItem(GameItem::ItemInGame_Resort, 1, 0, "");
    EXPECT_EQ(log.Count("没有设置奖励来源!"), 3);
    EXPECT_EQ(LocalUser::Current()->Coins, 3);
    EXPECT_EQ(LocalUser::Current()->Money, 2);
    EXPECT_EQ(GameUserItemManager::GetItemCount(GameItem::ItemInGame_Resort), 1);
}

TEST_F(RewardTest, BalancesAndPendingCountsSaturateInsteadOfWrapping) {
    HeartManager::LoadHeart();
    profile_test::SetCoins(INT_MAX - 5);
    profile_test::SetMoney(INT_MAX - 5);
    GameRewardManager& b = Rewards();
    // The balances start 5 below the limit, so the first 100 already fills them. The pending
    // amounts start at 0 and reach the limit only with the second append, 100 + INT_MAX.
    b.AppendCoins(100, "Test").AppendCoins(INT_MAX, "Test");
    b.AppendMoney(100, "Test").AppendMoney(INT_MAX, "Test");
    b.AppendItem(GameItem::ItemInGame_Hammer, INT_MAX, 0, "Test").AppendItem(GameItem::ItemInGame_Hammer, INT_MAX, 0, "Test");
    b.AppendItem(GameItem::Item_AddOneHeart, INT_MAX, 0, "Test").AppendItem(GameItem::Item_AddOneHeart, 10, 0, "Test");
    // Two limits are met here: the summed minutes stop at INT_MAX, and so do the seconds, although
    // that many minutes times 60 would be far larger.
    b.AppendItem(GameItem::Item_InfiniteRainbow, 1, INT_MAX, "Test").AppendItem(GameItem::Item_InfiniteRainbow, 1, INT_MAX, "Test");
    struct Row {
        const char* what;
        // Wider than the limit it is compared with, so a countdown past the int range would show
        // as a wrong number instead of being cut to fit.
        long long value;
    };
    const Row rows[] = {
        {"coins", LocalUser::Current()->Coins},
        {"money", LocalUser::Current()->Money},
        {"hammers", GameUserItemManager::GetItemCount(GameItem::ItemInGame_Hammer)},
        {"hearts", HeartManager::heartCount},
        {"pending coins", b.GetCoins()},
        {"pending money", b.GetMoneys()},
        {"pending hammers", b.GetItems()[3]},
        {"pending hearts", b.GetItems()[16]},
        {"pending infinite minutes", b.GetItems()[11]},
        {"infinite seconds", SecondsLeft("FreeRainbow")},
    };
    for (const Row& r : rows) EXPECT_EQ(r.value, INT_MAX) << r.what;
    // A grant on a balance that is already full leaves it at the limit, here by way of Accept
    // instead of the builder's own append.
    Accept(R(ResType::Money, GameItem::ItemPreGame_Rainbow, 1), "Test");
    EXPECT_EQ(LocalUser::Current()->Money, INT_MAX);
}

}  // namespace
}  // namespace economytest
