// The map's pop-up queue: registration, the ready list's order, opening one due entry at a time,
// the gates that hold pop-ups back, and the once-a-day guard.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/store/PlayerPrefs.h"
#include "framework/data/DB.h"
#include "player/LocalUser.h"
#include "shell/FtueManager.h"
#include "shell/MapPopManager.h"
#include "shell/UIMainLoading.h"

namespace {

using Priority = MapPopManager::PopPriority;
using namespace std::chrono;

class MapPopManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PlayerPrefs::OpenInMemory();
        MapPopManager::Reset();
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        engine::Log::SetSink({});
        engine::Clock::UseSystem();
        MapPopManager::Reset();
    }

    // Registers an entry whose due flag and open count live in the test.
    MapPopManager::PopItem& Entry(const std::string& name, Priority priority, int order, bool* due = nullptr) {
        return MapPopManager::Add(name)
            .SetPriority(priority)
            .SetOrder(order)
            .SetCondition([due] { return due ? *due : true; })
            .SetPop([this, name] { opened.push_back(name); });
    }
    bool Logged(const std::string& text) const {
        for (const std::string& e : errors)
            if (e.find(text) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> opened;
    std::vector<std::string> errors;
};

TEST_F(MapPopManagerTest, ReadyListSortsByPriorityThenLargerOrder) {
    // Registered out of order, with two Normal entries of order 0 that keep registration order.
    Entry("PopDailyAdsReward", Priority::Normal, -10);
    Entry("PopSubscribe", Priority::Normal, 0);
    Entry("UIMasterPoint", Priority::High, -11);
    Entry("UIFinishAllStage", Priority::Normal, -9);
    Entry("PopUIBuild", Priority::High, 0);
    Entry("RoomSyncMessage", Priority::High, 1000);
    Entry("PopAchievementPoint", Priority::High, -10);
    Entry("UIEndlessReward", Priority::High, 10);
    Entry("UIRankingRising", Priority::High, -12);
    Entry("PopSettingSail", Priority::Normal, 0);
    Entry("UIStageRace", Priority::High, 100);

    MapPopManager::CheckPopWindow();
    const std::vector<std::string> expected = {
        "RoomSyncMessage", "UIStageRace",  "UIEndlessReward",  "PopUIBuild",       "PopAchievementPoint", "UIMasterPoint",
        "UIRankingRising", "PopSubscribe", "PopSettingSail", "UIFinishAllStage", "PopDailyAdsReward"};
    EXPECT_EQ(MapPopManager::ReadyNames(), expected);
}

TEST_F(MapPopManagerTest, FirstRegistrationWinsAndLaterSettersChangeOnlyTheEmptyItem) {
    Entry("PopDailyAdsReward", Priority::Normal, -10);
    MapPopManager::PopItem& again = MapPopManager::Add("PopDailyAdsReward");
    EXPECT_EQ(&again, &MapPopManager::EmptyItem());
    again.SetPriority(Priority::High).SetOrder(99).SetPop([this] { opened.push_back("second"); });

    MapPopManager::CheckPopWindow();
    MapPopManager::PopWindow();
    EXPECT_EQ(opened, std::vector<std::string>{"PopDailyAdsReward"});
    EXPECT_EQ(MapPopManager::EmptyItem().GetName(), "Null");
    EXPECT_FALSE(MapPopManager::IsRegistered("Null"));
}

TEST_F(MapPopManagerTest, PopWindowOpensOneAndDropsStaleEntriesForGood) {
    bool firstDue = true;
    Entry("A", Priority::High, 5, &firstDue);
    Entry("B", Priority::High, 3);
    Entry("C", Priority::Normal, 0);
    MapPopManager::CheckPopWindow();
    ASSERT_EQ(MapPopManager::ReadyNames().size(), 3u);

    // A stopped being due between the check and its turn: dropped, and B opens in the same call.
    firstDue = false;
    MapPopManager::PopWindow();
    EXPECT_EQ(opened, std::vector<std::string>{"B"});
    EXPECT_FALSE(MapPopManager::IsRegistered("A"));
    EXPECT_FALSE(MapPopManager::IsRegistered("B"));
    EXPECT_EQ(MapPopManager::ReadyNames(), std::vector<std::string>{"C"});

    // A is gone even once due again; only a new Add brings it back.
    firstDue = true;
    MapPopManager::CheckPopWindow();
    EXPECT_EQ(MapPopManager::ReadyNames(), std::vector<std::string>{"C"});
    MapPopManager::PopWindow();
    MapPopManager::PopWindow();  // empty ready list: nothing happens
    EXPECT_EQ(opened, (std::vector<std::string>{"B", "C"}));
}

TEST_F(MapPopManagerTest, EntriesNotDueStayRegisteredAndAreCheckedAgain) {
    bool due = false;
    Entry("Later", Priority::Normal, 0, &due);
    MapPopManager::CheckPopWindow();
    EXPECT_TRUE(MapPopManager::ReadyNames().empty());
    EXPECT_TRUE(MapPopManager::IsRegistered("Later"));
    due = true;
    MapPopManager::CheckPopWindow();
    EXPECT_EQ(MapPopManager::ReadyNames(), std::vector<std::string>{"Later"});
    // Not due any more: the next check takes it off the ready list but keeps it registered.
    due = false;
    MapPopManager::CheckPopWindow();
    EXPECT_TRUE(MapPopManager::ReadyNames().empty());
    EXPECT_TRUE(MapPopManager::IsRegistered("Later"));
}

TEST_F(MapPopManagerTest, MissingConditionOrActionIsLoggedAndNeverOpens) {
    MapPopManager::Add("NoCondition").SetPop([this] { opened.push_back("NoCondition"); });
    MapPopManager::Add("NoAction").SetCondition([] { return true; });
    MapPopManager::CheckPopWindow();
    EXPECT_TRUE(Logged("NoCondition:弹出项没有设置弹出条件，调用SetCondition设置弹出条件"));
    EXPECT_EQ(MapPopManager::ReadyNames(), std::vector<std::string>{"NoAction"});
    MapPopManager::PopWindow();
    EXPECT_TRUE(Logged("NoAction:弹出项没有具体的弹出逻辑，调用SetPop设置具体的弹出逻辑"));
    EXPECT_FALSE(MapPopManager::IsRegistered("NoAction"));
    EXPECT_TRUE(opened.empty());
}

TEST_F(MapPopManagerTest, SetPopImmediatilyAppendsOnceWithoutRebuilding) {
    bool laterDue = false;
    Entry("Low", Priority::Normal, 0);
    Entry("Later", Priority::Normal, 0, &laterDue);
    MapPopManager::CheckPopWindow();

    Entry("PopAchievementPoint", Priority::High, -10);
    laterDue = true;  // not re-evaluated: the list is not rebuilt
    MapPopManager::SetPopImmediatily("PopAchievementPoint");
    MapPopManager::SetPopImmediatily("PopAchievementPoint");
    EXPECT_EQ(MapPopManager::ReadyNames(), (std::vector<std::string>{"PopAchievementPoint", "Low"}));

    MapPopManager::SetPopImmediatily("Unknown");
    EXPECT_TRUE(Logged("Unknown"));
    EXPECT_EQ(MapPopManager::ReadyNames().size(), 2u);

    // Empty registry: nothing happens and nothing is logged.
    MapPopManager::Reset();
    errors.clear();
    MapPopManager::SetPopImmediatily("Unknown");
    EXPECT_TRUE(errors.empty());
}

// Stands in for the tutorial overlay: the manager counts as working only with one.
class SilentAdapter : public FtueManager::IFtueAdapter {
public:
    void SetData(const FtueData::FTUE&) override {}
    void Start() override {}
    void End() override {}
    void OnEventTrigger(const FtueManager::Objects&) override {}
    bool IsFtueObj(const FtueManager::Objects&) override { return false; }
    void ContinuePauseFtue() override {}
    engine::Camera* GetCamera() override { return nullptr; }
    bool IsAction(FtueData::FTUE::ContinueType) override { return false; }
};

TEST_F(MapPopManagerTest, NeedPopWindowWaitsForTheTutorialAndKeepsEntriesReady) {
    FtueManager manager;
    SilentAdapter adapter;
    FtueManager::SetFtue(&adapter);
    EXPECT_FALSE(MapPopManager::NeedPopWindow());  // nothing ready
    Entry("A", Priority::Normal, 0);
    MapPopManager::CheckPopWindow();
    EXPECT_TRUE(MapPopManager::NeedPopWindow());
    // A tutorial prepared but not yet started already holds the pop-ups back.
    FtueData::FTUE record;
    record.condition.type = FtueData::FTUE::TriggerType::ShowHUD;
    FtueManager::Prepare().Test(&record);
    EXPECT_FALSE(MapPopManager::NeedPopWindow());
    EXPECT_EQ(MapPopManager::ReadyNames(), std::vector<std::string>{"A"});
    FtueManager::End(true);
    EXPECT_TRUE(MapPopManager::NeedPopWindow());
    FtueManager::ResetClassWide();
    {
        // The boot loading screen holds them back while it shows.
        UIMainLoading boot;
        EXPECT_FALSE(MapPopManager::NeedPopWindow());
    }
    EXPECT_TRUE(MapPopManager::NeedPopWindow());
}

TEST_F(MapPopManagerTest, LogEventTodayIsFalseOncePerDay) {
    engine::Clock::SetLocalOffset(seconds(0));
    engine::Clock::SetUtc(sys_days(year{2026} / 3 / 1) + hours(9));
    EXPECT_FALSE(MapPopManager::LogEventToday("UISettingSail"));
    EXPECT_TRUE(MapPopManager::LogEventToday("UISettingSail"));
    EXPECT_FALSE(MapPopManager::LogEventToday("UIBattlePass"));  // per window
    EXPECT_EQ(DB::GetInt("UISettingSailLogEventToday"), 60);     // day of the year

    engine::Clock::Advance(hours(16));  // past midnight
    EXPECT_FALSE(MapPopManager::LogEventToday("UISettingSail"));
    EXPECT_TRUE(MapPopManager::LogEventToday("UISettingSail"));
}

}  // namespace
