#pragma once
// Puts every SDK stand-in back to its defaults around a test and captures the engine's log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/sdk/AndroidBridge.h"
#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/sdk/SystemInfo.h"

class SdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAll();
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            (level == engine::LogLevel::Error ? errors : infos).push_back(line);
        });
    }
    void TearDown() override {
        engine::Log::SetSink({});
        ResetAll();
    }
    static void ResetAll() {
        engine::SdkSettings::Reset();
        engine::SystemInfo::Reset();
        engine::AndroidBridge::Reset();
        engine::SdkLog::Clear();
    }
    bool ErrorMentions(const std::string& text) const {
        for (const auto& line : errors) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    std::vector<std::string> errors;
    std::vector<std::string> infos;
};
