// Remote flags: the facade without and with a provider, the update source, the local-file
// provider, and the feature switches built on them.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/sdk/SdkSettings.h"
#include "framework/kernel/App.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/LocalFileFlag.h"
#include "framework/settings/ModuleSwitch.h"
#include "tests/support/TempDir.h"

namespace {

// A provider that counts its ticks.
class CountingFlags : public LocalFileFlag {
public:
    CountingFlags() : LocalFileFlag(std::string()) {}
    // Counts before passing the tick on, so `ticks` shows how many updates the facade let through
    // while the provider still works as a LocalFileFlag.
    void Update() override {
        ++ticks;
        LocalFileFlag::Update();
    }
    int ticks = 0;
};

// Fixture that starts each test with no flag provider and no latched update source, as CloudFlag
// keeps both in static state. Error lines are collected for the tests that count them.
class RemoteFlagTest : public ::testing::Test {
protected:
    void SetUp() override {
        CloudFlag::Reset();
        engine::Engine::Reset();
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        CloudFlag::Reset();
        engine::Engine::Reset();
        // Flags can come from the SDK settings, so settings loaded by one test would turn up in a
        // provider made by the next.
        engine::SdkSettings::Reset();
        // Removes the sink that captures `this` before the fixture goes away.
        engine::Log::SetSink({});
    }
    std::vector<std::string> errors;
};

TEST_F(RemoteFlagTest, WithoutAProviderEveryReadAnswersItsDefault) {
    EXPECT_EQ(CloudFlag::GetString("CurrentProject"), "");
    EXPECT_EQ(CloudFlag::GetInt("HeartRecoverCD"), 0);
    EXPECT_EQ(CloudFlag::GetInt("HeartRecoverCD", 17), 17);
    bool called = false;
    CloudFlag::OnComplete([&] { called = true; });  // dropped
    CloudFlag::LoadServerData();
    CloudFlag::ClearCache();
    // Loading a provider afterwards does not bring the callback back: it was not queued while
    // there was none, so a completed fetch has nothing to call.
    CloudFlag::Load<LocalFileFlag>();
    CloudFlag::LoadServerData();
    CloudFlag::Update(1);
    EXPECT_FALSE(called);
}

TEST_F(RemoteFlagTest, UpdateLatchesTheFirstSource) {
    // Sources must be above zero. The check comes even with no provider installed, and a refused
    // value is not latched, as the source 1 further down shows.
    EXPECT_THROW(CloudFlag::Update(0), std::invalid_argument);
    try {
        CloudFlag::Update(-3);
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "source 必须大于0,source仅为了标记update来源!");
    }
    auto provider = std::make_unique<CountingFlags>();
    // Keeps access to the provider after the move; the pointer dangles once CloudFlag::Reset drops
    // it, so it is set anew below.
    CountingFlags* flags = provider.get();
    CloudFlag::Install(std::move(provider));
    // Source 1 comes first and is latched. The call with 999 is ignored, so three calls give two
    // ticks.
    CloudFlag::Update(1);
    CloudFlag::Update(999);
    CloudFlag::Update(1);
    EXPECT_EQ(flags->ticks, 2);
    EXPECT_EQ(CloudFlag::UpdateSource(), 1);

    // Reset also clears the latched source. Now 999 comes first and the call with 1 is the one
    // ignored, which leaves one tick.
    CloudFlag::Reset();
    provider = std::make_unique<CountingFlags>();
    flags = provider.get();
    CloudFlag::Install(std::move(provider));
    CloudFlag::Update(999);
    CloudFlag::Update(1);
    EXPECT_EQ(flags->ticks, 1);
    EXPECT_EQ(CloudFlag::UpdateSource(), 999);
}

TEST_F(RemoteFlagTest, LoadKeepsAProviderOfTheSameClass) {
    CloudFlag::Load<CountingFlags>();
    CloudFlagInterface* first = CloudFlag::Provider();
    CloudFlag::Load<CountingFlags>();
    // The same pointer shows that the second Load built nothing new, so values already held by the
    // provider are kept.
    EXPECT_EQ(CloudFlag::Provider(), first);
    // CountingFlags derives from LocalFileFlag, so an "is a" test would keep the old provider. The
    // class has to match exactly, and the failed cast below proves the replacement.
    CloudFlag::Load<LocalFileFlag>();
    EXPECT_NE(dynamic_cast<LocalFileFlag*>(CloudFlag::Provider()), nullptr);
    EXPECT_EQ(dynamic_cast<CountingFlags*>(CloudFlag::Provider()), nullptr);
}

