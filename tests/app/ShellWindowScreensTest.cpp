// What the login screen and the shell's shared windows show, run as separate processes and read
// back from their screenshots by pixel probes at known points: the login screen's drawn picture
// behind its title and play button, and, on a second start of a develop run, the tracking guide,
// the player card, the language list, the download progress window and the developer panel each
// popped over the map. Every shot also has to be more than one flat colour, so a black or empty
// frame fails.

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/store/PlayerPrefs.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

using ProgramRun = test_support::ChildRun;

ProgramRun RunProgram(const std::vector<std::string>& args, const test_support::TempDir& scratch) {
    test_support::ChildOptions options;
    options.errPath = scratch.File("stderr.txt");
    return test_support::RunChild((std::filesystem::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(), args, options);
}

// The colour families a probe can expect.
enum class Kind { Green, Blue, Red, Yellow, Bright, Dark, Light, Navy, Grey, Steel };

bool Matches(const engine::Color& c, Kind kind) {
    switch (kind) {
        case Kind::Green: return c.g > c.r + 0.1f && c.g > c.b + 0.1f;
        case Kind::Blue: return c.b > c.r + 0.15f && c.b > c.g;
        case Kind::Red: return c.r > c.g + 0.3f && c.r > c.b + 0.3f;
        case Kind::Yellow: return c.r > 0.7f && c.g > 0.55f && c.b < c.g - 0.25f;
        case Kind::Bright: return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f;
        case Kind::Dark: return c.r < 0.3f && c.g < 0.3f && c.b < 0.35f;
        // A pale panel: every channel high, none far from the others.
        case Kind::Light: return c.r > 0.75f && c.g > 0.72f && c.b > 0.6f;
        // A dark blue panel: blue above red, and dark enough that white text reads on it.
        case Kind::Navy: return c.b > c.r + 0.08f && c.r < 0.3f && c.g < 0.35f && c.b < 0.6f;
        case Kind::Grey: return std::abs(c.r - c.g) < 0.08f && std::abs(c.g - c.b) < 0.12f && c.r > 0.3f && c.r < 0.85f;
        // A blue-grey frame, lighter than the navy panels it holds.
        case Kind::Steel: return c.r > 0.4f && c.b > c.r + 0.08f && c.b < 0.9f;
    }
    return false;
}

struct Probe {
    const char* what;
    int x, y;  // from the left and from the top of the 1080 x 1920 shot
    Kind kind;
};

class Shot {
public:
    explicit Shot(const std::string& path) : m_png(engine::Texture2D::LoadPNG(path)), m_path(path) {}
    bool Loaded() const { return m_png && m_png->width() == 1080 && m_png->height() == 1920; }
    engine::Color At(int x, int yFromTop) const { return m_png->GetPixel(x, m_png->height() - 1 - yFromTop); }

    void Check(const std::vector<Probe>& probes) const {
        for (const Probe& p : probes) {
            const engine::Color c = At(p.x, p.y);
            EXPECT_TRUE(Matches(c, p.kind)) << m_path << ": " << p.what << " at " << p.x << "," << p.y << ": " << c.r
                                            << " " << c.g << " " << c.b;
        }
    }
    // A frame of one colour (black, or a window that drew nothing) has few distinct colours.
    int DistinctColours() const {
        std::set<int> seen;
        for (int y = 0; y < 1920; y += 16)
            for (int x = 0; x < 1080; x += 16) {
                const engine::Color c = At(x, y);
                seen.insert(int(c.r * 31) << 10 | int(c.g * 31) << 5 | int(c.b * 31));
            }
        return static_cast<int>(seen.size());
    }
private:
    std::shared_ptr<engine::Texture2D> m_png;
    std::string m_path;
};

std::string ShotPath(const test_support::TempDir& scratch, const std::string& name) {
    const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
    return dir && *dir ? (std::filesystem::path(dir) / name).string() : scratch.File(name);
}

class ShellWindowScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(data);
        std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false}})";
        // The login's play button, 440 pixels above the bottom of the 1080 x 1920 screen.
        std::ofstream(press) << "hollowtop-input 1\n200 down 0 540 440 0 0 -\n202 up 0 540 440 0 0 -\n";
    }
    // A first run through the login's play button, which goes on from the map into stage 1.
    void FirstRun() {
        const ProgramRun first = RunProgram({"--headless", "--data-dir", data.string(), "--frames", "500", "--replay", press}, scratch);
        ASSERT_EQ(first.status, 0) << first.err;
    }
    // A second start of a develop run that pops the window `name` on the map and shoots it.
    Shot Popped(const std::string& name, const std::string& file) {
        const std::string path = ShotPath(scratch, file);
        const ProgramRun run = RunProgram({"--headless", "--develop", "--data-dir", data.string(), "--frames", "660", "--replay", press,
                                           "--pop", name, "--screenshot", path},
                                          scratch);
        EXPECT_EQ(run.status, 0) << run.err;
        return Shot(path);
    }
    test_support::TempDir scratch{"hollowtop-shell-screens"};
    std::filesystem::path data = scratch.Path() / "data";
    std::string press = scratch.File("press.txt");
};

