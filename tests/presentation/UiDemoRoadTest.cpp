// The window road on screen: tools/ui_demo runs the scripts beside this file headless; the test
// reads its JSON event log and probes its screenshots at known points.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <fstream>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/render/Texture.h"
#include "tests/support/TempDir.h"

namespace presentation_test {
namespace {

struct DemoRun {
    int status = -1;
    std::vector<engine::Json> events;
    std::string errors;
};

DemoRun RunScript(const test_support::TempDir& dir, const std::string& script) {
    const std::string bin = std::string(HOLLOWTOP_TEST_BINARY_DIR) + "/tools/ui_demo/ui_demo";
    const std::string path = std::string(HOLLOWTOP_TEST_SOURCE_DIR) + "/tests/presentation/ui_demo/" + script;
    const std::string out = (dir.Path() / (script + ".out")).string();
    const std::string err = (dir.Path() / (script + ".err")).string();
    const std::string command = "cd '" + dir.Path().string() + "' && '" + bin + "' --headless --data-dir data --script '" +
                                path + "' > '" + out + "' 2> '" + err + "'";
    DemoRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] == '{')
            if (auto json = engine::ParseJson(line)) run.events.push_back(*json);
    std::ifstream e(err);
    run.errors.assign(std::istreambuf_iterator<char>(e), {});
    return run;
}

std::string Str(const engine::Json& j, const char* key) { return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : ""; }

// Index of the event of the command on a script line.
std::size_t CommandAt(const DemoRun& run, int line) {
    for (std::size_t i = 0; i < run.events.size(); ++i)
        if (run.events[i].contains("command") && run.events[i]["line"] == line) return i;
    ADD_FAILURE() << "no command on line " << line;
    return run.events.size();
}

// The state changes of a window between two event indices, as "State/ShowMode/HideMode".
std::vector<std::string> States(const DemoRun& run, const std::string& window, std::size_t from, std::size_t to) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < to && i < run.events.size(); ++i) {
        const engine::Json& e = run.events[i];
        if (Str(e, "window") == window && e.contains("state"))
            out.push_back(Str(e, "state") + "/" + Str(e, "ShowMode") + "/" + Str(e, "HideMode"));
    }
    return out;
}

class UiDemoRoadTest : public ::testing::Test {
protected:
    test_support::TempDir dir{"ui-demo-road"};
};

// Screen points (top-left origin) of the demo's layout: B lies inside the dialog at full size
// only, C inside it once it is grown past two thirds, A inside both pop-ups at any size, P on the
// panel at the bottom.
struct Px {
    int x, y;
};
constexpr Px kA{400, 700}, kB{160, 860}, kC{290, 860}, kP{100, 1660};

// The picture's pixel at a screen point given from the top-left corner (pictures count rows from
// the bottom).
engine::Color At(const std::shared_ptr<engine::Texture2D>& t, Px p) { return t->GetPixel(p.x, t->height() - 1 - p.y); }

bool IsBackground(const engine::Color& c) {
    return std::abs(c.r - 0.10f) < 0.02f && std::abs(c.g - 0.12f) < 0.02f && std::abs(c.b - 0.22f) < 0.02f;
}

