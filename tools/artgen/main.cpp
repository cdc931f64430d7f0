// artgen: draws the game's sprites and synthesises its sounds into an output folder.
//   artgen --out DIR
// Exit status 0 on success, 1 when any file could not be made, 2 on a bad command line.

#include <cstdio>
#include <string>

#include "app/CommandLine.h"
#include "tools/artgen/Generator.h"

int main(int argc, char** argv) {
    CLI::App app("Draws the game's sprites and synthesises its sounds into an output folder.", "artgen");
    std::string out;
    app.add_option("--out", out, "the output folder")->type_name("DIR")->required()->check(commandline::NotEmpty("a folder"));
    if (const auto status = commandline::Parse(app, argc, argv, 2)) return *status;
    const artgen::GenerateResult result = artgen::Generate(out);
    for (const std::string& e : result.errors) {
        std::fprintf(stderr, "artgen: %s\n", e.c_str());
    }
    std::printf("artgen: %d sprites, %d sounds, %d files written to %s\n", result.sprites, result.sounds,
                result.written, out.c_str());
    return result.errors.empty() ? 0 : 1;
}
