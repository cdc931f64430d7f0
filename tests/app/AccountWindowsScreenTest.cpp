// The account's windows on screen, each a headless develop run on a data folder of its own, drawn
// and probed at known points of what it shows: the sign-in prompt, the reward mail, the support
// window, the mini-game notice and the achievement mail (one kind and four kinds) popped over
// the map on a second start; the language notice in its lock and the upgrade prompt over the
// login screen, from the settings file's remote flags.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using At = std::function<engine::Color(int, int)>;

// One row of the table below: what to set up, what to run and what to look for in the picture. The
// rows are filled by position, so a new field has to go into each of them.
struct Shot {
    // Also the source of the test's name, so it must differ from the other rows' even after its
    // underscores and extension are dropped.
    const char* file;
    // The flags of the settings file's "remoteConfig", as JSON members; empty for none.
    const char* flags;
    // The script's lines; "{png}" stands for the screenshot's path.
    const char* script;
    // The log line the run must hold.
    const char* logged;
    // Gets a reader whose (0, 0) is the top left corner of the picture, with y growing downwards.
    std::function<void(const At& at)> probe;
};

// The colour tests compare channels from 0 to 1 with wide margins, so shading and smoothed edges
// still pass. The low ceiling on blue is what keeps white out of this one.
bool Gold(const engine::Color& c) { return c.r > 0.85f && c.g > 0.75f && c.b < 0.65f; }
// Asks for blue well above red as well as a floor, so neither a grey nor a white pixel passes.
bool PanelBlue(const engine::Color& c) { return c.b > 0.35f && c.b > c.r + 0.2f && c.r < 0.35f; }
// The margin over blue is smaller than the one over red, so a green that leans towards blue still
// counts.
bool Green(const engine::Color& c) { return c.g > c.r + 0.15f && c.g > c.b + 0.05f; }
bool Dark(const engine::Color& c) { return c.r < 0.2f && c.g < 0.2f && c.b < 0.25f; }
// Shares no colour with Gold, which needs blue under 0.65, nor with Gem, which needs red under
// 0.6; the medal's probe adds up the three counts and relies on that.
bool Light(const engine::Color& c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; }
// Brighter than anything under the sign-in mask (the waiting text pulses between white and a fifth of it).
bool Bright(const engine::Color& c) { return c.r > 0.6f && c.g > 0.6f && c.b > 0.6f; }
bool Gem(const engine::Color& c) { return c.r < 0.6f && c.g > 0.55f && c.b > 0.8f; }
// Darker than PanelBlue: blue has to stay under 0.4 here, which tells a sunken field from the
// panel around it.
bool Navy(const engine::Color& c) { return c.r < 0.2f && c.b < 0.4f && c.b > c.r + 0.1f; }
// The three channels as text for the failure messages, so a failed probe shows the colour it met.
std::string Rgb(const engine::Color& c) { return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b); }

// How many pixels of a square around (x, y) pass the test.
int Count(const At& at, int x, int y, int half, bool (*test)(const engine::Color&)) {
    int n = 0;
    // Every second pixel both ways, so the count is of samples: half 30 looks at 31 x 31 = 961
    // points and half 40 at 1681. The limits in the probes are set against these numbers, and a
    // change of the step changes them all.
    for (int dy = -half; dy <= half; dy += 2)
        for (int dx = -half; dx <= half; dx += 2) n += test(at(x + dx, y + dy)) ? 1 : 0;
    return n;
}

constexpr const char* kOverMap = "click UILogin BtnLogin\nwait 6\n";

