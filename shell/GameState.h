#pragma once
// The state in which one stage is played. On entry it shows the state loading window, unloads
// the previous state behind it, loads the level's bundles and the sprite atlases of the stage's
// obstacle layers, switches the scene to the match camera, makes the match controller with its
// board view and in-level windows (MatchScene) and ticks it; the controller plays its start
// effect once the loading window has hidden. A stage that cannot be bound makes no controller.

#include <memory>
#include <string>
#include <vector>

#include "framework/kernel/State.h"

class GameLogic;
class MatchScene;
class StateUI;

class GameState : public State {
public:
    static constexpr const char* kClassName = "GameState";

    GameState();
    ~GameState() override;

    void SubscribeBundles();
    void LoadGame();
    void StartGame();

    // The sprite atlases the last LoadGame asked "ui/ui_element" for, in order.
    const std::vector<std::string>& RequestedAtlases() const { return m_requestedAtlases; }
    GameLogic* Logic() const { return m_logic.get(); }
    // The cameras, match root and window layer of the level in play; null while none is.
    MatchScene* Scene() const { return m_scene.get(); }
    // How many times the controller was told to play its start effect in this state's life.
    int StartEffectPlays() const { return m_startEffectPlays; }
    // The stage number of the last level that could not be played in this run (0: none). The
    // map does not hand a new player straight back into it, which would loop for ever.
    static int RefusedStage() { return s_refusedStage; }
    static void ResetRefusedStage() { s_refusedStage = 0; }

protected:
    void OnLoadComplete() override;
    void OnFirstLoadStart() override;
    void OnSecondLoadStart() override;
    void OnUnLoad() override;
    void OnUpdate() override;

private:
    void ShowLoadingWindow();
    void UseMatchCameraAdaptation();
    static void RecordLevelWindows(StateUI& ui);

    // Declared before the controller, so that the controller (and its board view) goes first.
    std::unique_ptr<MatchScene> m_scene;
    std::unique_ptr<GameLogic> m_logic;
    std::vector<std::string> m_requestedAtlases;
    bool m_tookRemoteConfig = false;
    int m_startEffectPlays = 0;
    static inline int s_refusedStage = 0;
};
