#pragma once
// The road through the real game that the program-level benchmarks share: a temporary data
// folder, the login window and its play button, the map and the level as the kernel shows them,
// and stepping the frame loop at a fixed 1/60 s until something holds.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "framework/kernel/App.h"
#include "framework/kernel/State.h"
#include "presentation/windows/UIWindowManager.h"
#include "shell/GameState.h"
#include "shell/HollowetopApp.h"
#include "shell/HollowtopLoader.h"
#include "shell/MapState.h"
#include "shell/UILoading.h"
#include "ui/account/UILogin.h"

namespace bench {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMaxFrames = 3000;

// A folder made once per process under the system's temporary folder, named after `prefix`.
inline std::filesystem::path TempDataDir(const char* prefix) {
    static const std::filesystem::path dir = [prefix] {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) return std::filesystem::path();
        return std::filesystem::path(pattern);
    }();
    return dir;
}

inline UILogin* Login() {
    UIWindowManager* manager = UIWindowManager::Instance();
    return manager ? dynamic_cast<UILogin*>(manager->TryGetWindow(UILogin::kClassName)) : nullptr;
}

inline bool LoadingUp() {
    UIWindowManager* manager = UIWindowManager::Instance();
    return manager && manager->IsActive(UILoading::kClassName);
}

inline App* Game() { return HollowetopApp::RealInstance(); }

// The map state is current, its load complete and the loading window gone.
inline bool MapShown() {
    App* app = Game();
    auto* map = app ? app->GetState<MapState>() : nullptr;
    return map && app->CurentState() == map && map->GetFlow() == State::StateFlow::WaittingUnLoad && !LoadingUp();
}

inline bool InGame() {
    App* app = Game();
    return app && app->GetState<GameState>() && app->CurentState() == app->GetState<GameState>();
}

// Steps frames until `done` holds; the frames it took, or -1 when it never did.
template <class Done>
int StepUntil(Done done) {
    for (int frame = 0; frame < kMaxFrames; ++frame) {
        if (done()) return frame;
        engine::Engine::Step(kFrame);
    }
    return done() ? kMaxFrames : -1;
}

// Presses the login window's play button; false when it is not there.
inline bool PressPlay() {
    UILogin* login = Login();
    engine::Transform* t = login && login->transform() ? login->transform()->Find(UILogin::kPlayButton) : nullptr;
    auto* play = t ? t->GetComponent<engine::Button>() : nullptr;
    if (!play) return false;
    play->Press();
    return true;
}

// Builds the boot scene and starts the game with `settings`.
inline void Boot(const HollowtopLoader::BuildSettings& settings) {
    engine::Input::Install();
    engine::EventSystem::Install();
    HollowtopLoader::BuildBootScene();
    HollowtopLoader::Start(settings);
}

}  // namespace bench