TEST_F(RemoteFlagTest, LocalFileProviderReadsItsFileAndCompletesOnTheNextTick) {
    test_support::TempDir dir;
    const std::string path = dir.File("flags.json");
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the provider reads it.
    std::ofstream(path) << R"({"MaxHeart": 7, "Ratio": 2.5, "Whole": 3.0, "Text": "abc", "Number": " 12 ",
        "On": true, "Record": {"MaxHeart": 7}, "Blank": "  ", "Gone": null})";
    CloudFlag::Install(std::make_unique<LocalFileFlag>(path));

    struct Case {
        const char* key;
        const char* text;
        int number;  // with the default -1
    };
    // Text and number are read separately: " 12 " keeps its blanks as text but parses to 12, 3.0
    // reads as "3", true as "1", and 2.5 is no int, so the default answers. Blank text and null
    // read like an absent key.
    const Case cases[] = {
        {"MaxHeart", "7", 7}, {"Ratio", "2.5", -1},  {"Whole", "3", 3},        {"Text", "abc", -1},
        {"Number", " 12 ", 12}, {"On", "1", 1},      {"Record", R"({"MaxHeart":7})", -1},
        {"Blank", "", -1},    {"Gone", "", -1},      {"Absent", "", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CloudFlag::GetString(c.key), c.text) << c.key;
        EXPECT_EQ(CloudFlag::GetInt(c.key, -1), c.number) << c.key;
    }

    // A new fetch re-reads the file at the next tick its condition allows, then the queued
    // callbacks run once.
    std::ofstream(path) << R"({"MaxHeart": 8})";
    int completions = 0;
    bool allowed = false;
    CloudFlagInterface* provider = CloudFlag::Provider();
    provider->SetLoadCondition([&] { return allowed; });
    CloudFlag::OnComplete([&] { ++completions; });
    CloudFlag::LoadServerData();
    // The condition still refuses, so this tick neither reads the file nor completes the fetch,
    // and the old value 7 stays readable meanwhile.
    CloudFlag::Update(1);
    EXPECT_EQ(CloudFlag::GetInt("MaxHeart"), 7);
    EXPECT_FALSE(provider->IsLoadComplete());
    allowed = true;
    CloudFlag::Update(1);
    // The second tick would run the callback again if it were still queued; `completions` staying
    // at 1 shows that the queue was emptied.
    CloudFlag::Update(1);
    EXPECT_EQ(CloudFlag::GetInt("MaxHeart"), 8);
    // The new file replaces the old set of flags and is not merged into it, so a key it lacks is
    // gone.
    EXPECT_EQ(CloudFlag::GetString("Text"), "");
    EXPECT_TRUE(provider->IsLoadComplete());
    EXPECT_EQ(completions, 1);

    // Server data given as text, and a broken file that changes nothing.
    const std::string data = R"({"FromServer": 5})";
    CloudFlag::LoadServerData(&data);
    CloudFlag::Update(1);
    EXPECT_EQ(CloudFlag::GetInt("FromServer"), 5);
    std::ofstream(path) << "{ not json";
    errors.clear();
    CloudFlag::LoadServerData();
    CloudFlag::Update(1);
    // A file that does not parse leaves the previous flags in place and logs one error.
    EXPECT_EQ(CloudFlag::GetInt("FromServer"), 5);
    EXPECT_EQ(errors.size(), 1u);
    // Takes effect at once, with no tick in between.
    CloudFlag::ClearCache();
    EXPECT_EQ(CloudFlag::GetInt("FromServer", -1), -1);
}

