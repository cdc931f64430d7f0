#pragma once
// Checks of the animation tables and of the window templates that name their schemas.

#include <filesystem>
#include <string>
#include <vector>

namespace animcheck {

struct Options {
    // The folder holding the seven table files (TweenerPos.json ... Agile.json).
    std::filesystem::path tables;
    // Folders searched (recursively) for window templates (.prefab, .template or .json files):
    // JSON node trees whose root carries a UIWindowAnimation component.
    std::vector<std::filesystem::path> templates;
    // The schema id of windows with UseDefaultAnimation.
    std::string defaultSchema = "20211130022507960UIStage";
};

// Every fault found, one line each; empty when the content is sound.
std::vector<std::string> Check(const Options& options);

}  // namespace animcheck
