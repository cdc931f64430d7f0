// The A/B test registry: groups drawn once and kept across runs, the first-build rule, the
// overrides, event groups dropped when their test leaves the settings, and the start's check.

#include <memory>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "framework/data/DB.h"
#include "framework/settings/records/OtherSettings.h"
#include "services/Analytics.h"
#include "tests/game/support/ShellFixture.h"
#include "tests/game/support/ShellTestSupport.h"

namespace {

class ABRegistryTest : public profiletest::ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        ABTestManager::ResetCache();
        App::FirstVersionNum = 10;
    }
    void TearDown() override {
        ABTestSettingData::SetInstance(nullptr);
        ABTestManager::ResetCache();
        App::FirstVersionNum = 0;
        ProfileTest::TearDown();
    }
    // The settings run the add-step test under `name` with the given kind and first build.
    static void RunAddStepTest(const std::string& name, ABTestManager::TestType type, int firstVersion = 0) {
        auto settings = std::make_unique<ABTestSettingData>();
        auto test = std::make_unique<ABTest_AdsAddStep>();
        test->TestName = name;
        test->TestType = type;
        test->FirstVersion = firstVersion;
        settings->ABTests.push_back(std::move(test));
        ABTestSettingData::SetInstance(std::move(settings));
    }
    // A new run: the dictionaries are read from the store again and the reports start afresh.
    static void NextRun() {
        ABTestManager::ResetCache();
        AnalyticsLog::Reset();
    }
    // The stored dictionary under `key` as name -> group.
    static std::map<std::string, int> Stored(const char* key) {
        std::map<std::string, int> out;
        const std::string text = DB::GetString(key);
        if (text.empty()) return out;
        const engine::Json json = engine::Json::parse(text);
        const auto keys = json.at("keys").get<std::vector<std::string>>();
        const auto values = json.at("values").get<std::vector<int>>();
        for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i) out[keys[i]] = values[i];
        return out;
    }
    // The values reported for a user property of the second analytics service, in order.
    static std::vector<std::string> Reports(const std::string& property) {
        std::vector<std::string> out;
        for (const auto& e : AnalyticsLog::Events()) {
            if (e.service != "Verov" || e.name != "user_property") continue;
            for (const auto& [k, v] : e.params)
                if (k == property) out.push_back(v);
        }
        return out;
    }
};

TEST_F(ABRegistryTest, AUserGroupIsDrawnOnceStoredReportedAndKeptInLaterRuns) {
    RunAddStepTest("AdsAddStep", ABTestManager::TestType::User);
    ASSERT_TRUE(ABTestManager::IsABTesting<ABTest_AdsAddStep>());
    const int group = ABTestManager::GetABTestGroup<ABTest_AdsAddStep>();
    EXPECT_TRUE(group == 0 || group == 1) << group;
    EXPECT_EQ(Stored("UserTestDic"), (std::map<std::string, int>{{"AdsAddStep", group}}));
    EXPECT_TRUE(Stored("EventTestDic").empty());
    EXPECT_EQ(Reports("ab_user_text"), std::vector<std::string>{"[\"AdsAddStep_" + std::to_string(group) + "\"]"});
    EXPECT_EQ(ABTestManager::GetABTestGroup("AdsAddStep"), group);
    EXPECT_EQ(ABTestManager::GetUserTestList(), std::vector<std::string>{"AdsAddStep"});

    // A later run reads the group back and reports nothing.
    NextRun();
    EXPECT_EQ(ABTestManager::GetABTestGroup<ABTest_AdsAddStep>(), group);
    EXPECT_TRUE(Reports("ab_user_text").empty());
}

TEST_F(ABRegistryTest, AnEventGroupGoesToTheEventDictionary) {
    RunAddStepTest("AddStepEvent", ABTestManager::TestType::Event);
    const int group = ABTestManager::GetABTestGroup<ABTest_AdsAddStep>();
    EXPECT_EQ(Stored("EventTestDic"), (std::map<std::string, int>{{"AddStepEvent", group}}));
    EXPECT_TRUE(Stored("UserTestDic").empty());
    EXPECT_EQ(ABTestManager::GetEventTestListToTA(), std::vector<std::string>{"AddStepEvent_" + std::to_string(group)});
    EXPECT_EQ(Reports("ab_event_text").size(), 1u);
}

