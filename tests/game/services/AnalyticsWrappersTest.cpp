// The analytics and attribution wrappers on a test clock: their queues and intervals, the
// parameter rules, the install data that activate the game-analytics wrapper, the event
// service's start, the token table and the queue cap.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/sdk/Attribution.h"
#include "engine/sdk/EventAnalytics.h"
#include "engine/sdk/GameAnalytics.h"
#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"
#include "framework/data/DB.h"
#include "services/Analytics.h"
#include "services/AnalyticsFacts.h"
#include "services/WrenfoldPlugin.h"
#include "services/WrenfoldPluginSetting.h"
#include "tests/game/support/ShellFixture.h"
#include "tests/game/support/ShellTestSupport.h"

namespace {

using shelltest::Lines;

// Drives the analytics and attribution wrappers on a hand-stepped clock and reads the results back
// from the shared SDK log. A test queues events on a wrapper, calls Run to step frames, and gets
// the entries one service wrote in that time, each with its frame time, so both order and spacing
// can be checked. The wrappers, services and settings hold static state, so ResetServices runs
// before and after every test, and one test also calls it between its cases.
class AnalyticsWrappersTest : public profiletest::ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        ResetServices();
        auto setting = std::make_unique<WrenfoldPluginSetting::AndroidSetting>();
        setting->GA_AppId = "ga-game-key-0001";
        setting->GA_AppSecret = "ga-secret-0002";
        WrenfoldPluginSetting::AndroidSetting::SetInstance(std::move(setting));
    }
    void TearDown() override {
        ResetServices();
        WrenfoldPluginSetting::AndroidSetting::SetInstance(nullptr);
        WFAdjust::AdjustTokenSetting::SetInstance(nullptr);
        // The cap is a global that one test lowers to 3; left at that value it would make later
        // tests lose queued events.
        analytics_queue::Cap = 10000;
        ProfileTest::TearDown();
    }
    // The clock restarts along with the services, which lets a test read an entry's time as
    // seconds since its own first frame.
    static void ResetServices() {
        engine::Time::Reset();
        engine::SdkSettings::Reset();
        engine::SdkPump::Reset();
        engine::GameAnalytics::Reset();
        engine::EventAnalytics::Reset();
        engine::Attribution::Reset();
        engine::TokenAttribution::Reset();
        engine::SdkLog::Clear();
        GA::Reset();
        FireBaseDimension::Reset();
        AF::Reset();
        WFAdjust::Reset();
        // Listeners added by a test capture its locals by reference, so they have to go before
        // anything raises this event again.
        WrenfoldPlugin::OnLoadAFInstallData.RemoveAllListeners();
    }
    // One frame of `dt` seconds: the services' answers, then the wrappers' pumps.
    static void Frame(float dt) {
        // The order matters. The clock moves first so the wrappers see the new time; the first
        // pump hands over the services' answers, the updates act on them, and the second pump lets
        // what was just sent reach the log within the same frame.
        engine::Time::BeginFrame(dt);
        engine::SdkPump::Run();
        GA::Update();
        FireBaseDimension::Update();
        AF::Update();
        WFAdjust::Update();
        engine::SdkPump::Run();
    }
    // The frame-clock times at which a service's entries starting with `prefix` appeared.
    struct Seen {
        std::string action;
        float time;
    };
    // Steps frames of dt for about `seconds` and returns the entries of one service that begin
    // with prefix. Entries already in the log at the call are skipped. Each frame updates all the
    // wrappers, and an empty prefix matches every entry.
    static std::vector<Seen> Run(float seconds, float dt, const char* service, const std::string& prefix) {
        std::vector<Seen> seen;
        std::size_t known = engine::SdkLog::Entries(service).size();
        for (float t = 0.0f; t < seconds; t += dt) {
            Frame(dt);
            const auto entries = engine::SdkLog::Entries(service);
            for (std::size_t i = known; i < entries.size(); ++i) {
                if (entries[i].action.rfind(prefix, 0) == 0) seen.push_back({entries[i].action, engine::Time::time()});
            }
            known = entries.size();
        }
        return seen;
    }
    static std::vector<std::string> Actions(const char* service) {
        std::vector<std::string> out;
        for (const auto& entry : engine::SdkLog::Entries(service)) out.push_back(entry.action);
        return out;
    }
    static std::string Dimension(int slot) { return engine::GameAnalytics::CustomDimension(slot).value_or("(none)"); }
};

