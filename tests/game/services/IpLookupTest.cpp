// The IP country lookup against a local content server serving a file "json": one GET "/json" at
// the first start and at most one a day after, the answer stored as received, failures giving a
// null completion once and the language's code, the stored record's code before any answer, the
// latest completion only, the condition, and a broken stored answer looked up again.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"
#include "framework/data/DB.h"
#include "framework/localization/GameLanguage.h"
#include "services/IpDetector.h"
#include "services/WrenfoldPlugin.h"
#include "tests/game/support/ShellFixture.h"
#include "tests/game/support/ShellTestSupport.h"
#include "tests/support/TempDir.h"
#include "tools/content-server/ContentServer.h"

namespace {

using shelltest::Lines;

constexpr const char* kAnswer = R"({"status":"success","country":"Germany","countryCode":"de","city":"Berlin","query":"203.0.113.9"})";

struct Host final : engine::Component {};

class IpLookupTest : public profiletest::ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        std::ofstream(dir.File("json"), std::ios::binary) << kAnswer;
        ASSERT_TRUE(server.Start());
        UseUrl(server.BaseUrl());
        WrenfoldPlugin::SetDonotDestoryHost(engine::GameObject::Create("IpHost")->AddComponent<Host>());
        DeviceLanguage::Set(SystemLanguage::English);
        NewStart();
    }
    void TearDown() override {
        server.Stop();
        Frames(2);
        IpDetector::UserIpData.reset();
        WrenfoldPlugin::Reset();
        engine::SdkSettings::Reset();
        DeviceLanguage::Reset();
        ProfileTest::TearDown();
    }
    static void UseUrl(const std::string& url) {
        ASSERT_TRUE(engine::SdkSettings::LoadText(R"({"ipGeolocation": {"url": ")" + url + R"(", "timeoutSeconds": 1}})"));
    }
    // A new start of the program: a new detector, no record known, the day's login bookkeeping.
    void NewStart() {
        detector = std::make_unique<IpDetector>();
        IpDetector::UserIpData.reset();
        const int today = App::LocalNow().DayOfYear();
        if (WrenfoldPlugin::LastLoginDay != today) DB::DeleteKey(WrenfoldPlugin::kEveryDayFlagKey);
        WrenfoldPlugin::LastLoginDay = today;
    }
    // Frames until the lookup's result has been delivered (or `limit` frames).
    void Frames(int limit) {
        for (int i = 0; i < limit; ++i) {
            engine::Engine::Step(0.05f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            WrenfoldPlugin::Update();
            if (detector) detector->Update();
        }
    }
    // One start's lookup; the completions it got (a country code, or "null").
    std::vector<std::string> Lookup(int frames = 80) {
        std::vector<std::string> got;
        detector->GetUserIpInformation([&](const IpDetector::IpData* data) { got.push_back(data ? data->CountryCode : "null"); });
        for (int i = 0; i < frames && got.empty(); ++i) Frames(1);
        // A refresh started beside a stored record ends on its own.
        Frames(20);
        return got;
    }
    int Gets() const {
        int n = 0;
        for (const auto& path : server.RequestLog()) n += path == "/json" ? 1 : 0;
        return n;
    }

    test_support::TempDir dir{"ip-lookup"};
    contentserver::ContentServer server{dir.Path()};
    std::unique_ptr<IpDetector> detector;
};

TEST_F(IpLookupTest, OneGetAtTheFirstStartAndAtMostOneADayAfter) {
    Lines lines;
    EXPECT_EQ(Lookup(), std::vector<std::string>{"de"});
    for (const auto& line : lines.all) EXPECT_EQ(line.find("203.0.113.9"), std::string::npos) << "never logged: " << line;
    EXPECT_EQ(Gets(), 1);
    EXPECT_EQ(DB::GetString(IpDetector::kStoreKey), kAnswer) << "stored exactly as received";
    EXPECT_EQ(IpDetector::GetCountryCode(), "DE");
    // The second start that day passes the day's flag for the first time; the third does not.
    NewStart();
    EXPECT_EQ(Lookup(), std::vector<std::string>{"de"});
    EXPECT_EQ(Gets(), 2);
    EXPECT_NE(DB::GetString(WrenfoldPlugin::kEveryDayFlagKey).find("CountryTag_de"), std::string::npos);
    NewStart();
    EXPECT_EQ(Lookup(), std::vector<std::string>{"de"});
    Frames(10);
    EXPECT_EQ(Gets(), 2);
    AdvanceSeconds(86400);
    NewStart();
    EXPECT_EQ(Lookup(), std::vector<std::string>{"de"});
    Frames(20);
    EXPECT_EQ(Gets(), 3);
}

