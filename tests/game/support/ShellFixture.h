/*
 * Gives tests a base class that puts process-wide state into a known condition before a test body
 * runs and clears or replaces much of it afterwards. The state lives in statics, not in the
 * fixture, so the helpers are static and act on whatever SetUp installed. A test typically
 * arranges flags, settings, released stages and the clock, runs game code, then reads the
 * analytics log back through the lookup helpers.
 */
#pragma once
// A fresh run for the shell's tests: the store in memory, the wall clock fixed, remote flags
// from a table, the profile, the globals, the analytics records and the managers' creation list
// empty, and the setting records at their constructor defaults.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "account/CloudSyncManager.h"
#include "tests/game/support/PurchaseTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/sdk/SdkLog.h"
#include "engine/store/PlayerPrefs.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "services/Analytics.h"
#include "framework/kernel/GameSingleton.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "tests/board/BoardTestSupport.h"
#include "tests/game/support/TableFlags.h"

namespace profiletest {

using MapFlags = test_flags::TableFlags;

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PlayerPrefs::OpenInMemory();
        // This is midnight, and the zero offset below makes it local midnight too: advancing
        // 86,399 seconds stays on 10 January, while 86,400 reaches the 11th.
        engine::Clock::SetUtc(std::chrono::system_clock::time_point{} + std::chrono::seconds(1'610'236'800));  // 2021-01-10
        engine::Clock::SetLocalOffset(std::chrono::seconds(0));
        auto provider = std::make_unique<MapFlags>();
        // The raw pointer must be taken before the move, which leaves `provider` null.
        flags = provider.get();
        CloudFlag::Install(std::move(provider));
        HollowtopSettingData::SetInstance(std::make_unique<HollowtopSettingData>());
        ModuleSwitch::SetInstance(std::make_unique<ModuleSwitch>());
        GlobalVars::Reset();
        LocalUser::ResetForTests();
        purchase_test::Reset();
        purchase_test::Ensure();
        AnalyticsLog::Reset();
        engine::SdkLog::Clear();
        CreationLog::Reset();
        App::isVersionNewUser = false;
        App::LT = 1;
        App::OpenAppCount = 1;
        App::installState = App::InstallState::Normal;
        App::UseDevelopOption(false);
    }
    void TearDown() override {
        CloudFlag::Reset();
        HollowtopSettingData::SetInstance(nullptr);
        ModuleSwitch::SetInstance(nullptr);
        GlobalVars::Reset();
        LocalUser::ResetForTests();
        purchase_test::Reset();
        engine::Clock::UseSystem();
        App::UseDevelopOption(false);
    }

    // Valid only between SetUp and TearDown, because TearDown sets the instance to null.
    static HollowtopSettingData& Settings() { return *HollowtopSettingData::Instance(); }
    // Releases `stages` stages and `rooms` rooms for the run.
    static void Release(int stages, int rooms) {
        GlobalVars::CurrentStageToRoomConfig = {stages, rooms};
        // The hook returns the address of the global rather than a copy, so a later change to that
        // global shows without installing the hook again.
        HollowtopSettingData::CurrentStageToRoomConfig = [] { return &GlobalVars::CurrentStageToRoomConfig; };
    }
    // Stores the local time as if it were UTC, which is right only while the local offset stays at
    // the zero from SetUp.
    static void SetLocalNow(DateTime local) {
        engine::Clock::SetUtc(std::chrono::system_clock::time_point{} + std::chrono::seconds(local.UnixSeconds()));
    }
    static void AdvanceSeconds(long long seconds) { engine::Clock::Advance(std::chrono::seconds(seconds)); }

    // The analytics events of one service, by name, in order.
    static std::vector<std::string> Events(const std::string& service) {
        std::vector<std::string> out;
        for (const auto& e : AnalyticsLog::Events()) {
            if (e.service == service) out.push_back(e.name);
        }
        return out;
    }
    // Returns the first match in log order, or null when there is none, so check the result before
    // dereferencing it for Param.
    static const AnalyticsLog::Event* Find(const std::string& service, const std::string& name) {
        for (const auto& e : AnalyticsLog::Events()) {
            if (e.service == service && e.name == name) return &e;
        }
        return nullptr;
    }
    static std::string Param(const AnalyticsLog::Event& e, const std::string& key) {
        for (const auto& [k, v] : e.params) {
            if (k == key) return v;
        }
        // The marker lets a test tell an absent key from one sent with an empty value.
        return "<none>";
    }

    MapFlags* flags = nullptr;
};

}  // namespace profiletest
