#pragma once
// The program's loader object until the game shell brings its own: it carries the build settings
// and makes the application kernel itself.

#include <memory>
#include <string>

#include "framework/kernel/AppLoader.h"
#include "match/LevelLauncher.h"

namespace hollowtop {

struct BuildSettings {
    std::string version;
    int buildNumber = 1;
    // Started with --develop.
    bool developOption = false;
    // What the level launcher plays first (develop runs only).
    LauncherOptions launcher;
};

class ProgramLoader final : public AppLoader {
public:
    explicit ProgramLoader(const BuildSettings& settings);

    std::unique_ptr<App> CreateApp() override;

private:
    LauncherOptions m_launcher;
};

}  // namespace hollowtop
