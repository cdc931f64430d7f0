// The local notification schedule: the heart delay window, what leaving and returning do, and the
// once-a-day count of openings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/LocalFileFlag.h"
#include "framework/settings/WFProject.h"
#include "framework/tools/notifications/NotificationService.h"
#include "framework/tools/notifications/NotificationTool.h"
#include "tests/framework/KernelTestHarness.h"

namespace {

// Swaps the tool's group test, clock and two event loggers for fixture members, so a test steers
// it by assigning `testGroup` or `now` and reads the results from `design` and `events`.
class NotificationTest : public kernel_test::KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        NotificationService::Reset();
        LocalizationManager::Reset();
        // A static value that outlives a test, so a delay left by an earlier one has to be cleared
        // here.
        NotificationTool::heartMaxMinutes = 0;
        NotificationTool::IsNotificationBUser = [this] { return testGroup; };
        NotificationTool::TimeNow = [this] { return now; };
        NotificationTool::LogDesignEvent = [this](std::string_view name) { design.emplace_back(name); };
        NotificationTool::LogAnalyticsEvent = [this](std::string_view name) { events.emplace_back(name); };
    }
    void TearDown() override {
        // The hooks capture `this`; they have to go before the fixture is destroyed.
        NotificationTool::IsNotificationBUser = {};
        NotificationTool::TimeNow = {};
        NotificationTool::LogDesignEvent = {};
        NotificationTool::LogAnalyticsEvent = {};
        NotificationService::Reset();
        LocalizationManager::Reset();
        CloudFlag::Reset();
        MasterProjectSetting::ResetCurrent();
        KernelTest::TearDown();
    }
    NotificationTool* StartTool() {
        engine::GameObject* object = engine::GameObject::Create("Notifications");
        NotificationTool* tool = object->AddComponent<NotificationTool>();
        // One frame lets the new component start up; callers rely on it being initialised
        // afterwards.
        engine::Engine::Step(1.0f / 60.0f);
        return tool;
    }

    bool testGroup = true;
    DateTime now = DateTime::FromParts(2024, 3, 1, 12, 0);
    std::vector<std::string> design;
    std::vector<std::string> events;
};

TEST_F(NotificationTest, HeartDelayIsKeptOnlyWhenItEndsInTheDaytimeHours) {
    struct Case {
        int hour, minute, minutes;
        // `before` is the stored delay going in, `after` the one expected once the call returns.
        int before, after;
    };
    // The end time is the hour plus the delay, after raising the delay to at least 30. The rows
    // put the opening of the window after 09:30 and no later than 10:00, since 09:30 + 30 is kept.
    // The raise comes before the check: 21:40 + 10 would otherwise end at 21:50 and pass.
    const Case cases[] = {
        {8, 0, 90, 0, 0},     // 09:30: too early
        {12, 0, 90, 0, 90},
        {21, 40, 10, 0, 0},   // raised to 30, 22:10: too late
        {15, 0, 5, 0, 30},    // raised to 30
        {21, 0, 59, 0, 59},   // 21:59 still counts
        {21, 0, 60, 45, 45},  // 22:00 does not: the old value stays
        {9, 30, 0, 0, 30},    // full hearts arm a notification in 30 minutes
    };
    for (const Case& c : cases) {
        now = DateTime::FromParts(2024, 3, 1, c.hour, c.minute);
        NotificationTool::heartMaxMinutes = c.before;
        NotificationTool::SetHeartMaxMinutes(c.minutes);
        EXPECT_EQ(NotificationTool::heartMaxMinutes, c.after) << c.hour << ":" << c.minute << " +" << c.minutes;
    }
    // 12:00 + 90 was accepted above, so the 0 that stays here is due to the group alone.
    testGroup = false;
    now = DateTime::FromParts(2024, 3, 1, 12, 0);
    NotificationTool::heartMaxMinutes = 0;
    NotificationTool::SetHeartMaxMinutes(90);
    EXPECT_EQ(NotificationTool::heartMaxMinutes, 0);
}

