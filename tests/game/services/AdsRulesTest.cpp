// The ad placement rules, the ads adapter over them and the mediation adapter over the
// mediation stand-in, on a test clock (engine frames) with injected memory and remote flags.

#include <gtest/gtest.h>

// The case tables name only the fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/json/Json.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/sdk/SystemInfo.h"
#include "engine/store/PlayerPrefs.h"
#include "framework/data/CountDownManager.h"
#include "framework/data/DB.h"
#include "framework/settings/CloudFlag.h"
#include "framework/kernel/App.h"
#include "services/AdsAdapter.h"
#include "services/AdsPlaySetting.h"
#include "services/Analytics.h"
#include "services/ApplovinAdapter.h"
#include "services/WrenfoldPlugin.h"
#include "tests/game/support/GameTestSupport.h"
#include "tests/game/support/TableFlags.h"

namespace {

using Json = engine::Json;

// The same condition goes into both slots, so a test's outcome does not depend on whether the
// rules read the normal or the purchase one.
AdLogicUnit Unit(const std::string& point, AdType type, AdCondition condition = {}) {
    AdLogicUnit unit;
    unit.type = type;
    unit.logicPoint = point;
    unit.normalCondition = condition;
    unit.purchaseCondition = condition;
    return unit;
}

// Shared ground for all the tests below: global services are reset around each test, time moves
// only through Frames, Wait or an explicit clock call, and error lines are collected in `errors`
// so a test can count them. Adapter() is the usual way in; tests of the start itself call Service,
// InitAdsAdapter and InitAds by hand.
class AdsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::PlayerPrefs::OpenInMemory();
        gametest::UseSourceAssets();
        WrenfoldPlugin::Reset();
        engine::SdkPump::Reset();
        engine::SdkLog::Clear();
        AnalyticsLog::Reset();
        auto table = std::make_unique<test_flags::TableFlags>();
        // The raw pointer is taken before the move, since `table` is null afterwards. It lets a
        // test change flag values while CloudFlag holds the table.
        flags = table.get();
        CloudFlag::Install(std::move(table));
        // 1,610,236,800 is 18,637 × 86,400, a whole number of days, so every test starts exactly
        // at midnight UTC.
        engine::Clock::SetUtc(std::chrono::system_clock::time_point{} + std::chrono::seconds(1'610'236'800));
        FreshCountDowns();
        // The sink captures this fixture, so TearDown has to remove it before the fixture goes
        // away. Lines below Error level are dropped and do not reach the counts.
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
    }
    void FreshCountDowns() {
        // The old manager is destroyed before the next one is built, so two never exist together.
        // With the stored key deleted in between, Load starts from nothing and no cool-down
        // carries over.
        countdowns.reset();
        DB::DeleteKey(CountDownManager::COUNT_DOWN_KKEY);
        countdowns = std::make_unique<CountDownManager>();
        countdowns->Load();
    }
    void TearDown() override {
        // First to go, because the sink writes into `errors` and the resets below may still log.
        engine::Log::SetSink({});
        engine::Clock::UseSystem();
        WrenfoldPlugin::Reset();
        countdowns.reset();
        CloudFlag::Reset();
        engine::SdkSettings::Reset();
        engine::SdkPump::Reset();
        engine::Engine::Reset();
    }
    // The mediation stand-in's section (or none) and a memory size for the device.
    static void Service(const std::string& section, int memoryMb = 4096) {
        // Builds the settings text by hand and leaves the outer brace open until LoadText. With
        // 1024 and no section it becomes {"systemInfo": {"systemMemorySize": 1024}}. A failed
        // ASSERT here returns from Service only; the calling test goes on.
        std::string text = R"({"systemInfo": {"systemMemorySize": )" + std::to_string(memoryMb) + "}";
        if (!section.empty()) text += R"(, "adMediation": )" + section;
        ASSERT_TRUE(engine::SdkSettings::LoadText(text + "}"));
    }
    // The adapter made as the hub makes it, with these units, initialised, both ads loaded.
    AdsAdapter& Adapter(std::vector<AdLogicUnit> units, const std::string& section = R"({"loadSeconds": 0, "cardSeconds": 1})") {
        // Settings are loaded before the adapter is made, so that memory size and mediation
        // behaviour are in place when it starts.
        Service(section);
        WrenfoldPlugin::InitAdsAdapter();
        AdsAdapter& ads = WrenfoldPlugin::Ads();
        // Replaces the whole list, shipped units included, after InitAdsAdapter has filled it and
        // before InitAds starts the service. Swapping earlier would let the shipped units come
        // back.
        ads.Setting.logicUnits = std::move(units);
        WrenfoldPlugin::InitAds();
        // Loading takes zero seconds in the default section but still needs frames to be
        // delivered; three are given before the adapter is handed out.
        Frames(3);
        return ads;
    }
    // Steps the engine first, then the plugin, so Update sees the time of the frame just made. At
    // the default step, ten frames are one second.
    static void Frames(int n, float seconds = 0.1f) {
        for (int i = 0; i < n; ++i) {
            engine::Engine::Step(seconds);
            WrenfoldPlugin::Update();
        }
    }
    // Game time moved on by `seconds` in one frame.
    static void Wait(float seconds) { Frames(1, seconds); }
    // Both service and name must match exactly, and the count covers the whole test, as the log is
    // cleared only in SetUp.
    static int Events(const std::string& service, const std::string& name) {
        return static_cast<int>(std::count_if(AnalyticsLog::Events().begin(), AnalyticsLog::Events().end(),
                                              [&](const AnalyticsLog::Event& e) { return e.service == service && e.name == name; }));
    }
    // Copies the action texts in the order they were logged, so positions in the result can be
    // compared to check what came first.
    static std::vector<std::string> Mediation() {
        std::vector<std::string> out;
        for (const auto& e : engine::SdkLog::Entries(engine::AdMediation::kService)) out.push_back(e.action);
        return out;
    }
    // Matches by substring and counts lines, so a part found twice in one line counts once.
    int Errors(const std::string& part) const {
        return static_cast<int>(std::count_if(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(part) != std::string::npos; }));
    }

