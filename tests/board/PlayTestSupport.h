#pragma once
// Shared pieces of the tests of the board in play: a play host that records what the board asked
// of the controller, a fixture with the game's cell size and a running clock, frame stepping,
// and lookups of the live eat commands of a cell.

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "board/BoardGeometry.h"
#include "board/BoardPlayHost.h"
#include "board/BoardSim.h"
#include "board/GameLogicCore.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "framework/tools/time/Timer.h"
#include "framework/settings/records/MatchConfig.h"

namespace boardtest {

// Keeps the board geometry of the surrounding tests: the simulator and the controller use the
// game's cell size.
class GeometryGuard {
public:
    GeometryGuard()
        : w(BoardGeometry::BLOCKWIDTH), h(BoardGeometry::BLOCKHEIGHT), wh(BoardGeometry::BLOCKWIDTHHALF),
          hh(BoardGeometry::BLOCKHEIGHTHALF) {}
    ~GeometryGuard() {
        BoardGeometry::BLOCKWIDTH = w;
        BoardGeometry::BLOCKHEIGHT = h;
        BoardGeometry::BLOCKWIDTHHALF = wh;
        BoardGeometry::BLOCKHEIGHTHALF = hh;
    }
    GeometryGuard(const GeometryGuard&) = delete;
    GeometryGuard& operator=(const GeometryGuard&) = delete;

private:
    float w, h, wh, hh;
};

// Records the board's calls on the controller; answers with settable values.
class RecordingPlayHost : public BoardPlayHost {
public:
    bool stageFinish = false;
    bool useSubWeight = false;
    int failCount = 0;
    bool protect = false;
    float frameDelta = 1.0f / 60.0f;

    struct Effect {
        TSpecialEffect special = TSpecialEffect::ENone;
        float duration = 0.0f;
    };
    std::vector<Effect> effects;
    std::vector<GameLogicCore::FlyBombRequest> flyBombs;
    struct Immediate {
        Position cell;
        int count = 0;
        GameElements element = GameElements::None;
    };
    std::vector<Immediate> immediates;
    int dropFinished = 0;
    int waitUser = 0;
    int chessChecks = 0;
    int lanternChecks = 0;
    int bowTieChecks = 0;
    int stepEffects = 0;
    int standardResets = 0;

