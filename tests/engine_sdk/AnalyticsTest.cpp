// The analytics stand-ins: what each accepts before and after it is started, that events wait for
// the pump and go out in order, and what reaches the SDK log.

#include <gtest/gtest.h>

#include "SdkTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/sdk/EventAnalytics.h"
#include "engine/sdk/GameAnalytics.h"
#include "engine/sdk/UserAnalytics.h"

namespace {

using engine::AnalyticsProperties;
using engine::DependencyStatus;
using engine::EventAnalytics;
using engine::GameAnalytics;
using engine::SdkPump;
using engine::UserAnalytics;
using Lines = std::vector<std::string>;

// Resets the engine on both sides of a test. The reset also drops the pump's frame hook, so a hook
// registered by one test does not run in the next.
class AnalyticsTest : public SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        engine::Engine::Reset();
    }
    void TearDown() override {
        engine::Engine::Reset();
        SdkTest::TearDown();
    }
    // Runs one engine frame, during which the pump's hook sends what is queued. Tests that need no
    // engine call SdkPump::Run directly.
    static void Frame() { engine::Engine::Step(1.0f / 60.0f); }
};

// Follows events through three states: dropped before initialisation, queued after it, and written
// to the log only when a frame sends them.
TEST_F(AnalyticsTest, GameAnalyticsDropsCallsUntilInitialisedThenSendsAtTheNextFrame) {
    GameAnalytics::AddDesignEvent("Early:Event");
    // An early event is lost, not kept for later, though the log records the drop.
    EXPECT_EQ(GameAnalytics::QueuedCount(), 0u);

    EXPECT_FALSE(GameAnalytics::Initialize("", "secret", "1.0.0"));
    EXPECT_TRUE(GameAnalytics::Initialize("key-123", "secret-456", "1.0.0"));
    GameAnalytics::AddDesignEvent("Resources:Get:TotalCoins", 12);
    GameAnalytics::AddDesignEvent("Bundle:Loaded");
    GameAnalytics::AddResourceEvent(engine::ResourceFlow::Sink, "coin", 5, "booster", "hammer");
    GameAnalytics::AddProgressionEvent(engine::ProgressionStatus::Complete, "stage", "3");
    GameAnalytics::AddDesignEvent("");  // refused
    // Five events were added, but the refused one never enters the queue; it is reported as an
    // error instead.
    EXPECT_EQ(GameAnalytics::QueuedCount(), 4u);
    // The four queued events are not in the log yet, only the lines written at the time of the
    // call.
    EXPECT_EQ(Actions(GameAnalytics::kService),
              (Lines{"dropped (not initialized): design Early:Event", "initialize refused", "initialize build 1.0.0"}));

    Frame();
    EXPECT_EQ(GameAnalytics::QueuedCount(), 0u);
    const Lines sent = Actions(GameAnalytics::kService);
    // Skips the three lines compared above; adding a logged call before the frame changes this
    // offset.
    EXPECT_EQ(Lines(sent.begin() + 3, sent.end()),
              (Lines{"design Resources:Get:TotalCoins 12", "design Bundle:Loaded", "resource sink coin 5 booster hammer",
                     "progression complete stage:3"}));
    EXPECT_TRUE(ErrorMentions("a design event without a name"));
    // Neither the key nor the secret is ever written down.
    for (const auto& entry : engine::SdkLog::Entries()) {
        EXPECT_EQ(entry.action.find("key-123"), std::string::npos);
        EXPECT_EQ(entry.action.find("secret-456"), std::string::npos);
    }
}

TEST_F(AnalyticsTest, GameAnalyticsDimensionsAndARefusingService) {
    // Unlike events, a dimension is accepted before initialisation.
    GameAnalytics::SetCustomDimension(1, "Organic");
    GameAnalytics::SetCustomDimension(4, "Nowhere");
    EXPECT_EQ(GameAnalytics::CustomDimension(1), "Organic");
    // The refused slot stays without a value, and the error names its number.
    EXPECT_FALSE(GameAnalytics::CustomDimension(4));
    EXPECT_TRUE(ErrorMentions("no custom dimension 4"));

    // The arguments of the next call would be accepted otherwise; this setting alone makes it
    // fail.
    ASSERT_TRUE(engine::SdkSettings::LoadText(R"({"gameAnalytics": {"initializeFails": true}})"));
    EXPECT_FALSE(GameAnalytics::Initialize("key", "secret", "1.0.0"));
    EXPECT_FALSE(GameAnalytics::IsInitialized());
}

