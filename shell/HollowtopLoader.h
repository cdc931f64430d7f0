#pragma once
// The scene's loader object of the game: it carries the build settings (the base's fields),
// makes the game's application object and tells the game when the application gains or loses
// input focus ("ON_GAME_RESUME", "ON_GAME_PAUSE").
//
// The program, the game's tests and the benchmarks all start the game the same way: build the
// boot scene (BuildBootScene), then add this loader to a scene object.

#include <memory>
#include <optional>
#include <string>

#include "framework/kernel/AppLoader.h"
#include "shell/LevelLauncher.h"
#include "shell/StartNotices.h"

namespace engine {
class GameObject;
}

class HollowtopLoader : public AppLoader {
public:
    // The boot scene's built-in template.
    static constexpr const char* kBootScene = "HollowtopScene";

    // What the program knows of its build when it makes the loader.
    struct BuildSettings {
        std::string version = "0";
        int buildNumber = 1;
        // Started with --develop.
        bool developOption = false;
        bool developPackage = false;
        // A develop run's level launcher, entered in place of the start state.
        std::optional<LauncherOptions> launcher;
        // What the login screen tells the player about the store of this run.
        StartNotices notices;
    };

    HollowtopLoader();
    explicit HollowtopLoader(const BuildSettings& settings);

    // Puts a loader on a new scene object "HollowtopLoader"; the engine awakes it at once, which
    // makes and starts the application.
    static HollowtopLoader* Start(const BuildSettings& settings);

    std::unique_ptr<App> CreateApp() override;
    void OnApplicationFocus(bool focused) override;

    // Builds the boot scene from its built-in template: the scene roots, the cameras, the
    // canvas "UI" with its layers and the boot screen, and the developer switches, each a root
    // of the scene. Gives the canvas "UI"; null (logged) when the template cannot be built.
    static engine::GameObject* BuildBootScene();

    // What one start leaves in the process besides the store: the statics of the game, the
    // framework and the engine that a new program would start without. Tests and benchmarks
    // that start the game again in one process call it between starts.
    static void ResetProcess();

private:
    std::optional<LauncherOptions> m_launcher;
};
