#pragma once
// The scene a level is played in: the match cameras (the template "MatchCameras": the board
// camera, the animation camera with the board's size rule and a map camera whose picture can be
// captured), the match root the board hangs on, the in-level window layer, and the match
// controller with its board view attached. The state that plays levels (the game state, and the
// level launcher of develop runs) builds one when its first level starts and drops it when it
// unloads; dropping it hides the cameras and gives the globals back what they held before, so
// the next state's scene is not covered by the board camera.

#include <functional>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

class GameLogic;
class LevelWindowHost;
class StateObjectPool;

namespace engine {
class Texture2D;
}  // namespace engine

class MatchScene {
public:
    // The template readers the match templates use (flip-books, captures, the board camera's
    // size rule, the animation objects). Templates are built when first asked for, so this runs
    // before the level's bundles are used; a second call changes nothing.
    static void InstallComponents();

    // Builds the window layer, the cameras and the match root, taking pooled objects from `pool`,
    // and makes the pieces of the run's boards ones with views.
    explicit MatchScene(StateObjectPool& pool);
    ~MatchScene();
    MatchScene(const MatchScene&) = delete;
    MatchScene& operator=(const MatchScene&) = delete;

    engine::Transform* MatchRoot() const { return m_matchRoot.get(); }
    engine::Camera* GameCamera() const { return m_gameCamera.get(); }
    // The map camera of the cameras' template (the launcher's stand-in for the map); may be null.
    engine::Camera* MapCamera() const { return m_mapCamera.get(); }
    LevelWindowHost& Windows() const { return *m_windows; }

    // A match controller for GlobalVars::CurStageData with a new board view attached, not bound
    // yet; the captured backdrop goes behind its board when there is one. The controller stays
    // unregistered when another one is registered (GameLogic logs it).
    std::unique_ptr<GameLogic> MakeController();

    // Captures what `mapCamera` shows as the backdrop of the boards to come, then calls `onReady`
    // (also when nothing could be captured).
    static void CaptureBackdrop(engine::Camera* mapCamera, std::function<void()> onReady);
    // Puts the captured backdrop behind the controller's board when one exists and that board
    // does not show it yet; cheap enough to call every frame, for a capture that lands late.
    // Without a capture the board keeps its own background (the board camera's colour).
    void ShowBackdrop(GameLogic& logic);

    // One frame of the window layer: only a layer with a window manager of its own ticks it (the
    // application ticks its own manager once a frame).
    void UpdateWindows();

private:
    StateObjectPool& m_pool;
    std::unique_ptr<LevelWindowHost> m_windows;
    // Weak handles: a scene torn down with the whole engine finds its objects already gone.
    engine::Ref<engine::GameObject> m_cameras;
    bool m_ownCameras = false;
    engine::Ref<engine::Camera> m_gameCamera;
    engine::Ref<engine::Camera> m_mapCamera;
    engine::Ref<engine::Transform> m_matchRoot;
    bool m_ownRoot = false;
    // What the globals and a borrowed root held before the scene was built.
    engine::Ref<engine::Transform> m_previousRoot;
    engine::Ref<engine::Camera> m_previousCamera;
    float m_rootX = 0.0f, m_rootY = 0.0f, m_rootZ = 0.0f;
    // The backdrop picture the current board shows, to put a newer one up once.
    const GameLogic* m_backdropLogic = nullptr;
    const engine::Texture2D* m_backdropShown = nullptr;
};