TEST_F(UiDemoRoadTest, PanelDialogConfirmAndTwoCloses) {
    const DemoRun run = RunScript(dir, "road.txt");
    ASSERT_EQ(run.status, 0) << run.errors;
    const auto shot = [&](const char* name) {
        auto t = engine::Texture2D::LoadPNG((dir.Path() / name).string());
        EXPECT_TRUE(t) << name;
        return t;
    };
    auto mid = shot("1_dialog_mid.png"), shown = shot("2_dialog_shown.png"), confirm = shot("3_confirm.png"),
         again = shot("4_dialog_again.png"), panel = shot("5_panel_only.png");
    ASSERT_TRUE(mid && shown && confirm && again && panel);
    // Mid-show: the panel lies between its start and its full size.
    EXPECT_FALSE(IsBackground(At(mid, kA)));
    EXPECT_FALSE(IsBackground(At(mid, kC)));
    EXPECT_TRUE(IsBackground(At(mid, kB)));
    // Fully shown.
    const engine::Color dialog = At(shown, kA);
    EXPECT_FALSE(IsBackground(At(shown, kB)));
    EXPECT_FALSE(IsBackground(dialog));
    // The confirm (orange) with the dialog hidden.
    const engine::Color orange = At(confirm, kA);
    EXPECT_TRUE(IsBackground(At(confirm, kB)));
    EXPECT_GT(orange.r - orange.b, dialog.r - dialog.b + 0.2f);
    // The dialog again after the first close.
    EXPECT_FALSE(IsBackground(At(again, kB)));
    EXPECT_NEAR(At(again, kA).b, dialog.b, 0.02f);
    // Only the panel after the second.
    EXPECT_TRUE(IsBackground(At(panel, kA)));
    EXPECT_TRUE(IsBackground(At(panel, kB)));
    EXPECT_FALSE(IsBackground(At(panel, kP)));
    EXPECT_FALSE(IsBackground(At(shown, kP)));

    // The log: a sub-pop and its close bring the dialog back as a pop ...
    const std::size_t popsub = CommandAt(run, 9), close1 = CommandAt(run, 12), close2 = CommandAt(run, 15);
    EXPECT_EQ(States(run, "UIDemoDialog", popsub, close1), (std::vector<std::string>{"Hiding/Pop/PopSub", "Hide/None/PopSub"}));
    EXPECT_EQ(States(run, "UIDemoConfirm", popsub, close1), (std::vector<std::string>{"Showing/PopSub/None", "Show/PopSub/None"}));
    EXPECT_EQ(States(run, "UIDemoConfirm", close1, close2), (std::vector<std::string>{"Hiding/PopSub/PopSub", "Hide/None/PopSub"}));
    EXPECT_EQ(States(run, "UIDemoDialog", close1, close2), (std::vector<std::string>{"Showing/Pop/PopSub", "Show/Pop/PopSub"}));
    EXPECT_EQ(States(run, "UIDemoDialog", close2, CommandAt(run, 18)), (std::vector<std::string>{"Hiding/Pop/Pop", "Hide/None/Pop"}));
    // ... and after a plain pop over a pop, the close brings nothing back.
    const std::size_t pop2 = CommandAt(run, 20), close3 = CommandAt(run, 22);
    EXPECT_EQ(States(run, "UIDemoDialog", pop2, close3), (std::vector<std::string>{"Hiding/Pop/Pop", "Hide/None/Pop"}));
    EXPECT_TRUE(States(run, "UIDemoDialog", close3, run.events.size()).empty());
    EXPECT_EQ(States(run, "UIDemoConfirm", close3, run.events.size()), (std::vector<std::string>{"Hiding/Pop/Pop", "Hide/None/Pop"}));
    // The panel was shown once, as a Normal window, and stayed.
    EXPECT_EQ(States(run, "UIDemoPanel", 0, run.events.size()), (std::vector<std::string>{"Showing/Normal/None", "Show/Normal/None"}));
}

TEST_F(UiDemoRoadTest, BackKeyReachesTheShownPopInTheNextFrame) {
    const DemoRun run = RunScript(dir, "backkey.txt");
    ASSERT_EQ(run.status, 0) << run.errors;
    std::vector<std::int64_t> backKeys;
    for (const auto& e : run.events)
        if (Str(e, "hook") == "OnBackKey") backKeys.push_back(e["frame"].get<std::int64_t>());
    // Lost while showing, dropped without a validator, delivered once: the press is seen in the
    // frame after the command and reaches the window in the frame after that.
    ASSERT_EQ(backKeys.size(), 1u);
    EXPECT_EQ(backKeys[0], run.events[CommandAt(run, 9)]["frame"].get<std::int64_t>() + 2);
}

