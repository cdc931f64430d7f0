// stagegen: converts stages between the compact text form and the stage file.
//
//   stagegen write IN.txt OUT.json     text form -> stage file (the stage must pass the loader's checks)
//   stagegen read IN.json OUT.txt      stage file -> text form
//   stagegen all SRC_DIR OUT_DIR       every SRC_DIR/stage*.txt -> OUT_DIR/<same name>.json

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "level/StageData.h"
#include "level/StageJson.h"
#include "level/StageValidator.h"
#include "tools/stagegen/StageText.h"

namespace {

// An empty result means the file would not open. An empty file gives an empty string instead, so
// callers can tell the two apart. Binary mode keeps line ends as they are on disk.
std::optional<std::string> ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool WriteText(const std::filesystem::path& path, const std::string& text) {
    // Opening truncates, so the text replaces an earlier file at this path instead of being added
    // to it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Writing to a stream that did not open does nothing and leaves it failed, so a failed open
    // shows up here as well.
    return static_cast<bool>(out);
}

// The result is false on every call, so a caller can print its reason and return its own failure
// in one statement.
bool Fail(const std::string& message) {
    std::cerr << "stagegen: " << message << "\n";
    return false;
}

// Text form -> stage file, refusing a stage the loader would refuse.
bool WriteStage(const std::filesystem::path& in, const std::filesystem::path& out) {
    // Output comes last: the text must be read, parsed and checked first, so a refused stage
    // leaves the file at the output path untouched.
    const auto text = ReadText(in);
    if (!text) return Fail("cannot read " + in.string());
    StageData stage(0);
    std::string error;
    if (!StageText::Parse(*text, stage, &error)) return Fail(in.string() + ": " + error);
    if (auto problem = StageValidator::Check(stage)) return Fail(in.string() + ": " + problem->ToString());
    if (!WriteText(out, StageJson::Write(stage))) return Fail("cannot write " + out.string());
    return true;
}

// The mirror of WriteStage, but StageValidator is not run here: the reader and StageText::Format
// are what can refuse the stage.
bool ReadStage(const std::filesystem::path& in, const std::filesystem::path& out) {
    const auto text = ReadText(in);
    if (!text) return Fail("cannot read " + in.string());
    StageData stage(0);
    std::string error;
    if (!StageJson::Read(*text, stage, &error)) return Fail(in.string() + ": " + error);
    std::string form;
    if (!StageText::Format(stage, form, &error)) return Fail(in.string() + ": " + error);
    if (!WriteText(out, form)) return Fail("cannot write " + out.string());
    return true;
}

// A stage that fails is reported and the loop goes on, so one bad text does not hold back the
// rest; the result is false if at least one failed. Subfolders are not entered.
bool WriteAll(const std::filesystem::path& src, const std::filesystem::path& dst) {
    std::error_code ec;
    std::filesystem::directory_iterator it(src, ec);
    if (ec) return Fail("cannot list " + src.string());
    bool ok = true;
    int written = 0;
    for (const auto& entry : it) {
        const auto& p = entry.path();
        // rfind with position 0 can match just at the start: "stage12" passes and "mystage" does
        // not.
        if (p.extension() != ".txt" || p.stem().string().rfind("stage", 0) != 0) continue;
        if (WriteStage(p, dst / (p.stem().string() + ".json"))) {
            ++written;
        } else {
            ok = false;
        }
    }
    std::cout << "stagegen: wrote " << written << " stage files to " << dst.string() << "\n";
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app("Converts stages between the compact text form and the stage file.", "stagegen");
    app.require_subcommand(1);
    // The three subcommands share these two strings. That works because exactly one subcommand is
    // accepted per run.
    std::string in, out;
    CLI::App* write = app.add_subcommand("write", "text form IN.txt -> stage file OUT.json (the stage must pass the loader's checks)");
    write->add_option("IN", in, "the text form")->required();
    write->add_option("OUT", out, "the stage file written")->required();
    CLI::App* read = app.add_subcommand("read", "stage file IN.json -> text form OUT.txt");
    read->add_option("IN", in, "the stage file")->required();
    read->add_option("OUT", out, "the text form written")->required();
    CLI::App* all = app.add_subcommand("all", "every SRC_DIR/stage*.txt -> OUT_DIR/<same name>.json");
    all->add_option("SRC_DIR", in, "the folder of text forms")->required();
    all->add_option("OUT_DIR", out, "the folder the stage files go to")->required();
    if (const auto status = commandline::Parse(app, argc, argv, 2)) return *status;

    bool ok = false;
    if (write->parsed()) {
        ok = WriteStage(in, out);
    } else if (read->parsed()) {
        ok = ReadStage(in, out);
    } else {
        ok = WriteAll(in, out);
    }
    return ok ? 0 : 1;
}
