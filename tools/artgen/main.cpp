// artgen: draws the game's sprites and synthesises its sounds into an output folder.
//   artgen --out DIR
// Exit status 0 on success, 1 when any file could not be made, 2 on a bad command line.

#include <cstdio>
#include <string>

#include "tools/artgen/Generator.h"

int main(int argc, char** argv) {
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else {
            std::fprintf(stderr, "usage: artgen --out DIR\n");
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: artgen --out DIR\n");
        return 2;
    }
    const artgen::GenerateResult result = artgen::Generate(out);
    for (const std::string& e : result.errors) {
        std::fprintf(stderr, "artgen: %s\n", e.c_str());
    }
    std::printf("artgen: %d sprites, %d sounds, %d files written to %s\n", result.sprites, result.sounds,
                result.written, out.c_str());
    return result.errors.empty() ? 0 : 1;
}
