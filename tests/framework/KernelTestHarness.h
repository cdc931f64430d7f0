#pragma once
// Shared pieces of the kernel tests: a captured log, a journal that hooks write into, a scripted
// stand-in for the bundle manager, and a fixture that gives every test an empty scene, fresh
// clocks and an in-memory store, and drives the kernel one frame at a time in the engine's order
// (physics step, frame, late frame).

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/sdk/SystemInfo.h"
#include "engine/store/PlayerPrefs.h"
#include "framework/kernel/App.h"
#include "framework/kernel/AppLoader.h"
#include "framework/kernel/State.h"
#include "framework/kernel/StateBundleLoader.h"
#include "framework/tools/device/DeviceInfo.h"
#include "framework/tools/logging/GameDebug.h"

namespace kernel_test {

struct LogCapture {
    std::vector<std::pair<engine::LogLevel, std::string>> lines;

    LogCapture() {
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) { lines.emplace_back(level, line); });
    }
    ~LogCapture() { engine::Log::SetSink({}); }

    int Count(const std::string& part, std::optional<engine::LogLevel> level = std::nullopt) const {
        int n = 0;
        for (const auto& [l, text] : lines)
            if ((!level || *level == l) && text.find(part) != std::string::npos) ++n;
        return n;
    }
    // Lines written under `tag` whose message is exactly `message`, at any game time.
    int CountLine(const std::string& tag, const std::string& message) const {
        const std::string head = "<WrenfoldApp><" + tag + ">---[";
        const std::string tail = "]---" + message;
        int n = 0;
        for (const auto& [l, text] : lines) {
            if (text.rfind(head, 0) == 0 && text.size() >= head.size() + tail.size() &&
                text.compare(text.size() - tail.size(), tail.size(), tail) == 0 &&
                text.find("]---", head.size()) == text.size() - tail.size()) {
                ++n;
            }
        }
        return n;
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& [l, text] : lines)
            if (l == engine::LogLevel::Error) out.push_back(text);
        return out;
    }
};

// Hooks append "Who.Hook" entries; tests compare what was written in a frame with a table.
struct Journal {
    std::vector<std::string> entries;
    void Add(std::string entry) { entries.push_back(std::move(entry)); }
    std::vector<std::string> Take() { return std::exchange(entries, {}); }
};

// The bundle manager as a state sees it, scripted by the test: requests wait until the test
// starts and completes them.
class ScriptedBundles : public StateBundleLoader {
public:
    std::set<std::string> loaded;
    std::vector<StateBundleLoadRequest> waiting;  // requested, not started yet
    std::vector<StateBundleLoadRequest> started;  // started, not complete yet
    std::vector<std::string> unloaded;
    std::vector<std::string> preDownloads;
    std::vector<std::pair<std::string, std::string>> requests;  // (bundle, group)

    bool HasLoaded(const std::string& bundle) override { return loaded.count(bundle) != 0; }
    void LoadBundle(StateBundleLoadRequest request) override {
        requests.emplace_back(request.bundle, request.group);
        waiting.push_back(std::move(request));
    }
    void UnLoad(const std::string& bundle) override {
        unloaded.push_back(bundle);
        loaded.erase(bundle);
    }
    void StartPreDownload(const std::string& stateName) override { preDownloads.push_back(stateName); }

    void StartAll() {
        for (auto& r : waiting) {
            if (r.onStart) r.onStart();
            started.push_back(std::move(r));
        }
        waiting.clear();
    }
    void CompleteAll() {
        auto done = std::exchange(started, {});
        for (auto& r : done) {
            loaded.insert(r.bundle);
            if (r.onComplete) r.onComplete(r.bundle);
        }
    }
    void FinishAll() {
        StartAll();
        CompleteAll();
    }
};

// An application whose hooks write into a journal.
class RecordingApp : public App {
public:
    explicit RecordingApp(Journal& journal, MainUpdate mode = MainUpdate::Update) : App(mode), m_journal(journal) {}

    std::function<void()> onUpdate;

    void OnUpdate() override {
        m_journal.Add("App.OnUpdate");
        if (onUpdate) onUpdate();
    }
    void OnFixUpdate() override { m_journal.Add("App.OnFixUpdate"); }
    void OnLateUpdate() override { m_journal.Add("App.OnLateUpdate"); }
    void OnPause(int count) override { m_journal.Add("App.OnPause(" + std::to_string(count) + ")"); }
    void OnResume(int count) override { m_journal.Add("App.OnResume(" + std::to_string(count) + ")"); }
    void OnQuit() override { m_journal.Add("App.OnQuit"); }
    void OnInit(AppLoader*) override { m_journal.Add("App.OnInit"); }
    void OnLoginDayChange(int gap) override { m_journal.Add("App.OnLoginDayChange(" + std::to_string(gap) + ")"); }
    void OnTodayLogin() override { m_journal.Add("App.OnTodayLogin"); }
    void OnContinuousLogin(bool interrupted) override {
        m_journal.Add(std::string("App.OnContinuousLogin(") + (interrupted ? "true" : "false") + ")");
    }
    void OnConnectNet(NetState state, bool first) override {
        m_journal.Add("App.OnConnectNet(" + std::to_string(int(state)) + "," + (first ? "first" : "again") + ")");
    }
    void OnPing(NetState state, const std::string& tag, float) override {
        m_journal.Add("App.OnPing(" + std::to_string(int(state)) + "," + tag + ")");
    }

private:
    Journal& m_journal;
};

