/*
 * Passes the shipped bundle folder to and from the engine's settings, keeping no copy of its own.
 */
#include "engine/assets/PackagedBundles.h"

#include "engine/core/EngineSettings.h"

namespace engine {

const std::filesystem::path& PackagedBundles::Root() { return EngineSettings::Current().packagedBundlesDir; }
void PackagedBundles::SetRoot(std::filesystem::path root) { EngineSettings::Edit().packagedBundlesDir = std::move(root); }

}  // namespace engine
