#pragma once
// The level launcher: a state of the kernel that plays the authored stages one after another on
// screen, standing in for the map and the game state. It subscribes the board's bundles, builds
// the match scene (board camera, animation camera, its own map camera with a capture), loads the
// reached stage, captures its backdrop as the map's picture, creates the controller with its
// board view, arms it and ticks it once a frame (with the game clocks). A win goes on to the next
// stage; a loss plays the lost stage again. The scene itself is built by MatchScene, as for the
// game state.
//
// Developer options (only in develop runs): the stage to start, the binding seed, a stage file
// played in place of the authored stage, the auto-player, and a script of board_sim's commands
// fed to the live level as injected touches. The auto-player also presses on through the result
// windows as a player would: continue after a win, give up after a loss. A stage above the last
// released one, or a stage file that cannot be played, is refused with one line. The script
// also knows two commands of its own:
//   click WINDOW CHILD   a touch at the centre of the named child of a shown window (it waits
//                        for the window to be shown), through the same input path as a finger
//   pref KEY VALUE       an int preference written before the first frame (the player's hearts
//                        "HeartCount", money "UserMoney", losses in a row "SameStageFailCount",
//                        the reached stage "AvailabeStage")

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "framework/kernel/State.h"

class AutoPlayer;
class GameLogic;
class MatchScene;
class StageData;

struct LauncherOptions {
    std::optional<int> stage;
    std::optional<int> seed;
    bool autoPlay = false;
    std::string scriptFile;
    std::string stageFile;
    // Alone, the launcher ticks the game clocks, the animation player and its windows itself;
    // inside the game's application, which ticks them every frame, it must not tick them again.
    bool ownClocks = true;
    // With the auto-player, the run ends once the first level's result is settled (its result
    // window pressed through) instead of going on: a headless run that plays one level.
    bool endAfterResult = false;
    // Ends the program with an exit status: 2 after a refused stage or stage file, and with
    // endAfterResult 0 after a win and 3 after a loss. Unset, the launcher stays where it is.
    std::function<void(int status)> endRun;
};

class LevelLauncher final : public State {
public:
    explicit LevelLauncher(LauncherOptions options = {});
    ~LevelLauncher() override;

    // What the run wires before the kernel enters the launcher: the state companions, the bundle
    // manager and the component readers of the match templates.
    static void InstallServices();

    GameLogic* Logic() const { return m_logic.get(); }
    int StageNumber() const { return m_stageNum; }
    // The launcher's stage is in play (its bundles loaded and the controller made).
    bool Playing() const { return m_logic != nullptr; }
    // Goes on from the level's result as the map would (the result windows lead here while the
    // launcher stands in for the map): after a win the reached stage, after a loss the lost stage
    // again. A run that ends after its result ends here.
    void PlayReachedStage();
    // The script has run to its end (or there is none): its last line has been played, and a
    // wait, drag or click it started is over.
    bool ScriptDone() const {
        return m_scriptLine >= m_script.size() && m_waitFrames == 0 && !m_waiting && m_dragStep < 0 && m_clickStep < 0;
    }
    // The last script error; empty when none.
    const std::string& ScriptError() const { return m_scriptError; }
    // The level's report as board_sim gives it (board, collected targets, steps, flow and
    // result), with the pieces as drawn: each piece's cell, element, colour and whether it is at
    // rest. A run with a script writes it to standard output when the launcher goes.
    std::string Report() const;
    // The screen point at the centre of the child `child` of the shown window `window`; an
    // empty answer, or the reason there is none (no such window shown, no such child, a child
    // with no rectangle on a canvas).
    static std::string ChildScreenCentre(const std::string& window, const std::string& child, engine::Vector2& point);

protected:
    void OnFirstLoadStart() override;
    void OnLoadComplete() override;
    void OnUpdate() override;
    void OnUnLoad() override;

private:
    struct ScriptCommand {
        int line = 0;
        std::string verb;
        std::vector<int> args;
        // The names of a click (window, child) and the key of a pref.
        std::vector<std::string> words;
    };
    void ReadScript();
    void ApplyPrefs();
    bool StepClick(const ScriptCommand& c);
    void BuildScene();
    bool StartStage(int stage);
    void Refuse(const std::string& reason);
    bool PressThroughResult(bool won);
    bool SettleResult();
    void EndStage();
    void StepScript();
    bool LevelStill() const;
    void InjectDrag(int x1, int y1, int x2, int y2);
    void InjectTap(int x, int y);

    LauncherOptions m_options;
    std::unique_ptr<StageData> m_stage;
    std::unique_ptr<GameLogic> m_logic;
    std::unique_ptr<AutoPlayer> m_autoPlayer;
    // The cameras, the match root and the in-level windows over the board (made before the
    // first stage, so its top bar shows).
    std::unique_ptr<MatchScene> m_scene;
    int m_stageNum = 1;
    bool m_backdropReady = false;
    bool m_resultHandled = false;
    int m_resultFrames = 0;
    std::vector<ScriptCommand> m_script;
    std::size_t m_scriptLine = 0;
    int m_waitFrames = 0;
    bool m_waiting = false;
    int m_dragStep = -1;
    int m_dragCells[4] = {0, 0, 0, 0};
    // A click under way: its touch goes down in one frame and up in the next.
    int m_clickStep = -1;
    int m_clickWait = 0;
    engine::Vector2 m_clickPoint{};
    std::string m_scriptError;
    bool m_reported = false;
    void WriteReport();
    // The auto-player's press on a result window: the point, the frames the window has been
    // shown, whether the touch is down, and the frames since a press that has not yet led on.
    engine::Vector2 m_pressPoint{};
    int m_pressShownFrames = 0;
    bool m_pressDown = false;
    int m_pressedFrames = -1;
    // The run has ended: after a refusal, or after its level's result; nothing goes on.
    bool m_ended = false;
};
