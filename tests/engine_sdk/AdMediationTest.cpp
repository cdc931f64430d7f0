// The ad-mediation stand-in: answers at later pumps in its log's words, loads per kind and
// unit as its settings say, no fill without its section, and the card of a shown ad for its
// game seconds.

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/sdk/AdMediation.h"
#include "tests/engine_sdk/SdkTestSupport.h"

namespace {

using engine::AdMediation;
using Kind = engine::AdMediation::Kind;

// Gives each test a reset engine and ad service. The tear-down undoes the set-up in reverse order,
// with the base class set up first and torn down last.
class AdMediationTest : public SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        engine::Engine::Reset();
        AdMediation::Reset();
    }
    void TearDown() override {
        AdMediation::Reset();
        engine::Engine::Reset();
        SdkTest::TearDown();
    }
    // At the default step four frames make one game second; the frame counts in the tests are
    // worked out from that.
    static void Frames(int n, float seconds = 0.25f) {
        for (int i = 0; i < n; ++i) engine::Engine::Step(seconds);
    }
};

// Takes one unit through a failed load, a good load and a show, then compares both the callbacks
// and the log in full order.
TEST_F(AdMediationTest, AnswersComeAtLaterPumpsInTheLogsWords) {
    // The load results are used in turn: the first Load fails and the second succeeds.
    ASSERT_TRUE(engine::SdkSettings::LoadText(
        R"({"adMediation": {"loadSeconds": 1, "loadResults": ["failed", "loaded"], "revenue": 0.5, "cardSeconds": 2, "countryCode": "DE"}})"));
    std::string country;
    std::vector<std::string> calls;
    AdMediation::Listener video;
    // All callbacks write to one list, so the order between different events is checked too. They
    // refer to locals of this test and must not run after it returns.
    video.loaded = [&](const std::string& unit, const engine::MediationAdInfo&) { calls.push_back("loaded " + unit); };
    video.loadFailed = [&](const std::string& unit, const engine::MediationErrorInfo& e) { calls.push_back("failed " + unit + " " + e.code); };
    video.displayed = [&](const std::string&, const engine::MediationAdInfo&) { calls.push_back("displayed"); };
    video.rewardReceived = [&](const std::string&, const engine::MediationAdInfo&) { calls.push_back("reward"); };
    video.hidden = [&](const std::string&, const engine::MediationAdInfo&) { calls.push_back("hidden"); };
    video.revenuePaid = [&](const std::string&, const engine::MediationAdInfo& i) { calls.push_back("revenue " + std::to_string(i.revenue)); };
    AdMediation::SetListener(Kind::Video, video);
    AdMediation::SetSdkKey("secret-key-value");
    AdMediation::Initialize([&](const AdMediation::Configuration& c) { country = c.countryCode; });
    EXPECT_FALSE(AdMediation::IsInitialized()) << "never inside the call";
    Frames(1);
    EXPECT_EQ(country, "DE");
    AdMediation::Load(Kind::Video, "v");
    // Half a second, short of the load time of 1. The three frames after it bring the total to
    // 1.25, and the failure arrives.
    Frames(2);
    EXPECT_TRUE(calls.empty()) << "a load takes its second";
    Frames(3);
    // The log below holds one load line per call, so a failed load is not repeated unless asked
    // for.
    AdMediation::Load(Kind::Video, "v");
    Frames(5);
    ASSERT_TRUE(AdMediation::IsReady(Kind::Video, "v"));
    // Readiness belongs to a kind and a unit together; the same unit name under another kind is
    // not ready.
    EXPECT_FALSE(AdMediation::IsReady(Kind::Insert, "v"));
    AdMediation::Show(Kind::Video, "v");
    // Show uses up the loaded ad at once, before the displayed callback comes.
    EXPECT_FALSE(AdMediation::IsReady(Kind::Video, "v"));
    Frames(1);
    EXPECT_TRUE(AdMediation::CardShown());
    Frames(4);
    EXPECT_TRUE(AdMediation::CardShown()) << "for its two game seconds";
    // Ten frames after Show are 2.5 seconds, past the card time of 2.
    Frames(5);
    EXPECT_FALSE(AdMediation::CardShown());
    // The revenue has six decimals here because std::to_string writes it; the service's own log
    // line says 0.5.
    EXPECT_EQ(calls, (std::vector<std::string>{"failed v NoFill", "loaded v", "displayed", "revenue 0.500000", "reward", "hidden"}));
    EXPECT_EQ(Actions("AdMediation"),
              (std::vector<std::string>{"sdk key set (16)", "initialize", "initialized", "load video v", "load failed video v NoFill",
                                        "load video v", "loaded video v StandIn", "show video v", "displayed video v",
                                        "revenue video v 0.5 StandIn default", "reward video v", "hidden video v"}));
    // The log gives only the key's length, 16 characters, and the key itself must not appear in
    // any info line.
    for (const std::string& line : infos) EXPECT_EQ(line.find("secret-key-value"), std::string::npos) << line;
}

