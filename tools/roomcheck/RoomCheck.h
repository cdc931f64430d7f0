#pragma once
// Checks of the home decoration's content: the room configuration against the room order, the
// room levels and the rewards, and every asset a room or a home window names against the assets
// folder and the art generator's output.

#include <filesystem>
#include <string>
#include <vector>

namespace roomcheck {

struct Options {
    // The assets folder (its bundles/ holds the setting records, templates and atlases).
    std::filesystem::path assets;
    // The art generator's output folder (art/ with its manifest and the room bundles, sound/,
    // music/).
    std::filesystem::path art;
};

// What the home windows and the room scene ask for by name, whatever the room.
struct WindowNames {
    std::vector<std::string> templates;
    std::vector<std::string> effects;
    std::vector<std::string> agiles;
    std::vector<std::string> sprites;
    std::vector<std::string> sounds;
};
const WindowNames& NamedByWindows();

// Every fault found, one line each; empty when the content is sound.
std::vector<std::string> Check(const Options& options);

}  // namespace roomcheck
