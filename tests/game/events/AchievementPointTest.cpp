// Achievement points: the back-fill of a player with progress from before the feature, the award
// hooks and their bookkeeping, the pop-up's arming, the daily country upload's refusals, and the
// stage award through the controller's win settlement.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "events/achievement/AchievementPointManager.h"
#include "events/battlepass/BattlePassManager.h"
#include "economy/offers/SubscribeManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "services/IpDetector.h"
#include "tests/game/support/GameTestSupport.h"
#include "tests/game/support/ShellFixture.h"

namespace {

using Kind = AchievementPointManager::AchievementType;

// Holds the managers under test and collects log lines. The links, the IP record and the log sink
// are static, so the fixture clears or restores them around each test.
class AchievementPointTest : public profiletest::ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        IpDetector::UserIpData.reset();
        savedLinks = AchievementPointManager::links;
        // Error lines go into both lists, the others only into lines. The sink captures this
        // fixture, so TearDown has to remove it before the fixture is destroyed.
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
            lines.push_back(line);
        });
    }
    void TearDown() override {
        // The managers go first, while the links and the profile they were made with are still in
        // place.
        points.reset();
        pass.reset();
        AchievementPointManager::links = savedLinks;
        IpDetector::UserIpData.reset();
        engine::Log::SetSink({});
        ProfileTest::TearDown();
    }
    // Compares whole names, so counting the general award event does not include the events that
    // carry a kind as a suffix.
    int GetEvents(const std::string& name) const {
        int n = 0;
        for (const auto& e : AnalyticsLog::Events()) n += e.name == name ? 1 : 0;
        return n;
    }
    bool Logged(const std::string& text) const {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    static void SetCountry(const std::string& code) {
        IpDetector::IpData ip;
        ip.CountryCode = code;
        IpDetector::UserIpData = ip;
    }
    // The links as the shell installs them, put back after each test.
    AchievementPointManager::Links savedLinks;
    std::unique_ptr<BattlePassManager> pass;
    std::unique_ptr<AchievementPointManager> points;
    std::vector<std::string> errors, lines;
};

TEST_F(AchievementPointTest, AFirstStartBackFillsWhatThePlayerAlreadyDid) {
    LocalUser* user = LocalUser::Current();
    // Everything the back-fill reads must be set before the manager is made, because the award
    // happens in its constructor. Stage 65 has passed 20, 40 and 60, which gives the 3 stage
    // points.
    user->AvailabeStage = 65;
    user->AvailableRoomIndex = 2;
    DB::SetInt("ADS_V_COUNT", 70);
    pass = std::make_unique<BattlePassManager>();
    pass->CurrentData.paid = true;
    // Part of a unit is rounded up, so 12.3 counts as 13 points.
    purchase_test::SetTotal(12.3f);
    points = std::make_unique<AchievementPointManager>();
    // 3 stages' worth, 2 of ads, 5 of the paid pass, 13 of purchases rounded up, 2 rooms.
    EXPECT_EQ(user->AchievementPoint, 25);
    EXPECT_EQ(DB::GetInt("AchievementPoint"), 25);
    EXPECT_EQ(AchievementPointManager::WaitToAddPoint(), 25);
    EXPECT_EQ(points->waittingShowPoint[Kind::PassStage], 3);
    EXPECT_EQ(points->waittingShowPoint[Kind::Purchase], 13);
    EXPECT_EQ(points->waittingShowPoint[Kind::Subscribe], 0);
    // One general event for each kind that gave points: stages, ads, pass, purchases and rooms.
    // The subscription gave none and sends none.
    EXPECT_EQ(GetEvents("Resources:Get:AchievementPoint"), 5);
    EXPECT_EQ(GetEvents("Resources:Get:AchievementPoint:Purchase"), 1);
    EXPECT_EQ(GetEvents("Resources:Get:AchievementPoint:Subscribe"), 0);
    EXPECT_TRUE(points->HasMultipleReasonPoint());

    // A later start finds the key and awards nothing again.
    points.reset();
    points = std::make_unique<AchievementPointManager>();
    EXPECT_EQ(user->AchievementPoint, 25);
    EXPECT_FALSE(points->NeedPopUI());
}

