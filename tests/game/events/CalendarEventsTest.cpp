// The daily ad gift, the level treasure and the challenge on a test clock: when the gift pops and
// what it pays (once, across a cut-short grant), the treasure's weekly window with its counters,
// countdown and late hand-out, and the challenge's record types and dormant manager.

#include <memory>
#include <stdexcept>
#include <string>

#include "economy/offers/OnceMark.h"
#include "engine/core/Random.h"
#include "events/challenge/ChallengeManager.h"
#include "events/dailyreward/DailyAdsReward.h"
#include "events/leveltreasure/LevelTreasureManager.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/records/EventSettings.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "player/GlobalVars.h"
#include "tests/board/BoardTestSupport.h"
#include "tests/game/support/EconomyTestSupport.h"

namespace economytest {
namespace {

// Drives the event modules by writing the player's stage, the stored counters and the clock first,
// then asking the module to decide again. The gift is reached through static calls, while the
// treasure and challenge managers are built by the test and decide in DetectActive, which must
// follow a change of stage, switch or date. State is shared through process-wide instances, the
// preference store and the grant hook, so the tests install what they need before a manager
// decides and clear it afterwards. Killed is thrown from the hook to leave a grant halfway, after
// which the balances are reloaded as a new run would do.
struct Killed : std::runtime_error {
    Killed() : std::runtime_error("killed between the grant and its mark") {}
};

// A default system_clock time_point is the Unix epoch, so adding UnixSeconds gives the moment that
// the DateTime stands for.
void SetLocal(DateTime local) {
    engine::Clock::SetUtc(std::chrono::system_clock::time_point{} + std::chrono::seconds(local.UnixSeconds()));
}

class DailyAdsRewardTest : public EconomyTest {
protected:
    void TearDown() override {
        // The hook is a global. Clearing it here covers a test that an ASSERT ended early; a hook
        // left behind would throw inside the next test's grant.
        offers::betweenGrantAndMark = nullptr;
        EconomyTest::TearDown();
    }
};

// Walks one player upwards through the stages, so the rows depend on their order: a pop counts
// from the stage where the window was last shown, not from the stage where it became due.
TEST_F(DailyAdsRewardTest, TheStageRulePopsAtFiveThenEverySixStagesUntilTaken) {
    struct Row {
        int stage;
        bool due;
        bool shows;  // the window shows at this stage (the pop is taken)
    };
    // Shown at 5, the gift is next due at 5 + 6 = 11. It is not shown there, so it stays due at
    // 12; shown at 12, it comes back at 12 + 6 = 18 and not at 17.
    const Row rows[] = {{4, false, false}, {5, true, true}, {6, false, false}, {10, false, false},
                        {11, true, false}, {12, true, true}, {17, false, false}, {18, true, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stage);
        LocalUser::Current()->AvailabeStage = r.stage;
        EXPECT_EQ(GlobalVars::NeedPopUIDailyReward(), r.due);
        // OnShown moves the starting point of the six-stage count, so it has to run after the due
        // check of the same row.
        if (r.shows) DailyAdsReward::OnShown(r.stage);
    }
    ASSERT_TRUE(DailyAdsReward::Grant(GameItem::ItemPreGame_Bomb));
    // Stage 30 is past 18 + 6 = 24, so the stage rule alone would make the gift due; what holds it
    // back is the grant just made.
    LocalUser::Current()->AvailabeStage = 30;
    EXPECT_FALSE(GlobalVars::NeedPopUIDailyReward()) << "taken today";
    EXPECT_FALSE(DailyAdsReward::Grant(GameItem::ItemPreGame_Bomb)) << "a second answer pays nothing";
}

TEST_F(DailyAdsRewardTest, TheBoosterDrawIsAThirdEachAndTheGiftPaysMoneyAHeartAndThatBooster) {
    struct Draw {
        int roll;
        GameItem booster;
    };
    // Both edges of each band are tried: 1 to 33 is the rainbow, 34 to 66 the bomb and 67 to 99
    // the line, 33 rolls apiece.
    for (const Draw& d : {Draw{1, GameItem::ItemPreGame_Rainbow}, Draw{33, GameItem::ItemPreGame_Rainbow},
                          Draw{34, GameItem::ItemPreGame_Bomb}, Draw{66, GameItem::ItemPreGame_Bomb},
                          Draw{67, GameItem::ItemPreGame_Line}, Draw{99, GameItem::ItemPreGame_Line}})
        EXPECT_EQ(DailyAdsReward::BoosterOf(d.roll), d.booster) << d.roll;
    // A fixed seed makes the fifty draws repeatable. They check that a draw yields one of the
    // three boosters, not how often each comes up.
    engine::Random::InitState(7);
    for (int i = 0; i < 50; ++i) {
        const GameItem g = DailyAdsReward::DrawBooster();
        EXPECT_TRUE(g == GameItem::ItemPreGame_Rainbow || g == GameItem::ItemPreGame_Bomb || g == GameItem::ItemPreGame_Line);
    }

    // Money and the ad count are compared with their values before the grant, so the test does not
    // depend on what a new player starts with.
    const int money = LocalUser::Current()->Money;
    const int ads = LocalUser::AdsCountToday();
    ASSERT_TRUE(DailyAdsReward::Grant(GameItem::ItemPreGame_Line));
    EXPECT_EQ(LocalUser::Current()->Money, money + 50);
    EXPECT_EQ(GameUserItemManager::GetItemCount(GameItem::ItemPreGame_Line), 1);
    EXPECT_EQ(GameUserItemManager::GetItemCount(GameItem::ItemPreGame_Rainbow), 0);
    EXPECT_EQ(LocalUser::AdsCountToday(), ads + 1);
    EXPECT_EQ(DB::GetInt("GetDailyReward", 0), 1);
}

TEST_F(DailyAdsRewardTest, AGiftCutShortBetweenItsGrantAndItsMarkPaysOnceAtTheNextRun) {
    // Writes the balance to the store and loads it back, so memory and store agree before the
    // grant and the later reload has a stored value to return to.
    DB::SetInt(LocalUser::kMoneyKey, 0);
    LocalUser::Current()->LoadBalances();
    const int money = LocalUser::Current()->Money;
    offers::betweenGrantAndMark = [](std::string_view owner) {
        EXPECT_EQ(owner, DailyAdsReward::kTag);
        // Ending the batch with false, before the throw, keeps the half-made grant out of the
        // store; the unchanged balance after the reload shows it.
        DB::EndBatch(false);
        throw Killed();
    };
    EXPECT_THROW(DailyAdsReward::Grant(GameItem::ItemPreGame_Bomb), Killed);
    // Must be emptied before the second grant, which would otherwise be cut short in the same way.
    offers::betweenGrantAndMark = nullptr;
    // A killed program writes nothing more: the next run reads the store as the batch left it.
    Economy::DropRunState();
    Economy::ResetRunState();
    LocalUser::Current()->LoadBalances();
    EXPECT_EQ(LocalUser::Current()->Money, money);
    EXPECT_FALSE(DailyAdsReward::Taken()) << "still due";
    ASSERT_TRUE(DailyAdsReward::Grant(GameItem::ItemPreGame_Bomb));
    EXPECT_FALSE(DailyAdsReward::Grant(GameItem::ItemPreGame_Bomb));
    // A second restart shows that the repeated grant reached the store: one payment of 50 and one
    // bomb, although Grant was called three times.
    Restart();
    LocalUser::Current()->LoadBalances();
    EXPECT_EQ(LocalUser::Current()->Money, money + 50);
    EXPECT_EQ(GameUserItemManager::GetItemCount(GameItem::ItemPreGame_Bomb), 1);
}

// The treasure of 5, 10 and 20 stages, each paying 100 * level money.
std::unique_ptr<LevelTreasureConfig> Treasures(int count = 3) {
    // The count picks the first entries of the stage list, so it may be at most 4. With 3 the
    // treasures need 5, 10 and 20 passes and pay 100, 200 and 300.
    auto config = std::make_unique<LevelTreasureConfig>();
    const int stages[] = {5, 10, 20, 40};
    for (int i = 0; i < count; ++i)
        config->tasks.push_back(
            {stages[i], CommonRewards{{CommonReward{ResType::Money, GameItem::ItemPreGame_Rainbow, 100 * (i + 1), 0}}, 0}});
    return config;
}

// Gives each test an open treasure event whose only missing condition is the date: the switch is
// on, the player stands at stage 40 of 100 and three treasures are configured.
class LevelTreasureTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        auto switches = std::make_unique<ModuleSwitch>();
        switches->LevelTreasure = {"LevelTreasure", true};
        ModuleSwitch::SetInstance(std::move(switches));
        HollowtopSettingData::SetInstance(std::make_unique<HollowtopSettingData>());
        // The released stages leave fewer than 30 above the open stage, so a test sets its own count.
        GlobalVars::CurrentStageToRoomConfig = {100, 3};
        // Hands out the address of the global record instead of a copy, so a test that changes the
        // record is seen at the next read.
        HollowtopSettingData::CurrentStageToRoomConfig = [] { return &GlobalVars::CurrentStageToRoomConfig; };
        LevelTreasureConfig::SetInstance(Treasures());
        LocalUser::Current()->AvailabeStage = 40;
        treasure = std::make_unique<LevelTreasureManager>();
    }
    void TearDown() override {
        // The manager goes first, while the configuration, settings and switch it works with still
        // exist; they are then removed in the reverse order of SetUp.
        treasure.reset();
        LevelTreasureConfig::SetInstance(nullptr);
        HollowtopSettingData::CurrentStageToRoomConfig = nullptr;
        HollowtopSettingData::SetInstance(nullptr);
        ModuleSwitch::SetInstance(nullptr);
        EconomyTest::TearDown();
    }
    std::unique_ptr<LevelTreasureManager> treasure;
};

