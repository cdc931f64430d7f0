/*
 * Checks the text of a log line, the flag that mutes one kind of log call, and the wrappers that
 * run stored callbacks. The log tests keep a local object that collects level and text from the
 * global sink, run the calls, then compare the collected lines. Sink, mute flag and clock are
 * shared by the whole process, so that object's destructor puts them back even when an ASSERT
 * leaves the test early.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/logging/SafeCall.h"

namespace {

struct CapturedLog {
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    CapturedLog() {
        // The sink holds `this`, so the object must not be moved or copied while installed; the
        // destructor replaces the sink before `lines` dies.
        engine::Log::SetSink([this](engine::LogLevel l, const std::string& s) { lines.emplace_back(l, s); });
    }
    ~CapturedLog() {
        engine::Log::SetSink({});
        GameDebug::CloseLog = false;
        engine::Time::Reset();
    }
};

TEST(GameDebugTest, LineFormatUsesGameTimeInGeneralFormat) {
    CapturedLog log;
    engine::Time::Reset();
    engine::Time::BeginFrame(2.25f);
    GameDebug::Log("Timer", "start");
    GameDebug::Log("Timer", nullptr);
    GameDebug::DebugTrace("App", 42);
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[0].second, "<WrenfoldApp><Timer>---[2.25]---start");
    EXPECT_EQ(log.lines[1].second, "<WrenfoldApp><Timer>---[2.25]---");
    EXPECT_EQ(log.lines[2].second, "<WrenfoldApp><App>---[2.25]---42");
}

TEST(GameDebugTest, CloseLogSilencesOnlyLog) {
    CapturedLog log;
    GameDebug::CloseLog = true;
    GameDebug::Log("A", "hidden");
    GameDebug::DebugTrace("B", "trace");
    GameDebug::LogError("C", "error");
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].first, engine::LogLevel::Info);
    EXPECT_EQ(log.lines[1].first, engine::LogLevel::Error);
}

TEST(SafeCallTest, OneShotCallClearsOrKeepsWhatTheCallbackStored) {
    int runs = 0;
    std::function<void()> cb;
    SafeCall::Call(cb);  // empty: nothing happens
    EXPECT_FALSE(cb);

    cb = [&] { ++runs; };
    SafeCall::Call(cb);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(cb);

    std::function<void(int)> rearm;
    rearm = [&](int v) {
        runs += v;
        // Stored into the very variable being called: clearing it after the callback returned
        // would lose this handler.
        rearm = [&](int w) { runs += 100 * w; };
    };
    SafeCall::Call(rearm, 2);
    ASSERT_TRUE(rearm);
    SafeCall::Call(rearm, 1);
    // 1 from the first callback, 2 from `rearm` with v = 2, then 100 * 1 from its replacement.
    EXPECT_EQ(runs, 103);
    EXPECT_FALSE(rearm);
}

TEST(SafeCallTest, ThrowingOneShotPropagatesAndStays) {
    std::function<void()> cb = [] { throw std::runtime_error("boom"); };
    EXPECT_THROW(SafeCall::Call(cb), std::runtime_error);
    EXPECT_TRUE(cb);
}

TEST(SafeCallTest, NoExceptionCallLogsUnderSafeCall) {
    CapturedLog log;
    SafeCall::NoExceptionCall(std::function<void()>{});
    EXPECT_TRUE(log.lines.empty());
    // The exception must stop inside the call, or the checks below would never run.
    SafeCall::NoExceptionCall([](int) { throw std::runtime_error("bad hook"); }, 3);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].first, engine::LogLevel::Error);
    EXPECT_NE(log.lines[0].second.find("<SafeCall>"), std::string::npos);
    EXPECT_NE(log.lines[0].second.find("bad hook"), std::string::npos);
}

}  // namespace
