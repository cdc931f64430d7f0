#pragma once
// What the program tells the engine about itself: its names and the folders of its content and
// its data. The program fills the engine's settings from here at start; the tests and the
// benchmarks fill them the same way, so they read the same content the program reads.

#include <filesystem>

#include "engine/core/EngineSettings.h"

namespace hollowtop {

// The XDG data folder of the program: $XDG_DATA_HOME/hollowtop (an absolute XDG_DATA_HOME only),
// else ~/.local/share/hollowtop; empty when neither is usable.
std::filesystem::path DefaultDataDir();

// The engine settings of the program with its data in `dataDir`: the program's names, and the
// content of this build (the source tree's assets, the bundles and resources the build
// generates). $HOLLOWTOP_ASSETS, $HOLLOWTOP_BUNDLES, $HOLLOWTOP_GENERATED_RESOURCES and
// $HOLLOWTOP_BUNDLE_CACHE, when set, point the content and the download cache elsewhere.
engine::EngineSettings ProgramEngineSettings(std::filesystem::path dataDir);

}  // namespace hollowtop