TEST_F(AnalyticsWrappersTest, DesignEventsWaitForTheInstallDataThenGoOnePerSecond) {
    GA::Create();
    for (int i = 0; i < 3; ++i) GA::LogEvent("Test:Event" + std::to_string(i));
    EXPECT_TRUE(Run(3.0f, 0.1f, "GameAnalytics", "design").empty());
    WrenfoldPlugin::OnLoadAppsFlyerInstallData(R"({"af_status": "Organic"})");
    const auto sent = Run(4.0f, 0.1f, "GameAnalytics", "design");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].action, "design Test:Event0");
    for (std::size_t i = 1; i < sent.size(); ++i) EXPECT_GT(sent[i].time - sent[i - 1].time, 1.0f) << i;
    // Resource and progression events never wait.
    GA::LogResource(true, "Coin", 5, "Reward", "Daily");
    // Only the pump runs here, not GA::Update, so a resource entry in the log cannot have come
    // through the timed queue.
    engine::SdkPump::Run();
    EXPECT_EQ(engine::SdkLog::Entries("GameAnalytics").back().action.rfind("resource", 0), 0u);
}

TEST_F(AnalyticsWrappersTest, SumsFirstDimensionAndTheInstallDataTable) {
    GA::Create();
    // The four values add up to 12 and pass the limit of 10 once, so a single event is queued
    // rather than four.
    for (int i = 0; i < 4; ++i) GA::LogSumEvent("Ads:Sum", 3.0f, 10.0f);
    ASSERT_EQ(GA::QueuedCount(), 1u);
    struct Case {
        const char* data;
        const char* dimension1;
    };
    // The first two rows show which field wins. " Facebook_Int " is trimmed and compared without
    // case, and gives Facebook even for an organic install; plain "facebook" does not match, so
    // the status decides and gives Organic. A blank, absent or unlisted source of a non-organic
    // install gives Other.
    const Case cases[] = {
        {R"({"af_status": "organic", "media_source": "facebook"})", "Organic"},
        {R"({"af_status": "Organic", "media_source": " Facebook_Int "})", "Facebook"},
        {R"({"af_status": "Non-organic", "media_source": "   "})", "Other"},
        {R"({"af_status": "Non-organic", "media_source": "googleadwords_int"})", "Adwords"},
        {R"({"af_status": "Non-organic", "media_source": "unity"})", "Other"},
        {R"({"af_status": "Non-organic"})", "Other"},
        {"not a map", "Other"},
    };
    for (const Case& c : cases) {
        // Only the first delivery counts, so without this reset every case after the first would
        // be ignored.
        ResetServices();
        Lines lines;
        std::vector<std::string> raised;
        WrenfoldPlugin::OnLoadAFInstallData.AddListener(
            [&](const std::string& media, const std::string&, const std::string&, const std::string&) { raised.push_back(media); });
        WrenfoldPlugin::OnLoadAppsFlyerInstallData(c.data);
        EXPECT_EQ(Dimension(1), c.dimension1) << c.data;
        EXPECT_TRUE(GA::Active()) << c.data;
        // A second delivery is ignored.
        WrenfoldPlugin::OnLoadAppsFlyerInstallData(R"({"af_status": "organic"})");
        // Exactly one call is expected for the unparsable text as well: it still activates the
        // wrapper and raises the event, and adds the log line checked next.
        EXPECT_EQ(raised.size(), 1u) << c.data;
        EXPECT_EQ(lines.Count("OnLoadAppsFlyerInstallData"), std::string(c.data) == "not a map" ? 1 : 0);
    }
    GA::Dimension1("Organic");
    GA::Dimension1("Other");
    EXPECT_EQ(Dimension(1), "Other") << "the dimension set by the install data stays";
}

