// The ad card on screen: the out-of-steps run of the level screens, then the add-steps window's
// ad button. The mediation stand-in covers the screen with its card for "cardSeconds" of game
// time; the picture shows the card's own colour over most of the frame and its text, and a short
// card runs the show to its end, so the watched video is counted in the store.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/store/PlayerPrefs.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Read from the source tree, so the stage and script are the very ones the level screens use.
fs::path ScreensDir() { return fs::path(HOLLOWTOP_TEST_SOURCE_DIR) / "tests/game/screens"; }

// Keeps the data folder beside the result, so a test can open the store the run left behind.
struct CardRun {
    test_support::ChildRun run;
    fs::path data;
};

// One develop run out of steps on the hard stage, then the ad button and a screenshot.
CardRun PlayToTheCard(const fs::path& root, const std::string& name, const std::string& settings, const fs::path& shot) {
    // A folder for each run, so the counter saved by one card can't show up in the next.
    const fs::path data = root / name;
    fs::create_directories(data);
    std::ofstream(data / "settings.json") << settings;
    std::ostringstream script;
    // The shared script must exist and hold text: inserting an empty buffer sets the stream's fail
    // bit, and the lines added below would be lost.
    script << std::ifstream(ScreensDir() / "out_of_steps.txt").rdbuf();
    // The first 60 frames bring the card up for the picture; the 120 after it let a short card
    // finish.
    script << "\nclick UIAddStep AddStepDrawBtn\nframes 60\nscreenshot " << shot.string() << "\nframes 120\n";
    std::ofstream(data / "ad_card.txt") << script.str();
    const std::string program = (fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string();
    // A fixed stage and seed make the moves of the script end the same way each time.
    const std::vector<std::string> args = {"--headless", "--verbose", "--develop", "--data-dir", data.string(),
                                           "--stage-file", (ScreensDir() / "out_of_steps_hard.json").string(),
                                           "--seed", "3", "--script", (data / "ad_card.txt").string(),
                                           "--frames", "2300"};
    test_support::ChildOptions options;
    options.outPath = (data / "run.out").string();
    options.errPath = (data / "run.err").string();
    return {test_support::RunChild(program, args, options), data};
}

std::vector<std::string> MediationLines(const std::string& err) {
    std::vector<std::string> out;
    std::istringstream lines(err);
    const std::string tag = "SDK AdMediation: ";
    for (std::string line; std::getline(lines, line);) {
        // Whatever stands before the tag is cut off with it, so the tests compare whole entries
        // such as "show video video-unit".
        const auto at = line.find(tag);
        if (at != std::string::npos) out.push_back(line.substr(at + tag.size()));
    }
    return out;
}

// The store is one for the whole process, so it is put back in memory once the value is read. The
// default -1 tells a key that was never written from a stored 0.
int StoredInt(const fs::path& data, const std::string& key) {
    engine::PlayerPrefs::Open((data / "prefs.sqlite").string());
    const int value = engine::PlayerPrefs::GetInt(key, -1);
    engine::PlayerPrefs::OpenInMemory();
    return value;
}

// Each channel may be off by just under 0.06, about 15 steps of 255; alpha is not compared.
bool Near(const engine::Color& c, float r, float g, float b) {
    return std::abs(c.r - r) < 0.06f && std::abs(c.g - g) < 0.06f && std::abs(c.b - b) < 0.06f;
}

// Two cards, as one can't show both things: the long one is sure to be up for the picture, the
// short one ends within the run and leaves its reward in the log and the store.
TEST(AdCardScreenTest, TheVideoCardCoversTheScreenAndAShortOneIsWatchedToTheEnd) {
    test_support::TempDir scratch("hollowtop-ad-card");
    const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
    const fs::path out = dir && *dir ? fs::path(dir) : scratch.Path();
    const fs::path file = out / "ad_card.png";
    fs::remove(file);
    const CardRun longCard = PlayToTheCard(scratch.Path(), "long", R"({"adMediation": {"cardSeconds": 600}})", file);
    EXPECT_EQ(longCard.run.status, 0) << longCard.run.err;
    const std::vector<std::string> lines = MediationLines(longCard.run.err);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "show video video-unit"), lines.end()) << longCard.run.err;
    ASSERT_TRUE(fs::exists(file));
    auto shot = engine::Texture2D::LoadPNG(file.string());
    ASSERT_NE(shot, nullptr);
    // The card's teal over most of the frame (a grid of probes), its white text in the middle.
    int teal = 0, probes = 0;
    // On a 1080 x 1920 picture this gives 10 rows of 7 probes, 70 in all.
    for (int y = 100; y < shot->height(); y += 200) {
        for (int x = 60; x < shot->width(); x += 160) {
            ++probes;
            teal += Near(shot->GetPixel(x, shot->height() - 1 - y), 0.10f, 0.50f, 0.62f) ? 1 : 0;
        }
    }
    // At least 80 percent, in whole numbers: 56 of 70 passes and 55 does not. The rest is left for
    // the card's text.
    EXPECT_GE(teal * 10, probes * 8) << teal << " of " << probes;
    int white = 0;
    const int midY = shot->height() / 2;
    // The middle half of the width in a band of 240 rows, every third pixel, as letter strokes
    // would slip through the wide grid above.
    for (int y = midY - 120; y < midY + 120; y += 3)
        for (int x = shot->width() / 4; x < shot->width() * 3 / 4; x += 3)
            white += Near(shot->GetPixel(x, shot->height() - 1 - y), 1.0f, 1.0f, 1.0f) ? 1 : 0;
    EXPECT_GT(white, 50) << "the card names its kind and unit";

    const CardRun shortCard = PlayToTheCard(scratch.Path(), "short", R"({"adMediation": {"cardSeconds": 1}})", scratch.Path() / "short.png");
    EXPECT_EQ(shortCard.run.status, 0) << shortCard.run.err;
    const std::vector<std::string> shown = MediationLines(shortCard.run.err);
    // The position of an entry's first appearance, or the size of the list when it is absent.
    const auto at = [&](const std::string& entry) { return std::find(shown.begin(), shown.end(), entry) - shown.begin(); };
    const auto end = static_cast<std::ptrdiff_t>(shown.size());
    EXPECT_LT(at("displayed video video-unit"), end);
    // An absent entry sits at end, so it fails one of these comparisons as a wrong order does.
    EXPECT_LT(at("displayed video video-unit"), at("reward video video-unit"));
    EXPECT_LT(at("reward video video-unit"), at("hidden video video-unit"));
    EXPECT_LT(at("hidden video video-unit"), end);
    EXPECT_EQ(StoredInt(shortCard.data, "ADS_V_COUNT"), 1);
}

// The control case: the same play with no "adMediation" settings.
TEST(AdCardScreenTest, WithoutTheSectionTheAddStepsWindowOffersNoAd) {
    test_support::TempDir scratch("hollowtop-ad-card-none");
    const CardRun none = PlayToTheCard(scratch.Path(), "none", "{}", scratch.Path() / "none.png");
    const std::vector<std::string> lines = MediationLines(none.run.err);
    for (const std::string& line : lines) EXPECT_EQ(line.find("show "), std::string::npos) << line;
    // Shows that an ad was asked for and refused, so the missing "show" is not just an empty log.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "load failed video video-unit NoFill"), lines.end());
    EXPECT_EQ(StoredInt(none.data, "ADS_V_COUNT"), -1);
}

}  // namespace
