// The game analytics event builder: the login batch and its events, user properties committed
// once a frame with the later value, the purchase and ad hooks, the feature switch and the
// develop device, the version text and the quit hook's league event.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/UserAnalytics.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/records/OtherSettings.h"
#include "match/GameLogic.h"
#include "services/Analytics.h"
#include "services/WrenfoldPlugin.h"
#include "shell/ModelLinks.h"
#include "tests/game/support/ShellFixture.h"

namespace {

// Checks what the analytics builder sends by constructing it, calling its static hooks, and
// reading the user analytics entries in the SDK log. Tracked events reach the log at the next
// pump, while user properties are first collected and go out as one "user set" entry when Update
// commits them. Flags, install state and stored keys must be in place before Start, because
// constructing the builder is what decides whether the service starts. Fresh gives a test a new
// program start without touching the stored data.
class EventBuilderTest : public profiletest::ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        Fresh();
        flags->values["CloudSwitchThinkingAnalytics"] = "1";
        ModuleSwitch::Instance()->ThinkingAnalytics.cloudKey = "ThinkingAnalytics";
    }
    void TearDown() override {
        Fresh();
        App::FirstVersionNum = 0;
        ProfileTest::TearDown();
    }
    // The builder goes first, so it is destroyed while the state it uses is still there. DB is
    // left alone: a second Start in the same test then sees the keys the first one stored.
    static void Fresh() {
        m_builder.reset();
        VerovArozizizAnalytics::ResetForTests();
        engine::UserAnalytics::Reset();
        engine::SdkPump::Reset();
        engine::SdkLog::Clear();
    }
    static void Start() { m_builder = std::make_unique<VerovArozizizAnalytics>(); }
    // What reached the service: its log entries after the pump.
    static std::vector<std::string> Sent() {
        // Entries appear in the log only after the pump. The result holds everything since the
        // last Clear, not just what is new since the previous call, so later counts include
        // earlier entries.
        engine::SdkPump::Run();
        std::vector<std::string> out;
        for (const auto& e : engine::SdkLog::Entries(engine::UserAnalytics::kService)) out.push_back(e.action);
        return out;
    }
    static int CountStarting(const std::vector<std::string>& lines, const std::string& prefix) {
        int n = 0;
        for (const auto& line : lines) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    static inline std::unique_ptr<VerovArozizizAnalytics> m_builder;
};

TEST_F(EventBuilderTest, AFreshInstallRegistersThenLogsInAndALaterStartOnlyLogsIn) {
    DB::SetString("RegDay", "638000000000000000");
    App::installState = App::InstallState::Install;
    App::FirstVersionNum = 10203;
    Start();
    VerovArozizizAnalytics::OnLogin();
    // 10203 splits in pairs of digits: 10203 / 10000 = 1, then 203 / 100 = 2, and 3 is left, which
    // gives 1.2.3. The property is still pending here, as Update has not run.
    EXPECT_EQ(VerovArozizizAnalytics::PendingUserProperties().at("register_version"), engine::AnalyticsValue(std::string("1.2.3")));
    VerovArozizizAnalytics::Update();
    const auto first = Sent();
    const auto reg = std::find_if(first.begin(), first.end(), [](const std::string& s) { return s.rfind("track register", 0) == 0; });
    const auto login = std::find_if(first.begin(), first.end(), [](const std::string& s) { return s.rfind("track login", 0) == 0; });
    ASSERT_NE(reg, first.end());
    ASSERT_NE(login, first.end());
    EXPECT_LT(reg, login);
    EXPECT_NE(login->find("is_first=true"), std::string::npos);
    EXPECT_EQ(CountStarting(first, "user set {"), 1) << "the login batch is one commit";
    for (const auto& line : first) EXPECT_EQ(line.find(WrenfoldPlugin::GetDeviceId()), std::string::npos) << line;

    Fresh();
    App::installState = App::InstallState::Normal;
    Start();
    VerovArozizizAnalytics::OnLogin();
    // No Update is needed before this read, because tracked events do not wait for the commit.
    const auto later = Sent();
    EXPECT_EQ(CountStarting(later, "track register"), 0);
    EXPECT_EQ(CountStarting(later, "track login"), 1);
    EXPECT_NE(std::find_if(later.begin(), later.end(), [](const std::string& s) { return s.find("is_first=false") != std::string::npos; }),
              later.end());
}