TEST_F(AdMediationTest, WithoutItsSectionNothingFillsAndAShowOfNothingDoesNothing) {
    int loaded = 0, failed = 0, displayed = 0;
    AdMediation::Listener insert;
    insert.loaded = [&](const std::string&, const engine::MediationAdInfo&) { ++loaded; };
    insert.loadFailed = [&](const std::string&, const engine::MediationErrorInfo&) { ++failed; };
    insert.displayed = [&](const std::string&, const engine::MediationAdInfo&) { ++displayed; };
    AdMediation::SetListener(Kind::Insert, insert);
    AdMediation::Load(Kind::Insert, "i");
    // Comes before the load has been answered, so there is nothing to show. The failure is still
    // reported, exactly once.
    AdMediation::Show(Kind::Insert, "i");
    Frames(8);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(displayed, 0);
    EXPECT_FALSE(AdMediation::CardShown());

    // An empty section is a service with its defaults.
    ASSERT_TRUE(engine::SdkSettings::LoadText(R"({"adMediation": {}})"));
    AdMediation::Load(Kind::Insert, "i");
    // The listener set before the settings changed is still in use. Eight frames are 2 seconds,
    // enough for the default load time.
    Frames(8);
    EXPECT_EQ(loaded, 1);
}

// Both variants end with the ad hidden, but the reward differs: none when closed early, and one
// naming another unit in the second. Code that hands out rewards therefore has to look at the
// unit.
TEST_F(AdMediationTest, AVideoClosedEarlyOrRewardedForAnotherUnit) {
    for (const char* video : {"closedEarly", "otherUnit"}) {
        SCOPED_TRACE(video);
        // The service and the log are cleared on each turn, so the second variant sees neither the
        // ad nor the lines of the first.
        AdMediation::Reset();
        engine::SdkLog::Clear();
        // The variant is spliced in as the value of the video setting. Zero seconds for loading
        // and for the card let a few frames finish the whole run.
        ASSERT_TRUE(engine::SdkSettings::LoadText(std::string(R"({"adMediation": {"loadSeconds": 0, "cardSeconds": 0, "video": ")") + video + "\"}}"));
        std::vector<std::string> rewarded;
        AdMediation::Listener listener;
        listener.rewardReceived = [&](const std::string& unit, const engine::MediationAdInfo&) { rewarded.push_back(unit); };
        AdMediation::SetListener(Kind::Video, listener);
        AdMediation::Load(Kind::Video, "v");
        Frames(2);
        AdMediation::Show(Kind::Video, "v");
        Frames(3);
        const std::vector<std::string> log = Actions("AdMediation");
        EXPECT_EQ(log.back(), "hidden video v");
        if (std::string(video) == "closedEarly") EXPECT_TRUE(rewarded.empty());
        else EXPECT_EQ(rewarded, (std::vector<std::string>{"v-other"}));
    }
}

}  // namespace