// Each case posts a check, confirms that nothing is answered inside the call, then runs the pump
// once and compares the answer with the readiness it leaves.
TEST_F(AnalyticsTest, EventAnalyticsAnswersItsCheckOnTheMainLoop) {
    const struct {
        const char* settings;
        DependencyStatus expected;
        // Whether events are accepted after the answer; an unavailable status is still answered
        // but leaves the service not ready.
        bool ready;
    } cases[] = {
        {"{}", DependencyStatus::Available, true},
        {R"({"eventAnalytics": {"dependencyStatus": "UnavailableMissing"}})", DependencyStatus::UnavailableMissing,
         false},
        {R"({"eventAnalytics": {"dependencyStatus": "Broken"}})", DependencyStatus::Available, true},
    };
    for (const auto& c : cases) {
        // Clears the readiness left by the case before, which would break the check that the
        // service is not ready yet.
        ResetAll();
        ASSERT_TRUE(engine::SdkSettings::LoadText(c.settings));
        std::vector<DependencyStatus> answers;
        EventAnalytics::CheckAndFixDependencies([&](DependencyStatus s) { answers.push_back(s); });
        EXPECT_TRUE(answers.empty()) << "never inside the call";
        EXPECT_FALSE(EventAnalytics::IsReady());
        SdkPump::Run();
        EXPECT_EQ(answers, std::vector<DependencyStatus>{c.expected}) << c.settings;
        EXPECT_EQ(EventAnalytics::IsReady(), c.ready) << c.settings;
    }
    // An unknown status name falls back to Available and logs an error naming the setting. That
    // case is the last in the table, so no reset comes between its error and this check.
    EXPECT_TRUE(ErrorMentions("dependencyStatus"));
    EXPECT_STREQ(engine::DependencyStatusName(DependencyStatus::UnavailableUpdateRequired),
                 "UnavailableUpdateRequired");
}

// Covers the difference between events, which wait for the pump, and properties, which take effect
// at once when the service is ready.
TEST_F(AnalyticsTest, EventAnalyticsQueuesEventsAndAppliesPropertiesOnceReady) {
    EventAnalytics::LogEvent("too_early");
    EventAnalytics::SetUserProperty("UserLT", "1");
    EXPECT_FALSE(EventAnalytics::UserProperty("UserLT"));

    // An empty callback is accepted; the check still completes and makes the service ready at the
    // next frame.
    EventAnalytics::CheckAndFixDependencies({});
    Frame();
    EventAnalytics::SetUserId("device-1");
    EventAnalytics::SetSessionTimeoutSeconds(1800);
    EventAnalytics::SetUserProperty("UserLT", "3");
    EventAnalytics::LogEvent("level_end", AnalyticsProperties{{"level", std::int64_t{12}}, {"LT", std::int64_t{3}}});
    EventAnalytics::LogEvent("spend", AnalyticsProperties{{"currency", std::string("coin")}, {"value", 0.5}});
    // Only the two events wait. The user id, the session timeout and the property were applied at
    // once, so the property can be read before the frame and its line precedes the events in the
    // log.
    EXPECT_EQ(EventAnalytics::QueuedCount(), 2u);
    EXPECT_EQ(EventAnalytics::UserProperty("UserLT"), "3");
    Frame();
    // The properties are written in key order, not in the order given: LT comes before level
    // because capitals sort first. The user id appears only as its length, 8.
    EXPECT_EQ(Actions(EventAnalytics::kService),
              (Lines{"dropped (not ready): event too_early {}", "dropped (not ready): user property UserLT=1",
                     "check dependencies", "dependencies Available", "user id set (8)", "session timeout 1800 s",
                     "user property UserLT=3", "event level_end {LT=3, level=12}",
                     "event spend {currency=coin, value=0.5}"}));
}

