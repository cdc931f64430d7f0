#pragma once
// Turns the catalogue into files:
//   <out>/art/<group>/<name>.png    one picture per sprite name
//   <out>/art/manifest.json         every sprite: name, file, size, nine-slice border
//   <out>/art/rooms/...             the room bundles' object templates beside their atlases
//   <out>/sound/<name>.wav          one clip per sound name
//   <out>/sound/manifest.json       every sound: name, file, whether it is music
//   <out>/resources/boot/<name>.png the boot screen's pictures again, as built-in resources
// A file whose bytes would not change is left untouched, so a rebuild keeps its time stamps.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/artgen/Catalog.h"

namespace artgen {

// The group whose pictures are also written as built-in resources.
inline constexpr const char* kBuiltInGroup = "boot";

// The picture as PNG bytes; empty when cairo fails.
std::vector<std::uint8_t> RenderPng(const SpriteSpec& sprite);
std::vector<std::uint8_t> RenderWav(const SoundSpec& sound);

struct GenerateResult {
    int sprites = 0;
    int sounds = 0;
    int written = 0;  // files that were new or changed
    std::vector<std::string> errors;
};

GenerateResult Generate(const std::string& outDir);

}  // namespace artgen
