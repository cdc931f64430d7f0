// The developer panel opens only where develop mode holds for the run. On a second start with
// "DevelopMode" stored, a --develop run opens it with the map's Q (pressed as recorded input),
// which changes the picture; a release run ignores the script and --pop UIDevelop with one line
// each, Q opens nothing, the last frame is the picture of the same run without Q, and the log
// says the stored switch was ignored. A --develop run without the stored switch pops nothing by
// --pop UIDevelop, by the script's pop or by Q, one line each for the pops.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/store/PlayerPrefs.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using ProgramRun = test_support::ChildRun;

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The share of a 54 x 96 grid of probes at which two pictures differ visibly.
double Differing(const fs::path& a, const fs::path& b) {
    auto first = engine::Texture2D::LoadPNG(a.string()), second = engine::Texture2D::LoadPNG(b.string());
    if (!first || !second || first->width() != second->width() || first->height() != second->height()) return 1.0;
    int differ = 0, all = 0;
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 54; ++x) {
            const int px = x * first->width() / 54 + 5, py = y * first->height() / 96 + 5;
            const engine::Color p = first->GetPixel(px, py), q = second->GetPixel(px, py);
            differ += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.1f ? 1 : 0;
            ++all;
        }
    }
    return static_cast<double>(differ) / all;
}

class DevelopPanelGateTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(data);
        std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false}})";
        // The login's play button, 440 pixels above the bottom of the screen; the first run goes
        // on from the map into stage 1, the runs below are second starts.
        const std::string login = "hollowtop-input 1\n200 down 0 540 440 0 0 -\n202 up 0 540 440 0 0 -\n";
        std::ofstream(press) << login;
        // The same, and Q (key 113) once the map is up.
        std::ofstream(pressQ) << login << "640 keydown 0 0 0 113 0 -\n641 keyup 0 0 0 113 0 -\n";
        const ProgramRun first = Run({"--headless", "--data-dir", data.string(), "--frames", "500", "--replay", press});
        ASSERT_EQ(first.status, 0) << first.err;
        StoreDevelopMode(1);
        // The pop-ups of a first map arrival (the room's welcome, the subscription offer) are
        // marked as seen, so every second start below arrives on the same map.
        ASSERT_TRUE(engine::PlayerPrefs::Open(data / "prefs.sqlite"));
        engine::PlayerPrefs::SetInt("HasPopedAcceptRoom0", 1);
        engine::PlayerPrefs::SetInt("Subscribe_PopTip", 1);
        engine::PlayerPrefs::Close();
        std::ofstream(script) << "frames 600\npop UIDevelop\n";
    }
    void StoreDevelopMode(int on) {
        ASSERT_TRUE(engine::PlayerPrefs::Open(data / "prefs.sqlite"));
        engine::PlayerPrefs::SetInt("DevelopMode", on);
        engine::PlayerPrefs::Close();
    }
    ProgramRun Run(std::vector<std::string> args) {
        args.push_back("--verbose");
        test_support::ChildOptions options;
        options.errPath = scratch.File("stderr.txt");
        return test_support::RunChild((fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(), args, options);
    }
    // A second start of 720 frames that ends with its picture.
    ProgramRun SecondStart(const std::string& replay, const fs::path& shot, std::vector<std::string> extra) {
        std::vector<std::string> args = {"--headless", "--data-dir", data.string(), "--frames", "720", "--replay", replay,
                                         "--screenshot", shot.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return Run(args);
    }
    fs::path Shot(const std::string& name) const {
        const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
        return dir && *dir ? fs::path(dir) / name : scratch.Path() / name;
    }

    test_support::TempDir scratch{"hollowtop-develop-gate"};
    fs::path data = scratch.Path() / "data";
    std::string press = scratch.File("press.txt");
    std::string pressQ = scratch.File("press_q.txt");
    std::string script = scratch.File("script.txt");
};

TEST_F(DevelopPanelGateTest, OnlyARunThatHonoursDevelopModeOpensThePanel) {
    const fs::path map = Shot("develop_gate_map.png"), panel = Shot("develop_gate_panel.png");
    const fs::path release = Shot("develop_gate_release_q.png"), off = Shot("develop_gate_develop_off.png");

    // The map without Q, in a release run: the picture the ignored Q must leave.
    const ProgramRun plain = SecondStart(press, map, {});
    ASSERT_EQ(plain.status, 0) << plain.err;

    // A develop run with the stored switch: Q opens the panel over the map.
    const ProgramRun develop = SecondStart(pressQ, panel, {"--develop"});
    ASSERT_EQ(develop.status, 0) << develop.err;
    EXPECT_GT(Differing(map, panel), 0.2) << "the panel covers much of the map";

    // A release run: the script and --pop are ignored with one line each, Q opens nothing.
    const ProgramRun ignored = SecondStart(pressQ, release, {"--script", script, "--pop", "UIDevelop"});
    ASSERT_EQ(ignored.status, 0) << ignored.err;
    EXPECT_EQ(Count(ignored.err, "--script is ignored without --develop"), 1) << ignored.err;
    EXPECT_EQ(Count(ignored.err, "--pop is ignored without --develop"), 1) << ignored.err;
    EXPECT_EQ(Count(ignored.err, "DevelopMode is set in the store but ignored: this is a release run"), 1) << ignored.err;
    EXPECT_EQ(Count(ignored.err, "popped UIDevelop"), 0) << ignored.err;
    EXPECT_LT(Differing(map, release), 0.01) << "the release run's last frame is the map's";

    // A develop run without the stored switch: both pops refused with one line each, Q nothing.
    StoreDevelopMode(0);
    const ProgramRun unset = SecondStart(pressQ, off, {"--develop", "--script", script, "--pop", "UIDevelop"});
    ASSERT_EQ(unset.status, 0) << unset.err;
    EXPECT_EQ(Count(unset.err, "UIDevelop is not popped: develop mode is off for this run"), 2) << unset.err;
    EXPECT_EQ(Count(unset.err, "line 2: UIDevelop is not popped"), 1) << unset.err;
    EXPECT_EQ(Count(unset.err, "popped UIDevelop"), 0) << unset.err;
    EXPECT_LT(Differing(map, off), 0.01) << "nothing opened over the map";
}

}  // namespace