    // Not owned. Use it only while the table is installed, that is until TearDown resets
    // CloudFlag.
    test_flags::TableFlags* flags = nullptr;
    // Never passed to the adapter; it only has to exist while the rules run, which is why the
    // fixture keeps it alive between SetUp and TearDown.
    std::unique_ptr<CountDownManager> countdowns;
    std::vector<std::string> errors;
};

// ---- Placement rules -------------------------------------------------------------------------

TEST_F(AdsFixture, ValidateStepsInOrder) {
    // One request and the answer it must get. Rows are filled by position, so a new field in the
    // middle shifts every row of the table.
    struct Case {
        const char* name;
        AdType type;
        AdCondition condition;
        // Counters the point already has before the request, as if earlier shows had been
        // recorded.
        AdPlayData played;
        int memory = 4096;
        bool coolingDown = false;
        int level = 0;
        // Native means that no show has been recorded before this one; Insert or Video is the type
        // of the previous show.
        AdType lastType = AdType::Insert;
        // Seconds between the previous show and the request, used for the wait that interstitials
        // share across points.
        float lastAgo = 1000.0f;
        bool filled = true;
        ShowResult expected;
    };
    // Rows that break two rules at once fix the order of the checks. An exhausted cap with a
    // running cool-down gives CountErr, so caps come first. With nothing loaded, a first-run
    // interstitial gives AdsNotFill, while one 100 s after a video gives CDErr: the fill check
    // lies between those two waits.
    const Case cases[] = {
        {"no caps", AdType::Video, {}, {}, 4096, false, 0, AdType::Insert, 1000, true, ShowResult::Success},
        {"never per day", AdType::Video, {.perDayCount = -1}, {}, 4096, false, 0, AdType::Insert, 1000, true, ShowResult::CountErr},
        {"day cap reached", AdType::Video, {.perDayCount = 2}, {.perDayPlayCount = 2}, 4096, false, 0, AdType::Insert, 1000, true, ShowResult::CountErr},
        {"day cap not reached", AdType::Video, {.perDayCount = 2}, {.perDayPlayCount = 1}, 4096, false, 0, AdType::Insert, 1000, true, ShowResult::Success},
        {"start cap", AdType::Video, {.perOpenCount = 1}, {.perOpenPlayCount = 1}, 4096, false, 0, AdType::Insert, 1000, true, ShowResult::CountErr},
        {"stage cap", AdType::Video, {.perStageCount = 1}, {.perStagePlayCount = 1}, 4096, false, 0, AdType::Insert, 1000, true, ShowResult::CountErr},
        {"cap before cool-down", AdType::Video, {.watchCD = 60, .perDayCount = -1}, {}, 4096, true, 0, AdType::Insert, 1000, true, ShowResult::CountErr},
        {"cool-down runs", AdType::Video, {.watchCD = 60}, {}, 4096, true, 0, AdType::Insert, 1000, true, ShowResult::CDErr},
        {"cool-down ignored without watchCD", AdType::Video, {}, {}, 4096, true, 0, AdType::Insert, 1000, true, ShowResult::Success},
        {"1024 MB: interstitial gets a 600 s cool-down", AdType::Insert, {}, {}, 1024, true, 0, AdType::Insert, 1000, true, ShowResult::CDErr},
        {"1025 MB: no cool-down", AdType::Insert, {}, {}, 1025, true, 0, AdType::Insert, 1000, true, ShowResult::Success},
        {"1024 MB: a video keeps none", AdType::Video, {}, {}, 1024, true, 0, AdType::Insert, 1000, true, ShowResult::Success},
        {"window 5..: level 0", AdType::Video, {.stageStart = 5}, {}, 4096, false, 0, AdType::Insert, 1000, true, ShowResult::LevelErr},
        {"window ..10: level 0", AdType::Video, {.stageEnd = 10}, {}, 4096, false, 0, AdType::Insert, 1000, true, ShowResult::Success},
        {"window 2..4 at 4 (end excluded)", AdType::Video, {.stageStart = 2, .stageEnd = 4}, {}, 4096, false, 4, AdType::Insert, 1000, true, ShowResult::LevelErr},
        {"window 2..4 at 2", AdType::Video, {.stageStart = 2, .stageEnd = 4}, {}, 4096, false, 2, AdType::Insert, 1000, true, ShowResult::Success},
        {"spacing", AdType::Video, {.showSpace = 2}, {.space = 1}, 4096, false, 0, AdType::Insert, 1000, true, ShowResult::SpaceErr},
        {"first run: interstitial waits", AdType::Insert, {}, {}, 4096, false, 0, AdType::Native, 100, true, ShowResult::CDErr},
        {"first run, nothing loaded", AdType::Insert, {}, {}, 4096, false, 0, AdType::Native, 100, false, ShowResult::AdsNotFill},
        {"first run: past the wait", AdType::Insert, {}, {}, 4096, false, 0, AdType::Native, 301, true, ShowResult::Success},
        {"after a video: interstitial waits", AdType::Insert, {}, {}, 4096, false, 0, AdType::Video, 100, true, ShowResult::CDErr},
        {"after a video, even unfilled", AdType::Insert, {}, {}, 4096, false, 0, AdType::Video, 100, false, ShowResult::CDErr},
        {"after an interstitial: no wait", AdType::Insert, {}, {}, 4096, false, 0, AdType::Insert, 1, true, ShowResult::Success},
        {"video: no global wait", AdType::Video, {}, {}, 4096, false, 0, AdType::Native, 0, true, ShowResult::Success},
        {"not filled", AdType::Video, {}, {}, 4096, false, 0, AdType::Insert, 1000, false, ShowResult::AdsNotFill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a new adapter, because memory size and fill are settled by the settings
        // loaded next.
        WrenfoldPlugin::ResetAds();
        // An unfilled case leaves the mediation section out altogether, so no ad is ever loaded
        // for it.
        Service(c.filled ? R"({"loadSeconds": 0})" : "", c.memory);
        WrenfoldPlugin::InitAdsAdapter();
        AdsAdapter& ads = WrenfoldPlugin::Ads();
        ads.Setting.logicUnits = {Unit("P", c.type, c.condition)};
        WrenfoldPlugin::InitAds();
        Frames(3);
        // Must be a reference: the assignment below has to change the stored entry that the rules
        // read, not a copy.
        AdPlayData& data = AdsPlaySetting::GetAdPlayData("P");
        data = c.played;
        // Copying the case's counters also overwrites the point's name, so it is put back.
        data.logicPoint = "P";
        // All cases use the point "P", so a cool-down from the case before would otherwise still
        // hold here.
        FreshCountDowns();
        // The cool-down is expected to be running still after the wait of up to 1001 s below, so
        // time spent in frames does not use up its 600 s.
        if (c.coolingDown) countdowns->StartCountDown("P", 600, CountDownManager::CountDownType::Local);
        WrenfoldPlugin::SetLevel(c.level);
        // One second more than `lastAgo` keeps the show time set below above zero: with 1000 the
        // request comes at 1001 s or later and the last show lies at 1 s or later.
        Wait(c.lastAgo + 1.0f);
        if (c.lastType != AdType::Native) {
            // Record ignores a point that lacks a unit or play data, so "Last" is given both
            // before it is recorded as the previous show.
            ads.Setting.logicUnits.push_back(Unit("Last", c.lastType));
            AdsPlaySetting::GetAdPlayData("Last");
            ads.Setting.Record("Last");
        }
        // Set after Record, so the age is exactly `lastAgo` whatever Record did to the time.
        AdsPlaySetting::SetLastShowAdTime(engine::Time::time() - c.lastAgo);
        // Compares names instead of enum values, so a failure prints the readable result.
        EXPECT_EQ(ShowResultName(ads.GetResult("P")), std::string(ShowResultName(c.expected)));
        EXPECT_EQ(ads.IsActive("P"), c.expected == ShowResult::Success);
    }
    EXPECT_EQ(ShowResultName(WrenfoldPlugin::Ads().GetResult("Nowhere")), std::string("LogicPointNotFound"));
}

TEST_F(AdsFixture, CountersCountOnlyCappedShowsAndResetInTheirStoredForm) {
    AdsAdapter& ads = Adapter({Unit("A", AdType::Video, {.perDayCount = 2, .perOpenCount = 3, .perStageCount = 0, .showSpace = 2})});
    AdsPlaySetting& setting = ads.Setting;
    // Called for its effect: it makes the entry for "A", without which Record would count nothing.
    AdsPlaySetting::GetAdPlayData("A");
    setting.Record("A");
    // Held as a reference through the whole test, so each later check sees the current counters,
    // also after the two refreshes.
    const AdPlayData& a = AdsPlaySetting::GetAdPlayData("A");
    EXPECT_EQ(a.perDayPlayCount, 1);
    EXPECT_EQ(a.perOpenPlayCount, 1);
    EXPECT_EQ(a.perStagePlayCount, 0) << "a cap of 0 is not counted";
    EXPECT_EQ(a.space, 2);
    // Record has already written the counters to the store; no separate save is called.
    const Json stored = Json::parse(DB::GetString("LocalAdsPlayDatas"));
    EXPECT_EQ(stored.at("values").at(0).at("logicPoint"), "A");
    EXPECT_EQ(stored.at("values").at(0).at("perDayPlayCount"), 1);

    // Spacing: two refused requests, then the point may show; IsActive lowers nothing.
    EXPECT_EQ(setting.GetState("A"), ShowResult::SpaceErr);
    // A refused request is what uses up spacing: the first takes it from 2 to 1, the second from 1
    // to 0. IsActive in between must leave it at 1, or asking for a button's state would shorten
    // the wait.
    EXPECT_FALSE(ads.ShowAds("A"));
    EXPECT_FALSE(ads.IsActive("A"));
    EXPECT_EQ(a.space, 1);
    EXPECT_FALSE(ads.ShowAds("A"));
    EXPECT_EQ(a.space, 0);
    EXPECT_TRUE(ads.IsActive("A"));

    // The second show brings the day count to its cap of 2 and sets the spacing again, so both
    // rules now refuse and the cap is the one reported.
    setting.Record("A");
    EXPECT_EQ(setting.GetState("A"), ShowResult::CountErr) << "two today: the caps come before the spacing";
    // Clears the per-start count and the spacing but not the day count, so the point stays refused
    // until RefreshPerDay.
    AdsPlaySetting::RefreshPerOpen();
    EXPECT_EQ(a.perOpenPlayCount, 0);
    EXPECT_EQ(a.space, 0);
    EXPECT_EQ(setting.GetState("A"), ShowResult::CountErr);
    AdsPlaySetting::RefreshPerDay();
    EXPECT_EQ(setting.GetState("A"), ShowResult::Success);
    EXPECT_EQ(Json::parse(DB::GetString("LocalAdsPlayDatas")).at("values").at(0).at("perDayPlayCount"), 0);

    // Nothing is recorded for a point without play data or a unit.
    setting.Record("Unknown");
    setting.Record(" ");
    // Still only "A": the refused records did not create entries either.
    EXPECT_EQ(AdsPlaySetting::PlayDatas().size(), 1u);
}

TEST_F(AdsFixture, TheStartReadsTheStoredCountersAndRefusesWhatDoesNotRead) {
    DB::SetString("LocalAdsPlayDatas",
                  R"({"values": [{"logicPoint": "DailyAds", "perDayPlayCount": 5, "perOpenPlayCount": 2, "perStagePlayCount": 1, "space": 3}]})");
    // Zero stands for a start on the same day as the last login, 1 for a start a day later. It is
    // set before InitAdsAdapter, which reads the counters and decides which of them to clear.
    WrenfoldPlugin::LoginSpace = 0;
    WrenfoldPlugin::InitAdsAdapter();
    const AdPlayData& kept = AdsPlaySetting::GetAdPlayData("DailyAds");
    EXPECT_EQ(kept.perDayPlayCount, 5) << "the same day";
    // A start clears the per-start count and the spacing, both non-zero in the stored text, while
    // the day and stage counts live on.
    EXPECT_EQ(kept.perOpenPlayCount, 0);
    EXPECT_EQ(kept.space, 0);
    EXPECT_EQ(kept.perStagePlayCount, 1);
    EXPECT_EQ(WrenfoldPlugin::Ads().GetResult("DailyAds"), ShowResult::CountErr) << "the shipped daily cap is 5";

    WrenfoldPlugin::ResetAds();
    WrenfoldPlugin::LoginSpace = 1;
    WrenfoldPlugin::InitAdsAdapter();
    EXPECT_EQ(AdsPlaySetting::GetAdPlayData("DailyAds").perDayPlayCount, 0) << "a new day";

    WrenfoldPlugin::ResetAds();
    // Text that does not parse leaves the play data empty with a single error line, and the start
    // goes on, as the unit checks below show.
    DB::SetString("LocalAdsPlayDatas", "{broken");
    WrenfoldPlugin::InitAdsAdapter();
    EXPECT_TRUE(AdsPlaySetting::PlayDatas().empty());
    EXPECT_EQ(Errors("LocalAdsPlayDatas"), 1);
    // Every shipped point is a plain name, so none was refused.
    EXPECT_EQ(Errors("is refused"), 0);
    EXPECT_NE(WrenfoldPlugin::Ads().Setting.GetUnit("VideoTest"), nullptr);
    EXPECT_EQ(WrenfoldPlugin::Ads().Setting.adVideoId, "video-unit");
    EXPECT_EQ(WrenfoldPlugin::Ads().Setting.adInsertId, "insert-unit");
}

TEST_F(AdsFixture, ARemoteUnitIsInForceForTheRunAndABadOneLeavesTheLocalUnit) {
    AdsAdapter& ads = Adapter({Unit("AddStep", AdType::Video), Unit("Spare", AdType::Video)});
    // The local unit has no cap and would answer Success, so CountErr proves that the remote unit
    // has taken its place.
    flags->values["AddStep"] = R"({"type": 2, "logicPoint": "AddStep", "normalCondition": {"perDayCount": -1}, "purchaseCondition": {"perDayCount": -1}})";
    EXPECT_EQ(ads.GetResult("AddStep"), ShowResult::CountErr);
    // This text has no cap and would allow the show. The answer stays CountErr because the first
    // parsed unit is kept.
    flags->values["AddStep"] = R"({"type": 2, "logicPoint": "AddStep"})";
    EXPECT_EQ(ads.GetResult("AddStep"), ShowResult::CountErr) << "parsed once a run";

    // Remote units for points with no local unit; text that is no unit; a name with "_".
    flags->values["Remote"] = R"({"type": 2, "logicPoint": "Remote"})";
    EXPECT_EQ(ads.GetResult("Remote"), ShowResult::Success);
    // Unreadable text falls back to the local unit. It is asked twice because the failure is
    // remembered too: two requests, one error line.
    flags->values["Spare"] = "{not json";
    EXPECT_EQ(ads.GetResult("Spare"), ShowResult::Success);
    EXPECT_EQ(ads.GetResult("Spare"), ShowResult::Success);
    EXPECT_EQ(Errors("remote ad unit Spare"), 1) << "reported once";
    // The flag's key is a plain name, but the unit inside carries a "_" and is refused. There is
    // no local "Under" to fall back on, so the point is not found.
    flags->values["Under"] = R"({"type": 2, "logicPoint": "Under_score", "normalCondition": {"watchCD": 30}})";
    EXPECT_EQ(ads.GetResult("Under"), ShowResult::LogicPointNotFound);
    EXPECT_EQ(Errors("Under_score"), 1);
}

// ---- Ads adapter ---------------------------------------------------------------------------

TEST_F(AdsFixture, TrackShowAndCompletionRunTheCompletionOnceWithCountDownAndRecord) {
    AdsAdapter& ads = Adapter({Unit("A", AdType::Video, {.watchCD = 30, .perDayCount = 3})});
    // The return value tells whether the point was already tracked, so the first call gives false
    // although the tracking succeeds.
    EXPECT_FALSE(ads.TrackLogicPoint("A"));
    EXPECT_TRUE(ads.TrackLogicPoint("A")) << "tracked before";
    EXPECT_TRUE(ads.HasLogicalPointBits("A"));
    EXPECT_EQ(Events("GA", "ADS_V_Show:A"), 2) << "the offer event goes out on every tracking";
    EXPECT_EQ(Events("FireBase", "ADS_V_Show_A"), 2);
    int completed = 0;
    double revenue = -1;
    ads.OnCompleteShowAds.AddListener([&](AdType, const std::string&, double r, const std::string&) { revenue = r; });
    ASSERT_TRUE(ads.ShowAds("A", [&] { ++completed; }));
    // The show uses up the tracking mark, so each further show needs its own TrackLogicPoint.
    EXPECT_FALSE(ads.HasLogicalPointBits("A"));
    EXPECT_TRUE(ads.AdsPause);
    EXPECT_EQ(completed, 0) << "never inside the call";
    // 0.3 s is enough for the card to appear but less than its one second, so the video is still
    // open.
    Frames(3);
    EXPECT_TRUE(engine::AdMediation::CardShown());
    EXPECT_EQ(completed, 0) << "not before the video closes";
    Wait(1.1f);
    Frames(2);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(ads.AdsPause);
    // The section names no revenue, so this is the amount the mediation service gives by default.
    EXPECT_NEAR(revenue, 0.01, 1e-9);
    // The cool-down from `watchCD` and the counters below are in place once the completion has
    // run.
    EXPECT_TRUE(countdowns->HasCountDown("A", CountDownManager::CountDownType::Local));
    EXPECT_EQ(AdsPlaySetting::GetAdPlayData("A").perDayPlayCount, 1);
    EXPECT_EQ(DB::GetInt("ADS_V_COUNT", 0), 1);
    EXPECT_EQ(ads.GetResult("A"), ShowResult::CDErr);
    const std::vector<std::string> log = Mediation();
    // An entry that is not in the log gives the log's length, so the comparison fails when its
    // left side never happened.
    auto at = [&](const std::string& entry) { return std::find(log.begin(), log.end(), entry) - log.begin(); };
    EXPECT_LT(at("displayed video video-unit"), at("reward video video-unit"));
    EXPECT_LT(at("reward video video-unit"), at("hidden video video-unit"));
    Frames(5);
    EXPECT_EQ(completed, 1) << "once";

    // A show of a point never tracked still shows, with an error line.
    engine::Clock::Advance(std::chrono::seconds(31));
    Wait(2.0f);
    EXPECT_EQ(ads.GetResult("A"), ShowResult::Success) << "the cool-down has run out";
    ASSERT_TRUE(ads.ShowAds("A", [&] { ++completed; }));
    // The first show cleared the mark and nothing tracked the point again, so this show writes the
    // line about missing tracking.
    EXPECT_EQ(Errors("在播放前缺少打点跟踪"), 1);
}

TEST_F(AdsFixture, ThePayingMarkStopsInterstitialsOnlyAndIsKeptInRemoveAD) {
    AdsAdapter& ads = Adapter({Unit("I", AdType::Insert), Unit("V", AdType::Video)});
    // Puts the last show about 1000 s back, beyond the wait that would otherwise hold an
    // interstitial early in a run.
    AdsPlaySetting::SetLastShowAdTime(-1000.0f);
    int tagged = 0;
    ads.OnTagPurchase.AddListener([&] { ++tagged; });
    ads.TagPurchase();
    ads.TagPurchase();
    EXPECT_EQ(tagged, 1);
    EXPECT_EQ(DB::GetInt("RemoveAD", 0), 1);
    // The mark is checked in ShowAds and not in the rules, so an interstitial can be active and
    // still be refused when shown.
    EXPECT_TRUE(ads.IsActive("I")) << "the rules do not know the mark";
    EXPECT_FALSE(ads.ShowAds("I"));
    EXPECT_TRUE(ads.ShowAds("V"));

    // A later start reads the mark; tagging again raises nothing.
    WrenfoldPlugin::ResetAds();
    AdsAdapter& again = Adapter({Unit("I", AdType::Insert)});
    EXPECT_TRUE(again.RemovedPopAds());
    tagged = 0;
    again.OnTagPurchase.AddListener([&] { ++tagged; });
    again.TagPurchase();
    EXPECT_EQ(tagged, 0);
    again.UnTagPurchase();
    // The default is the opposite of the expected value, so a deleted key would fail here: the
    // mark must be stored as 0.
    EXPECT_EQ(DB::GetInt("RemoveAD", 1), 0);
    EXPECT_FALSE(again.RemovedPopAds());
}

TEST_F(AdsFixture, TheTenthVideoAndTheFifteenthResultWindowVideoAreReportedOnce) {
    AdsAdapter& ads = Adapter({Unit("GameWin", AdType::Video)}, R"({"loadSeconds": 0, "cardSeconds": 0})");
    // Three shows take this counter through 9, 10, 11 and the next one through 14, 15, 16. Both
    // reach their mark on the second show, and the third proves that passing it reports nothing
    // more.
    DB::SetInt("ADS_V_COUNT", 8);
    DB::SetInt("ADS_V_COUNT_GAMEWIN", 13);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(ads.ShowAds("GameWin")) << i;
        // With a card time of zero, four frames close the video and load the next, so the
        // following ShowAds finds an ad ready.
        Frames(4);
    }
    EXPECT_EQ(DB::GetInt("ADS_V_COUNT", 0), 11);
    EXPECT_EQ(DB::GetInt("ADS_V_COUNT_GAMEWIN", 0), 16);
    EXPECT_EQ(Events("FireBase", "ADS_V_COUNT_10"), 1);
    EXPECT_EQ(Events("AF", "ADS_V_COUNT_10"), 1);
    EXPECT_EQ(Events("FireBase", "ADS_V_COUNT_GAMEWIN_15"), 1);
    EXPECT_EQ(Events("AF", "ADS_V_COUNT_GAMEWIN_15"), 1);
}

