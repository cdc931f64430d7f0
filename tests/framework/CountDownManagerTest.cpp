#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/json/Json.h"
#include "engine/store/PlayerPrefs.h"
#include "framework/data/CountDownManager.h"
#include "framework/data/DB.h"

namespace {

using namespace std::chrono_literals;
using Type = CountDownManager::CountDownType;

// Every test runs on an empty store in memory with fixed wall clocks (UTC 2024-03-10 12:00,
// local offset +2 h) and frame clocks from zero. A restart is a new manager on the same store.
class CountDownManagerTest : public ::testing::Test {
protected:
    std::unique_ptr<CountDownManager> manager;
    std::vector<std::string> errors;

    void SetUp() override {
        engine::PlayerPrefs::OpenInMemory();
        engine::Time::Reset();
        engine::Clock::SetUtc(std::chrono::sys_days{std::chrono::year{2024} / 3 / 10} + 12h);
        engine::Clock::SetLocalOffset(2h);
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
        manager = std::make_unique<CountDownManager>();
    }
    void TearDown() override {
        manager.reset();
        engine::Log::SetSink({});
        engine::Clock::UseSystem();
        engine::Time::Reset();
        engine::PlayerPrefs::Close();
    }

    void Restart() {
        manager.reset();
        manager = std::make_unique<CountDownManager>();
        manager->Load();
    }
    // One frame of `seconds` on the frame clock and the wall clock, then a tick.
    void Frame(double seconds = 0.1) {
        engine::Time::BeginFrame(float(seconds));
        engine::Clock::Advance(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(seconds)));
        manager->Update();
    }
    static std::string Stored() { return DB::GetString(CountDownManager::COUNT_DOWN_KKEY, "<absent>"); }
    static std::vector<std::string> StoredKeys() {
        std::vector<std::string> keys;
        const engine::Json stored = engine::Json::parse(Stored());
        for (const auto& item : stored.at("values")) keys.push_back(item.at("key"));
        return keys;
    }
};

TEST_F(CountDownManagerTest, NothingRunsBeforeLoading) {
    EXPECT_THROW(CountDownManager second, std::logic_error);
    EXPECT_EQ(CountDownManager::Instance(), manager.get());

    int completions = 0;
    manager->OnComplete("Gift", Type::Local, [&] { ++completions; });
    EXPECT_FALSE(manager->StartCountDown("Gift", 0));
    EXPECT_FALSE(manager->HasCountDown("Gift"));
    EXPECT_EQ(manager->GetCountDownStandardStr("Gift"), "00:00:00");
    EXPECT_EQ(manager->GetCountDownTimeSpan("Gift"), CountDownManager::TimeSpan::min());
    try {
        manager->StartCountDown("Bad_Key", 10);
        ADD_FAILURE() << "no failure";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "key can not use '_' !");
    }

    manager->Load();
    EXPECT_TRUE(manager->StartCountDown("Gift", 0));
    Frame();  // the callback registered before loading fires
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(manager->HasCountDown("Gift"));
    EXPECT_THROW(manager->StartCountDown("Bad_Key", 10), std::invalid_argument);
}

TEST_F(CountDownManagerTest, ACountdownThatEndsWhileClosedCompletesOnceAfterTheRestart) {
    manager->Load();
    ASSERT_TRUE(manager->StartCountDown("GetHeartTime", 1800));
    for (int i = 0; i < 12; ++i) Frame();  // past the first second: saved
    EXPECT_EQ(StoredKeys(), std::vector<std::string>{"GetHeartTime"});
    manager->OnQuit();

    manager.reset();
    engine::Clock::Advance(2h);  // the game is closed
    manager = std::make_unique<CountDownManager>();
    manager->Load();
    int completions = 0;
    manager->OnComplete("GetHeartTime", Type::Local, [&] {
        ++completions;
        EXPECT_TRUE(manager->HasCountDown("GetHeartTime"));  // still there while its callback runs
    });
    EXPECT_TRUE(manager->HasCountDown("GetHeartTime"));
    for (int i = 0; i < 15; ++i) Frame();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(manager->HasCountDown("GetHeartTime"));

    // The last countdown is gone from the store too: nothing comes back after another restart.
    EXPECT_EQ(engine::Json::parse(Stored()), engine::Json::parse(R"({"values": []})"));
    Restart();
    EXPECT_FALSE(manager->HasCountDown("GetHeartTime"));
    Frame();
    EXPECT_EQ(completions, 1);
}

TEST_F(CountDownManagerTest, SavesAreThrottledToOncePerSecondAndPendingOnesWrittenAtPauseAndQuit) {
    manager->Load();
    // Restarting a countdown every frame for three seconds writes at most once per second, and
    // never from the start itself.
    int writes = 0;
    std::string last = Stored();
    for (int i = 0; i < 30; ++i) {
        manager->StartCountDown("Ad", 600);
        EXPECT_EQ(Stored(), last) << "a start wrote the store";
        Frame();
        if (Stored() != last) ++writes, last = Stored();
    }
    EXPECT_GE(writes, 2);
    EXPECT_LE(writes, 3);

    // A change made within the second after a save waits for the tick after it; a pause writes it.
    for (int i = 0; i < 20 && Stored() == last; ++i) Frame();
    last = Stored();
    manager->StartCountDown("Offer", 60, Type::LocalUTC);
    Frame();
    EXPECT_EQ(StoredKeys(), std::vector<std::string>{"Ad"});
    manager->OnPause();
    EXPECT_EQ(StoredKeys(), (std::vector<std::string>{"Ad", "Offer"}));

    // At quit, a removal queued since the last tick is left out of what is written.
    manager->RemoveCountDown("Ad");
    manager->OnQuit();
    EXPECT_EQ(StoredKeys(), std::vector<std::string>{"Offer"});
    Restart();
    EXPECT_FALSE(manager->HasCountDown("Ad"));
    EXPECT_TRUE(manager->HasCountDown("Offer", Type::LocalUTC));
    EXPECT_FALSE(manager->HasCountDown("Offer", Type::Local));
}

