#pragma once
// A fresh economy for each test: a preference store in memory, every clock fixed at a known
// local time, the remote flags from a table, the profile and the analytics log empty, and the
// economy's managers made over that store as the level tools make them. Frame() advances every
// clock by one frame and runs the economy's frame work, then the countdown pump, in the game's
// order.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "economy/Economy.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/store/PlayerPrefs.h"
#include "framework/data/CountDownManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/settings/CloudFlag.h"
#include "framework/tools/time/Timer.h"
#include "services/Analytics.h"
#include "player/LocalUser.h"
#include "tests/game/support/ShellFixture.h"
#include "ui/common/CommonWindows.h"

namespace economytest {

// Remote flags from a table.
using TableFlags = profiletest::MapFlags;

// The engine's log lines of a test.
struct Lines {
    std::vector<std::string> lines;
    Lines() {
        engine::Log::SetSink([this](engine::LogLevel, const std::string& s) { lines.push_back(s); });
    }
    ~Lines() { engine::Log::SetSink({}); }
    Lines(const Lines&) = delete;
    Lines& operator=(const Lines&) = delete;
    int Count(std::string_view needle) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(needle) != std::string::npos ? 1 : 0;
        return n;
    }
};

class EconomyTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        engine::PlayerPrefs::OpenInMemory();
        // 2026-12-20 10:00:00 UTC, local time the same.
        engine::Clock::SetUtc(std::chrono::system_clock::time_point(std::chrono::seconds(1797760800)));
        engine::Clock::SetLocalOffset(std::chrono::seconds(0));
        engine::Time::Reset();
        Timer::ResetClocks();
        Timer::ClearDelayTask();
        auto table = std::make_unique<TableFlags>();
        flagTable = table.get();
        CloudFlag::Install(std::move(table));
        AnalyticsLog::Reset();
        MessageCenter::ClearMessage();
        LocalUser::ResetForTests();
        GameRewardManager::holdPresentations = false;
        Economy::ResetRunState();
        // The shared windows the reward flow reaches, as the application installs them.
        InstallCommonWindows();
    }
    void TearDown() override {
        Economy::DropRunState();
        HeartManager::ResetRunState();
        GameRewardManager::holdPresentations = false;
        Timer::ClearDelayTask();
        CloudFlag::Reset();
        engine::Clock::UseSystem();
    }

    // One frame of `seconds`: every clock moves, then the economy's frame work and the pump.
    void Frame(float seconds = kDt) {
        engine::Time::BeginFrame(seconds);
        engine::Clock::Advance(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(seconds)));
        Timer::Tick(seconds);
        Economy::Update();
        if (CountDownManager* countdowns = CountDownManager::Instance()) countdowns->Update();
    }
    // Moves the wall clocks only (time passes while the game is closed, or a long wait).
    static void Wait(double seconds) {
        engine::Clock::Advance(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(seconds)));
    }
    // Saves as at quit, drops the managers, lets `closedSeconds` pass and makes them again over
    // the same store.
    static void Restart(double closedSeconds = 0.0) {
        Economy::WritePendingSaves();
        Economy::DropRunState();
        HeartManager::ResetRunState();
        Wait(closedSeconds);
        Economy::ResetRunState();
    }
    static CountDownManager& Countdowns() { return *CountDownManager::Instance(); }
    // Whole seconds left on a running countdown (-1 when it does not run).
    static long long SecondsLeft(const char* key) {
        if (!Countdowns().HasCountDown(key)) return -1;
        return std::chrono::duration_cast<std::chrono::seconds>(Countdowns().GetCountDownTimeSpan(key)).count();
    }
    static void Listen(std::string_view name, std::function<void()> handler) {
        MessageCenter::AddListener(name, MessageCenter::MessageNoParam(nullptr, "test", std::move(handler)));
    }
    static void ListenValues(std::string_view name, std::function<void(const MessageCenter::Values&)> handler) {
        MessageCenter::AddListener(name, MessageCenter::Message(nullptr, "test", std::move(handler)));
    }
    static GameRewardManager& Rewards() { return *GameRewardManager::Instance(); }
    static int GaCount(std::string_view name) {
        int n = 0;
        for (const auto& e : AnalyticsLog::Events()) n += e.service == "GA" && e.name == name ? 1 : 0;
        return n;
    }
    static int EventCount(std::string_view service, std::string_view name) {
        int n = 0;
        for (const auto& e : AnalyticsLog::Events()) n += e.service == service && e.name == name ? 1 : 0;
        return n;
    }

    TableFlags* flagTable = nullptr;
};

}  // namespace economytest
