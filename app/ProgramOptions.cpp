#include "app/ProgramOptions.h"

#include "app/CommandLine.h"
#include "engine/net/WebUrl.h"

namespace hollowtop {

std::optional<int> ParseProgramOptions(int argc, const char* const* argv, ProgramOptions& options) {
    CLI::App app("Plays Hollowtop in a window, or headless with --headless.", "hollowtop");
    app.set_help_flag("-h,--help", "show this text");
    app.add_flag("--headless", options.headless, "run the frame loop without a window, with a fixed 1/60 s step");
    long long frames = 0;
    CLI::Option* framesOption =
        app.add_option("--frames", frames, "stop after N frames")->type_name("N")->check(commandline::Check(
            [](const std::string& text) { return commandline::IsWholeNumber<long long>(text, 0); },
            "needs a whole number of frames, 0 or more"));
    std::string screenshot;
    app.add_option("--screenshot", screenshot, "at the end of the run, write the last frame drawn as a PNG file")
        ->type_name("FILE")
        ->check(commandline::NotEmpty("a file name"));
    std::string dataDir;
    app.add_option("--data-dir", dataDir,
                   "keep the preference store and caches in DIR\n"
                   "(default: $XDG_DATA_HOME/hollowtop or ~/.local/share/hollowtop)")
        ->type_name("DIR")
        ->check(commandline::NotEmpty("a folder"));
    app.add_flag("--develop", options.develop, "honour develop mode as stored (developer runs)");
    app.add_option("--cloud-url", options.cloudUrl, "use URL (http or https) as the base of every cloud site for this run")
        ->type_name("URL")
        ->check(commandline::Check([](const std::string& text) { return engine::IsWebUrl(text); },
                                   "needs an http or https URL"));
    std::string replay;
    app.add_option("--replay", replay, "play the input recording FILE from the first frame (presses and keys)")
        ->type_name("FILE")
        ->check(commandline::NotEmpty("a file name"));
    if (auto status = commandline::Parse(app, argc, argv, 2)) return status;
    if (*framesOption) options.frames = frames;
    options.screenshot = screenshot;
    options.dataDir = dataDir;
    options.replay = replay;
    return std::nullopt;
}

}  // namespace hollowtop
