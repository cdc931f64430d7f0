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
// Every swap and tap is followed by a still.
//
// Until the match controller exists the game flow is held in Playing, apart from the effect
// phase that a rainbow asks for, which runs for its duration.

#include <string>
#include <string_view>

#include "board/GameLogicCore.h"

class StageData;

struct BoardSimOptions {
    // -1 takes the stage file's seed.
    int seed = -1;
    float dt = 1.0f / 60.0f;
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
};