TEST_F(CountDownManagerTest, CompletionRemovalAndRestartWithinOneTick) {
    manager->Load();
    int zero = 0;
    manager->OnComplete("Zero", Type::Local, [&] { ++zero; });
    manager->StartCountDown("Zero", 0);
    manager->Update();  // the clock has not moved past the end yet
    EXPECT_TRUE(manager->HasCountDown("Zero"));
    Frame(0.001);
    EXPECT_EQ(zero, 1);

    // Removed and started again before the tick: gone after it.
    manager->StartCountDown("Again", 100);
    manager->RemoveCountDown("Again");
    EXPECT_TRUE(manager->HasCountDown("Again"));
    manager->StartCountDown("Again", 100);
    Frame();
    EXPECT_FALSE(manager->HasCountDown("Again"));

    // A failing callback is logged and does not stop another countdown's completion.
    int other = 0;
    manager->OnComplete("Throws", Type::Local, [] { throw std::runtime_error("feature failed"); });
    manager->OnComplete("Other", Type::Local, [&] { ++other; });
    manager->StartCountDown("Throws", 0);
    manager->StartCountDown("Other", 0);
    Frame();
    EXPECT_EQ(other, 1);
    EXPECT_FALSE(manager->HasCountDown("Throws"));
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(CountDownManagerTest, RemainingTimeTexts) {
    manager->Load();
    struct Case {
        int seconds;
        const char* standard;
        const char* extended;
    };
    const Case cases[] = {
        {26 * 3600, "1d 2h", "1d 2h"},
        {59 * 60 + 59, "59:59", "59:59"},
        {3 * 3600 + 7 * 60 + 30, "3h 7m", "3h 7m"},
        {7 * 60 + 5, "07:05", "07:05"},
        {(2 * 24 + 4) * 3600, "2d 4h", "2d 4h"},
        {(3 * 24 + 4) * 3600, "3d 4h", "3"},
    };
    for (const Case& c : cases) {
        manager->StartCountDown("Text", c.seconds);
        EXPECT_EQ(manager->GetCountDownStandardStr("Text"), c.standard) << c.seconds;
        EXPECT_EQ(manager->GetCountDownExtendStr("Text"), c.extended) << c.seconds;
    }
    manager->StartCountDown("Half", 1.5);
    EXPECT_EQ(manager->GetCountDownTimeSpan("Half"), CountDownManager::TimeSpan{15'000'000});
    EXPECT_EQ(manager->GetCountDownExtendStr("Missing"), "00:00:00");
    // 12:00 UTC is 14:00 local: ten hours to midnight.
    EXPECT_EQ(manager->TodayTimeRemainingSecond(), 10 * 3600);
}

TEST_F(CountDownManagerTest, LocalCountdownsFollowTheTimeZoneAndUtcOnesDoNot) {
    manager->Load();
    manager->StartCountDown("Event", 3600, Type::Local);
    manager->StartCountDown("Event", 3600, Type::LocalUTC);
    engine::Clock::SetLocalOffset(2h + 30min);
    manager->Update();
    EXPECT_EQ(manager->GetCountDownTimeSpan("Event", Type::Local), std::chrono::seconds(1800));
    EXPECT_EQ(manager->GetCountDownTimeSpan("Event", Type::LocalUTC), std::chrono::seconds(3600));

    // Shifting both clocks, or setting the device clock past the end, completes at the next tick.
    manager->SetAdditionalMinutes(31);
    manager->Update();
    EXPECT_FALSE(manager->HasCountDown("Event", Type::Local));
    EXPECT_TRUE(manager->HasCountDown("Event", Type::LocalUTC));
    engine::Clock::Advance(1h);
    manager->Update();
    EXPECT_FALSE(manager->HasCountDown("Event", Type::LocalUTC));
}

TEST_F(CountDownManagerTest, UnreadableStoredListsAreDiscardedAndTheManagerStillLoads) {
    for (const char* text :
         {"not json", R"({"values": 5})", "[1, 2]", R"({"values": [{"key": "A", "endTime": "soon"}]})",
          R"({"values": [{"key": "A", "type": 1.5e300}]})"}) {
        errors.clear();
        DB::SetString(CountDownManager::COUNT_DOWN_KKEY, text);
        Restart();
        EXPECT_EQ(errors.size(), 1u) << text;
        EXPECT_TRUE(manager->StartCountDown("Heart", 60)) << text;
        EXPECT_TRUE(manager->HasCountDown("Heart"));
    }

    // Single bad entries are dropped, the rest is kept; a name stored twice keeps its last entry.
    const std::int64_t far = 700'000'000'000'000'000LL;  // well after 2024
    DB::SetString(
        CountDownManager::COUNT_DOWN_KKEY,
        R"({"values": [{"key": "Keep", "endTime": )" + std::to_string(far) +
            R"(, "type": 0}, {"key": "Clock", "endTime": 1, "type": 7},)"
            R"( {"key": "Past", "endTime": -5, "type": 0}, {"key": "Keep", "endTime": 1, "type": 0}]})");
    errors.clear();
    Restart();
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_TRUE(manager->HasCountDown("Keep"));
    EXPECT_FALSE(manager->HasCountDown("Clock"));
    Frame();
    EXPECT_FALSE(manager->HasCountDown("Keep"));  // the later entry ended long ago
}

}  // namespace