TEST_F(UiDemoRoadTest, ClickGuardsThroughInjectedTouches) {
    const DemoRun run = RunScript(dir, "clicks.txt");
    ASSERT_EQ(run.status, 0) << run.errors;
    std::vector<std::string> clicks;
    int sounds = 0;
    for (const auto& e : run.events) {
        if (e.contains("click")) clicks.push_back(Str(e, "click") + (e.contains("guard") ? ":" + Str(e, "guard") : "") + " " + Str(e, "button"));
        if (Str(e, "sound") == "sound_button1") ++sounds;
    }
    EXPECT_EQ(clicks, (std::vector<std::string>{"dropped:window locked Ok", "accepted Ok", "dropped:fast click Cancel",
                                                "accepted Ok", "accepted Cancel", "dropped:lock all Ok", "refused ",
                                                "accepted Ok", "accepted No"}));
    EXPECT_EQ(sounds, 6);  // every click that passed the guards, the refused one included
    EXPECT_NE(run.errors.find("[UIDemoConfirm] Click Event Error: EventObj:No ShowCount:1 PopPath:UIDemoDialog ErrorMsg:"),
              std::string::npos);
}

TEST_F(UiDemoRoadTest, BadScriptsAndCommandLines) {
    std::ofstream(dir.Path() / "bad.txt") << "pop UIDemoDialog\njump away\n";
    const std::string bin = std::string(HOLLOWTOP_TEST_BINARY_DIR) + "/tools/ui_demo/ui_demo";
    const auto status = [&](const std::string& args) {
        const int raw = std::system(("cd '" + dir.Path().string() + "' && '" + bin + "' " + args + " > /dev/null 2> err.txt").c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    EXPECT_EQ(status("--headless --script bad.txt"), 3);
    std::ifstream err(dir.Path() / "err.txt");
    std::string text((std::istreambuf_iterator<char>(err)), {});
    EXPECT_NE(text.find("script line 2: unknown command jump"), std::string::npos) << text;
    EXPECT_EQ(status("--headless --script missing.txt"), 1);
    EXPECT_EQ(status("--headless --no-such-option"), 1);
    std::ofstream(dir.Path() / "nowindow.txt") << "click UIDemoDialog/PopUpButtons/Ok\n";
    EXPECT_EQ(status("--headless --data-dir data --script nowindow.txt"), 3);
    // Without a display the program says so and stops.
    EXPECT_EQ(status("--script nowindow.txt") == 1 || std::getenv("DISPLAY") != nullptr, true);
}

// The animation player on the road: a flight, a pulse, a clone, a group of five and a burst,
// with every builder and carrier given back, the group complete once and the burst taken back
// soon after its systems stop.
TEST(UiDemoFlightsTest, PlaysCompleteAndGiveBackWhatTheyTook) {
    test_support::TempDir dir("ui-demo-flights");
    const DemoRun run = RunScript(dir, "flights.txt");
    ASSERT_EQ(run.status, 0) << run.errors;
    auto count = [&](const std::string& agile, const std::string& mode, const std::string& event) {
        int n = 0;
        for (const auto& e : run.events)
            n += Str(e, "agile") == agile && Str(e, "mode") == mode && Str(e, "event") == event ? 1 : 0;
        return n;
    };
    EXPECT_EQ(count("Agile_FlyStraight", "Mode1", "start"), 1);
    EXPECT_EQ(count("Agile_FlyStraight", "Mode1", "released"), 1) << "carrier and builder given back";
    EXPECT_EQ(count("Agile_Pulse", "Mode2", "released"), 1);
    EXPECT_EQ(count("Agile_Pulse", "Mode3", "released"), 1) << "the clone's builder given back";
    EXPECT_EQ(count("Agile_FlyArc", "Mode1", "start"), 5);
    EXPECT_EQ(count("Agile_FlyArc", "Mode1", "released"), 5);
    int groups = 0;
    float live = -1, recovered = -1;
    for (const auto& e : run.events) {
        groups += Str(e, "group") == "Agile_FlyArc" ? 1 : 0;
        if (Str(e, "effect").rfind("Effect_ParticleBurst", 0) == 0) {
            if (Str(e, "event") == "live") live = e["time"].get<float>();
            if (Str(e, "event") == "recovered") recovered = e["time"].get<float>();
        }
    }
    EXPECT_EQ(groups, 1) << "the group completes once";
    // The group's five stars rise from the screen centre one after another: mid-way they stand
    // in a column above the dialog's own star (which is lower, at y 905), and they are gone once
    // the group has landed.
    const auto starsAbove = [&](const char* file) {
        auto shot = engine::Texture2D::LoadPNG((dir.Path() / file).string());
        int n = 0;
        if (!shot) return -1;
        for (int y = 620; y <= 800; ++y)
            for (int x = 500; x <= 580; ++x) {
                const engine::Color c = At(shot, {x, y});
                n += c.r > 0.85f && c.g > 0.7f && c.b < 0.45f ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT(starsAbove("group_mid.png"), 2000);
    EXPECT_EQ(starsAbove("after.png"), 0);

    // Mid-flight the star carrier is on screen half way between its start (200, 1620) and the
    // dialog's title point (540, 820), and gone from its start.
    auto mid = engine::Texture2D::LoadPNG((dir.Path() / "flight_mid.png").string());
    ASSERT_TRUE(mid);
    int starPixels = 0;
    for (int y = 1160; y <= 1280; ++y)
        for (int x = 310; x <= 430; ++x) {
            const engine::Color c = At(mid, {x, y});
            starPixels += c.r > 0.85f && c.g > 0.7f && c.b < 0.45f ? 1 : 0;
        }
    EXPECT_GT(starPixels, 200);
    EXPECT_TRUE(IsBackground(At(mid, {200, 1620})));
    ASSERT_GE(live, 0.0f);
    ASSERT_GE(recovered, live);
    // The burst lasts 0.4 s and its particles at most 0.5 s; the recovery pass runs every 0.2 s.
    EXPECT_LE(recovered - live, 0.4f + 0.5f + 0.25f);
}

}  // namespace
}  // namespace presentation_test

namespace presentation_test {
namespace {

// Pixels of a box around a screen point (top-left origin) that pass a test.
template <class F>
int CountIn(const std::shared_ptr<engine::Texture2D>& t, Px centre, int halfW, int halfH, F&& test) {
    int n = 0;
    for (int y = centre.y - halfH; y <= centre.y + halfH; ++y)
        for (int x = centre.x - halfW; x <= centre.x + halfW; ++x) n += test(At(t, {x, y})) ? 1 : 0;
    return n;
}

bool Gold(const engine::Color& c) { return c.r > 0.85f && c.g > 0.7f && c.b < 0.45f; }
bool Bright(const engine::Color& c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; }

// The widgets on screen: a digit row, the tab bar after a slide, the page view on the clicked
// page and a half-typed line; the log has the refused click, the page changes and the counts'
// and the typing's ends.
TEST(UiDemoWidgetsTest, DigitsTabsPagesAndTyping) {
    test_support::TempDir dir("ui-demo-widgets");
    const DemoRun run = RunScript(dir, "widgets.txt");
    ASSERT_EQ(run.status, 0) << run.errors;
    auto shot = engine::Texture2D::LoadPNG((dir.Path() / "widgets.png").string());
    ASSERT_TRUE(shot);
    // The window's centre is at (540, 860): the view above it, the tab bar 40 px above it (600
    // wide from x 240), the digit row 180 px below it, the typed line (left aligned from x 90)
    // 460 px below it.
    const engine::Color page = At(shot, {300, 400});
    EXPECT_TRUE(page.r > 0.5f && page.b > 0.75f && page.g < 0.45f) << "page 4 in view";
    const engine::Color open = At(shot, {740, 820}), closed = At(shot, {490, 820}), line = At(shot, {640, 820});
    EXPECT_TRUE(Gold(open)) << "tab 4 in its double slot, its open icon shown";
    EXPECT_FALSE(Gold(closed)) << "tab 2 closed";
    EXPECT_TRUE(Bright(line)) << "the last separator at x 400 of the bar";
    // The view's scroll bar (its bottom 24 px, from x 90 to 990) has a handle a third of its
    // width long, at the right end for the last page: from x 690 to 990.
    const auto handle = [](engine::Color c) { return c.g > 0.8f && c.b > 0.8f && c.r < 0.5f; };
    EXPECT_TRUE(handle(At(shot, {840, 718}))) << "the handle at the last page";
    EXPECT_TRUE(handle(At(shot, {700, 718})) && handle(At(shot, {980, 718}))) << "the handle a third of the bar long";
    EXPECT_FALSE(handle(At(shot, {675, 718})) || handle(At(shot, {300, 718}))) << "the bar beside the handle";
    // The row is still counting towards 42: two digits, the tens left of the units.
    EXPECT_GT(CountIn(shot, {510, 1040}, 28, 38, Gold), 40) << "the tens";
    EXPECT_GT(CountIn(shot, {570, 1040}, 28, 38, Gold), 40) << "the units";
    EXPECT_EQ(CountIn(shot, {450, 1040}, 28, 38, Gold), 0) << "no third digit";
    EXPECT_GT(CountIn(shot, {250, 1320}, 150, 30, Bright), 50) << "the typed start";
    EXPECT_EQ(CountIn(shot, {820, 1320}, 150, 30, Bright), 0) << "the rest not typed yet";

    // The accepted click turns the view, whose page change moves the tab bar; the ends of the
    // counts and of the typing come once each.
    std::vector<std::string> turns;
    std::multiset<std::string> ends;
    for (const auto& e : run.events) {
        if (e.contains("tab")) turns.push_back("tab " + std::to_string(e["tab"].get<int>()) + (e["accepted"].get<bool>() ? " yes" : " no"));
        if (e.contains("page")) turns.push_back("page " + std::to_string(e["page"].get<int>()));
        if (Str(e, "count") == "finished") ends.insert(e.contains("digits") ? "digits " + std::to_string(e["digits"].get<int>()) : "score " + Str(e, "score"));
        if (Str(e, "typed") == "finished") ends.insert("typed");
    }
    EXPECT_EQ(turns, (std::vector<std::string>{"tab 4 yes", "page 4", "tab 3 no", "page 1"}));
    EXPECT_EQ(ends, (std::multiset<std::string>{"digits 42", "score 42", "typed"}));
}

// Every sprite a number row of the demo names is drawn by the art generator: its prefix with the
// ten digits and the multiplier sign.
TEST(UiDemoWidgetsTest, TheDigitSpritesOfTheNumberRowExist) {
    std::ifstream manifestFile(std::string(HOLLOWTOP_TEST_BINARY_DIR) + "/generated/art/manifest.json");
    std::ifstream widgetsFile(std::string(HOLLOWTOP_TEST_SOURCE_DIR) + "/tests/demo_bundle/UIDemoWidgets.prefab");
    const auto read = [](std::ifstream& in) { return std::string(std::istreambuf_iterator<char>(in), {}); };
    const auto manifest = engine::ParseJson(read(manifestFile));
    const auto widgets = engine::ParseJson(read(widgetsFile));
    ASSERT_TRUE(manifest && widgets);
    std::set<std::string> sprites;
    for (const auto& s : (*manifest)["sprites"]) sprites.insert(Str(s, "name"));
    std::vector<std::string> prefixes;
    std::function<void(const engine::Json&)> walk = [&](const engine::Json& node) {
        if (node.contains("components"))
            for (const auto& c : node["components"])
                if (Str(c, "type") == "NumberDrawer") prefixes.push_back(Str(c, "SurName"));
        if (node.contains("children"))
            for (const auto& child : node["children"]) walk(child);
    };
    walk(*widgets);
    ASSERT_FALSE(prefixes.empty());
    for (const std::string& prefix : prefixes) {
        for (const char* suffix : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "X"})
            EXPECT_TRUE(sprites.count(prefix + suffix)) << prefix + suffix;
    }
}

}  // namespace
}  // namespace presentation_test