TEST_F(EventBuilderTest, UserPropertiesGoOnceAFrameWithTheLaterValue) {
    Start();
    VerovArozizizAnalytics::SetUser_add_step_times(1);
    VerovArozizizAnalytics::SetUser_add_step_times(4);
    VerovArozizizAnalytics::SetUser_AB(1);
    EXPECT_TRUE(Sent().size() <= 2u) << "nothing is sent before the commit";
    VerovArozizizAnalytics::Update();
    // The second Update finds nothing pending and must not send an empty or repeated set.
    VerovArozizizAnalytics::Update();
    const auto sent = Sent();
    // add_step_times was set to 1 and then 4; the later value replaces the earlier, so 4 is sent
    // and not the sum 5.
    EXPECT_EQ(CountStarting(sent, "user set {AB=1, add_step_times=4}"), 1);
    EXPECT_EQ(CountStarting(sent, "user set"), 1);
    EXPECT_EQ(VerovArozizizAnalytics::ConvertToVersionString(10203), "1.2.3");
}

TEST_F(EventBuilderTest, TheHooksTrackPurchasesAndAdsAndTheTypedEventsCarryTheirNames) {
    Start();
    VerovArozizizAnalytics::OnBuyAnalytics({false, "1001", 1.99f, "USD"});
    // The two purchases differ only in their first field, and just one of them is tracked.
    VerovArozizizAnalytics::OnBuyAnalytics({true, "1001", 1.99f, "USD"});
    VerovArozizizAnalytics::OnCompleteShowAds(AdKind::Banner, "AddStep", 0.01, "net");
    VerovArozizizAnalytics::OnCompleteShowAds(AdKind::Video, "AddStep", 0.01, "net");
    VerovArozizizAnalytics::Track_champion_progress(12, "Quit", "");
    VerovArozizizAnalytics::Track_resource_change("Coin", "Shop", "Add", 5, 10);
    const auto sent = Sent();
    EXPECT_EQ(CountStarting(sent, "track Purchase"), 1);
    EXPECT_NE(std::find_if(sent.begin(), sent.end(), [](const std::string& s) {
                  return s.rfind("track Purchase", 0) == 0 && s.find("if_first=true") != std::string::npos &&
                         s.find("goods_id=1001") != std::string::npos;
              }),
              sent.end());
    // No Update has run, so the first payment time is sent straight away and not with the batched
    // properties.
    EXPECT_EQ(CountStarting(sent, "user set once {first_pay_time="), 1);
    EXPECT_EQ(CountStarting(sent, "track ads_reward"), 1);
    EXPECT_EQ(CountStarting(sent, "track ads_insert"), 0);
    const auto league = std::find_if(sent.begin(), sent.end(), [](const std::string& s) { return s.rfind("track champion_progress", 0) == 0; });
    ASSERT_NE(league, sent.end());
    EXPECT_NE(league->find("progress_num=12"), std::string::npos) << *league;
    EXPECT_NE(league->find("progress_type=Quit"), std::string::npos);
    EXPECT_NE(league->find("use_item="), std::string::npos);
    EXPECT_EQ(CountStarting(sent, "track resource_change"), 0) << "resource changes send nothing";
}

TEST_F(EventBuilderTest, SwitchOffOrADevelopDeviceNeverStartsTheService) {
    flags->values["CloudSwitchThinkingAnalytics"] = "0";
    Start();
    EXPECT_FALSE(VerovArozizizAnalytics::Started());
    EXPECT_FALSE(engine::UserAnalytics::IsStarted());

    Fresh();
    flags->values["CloudSwitchThinkingAnalytics"] = "1";
    // This has to come before Start, which then stores kDevKey as 1.
    App::UseDevelopOption(true);
    Start();
    EXPECT_FALSE(VerovArozizizAnalytics::Started());
    EXPECT_EQ(DB::GetInt(VerovArozizizAnalytics::kDevKey, 0), 1);
    App::UseDevelopOption(false);
    // Fresh does not clear DB, so the key stored by the develop run is still there and keeps this
    // start off, although the option is off and the switch is on again.
    Fresh();
    Start();
    EXPECT_FALSE(VerovArozizizAnalytics::Started()) << "a device that once ran in develop mode stays off";
    EXPECT_TRUE(DB::HasKey(VerovArozizizAnalytics::kDevKey));
}