// GoogleTest builds a new fixture for each row, so each shot starts with an empty scratch folder
// and no saved progress from another shot.
class AccountWindowsScreenTest : public ::testing::TestWithParam<Shot> {
protected:
    // Runs the built program with the given arguments and sends its error output to a file in the
    // scratch folder. Both starts of a test name the same file.
    test_support::ChildRun Run(const std::vector<std::string>& args) {
        test_support::ChildOptions options;
        options.errPath = scratch.File("stderr.txt");
        return test_support::RunChild((fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(), args, options);
    }
    test_support::TempDir scratch{"hollowtop-account-windows"};
};

// Two starts on one data folder: the first gets the opening stage out of the way, the second runs
// the row's script and takes the picture. The log is checked before the picture, so a window that
// did not open is reported by name first.
TEST_P(AccountWindowsScreenTest, TheWindowShowsWhatItSays) {
    const Shot& shot = GetParam();
    const fs::path data = scratch.Path() / "data";
    fs::create_directories(data);
    // The outer object is left open on purpose: the first start closes it with one brace, and the
    // second may add "remoteConfig" before closing.
    const std::string plain = R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false})";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the child reads it.
    std::ofstream(data / "settings.json") << plain << "}";
    // A first start plays stage 1 from the login's play button, 440 pixels above the bottom of
    // the 1080 x 1920 screen, so the shot's start is a second one that stays on the map.
    const std::string press = scratch.File("press.txt");
    // Pressed at frame 200 and released at 202, well inside the 500 frames of the first run.
    std::ofstream(press) << "hollowtop-input 1\n200 down 0 540 440 0 0 -\n202 up 0 540 440 0 0 -\n";
    const auto first = Run({"--headless", "--data-dir", data.string(), "--frames", "500", "--replay", press});
    ASSERT_EQ(first.status, 0) << first.err;
    // Written only after the first start, so the notices these flags call up cannot cover the play
    // button it has to press. The three braces close "flags", "remoteConfig" and the outer object.
    if (*shot.flags) std::ofstream(data / "settings.json") << plain << R"(, "remoteConfig": {"flags": {)" << shot.flags << "}}}";

    const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
    // With the variable set, the pictures stay in that folder after the test; otherwise they go
    // away with the scratch folder.
    const fs::path png = dir && *dir ? fs::path(dir) / shot.file : scratch.Path() / shot.file;
    // A picture left in a kept folder by an earlier run would otherwise pass for this run's when
    // no new one is written.
    fs::remove(png);
    std::string script = shot.script;
    // Replaces the first "{png}" only, and 5 is its length. Each script must hold one: without it
    // find gives npos and replace throws.
    script.replace(script.find("{png}"), 5, png.string());
    const std::string scriptFile = scratch.File("script.txt");
    std::ofstream(scriptFile) << script << "\nquit\n";
    const auto run = Run({"--headless", "--data-dir", data.string(), "--frames", "1200", "--develop", "--verbose", "--script", scriptFile});
    ASSERT_EQ(run.status, 0) << run.err;
    // The rows that pop nothing themselves leave this empty and rest on the picture alone.
    if (*shot.logged) {
        EXPECT_NE(run.err.find(shot.logged), std::string::npos) << run.err;
    }
    // The text means "does not exist"; no line of the log may hold it, whichever window the row
    // shows.
    EXPECT_EQ(run.err.find("不存在"), std::string::npos) << "a window's template is missing: " << run.err;
    auto image = engine::Texture2D::LoadPNG(png.string());
    ASSERT_NE(image, nullptr) << png;
    // GetPixel counts rows from the bottom while the probes count from the top: on a picture 1920
    // high, y = 1850 reads row 69.
    shot.probe([&](int x, int y) { return image->GetPixel(x, image->height() - 1 - y); });
}