TEST_F(LevelTreasureTest, MondayOpensTheWindowToTheEndOfWednesdayAndLaterDetectionsKeepIt) {
    SetLocal(DateTime::FromParts(2026, 12, 21, 15, 0, 0));  // Monday
    // Leftovers of an earlier window: unless they are cleared, the new one would begin with 9
    // passes and two treasures taken.
    DB::SetInt("LevelPassCount", 9);
    DB::SetInt("CollectedRewardLevel", 2);
    treasure->DetectActive();
    ASSERT_TRUE(treasure->IsActive());
    EXPECT_EQ(treasure->PassedCount(), 0) << "a new window clears its counters";
    EXPECT_EQ(treasure->GotRewardLevel(), 0);
    // From Monday 15:00, 9 hours remain of that day, and Tuesday and Wednesday add two full days:
    // 32400 + 172800 = 205200 seconds.
    EXPECT_EQ(SecondsLeft(LevelTreasureManager::LEVELTREASURE_TIME), 9 * 3600 + 2 * 86400);

    treasure->AddPassCount(7);
    SetLocal(DateTime::FromParts(2026, 12, 23, 23, 0, 0));  // Wednesday, an hour before the end
    Frame();
    treasure->DetectActive();
    EXPECT_TRUE(treasure->IsActive());
    EXPECT_EQ(treasure->PassedCount(), 7) << "the running window keeps its count";
    // Seven passes reach the treasure at 5 but not the one at 10, so the level is 1.
    EXPECT_EQ(treasure->CurrentLevel(), 1);
    EXPECT_EQ(treasure->State().dump(), R"({"active":true,"passed":7,"collected":0})");
}

