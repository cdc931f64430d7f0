#include "engine/assets/PackagedBundles.h"

#include <cstdlib>

#ifndef HOLLOWTOP_DEFAULT_BUNDLES
#define HOLLOWTOP_DEFAULT_BUNDLES "bundles"
#endif

namespace engine {

namespace {
std::filesystem::path& RootSlot() {
    static std::filesystem::path root = [] {
        if (const char* env = std::getenv("HOLLOWTOP_BUNDLES"); env && *env) return std::filesystem::path(env);
        return std::filesystem::path(HOLLOWTOP_DEFAULT_BUNDLES);
    }();
    return root;
}
}  // namespace

const std::filesystem::path& PackagedBundles::Root() { return RootSlot(); }
void PackagedBundles::SetRoot(std::filesystem::path root) { RootSlot() = std::move(root); }

}  // namespace engine
