#pragma once
// The folder of bundles the program is shipped with (the package's bundle folder). The build
// fills it from assets/bundles with the bundle tool; $HOLLOWTOP_BUNDLES points elsewhere.

#include <filesystem>

namespace engine {

class PackagedBundles {
public:
    static const std::filesystem::path& Root();
    static void SetRoot(std::filesystem::path root);
};

}  // namespace engine