TEST_F(NotificationTest, LeavingSchedulesHeartAndRewardReturningCancelsThem) {
    NotificationTool* tool = StartTool();
    ASSERT_TRUE(tool->IsInitialised());
    // Written straight to the field, so the daytime check in SetHeartMaxMinutes plays no part.
    NotificationTool::heartMaxMinutes = 45;
    engine::Engine::Focus(false);
    const auto& pending = NotificationService::Pending();
    ASSERT_EQ(pending.size(), 2u);
    // The field counts minutes, the schedule seconds: 45 becomes 2700 and the reward's 225 becomes
    // 13500. The heart entry comes first in the list.
    EXPECT_EQ(pending[0].delaySeconds, 45 * 60);
    EXPECT_EQ(pending[0].customData, "OpenFromHeart");
    EXPECT_EQ(pending[0].largeIcon, "iconheart");
    EXPECT_EQ(pending[0].title, "Your lives are full!");
    EXPECT_EQ(pending[1].delaySeconds, 225 * 60);
    EXPECT_EQ(pending[1].customData, "OpenFromReward");
    EXPECT_EQ(pending[1].largeIcon, "iconreward");
    EXPECT_EQ(pending[1].title, "A reward is waiting");

    // Coming back cancels them and forgets the delay, so leaving again schedules nothing.
    engine::Engine::Focus(true);
    EXPECT_TRUE(NotificationService::Pending().empty());
    EXPECT_EQ(NotificationTool::heartMaxMinutes, 0);
    engine::Engine::Focus(false);
    EXPECT_TRUE(NotificationService::Pending().empty());

    // The delay is still 0 and the list empty, so the single entry comes from this call and does
    // not depend on the hearts.
    NotificationTool::SendTestNotification();
    ASSERT_EQ(NotificationService::Pending().size(), 1u);
    EXPECT_EQ(NotificationService::Pending()[0].delaySeconds, 30);
    EXPECT_EQ(NotificationService::Pending()[0].customData, "OpenFromTest");
}

TEST_F(NotificationTest, OpeningsAreCountedOnceADayPerKind) {
    MakeApp();
    app->RefreshAppLanuchInfo();
    // Set before the tool starts, so the start itself finds an opening to count. The second one is
    // found on regaining focus, but has the same kind and day and adds nothing.
    NotificationService::SetOpenedFrom("OpenFromHeart");
    StartTool();
    NotificationService::SetOpenedFrom("OpenFromHeart");
    engine::Engine::Focus(false);
    engine::Engine::Focus(true);
    EXPECT_EQ(design, (std::vector<std::string>{"Notification:OpenFromHeart"}));
    EXPECT_EQ(events, (std::vector<std::string>{"Notification_OpenFromHeart"}));
    NotificationTool::OnAnalysis("OpenFromReward");
    // Neither the test kind nor an empty string is counted, which is why the size stays at 2: one
    // heart and one reward.
    NotificationTool::OnAnalysis("OpenFromTest");
    NotificationTool::OnAnalysis("");
    EXPECT_EQ(design.back(), "Notification:OpenFromReward");
    EXPECT_EQ(events.back(), "Notification_OpenFromReward");
    EXPECT_EQ(design.size(), 2u);

    // Outside the test group nothing is counted.
    testGroup = false;
    // A new day would let OpenFromHeart count again, so the unchanged size shows the group check
    // and not the daily limit.
    kernel_test::SetLocalDate(2024, 3, 2);
    app->RefreshAppLanuchInfo();
    NotificationTool::OnAnalysis("OpenFromHeart");
    EXPECT_EQ(design.size(), 2u);
}

TEST_F(NotificationTest, TestGroupComesFromTheProjectAndTheRemoteFlag) {
    // Without the fixture's hook, IsTestGroup has to work out the answer from the project and the
    // flag.
    NotificationTool::IsNotificationBUser = {};
    auto provider = std::make_unique<LocalFileFlag>(std::string());
    // Ownership moves to CloudFlag on the next line; the raw pointer is kept to change flags
    // afterwards and is good only while that provider lives.
    LocalFileFlag* flags = provider.get();
    CloudFlag::Install(std::move(provider));
    EXPECT_FALSE(NotificationTool::IsTestGroup());
    flags->SetFlag("NotificationABTest", "1");
    EXPECT_TRUE(NotificationTool::IsTestGroup());  // the built-in project 109
    flags->SetFlag("NotificationABTest", "2");
    EXPECT_FALSE(NotificationTool::IsTestGroup());
    // Back to the value that gave true, so the project code is the one thing that differs in the
    // last check.
    flags->SetFlag("NotificationABTest", "1");
    flags->SetFlag("CurrentProject", R"({"code": 1132})");
    MasterProjectSetting::ResetCurrent();
    EXPECT_FALSE(NotificationTool::IsTestGroup());
}

}  // namespace
