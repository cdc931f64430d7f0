#include "app/ProgramLoader.h"

namespace hollowtop {

namespace {

// Until the shell's map and game states exist, the application enters the level launcher.
class LauncherApp final : public App {
public:
    explicit LauncherApp(LauncherOptions options) : App(App::MainUpdate::Update), m_options(std::move(options)) {}

protected:
    void OnInit(AppLoader*) override { ChangeState(std::make_unique<LevelLauncher>(m_options)); }

private:
    LauncherOptions m_options;
};

}  // namespace

ProgramLoader::ProgramLoader(const BuildSettings& settings) : m_launcher(settings.launcher) {
    Version = settings.version;
    BuildVersionNum = settings.buildNumber;
    DevelopOption = settings.developOption;
}

std::unique_ptr<App> ProgramLoader::CreateApp() {
    LevelLauncher::InstallServices();
    return std::make_unique<LauncherApp>(m_launcher);
}

}  // namespace hollowtop