    bool IsStageFinish() override { return stageFinish; }
    bool GetUseSubWeight() override { return useSubWeight; }
    void SetUseSubWeight(bool v) override { useSubWeight = v; }
    int SameStageFailCount() override { return failCount; }
    bool ProtectRookiesOn() override { return protect; }
    void SetSpecialEffectState(TSpecialEffect s, float duration, float) override { effects.push_back({s, duration}); }
    void StartFlyBombs(const Position& p, float delay, bool cross, GameElements special) override {
        flyBombs.push_back({p, delay, cross, special});
    }
    void CollectImmediate(int x, int y, int count, GameElements e, TBlockColor, float) override {
        immediates.push_back({Position(x, y), count, e});
    }
    void OnGameDropFinish() override { ++dropFinished; }
    void OnWaitUserAction() override { ++waitUser; }
    void CheckChess() override { ++chessChecks; }
    void CheckLantern() override { ++lanternChecks; }
    void ChangeBowTieHPState() override { ++bowTieChecks; }
    void PlayStepEffect() override { ++stepEffects; }
    void ResetStandard() override { ++standardResets; }
    float FrameDeltaTime() override { return frameDelta; }
};

// An authored stage (assets/bundles/datas/stage/stage<N>_1.json) read as the simulator reads it.
inline StageData AuthoredStage(int number) {
    std::ifstream in(std::string(HOLLOWTOP_TEST_SOURCE_DIR) + "/assets/bundles/datas/stage/stage" + std::to_string(number) +
                     "_1.json");
    std::stringstream text;
    text << in.rdbuf();
    StageData s;
    std::string error;
    EXPECT_TRUE(BoardSim::ReadStage(text.str(), s, &error)) << number << ": " << error;
    return s;
}

// Runs of the board simulator: logging closed, no step tuning, and the run-wide state the
// simulator prints from reset after each test.
class SimFixture : public ::testing::Test {
protected:
    GeometryGuard geometry;
    void SetUp() override {
        GameDebug::CloseLog = true;
        StageStepTuning::SetCurrent(nullptr);
    }
    void TearDown() override {
        BoardSim::ResetRunState();
        GameDebug::CloseLog = false;
    }
};

// The board fixture with the game's cell size (110 units), a game clock that has started, and a
// recording play host.
class PlayTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        savedWidth = BoardGeometry::BLOCKWIDTH;
        savedHeight = BoardGeometry::BLOCKHEIGHT;
        BoardGeometry::SetCellSize(100.0f, 100.0f);
        // The clocks of a run ten seconds in, reached by one headless frame from a fresh start.
        Timer::ClearDelayTask();
        Timer::ResetClocks();
        engine::Time::Reset();
        Timer::Tick(engine::Engine::HeadlessFrame(10.0f));
        board->SetPlayHost(&play);
        board->CurTime = Timer::s_currentGameTime;
    }
    void TearDown() override {
        Timer::ClearDelayTask();
        BoardGeometry::BLOCKWIDTH = savedWidth;
        BoardGeometry::BLOCKHEIGHT = savedHeight;
        BoardGeometry::BLOCKWIDTHHALF = savedWidth * 0.5f;
        BoardGeometry::BLOCKHEIGHTHALF = savedHeight * 0.5f;
        BoardTest::TearDown();
    }

    // Binds the rows and lays the board out for play (the column order of the frame update).
    void BindPlay(const Rows& rows) {
        BindRows(rows);
        board->ClearArea();
    }

    // A full 9 x 11 board whose plain colours never line up: colour (x + 2y) mod 5 + 1.
    static Rows NoMatchRows(int width = 9, int height = 11) {
        Rows rows;
        for (int y = 0; y < height; ++y) {
            std::string row;
            for (int x = 0; x < width; ++x) row += static_cast<char>('1' + (x + 2 * y) % 5);
            rows.push_back(row);
        }
        return rows;
    }

    // One frame: the clocks advance, the board's clock follows, the board updates.
    void Frame(float dt = 1.0f / 60.0f) {
        Timer::Tick(engine::Engine::HeadlessFrame(dt));
        board->CurTime = Timer::s_currentGameTime;
        board->Update();
    }
    // Frames until nothing moves, is eaten or is owed; false when it never comes.
    bool RunUntilRest(int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            Frame();
            if (!board->Droping && !board->Eating && !board->hasEattingCommand && !board->HasEatCommand() &&
                !board->m_needProcessDropDownEnd) {
                return true;
            }
        }
        return false;
    }

    // The live block command of a cell made from an action position, or null.
    GridEatingCommand* BlockCommand(int x, int y, const Position& action) {
        GridCommandContainer* c = GameArea::GetCommandContainer(x, y);
        if (!c) return nullptr;
        for (GridEatingCommand* cmd : c->m_blockCmds) {
            if (cmd && cmd->GetActionPos() == action) return cmd;
        }
        return nullptr;
    }
    int BlockCommandCount(int x, int y) {
        GridCommandContainer* c = GameArea::GetCommandContainer(x, y);
        return c ? c->GetBlockCommandCount() : 0;
    }
    GameElements ElementAt(int x, int y) {
        const LogicBlock* p = board->GetBlock(x, y);
        return p ? p->element : GameElements::None;
    }

    const MatchConfig& Cfg() { return MatchConfig::InstanceOrDefault(); }

    RecordingPlayHost play;
    float savedWidth = 1.0f;
    float savedHeight = 1.0f;
};

}  // namespace boardtest
