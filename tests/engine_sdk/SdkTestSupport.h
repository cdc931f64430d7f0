/*
 * Provides the base fixture that the SDK tests build on. It resets the program-wide SDK state
 * before and after each test and sorts captured log lines into errors and all others, which tests
 * then search. A derived fixture that overrides SetUp or TearDown has to call the base version
 * too.
 */
#pragma once
// Puts every SDK stand-in back to its defaults around a test and captures the engine's log.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/sdk/AndroidBridge.h"
#include "engine/sdk/EventAnalytics.h"
#include "engine/sdk/GameAnalytics.h"
#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/sdk/SystemInfo.h"
#include "engine/sdk/UserAnalytics.h"

class SdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAll();
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            (level == engine::LogLevel::Error ? errors : infos).push_back(line);
        });
    }
    void TearDown() override {
        // The sink points into this object, so it must be removed before the object goes. Doing it
        // first also keeps lines logged by the resets out of the lists.
        engine::Log::SetSink({});
        ResetAll();
    }
    static void ResetAll() {
        engine::SdkSettings::Reset();
        engine::SystemInfo::Reset();
        engine::AndroidBridge::Reset();
        engine::SdkPump::Reset();
        engine::GameAnalytics::Reset();
        engine::EventAnalytics::Reset();
        engine::UserAnalytics::Reset();
        // Cleared last, so that any action logged by the resets above is gone as well.
        engine::SdkLog::Clear();
    }
    bool ErrorMentions(const std::string& text) const {
        for (const auto& line : errors) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    // The actions of one service in the SDK log, in order.
    static std::vector<std::string> Actions(std::string_view service) {
        std::vector<std::string> out;
        for (const auto& entry : engine::SdkLog::Entries(service)) out.push_back(entry.action);
        return out;
    }

    std::vector<std::string> errors;
    std::vector<std::string> infos;
};
