/*
 * Turns the command line into ProgramOptions in three steps: the options are declared with their
 * checks, parsed in one call, and then copied over. A few flags and the cloud URL are bound
 * straight to the caller's object; the others land in local variables first. That detour lets the
 * develop-only options be dropped after parsing, when it is known whether --develop was given,
 * wherever it stood on the line.
 */
#include "app/ProgramOptions.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "devtools/DevelopPop.h"
#include "engine/net/WebUrl.h"

namespace hollowtop {

// Gives nothing when the program is to run, 0 after --help and 2 for a bad command line. With a
// status, the fields bound directly may have been changed already, while the copied ones have not.
std::optional<int> ParseProgramOptions(int argc, const char* const* argv, ProgramOptions& options) {
    CLI::App app("Plays Hollowtop in a window, or headless with --headless.", "hollowtop");
    app.set_help_flag("-h,--help", "show this text");
    app.add_flag("--headless", options.headless, "run the frame loop without a window, with a fixed 1/60 s step");
    app.add_flag("--intro", options.intro, "play the first-launch intro also when headless (tests)");
    // The checks see the raw text before CLI11 converts it, so 12x, 1e3 and numbers too large for
    // the type are refused with the message given here. The type named in the check has to match
    // the variable's.
    long long frames = 0;
    CLI::Option* framesOption =
        app.add_option("--frames", frames, "stop after N frames")->type_name("N")->check(commandline::Check(
            [](const std::string& text) { return commandline::IsWholeNumber<long long>(text, 0); },
            "needs a whole number of frames, 0 or more"));
    std::string screenshot;
    app.add_option("--screenshot", screenshot, "at the end of the run, write the last frame drawn as a PNG file")
        ->type_name("FILE")
        ->check(commandline::NotEmpty("a file name"));
    // Refusing an empty value also lets an empty string mean "not given" further down, so the text
    // options need no count.
    std::string dataDir;
    app.add_option("--data-dir", dataDir,
                   "keep the preference store and caches in DIR\n"
                   "(default: $XDG_DATA_HOME/hollowtop or ~/.local/share/hollowtop)")
        ->type_name("DIR")
        ->check(commandline::NotEmpty("a folder"));
    app.add_flag("--develop", options.develop, "honour develop mode as stored (developer runs)");
    app.add_flag("--verbose", options.verbose,
                 "print every log line on standard error, not only the errors\n"
                 "(the whole log of a start is in DIR/logs/hollowtop.log either way)");
    app.add_option("--cloud-url", options.cloudUrl, "use URL (http or https) as the base of every cloud site for this run")
        ->type_name("URL")
        ->check(commandline::Check([](const std::string& text) { return engine::IsWebUrl(text); },
                                   "needs an http or https URL"));
    // Only the name is checked here, as for the other file options; whether the file can be opened
    // does not show in this function.
    std::string replay;
    app.add_option("--replay", replay, "play the input recording FILE from the first frame (presses and keys)")
        ->type_name("FILE")
        ->check(commandline::NotEmpty("a file name"));
    int stage = 0;
    CLI::Option* stageOption =
        app.add_option("--stage", stage, "develop runs: play stage N first")->type_name("N")->check(commandline::Check(
            [](const std::string& text) { return commandline::IsWholeNumber<int>(text, 1); },
            "needs a stage number, 1 or more"));
    // The 0 is only a placeholder: -1 and 0 are both values a user can give, so the option's count
    // tells whether a seed was named.
    int seed = 0;
    CLI::Option* seedOption =
        app.add_option("--seed", seed, "develop runs: bind the stage with seed S")->type_name("S")->check(commandline::Check(
            [](const std::string& text) { return commandline::IsWholeNumber<int>(text, -1); },
            "needs a whole number, -1 or more"));
    bool autoplay = false;
    app.add_flag("--autoplay", autoplay,
                 "develop runs: the auto-player plays the level and presses on through its result;\n"
                 "headless, the run then ends (status 0 after a win, 3 after a loss)");
    std::string script, stageFile;
    app.add_option("--script", script,
                   "develop runs: play the script FILE (board_sim's commands as touches and the develop\n"
                   "commands); alone in the game from its first frame, else in the level launcher")
        ->type_name("FILE")
        ->check(commandline::NotEmpty("a file name"));
    app.add_option("--stage-file", stageFile, "develop runs: play this stage file")
        ->type_name("FILE")
        ->check(commandline::NotEmpty("a file name"));
    std::string fixture;
    app.add_option("--fixture", fixture,
                   "develop runs: set the stand-ins of the live events from the JSON object FILE\n"
                   "once the managers are made")
        ->type_name("FILE")
        ->check(commandline::NotEmpty("a file name"));
    std::string crash;
    app.add_option("--crash", crash,
                   "develop runs: once the login screen has loaded, end by the fault KIND (segv, abort\n"
                   "or throw); the next start files the crash report under the data folder")
        ->type_name("KIND")
        ->check(commandline::Check(
            [](const std::string& text) { return text == "segv" || text == "abort" || text == "throw"; },
            "needs segv, abort or throw"));
    std::string now;
    // The value holds a space, so it has to reach the program as one quoted argument.
    app.add_option("--now", now,
                   "develop runs: start the clock at the local time TIME (the local offset 0); it then\n"
                   "runs on with the frames")
        ->type_name("\"yyyy-MM-dd HH:mm:ss\"")
        ->check(commandline::Check([](const std::string& text) { return ParseSortableDateTime(text).has_value(); },
                                   "needs a time of the form yyyy-MM-dd HH:mm:ss"));
    // The windows --pop can put on screen, named in the help and in the refusal of any other name.
    std::string windows;
    // Two names A and B give "A, B". The text must be complete before the option is added, as the
    // help and the refusal are both built from it there.
    for (const std::string& name : DevelopPop::Names()) windows += (windows.empty() ? "" : ", ") + name;
    std::string pop;
    app.add_option("--pop", pop, "develop runs: once the map has loaded, pop the window of class NAME, one of\n" + windows)
        ->type_name("NAME")
        ->check(commandline::Check(
            [](const std::string& text) {
                // Kept in a local so that begin and end belong to the same vector.
                const std::vector<std::string> names = DevelopPop::Names();
                return std::find(names.begin(), names.end(), text) != names.end();
            },
            "needs the name of a window it can pop (" + windows + ")"));
    // Fills the local variables by reference, so it comes after the last declaration and before
    // the first copy.
    if (auto status = commandline::Parse(app, argc, argv, 2)) return status;
    // The option is true when it was given, which keeps --frames 0 apart from no --frames at all.
    if (*framesOption) options.frames = frames;
    // The level launcher's developer options change what is played, so only develop runs take
    // them; a release run says once that it ignored each.
    const auto developOnly = [&](bool given, const char* name) {
        // An ignored option is no error. With --stage 3 and no --develop, one line goes to
        // standard error, the result is false and options.stage keeps the value it came with.
        if (given && !options.develop) std::fprintf(stderr, "hollowtop: %s is ignored without --develop\n", name);
        return given && options.develop;
    };
    // Asked by count, since a number alone does not tell whether it was typed.
    if (developOnly(stageOption->count() > 0, "--stage")) options.stage = stage;
    if (developOnly(seedOption->count() > 0, "--seed")) options.seed = seed;
    if (developOnly(autoplay, "--autoplay")) options.autoplay = true;
    if (developOnly(!script.empty(), "--script")) options.script = script;
    if (developOnly(!stageFile.empty(), "--stage-file")) options.stageFile = stageFile;
    if (developOnly(!pop.empty(), "--pop")) options.pop = pop;
    if (developOnly(!fixture.empty(), "--fixture")) options.fixture = fixture;
    if (developOnly(!crash.empty(), "--crash")) options.crash = crash;
    // Parsed a second time, now for its value; the check has already refused any text that gives
    // none.
    if (developOnly(!now.empty(), "--now")) options.now = ParseSortableDateTime(now);
    // These hold in release runs too, and are copied even when not given, which leaves the field
    // empty.
    options.screenshot = screenshot;
    options.dataDir = dataDir;
    options.replay = replay;
    return std::nullopt;
}

}  // namespace hollowtop