TEST_F(ABRegistryTest, TakingPartNeedsADescriptorAndAFirstBuildAtLeastItsFirstVersion) {
    struct Case {
        bool descriptor;
        int firstInstalledBuild;
        bool testing;
    };
    for (const Case c : {Case{true, 11, false}, Case{true, 12, true}, Case{true, 13, true}, Case{false, 12, false}}) {
        if (c.descriptor) RunAddStepTest("AdsAddStep", ABTestManager::TestType::User, 12);
        else ABTestSettingData::SetInstance(std::make_unique<ABTestSettingData>());
        App::FirstVersionNum = c.firstInstalledBuild;
        EXPECT_EQ(ABTestManager::IsABTesting<ABTest_AdsAddStep>(), c.testing)
            << "descriptor " << c.descriptor << " build " << c.firstInstalledBuild;
    }
    // Without a descriptor every read is 0 and nothing is stored or reported.
    EXPECT_EQ(ABTestManager::GetABTestGroup<ABTest_AdsAddStep>(), 0);
    EXPECT_EQ(ABTestManager::GetABTestGroup("AdsAddStep"), 0);
    EXPECT_FALSE(ABTestManager::SetABTestGroup("AdsAddStep", 1));
    EXPECT_FALSE(DB::HasKey("UserTestDic"));
    EXPECT_TRUE(AnalyticsLog::Events().empty());
    // With no settings at all the registry answers the same.
    ABTestSettingData::SetInstance(nullptr);
    EXPECT_FALSE(ABTestManager::IsABTesting<ABTest_AdsAddStep>());
    EXPECT_EQ(ABTestManager::GetABTestGroup<ABTest_AdsAddStep>(), 0);
}

TEST_F(ABRegistryTest, ReadingByNameDrawsNothing) {
    RunAddStepTest("AdsAddStep", ABTestManager::TestType::User);
    EXPECT_EQ(ABTestManager::GetABTestGroup("AdsAddStep"), 0);
    EXPECT_FALSE(DB::HasKey("UserTestDic"));
    EXPECT_TRUE(ABTestManager::GetUserTestList().empty());
    EXPECT_TRUE(AnalyticsLog::Events().empty());
}

TEST_F(ABRegistryTest, OverridesChangeOnlyWhatTheirKindAllows) {
    // A user test: no stored group yet, then the stored group, then another valid one, then
    // one out of range.
    RunAddStepTest("AdsAddStep", ABTestManager::TestType::User);
    EXPECT_FALSE(ABTestManager::SetABTestGroup("AdsAddStep", 1));
    EXPECT_FALSE(DB::HasKey("UserTestDic"));
    const int drawn = ABTestManager::GetABTestGroup<ABTest_AdsAddStep>();
    AnalyticsLog::Reset();
    EXPECT_FALSE(ABTestManager::SetABTestGroup("AdsAddStep", drawn));
    EXPECT_FALSE(ABTestManager::SetABTestGroup("AdsAddStep", 2));
    EXPECT_FALSE(ABTestManager::SetABTestGroup("AdsAddStep", -1));
    EXPECT_TRUE(Reports("ab_user_text").empty());
    EXPECT_TRUE(ABTestManager::SetABTestGroup("AdsAddStep", 1 - drawn));
    EXPECT_EQ(Stored("UserTestDic").at("AdsAddStep"), 1 - drawn);
    EXPECT_EQ(Reports("ab_user_text").size(), 1u);

    // An event test: any valid group, also the stored one again (reported each time), never
    // the group count.
    RunAddStepTest("AddStepEvent", ABTestManager::TestType::Event);
    AnalyticsLog::Reset();
    EXPECT_TRUE(ABTestManager::SetABTestGroup("AddStepEvent", 1));
    EXPECT_TRUE(ABTestManager::SetABTestGroup("AddStepEvent", 1));
    EXPECT_FALSE(ABTestManager::SetABTestGroup("AddStepEvent", 2));
    EXPECT_EQ(Stored("EventTestDic"), (std::map<std::string, int>{{"AddStepEvent", 1}}));
    EXPECT_EQ(Reports("ab_event_text"), (std::vector<std::string>{"[\"AddStepEvent_1\"]", "[\"AddStepEvent_1\"]"}));
    EXPECT_EQ(ABTestManager::GetABTestGroup("AddStepEvent"), 1);
}

TEST_F(ABRegistryTest, InitDropsEventGroupsOfTestsThatLeftTheSettingsAndKeepsUserGroups) {
    DB::SetString("EventTestDic", R"({"keys": ["Gone", "AddStepEvent"], "values": [1, 0]})");
    DB::SetString("UserTestDic", R"({"keys": ["OldUser"], "values": [1]})");
    RunAddStepTest("AddStepEvent", ABTestManager::TestType::Event);
    ABTestManager::Init();
    EXPECT_EQ(Stored("EventTestDic"), (std::map<std::string, int>{{"AddStepEvent", 0}}));
    EXPECT_EQ(Stored("UserTestDic"), (std::map<std::string, int>{{"OldUser", 1}}));
    EXPECT_EQ(Reports("ab_event_text"), std::vector<std::string>{"[\"AddStepEvent_0\"]"});

    // Nothing to drop: nothing is saved or reported.
    NextRun();
    ABTestManager::Init();
    EXPECT_TRUE(Reports("ab_event_text").empty());
}