TEST_F(IpLookupTest, EveryFailureGivesOneNullAndTheLanguagesCode) {
    struct Case {
        const char* name;
        std::optional<contentserver::Fault> fault;
        bool down;
    };
    const Case cases[] = {
        {"server down", std::nullopt, true},
        {"status 500", contentserver::Fault{contentserver::Fault::Kind::Fail, 500}, false},
        {"damaged bytes", contentserver::Fault{contentserver::Fault::Kind::Corrupt}, false},
        {"stall past the time-out", contentserver::Fault{contentserver::Fault::Kind::Stall, 500, std::chrono::milliseconds(3000)}, false},
    };
    for (const Case& c : cases) {
        DB::DeleteKey(IpDetector::kStoreKey);
        server.ClearFaults();
        if (c.fault) server.SetFault("/json", *c.fault);
        UseUrl(c.down ? "http://127.0.0.1:1" : server.BaseUrl());
        NewStart();
        Lines lines;
        const auto got = Lookup(200);
        Frames(5);
        EXPECT_EQ(got, std::vector<std::string>{"null"}) << c.name;
        EXPECT_FALSE(DB::HasKey(IpDetector::kStoreKey)) << c.name;
        EXPECT_EQ(IpDetector::GetCountryCode(), "US") << c.name;
        DeviceLanguage::Set(SystemLanguage::Chinese);
        EXPECT_EQ(IpDetector::GetCountryCode(), "") << c.name;
        DeviceLanguage::Set(SystemLanguage::English);
    }
}

TEST_F(IpLookupTest, AStoredRecordAnswersBeforeTheServiceAndOnlyTheLatestCompletionRuns) {
    DB::SetString(IpDetector::kStoreKey, kAnswer);
    DB::SetString(WrenfoldPlugin::kEveryDayFlagKey, "CountryTag_de");
    std::vector<std::string> first, second;
    detector->GetUserIpInformation([&](const IpDetector::IpData* d) { first.push_back(d ? d->CountryCode : "null"); });
    EXPECT_EQ(IpDetector::GetCountryCode(), "DE") << "before any answer";
    // Known now: a later call returns at once and its completion never runs.
    detector->GetUserIpInformation([&](const IpDetector::IpData*) { second.push_back("ran"); });
    Frames(3);
    EXPECT_EQ(first, std::vector<std::string>{"de"});
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(Gets(), 0);

    // Without a record, two calls before the result: only the second completion runs.
    DB::DeleteKey(IpDetector::kStoreKey);
    NewStart();
    first.clear();
    detector->GetUserIpInformation([&](const IpDetector::IpData*) { first.push_back("first"); });
    detector->GetUserIpInformation([&](const IpDetector::IpData*) { second.push_back("second"); });
    for (int i = 0; i < 80 && second.empty(); ++i) Frames(1);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<std::string>{"second"});
}

TEST_F(IpLookupTest, AFalseConditionHoldsTheResultAndABrokenStoredAnswerIsLookedUpAgain) {
    DB::SetString(IpDetector::kStoreKey, "{not json");
    Lines lines;
    bool open = false;
    int calls = 0;
    detector->GetUserIpInformation([&](const IpDetector::IpData* d) { calls += d ? 1 : 100; }, [&] { return open; });
    EXPECT_EQ(lines.Count("stored \"UserIPData\" is not an IP answer"), 1);
    Frames(60);
    EXPECT_EQ(Gets(), 1) << "looked up again";
    EXPECT_EQ(calls, 0) << "held while the condition is false";
    EXPECT_EQ(detector->Result(), IpDetector::IpState::Success);
    open = true;
    Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(DB::GetString(IpDetector::kStoreKey), kAnswer);
}

}  // namespace