TEST_F(AdsFixture, TimedActionsRunWhenDueAndTheirConditionAllows) {
    WrenfoldPlugin::Ads();
    std::vector<std::string> ran;
    bool allow = false;
    const float now = engine::Time::time();
    // The fields are due time, action and condition; a null condition means that time alone
    // decides.
    AdsAdapter::AddTimerAction({now + 1.0f, [&] { ran.push_back("later"); }, nullptr});
    AdsAdapter::AddTimerAction({now, [&] { ran.push_back("held"); }, [&] { return allow; }});
    // Adds to the list while Update walks it, so the walk has to survive a list that grows under
    // it.
    AdsAdapter::AddTimerAction({now, [&] {
                                    ran.push_back("due");
                                    AdsAdapter::AddTimerAction({engine::Time::time(), [&] { ran.push_back("added"); }, nullptr});
                                },
                                nullptr});
    AdsAdapter::Update();
    EXPECT_EQ(ran, (std::vector<std::string>{"due", "added"})) << "an action added in the walk runs in it";
    EXPECT_EQ(AdsAdapter::TimerActionCount(), 2u);
    // Goes through the plugin's Update and not the adapter's directly, which shows that the plugin
    // drives the timed actions each frame.
    Wait(1.5f);
    EXPECT_EQ(ran.back(), "later");
    EXPECT_EQ(AdsAdapter::TimerActionCount(), 1u) << "the held action stays";
    // The held action was due long ago; it stays in the list and runs on the first Update after
    // its condition turns true.
    allow = true;
    AdsAdapter::Update();
    EXPECT_EQ(ran.back(), "held");
    EXPECT_EQ(AdsAdapter::TimerActionCount(), 0u);
}

