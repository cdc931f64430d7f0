// The develop launcher's script, run as the program: `pref` writes the player's counts before
// the first frame, `click` presses a named button of a shown window through the input path, and
// bad lines are logged with their line number. Then the in-level screenshots, each one run of
// the program with its script from tests/game/screens (written to $HOLLOWTOP_SCREENSHOT_DIR when
// set, else to a scratch folder): each file must be written, and the result windows' pictures
// show their windows at probed pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/render/Texture.h"
#include "engine/store/PlayerPrefs.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using ProgramRun = test_support::ChildRun;
using test_support::ReadFile;

fs::path ScreensDir() { return fs::path(HOLLOWTOP_TEST_SOURCE_DIR) / "tests/game/screens"; }

// One headless develop run of the program on its own data folder, every log line on its standard
// error, with the settings file given (copied in as the folder's "settings.json") or none.
ProgramRun Launch(const fs::path& data, const std::vector<std::string>& args, const fs::path& settings = {}) {
    fs::create_directories(data);
    if (!settings.empty()) fs::copy_file(settings, data / "settings.json", fs::copy_options::overwrite_existing);
    const std::string program = (fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string();
    std::vector<std::string> all = {"--headless", "--verbose", "--develop", "--data-dir", data.string()};
    all.insert(all.end(), args.begin(), args.end());
    test_support::ChildOptions options;
    options.outPath = (data / "run.out").string();
    options.errPath = (data / "run.err").string();
    return test_support::RunChild(program, all, options);
}

// The launcher's report: the last line of standard output.
engine::Json Report(const std::string& out) {
    const auto start = out.rfind("\n{", out.size() >= 2 ? out.size() - 2 : 0);
    auto parsed = engine::ParseJson(out.substr(start == std::string::npos ? 0 : start + 1));
    return parsed ? *parsed : engine::Json::object();
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The launcher's script errors ("line N: ...") and its refusals ("... cannot ...").
int ScriptErrors(const std::string& err) {
    int n = 0;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("<LevelLauncher>") == std::string::npos) continue;
        n += line.find("---line ") != std::string::npos || line.find("cannot") != std::string::npos ? 1 : 0;
    }
    return n;
}

class LevelScriptTest : public ::testing::Test {
protected:
    ProgramRun Play(const std::string& name, const std::string& script, int stage, int frames) {
        const fs::path path = scratch.Path() / (name + ".txt");
        std::ofstream(path) << script;
        return Launch(scratch.Path() / name,
                      {"--stage", std::to_string(stage), "--seed", "3", "--script", path.string(), "--frames",
                       std::to_string(frames)});
    }
    test_support::TempDir scratch{"hollowtop-level-script"};
};

TEST_F(LevelScriptTest, PrefsAreWrittenBeforeTheLevelTakesItsHeart) {
    const ProgramRun r = Play("prefs", "pref HeartCount 2\npref UserMoney 77\npref SameStageFailCount 3\nframes 5\n", 2, 60);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ScriptErrors(r.err), 0) << r.err;
    ASSERT_TRUE(engine::PlayerPrefs::Open(scratch.Path() / "prefs" / "prefs.sqlite"));
    // Two hearts when the level started, one of them taken by its start.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("HeartCount", -1), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("UserMoney", -1), 77);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SameStageFailCount", -1), 3);
    engine::PlayerPrefs::Close();
}

TEST_F(LevelScriptTest, ClicksGiveTheLevelUpThroughTheSettingsFan) {
    // The fan opens from its button, its quit button asks, and the answer gives the level up. The
    // last wait outlasts the run, so the launcher does not go on to a retry by itself.
    const std::string script = "frames 120\nclick UIGameTop SettingBtn\nframes 40\nclick UIGameTop QuitBtn\n"
                               "click UIGiveUp ButtonSure\nframes 3000\n";
    const ProgramRun r = Play("click", script, 2, 900);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ScriptErrors(r.err), 0) << r.err;
    const engine::Json report = Report(r.out);
    EXPECT_EQ(report.value("result", ""), "loss") << r.out;

    // Without the clicks the level is still in play.
    const ProgramRun idle = Play("idle", "frames 120\nframes 40\nframes 3000\n", 2, 900);
    EXPECT_EQ(Report(idle.out).value("result", ""), "none") << idle.out;
}

