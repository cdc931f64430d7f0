// The remote flag sources: the remote configuration mirrored into the store over two runs (typed
// entries, the key list, removed and blank keys, an empty configuration, the upgrade's clear, one
// fetch a run, a record override in force the next run), and the compact "ServerExtend" source.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/sdk/EventAnalytics.h"
#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"
#include "framework/data/DB.h"
#include "services/Analytics.h"
#include "services/RemoteFlags.h"
#include "services/WrenfoldPluginSetting.h"
#include "tests/game/support/ShellFixture.h"
#include "tests/game/support/ShellTestSupport.h"

namespace {

using shelltest::Lines;

class RemoteFlagsTest : public profiletest::ProfileTest {
protected:
    void TearDown() override {
        NewRun();
        engine::SdkSettings::Reset();
        WrenfoldPluginSetting::AndroidSetting::SetInstance(nullptr);
        WrenfoldPlugin::DevelopMode = false;
        ProfileTest::TearDown();
    }
    static void NewRun() {
        engine::SdkPump::Reset();
        engine::EventAnalytics::Reset();
        FireBaseDimension::Reset();
        engine::Time::Reset();
        CloudFlag::Install(nullptr);
    }
    static FireBaseFlag& Install() {
        auto source = std::make_unique<FireBaseFlag>();
        FireBaseFlag& flag = *source;
        CloudFlag::Install(std::move(source));
        return flag;
    }
    // One run whose remote configuration holds `flags`: the source is installed, the event
    // service starts and the frames run until the mirror is written.
    static FireBaseFlag& Run(const std::string& flags) {
        NewRun();
        EXPECT_TRUE(engine::SdkSettings::LoadText(R"({"remoteConfig": {"flags": )" + flags + "}}"));
        FireBaseFlag& source = Install();
        FireBaseDimension::Create();
        FireBaseDimension::Init(nullptr);
        for (int i = 0; i < 10 && !source.IsLoadComplete(); ++i) {
            engine::SdkPump::Run();
            source.Update();
        }
        EXPECT_TRUE(source.IsLoadComplete());
        return source;
    }
};

TEST_F(RemoteFlagsTest, AFetchIsMirroredAsTypedEntriesWithItsKeyList) {
    Run(R"({"HeartRecoverCD": 300, "Ratio": "1.5", "Record": {"a": 1}, "Big": 4294967301, "Neg": " -7 ", "Off": false})");
    EXPECT_EQ(CloudFlag::GetInt("HeartRecoverCD", 0), 300);
    EXPECT_EQ(CloudFlag::GetString("HeartRecoverCD"), "");
    EXPECT_EQ(CloudFlag::GetInt("Ratio", -1), -1);
    EXPECT_EQ(CloudFlag::GetString("Ratio"), "1.5");
    EXPECT_EQ(CloudFlag::GetString("Record"), R"({"a":1})");
    EXPECT_EQ(CloudFlag::GetInt("Big", 0), 5) << "the low 32 bits";
    EXPECT_EQ(CloudFlag::GetInt("Neg", 0), -7);
    EXPECT_EQ(CloudFlag::GetInt("Off", 9), 0);
    EXPECT_EQ(DB::GetInt("FirebaseFlagHeartRecoverCD", 0), 300);
    const engine::Json list = engine::Json::parse(DB::GetString(FireBaseFlag::kKeyListKey));
    EXPECT_EQ(list.at("data").size(), 6u);
}

TEST_F(RemoteFlagsTest, TheNextRunDeletesGoneAndBlankKeysAndAnEmptyConfigurationKeepsTheMirror) {
    Run(R"({"A": 1, "B": "text", "C": 3})");
    WrenfoldPlugin::DevelopMode = true;
    {
        Lines lines;
        Run(R"({"A": 2, "B": "  "})");
        EXPECT_EQ(lines.Count("Key = FirebaseFlagC has remove in remote!"), 1);
        EXPECT_EQ(lines.Count("has remove in remote"), 1) << "a blank value is deleted without the line";
        for (const auto& line : lines.all) EXPECT_EQ(line.find("text"), std::string::npos) << "values are never logged: " << line;
    }
    EXPECT_EQ(CloudFlag::GetInt("A", 0), 2);
    EXPECT_FALSE(DB::HasKey("FirebaseFlagB"));
    EXPECT_FALSE(DB::HasKey("FirebaseFlagC"));
    Run("{}");
    EXPECT_EQ(CloudFlag::GetInt("A", 0), 2) << "zero keys delete nothing";
    // The upgrade's clear empties the mirror and its list.
    CloudFlag::ClearCache();
    EXPECT_FALSE(DB::HasKey("FirebaseFlagA"));
    EXPECT_FALSE(DB::HasKey(FireBaseFlag::kKeyListKey));
}

TEST_F(RemoteFlagsTest, OneFetchForTwoLoadsAndNoneBeforeTheServiceIsReady) {
    NewRun();
    FireBaseFlag& source = Install();
    source.LoadServerFlag();
    EXPECT_EQ(engine::EventAnalytics::RemoteFetchCount(), 0u) << "not before the event service is ready";
    FireBaseDimension::Create();
    FireBaseDimension::Init(nullptr);
    engine::SdkPump::Run();  // the dependency check answers and the start's load begins a fetch
    const std::size_t afterStart = engine::EventAnalytics::RemoteFetchCount();
    EXPECT_EQ(afterStart, 1u);
    source.LoadServerFlag();
    source.LoadServerFlag();
    EXPECT_EQ(engine::EventAnalytics::RemoteFetchCount(), afterStart);
    EXPECT_EQ(source.GetState(), FireBaseFlag::State::Fetching);
}

TEST_F(RemoteFlagsTest, ARecordOverrideMirroredInOneRunIsInForceInTheNext) {
    Run(R"({"AndroidSetting": "{\"GA_AppId\": \"remote-id-123\", \"GA_AppSecret\": \"remote-secret-456\"}"})");
    // The record was loaded before the mirror in this run; the next run reads the override.
    WrenfoldPluginSetting::AndroidSetting::SetInstance(nullptr);
    EXPECT_EQ(WrenfoldPluginSetting::GetGA_AppId(), "remote-id-123");
    EXPECT_EQ(WrenfoldPluginSetting::GetGA_Secret(), "remote-secret-456");
    for (const auto& entry : engine::SdkLog::Entries()) EXPECT_EQ(entry.action.find("remote-secret"), std::string::npos);
}

TEST_F(RemoteFlagsTest, TheServerExtendTextKeepsTheFirstOfEachKey) {
    WrenfoldFlag empty;
    EXPECT_FALSE(empty.IsActive());
    const std::string text = "a,1|b,2||c|a,3|d,4,5";
    empty.LoadServerFlag(&text);
    WrenfoldFlag flags;  // a new source reads the stored text
    EXPECT_TRUE(flags.IsActive());
    EXPECT_EQ(flags.GetDatas(), (std::map<std::string, std::string, std::less<>>{{"a", "1"}, {"b", "2"}, {"d", "4"}}));
    EXPECT_EQ(flags.GetIntFlag("d", 0), 4);
    EXPECT_EQ(flags.GetIntFlag("c", -1), -1);
    bool ran = false;
    flags.OnComplete([&] { ran = true; });
    EXPECT_FALSE(flags.IsLoadComplete());
    flags.Update();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(flags.IsLoadComplete());
}

}  // namespace