// ---- Mediation adapter -------------------------------------------------------------------------

TEST_F(AdsFixture, FailedLoadsRetryAfterGrowingDelaysAndASuccessStartsAgain) {
    Service(R"({"loadSeconds": 0, "cardSeconds": 0, "loadResults": ["failed", "failed", "failed", "loaded", "failed", "loaded"]})");
    WrenfoldPlugin::InitAdsAdapter();
    WrenfoldPlugin::InitAds();
    auto* applovin = dynamic_cast<ApplovinAdapter*>(&WrenfoldPlugin::Ads());
    ASSERT_NE(applovin, nullptr);
    std::vector<float> loads;
    bool shown = false;
    std::size_t seen = 0;
    // The delays add up to 2 + 4 + 8 + 2 = 16 s, while 600 frames give 60 s, so the limit only
    // ends a run in which loads stop coming.
    for (int i = 0; i < 600 && loads.size() < 6; ++i) {
        Frames(1);
        const auto entries = engine::SdkLog::Entries(engine::AdMediation::kService);
        // `seen` keeps the place between frames, so each log entry is looked at once and gets the
        // time of the frame in which it appeared.
        for (; seen < entries.size(); ++seen)
            if (entries[seen].action == "load insert insert-unit") loads.push_back(engine::Time::time());
        // Once loaded, a display asks for the next one, which fails and is retried.
        if (!shown && applovin->IsInsertLoaded("insert-unit")) {
            shown = true;
            // Empty callbacks are allowed; only the reload that follows the display matters here.
            applovin->ShowInsert("insert-unit", {}, {});
        }
    }
    ASSERT_EQ(loads.size(), 6u);
    // Load times are known only to the frame, 0.1 s each, hence the tolerance of 0.35 s.
    EXPECT_NEAR(loads[1] - loads[0], 2.0f, 0.35f);
    EXPECT_NEAR(loads[2] - loads[1], 4.0f, 0.35f);
    EXPECT_NEAR(loads[3] - loads[2], 8.0f, 0.35f);
    // Without the restart this gap would follow on from 8 s instead of falling back to 2 s.
    EXPECT_NEAR(loads[5] - loads[4], 2.0f, 0.35f) << "a success starts the delays again";
    EXPECT_EQ(applovin->insertMediaName, engine::AdMediation::kNetwork);
}