// Most rows press the login's play button and wait for the map before the pop; the two with flags
// press nothing, as their windows come up over the login screen by themselves.
const Shot kShots[] = {
    {"login_prompt.png", "", "click UILogin BtnLogin\nwait 6\npop UILoginFacebook\nwait 1\nscreenshot {png}", "popped UILoginFacebook",
     [](const At& at) {
         // Title letters are thin and may shift a little, so about one sample in a hundred is
         // enough here; single points are kept for flat areas such as buttons and panels.
         EXPECT_GT(Count(at, 540, 558, 30, Gold), 10) << "the title: " << Rgb(at(540, 558));
         EXPECT_GT(Count(at, 540, 752, 40, Gem), 20) << "the gems of the reward: " << Rgb(at(540, 752));
         EXPECT_TRUE(Green(at(420, 1253))) << "the sign-in button: " << Rgb(at(420, 1253));
         EXPECT_TRUE(PanelBlue(at(100, 960))) << "the panel: " << Rgb(at(100, 960));
         EXPECT_TRUE(Dark(at(540, 1850))) << "the dimmed map below: " << Rgb(at(540, 1850));
     }},
    {"mail_reward.png", "", "click UILogin BtnLogin\nwait 6\npop UIMail\nwait 1\nscreenshot {png}", "popped UIMail",
     [](const At& at) {
         EXPECT_GT(Count(at, 538, 1042, 40, Gem), 30) << "the gems of the reward entry: " << Rgb(at(538, 1042));
         EXPECT_GT(Count(at, 538, 1148, 24, Gold), 5) << "the count under it: " << Rgb(at(538, 1148));
         EXPECT_GT(Count(at, 540, 548, 30, Gold), 10) << "the title: " << Rgb(at(540, 548));
         EXPECT_TRUE(PanelBlue(at(120, 700))) << "the reward board: " << Rgb(at(120, 700));
     }},
    {"contact_us.png", "", "click UILogin BtnLogin\nwait 6\npop UIContactUs\nwait 1\nscreenshot {png}", "popped UIContactUs",
     [](const At& at) {
         EXPECT_TRUE(Green(at(280, 960))) << "the mail button: " << Rgb(at(280, 960));
         EXPECT_TRUE(Navy(at(300, 1188))) << "the code field: " << Rgb(at(300, 1188));
         EXPECT_GT(Count(at, 540, 557, 30, Gold), 10) << "the title: " << Rgb(at(540, 557));
         EXPECT_TRUE(PanelBlue(at(100, 960))) << "the panel: " << Rgb(at(100, 960));
     }},
    {"notice_minigame.png", "", "click UILogin BtnLogin\nwait 6\npop UINoticeMiniGame\nwait 1\nscreenshot {png}", "popped UINoticeMiniGame",
     [](const At& at) {
         EXPECT_TRUE(Green(at(420, 1315))) << "the play button: " << Rgb(at(420, 1315));
         EXPECT_TRUE(PanelBlue(at(100, 960))) << "the panel: " << Rgb(at(100, 960));
     }},
    {"achievement_mail_one.png", "", "click UILogin BtnLogin\nwait 6\npoints 5 3\npop UIAchievementMail\nwait 1.5\nscreenshot {png}",
     "popped UIAchievementMail",
     [](const At& at) {
         // Any mix of the three colours will do, since the medal is light, gold and blue in parts.
         // No sample is counted twice, and 200 is a small share of the 121 x 121 samples.
         EXPECT_GT(Count(at, 540, 720, 120, Light) + Count(at, 540, 720, 120, Gold) + Count(at, 540, 720, 120, Gem), 200)
             << "the medal: " << Rgb(at(540, 720));
         // Belongs to "points 5 3" in the script: the second number is the count shown under the
         // medal.
         EXPECT_GT(Count(at, 540, 970, 40, Gold), 10) << "the count x3: " << Rgb(at(540, 970));
         EXPECT_TRUE(Dark(at(100, 1500))) << "the dimmed map: " << Rgb(at(100, 1500));
     }},
    {"achievement_mail_four.png", "",
     "click UILogin BtnLogin\nwait 6\npoints 0 2\npoints 1 1\npoints 2 1\npoints 4 5\npop UIAchievementMail\nwait 1.5\nscreenshot {png}",
     "popped UIAchievementMail",
     [](const At& at) {
         // Four rows of 200 from 220 above the column's top, without spacing; probed below
         // their texts.
         for (int row = 0; row < 4; ++row) {
             // The rows are probed at 411, 611, 811 and 1011.
             const int y = 411 + 200 * row;
             EXPECT_TRUE(PanelBlue(at(780, y))) << "row " << row << ": " << Rgb(at(780, y));
         }
     }},
    {"notice_locked.png",
     R"("CloudNotice_English": "{\"id\": \"spring\", \"title\": \"Spring rooms\", \"content\": \"New rooms are open.\", \"popOnce\": true}")",
     "wait 1.5\nscreenshot {png}", "",
     [](const At& at) {
         EXPECT_GT(Count(at, 540, 510, 30, Gold), 10) << "the title: " << Rgb(at(540, 510));
         EXPECT_TRUE(Green(at(360, 1360))) << "the locked button: " << Rgb(at(360, 1360));
         EXPECT_GT(Count(at, 540, 1480, 20, Light), 3) << "the countdown: " << Rgb(at(540, 1480));
     }},
    {"upgrade_notice.png", R"("NewestVersion": 99999)", "wait 1.5\nscreenshot {png}", "",
     [](const At& at) {
         // The flag's version, 99999, only has to be above the program's own for the prompt to
         // appear.
         EXPECT_GT(Count(at, 540, 510, 30, Gold), 10) << "the title: " << Rgb(at(540, 510));
         EXPECT_TRUE(PanelBlue(at(100, 960))) << "the panel: " << Rgb(at(100, 960));
     }},
};