TEST_F(RemoteFlagTest, LocalFileProviderTakesItsFlagsFromTheSdkSettings) {
    // Comes before Load, since the provider made there takes its flags from these settings.
    engine::SdkSettings::LoadText(R"({"remoteConfig": {"flags": {"CloudSwitchTeam": 0, "StageDimension": "x"}}})");
    CloudFlag::Load<LocalFileFlag>();
    // The default 1 differs from the stored 0, so the result can only come from the settings.
    EXPECT_EQ(CloudFlag::GetInt("CloudSwitchTeam", 1), 0);
    EXPECT_EQ(CloudFlag::GetString("StageDimension"), "x");
}

TEST_F(RemoteFlagTest, SwitchIsOnOnlyWhenItsFlagIsOne) {
    auto provider = std::make_unique<LocalFileFlag>(std::string());
    LocalFileFlag* flags = provider.get();
    struct Case {
        const char* key;
        bool state;
        const char* flag;  // value of "CloudSwitch" + key; null: no flag
        bool on;
    };
    // A flag that is an int decides alone: "1" turns the switch on even with state false, and "0",
    // "2" or "-1" turn it off even with state true. Without an int the state decides.
    const Case cases[] = {
        {"Team", true, nullptr, true}, {"Team", true, "0", false}, {"Team", true, "2", false},
        {"Team", true, "-1", false},   {"Team", false, nullptr, false}, {"Team", false, "1", true},
        {"Team", true, "yes", true},   // not an int: the state answers
        {"", true, nullptr, false},    {"", true, "1", false},  // no key: off whatever the state
    };
    // The first pass runs without a provider and can check only rows that need no flag; the second
    // installs it and runs every row. The move happens once, as `installed` is true once.
    for (bool installed : {false, true}) {
        if (installed) CloudFlag::Install(std::move(provider));
        for (const Case& c : cases) {
            if (!installed && c.flag) continue;
            // Rows share the key "Team", so a row without a flag must blank it, or the value of
            // the row before would remain. An empty text reads like a missing flag.
            if (installed) flags->SetFlag(std::string("CloudSwitch") + c.key, c.flag ? c.flag : "");
            const ModuleSwitch::SwitchItem item{c.key, c.state};
            EXPECT_EQ(item.IsActive(), c.on) << c.key << " " << c.state << " " << (c.flag ? c.flag : "-");
        }
    }
}

TEST_F(RemoteFlagTest, AutoTestTurnsEverySwitchOffInDevelopRunsOnly) {
    App::UseDevelopOption(true);
    const ModuleSwitch::SwitchItem item{"Ads", true};
    EXPECT_TRUE(item.IsActive());
    engine::GameObject* object = engine::GameObject::Create("Debug");
    DebugSwitch* first = object->AddComponent<DebugSwitch>();
    DebugSwitch* second = object->AddComponent<DebugSwitch>();
    // With two components the first one stays the instance, so AutoTest on the second changes
    // nothing.
    EXPECT_EQ(DebugSwitch::Instance(), first);
    second->AutoTest = true;
    EXPECT_TRUE(item.IsActive());
    first->AutoTest = true;
    EXPECT_FALSE(item.IsActive());
    // A release run ignores the switch.
    App::UseDevelopOption(false);
    EXPECT_TRUE(item.IsActive());
    // In a release run the debug values are fixed: setting the edit mode has no effect and
    // InitFaceBook answers true.
    EXPECT_FALSE(first->EditStageMode());
    first->SetEditStageMode(true);
    EXPECT_FALSE(first->EditStageMode());
    EXPECT_TRUE(first->InitFaceBook());
}

TEST_F(RemoteFlagTest, SwitchRecordReadsItsAssetForm) {
    auto record = WFJson::FromEngineJson<ModuleSwitch>(
        R"({"Ftue": {"cloudKey": "Ftue", "state": true}, "Team": {"cloudKey": "TeamOn", "state": false}})");
    ASSERT_TRUE(record);
    // No provider is installed, so each switch answers with the state from its record.
    EXPECT_TRUE(record->Ftue.IsActive());
    EXPECT_FALSE(record->Team.IsActive());
    // The key is taken from the text and need not match the field's name.
    EXPECT_EQ(record->Team.cloudKey, "TeamOn");
    EXPECT_FALSE(record->Rank.IsActive());  // left out of the text: no key, off
}

}  // namespace