// Checks the dropping before the start and after the stop, and between them how the dynamic
// properties are merged into tracked events.
TEST_F(AnalyticsTest, UserAnalyticsDropsEverythingUntilStartedAndAfterAStop) {
    UserAnalytics::Track("login");
    UserAnalytics::UserSet({{"AB", std::int64_t{1}}});
    EXPECT_EQ(UserAnalytics::QueuedCount(), 0u);
    EXPECT_FALSE(UserAnalytics::Start("", "https://collect.example"));

    ASSERT_TRUE(UserAnalytics::Start("app", "https://collect.example"));
    int asked = 0;
    // Returns a different coin value on each call, 10 and then 20, so the log shows when and how
    // often it was asked.
    UserAnalytics::SetDynamicSuperProperties([&] {
        ++asked;
        return AnalyticsProperties{{"curr_coin", std::int64_t{asked * 10}}, {"curr_level", std::int64_t{1}}};
    });
    // Sets curr_level itself. The event's own 7 wins over the 1 from the dynamic properties, while
    // curr_coin is filled in from them.
    UserAnalytics::Track("login", {{"is_first", true}, {"curr_level", std::int64_t{7}}});
    UserAnalytics::UserSet({{"coins", std::int64_t{10}}, {"groups", std::vector<std::string>{"a", "b"}}});
    UserAnalytics::UserSetOnce({{"first_pay_time", std::string("2026-12-28 10:00:00.000")}});
    UserAnalytics::UserSet({});  // nothing to send
    UserAnalytics::Login("12345");
    UserAnalytics::Track("logout", {{"#duration", 12.5}});
    EXPECT_EQ(asked, 0) << "computed as each event is sent";
    Frame();
    // Two tracked events were sent, so two calls. The user updates and the login do not ask for
    // dynamic properties.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Actions(UserAnalytics::kService),
              (Lines{"dropped (not started): track login", "dropped (not started): user set {AB=1}",
                     "start https://collect.example", "track login {curr_coin=10, curr_level=7, is_first=true}",
                     "user set {coins=10, groups=[a, b]}", "user set once {first_pay_time=2026-12-28 10:00:00.000}",
                     "login 12345", "track logout {#duration=12.5, curr_coin=20, curr_level=1}"}));

    UserAnalytics::Track("queued");
    UserAnalytics::StopTracking();
    UserAnalytics::Track("after_stop");
    // Neither the flush nor the frame may send anything now: the last line checked below is still
    // the drop, so the event queued earlier does not go out after the stop.
    UserAnalytics::Flush();
    Frame();
    const auto afterStop = Actions(UserAnalytics::kService);
    // Guards the index two from the end, which would wrap around on a shorter list.
    ASSERT_GE(afterStop.size(), 2u);
    EXPECT_EQ(afterStop[afterStop.size() - 2], "tracking stopped");
    EXPECT_EQ(afterStop.back(), "dropped (stopped): track after_stop");
}

TEST_F(AnalyticsTest, FlushSendsAtOnceAndThePumpSurvivesAnEngineReset) {
    ASSERT_TRUE(UserAnalytics::Start("app", "https://collect.example"));
    UserAnalytics::Track("one");
    // Sends without a frame; no step has run in this test so far.
    UserAnalytics::Flush();
    EXPECT_EQ(Actions(UserAnalytics::kService).back(), "track one {}");

    // A reset drops the pump's frame hook; the next event registers it again.
    engine::Engine::Reset();
    UserAnalytics::Track("two");
    Frame();
    EXPECT_EQ(Actions(UserAnalytics::kService).back(), "track two {}");
    // The frame has emptied the pump as well, so no task is left over from before or after the
    // reset.
    EXPECT_EQ(SdkPump::PendingCount(), 0u);
}

TEST_F(AnalyticsTest, AFailingPumpTaskIsLoggedAndTheOthersRun) {
    int ran = 0;
    // The exception must not leave Run: it is caught, logged with its message, and the next task
    // still gets its turn.
    SdkPump::Post([] { throw std::runtime_error("boom"); });
    SdkPump::Post([&] {
        ++ran;
        // A task posted during a run is held for the next one, so the count is 1 after the first
        // run and 2 after the second. A task that posts itself again therefore cannot keep one run
        // going forever.
        SdkPump::Post([&] { ++ran; });  // waits for the next pump
    });
    SdkPump::Run();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(ErrorMentions("boom"));
    SdkPump::Run();
    EXPECT_EQ(ran, 2);
}

}  // namespace
