#include "app/ProgramLoader.h"

namespace hollowtop {

ProgramLoader::ProgramLoader(const BuildSettings& settings) {
    Version = settings.version;
    BuildVersionNum = settings.buildNumber;
    DevelopOption = settings.developOption;
}

std::unique_ptr<App> ProgramLoader::CreateApp() { return std::make_unique<App>(App::MainUpdate::Update); }

}  // namespace hollowtop