TEST_F(LevelTreasureTest, AfterTheWindowEndsEarnedTreasuresAreHandedOutOnceInLevelOrder) {
    SetLocal(DateTime::FromParts(2026, 12, 21, 15, 0, 0));
    treasure->DetectActive();
    treasure->AddPassCount(12);
    // Takes treasure 1 inside the window, so the later hand-out has to start at treasure 2. The
    // balance is read after this call and leaves its 100 out.
    treasure->GetTreasure(1);
    const int money = LocalUser::Current()->Money;
    SetLocal(DateTime::FromParts(2026, 12, 24, 0, 0, 1));  // Thursday
    Frame();
    treasure->DetectActive();
    EXPECT_FALSE(treasure->IsActive()) << "Thursday lies outside the window";
    EXPECT_TRUE(treasure->needPopUI);
    EXPECT_EQ(treasure->GotRewardLevel(), 2) << "treasure 2 of 5/10/20 with 12 passed; 3 is not earned";
    EXPECT_EQ(LocalUser::Current()->Money, money + 200);
    // Lowering the flag by hand makes the next check meaningful: it would rise again if the second
    // detection paid anything.
    treasure->needPopUI = false;
    treasure->DetectActive();
    EXPECT_FALSE(treasure->needPopUI) << "handed out once";
    EXPECT_EQ(LocalUser::Current()->Money, money + 200);
}

