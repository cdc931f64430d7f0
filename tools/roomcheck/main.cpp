// roomcheck: checks the home decoration's content against the assets and the generated art.
//
//   roomcheck --assets assets --art build/generated
//
// Exit 0 when the content is sound; 1 with one line per fault otherwise; 2 for a bad command line.

#include <cstdio>
#include <string>

#include "app/CommandLine.h"
#include "tools/roomcheck/RoomCheck.h"

int main(int argc, char** argv) {
    CLI::App app{"Checks the rooms, their furniture and every asset the rooms and the home windows name", "roomcheck"};
    std::string assets, art;
    app.add_option("--assets", assets, "the assets folder (with bundles/)")
        ->type_name("DIR")
        ->required()
        ->check(commandline::NotEmpty("a folder"));
    app.add_option("--art", art, "the art generator's output folder (with art/, sound/ and music/)")
        ->type_name("DIR")
        ->required()
        ->check(commandline::NotEmpty("a folder"));
    if (const auto status = commandline::Parse(app, argc, argv, 2)) return *status;
    const auto faults = roomcheck::Check({assets, art});
    for (const std::string& f : faults) std::printf("roomcheck: %s\n", f.c_str());
    if (!faults.empty()) {
        std::printf("roomcheck: %zu faults\n", faults.size());
        return 1;
    }
    std::printf("roomcheck: the room content is sound\n");
    return 0;
}