TEST_F(AdsFixture, CompletionsComeAtDisplayForInterstitialsAndAfterRewardThenHiddenForVideos) {
    struct Case {
        const char* name;
        const char* section;
        bool insert;
        int completions;
        int failures;
        const char* reason;
    };
    const Case cases[] = {
        {"interstitial at display", R"({"loadSeconds": 0, "cardSeconds": 5})", true, 1, 0, ""},
        {"video watched", R"({"loadSeconds": 0, "cardSeconds": 1})", false, 1, 0, ""},
        {"video closed early", R"({"loadSeconds": 0, "cardSeconds": 1, "video": "closedEarly"})", false, 0, 0, ""},
        {"rewarded for another unit", R"({"loadSeconds": 0, "cardSeconds": 1, "video": "otherUnit"})", false, 0, 0, ""},
        {"display failed", R"({"loadSeconds": 0, "showResults": "failed"})", false, 0, 1, "DisplayFailed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WrenfoldPlugin::ResetAds();
        AdsAdapter& ads = Adapter({Unit("P", c.insert ? AdType::Insert : AdType::Video)}, c.section);
        AdsPlaySetting::SetLastShowAdTime(-1000.0f);
        int completions = 0;
        std::vector<std::string> reasons;
        ads.OnFailedShowAds.AddListener([&](AdType, const std::string&, const std::string& r, const std::string&) { reasons.push_back(r); });
        ads.TrackLogicPoint("P");
        // True means only that the show was started. The failed display is also accepted here and
        // reports later through OnFailedShowAds.
        ASSERT_TRUE(ads.ShowAds("P", [&] { ++completions; }));
        Frames(1);
        if (c.insert) {
            EXPECT_EQ(completions, 1) << "at display, while the card still shows";
            EXPECT_TRUE(engine::AdMediation::CardShown());
        }
        // Longer than the longest card time of 5 s, so every card has closed before the final
        // counts are read.
        Wait(6.0f);
        Frames(3);
        EXPECT_EQ(completions, c.completions);
        EXPECT_EQ(static_cast<int>(reasons.size()), c.failures);
        if (c.failures) {
            EXPECT_EQ(reasons[0], c.reason);
            EXPECT_TRUE(ads.AdsPause) << "a failed show leaves the pause";
        }
        EXPECT_FALSE(engine::AdMediation::CardShown());
    }

    // A video closed early after one that was rewarded elsewhere pays nothing either.
    WrenfoldPlugin::ResetAds();
    AdsAdapter& ads = Adapter({Unit("P", AdType::Video)}, R"({"loadSeconds": 0, "cardSeconds": 0, "video": "closedEarly"})");
    auto& applovin = dynamic_cast<ApplovinAdapter&>(ads);
    // Set by hand, as an earlier show could leave it. The early close must still pay nothing, so
    // the flag may not carry over from one show to the next.
    applovin.shouldSendReward = true;
    int paid = 0;
    ASSERT_TRUE(ads.ShowAds("P", [&] { ++paid; }));
    Frames(4);
    EXPECT_EQ(paid, 0);
}

TEST_F(AdsFixture, AShowWithNoAdReadyFailsWithNotReady) {
    AdsAdapter& ads = Adapter({Unit("P", AdType::Video)});
    auto& applovin = dynamic_cast<ApplovinAdapter&>(ads);
    std::vector<std::string> reasons;
    int completions = 0;
    // Calls the mediation adapter directly, past the placement rules, which would not let a point
    // without a loaded ad get this far.
    applovin.ShowVideo("no-such-unit", [&](double, const std::string&) { ++completions; },
                       [&](const std::string& reason, const std::string&) { reasons.push_back(reason); });
    applovin.ShowInsert("no-such-unit", [&](double, const std::string&) { ++completions; },
                        [&](const std::string& reason, const std::string&) { reasons.push_back(reason); });
    // Checked before any frame has run, so NotReady is reported inside the call, unlike a
    // completion.
    EXPECT_EQ(reasons, (std::vector<std::string>{"NotReady", "NotReady"}));
    Frames(5);
    EXPECT_EQ(completions, 0);
}

TEST_F(AdsFixture, RevenueIsSummedAndReportedAsAPurchaseOnceItReachesTenCents) {
    // One amount for each of the four shows. 0.04 stays below 0.10 and is kept; 0.04 + 0.07 = 0.11
    // reaches it, goes out as one purchase and sets the sum back to 0. The last two amounts change
    // nothing.
    AdsAdapter& ads = Adapter({Unit("P", AdType::Video)}, R"({"loadSeconds": 0, "cardSeconds": 0, "revenue": [0.04, 0.07, 0, 1e9]})");
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(ads.ShowAds("P")) << i;
        Frames(4);
        if (i == 0) {
            EXPECT_NEAR(DB::GetFloat("ApplovinRevenue", 0), 0.04f, 1e-6f);
            EXPECT_EQ(Events("FireBase", "purchase"), 0);
        }
        if (i == 1) {
            EXPECT_EQ(Events("FireBase", "purchase"), 1);
            // Read with a default of 1, so the sum must be stored as zero and not merely absent.
            EXPECT_EQ(DB::GetFloat("ApplovinRevenue", 1), 0.0f);
            EXPECT_EQ(Events("GA", "AdsRevenue"), 1);
        }
    }
    const auto purchase = std::find_if(AnalyticsLog::Events().begin(), AnalyticsLog::Events().end(),
                                       [](const AnalyticsLog::Event& e) { return e.service == "FireBase" && e.name == "purchase"; });
    ASSERT_NE(purchase, AnalyticsLog::Events().end());
    EXPECT_NEAR(std::stod(purchase->params.at(1).second), 0.11, 1e-6);
    EXPECT_EQ(purchase->params.at(2).second, "AdsRevenue");
    // Four impressions: every one reported to event analytics; 0 and the absurd one change no sum.
    EXPECT_EQ(Events("FireBase", "ad_impression"), 4);
    EXPECT_EQ(Events("FireBase", "wfad_revenue"), 4);
    // The total is never set back by the purchase, so it still holds both amounts after the
    // running sum was cleared.
    EXPECT_NEAR(DB::GetFloat("ApplovinRevenueTotal", 0), 0.11f, 1e-6f);
    // Only the two amounts that entered the sum are sent on here, although event analytics saw all
    // four impressions.
    EXPECT_EQ(Events("Adjust", "ad_revenue"), 2);
    // The one line belongs to 1e9; a revenue of 0 is skipped without an error.
    EXPECT_EQ(Errors("not a sane amount"), 1);
}