TEST_F(LevelTreasureTest, TheWindowNeedsItsStagesItsWeekdaysAndAnUntakenTreasure) {
    struct Case {
        const char* what;
        DateTime at;
        int stage;
        int collected;
        bool active;
    };
    // The cases sit on both sides of each limit. With the last stage set to 100, stage 71 leaves
    // 29 stages and is refused, while stage 70 leaves exactly 30 and is accepted.
    const Case cases[] = {
        {"Monday", DateTime::FromParts(2026, 12, 21, 0, 0, 0), 40, 0, true},
        {"Wednesday's last second", DateTime::FromParts(2026, 12, 23, 23, 59, 59), 40, 0, true},
        {"Sunday", DateTime::FromParts(2026, 12, 20, 12, 0, 0), 40, 0, false},
        {"Thursday", DateTime::FromParts(2026, 12, 24, 0, 0, 0), 40, 0, false},
        {"below the open stage", DateTime::FromParts(2026, 12, 21, 12, 0, 0), 34, 0, false},
        {"29 stages left", DateTime::FromParts(2026, 12, 21, 12, 0, 0), 71, 0, false},
        {"30 stages left", DateTime::FromParts(2026, 12, 21, 12, 0, 0), 70, 0, true},
        {"every treasure taken", DateTime::FromParts(2026, 12, 21, 12, 0, 0), 40, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        // The manager is shared by the cases, so a countdown from an earlier one has to go; a
        // window still running would be kept instead of being decided anew.
        if (Countdowns().HasCountDown(LevelTreasureManager::LEVELTREASURE_TIME))
            Countdowns().RemoveCountDown(LevelTreasureManager::LEVELTREASURE_TIME);
        Frame();
        SetLocal(c.at);
        LocalUser::Current()->AvailabeStage = c.stage;
        DB::SetInt("CollectedRewardLevel", c.collected);
        treasure->DetectActive();
        EXPECT_EQ(treasure->IsActive(), c.active);
    }
}

TEST_F(LevelTreasureTest, CurrentLevelAndFewerThanThreeTreasures) {
    // A threshold counts as reached when it is met exactly: 19 passes give level 2 and 20 give
    // level 3, where the level stays however many more follow. The first element names the pair
    // type, from which the bare braces after it are deduced.
    for (const auto& [passed, level] : {std::pair{0, 0}, {4, 0}, {5, 1}, {7, 1}, {19, 2}, {20, 3}, {500, 3}}) {
        DB::SetInt("LevelPassCount", passed);
        EXPECT_EQ(treasure->CurrentLevel(), level) << passed;
    }
    LevelTreasureConfig::SetInstance(Treasures(2));
    const boardtest::CapturedLog log;
    SetLocal(DateTime::FromParts(2026, 12, 21, 12, 0, 0));
    // Fifty passes exceed both remaining thresholds, so the refusals below come from the number of
    // treasures and not from missing passes.
    DB::SetInt("LevelPassCount", 50);
    treasure->DetectActive();
    treasure->GetTreasure(3);
    EXPECT_FALSE(treasure->IsActive());
    EXPECT_FALSE(treasure->CanGetReward(1));
    // Detecting, taking and asking for a reward all meet the short list, yet it is reported once.
    EXPECT_EQ(log.Count("tasks holds 2 treasures, 3 are needed"), 1);
    EXPECT_EQ(treasure->GotRewardLevel(), 0);
    EXPECT_EQ(Treasures(3)->ShapeError(), "");
}

TEST(ChallengeTest, TheManagerIsASingletonThatFollowsItsSwitchAndOpenStage) {
    // There is no fixture here, so the test opens its own empty preferences and resets the player
    // itself.
    engine::PlayerPrefs::OpenInMemory();
    LocalUser::ResetForTests();
    auto switches = std::make_unique<ModuleSwitch>();
    // SetInstance takes over ownership, so this raw pointer is kept to flip the switch later. It
    // is valid until the instance is replaced at the end of the test.
    ModuleSwitch* sw = switches.get();
    ModuleSwitch::SetInstance(std::move(switches));
    auto config = std::make_unique<ChallengeConfig>();
    EXPECT_EQ(config->openDuration, 48);
    EXPECT_EQ(config->totalCapacity, 30);
    EXPECT_EQ(config->roomCapacity, (std::vector<int>{20, 23, 25, 27, 29}));
    config->openLevel = 12;
    ChallengeConfig::SetInstance(std::move(config));
    {
        ChallengeManager challenge;
        // The refused second manager must leave the first one registered and working, as the
        // detections after it show.
        EXPECT_THROW({ ChallengeManager second; }, std::logic_error);
        LocalUser::Current()->AvailabeStage = 12;
        challenge.DetectActive();
        EXPECT_FALSE(challenge.IsActive()) << "switched off as shipped";
        sw->Challenge = {"Challenge", true};
        challenge.DetectActive();
        EXPECT_TRUE(challenge.IsActive());
        // The open stage itself is included: 12 is enough, 11 is not, and an active challenge
        // closes again at the next detection.
        LocalUser::Current()->AvailabeStage = 11;
        challenge.DetectActive();
        EXPECT_FALSE(challenge.IsActive());
        EXPECT_EQ(challenge.playerData, nullptr);
    }
    // Leaving the block destroyed the manager, which clears the instance while its configuration
    // and switch are still set.
    EXPECT_EQ(ChallengeManager::Instance(), nullptr);
    ChallengeConfig::SetInstance(nullptr);
    ModuleSwitch::SetInstance(nullptr);
}

TEST(ChallengeTest, TheRecordsReadAndWriteTheirFieldsByName) {
    ChallengePlayerData player;
    player.userId("u1");
    player.userCup(17);
    player.hasTicket(true);
    player.roomId("r9");
    EXPECT_EQ(player.m_clientdata.dump(), R"({"userId":"u1","userCup":17,"hasTicket":true,"roomId":"r9"})");
    // A value of the wrong type reads as the field's default instead of failing, just as an absent
    // field does: 0 for a number, an empty string for text.
    player.m_clientdata["userLevel"] = "not a number";
    EXPECT_EQ(player.userLevel(), 0);
    EXPECT_EQ(player.teamName(), "");
    ChallengeRoomData room;
    room.roomRound(2);
    room.userCount(20);
    EXPECT_EQ(room.roomRound(), 2);
    EXPECT_EQ(room.userCount(), 20);
    EXPECT_EQ(room.roomLevel(), 0);
}

}  // namespace
}  // namespace economytest