TEST_F(LevelScriptTest, BadLinesAreLoggedWithTheirLine) {
    struct Case {
        const char* script;
        const char* error;
        // A bad click or pref is passed over and the script goes on (its last click still gives
        // the level up); a value that is not a whole number stops the script, as for the board's
        // commands.
        const char* result;
    };
    const std::string giveUp = "frames 60\nclick UIGameTop SettingBtn\nframes 40\nclick UIGameTop QuitBtn\n"
                               "click UIGiveUp ButtonSure\nframes 3000\n";
    const Case cases[] = {
        {"click UIGameTop\n", "line 1: click takes a window and a child", "loss"},
        {"click UIGameTop NoSuchChild\n", "line 1: UIGameTop has no child NoSuchChild", "loss"},
        {"click UINoSuchWindow StartBtn\n", "line 1: UINoSuchWindow is not shown", "loss"},
        {"pref HeartCount\n", "line 1: pref takes a key and a whole number", "loss"},
        {"pref HeartCount many\n", "line 1: arguments must be whole numbers", "none"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const ProgramRun r = Play("bad" + std::to_string(n++), c.script + giveUp, 2, 1800);
        ASSERT_EQ(r.status, 0) << c.script << r.err;
        EXPECT_EQ(Count(r.err, c.error), 1) << c.script << r.err;
        EXPECT_EQ(Report(r.out).value("result", ""), c.result) << c.script << r.out;
    }
}

// A pixel of a screenshot, x from the left and y from the top, and the colour family expected
// there: a black or empty frame, or one without the window, fails.
struct Probe {
    const char* what;
    int x, y;
    enum Kind { Green, Blue, Teal, Purple, Red, Pink, Yellow, Cream } kind;
};

bool Matches(const engine::Color& c, Probe::Kind kind) {
    switch (kind) {
        case Probe::Green: return c.g > c.r + 0.1f && c.g > c.b + 0.1f;
        case Probe::Blue: return c.b > c.r + 0.25f && c.b > c.g + 0.1f;
        case Probe::Teal: return c.g > c.r + 0.25f && c.b > c.r + 0.25f;
        case Probe::Purple: return c.b > c.g + 0.2f && c.r > c.g + 0.05f;
        case Probe::Red: return c.r > c.g + 0.25f && c.r > c.b + 0.25f && c.g < 0.45f;
        case Probe::Pink: return c.r > 0.8f && c.g > 0.45f && c.r > c.g + 0.15f && c.r > c.b + 0.15f;
        case Probe::Yellow: return c.r > 0.8f && c.g > 0.55f && c.b < 0.4f;
        case Probe::Cream: return c.r > 0.85f && c.g > 0.7f && c.b < 0.7f && c.r > c.b + 0.3f;
    }
    return false;
}

// A text's pixel and a pixel of what is right behind it, whose contrast ratio (as WCAG defines
// it from the colours' relative luminance) must reach 4.5.
struct Contrast {
    const char* what;
    int textX, textY, behindX, behindY;
};

double Luminance(const engine::Color& c) {
    const auto linear = [](float v) { return v <= 0.04045f ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double ContrastRatio(const engine::Color& a, const engine::Color& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The in-level screenshots: the script of each under tests/game/screens, the stage it plays (or
// the stage file), the settings file of the ads stand-in, the frame the picture is taken at, an
// input recording played from the first frame, and the pixels the picture must show. Each is its
// own test, so the long runs go side by side.
struct LevelShot {
    const char* file;
    const char* script;
    int stage;
    int seed;
    const char* settings;
    int frames;
    const char* stageFile = nullptr;
    const char* replay = nullptr;
    std::vector<Probe> probes = {};
    std::vector<Contrast> contrasts = {};
};

// Stage 20 has every in-level booster unlocked for a player who reached it, 47 is super-hard (its
// win with seed 1 shows the banner whole at frame 1793, then the skip button) and 48 is played
// against the clock. Stage 30 in play shows six kinds of large obstacle.
const LevelShot kLevelShots[] = {
    {"level_topbar.png", "level_topbar.script", 2, 3, "no_ads_settings.json", 200},
    {"level_topbar_booster.png", "level_topbar_booster.script", 20, 3, "no_ads_settings.json", 360},
    {"level_topbar_settings.png", "level_topbar_settings.script", 2, 3, "no_ads_settings.json", 200},
    {"level_topbar_timereward.png", "level_topbar_timereward.script", 48, 3, "no_ads_settings.json", 1080},
    {"level_retry_offer.png", "level_retry_offer.script", 2, 3, "ads_settings.json", 600},
    {"level_giveup.png", "level_giveup.script", 2, 3, "no_ads_settings.json", 260},
    {"level_buyitem.png", "level_buyitem.script", 20, 3, "no_ads_settings.json", 260},
    // The banner's letters are whole and filled, light on its dark board, and inside it.
    {"level_banner_superhard.png", "level_win.script", 47, 1, "no_ads_settings.json", 1793, nullptr, nullptr,
     {{"the first L", 228, 840, Probe::Cream},
      {"the V", 522, 840, Probe::Cream},
      {"the board between the letters", 330, 880, Probe::Purple},
      {"the C of COMPLETE", 300, 1090, Probe::Cream},
      {"the last E of COMPLETE", 770, 1090, Probe::Cream}},
     {{"LEVEL on the board", 228, 840, 330, 880}, {"COMPLETE on its plate", 300, 1090, 540, 1060}}},
    // Stage 30's obstacles are pictures: the washing machine's drum, the colour machine's slots
    // and the mole peeping from its box, and the machine's picture in the top bar's targets.
    {"level_stage30.png", "level_topbar.script", 30, 3, "no_ads_settings.json", 150, nullptr, nullptr,
     {{"the washing machine's drum", 155, 800, Probe::Blue},
      {"the colour machine's purple slot", 455, 1088, Probe::Purple},
      {"the colour machine's red slot", 515, 1085, Probe::Red},
      {"the mole's nose", 595, 1427, Probe::Pink},
      {"the target's washing machine", 104, 195, Probe::Blue}}},
    {"level_quickend.png", "level_win.script", 47, 1, "no_ads_settings.json", 1900},
    // Stage 1 won by the auto-player: the result window, plain without ads and with the little
    // game's multiplier bar when ads are available. The board is cut to what it shows: without
    // the streak event its banner and money board sit right above the buttons.
    {"level_gamewin.png", "level_win.script", 1, 3, "no_ads_settings.json", 2400, nullptr, nullptr,
     {{"the level ribbon", 264, 483, Probe::Red},
      {"the money board", 211, 700, Probe::Blue},
      {"the result panel between the money and the button", 150, 900, Probe::Purple},
      {"the continue button", 303, 1114, Probe::Green}}},
    {"level_gamewin_littlegame.png", "level_win.script", 1, 3, "ads_settings.json", 2400, nullptr, nullptr,
     {{"the level ribbon", 264, 483, Probe::Red},
      {"the x3 zone of the bar", 539, 1015, Probe::Yellow},
      {"the ad button", 435, 1266, Probe::Blue},
      {"the red continue button", 343, 1411, Probe::Red}}},
    // A hard stage file played out of steps by its script: the warning, then the offer of more
    // moves, and the lucky wheel its spin button opens.
    {"level_steplimit.png", "out_of_steps.txt", 0, 3, "ads_settings.json", 1640, "out_of_steps_hard.json", nullptr,
     {{"the top bar", 554, 198, Probe::Red},
      {"the warning board", 539, 1042, Probe::Pink},
      {"the character's shirt", 237, 1371, Probe::Blue}}},
    {"level_addstep_hard.png", "out_of_steps.txt", 0, 3, "ads_settings.json", 1860, "out_of_steps_hard.json", nullptr,
     {{"the ribbon", 264, 316, Probe::Blue},
      {"the targets board", 791, 633, Probe::Pink},
      {"the spin button", 475, 1042, Probe::Yellow},
      {"the buy button", 330, 1160, Probe::Green}}},
    {"level_wheel.png", "out_of_steps.txt", 0, 3, "quick_ad_settings.json", 1915, "out_of_steps_hard.json", "wheel_press.rec",
     {{"the ribbon", 264, 356, Probe::Red},
      {"the wheel's red slice", 539, 738, Probe::Red},
      {"a teal prize", 659, 633, Probe::Teal},
      {"the panel", 539, 1424, Probe::Purple}}},
};

void PrintTo(const LevelShot& shot, std::ostream* os) { *os << shot.file; }

class LevelScreensTest : public ::testing::TestWithParam<LevelShot> {};

TEST_P(LevelScreensTest, TheScreenshotIsWritten) {
    const LevelShot& s = GetParam();
    test_support::TempDir scratch("hollowtop-level-screens");
    const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
    const fs::path out = dir && *dir ? fs::path(dir) : scratch.Path();
    const fs::path file = out / s.file;
    fs::remove(file);
    std::vector<std::string> args = {"--seed", std::to_string(s.seed), "--script", (ScreensDir() / s.script).string(),
                                     "--frames", std::to_string(s.frames), "--screenshot", file.string()};
    if (s.stageFile) args.insert(args.end(), {"--stage-file", (ScreensDir() / s.stageFile).string()});
    else args.insert(args.end(), {"--stage", std::to_string(s.stage)});
    if (s.replay) args.insert(args.end(), {"--replay", (ScreensDir() / s.replay).string()});
    const ProgramRun r = Launch(scratch.Path() / (std::string("data-") + s.file), args, ScreensDir() / s.settings);
    EXPECT_EQ(r.status, 0) << s.file << r.err;
    EXPECT_EQ(ScriptErrors(r.err), 0) << s.file << r.err;
    // Every window shown on the way plays its window animation (a missing schema shows nothing).
    EXPECT_EQ(r.err.find("which the animation data lacks"), std::string::npos) << s.file << r.err;
    // Every animation the level and its windows play has its data and its object.
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find("AgileObject ");
        EXPECT_FALSE(at != std::string::npos && line.find(" not found", at) != std::string::npos) << s.file << ": " << line;
    }
    ASSERT_TRUE(fs::exists(file)) << s.file;
    if (s.probes.empty()) return;
    auto shot = engine::Texture2D::LoadPNG(file.string());
    ASSERT_NE(shot, nullptr) << file;
    for (const Probe& p : s.probes) {
        const engine::Color c = shot->GetPixel(p.x, shot->height() - 1 - p.y);
        EXPECT_TRUE(Matches(c, p.kind)) << s.file << ": " << p.what << " at " << p.x << "," << p.y << ": " << c.r << " "
                                        << c.g << " " << c.b;
    }
    for (const Contrast& k : s.contrasts) {
        const engine::Color text = shot->GetPixel(k.textX, shot->height() - 1 - k.textY);
        const engine::Color behind = shot->GetPixel(k.behindX, shot->height() - 1 - k.behindY);
        EXPECT_GE(ContrastRatio(text, behind), 4.5) << s.file << ": " << k.what;
    }
}

std::string ShotName(const ::testing::TestParamInfo<LevelShot>& info) {
    // "level_topbar_booster.png" gives "LevelTopbarBooster".
    std::string name;
    bool upper = true;
    for (const char* c = info.param.file; *c && *c != '.'; ++c) {
        if (*c == '_') {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
        upper = false;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Shots, LevelScreensTest, ::testing::ValuesIn(kLevelShots), ShotName);

}  // namespace
