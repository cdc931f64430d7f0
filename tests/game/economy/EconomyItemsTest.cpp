// The player's items: which entry a use takes from, the stacks and timed entries, the sweep, the
// throttled save and the saves at pause, the pre-game score, analytics of gains and uses, the
// stored record's checks and the compact cloud form.

#include "tests/game/support/EconomyTestSupport.h"
#include "account/CloudSyncManager.h"
#include "framework/kernel/MessageName.h"
#include "player/GlobalVars.h"

namespace economytest {
namespace {

using Item = GameUserItemManager::GameUserItem;
using Type = GameUserItemManager::UserItemType;

class ItemsTest : public EconomyTest {
protected:
    // Asks for the instance on each call, so tests that restart the run do not hold on to a
    // reference from before it.
    static GameUserItemManager& Items() { return *GameUserItemManager::Instance(); }
    // A timed entry ending `seconds` from now (negative: already ended).
    static Item Timed(GameItem item, int count, double seconds) {
        // The end time is stored as a point on the game's UTC clock rather than as a duration, so
        // a negative offset makes an entry that has ended but is still in the list.
        return Item{item, count, Type::Time, GlobalVars::TimeUtcNow().AddSeconds(seconds)};
    }
};

TEST_F(ItemsTest, AUseTakesFromTheTemporaryThenTheSoonestTimedThenTheNormalEntry) {
    // The third argument is the lifetime in minutes; 0 puts the gain on the normal stack.
    GameUserItemManager::AddItem(GameItem::ItemPreGame_Bomb, 4, 0, "Test");
    auto& timed = Items().userItemDatas.m_timerItems;
    timed.push_back(Timed(GameItem::ItemPreGame_Bomb, 1, 600));
    timed.push_back(Timed(GameItem::ItemPreGame_Bomb, 1, 600));   // equal time left: the earlier wins
    timed.push_back(Timed(GameItem::ItemPreGame_Bomb, 1, -30));   // ended, not yet swept: first of all
    // 4 normal and 3 timed entries of 1 make 7, the ended one included.
    EXPECT_EQ(GameUserItemManager::GetItemCount(GameItem::ItemPreGame_Bomb), 7) << "unswept entries still count";
    // Pointers into the list are compared, so the entry itself is checked and not just an equal
    // one. They are taken after the last push_back, which could have moved the elements.
    EXPECT_EQ(GameUserItemManager::GetItem(GameItem::ItemPreGame_Bomb), &timed[2]);
    ASSERT_TRUE(GameUserItemManager::UseItem(GameItem::ItemPreGame_Bomb, 1, "InGame"));
    // The entry used up at index 2 now has a count of 0 and is passed over, though it still has
    // the least time left.
    EXPECT_EQ(GameUserItemManager::GetItem(GameItem::ItemPreGame_Bomb), &timed[0]);
    ASSERT_TRUE(GameUserItemManager::UseItem(GameItem::ItemPreGame_Bomb, 1, "InGame"));
    EXPECT_EQ(GameUserItemManager::GetItem(GameItem::ItemPreGame_Bomb), &timed[1]);
    ASSERT_TRUE(GameUserItemManager::UseItem(GameItem::ItemPreGame_Bomb, 1, "InGame"));
    EXPECT_EQ(timed.size(), 3u) << "spent timed entries stay until they expire";
    EXPECT_EQ(GameUserItemManager::GetItem(GameItem::ItemPreGame_Bomb), &Items().userItemDatas.m_normalItems[0]);

    // A temporary entry is spent first, but outside the level state it is not counted.
    GameUserItemManager::AddTemporaryItem(GameItem::ItemPreGame_Bomb, 2);
    // The two temporary ones are missing from this count, which stays at the 4 normal ones.
    EXPECT_EQ(GameUserItemManager::GetItemCount(GameItem::ItemPreGame_Bomb), 4);
    ASSERT_TRUE(GameUserItemManager::UseItem(GameItem::ItemPreGame_Bomb, 2, "InGame"));
    // Both came off the temporary entry, so the normal stack of 4 is untouched.
    EXPECT_EQ(Items().m_temporaryItem[0].Count, 0);
    EXPECT_EQ(GameUserItemManager::GetItemCount(GameItem::ItemPreGame_Bomb), 4);
}

TEST_F(ItemsTest, AUseLargerThanTheChosenEntryFailsAndASpentStackStaysBesideTheNextGain) {
    Items().userItemDatas.m_timerItems.push_back(Timed(GameItem::ItemInGame_Hammer, 1, 60));
    GameUserItemManager::AddItem(GameItem::ItemInGame_Hammer, 5, 0, "Test");
    // A use is served by one entry only. The timed entry is chosen first and holds 1, so asking
    // for 2 fails although 6 are owned, and nothing is taken.
    EXPECT_FALSE(GameUserItemManager::UseItem(GameItem::ItemInGame_Hammer, 2, "InGame"));
    EXPECT_EQ(GameUserItemManager::GetItemCount(GameItem::ItemInGame_Hammer), 6);

    GameUserItemManager::AddItem(GameItem::ItemInGame_Resort, 1, 0, "Test");
    ASSERT_TRUE(GameUserItemManager::UseItem(GameItem::ItemInGame_Resort, 1, "InGame"));
    GameUserItemManager::AddItem(GameItem::ItemInGame_Resort, 3, 0, "Test");
    const auto& normal = Items().userItemDatas.m_normalItems;
    // The hammers are at index 0, the used-up stack at 1 and the new gain at 2: AddItem does not
    // refill a stack that has reached 0.
    ASSERT_EQ(normal.size(), 3u);
    EXPECT_EQ(normal[1].Count, 0);
    EXPECT_EQ(normal[2].Count, 3);
    EXPECT_EQ(GameUserItemManager::GetItemCount(GameItem::ItemInGame_Resort), 3);
    // 5 hammers and 3 of the other item; the timed hammer is left out here, while the next check
    // adds it and gets 9.
    EXPECT_EQ(GameUserItemManager::GetTotalItemCount(), 8);
    EXPECT_EQ(GameUserItemManager::GetNormalItemCount(), 9) << "the seven boosters, timed entries included";
}

TEST_F(ItemsTest, CountsBelowOneAndUnknownItemsAreRefused) {
    const Lines log;
    GameUserItemManager::AddItem(GameItem::ItemInGame_Hammer, 3, 0, "Test");
    GameUserItemManager::AddItem(GameItem::ItemInGame_Hammer, -2, 0, "Test");
    GameUserItemManager::AddItem(GameItem::ItemInGame_Hammer, 0, 0, "Test");
    // The cast makes an item number that AddItem does not know. It must be refused before it gets
    // into the stored record.
    GameUserItemManager::AddItem(static_cast<GameItem>(22), 1, 0, "Test");
    EXPECT_FALSE(GameUserItemManager::UseItem(GameItem::ItemInGame_Hammer, -2, "InGame"));
    EXPECT_FALSE(GameUserItemManager::UseItem(GameItem::ItemInGame_Hammer, 0, "InGame"));
    EXPECT_FALSE(GameUserItemManager::UseItem(GameItem::None, 1, "InGame"));
    EXPECT_EQ(GameUserItemManager::GetItemCount(GameItem::ItemInGame_Hammer), 3);
    // Six calls above are turned away but five lines contain the word, so one of them fails
    // without it. Keep this in mind when adding a call here.
    EXPECT_EQ(log.Count("refused"), 5);
}

TEST_F(ItemsTest, TheSweepRemovesEndedTimedEntriesEverySixtySecondsOfTheTimerClock) {
    std::vector<Item> timedOut;
    // The listener copies the list, because the manager empties m_removeItems and the test reads
    // the entries after the event.
    Items().OnItemTimeOut.AddListener([&](const std::vector<Item>& list) { timedOut = list; });
    GameUserItemManager::AddItem(GameItem::ItemPreGame_Line, 2, 1, "Test");
    // A default DateTime stands for no end time, and this entry must outlive the sweep.
    Items().userItemDatas.m_timerItems.push_back(Item{GameItem::ItemPreGame_Line, 1, Type::Time, DateTime{}});
    // Wait moves the clock that end times are compared with, but not the Timer clock that paces
    // the sweep. That is how an ended entry can still be counted: 2 + 1 = 3.
    Wait(90);  // the entry has ended, but the Timer clock has not passed 60 s
    Frame();
    EXPECT_EQ(GameUserItemManager::GetItemCount(GameItem::ItemPreGame_Line), 3);
    // 61 frames of one second take the Timer clock past its 60 s.
    for (int i = 0; i < 61; ++i) Frame(1.0f);
    EXPECT_EQ(Items().userItemDatas.m_timerItems.size(), 1u) << "an entry without an end time is never swept";
    ASSERT_EQ(timedOut.size(), 1u);
    // The count of 2 shows that the listener was given the entry that ended, not the one without
    // an end time.
    EXPECT_EQ(timedOut[0].Count, 2);
    EXPECT_TRUE(Items().m_removeItems.empty());
    EXPECT_DOUBLE_EQ(Items().userItemDatas.m_timerItems[0].LeftTimeSeconds(), 0.0);
}

TEST_F(ItemsTest, ChangesAreWrittenTogetherAtMostOnceASecondAndAtPause) {
    for (int i = 0; i < 10; ++i) GameUserItemManager::AddItem(GameItem::ItemInGame_Hammer, 1, 0, "Test");
    Frame();
    EXPECT_FALSE(DB::HasKey("UserItemData")) << "the first second has not passed";
    int frames = 0;
    // The limit of 120 frames, about two seconds, turns a save that does not come into a failed
    // check instead of an endless loop.
    while (!DB::HasKey("UserItemData") && frames < 120) {
        Frame();
        ++frames;
    }
    ASSERT_TRUE(DB::HasKey("UserItemData"));
    // Ten gains of 1 were merged into one stack and are written as a single record.
    EXPECT_NE(DB::GetString("UserItemData").find("\"Count\":10"), std::string::npos);
    // A change half a second after the save is written about half a second later.
    for (int i = 0; i < 30; ++i) Frame();
    // The marker text replaces the saved record, so the next write can be noticed by the marker
    // being gone.
    DB::SetString("UserItemData", "written");
    GameUserItemManager::AddItem(GameItem::ItemInGame_Hammer, 1, 0, "Test");
    int waited = 0;
    while (DB::GetString("UserItemData") == "written" && waited < 120) {
        Frame();
        ++waited;
    }
    // 30 frames had already passed since the save, so about 30 more complete the second. The
    // tolerance of 2 allows for rounding of the frame times.
    EXPECT_NEAR(waited, 31, 2);
    // Nothing more is written while nothing changes.
    DB::SetString("UserItemData", "written");
    // 90 frames are about 1.5 s, longer than the one-second throttle, so a write made without a
    // change would show up here.
    for (int i = 0; i < 90; ++i) Frame();
    EXPECT_EQ(DB::GetString("UserItemData"), "written");
    DB::SetString("UserItemData", "");

    // At pause a pending save is written at once.
    GameUserItemManager::AddItem(GameItem::ItemInGame_Resort, 1, 0, "Test");
    // No frame runs after the gain, so the throttled save cannot be the one that writes it.
    Items().WritePendingSave();
    EXPECT_NE(DB::GetString("UserItemData").find("\"Item\":6"), std::string::npos);
    Restart();
    // 10 from the first loop and 1 from the later gain, both read back from the stored record.
    EXPECT_EQ(GameUserItemManager::GetItemCount(GameItem::ItemInGame_Hammer), 11);
    EXPECT_EQ(GameUserItemManager::GetItemCount(GameItem::ItemInGame_Resort), 1);
}

// The uses are counted in the database. The mark stays 0 after the first use, turns to 1 at the
// second and stays 1 at the third, so the score is added once.
TEST_F(ItemsTest, TheSecondPreGameUseOfThePlayersLifeAddsTheBoosterScore) {
    GameUserItemManager::AddItem(GameItem::ItemPreGame_Rainbow, 5, 0, "Test");
    const int expectedStored[] = {1, 2, 3};
    const int expectedMark[] = {0, 1, 1};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(GameUserItemManager::UseItem(GameItem::ItemPreGame_Rainbow, 1, "PreGame"));
        EXPECT_EQ(DB::GetInt("TotalUsedPreGameItemCount"), expectedStored[i]);
        EXPECT_EQ(DB::GetInt("AddedHighValueScoreUseBooster"), expectedMark[i]);
    }
    // A use from "InGame" succeeds in the same way but leaves the pre-game count at 3.
    GameUserItemManager::UseItem(GameItem::ItemPreGame_Rainbow, 1, "InGame");
    EXPECT_EQ(DB::GetInt("TotalUsedPreGameItemCount"), 3);
}

TEST_F(ItemsTest, GainsAndUsesAreReportedInTheirFamily) {
    GameUserItemManager::AddItem(GameItem::ItemPreGame_Bomb, 2, 0, "Shop");
    EXPECT_EQ(GaCount("Resources:Get:TotalItem"), 1);
    EXPECT_EQ(GaCount("Item:Normal:Get:ItemPreGame_Bomb"), 1);
    EXPECT_EQ(GaCount("Resources:Get:Item:Shop"), 1);
    EXPECT_EQ(EventCount("FireBase", "earn_virtual_currency"), 1);
    // A lifetime of 5 minutes moves the gain to the time-limit family, and its empty source is
    // reported as "Empty".
    GameUserItemManager::AddItem(GameItem::ItemPreGame_Bomb, 1, 5, "");
    EXPECT_EQ(GaCount("Resources:Get:TotalTimeLimitItem"), 1);
    EXPECT_EQ(GaCount("Item:TimeLimit:Get:ItemPreGame_Bomb"), 1);
    EXPECT_EQ(GaCount("Resources:Get:TimeLimitItem:Empty"), 1);

    ASSERT_TRUE(GameUserItemManager::UseItem(GameItem::ItemPreGame_Bomb, 1, "PreGame"));  // the timed entry
    EXPECT_EQ(GaCount("Item:TimeLimit:Cost:ItemPreGame_Bomb"), 1);
    EXPECT_EQ(GaCount("Resources:Cost:TotalTimeLimitItem"), 1);
    EXPECT_EQ(GaCount("Resources:Cost:TimeLimitItem:PreGame"), 1);
    // The timed entry was used up just above, so this use falls to the normal stack and is
    // reported in the normal family.
    ASSERT_TRUE(GameUserItemManager::UseItem(GameItem::ItemPreGame_Bomb, 1, " "));
    EXPECT_EQ(GaCount("Resources:Cost:TotalItem"), 1);
    EXPECT_EQ(GaCount("Item:Normal:Cost:ItemPreGame_Bomb"), 1);
    EXPECT_EQ(GaCount("Resources:Cost:Item:Empty"), 1);
    EXPECT_EQ(EventCount("FireBase", "spend_virtual_currency"), 2);
    const AnalyticsLog::Event* earn = nullptr;
    for (const auto& e : AnalyticsLog::Events()) {
        // Only the first match is kept: the second gain logs the same event name with a value of
        // 1. The pointer refers into the event log, so nothing may be logged before it is read.
        if (e.name == "earn_virtual_currency" && !earn) earn = &e;
    }
    ASSERT_NE(earn, nullptr);
    EXPECT_EQ(earn->params, (AnalyticsParams{{"virtual_currency_name", "Item1"}, {"value", "2"}}));
}

TEST_F(ItemsTest, AStoredRecordThatDoesNotParseIsMovedAsideAndTheRecordStartsEmpty) {
    Economy::DropRunState();
    // The text breaks off inside an entry, as a write cut short would leave it. It is stored
    // between dropping and resetting the run state, so that the new manager is the one that loads
    // it.
    DB::SetString("UserItemData", "{\"m_normalItems\": [{\"Item\": 1, \"Count\": 3");
    const Lines log;
    Economy::ResetRunState();
    EXPECT_EQ(log.Count("moved to \"UserItemData_Bad\""), 1);
    // The copy must equal the text that failed to parse, character by character, so nothing of the
    // player's record is lost.
    EXPECT_EQ(DB::GetString("UserItemData_Bad"), "{\"m_normalItems\": [{\"Item\": 1, \"Count\": 3");
    EXPECT_EQ(DB::GetString("UserItemData"), "");
    // A failed parse still ends in a loaded, empty record, and the manager can go on working.
    EXPECT_TRUE(Items().isLoaded);
    EXPECT_EQ(GameUserItemManager::GetItemCount(GameItem::ItemPreGame_Bomb), 0);

    // Entries that a stored record cannot mean are dropped, the others kept.
    Economy::DropRunState();
    DB::SetString("UserItemData",
                  R"({"m_normalItems":[{"Item":40,"Count":1,"Type":0,"EndTime":0},{"Item":3,"Count":-4,"Type":0,"EndTime":0},)"
                  R"({"Item":3,"Count":2,"Type":0,"EndTime":0}],"m_timerItems":[],"m_backGroundIds":[7]})");
    // Item number 40 and the count of -4 are dropped one by one. The last entry is for the same
    // item as the negative one and still counts in full, as 2.
    Economy::ResetRunState();
    EXPECT_EQ(GameUserItemManager::GetItemCount(GameItem::ItemInGame_Hammer), 2);
    EXPECT_EQ(Items().userItemDatas.m_normalItems.size(), 1u);
    EXPECT_EQ(*GameUserItemManager::GetBackGroundList(), std::vector<int>{7});
}

TEST_F(ItemsTest, TheCompactCloudFormKeepsItsKeyOrderAndConvertsBack) {
    GameUserItemManager::UserItemData data;
    data.m_normalItems.push_back(Item{GameItem::ItemPreGame_Bomb, 3, Type::Normal, DateTime{}});
    engine::Json json;
    to_json(json, data);
    const std::string stored = json.dump();
    const std::string cloud = GameUserItemManager::ConvertToCloudData(stored);
    // The whole text is compared, so the order of the keys matters as well as the values: t1 is
    // the item, t2 the type, c the count and e the end time.
    EXPECT_EQ(cloud, R"({"n":[{"t1":1,"t2":0,"c":3,"e":0}],"t":[],"b":[]})");
    EXPECT_EQ(GameUserItemManager::ConverToClientData(cloud), stored);

    // A timed entry carries its end in ticks and comes back to the same end time.
    data.m_timerItems.push_back(Timed(GameItem::ItemInGame_Hammer, 2, 3600));
    // The repeated id checks that the conversion keeps duplicates and their order.
    data.m_backGroundIds = {4, 4};
    to_json(json, data);
    const std::string back = GameUserItemManager::ConverToClientData(GameUserItemManager::ConvertToCloudData(json.dump()));
    GameUserItemManager::UserItemData read;
    ASSERT_TRUE(engine::ParseRecord(back, read));
    // The size is asserted first because the next line reads element 0.
    ASSERT_EQ(read.m_timerItems.size(), 1u);
    EXPECT_EQ(read.m_timerItems[0].EndTime, data.m_timerItems[0].EndTime);
    EXPECT_EQ(read.m_backGroundIds, (std::vector<int>{4, 4}));

    // Three ways to fail give the same empty result: text that is not JSON, a top level that is
    // not an object, and a list key that holds a number.
    EXPECT_EQ(GameUserItemManager::ConvertToCloudData("not json"), "");
    EXPECT_EQ(GameUserItemManager::ConverToClientData("[1, 2]"), "");
    EXPECT_EQ(GameUserItemManager::ConverToClientData(R"({"n": 5})"), "");
}

TEST_F(ItemsTest, CloudEntriesThatCannotBeMeantAreDroppedAndTakenOnlyWithoutALocalRecord) {
    const Lines log;
    // One fault per entry: an unknown item, an unknown type and a negative count in "n", then a
    // negative end time and an end time that is text in "t". The entry with a count of 4 is the
    // only good one.
    const char* cloud = R"({"n":[{"t1":99,"t2":0,"c":1,"e":0},{"t1":1,"t2":7,"c":1,"e":0},{"t1":1,"t2":0,"c":-3,"e":0},)"
                        R"({"t1":2,"t2":0,"c":4,"e":0}],"t":[{"t1":3,"t2":1,"c":1,"e":-5},{"t1":3,"t2":1,"c":1,"e":"x"}],"b":[1]})";
    const std::string client = GameUserItemManager::ConverToClientData(cloud);
    GameUserItemManager::UserItemData read;
    ASSERT_TRUE(engine::ParseRecord(client, read));
    ASSERT_EQ(read.m_normalItems.size(), 1u);
    EXPECT_EQ(read.m_normalItems[0].Item, GameItem::ItemPreGame_Line);
    EXPECT_TRUE(read.m_timerItems.empty());
    // Three entries from "n" and two from "t", each dropped with a line of its own.
    EXPECT_EQ(log.Count("; dropped"), 5);

    // A device with its own record keeps it; one without takes the cloud's and saves it again.
    HollowtopSyncAdapter adapter;
    GameUserItemManager::AddItem(GameItem::ItemInGame_Hammer, 1, 0, "Test");
    // The local record has to be stored before the cloud data arrives, because a stored record is
    // what makes the device keep its own items.
    Items().WritePendingSave();
    adapter.UserItemDataToClient(cloud);
    EXPECT_EQ(GameUserItemManager::GetItemCount(GameItem::ItemPreGame_Line), 0);
    // Item 3 is the hammer, so what goes up to the cloud is still the local record.
    EXPECT_NE(adapter.UserItemDataToCloud().find("\"t1\":3"), std::string::npos);

    Economy::DropRunState();
    // The key is deleted while no run state exists, so the manager that comes next starts without
    // a local record.
    DB::DeleteKey("UserItemData");
    Economy::ResetRunState();
    adapter.UserItemDataToClient(cloud);
    EXPECT_EQ(GameUserItemManager::GetItemCount(GameItem::ItemPreGame_Line), 4);
    // What is stored is exactly the converted text, without the five dropped entries.
    EXPECT_EQ(DB::GetString("UserItemData"), client);
    EXPECT_EQ(Items().m_saveRequestCount, 1) << "saved again by the next throttled save";
    EXPECT_EQ(adapter.UserItemDataToCloud().empty(), false);
}

}  // namespace
}  // namespace economytest
