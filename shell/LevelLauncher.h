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
// played in place of the authored stage, the auto-player, and a script (board_sim's commands fed
// to the live level as injected touches, and the develop tools' own commands). The auto-player
// also presses on through the result windows as a player would: continue after a win, give up
// after a loss. A stage above the last released one, or a stage file that cannot be played, is
// refused with one line. The script is read and run by the develop tools' script runner, which
// the launcher reaches through LevelScript (match/LevelScriptLink.h).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "framework/kernel/State.h"
#include "match/LevelScriptLink.h"

class AutoPlayer;
class GameLogic;
class MatchScene;
class StageData;
namespace engine {
class Transform;
}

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
    bool ScriptDone() const { return !m_script || m_script->Done(); }
    // The last script error; empty when none.
    const std::string& ScriptError() const;
    // The level's report as board_sim gives it (board, collected targets, steps, flow and
    // result), with the pieces as drawn: each piece's cell, element, colour and whether it is at
    // rest. A run with a script writes it to standard output when the launcher goes.
    std::string Report() const;
    // The screen point at the centre of the child `child` of the shown window `window`; an
    // empty answer, or the reason there is none (no such window shown, no such child, a child
    // with no rectangle on a canvas). A child named "A/B" is B below A, A anywhere below the
    // window (for names that repeat).
    static std::string ChildScreenCentre(const std::string& window, const std::string& child, engine::Vector2& point);
    // The same for the object at `path` below `root`, which the answer calls `rootName`.
    static std::string PathScreenCentre(engine::Transform* root, const std::string& rootName, const std::string& path,
                                        engine::Vector2& point);
    // The object at `path` ("A/B": A anywhere below `root`, each later name below the one
    // before); null when a name is missing.
    static engine::Transform* FindPath(engine::Transform* root, const std::string& path);

protected:
    void OnFirstLoadStart() override;
    void OnLoadComplete() override;
    void OnUpdate() override;
    void OnUnLoad() override;

private:
    void ApplyPrefs();
    void BuildScene();
    bool StartStage(int stage);
    void Refuse(const std::string& reason);
    bool PressThroughResult(bool won);
    bool SettleResult();
    void EndStage();
    bool LevelStill() const;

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
    std::unique_ptr<LevelScript> m_script;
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
