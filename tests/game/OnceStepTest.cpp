// Once-per-player analytics: the funnel steps counted across calls, the ":" rule, the
// new-install gate and the once-only list kept under "GAOnceKey".

#include "tests/game/ShellUnitSupport.h"

namespace shellunit {
namespace {

using OnceStepTest = ShellUnitTest;

// The step number counts calls, not sends. The three calls are numbered 1, 2 and 3; the repeated
// "GameStart" uses up 2 without an event, so "Stage:1" goes out as step 3. The ":" becomes "_" in
// the sent name only.
TEST_F(OnceStepTest, AStepIsSentOnceButEveryCallCounts) {
    App::OpenAppCount = 3;
    OnceStep::LogOnceStepEvent("GameStart");
    OnceStep::LogOnceStepEvent("GameStart");
    OnceStep::LogOnceStepEvent("Stage:1");
    ASSERT_EQ(Events("FireBase"), (std::vector<std::string>{"OnceStep", "OnceStep"}));
    const auto& events = AnalyticsLog::Events();
    EXPECT_EQ(Param(events[0], "Step"), "1");
    EXPECT_EQ(Param(events[0], "OpenApp"), "3");
    EXPECT_EQ(Param(events[1], "Step"), "3");
    EXPECT_EQ(Param(events[1], "StepName"), "Stage_1");
    // Stored unchanged, and remembered by the next run.
    EXPECT_EQ(DB::GetStringArray("FirebaseOnceEvent"), (std::vector<std::string>{"GameStart", "Stage:1"}));
    // Reset drops what is held in memory but not the store, so the silence after it comes from the
    // stored list.
    OnceStep::Reset();
    AnalyticsLog::Reset();
    OnceStep::LogOnceStepEvent("Stage:1");
    EXPECT_TRUE(AnalyticsLog::Events().empty());
}

// A call stopped by the gate leaves no trace: it is neither counted nor remembered, so the same
// step still goes out once the gate opens.
TEST_F(OnceStepTest, TrackerSendsOnlyForANewInstallOfThisVersion) {
    App::isVersionNewUser = false;
    OnceStep::OnceStepTracker("StartState");
    EXPECT_TRUE(AnalyticsLog::Events().empty());
    EXPECT_EQ(OnceStep::ProgressStep(), 0);
    App::isVersionNewUser = true;
    OnceStep::OnceStepTracker("StartState");
    EXPECT_EQ(Events("FireBase"), std::vector<std::string>{"OnceStep"});
}

TEST_F(OnceStepTest, OnceOnlyEventsAreKeptJoinedByCommas) {
    OnceStep::LoadOnceOnlyKeys();
    EXPECT_TRUE(OnceStep::OnceOnlyKeys().empty());
    OnceStep::OnceOnlyEvent("JoinTeam");
    OnceStep::OnceOnlyEvent("JoinTeam");
    OnceStep::OnceOnlyEvent("CreateTeam");
    EXPECT_EQ(Events("GA"), (std::vector<std::string>{"OnceEvent:Normal:JoinTeam", "OnceEvent:Normal:CreateTeam"}));
    EXPECT_EQ(DB::GetString("GAOnceKey", ""), "JoinTeam,CreateTeam");

    // The load replaces the list in memory, and an empty piece between two commas stays as an
    // entry of its own.
    DB::SetString("GAOnceKey", "A,,B");
    OnceStep::LoadOnceOnlyKeys();
    EXPECT_EQ(OnceStep::OnceOnlyKeys(), (std::vector<std::string>{"A", "", "B"}));
}

}  // namespace
}  // namespace shellunit
