// The stage race on a fixed local clock: the weekly window, a new race and its robots' first
// moves, the login walk of the fixed-time robot, won stages, the end of the window (reward due,
// paid once, or the race dropped), the stored record's field order and its refusals, and the
// time-left texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "economy/GameRewardManager.h"
#include "engine/core/Random.h"
#include "engine/sdk/SystemInfo.h"
#include "events/stagerace/StageRaceManager.h"
#include "framework/data/DB.h"
#include "framework/localization/LocalizationManager.h"
#include "player/PopQueueLink.h"
#include "tests/game/support/ShellFixture.h"

namespace {

using Racer = StageRaceManager::StageRaceUserData;

// Runs the race manager against a local clock that the tests set by hand, with the store, the
// settings and the network state under their control. Constructing the manager loads a stored
// race, while DetectActive opens, closes or drops one and asks for its pop-ups. OnTodayLogin and
// OnGameWin then move the racers. The pop-up queue is replaced by a stub that writes the requested
// window names into this list, which is cleared in SetUp and again wherever a test wants just the
// next requests.
std::vector<std::string> s_pops;

// Each test calls Make itself, after it has set the clock and, where needed, the store, because
// the constructor already reads the stored race.
class StageRaceTest : public profiletest::ProfileTest {
protected:
    // Installs a race of ten stages that runs for four days from Monday, open from stage 10, with
    // the player at stage 15 inside those limits. A test then has to change just the one condition
    // it is about.
    void SetUp() override {
        ProfileTest::SetUp();
        auto setting = std::make_unique<StageRaceSettingData>();
        setting->openLevel = 10;
        setting->m_startDay = DayOfWeek::Monday;
        setting->m_totalDays = 4;
        setting->m_totalStages = 10;
        CommonReward money;
        money.type = ResType::Money;
        money.count = 300;
        // The list holds a copy, so the same reward object can be changed and used again for the
        // second and third place.
        setting->m_rewards_1 = {money};
        money.count = 200;
        setting->m_rewards_2 = {money};
        money.count = 100;
        setting->m_rewards_3 = {money};
        StageRaceSettingData::SetInstance(std::move(setting));
        Release(48, 6);
        auto switches = std::make_unique<ModuleSwitch>();
        switches->StageRace = {"StageRace", true};
        ModuleSwitch::SetInstance(std::move(switches));
        Reachable(true);
        // A fixed seed makes the robots' random moves repeat from run to run. The tests still
        // check ranges and not the exact draws.
        engine::Random::InitState(7);
        LocalUser::Current()->AvailabeStage = 15;
        LocalUser::Current()->NickName = "Mira";
        s_pops.clear();
        // The installed queue is shared by the whole process, so it is kept here and put back in
        // TearDown.
        saved = PopQueueLink::InstalledMap();
        PopQueueLink::MapPopQueue queue{};
        // Records the name and ignores the condition and the callback, so a request opens no
        // window. Returning true tells the caller that it was accepted.
        queue.addHighPopIf = [](std::string_view name, int, bool (*)(), std::function<void()>) {
            s_pops.emplace_back(name);
            return true;
        };
        PopQueueLink::Install(queue);
    }
    // The manager is destroyed first, while the settings and the stub queue are still installed.
    void TearDown() override {
        race.reset();
        PopQueueLink::Install(saved);
        engine::SystemInfo::Reset();
        StageRaceSettingData::SetInstance(nullptr);
        ProfileTest::TearDown();
    }
    // Starts from the current values and changes the one field, so the rest of the system
    // information stays as it was.
    static void Reachable(bool on) {
        engine::SystemInfoValues values = engine::SystemInfo::Values();
        values.internetReachability =
            on ? engine::NetworkReachability::LocalAreaNetwork : engine::NetworkReachability::NotReachable;
        engine::SystemInfo::Set(values);
    }
    void Make() { race = std::make_unique<StageRaceManager>(); }
    // Finds a robot by its behaviour because its place in the list is not fixed. It throws instead
    // of returning null, which ends the test with a clear message. The reference leads into the
    // current race and must not be used after that race is replaced.
    const Racer& ByStrategy(int strategy) const {
        if (!race || !race->CurrentData) throw std::logic_error("no race");
        for (const Racer& r : race->CurrentData->userDatas)
            if (r.strategy == strategy) return r;
        throw std::logic_error("no robot of strategy " + std::to_string(strategy));
    }
    // Puts the race's racers at these stages and ranks them.
    void Place(const std::vector<int>& stages) {
        // Index 0 is the player. The stages are written directly, without SetStage, so no
        // finishing rank is given to a racer placed at the end. The list must not be longer than
        // the race's racers.
        for (std::size_t i = 0; i < stages.size(); ++i) race->CurrentData->userDatas[i].stage = stages[i];
        race->CurrentData->CalRank(false);
        race->CurrentData->Save();
    }

