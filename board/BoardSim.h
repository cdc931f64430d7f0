#pragma once
// The headless board simulator: plays a stage from a script of swaps, taps and frame steps at a
// fixed frame step, with no window and no clock but the game clock it advances itself, and
// reports the final board, the moves, every hit in order, the collected targets and the
// messages sent on the bus as one JSON object.
//
// Script: one command a line, '#' starts a comment.
//   swap X1 Y1 X2 Y2   the player drags the piece at (X1, Y1) onto its neighbour (X2, Y2)
//   tap X Y            the player taps a cell (a special fires in place)
//   frames N           steps N frames
//   still              steps frames until nothing moves, no eat command is live and nothing
//                      flies (at most kMaxStillFrames)
//   hit X Y HITTYPE [COLOR]  one eat command on the cell (HITTYPE by its enum name, COLOR 0 to
//                      6) as a fresh action, then a still; it costs no step
// Every swap and tap is followed by a still.
//
// Until the match controller exists the game flow is held in Playing, apart from the effect
// phase that a rainbow asks for, which runs for its duration.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/GameLogicCore.h"
#include "engine/json/Json.h"
#include "framework/kernel/MessageCenter.h"

class StageData;

struct BoardSimOptions {
    // -1 takes the stage file's seed.
    int seed = -1;
    float dt = 1.0f / 60.0f;
    // Adds "presentation" (every presentation request in order) and "targets" (the slots' counts,
    // displayed ones included) to the report.
    bool trace = false;
};

struct BoardSimResult {
    // 0 the script ran; 2 the stage was refused, or the level ended as unplayable (the board
    // never came to rest); 3 a script error; 4 a still that never came.
    int exitCode = 0;
    // The JSON report (exit 0 only).
    std::string output;
    // The error line (other exits).
    std::string error;
};

class BoardSim {
public:
    static constexpr int kMaxStillFrames = 100000;

    // Reads a stage file's text the way the stage loader does (upgrade and checks); false with
    // the reason in *error when it is refused.
    static bool ReadStage(std::string_view text, StageData& out, std::string* error);

    // Plays the script on the stage; the run-wide state it reports from (clocks, delayed calls,
    // the far-away position counter) starts afresh, so the same run gives the same report.
    static BoardSimResult Run(const StageData& stage, std::string_view script, const BoardSimOptions& options);

    // The board is at rest: nothing moves or is eaten, no command is live, no settle is owed,
    // no collect flight and no flying bomb is in the air.
    static bool IsStill(GameLogicCore& core);
    // One frame at `dt`.
    static void Frame(GameLogicCore& core, float dt);
    // Steps frames until the board is still; false after `maxFrames` frames without rest, or
    // once the level has ended as unplayable.
    static bool RunUntilStill(GameLogicCore& core, float dt, int maxFrames = kMaxStillFrames);
    // Clocks, delayed calls and the far-away position counter of a fresh run.
    static void ResetRunState();
    // A player's swap of (p1, p2) through the calls the match controller makes for one: the
    // drag reaches the swap only between two exchangeable neighbours; the swap starts only while
    // the stage is unfinished, steps are left and a piece stands on one of the cells; when its
    // animation ends the board answers, and an answer that moves a piece is executed while the
    // flow is Playing. The board's answer, with `result` false when the swap was refused.
    static ExchangeReslut PlayerSwap(GameLogicCore& core, const Position& p1, const Position& p2);
    // Random accepted swaps, each run until the board is still, until the steps run out or the
    // goal is reached; the moves made. The swaps are drawn from pairs tried from a seeded start.
    static std::int64_t PlayRandomSwaps(GameLogicCore& core, int seed, float dt);

    // ---- Pieces of the report and the script, shared with the level driver ----
    // One hit as it took effect.
    struct Hit {
        float time = 0.0f;
        Position cell;
        GameElements element = GameElements::None;
        HitType hitType = HitType::None;
        Position action;
    };
    static Hit HitOf(const GridEatingCommand& cmd);
    // The report's board part: seed, steps, moves, cells, collected targets, hits, messages.
    static engine::OrderedJson Report(GameLogicCore& core, const std::vector<Hit>& hits,
                                      const engine::OrderedJson& moves, const engine::OrderedJson& messages);
    // The trace parts of the report: "presentation" and "targets".
    static void AddTrace(GameLogicCore& core, engine::OrderedJson& out);
    // Makes one hit as the script's `hit X Y HITTYPE [COLOR]` line asks (tokens after the
    // command); false when the line is malformed.
    static bool ScriptHit(GameLogicCore& core, const std::vector<std::string_view>& tokens);
    static constexpr const char* kHitUsage = "hit takes X Y HITTYPE [COLOR 0 to 6]";
    static engine::OrderedJson Move(const Position& p1, const Position& p2, bool accepted,
                                    ExchangeReslut::ExchangeAction action, GameElements gen);
    static std::vector<std::string_view> Tokens(std::string_view line);
    // The script's commands: each line's tokens with its line number (from 1), without
    // comments and empty lines.
    struct ScriptLine {
        int number = 0;
        std::vector<std::string_view> tokens;
    };
    static std::vector<ScriptLine> ScriptLines(std::string_view script);
    static bool ParseInt(std::string_view token, int& out);
    static std::string ElementText(GameElements e);

    // Records every "ON_STEPS_CHANGE" sent while it lives.
    class StepMessages {
    public:
        StepMessages();
        ~StepMessages();
        StepMessages(const StepMessages&) = delete;
        StepMessages& operator=(const StepMessages&) = delete;
        const engine::OrderedJson& Messages() const { return m_messages; }

    private:
        engine::OrderedJson m_messages = engine::OrderedJson::array();
        MessageCenter::Message m_handler;
    };
};