// Build settings of a test loader.
struct LoaderSettings {
    int build = 1;
    bool developPackage = false;
    bool developOption = false;
    bool debugLowDevice = false;
    bool editorMode = false;
    RemoteServerType server = RemoteServerType::Release;
};

// A loader whose factory makes a RecordingApp.
class TestLoader : public AppLoader {
public:
    TestLoader(Journal& journal, LoaderSettings settings) : m_journal(journal) {
        BuildVersionNum = settings.build;
        Version = "1.0." + std::to_string(settings.build);
        DevelopPackage = settings.developPackage;
        DevelopOption = settings.developOption;
        DebugLowDevice = settings.debugLowDevice;
        IsEditorMode = settings.editorMode;
        BundleServerType = settings.server;
    }
    std::unique_ptr<App> CreateApp() override { return std::make_unique<RecordingApp>(m_journal); }
    RecordingApp* app() const { return static_cast<RecordingApp*>(m_app.get()); }

private:
    Journal& m_journal;
};

// A local date and time on the engine's wall clock (UTC with a zero offset).
inline void SetLocalDate(int year, int month, int day, int hour = 12) {
    const DateTime local = DateTime::FromParts(year, month, day, hour);
    engine::Clock::SetLocalOffset(std::chrono::seconds(0));
    engine::Clock::SetUtc(std::chrono::system_clock::time_point(std::chrono::seconds(local.UnixSeconds())));
}

class KernelTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Time::Reset();
        engine::PlayerPrefs::OpenInMemory();
        SetLocalDate(2024, 3, 1);
        // No probe request may leave the machine.
        App::SetProbeEndpoints({});
        // A device that rates High (an Adreno 640 with 4 GB), whatever machine runs the tests.
        UseDevice("Adreno (TM) 640", 4000);
        GameDebug::CloseLog = false;
    }
    void TearDown() override {
        ownedApp.reset();
        app = nullptr;
        engine::Engine::Reset();
        engine::Time::Reset();
        engine::Clock::UseSystem();
        State::SetBundleLoader(nullptr);
        State::SetCompanionFactory(nullptr);
        engine::SdkSettings::Reset();
        engine::SystemInfo::Reset();
        DeviceInfo::ResetInstance();
    }

    // Fixes what the device reports (and so its rating) until the end of the test.
    static void UseDevice(const std::string& gpu, int memoryMb,
                          engine::NetworkReachability reach = engine::NetworkReachability::LocalAreaNetwork) {
        engine::SystemInfoValues values;
        values.processorType = "test cpu";
        values.processorCount = 8;
        values.processorFrequency = 2400;
        values.systemMemorySize = memoryMb;
        values.graphicsDeviceName = gpu;
        values.operatingSystem = "Android OS 12 / API-31";
        values.screenHeight = 1920;
        values.internetReachability = reach;
        engine::SystemInfo::Set(values);
        DeviceInfo::ResetInstance();
    }

    // One frame in the engine's order: physics step, frame, late frame.
    void Frame(float delta = 1.0f / 60.0f) {
        engine::Time::BeginFrame(delta);
        app->FixUpdate();
        app->Update();
        app->LateUpdate();
    }
    // Frames until the game clock has moved on by `seconds`.
    void RunFor(float seconds, float delta = 1.0f / 60.0f) {
        const float end = engine::Time::time() + seconds;
        while (engine::Time::time() < end) Frame(delta);
    }

    // An application driven by the test alone, without a loader (no Init).
    RecordingApp& MakeApp(App::MainUpdate mode = App::MainUpdate::Update) {
        ownedApp = std::make_unique<RecordingApp>(journal, mode);
        app = ownedApp.get();
        return *app;
    }
    // A loader on a scene object; the engine awakes it at once, which makes and starts the app.
    RecordingApp& StartWithLoader(LoaderSettings settings = {}) {
        engine::GameObject* object = engine::GameObject::Create("Loader");
        loader = object->AddComponent<TestLoader>(journal, settings);
        app = loader->app();
        return *app;
    }
    // Ends the run (the scene and with it the loader and the app go) and starts a new one on
    // the same store.
    RecordingApp& Restart(LoaderSettings settings = {}) {
        // The wall clock stays where the test put it.
        const auto utc = engine::Clock::UtcNow();
        const auto offset = engine::Clock::LocalOffset(utc);
        engine::Engine::Reset();
        engine::Clock::SetUtc(utc);
        engine::Clock::SetLocalOffset(offset);
        app = nullptr;
        loader = nullptr;
        return StartWithLoader(settings);
    }

    Journal journal;
    std::unique_ptr<RecordingApp> ownedApp;
    RecordingApp* app = nullptr;
    TestLoader* loader = nullptr;
};

}  // namespace kernel_test