    static long long MoneyNow() { return static_cast<int>(LocalUser::Current()->Money); }

    std::unique_ptr<StageRaceManager> race;
    // Made with the fixture itself, so it exists before SetUp and before any race can pay a
    // reward.
    std::unique_ptr<GameRewardManager> rewards = std::make_unique<GameRewardManager>();
    PopQueueLink::MapPopQueue saved{};
};

// A Monday, the first day of the window, at an hour between the robot's 10:00 and 19:00 slots.
const DateTime kMonday15 = DateTime::FromParts(2026, 12, 21, 15, 0, 0);

TEST_F(StageRaceTest, ANewRaceStartsItsRobotsByTheirStrategies) {
    SetLocalNow(kMonday15);
    Make();
    race->DetectActive();
    ASSERT_TRUE(race->IsShowInHUD());
    const auto& data = *race->CurrentData;
    // The race counts from midnight of the window's first day, not from 15:00 when it was made.
    EXPECT_EQ(data.startTime, DateTime::FromParts(2026, 12, 21).Ticks);
    EXPECT_EQ(data.start_stage, 15);
    EXPECT_EQ(data.EndStage(), 25);
    ASSERT_EQ(data.userDatas.size(), 5u);
    std::vector<int> strategies;
    // Starts at 1 to leave out the player. The values are sorted because the test requires one
    // robot of each strategy, in whatever order they stand.
    for (std::size_t i = 1; i < 5; ++i) strategies.push_back(data.userDatas[i].strategy);
    std::sort(strategies.begin(), strategies.end());
    EXPECT_EQ(strategies, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(data.userDatas[0].name, "Mira");
    EXPECT_EQ(data.userDatas[0].strategy, 0);
    // The fixed-time robot plays the 10:00 slot at once and leads; the follower takes 60 % of its
    // lead; the others stay; the player, tied with them, is last.
    const int lead = ByStrategy(3).stage - 15;
    EXPECT_GE(lead, 3);
    EXPECT_LE(lead, 6);
    // The product is cut down to whole stages: a lead of 4 gives 2.4, so the follower moves 2 and
    // stands at 17.
    EXPECT_EQ(ByStrategy(4).stage, 15 + static_cast<int>(static_cast<float>(lead) * 0.6f));
    EXPECT_EQ(ByStrategy(1).stage, 15);
    EXPECT_EQ(ByStrategy(2).stage, 15);
    EXPECT_EQ(data.allRank[0], ByStrategy(3).id);
    EXPECT_EQ(race->GetUserRank(0), 5);
    EXPECT_EQ(s_pops, (std::vector<std::string>{"UIStageRaceTip"}));
    EXPECT_NE(Find("GA", "StageRace_Open"), nullptr);

    // The record is stored in its field order and read back by name.
    const std::string text = DB::GetString(StageRaceManager::kDataKey);
    // Searching backwards from position 0 can match at the very start alone, so this tests the
    // beginning of the text.
    EXPECT_EQ(text.rfind(R"({"startTime":)", 0), 0u) << text;
    const char* order[] = {"\"startTime\"", "\"start_stage\"", "\"total_stage\"", "\"lastLoginTime\"", "\"userDatas\"",
                           "\"id\"", "\"isUser\"", "\"portrait\"", "\"portrait_frame\"", "\"name\"", "\"stage\"",
                           "\"final_rank\"", "\"strategy\"", "\"user_pass_stage\"", "\"last_show_stage\"",
                           "\"last_add_stage_time\"", "\"portrait_type\"", "\"allRank\"", "\"allRankOld\"",
                           "\"hasGetReward\"", "\"IsFinished\"", "\"IsAutoReward\"", "\"userOldRank\""};
    std::size_t at = 0;
    // Each search starts at the previous hit, so a field out of order is not found. The closing
    // quotes keep allRank from matching allRankOld, and the racer fields are met in the first
    // racer.
    for (const char* field : order) {
        const std::size_t next = text.find(field, at);
        ASSERT_NE(next, std::string::npos) << field << " after " << at << " in " << text;
        at = next;
    }
    EXPECT_EQ(text.find("end_stage"), std::string::npos) << "the end stage lives in memory only";
    race.reset();
    Make();
    ASSERT_TRUE(race->CurrentData);
    // The reloaded race must write exactly the same text, so loading neither drops nor changes a
    // stored field.
    EXPECT_EQ(race->CurrentData->ToJson(), text);
    // Not in the stored text, so it has to be rebuilt on loading from the start stage and the
    // length: 15 + 10.
    EXPECT_EQ(race->CurrentData->userDatas[3].end_stage, 25);
}

TEST_F(StageRaceTest, TheFixedTimeRobotPlaysEverySlotItMissed) {
    // Made at 15:00 on the first day, a run at 20:00 plays the 19:00 slot.
    SetLocalNow(kMonday15);
    Make();
    race->DetectActive();
    const int afterCreation = ByStrategy(3).stage;
    SetLocalNow(DateTime::FromParts(2026, 12, 21, 20, 0, 0));
    race->OnTodayLogin();
    EXPECT_GE(ByStrategy(3).stage - afterCreation, 3);
    // One slot is worth 3 to 6 stages, but the robot stops at stage 25. If it stood at 20 after
    // the creation, it could gain at most 5.
    EXPECT_LE(ByStrategy(3).stage - afterCreation, std::max(3, 25 - afterCreation));
    const int afterEvening = ByStrategy(3).stage;
    race->OnTodayLogin();
    EXPECT_EQ(ByStrategy(3).stage, afterEvening) << "a second run the same hour plays nothing";

    // Made at 15:00 on the fourth day of a long race: seven slots at once.
    race.reset();
    // Without this the new manager would load the first race and make no new one.
    DB::DeleteKey(StageRaceManager::kDataKey);
    // Long enough that the end does not cut the result: seven slots reach at most stage 52 of a
    // race that ends at 110. The raised release limit leaves room for that end.
    StageRaceSettingData::Instance()->m_totalStages = 100;
    LocalUser::Current()->AvailabeStage = 10;
    Release(500, 6);
    SetLocalNow(DateTime::FromParts(2026, 12, 24, 15, 0, 0));
    Make();
    race->DetectActive();
    const int seven = ByStrategy(3).stage - 10;
    // The slots at 10:00 and 19:00 on three full days make six, and 10:00 on the fourth day is the
    // seventh. At 3 to 6 stages each, that gives 21 to 42.
    EXPECT_GE(seven, 21);
    EXPECT_LE(seven, 42);
}

TEST_F(StageRaceTest, AClockSetBackMovesNoRobot) {
    SetLocalNow(kMonday15);
    Make();
    race->DetectActive();
    const std::string before = race->CurrentData->ToJson();
    SetLocalNow(DateTime::FromParts(2026, 12, 21, 11, 0, 0));
    race->OnTodayLogin();
    std::string after = race->CurrentData->ToJson();
    // Only the login stamps move.
    auto strip = [](std::string t) {
        // Cuts each key with its value up to the next comma or brace. The inner loop is needed
        // because every racer carries its own time stamp. What remains is no longer valid JSON,
        // which does not matter since both texts are cut the same way before they are compared.
        for (const char* key : {"\"lastLoginTime\":", "\"last_add_stage_time\":"}) {
            for (std::size_t at = t.find(key); at != std::string::npos; at = t.find(key, at + 1)) {
                const std::size_t end = t.find_first_of(",}", at);
                t.erase(at, end - at);
            }
        }
        return t;
    };
    EXPECT_EQ(strip(after), strip(before));
}

TEST_F(StageRaceTest, WonStagesMoveThePlayerAndTheRobots) {
    SetLocalNow(kMonday15);
    Make();
    race->DetectActive();
    const int leader = ByStrategy(3).stage;
    // Two won stages: the one-in-two robot makes one step, the 85 % robot follows the player.
    LocalUser::Current()->AvailabeStage = 17;
    race->OnGameWin();
    EXPECT_EQ(race->CurrentData->userDatas[0].stage, 17);
    EXPECT_EQ(ByStrategy(1).stage, 16);
    // The counter holds the won stages not yet turned into a step. Two wins make one step and
    // leave 0.
    EXPECT_EQ(ByStrategy(1).user_pass_stage, 0);
    // 2 * 0.85 is 1.7, cut down to 1, so this robot stands at 16 as well.
    EXPECT_EQ(ByStrategy(2).stage, 15 + static_cast<int>(2 * 0.85f));
    EXPECT_EQ(ByStrategy(3).stage, leader) << "the fixed-time robot ignores won stages";
    // Past the end the player stops at it and is ranked.
    LocalUser::Current()->AvailabeStage = 40;
    race->OnGameWin();
    EXPECT_EQ(race->CurrentData->userDatas[0].stage, 25);
    // The player is the first to reach stage 25, as the robots are all still below it, and so
    // takes the first finishing rank.
    EXPECT_EQ(race->CurrentData->userDatas[0].final_rank, 1);
    EXPECT_NE(Find("GA", "StageRace_FinishStage:1"), nullptr);
    // A ranked racer never moves again.
    EXPECT_EQ(race->CurrentData->userDatas[0].SetStage(30), 0);
}

TEST_F(StageRaceTest, NoRaceWithoutNetworkOpenLevelOrStagesLeft) {
    struct Case {
        const char* what;
        bool reachable;
        int stage;
        DateTime now;
    };
    // Each row breaks a single condition and keeps the others valid. In the third, a race of ten
    // stages from 39 would end at 49, past the 48 released.
    const Case cases[] = {
        {"no network", false, 15, kMonday15},
        {"below the open level", true, 9, kMonday15},
        {"fewer released stages than a race", true, 39, kMonday15},
        {"the window closed (Friday)", true, 15, DateTime::FromParts(2026, 12, 25, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reachable(c.reachable);
        LocalUser::Current()->AvailabeStage = c.stage;
        SetLocalNow(c.now);
        Make();
        race->DetectActive();
        EXPECT_FALSE(race->IsActive());
        EXPECT_FALSE(race->CurrentData);
        race.reset();
    }
    // The window's last moment is inside it, midnight after the fourth day is not.
    LocalUser::Current()->AvailabeStage = 38;
    SetLocalNow(DateTime::FromParts(2026, 12, 24, 23, 59, 59));
    EXPECT_TRUE(StageRaceManager::IsOpenTime());
    // The end of the window is exclusive: one second after the last open moment it is closed.
    SetLocalNow(DateTime::FromParts(2026, 12, 25, 0, 0, 0));
    EXPECT_FALSE(StageRaceManager::IsOpenTime());
}

TEST_F(StageRaceTest, AThirdPlaceAtTheEndIsPaidOnceAfterTheWindow) {
    SetLocalNow(kMonday15);
    Make();
    race->DetectActive();
    Place({25, 25, 25, 20, 18});  // three finishers; the player third (ties keep the earlier order)
    // The finishing ranks are given by hand because Place skips the step that assigns them.
    // CalRank then brings the order in line with them, and Save stores the result that the later
    // checks depend on.
    race->CurrentData->userDatas[1].final_rank = 1;
    race->CurrentData->userDatas[2].final_rank = 2;
    race->CurrentData->userDatas[0].final_rank = 3;
    race->CurrentData->CalRank(false);
    race->CurrentData->Save();
    ASSERT_EQ(race->GetUserRank(0), 3);
    s_pops.clear();
    race->DetectActive();
    EXPECT_EQ(s_pops, (std::vector<std::string>{"UIStageRace"})) << "the reward pops while the window runs";

    // The window ends uncollected: the closed race waits for its reward window.
    SetLocalNow(DateTime::FromParts(2026, 12, 28, 9, 0, 0));
    s_pops.clear();
    race->DetectActive();
    ASSERT_TRUE(race->CurrentData);
    EXPECT_TRUE(race->CurrentData->IsFinished);
    EXPECT_TRUE(race->IsShowReward());
    EXPECT_FALSE(race->IsShowInHUD());
    EXPECT_EQ(s_pops, (std::vector<std::string>{"UIStageRace"}));
    const int money = MoneyNow();
    // Called twice to show that the second call pays nothing: the money rises by the 100 of the
    // third place once.
    race->AcceptReward();
    race->AcceptReward();
    EXPECT_EQ(MoneyNow(), money + 100) << "paid once";
    EXPECT_FALSE(DB::HasKey(StageRaceManager::kDataKey)) << "the closed race leaves the store with its reward";
    // The old race stays until this call; only then does its place go to the race of the new week.
    race->OnFinishAcceptReward();
    EXPECT_TRUE(race->CurrentData) << "a new race starts at once in the new window";
    EXPECT_EQ(race->CurrentData->startTime, DateTime::FromParts(2026, 12, 28).Ticks);
}

TEST_F(StageRaceTest, ALeaderBelowTheEndWhenTimeRunsOutIsDropped) {
    SetLocalNow(kMonday15);
    Make();
    race->DetectActive();
    // The player leads at 24 but the race ends at 25, so nobody has finished and there is no
    // reward to wait for.
    Place({24, 16, 16, 16, 16});
    SetLocalNow(DateTime::FromParts(2026, 12, 25, 8, 0, 0));
    race->DetectActive();
    EXPECT_FALSE(race->CurrentData);
    EXPECT_FALSE(DB::HasKey(StageRaceManager::kDataKey));
    // The number after the colon is the player's rank when time ran out, here first.
    EXPECT_NE(Find("GA", "StageRace_FinishOverTime:1"), nullptr);
}

TEST_F(StageRaceTest, AMisshapenStoredRaceIsDropped) {
    SetLocalNow(kMonday15);
    Make();
    race->DetectActive();
    const std::string good = race->CurrentData->ToJson();
    race.reset();
    // Removes the fifth racer. The copies below start from the same good text, so each differs
    // from it in one respect.
    auto fourRacers = engine::ParseJson(good);
    (*fourRacers)["userDatas"].erase(4);
    auto twoOfAKind = engine::ParseJson(good);
    // Leaves two robots of strategy 1 and none of strategy 4, while the number of racers stays
    // right.
    for (auto& u : (*twoOfAKind)["userDatas"]) if (u["strategy"] == 4) u["strategy"] = 1;
    auto noLength = engine::ParseJson(good);
    (*noLength)["total_stage"] = 0;
    const std::string cases[] = {"{not json", "[1,2]", fourRacers->dump(), twoOfAKind->dump(), noLength->dump()};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        // Made anew for each text, so the count of one covers this text alone.
        const boardtest::CapturedLog log;
        DB::SetString(StageRaceManager::kDataKey, text);
        Make();
        // The constructor itself refuses the text and deletes the key, before any call to
        // DetectActive.
        EXPECT_FALSE(race->CurrentData);
        EXPECT_EQ(log.Count("StageRaceData"), 1);
        EXPECT_FALSE(DB::HasKey(StageRaceManager::kDataKey));
        // The next map entry makes a new race.
        race->DetectActive();
        EXPECT_TRUE(race->CurrentData);
        race.reset();
        DB::DeleteKey(StageRaceManager::kDataKey);
    }
}

TEST_F(StageRaceTest, StoredCountersReadAsTheNearestSoundValue) {
    SetLocalNow(kMonday15);
    struct Case {
        int fbId;
        int firstFb;
    };
    // A sound stored value is continued, so 7 leads to 8. The values 62, -5 and 400 all start
    // again at 1.
    for (const Case c : {Case{62, 1}, Case{-5, 1}, Case{400, 1}, Case{7, 8}}) {
        SCOPED_TRACE(c.fbId);
        DB::SetInt(StageRaceManager::kFBIdKey, c.fbId);
        DB::SetInt(StageRaceManager::kRobotKey, -9);
        Make();
        race->DetectActive();
        ASSERT_TRUE(race->CurrentData);
        std::vector<int> fb;
        for (const Racer& r : race->CurrentData->userDatas)
            if (r.portrait_type == 1) fb.push_back(r.portrait);
        // The racers stand in no promised order, so the smallest portrait is taken as the first
        // one handed out.
        std::sort(fb.begin(), fb.end());
        ASSERT_FALSE(fb.empty());
        EXPECT_EQ(fb.front(), c.firstFb);
        // A negative group value reads as 0: the first group's names.
        EXPECT_EQ(race->CurrentData->userDatas[1].name, StageRaceManager::RobotNames()[0]);
        race.reset();
        // The race just made was stored. Left there, the next case would load it and never use its
        // own counter.
        DB::DeleteKey(StageRaceManager::kDataKey);
    }
    EXPECT_EQ(StageRaceManager::RobotNames().size(), 124u);
}

TEST_F(StageRaceTest, TimeLeftShowsDaysOrTheClock) {
    // The time left comes from the clock and the settings, so no race has to be started.
    Make();
    struct Case {
        DateTime now;
        bool showDay;
        std::string text;
    };
    const std::string day = LocalizationManager::GetLocalizationStr("Text_Day");
    // The window ends on Friday at 00:00. From Tuesday 19:00 that is 5 hours and two full days,
    // shown as 53 hours, so the hours are not wrapped at 24. The full 96 hours become 4 days if
    // days are allowed, and after the end the text stays at zero instead of going negative.
    const Case cases[] = {
        {DateTime::FromParts(2026, 12, 22, 19, 0, 0), true, "53:00:00"},  // 2 days 5 hours left
        {DateTime::FromParts(2026, 12, 21, 0, 0, 0), true, "4" + day},
        {DateTime::FromParts(2026, 12, 21, 0, 0, 0), false, "96:00:00"},
        {DateTime::FromParts(2026, 12, 24, 23, 59, 1), true, "00:00:59"},
        {DateTime::FromParts(2026, 12, 26, 0, 0, 0), true, "00:00:00"},  // Saturday: the window is over
    };
    for (const Case& c : cases) {
        SetLocalNow(c.now);
        EXPECT_EQ(race->GetDeltaTime(c.showDay), c.text);
    }
}

}  // namespace
