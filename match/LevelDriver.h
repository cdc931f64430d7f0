#pragma once
// The headless level driver behind board_sim: the match controller plays one stage from a
// script, with the real flow, at a fixed frame step. `GameLogic.Init` runs with the seed given
// (-1: the stage's own), then `PlayStartEffect`, then one `Update` a frame.
//
// Script: one command a line, '#' starts a comment. Besides the board driver's swap, tap,
// frames and still:
//   auto               the auto-player plays until the level ends
//   resort             the reshuffle booster
//   addsteps N [ads]   buys N steps at the out-of-steps offer (by an ad with "ads")
//   decline            closes the out-of-steps offer: a real loss
//   giveup             quits the level from the give-up window
//   quickend           the skip button of the end bonus
//   retry              the stage window's retry after a loss
//   back               the back key
//   booster hammer|row|column X Y   the in-level booster aimed at a cell (one is given when the
//                      player has none)
//   pregame rainbow|bomb|line       a pre-game booster chosen before the first frame
//   hit X Y HITTYPE [COLOR]         one eat command on the cell as a fresh action (HITTYPE by
//                      its enum name, COLOR 0 to 6), then a still; it costs no step
// `swap` starts the swap animation and the board answers when it ends; `tap` is a touch that
// ends where it began. `still` waits for a still board (the swap, every animation and plane
// included) in Playing, or for a window. With --auto the auto-player plays after the script.

#include <string>
#include <string_view>

#include "board/BoardSim.h"
#include "match/AutoPlayer.h"

class StageData;
class GameLogic;

struct LevelDriverOptions {
    int seed = -1;
    float dt = 1.0f / 60.0f;
    bool autoPlay = false;
    AutoPlayer::Policy policy = AutoPlayer::Policy::Hint;
    bool quickEnd = false;
    // Folder of a preference store kept between runs; empty: a fresh store in memory.
    std::string dataDir;
    bool develop = false;
    // Adds the presentation requests and the slots' counts to the report.
    bool trace = false;
};

class LevelDriver {
public:
    // Exit codes as BoardSim's: 0 ran, 2 the stage was refused, 3 a script error, 4 a wait that
    // never ended (the message names the flow state and what it waited for).
    static BoardSimResult Run(const StageData& stage, std::string_view script, const LevelDriverOptions& options);

    // The run-wide state of a fresh run: clocks, delayed calls, the stand-ins' records, and the
    // settings read again unless told otherwise.
    static void ResetRunState(bool reloadSettings = true);
    // The auto-player plays until the level has its result; false when the level stopped
    // coming to rest (more than BoardSim::kMaxStillFrames idle frames).
    static bool PlayToEnd(GameLogic& logic, AutoPlayer& player, float dt);
    // One frame at dt: the clocks, the animations, the controller.
    static void Frame(GameLogic& logic, float dt);
    // The level waits on the player: a still board in Playing, or a window.
    static bool IsStill(GameLogic& logic);
    // What a level that does not come to rest waits for.
    static std::string WaitReason(GameLogic& logic);
    // The enum names of the report.
    static std::string FlowName(TGameFlow flow);
    static const char* FailReasonName(int reason);
};