// The stored key is what tells a later start that the back-fill is done, so it must not appear
// while there are no points.
TEST_F(AchievementPointTest, APlayerWithNothingToBackFillKeepsNoKey) {
    points = std::make_unique<AchievementPointManager>();
    EXPECT_FALSE(DB::HasKey("AchievementPoint"));
    // The table has an entry for all seven kinds from the start, also for those without points.
    EXPECT_EQ(points->waittingShowPoint.size(), 7u);
    points->DetectActive();
    EXPECT_FALSE(points->IsActive());
    // One kind waiting: one reason only.
    points->OnRoomFinish();
    EXPECT_TRUE(DB::HasKey("AchievementPoint"));
    EXPECT_FALSE(points->HasMultipleReasonPoint());
    // The active state is worked out when DetectActive is called, so it has to be called again
    // after the first points arrive.
    points->DetectActive();
    EXPECT_TRUE(points->IsActive());
}

TEST_F(AchievementPointTest, AwardsAddUpSaturateAndArmThePopupOnce) {
    points = std::make_unique<AchievementPointManager>();
    std::vector<std::function<bool()>> armed;
    // Keeps the conditions instead of running them, so the test can ask the same condition again
    // after each change of state.
    AchievementPointManager::links.armPopup = [&](std::function<bool()> condition) { armed.push_back(condition); };

    points->OnBuyBattlePass();
    points->OnChampionLeagueReward(3);
    points->OnChampionLeagueReward(0);  // nothing
    EXPECT_EQ(LocalUser::Current()->AchievementPoint, 8);
    EXPECT_EQ(points->waittingShowPoint[Kind::BattlePass], 5);
    EXPECT_EQ(points->waittingShowPoint[Kind::PassStage], 3);
    // One arming for each award that gave points; the league reward of 0 adds nothing and arms
    // nothing.
    ASSERT_EQ(armed.size(), 2u);
    // Due only once the feature is active at a map entry and points wait.
    EXPECT_FALSE(armed.back()());
    points->DetectActive();
    EXPECT_TRUE(armed.back()());
    points->OnPreShow();
    // The screen gets the sum of the waiting points, 5 + 3 = 8, before OnShowOver ends the
    // condition.
    EXPECT_EQ(points->uiMasterPointShowPoint, 8);
    points->OnShowOver();
    EXPECT_FALSE(armed.back()());

    // The total and the waiting points never overflow.
    LocalUser::Current()->AchievementPoint = INT_MAX - 2;
    // Both counters start less than 5 below the limit, so the 5 points of the pass would overflow
    // each of them on its own.
    AchievementPointManager::SetWaitToAddPoint(INT_MAX - 1);
    points->OnBuyBattlePass();
    EXPECT_EQ(LocalUser::Current()->AchievementPoint, INT_MAX);
    EXPECT_EQ(DB::GetInt("AchievementPoint"), INT_MAX);
    EXPECT_EQ(AchievementPointManager::WaitToAddPoint(), INT_MAX);
}

TEST_F(AchievementPointTest, TheDeveloperAwardAlternatesAndActsOnlyInDevelopMode) {
    points = std::make_unique<AchievementPointManager>();
    points->OnDev();
    EXPECT_EQ(LocalUser::Current()->AchievementPoint, 0);
    // Outside develop mode the call awards nothing and leaves one error line instead.
    EXPECT_EQ(errors.size(), 1u);

    App::UseDevelopOption(true);
    points->OnDev();
    // The first call gives 5 + 5 + 1 = 11 points over three kinds, the next only one stage point,
    // for a total of 12.
    EXPECT_EQ(LocalUser::Current()->AchievementPoint, 11);
    EXPECT_EQ(points->waittingShowPoint[Kind::Purchase], 5);
    EXPECT_EQ(points->waittingShowPoint[Kind::BattlePass], 5);
    EXPECT_EQ(points->waittingShowPoint[Kind::PassStage], 1);
    points->OnDev();
    EXPECT_EQ(LocalUser::Current()->AchievementPoint, 12);
    EXPECT_EQ(points->waittingShowPoint[Kind::PassStage], 2);
    EXPECT_EQ(points->waittingShowPoint[Kind::Purchase], 5);
    // The developer award sends no award analytics.
    EXPECT_EQ(GetEvents("Resources:Get:AchievementPoint"), 0);
}

