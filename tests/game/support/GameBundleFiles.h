#pragma once
// The authored files of the bundle "ui/ui_game" (board, piece and layer templates, clips, effect
// templates), registered as that bundle the way the bundle tool packs them: every path in lower
// case.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFile.h"
#include "framework/bundles/GameBundleManager.h"
#include "tests/support/ChildProcess.h"

namespace test_bundles {

inline std::filesystem::path GameBundleDir() {
    return std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets/bundles/ui/ui_game";
}

// A whole file as text (empty when it cannot be read).
using test_support::ReadFile;

struct GameBundleOptions {
    bool viewsOnly = false;  // only the view templates (.prefab) and clips (.anim)
    std::string skip;        // a file stem left out, to play a missing template
};

// Registers the files as "ui/ui_game". Fails the calling test when a file cannot be packed.
inline void LoadGameBundle(const GameBundleOptions& options = {}) {
    engine::BundleWriter w("ui/ui_game");
    for (const auto& entry : std::filesystem::directory_iterator(GameBundleDir())) {
        if (!entry.is_regular_file()) continue;
        const auto ext = entry.path().extension();
        if (options.viewsOnly && ext != ".prefab" && ext != ".anim") continue;
        if (!options.skip.empty() && entry.path().stem() == options.skip) continue;
        std::string path = entry.path().filename().string();
        for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        ASSERT_TRUE(w.Add(path, ReadFile(entry.path()))) << path;
    }
    auto bundle = engine::AssetBundle::LoadFromMemory(w.Build());
    ASSERT_TRUE(bundle);
    GameBundleManager::RegisterLoadedBundle("ui/ui_game", bundle, std::string(32, '0'), false);
}

}  // namespace test_bundles
