#pragma once
// A window popped by name over the map in a develop run on a second start, as the window screen
// tests take it: a first run presses the login's play button (440 pixels above the bottom of the
// 1080 x 1920 screen) and goes into the game; the second start runs a script of the given prefs,
// the login press, the pop and one screenshot, and the picture is read back for probes at (x, y
// from the top).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace popped_window {

namespace fs = std::filesystem;

using Probe = std::function<engine::Color(int x, int y)>;

inline std::string Rgb(const engine::Color& c) {
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}
inline bool Dark(const engine::Color& c) { return c.r < 0.15f && c.g < 0.15f && c.b < 0.15f; }

class PoppedWindowRun {
public:
    explicit PoppedWindowRun(const char* scratchName) : scratch(scratchName), data(scratch.Path() / "data") {}

    test_support::ChildRun Run(const std::vector<std::string>& args) {
        test_support::ChildOptions options;
        options.errPath = scratch.File("stderr.txt");
        return test_support::RunChild((fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(), args, options);
    }
    // The first run: a fresh data folder with no network probe and no browser (or the settings
    // file `settings` when given), the play button pressed. Fails the calling test when the run
    // fails. Remote flags reach the game a run late (the first run mirrors them into the store),
    // so settings that set flags are in place from the first run on.
    void FirstRun(const fs::path& settings = {}) {
        fs::create_directories(data);
        std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false}})";
        if (!settings.empty()) fs::copy_file(settings, data / "settings.json", fs::copy_options::overwrite_existing);
        const std::string press = scratch.File("press.txt");
        std::ofstream(press) << "hollowtop-input 1\n200 down 0 540 440 0 0 -\n202 up 0 540 440 0 0 -\n";
        const auto first = Run({"--headless", "--data-dir", data.string(), "--frames", "500", "--replay", press});
        ASSERT_EQ(first.status, 0) << first.err;
    }
    // Where the picture `file` goes: $HOLLOWTOP_SCREENSHOT_DIR when set, else the scratch folder.
    fs::path ShotPath(const std::string& file) const {
        const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
        return dir && *dir ? fs::path(dir) / file : scratch.Path() / file;
    }
    // The second start: `prefs` (script lines), the login press, the pop of `window`, the script
    // lines `after` (a second's wait unless given) and the picture `png`.
    test_support::ChildRun PopAndShoot(const std::string& prefs, const std::string& window, const fs::path& png,
                                       const std::string& after = "wait 1\n") {
        fs::remove(png);
        const std::string script = scratch.File("script.txt");
        std::ofstream(script) << prefs << "click UILogin BtnLogin\nwait 6\npop " << window << "\n" << after << "screenshot "
                              << png.string() << "\nquit\n";
        return Run({"--headless", "--data-dir", data.string(), "--frames", "900", "--develop", "--verbose", "--script", script});
    }
    // The picture as a probe; null when it cannot be read.
    static Probe Picture(const fs::path& png) {
        std::shared_ptr<engine::Texture2D> image = engine::Texture2D::LoadPNG(png.string());
        if (!image) return nullptr;
        return [image](int x, int y) { return image->GetPixel(x, image->height() - 1 - y); };
    }

    test_support::TempDir scratch;
    fs::path data;
};

}  // namespace popped_window