// Each row breaks one condition and expects its own log line, with the points left waiting and no
// upload running.
TEST_F(AchievementPointTest, TheDailyUploadNeedsAnIpRecordPointsAndAKnownCountry) {
    points = std::make_unique<AchievementPointManager>();
    struct Case {
        const char* name;
        const char* country;  // null: no IP record
        int waiting;
        bool known;
        // Whether the day counts as handled after the refusal. Of the four refusals only the
        // unavailable country leaves it open.
        bool savedAfter;
        const char* log;
        int errorLines;
    };
    // A malformed code logs an error and is then treated like a missing record. The lower-case
    // code is turned into capitals before the lookup, as the logged US shows.
    const Case cases[] = {
        {"no IP record", nullptr, 30, true, true, "Not start Upload, Ip is null!", 0},
        {"a code that is not two letters", "U1", 30, true, true, "Not start Upload, Ip is null!", 1},
        {"no points", "US", 0, true, true, "Not start Upload, No AchievementPoint!", 0},
        {"a country outside the table", "us", 30, false, false, "Not start Upload, Unavailable CountryCode!US", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        errors.clear();
        IpDetector::UserIpData.reset();
        if (c.country) SetCountry(c.country);
        AchievementPointManager::SetWaitToAddPoint(c.waiting);
        // Refers to the current row, so it is installed anew in every pass of the loop.
        AchievementPointManager::links.availableCountry = [&](const std::string& code) { return c.known && code == "US"; };
        points->SaveCloudObjectPerDay();
        EXPECT_EQ(AchievementPointManager::savedToday(), c.savedAfter);
        EXPECT_TRUE(Logged(c.log));
        EXPECT_EQ(static_cast<int>(errors.size()), c.errorLines);
        EXPECT_EQ(AchievementPointManager::WaitToAddPoint(), c.waiting);
        EXPECT_FALSE(points->Uploading());
    }
}

// ---- The stage award through the win settlement ----

class AchievementPointWinTest : public gametest::LevelTest {
protected:
    // The manager must go before the level fixture takes down what it works on.
    void TearDown() override {
        points.reset();
        LevelTest::TearDown();
    }
    std::unique_ptr<AchievementPointManager> points;
};

TEST_F(AchievementPointWinTest, EveryTwentiethStageWonEarnsOnePoint) {
    const HollowtopSettingData* settings = HollowtopSettingData::Instance();
    const int last = settings ? settings->TotalStageCount() : StageServices::Current().TotalStageCount();
    // Makes sure the last stage is a different one from 40 and 41, so that the three rows test
    // three stages.
    ASSERT_GT(last, 41);
    struct Case {
        int stage;
        int points;
    };
    // 40 is a multiple of 20 and earns the point, 41 is not, and winning the last stage is
    // expected to earn none.
    for (const Case c : {Case{40, 1}, Case{41, 0}, Case{last, 0}}) {
        SCOPED_TRACE(c.stage);
        // The previous row's level is unloaded before its logic is released; the first row has
        // none yet.
        if (logic) logic->UnloadGame();
        logic.reset();
        points.reset();
        // Without the key the next manager behaves as on a first start, so each row begins from 0
        // points.
        DB::DeleteKey("AchievementPoint");
        LocalUser::Current()->AchievementPoint = 0;
        // Stage 1 reached while made, so the back-fill has nothing to award.
        LocalUser::Current()->AvailabeStage = 1;
        points = std::make_unique<AchievementPointManager>();
        // Raised only after the manager exists. Set earlier, a stage such as 41 would bring
        // back-fill points that mix with the award under test.
        LocalUser::Current()->AvailabeStage = c.stage;
        ASSERT_TRUE(Start(FullStage(c.stage)));
        // The goal is filled only once play has begun and the board is at rest, so no move is
        // still running when the win is checked.
        ASSERT_TRUE(RunUntil([this] { return Flow() == TGameFlow::EGameState_Playing && LevelDriver::IsStill(*logic); }));
        ReachGoal();
        logic->CheckStageFinish();
        // The settlement takes several frames; the points are read once the flow waits for the
        // player again.
        ASSERT_TRUE(RunUntil([this] { return Flow() == TGameFlow::EGameState_WaittingUserAction; }));
        EXPECT_EQ(LocalUser::Current()->AchievementPoint, c.points);
        // The award must reach both the total and the stage entry of the waiting points.
        EXPECT_EQ(points->waittingShowPoint[AchievementPointManager::AchievementType::PassStage], c.points);
    }
}

}  // namespace