TEST_F(AdsFixture, TheDailyRevenueEventsGoOutOnceADay) {
    // The sums are stored before the start, because it is InitAds that reports them; no ad is
    // shown in this test.
    DB::SetFloat("ApplovinRevenueTotal", 2.5f);
    DB::SetFloat("ApplovinRevenueEveryDay", 2.5f);
    // Uses the same local day the app computes from the test clock, so the start counts as one on
    // the day of the last login.
    WrenfoldPlugin::LastLoginDay = App::LocalNow().DayOfYear();
    Adapter({});
    EXPECT_EQ(Events("GA", "TotalAdsRevenue"), 1);
    EXPECT_EQ(Events("GA", "EveryDayAdsRevenue"), 1);
    // The analytics log is not cleared between the starts, so a count that is still 1 means that
    // the second start sent nothing.
    WrenfoldPlugin::ResetAds();
    Adapter({});
    EXPECT_EQ(Events("GA", "TotalAdsRevenue"), 1) << "a second start the same day";
    EXPECT_EQ(Events("GA", "EveryDayAdsRevenue"), 1);
}

TEST_F(AdsFixture, TheConsentReachesTheServiceAndTheMockAdCompletes) {
    AdsAdapter& ads = Adapter({});
    ads.SendAcceptGdpr();
    const auto log = Mediation();
    EXPECT_NE(std::find(log.begin(), log.end(), "consent true"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "sdk key empty"), log.end());
    bool done = false;
    // The mock ad runs its callback inside the call, with no frame in between, unlike shows
    // through the adapter.
    UIMockAds::Show("msg", [&] { done = true; });
    EXPECT_TRUE(done);
}

}  // namespace
