#pragma once
// Shared fixture of the tween tests: every test starts and ends with no tween running and with the
// engine log captured.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace tween_test {

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::TweenManager::KillAll();
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) {
                errors.push_back(line);
            }
        });
    }
    void TearDown() override {
        engine::TweenManager::KillAll();
        engine::Log::SetSink({});
    }
    // Runs `frames` frame passes of `dt` seconds each.
    static void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine::TweenManager::Update(dt);
        }
    }

    std::vector<std::string> errors;
};

}  // namespace tween_test
