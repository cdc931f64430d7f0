#pragma once
// The develop script (the program's --script FILE, develop runs only): a text of commands, one a
// line ('#' starts a comment), played through the real input path and the game's own operations.
// One runner serves both places a script runs: inside the level launcher (with --stage, --seed,
// --stage-file or --autoplay), which steps it once a frame before the level's update, and in the
// game itself from its first frame (boot, login, map, and a level entered from the map), where
// the program steps it before each frame and its board commands wait for a level in play.
//
// The board's commands, as board_sim knows them:
//   swap X1 Y1 X2 Y2   a drag from one cell onto the next, then a wait until the board is still
//   tap X Y            a tap on a cell, then a wait until the board is still
//   still              a wait until the board is still
//   frames N           a wait of N frames
//   auto               the auto-player plays the level from here
// The develop commands:
//   wait SECONDS       a wait of game time at the fixed step (1/60 s a frame)
//   click WINDOW PATH  a touch at the centre of an object of a shown window (it waits up to 600
//                      frames for the window to be shown); PATH is a name, or "A/B" for B below
//                      A with A anywhere below the window, for names that repeat
//   click HUD PATH     the same for an object below the map's HUD, once the HUD is shown (a
//                      press while the map's loading screen still fades out lands on that
//                      screen, so a script waits for the map's arrival first)
//   type WINDOW PATH TEXT  a press on the input field PATH, its old text taken back with
//                      Backspace, the rest of the line typed as text and Return to end the edit,
//                      all through the input path (the text is never read as a number)
//   select WINDOW PATH INDEX  a press on the dropdown PATH, then one on its option INDEX
//   key NAME           one press of a key, down in one frame and up in the next: a letter, a
//                      digit, Escape, Return, Space, Tab, Backspace, Delete, Up, Down, Left,
//                      Right, Home, End, F1 to F12
// click, type and select wait (up to 600 frames) until the window is shown and takes clicks (no
// lock, and 0.3 s past its last click) and a touch at the child's centre lands on the child.
//   back               one press of the back key
//   pop NAME           pops a window as --pop does, once a state with windows is current and no
//                      loading window is up (it waits up to 600 frames)
//   viewroom INDEX     shows the room at that index in the stand-alone room viewer, once the map
//                      and its bundles are up (it waits up to 600 frames)
//   screenshot FILE    writes the frame as a PNG at its end (drawn for it in a headless run
//                      that draws no other frames); the next line runs once it is written
//   page N             turns the HUD's page view to page N
//   accept KIND ITEM COUNT MINUTES SOURCE   grants one reward record through the reward builder
//   advance SECONDS    moves every wall clock on (they then go on moving with the frames)
//   daychange N        the economy's part of a login-day change after N days away
//   showreward MODE [BOXID BOXTYPE [FROM]]  shows the pending haul in Pop, PopSub or Normal
//                      mode, with a box, flown from the object FROM
//   pref KEY VALUE     a preference written before the first frame: a whole number as an int
//                      (as a long beyond the int range), a quoted value as text
//   quit               the run ends after this frame
//   kill               the run ends at once by SIGKILL, as a device killed at that frame
// A line that cannot run is one error line naming its line number and the script goes on; a
// malformed number stops the whole script before it starts.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputEvent.h"
#include "match/LevelScriptLink.h"

class AutoPlayer;
class GameLogic;
namespace engine {
class Transform;
}

class ScriptRunner final : public LevelScript {
public:
    enum class Place { Launcher, Game };

    // Reads the script file and writes its preferences now.
    ScriptRunner(const Setup& setup, Place place);
    ~ScriptRunner() override;

    // The maker the launcher reaches through LevelScript (installed by the develop tools).
    static std::unique_ptr<LevelScript> MakeForLauncher(const Setup& setup);
    // The runner of a script played in the game itself, logging as "ScriptRunner".
    static std::unique_ptr<ScriptRunner> ForGame(const std::string& file);
    // Whether the script file holds a screenshot command (a headless run then draws its frames).
    static bool AsksForScreenshot(const std::string& file);

    void Step() override;
    void OnLevelEnd() override;
    bool Done() const override;
    const std::string& Error() const override { return m_error; }
    std::vector<std::pair<std::string, int>> IntPrefs() const override;

    struct Command {
        int line = 0;
        std::string verb;
        // Every argument as written (a pref's quoted value without its quotes).
        std::vector<std::string> args;
        bool quoted = false;
    };
    const std::vector<Command>& Commands() const { return m_script; }

private:
    bool Read(const std::string& text);
    void StepLines();
    void WritePrefs();
    void Fail(const Command& c, const std::string& why);
    bool RunAccount(const Command& c);
    // Runs the current line; false while it waits (the line stays current).
    bool Run(const Command& c);
    bool RunBoard(const Command& c);
    bool RunClick(const Command& c);
    bool RunPop(const Command& c);
    bool RunViewRoom(const Command& c);
    bool RunKey(const Command& c);
    bool RunType(const Command& c);
    bool RunSelect(const Command& c);
    bool RunScreenshot(const Command& c);
    // Empty when a touch at the centre of PATH below the window (or "HUD") would press it now;
    // else why not. Sets the point and the object found.
    std::string Pressable(const std::string& window, const std::string& path, engine::Vector2& point,
                          engine::Transform*& target);
    // Waits for a press to be possible: false while it waits, true with a failed line at the end
    // of the wait (`why` holds the last reason).
    bool WaitedTooLong(const Command& c, const std::string& why);
    void RunShowReward(const Command& c);
    bool LevelStill() const;
    GameLogic* Level() const;

    Place m_place;
    std::string m_tag;
    std::optional<int> m_seed;
    std::vector<Command> m_script;
    std::size_t m_line = 0;
    std::string m_error;
    int m_waitFrames = 0;
    bool m_waiting = false;
    int m_stillFrames = 0;
    int m_dragStep = -1;
    int m_dragCells[4] = {0, 0, 0, 0};
    // A swipe under way: down at its first point, moves along the line one frame apart, up at
    // its last point (screen points).
    int m_swipeStep = -1;
    int m_swipeFrames = 0;
    engine::Vector2 m_swipeFrom{}, m_swipeTo{};
    // A touch or key under way: it goes down in one frame and up in the next.
    int m_clickStep = -1;
    bool m_keyDown = false;
    engine::Vector2 m_clickPoint{};
    // Frames the current line has waited for what it needs (a window, a state, a level).
    int m_lineWait = 0;
    // Input of the current line still to go, one frame's events a step; the line runs again
    // once they are in (its phase says how far it got).
    std::vector<std::vector<engine::InputEvent>> m_plan;
    int m_phase = 0;
    engine::Vector2 m_pressPoint{};
    // The written-or-not of a screenshot the current line asked for (shared with the capture).
    std::shared_ptr<int> m_capture;
    // When each window last took a wrapped click, as the window manager reports it: a window
    // drops a click within 0.3 s of its last one, so a press waits past that.
    struct ClickTimes;
    std::shared_ptr<ClickTimes> m_clicks;
    const char* ClickRefusal(const void* window, bool locked);
    // When the current waitlogin line began to wait (wall clock: the answers come from outside).
    std::optional<std::chrono::steady_clock::time_point> m_waitSince;
    // The auto-player the script started, and the level it plays.
    std::unique_ptr<AutoPlayer> m_autoPlayer;
    GameLogic* m_autoLevel = nullptr;
    // After an advance the clocks are fixed; they then move with each frame.
    bool m_clockAdvanced = false;
    bool m_quit = false;
};