TEST_F(AnalyticsWrappersTest, EventServiceHoldsFiveSecondsThenOnePerFifthAndKeepsTheParameterRules) {
    FireBaseDimension::Create();
    FireBaseDimension::LogEvent("Bundle:NeedUpgrade");
    FireBaseDimension::LogEvent("level_up", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"},
                                             {"f", "6"}, {"g", "7"}, {"h", "8"}, {"i", "9"}});
    Lines lines;
    // The same nine parameters pass under level_up and are refused under this name, so the limit
    // is not equal for all events. The refusal is logged at once and the event is never sent,
    // which is why four calls give three entries below.
    FireBaseDimension::LogEvent("item_user_win", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"},
                                                  {"f", "6"}, {"g", "7"}, {"h", "8"}, {"i", "9"}});
    EXPECT_EQ(lines.Count("firebase too many parameters!"), 1);
    // Of the typed values, the zero and the blank string are left out, so only half and n appear
    // in the entry next to LT.
    const std::vector<FireBaseDimension::FireBaseParameter> typed{{"zero", 0}, {"blank", ""}, {"half", 0.5}, {"n", 3}};
    FireBaseDimension::LogEvent("typed", typed);
    FireBaseDimension::Init(nullptr);
    // The frame has to be shorter than the 0.2 second interval; with a longer one the gaps would
    // pass 0.2 whether or not the wrapper kept its pace.
    const auto sent = Run(7.0f, 0.05f, "EventAnalytics", "event");
    ASSERT_EQ(sent.size(), 3u);
    // 5 seconds of holding plus one interval of 0.2: the first send waits for both.
    EXPECT_GT(sent[0].time, 5.2f);
    EXPECT_EQ(sent[0].action, "event Bundle_NeedUpgrade {LT=1}");
    EXPECT_EQ(sent[1].action.rfind("event level_up {LT=1, a=1,", 0), 0u) << sent[1].action;
    EXPECT_NE(sent[1].action.find("i=9}"), std::string::npos);
    EXPECT_EQ(sent[2].action, "event typed {LT=1, half=0.5, n=3}");
    for (std::size_t i = 1; i < sent.size(); ++i) EXPECT_GT(sent[i].time - sent[i - 1].time, 0.2f);
}

TEST_F(AnalyticsWrappersTest, EventServiceStartFixesTheRegistrationDateAndKeepsTheStoredToken) {
    ASSERT_TRUE(engine::SdkSettings::LoadText(R"({"eventAnalytics": {"pushToken": " ", "installationToken": "inst-tok-77"}})"));
    DB::SetString(FireBaseDimension::kMessageTokenKey, "stored-token");
    DB::SetString(FireBaseDimension::kRegDateKey, "2020-05-05");
    FireBaseDimension::Create();
    FireBaseDimension::Init(nullptr);
    Run(1.0f, 0.1f, "EventAnalytics", "");
    EXPECT_TRUE(FireBaseDimension::Active());
    EXPECT_EQ(engine::EventAnalytics::UserProperty("UserRegDate"), "2020-05-05");
    EXPECT_EQ(DB::GetString(FireBaseDimension::kMessageTokenKey), "stored-token") << "a blank token keeps the stored one";
    EXPECT_EQ(FireBaseDimension::InstanceToken(), "inst-tok-77");
    EXPECT_EQ(engine::EventAnalytics::RemoteFetchCount(), 1u) << "the one-time refresh";
    // Entries with no argument covers all services, so neither the installation token nor the
    // device id may show up in any of them.
    for (const auto& entry : engine::SdkLog::Entries()) {
        EXPECT_EQ(entry.action.find("inst-tok-77"), std::string::npos) << entry.action;
        EXPECT_EQ(entry.action.find(WrenfoldPlugin::GetDeviceId()), std::string::npos) << entry.action;
    }
}

// Push messages reach the wrapper's subscribers, each once, in the order they arrive; a removed
// subscriber gets nothing more, and a token received later replaces the stored one.
TEST_F(AnalyticsWrappersTest, PushMessagesReachTheSubscribersAndANewTokenIsStored) {
    ASSERT_TRUE(engine::SdkSettings::LoadText(R"({"eventAnalytics": {"pushToken": "push-tok-31"}})"));
    DB::SetString(FireBaseDimension::kMessageTokenKey, "old-token");
    FireBaseDimension::Create();
    std::vector<std::string> first, second;
    const auto id = FireBaseDimension::OnMessageReceivedEvent().AddListener(
        [&](const engine::EventAnalytics::PushMessage& m) { first.push_back(m.messageId + ":" + m.body); });
    FireBaseDimension::OnMessageReceivedEvent().AddListener(
        [&](const engine::EventAnalytics::PushMessage& m) { second.push_back(m.messageId); });
    FireBaseDimension::Init(nullptr);
    Run(0.5f, 0.1f, "EventAnalytics", "");
    EXPECT_EQ(DB::GetString(FireBaseDimension::kMessageTokenKey), "push-tok-31");
    engine::EventAnalytics::InjectPushMessage({"sender", "m1", "hello"});
    engine::EventAnalytics::InjectPushMessage({"sender", "m2", "again"});
    Run(0.2f, 0.1f, "EventAnalytics", "");
    EXPECT_EQ(first, (std::vector<std::string>{"m1:hello", "m2:again"}));
    EXPECT_EQ(second, (std::vector<std::string>{"m1", "m2"}));
    EXPECT_TRUE(FireBaseDimension::OnMessageReceivedEvent().RemoveListener(id));
    engine::EventAnalytics::InjectPushMessage({"sender", "m3", ""});
    Run(0.2f, 0.1f, "EventAnalytics", "");
    EXPECT_EQ(first.size(), 2u) << "a removed subscriber hears nothing";
    EXPECT_EQ(second, (std::vector<std::string>{"m1", "m2", "m3"}));
    for (const auto& entry : engine::SdkLog::Entries()) EXPECT_EQ(entry.action.find("push-tok-31"), std::string::npos) << entry.action;
}