TEST_F(ShellWindowScreensTest, TheLoginScreenShowsItsPictureBehindTheTitleAndThePlayButton) {
    // A first start: the login window's play button shows by frame 240.
    const std::string path = ShotPath(scratch, "login_screen.png");
    const ProgramRun run = RunProgram({"--headless", "--data-dir", data.string(), "--frames", "240", "--screenshot", path}, scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    const Shot shot(path);
    ASSERT_TRUE(shot.Loaded()) << path;
    shot.Check({{"the sky", 540, 120, Kind::Blue},
                {"the sun", 194, 192, Kind::Yellow},
                {"a cloud", 756, 150, Kind::Bright},
                {"the title panel", 120, 600, Kind::Navy},
                {"the house's roof on the hilltop", 560, 910, Kind::Red},
                {"the hill beside the house", 100, 1300, Kind::Green},
                {"the play button", 300, 1480, Kind::Green},
                {"the play label", 540, 1480, Kind::Bright}});
    EXPECT_GT(shot.DistinctColours(), 60) << "a drawn picture, not flat halves";
}

TEST_F(ShellWindowScreensTest, TheTrackingGuideShowsItsPictureTextAndButtonOnAPanel) {
    FirstRun();
    const Shot shot = Popped("UIOpenIDFA", "pop_open_idfa.png");
    ASSERT_TRUE(shot.Loaded());
    shot.Check({{"the mask over the map", 40, 100, Kind::Dark},
                {"the pale panel", 132, 1055, Kind::Light},
                {"the phone's blue answer button", 366, 756, Kind::Blue},
                {"the settings switch", 660, 710, Kind::Green},
                {"the OK button", 396, 1450, Kind::Green}});
    EXPECT_GT(shot.DistinctColours(), 30);
}

TEST_F(ShellWindowScreensTest, ThePlayerCardShowsItsFlagTeamLogoMedalAndStatistics) {
    // No IP service is set, so the card shows the globe of a player whose country is not known.
    std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false}})";
    FirstRun();
    const Shot shot = Popped("UIMasterPoint", "pop_master_point.png");
    ASSERT_TRUE(shot.Loaded());
    shot.Check({{"the card", 132, 370, Kind::Navy},
                {"the close button", 960, 188, Kind::Red},
                {"the medal by the point counter", 420, 262, Kind::Yellow},
                {"the globe of a country without a flag", 216, 547, Kind::Blue},
                {"the empty team shield", 240, 650, Kind::Grey},
                {"the statistics board", 150, 1420, Kind::Navy}});
    EXPECT_GT(shot.DistinctColours(), 30);
}

// Each language button carries its own label: the dark strokes inside every button differ
// clearly from every other button's, so no two languages read alike.
TEST_F(ShellWindowScreensTest, TheLanguageListLabelsEveryLanguageDifferently) {
    FirstRun();
    const Shot shot = Popped("UIChangeLanguage", "pop_change_language.png");
    ASSERT_TRUE(shot.Loaded());
    shot.Check({{"the panel", 250, 1000, Kind::Navy},
                {"the current language's mark beside English", 660, 325, Kind::Green},
                {"the first button's face", 405, 325, Kind::Light}});
    constexpr int kButtons = 14, kTop = 325, kStep = 108;
    std::vector<std::vector<bool>> labels;
    for (int i = 0; i < kButtons; ++i) {
        std::vector<bool> ink;
        for (int y = kTop + kStep * i - 28; y <= kTop + kStep * i + 28; ++y)
            for (int x = 420; x <= 600; ++x) {
                const engine::Color c = shot.At(x, y);
                ink.push_back(c.r + c.g + c.b < 0.9f);
            }
        EXPECT_GT(std::count(ink.begin(), ink.end(), true), 100) << "button " << i << " has a label";
        labels.push_back(std::move(ink));
    }
    // Two labels of the same text differ only by a few edge pixels where the faces' tones differ;
    // two different texts differ by whole strokes.
    for (int i = 0; i < kButtons; ++i)
        for (int j = i + 1; j < kButtons; ++j) {
            int differing = 0;
            for (std::size_t k = 0; k < labels[i].size(); ++k) differing += labels[i][k] != labels[j][k] ? 1 : 0;
            EXPECT_GT(differing, 100) << "buttons " << i << " and " << j << " carry the same label";
        }
}

TEST_F(ShellWindowScreensTest, TheDownloadWindowShowsEmptyBarsInTheirTroughsBeforeAnyProgress) {
    FirstRun();
    const Shot shot = Popped("UIPreloadInfo", "pop_preload_info.png");
    ASSERT_TRUE(shot.Loaded());
    // Both fills are at 0 until a download reports: the troughs show, not a full bar.
    shot.Check({{"the panel", 150, 1300, Kind::Navy},
                {"the current bar's empty trough", 540, 820, Kind::Blue},
                {"the total bar's empty trough", 540, 970, Kind::Blue},
                {"the OK button", 420, 1230, Kind::Green}});
    EXPECT_GT(shot.DistinctColours(), 20);
}

TEST_F(ShellWindowScreensTest, TheDeveloperPanelHasItsFrameTitleBarAndCloseButton) {
    FirstRun();
    // The panel opens only where develop mode holds: stored, in a --develop run.
    ASSERT_TRUE(engine::PlayerPrefs::Open(data / "prefs.sqlite"));
    engine::PlayerPrefs::SetInt("DevelopMode", 1);
    engine::PlayerPrefs::Close();
    const Shot shot = Popped("UIDevelop", "pop_develop.png");
    ASSERT_TRUE(shot.Loaded());
    shot.Check({{"the frame", 55, 1000, Kind::Steel},
                {"the title bar", 120, 170, Kind::Navy},
                {"the panel inside the frame", 540, 1500, Kind::Navy},
                {"the close button in the title bar", 960, 138, Kind::Red},
                {"the dimmed map beside the frame", 15, 1000, Kind::Dark}});
    EXPECT_GT(shot.DistinctColours(), 12);
}

}  // namespace