TEST_F(ABRegistryTest, BadStoredDictionariesAndGroupCountsGiveSafeDefaults) {
    // A stored text that does not read is no groups, logged; a shorter values array pairs up
    // to its length.
    DB::SetString("UserTestDic", "{not json");
    DB::SetString("EventTestDic", R"({"keys": ["A", "B"], "values": [1]})");
    EXPECT_TRUE(ABTestManager::GetUserTestList().empty());
    EXPECT_EQ(ABTestManager::GetEventTestList(), std::vector<std::string>{"A"});
    // A descriptor with no groups always gives group 0.
    RunAddStepTest("AdsAddStep", ABTestManager::TestType::User);
    ABTestSettingData::Instance()->ABTests[0]->GroupCount = 0;
    EXPECT_EQ(ABTestManager::GetABTestGroup<ABTest_AdsAddStep>(), 0);
    EXPECT_EQ(ABTestManager::CreateRandomGroup(-3), 0);
    for (int i = 0; i < 50; ++i) {
        const int g = ABTestManager::CreateRandomGroup(3);
        EXPECT_TRUE(g >= 0 && g < 3) << g;
    }
}

}  // namespace

namespace shelltest {
namespace {

class ABRegistryStartTest : public ShellTest {};

// The start runs the registry's check once the settings have loaded: the packaged settings run
// no event test, so a stored event group is dropped and a user group is kept.
TEST_F(ABRegistryStartTest, TheStartDropsEventGroupsOfTestsNoLongerRunning) {
    DB::SetString("EventTestDic", R"({"keys": ["Gone"], "values": [1]})");
    DB::SetString("UserTestDic", R"({"keys": ["OldUser"], "values": [1]})");
    Start();
    ASSERT_TRUE(RunUntil([] { return App::Flow() == App::AppFlow::Normal; }));
    EXPECT_EQ(DB::GetString("EventTestDic"), R"({"keys":[],"values":[]})");
    EXPECT_EQ(DB::GetString("UserTestDic"), R"({"keys": ["OldUser"], "values": [1]})");
    EXPECT_NE(VerovArozizizAnalytics::Instance(), nullptr);
}

}  // namespace
}  // namespace shelltest

namespace {

class ABRegistryBadInputTest : public profiletest::ProfileTest {
protected:
    void TearDown() override {
        ABTestSettingData::SetInstance(nullptr);
        ABTestManager::ResetCache();
        ProfileTest::TearDown();
    }
};

TEST_F(ABRegistryBadInputTest, ANamelessDescriptorIsRefusedAndAGroupOutsideReadsZeroAndStays) {
    auto settings = std::make_unique<ABTestSettingData>();
    auto test = std::make_unique<ABTest_AdsAddStep>();
    test->TestName = "";
    settings->ABTests.push_back(std::move(test));
    ABTestSettingData::SetInstance(std::move(settings));
    ABTestManager::ResetCache();
    {
        shelltest::Lines lines;
        EXPECT_EQ(ABTestManager::GetABTestGroup<ABTest_AdsAddStep>(), 0);
        EXPECT_EQ(ABTestManager::GetABTestGroup<ABTest_AdsAddStep>(), 0);
        EXPECT_EQ(lines.Count("has no TestName"), 1);
        EXPECT_FALSE(DB::HasKey("UserTestDic"));
    }
    ABTestSettingData::Instance()->ABTests[0]->TestName = "AdsAddStep";
    DB::SetString("UserTestDic", R"({"keys": ["AdsAddStep"], "values": [5]})");
    ABTestManager::ResetCache();
    shelltest::Lines lines;
    EXPECT_EQ(ABTestManager::GetABTestGroup<ABTest_AdsAddStep>(), 0);
    EXPECT_EQ(ABTestManager::GetABTestGroup<ABTest_AdsAddStep>(), 0);
    EXPECT_EQ(lines.Count("stored group 5 of \"AdsAddStep\" is outside its groups"), 1);
    EXPECT_NE(DB::GetString("UserTestDic").find("5"), std::string::npos) << "the stored group stays";
}

}  // namespace