TEST_F(AnalyticsWrappersTest, AFailedDependencyCheckLeavesTheServiceUnusedForTheRun) {
    ASSERT_TRUE(engine::SdkSettings::LoadText(R"({"eventAnalytics": {"dependencyStatus": "UnavailableMissing"}})"));
    Lines lines;
    FireBaseDimension::Create();
    FireBaseDimension::LogEvent("login");
    FireBaseDimension::Init(nullptr);
    // 7 seconds is past the 5 second hold and the first interval, so an empty result means the
    // event was not sent at all, not that it is still waiting.
    EXPECT_TRUE(Run(7.0f, 0.1f, "EventAnalytics", "event").empty());
    EXPECT_FALSE(FireBaseDimension::Active());
    EXPECT_EQ(FireBaseDimension::State(), FireBaseDimension::kNotReady);
    EXPECT_EQ(engine::EventAnalytics::RemoteFetchCount(), 0u);
    EXPECT_EQ(lines.Count("Could not resolve all Firebase dependencies: UnavailableMissing"), 1);
    EXPECT_FALSE(DB::HasKey(FireBaseDimension::kRegDateKey));
}

TEST_F(AnalyticsWrappersTest, AttributionWrappersSendAtTheirPaceAndTheTokenTableDropsUnmappedNames) {
    auto table = std::make_unique<WFAdjust::AdjustTokenSetting>();
    table->GooglePlays.push_back({"tok-finish9", "Finish9"});
    // level21 is mapped only in the AppStores list, while the lookup here uses GooglePlays, so it
    // counts as having no token. In each pair the token comes first and the event name second.
    table->AppStores.push_back({"tok-other", "level21"});
    WFAdjust::AdjustTokenSetting::SetInstance(std::move(table));
    AF::Create();
    WFAdjust::Create();
    AF::SetActive(true);
    WFAdjust::SetActive(true);
    engine::Attribution::Start("", "", false, {});
    engine::TokenAttribution::Start("", engine::TokenAttribution::Environment::Production);
    Lines lines;
    AF::LogEvent("level_21");
    AF::LogEvent("af_level_achieved", {{"stage", "21"}});
    WFAdjust::LogEvent("Finish9");
    WFAdjust::LogEvent("level21");
    WFAdjust::LogEvent("level21");
    EXPECT_EQ(lines.Count("no token for event level21; not sent"), 1);
    const auto af = Run(1.0f, 0.05f, "Attribution", "event");
    ASSERT_EQ(af.size(), 2u);
    EXPECT_EQ(af[1].action, "event af_level_achieved {stage=21}");
    EXPECT_GT(af[1].time - af[0].time, 0.3f);
    // The run above also stepped the token wrapper, so its event is already out. The empty app
    // token is reported in the start entry, and level21 leaves no trace here.
    EXPECT_EQ(Actions("TokenAttribution"), (std::vector<std::string>{"start production token empty", "event tok-finish9"}));
}

TEST_F(AnalyticsWrappersTest, TheQueueCapDropsTheOldestWithOneLine) {
    analytics_queue::Cap = 3;
    Lines lines;
    // E0 to E5 go into a queue of 3: E3, E4 and E5 each push out the oldest, so E0, E1 and E2 are
    // lost and E3 is at the front. Three drops still give one log line.
    for (int i = 0; i < 6; ++i) GA::LogEvent("E" + std::to_string(i));
    EXPECT_EQ(GA::QueuedCount(), 3u);
    EXPECT_EQ(lines.Count("the event queue holds 3 events"), 1);
    WrenfoldPlugin::OnLoadAppsFlyerInstallData(R"({"af_status": "organic"})");
    const auto sent = Run(5.0f, 0.1f, "GameAnalytics", "design");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].action, "design E3");
}

}  // namespace
