#pragma once
// Shared helpers of the match controller's tests: authored stages, a driven level with its
// parsed report, and a fixture that gives each test a fresh run (store in memory, clocks at 0,
// the stand-ins' records empty).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "board/BoardSim.h"
#include "engine/assets/Resources.h"
#include "engine/json/Json.h"
#include "engine/store/PlayerPrefs.h"
#include "level/StageData.h"
#include "match/LevelDriver.h"
#include "shell/HollowetopApp.h"

namespace gametest {

// The source tree's content: the setting records, animation tables and step tables.
inline void UseSourceAssets() {
    engine::Resources::SetRoot(std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets" / "resources");
}

inline StageData AuthoredStage(int n) {
    std::ifstream in(std::string(HOLLOWTOP_TEST_SOURCE_DIR) + "/assets/bundles/datas/stage/stage" + std::to_string(n) +
                     "_1.json");
    std::stringstream text;
    text << in.rdbuf();
    StageData s;
    std::string error;
    EXPECT_TRUE(BoardSim::ReadStage(text.str(), s, &error)) << error;
    if (s.StageNum == 0) s.StageNum = n;
    return s;
}

struct Driven {
    BoardSimResult raw;
    engine::OrderedJson report;
};

inline Driven Drive(const StageData& stage, const std::string& script, LevelDriverOptions options) {
    UseSourceAssets();
    // The level's windows, the tutorial and the pop-up queues, as a program wires them at start.
    HollowetopApp::InstallLinks();
    Driven d;
    d.raw = LevelDriver::Run(stage, script, options);
    if (d.raw.exitCode == 0) d.report = engine::OrderedJson::parse(d.raw.output);
    return d;
}

inline LevelDriverOptions Seeded(int seed, bool autoPlay = false) {
    LevelDriverOptions o;
    o.seed = seed;
    o.autoPlay = autoPlay;
    return o;
}

}  // namespace gametest

#include <functional>
#include <memory>

#include "economy/Economy.h"
#include "engine/input/GestureService.h"
#include "engine/input/Input.h"
#include "framework/data/DB.h"
#include "match/GameLogic.h"
#include "presentation/GameAudioManager.h"
#include "presentation/agile/AgileManager.h"
#include "services/Analytics.h"
#include "shell/ModelLinks.h"
#include "player/GlobalVars.h"
#include "tests/board/BoardTestSupport.h"
#include "ui/common/CommonWindows.h"
#include "ui/level/LevelWindows.h"

namespace gametest {

// A level played by the controller itself, frame by frame at 1/60 s, on a fresh run.
class LevelTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        UseSourceAssets();
        HollowetopApp::InstallLinks();
        StageServices::SetCurrent(&services);
        engine::PlayerPrefs::OpenInMemory();
        LevelDriver::ResetRunState();
        // What the application installs at start: the models' links to the level and the
        // shared windows.
        InstallModelLinks();
        InstallCommonWindows();
    }
    void TearDown() override {
        StageServices::SetCurrent(nullptr);
        if (logic) logic->UnloadGame();
        logic.reset();
        GlobalVars::CurStageData = nullptr;
        // The run's item, reward and countdown managers that SetUp made go with the test, so a
        // later test can make its own.
        Economy::DropRunState();
    }

    // A full 9 x 11 board of plain cells.
    static StageData FullStage(int number = 1) {
        return boardtest::StageFromRows(boardtest::Rows(11, "........."), number);
    }

    // Binds and starts the level: Init, PlayStartEffect and the first frame.
    bool Start(const StageData& s, int seed = 5) {
        stage = s;
        GlobalVars::CurStageData = &stage;
        GlobalVars::CurStageNum = stage.StageNum;
        HeartManager::TakeHeartOnEntry();
        logic = std::make_unique<GameLogic>();
        if (!logic->Init(seed)) return false;
        logic->PlayStartEffect();
        Frame();
        return true;
    }
    void Frame() { LevelDriver::Frame(*logic, kDt); }
    // Steps frames until `done` holds; false after `limit` frames.
    bool RunUntil(const std::function<bool()>& done, int limit = 20000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    bool Settle() { return RunUntil([this] { return LevelDriver::IsStill(*logic); }); }
    TGameFlow Flow() const { return logic->GetGameFlow(); }
    GameArea& Board() { return logic->Board(); }

    // Every collect target reached, as if the last piece just landed.
    void ReachGoal() {
        for (StageData::CollectItem& t : Board().CollectTargets) {
            if (t.target != GameElements::None) t.currentNum = t.targetNum;
        }
    }
    // Out of steps: the board's step count reaches 0.
    void RunOutOfSteps() { Board().LeftSteps(0); }

    static bool Popped(std::string_view window) {
        for (const UIWindows::PopRecord& p : UIWindows::Pops()) {
            if (p.window == window) return true;
        }
        return false;
    }
    static int Played(std::string_view sound) {
        int n = 0;
        for (const std::string& s : GameAudioManager::Played()) n += s == sound ? 1 : 0;
        return n;
    }
    static const AnalyticsLog::Event* FindEvent(std::string_view name) {
        for (const AnalyticsLog::Event& e : AnalyticsLog::Events()) {
            if (e.name == name) return &e;
        }
        return nullptr;
    }
    static std::string Param(const AnalyticsLog::Event& e, std::string_view key) {
        for (const auto& [k, v] : e.params) {
            if (k == key) return v;
        }
        return "?";
    }

    FolderStageServices services{std::string(HOLLOWTOP_TEST_SOURCE_DIR) + "/assets/bundles"};
    StageData stage;
    std::unique_ptr<GameLogic> logic;
};

}  // namespace gametest