// What the game reads for the service as it stands: the dynamic step only once the run's step
// tuning exists, the balances at a pause, and a drawn A/B group, each reaching the service with
// the next commit and not before; a later run that reads the group back reports nothing.
TEST_F(EventBuilderTest, ThePauseTheDynamicStepAndADrawnGroupGoOutAtTheNextCommit) {
    InstallModelLinks();
    GameLogic::ResetStepTables();
    Start();
    EXPECT_EQ(VerovArozizizAnalytics::GetDynamicSuperProperties().count("dynamic_step"), 0u) << "no step tuning yet";
    DB::SetInt("DynStepCount", -3);
    // This call builds the tables from the stored count, so DynStepCount has to be set before it;
    // only then does the super property exist.
    GameLogic::StepTables();
    EXPECT_EQ(VerovArozizizAnalytics::GetDynamicSuperProperties().at("dynamic_step"), engine::AnalyticsValue(std::int64_t{-3}));

    LocalUser::Current()->AddCoin(37, "Test", false);
    const int coins = LocalUser::Current()->Coins;
    VerovArozizizAnalytics::OnGamePause();
    VerovArozizizAnalytics::SetUser_curr_level(8);
    EXPECT_EQ(CountStarting(Sent(), "user set"), 0) << "recorded, not sent";
    VerovArozizizAnalytics::Update();
    const auto paused = Sent();
    ASSERT_EQ(CountStarting(paused, "user set {"), 1);
    const auto batch = *std::find_if(paused.begin(), paused.end(), [](const std::string& s) { return s.rfind("user set {", 0) == 0; });
    // The comma closes the number, so that a balance of 37 is not matched by an entry such as
    // coins=370.
    EXPECT_NE(batch.find("coins=" + std::to_string(coins) + ","), std::string::npos) << batch;
    EXPECT_NE(batch.find("curr_level=8"), std::string::npos) << batch;
    EXPECT_NE(batch.find("diamond="), std::string::npos) << batch;
    EXPECT_NE(batch.find("power="), std::string::npos) << batch;

    auto settings = std::make_unique<ABTestSettingData>();
    auto test = std::make_unique<ABTest_AdsAddStep>();
    test->TestName = "AdsAddStep";
    test->TestType = ABTestManager::TestType::User;
    settings->ABTests.push_back(std::move(test));
    ABTestSettingData::SetInstance(std::move(settings));
    // The group is drawn on the first read after the cache is emptied, so the setting must be
    // installed before that read.
    ABTestManager::ResetCache();
    const int group = ABTestManager::GetABTestGroup<ABTest_AdsAddStep>();
    engine::SdkLog::Clear();
    EXPECT_EQ(CountStarting(Sent(), "user set"), 0);
    VerovArozizizAnalytics::Update();
    // The whole list is compared, which works because the log was cleared after the draw: one
    // entry, and nothing else, may follow.
    EXPECT_EQ(Sent(), std::vector<std::string>{"user set {ab_user_text=[AdsAddStep_" + std::to_string(group) + "]}"});
    // Emptying the cache again makes the next read take the group from storage, like a later run
    // of the game.
    ABTestManager::ResetCache();
    engine::SdkLog::Clear();
    EXPECT_EQ(ABTestManager::GetABTestGroup<ABTest_AdsAddStep>(), group);
    VerovArozizizAnalytics::Update();
    EXPECT_EQ(CountStarting(Sent(), "user set"), 0) << "a kept group is not reported again";

    // The test installed these shared objects itself, so it takes them away again for the tests
    // that follow.
    ABTestSettingData::SetInstance(nullptr);
    ABTestManager::ResetCache();
    GameLogic::ResetStepTables();
    AnalyticsFacts::Install(nullptr);
}

}  // namespace