// The login screen: a first start offers only the play button; a second start the sign-in
// button above the guest button; a sign-in whose answer comes 120 frames late shows the mask
// with its waiting text.
TEST(AccountLoginScreenTest, TheLoginScreenOffersTheSignInAfterTheFirstStartAndMasksWhileItRuns) {
    test_support::TempDir scratch{"hollowtop-login-screen"};
    const fs::path data = scratch.Path() / "data";
    fs::create_directories(data);
    std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false}})";
    const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
    // Unlike the windows' test, a plain function without a fixture, so it carries its own path and
    // run helpers.
    const auto shotPath = [&](const char* file) { return dir && *dir ? fs::path(dir) / file : scratch.Path() / file; };
    const auto run = [&](const std::vector<std::string>& args) {
        test_support::ChildOptions options;
        options.errPath = scratch.File("stderr.txt");
        return test_support::RunChild((fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(), args, options);
    };
    // An ASSERT can't be used in a lambda that returns a value, so this only records the failure
    // and the callers assert again before they touch the picture.
    const auto load = [](const fs::path& png) {
        auto image = engine::Texture2D::LoadPNG(png.string());
        EXPECT_NE(image, nullptr) << png;
        return image;
    };
    // Stricter than PanelBlue, so that the button's blue passes while the same blue under the mask
    // does not.
    const auto blue = [](const engine::Color& c) { return c.b > 0.6f && c.b > c.r + 0.3f; };

    const fs::path first = shotPath("login_first_install.png");
    ASSERT_EQ(run({"--headless", "--data-dir", data.string(), "--frames", "300", "--screenshot", first.string()}).status, 0);
    auto image = load(first);
    ASSERT_NE(image, nullptr);
    // Holds image by reference, so after each new load the same reader looks at the new picture.
    auto at = [&](int x, int y) { return image->GetPixel(x, image->height() - 1 - y); };
    EXPECT_TRUE(Green(at(280, 1540))) << "the play button: " << Rgb(at(280, 1540));
    EXPECT_FALSE(blue(at(280, 1320))) << "no sign-in button on the first start: " << Rgb(at(280, 1320));

    const fs::path second = shotPath("login_returning_guest.png");
    // The same data folder again: having run once is all that makes this start a second one, as
    // the first run had no input.
    ASSERT_EQ(run({"--headless", "--data-dir", data.string(), "--frames", "300", "--screenshot", second.string()}).status, 0);
    image = load(second);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(blue(at(280, 1320))) << "the sign-in button: " << Rgb(at(280, 1320));
    EXPECT_TRUE(Green(at(280, 1540))) << "the guest button: " << Rgb(at(280, 1540));
    EXPECT_GT(Count(at, 540, 540, 40, Gold), 10) << "the title: " << Rgb(at(540, 540));

    // The sign-in stand-in answers 120 frames after the press.
    ASSERT_EQ(std::system(("openssl genpkey -algorithm ed25519 -out " + (data / "platform-key.pem").string() + " 2>/dev/null").c_str()), 0);
    // Replaces the earlier settings, so the endpoints and the opener have to be repeated here. The
    // delay of 120 frames is what keeps the mask up long enough to be caught.
    std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false},
        "signIn": {"games": {"answer": "success", "frames": 120, "userId": "g01234567890123456789", "displayName": "Ann"}}})";
    const fs::path signing = shotPath("login_signing_in.png");
    const std::string script = scratch.File("signing.txt");
    // The wait after the click must end before the sign-in's answer comes; a longer one would show
    // the screen after the mask.
    std::ofstream(script) << "wait 1\nclick UILogin BtnGoogle\nwait 0.5\nscreenshot " << signing.string() << "\nquit\n";
    const auto signingRun = run({"--headless", "--develop", "--verbose", "--data-dir", data.string(), "--frames", "600", "--script", script});
    ASSERT_EQ(signingRun.status, 0) << signingRun.err;
    image = load(signing);
    ASSERT_NE(image, nullptr);
    // The text pulses, so the moment of the picture matters too: at its dimmest it would fall
    // under Bright's 0.6.
    EXPECT_GT(Count(at, 540, 1062, 40, Bright), 10) << "the waiting text: " << Rgb(at(540, 1062));
    EXPECT_FALSE(blue(at(280, 1320))) << "the mask over the sign-in button: " << Rgb(at(280, 1320));
    // The second start found more than 10 gold samples in this same square, so none at all shows
    // that the mask covers the title.
    EXPECT_EQ(Count(at, 540, 540, 40, Gold), 0) << "the mask over the title: " << Rgb(at(540, 540));
}

INSTANTIATE_TEST_SUITE_P(Shots, AccountWindowsScreenTest, ::testing::ValuesIn(kShots), [](const auto& info) {
    std::string name = info.param.file;
    // Test names may hold only letters, digits and underscores, so the extension has to go:
    // "login_prompt.png" becomes "loginprompt".
    name = name.substr(0, name.find('.'));
    name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
    return name;
});

}  // namespace
