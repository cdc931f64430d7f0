// The develop script's commands that press, type, choose and key through the real input path, on
// a small window of its own: a press waits until the window takes clicks (its lock, the 0.3 s
// between clicks, a cover over the child), a typed text replaces the field's text and is never
// read as a number, a choice goes through the opened list, and a line that cannot be played is
// one error line naming its line number while the script goes on. Beside them the engine's
// screen capture at the end of a frame (drawn on demand where no frame is drawn) and the
// clipboard's buffer with its one line that never holds the text.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "devtools/ScriptRunner.h"
#include "engine/core/Component.h"
#include "engine/core/EndOfFrame.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Clipboard.h"
#include "engine/input/Input.h"
#include "engine/render/FrameChanges.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture.h"
#include "engine/sdk/AndroidBridge.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "framework/tools/device/AndroidHelpers.h"
#include "presentation/windows/UIWindowAnimation.h"
#include "presentation/windows/UIWindowManager.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;

const engine::Color kButtonColour{0.9f, 0.2f, 0.1f, 1.0f};

// A window with a button, an input field and a dropdown, each reporting what reached it.
class UIScriptProbe final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIScriptProbe";
    int clicks = 0;
    std::vector<float> clickTimes;
    std::vector<std::string> edits;
    std::vector<int> choices;

protected:
    void OnCreate() override {
        AddClickEvent("Press", [this] {
            ++clicks;
            clickTimes.push_back(engine::Time::time());
        });
        GetChildComponent<engine::InputField>("Entry")->onEndEdit.AddListener([this](const std::string& t) { edits.push_back(t); });
        GetChildComponent<engine::Dropdown>("Choice")->onValueChanged.AddListener([this](int v) { choices.push_back(v); });
    }
};

// Notes the frames in which Q and F5 went down and up.
class KeyWatch final : public engine::Component {
public:
    std::vector<std::string> seen;

protected:
    void Update() override {
        const long long f = engine::Time::frameCount();
        for (auto [key, name] : {std::pair{engine::KeyCode::Q, "Q"}, std::pair{engine::KeyCode::F5, "F5"}}) {
            if (engine::Input::GetKeyDown(key)) seen.push_back(std::string(name) + " down " + std::to_string(f));
            if (engine::Input::GetKeyUp(key)) seen.push_back(std::string(name) + " up " + std::to_string(f));
        }
    }
};

engine::GameObject* Box(const std::string& name, engine::Transform* parent, engine::Vector2 at, engine::Vector2 size,
                        engine::Color colour) {
    engine::GameObject* go = engine::GameObject::Create<engine::RectTransform>(name, parent);
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    go->AddComponent<engine::Image>()->color = colour;
    return go;
}

class DevelopScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Input::Reset();
        engine::Input::Install();
        engine::EventSystem::Install();
        engine::EventSystem::Get().Reset();
        backend = std::make_unique<engine::HeadlessBackend>(1080, 1920, false);
        engine::RenderSystem::SetBackend(backend.get());
        engine::RenderSystem::InstallFrameHook();
        engine::PlayerPrefs::OpenInMemory();
        engine::Log::SetSink([this](engine::LogLevel, const std::string& line) { lines.push_back(line); });

        engine::GameObject* ui = engine::GameObject::Create<engine::RectTransform>("UI");
        ui->AddComponent<engine::Canvas>();
        for (const char* layer : {"Normal", "PopUp"})
            static_cast<engine::RectTransform*>(engine::GameObject::Create<engine::RectTransform>(layer, ui->transform())->transform())
                ->StretchToParent();
        manager = std::make_unique<UIWindowManager>();
        manager->InitLayer(ui->transform());
        UIWindowManager::SetLockAllEvent(false);

        engine::GameObject* root = engine::GameObject::Create<engine::RectTransform>(UIScriptProbe::kClassName);
        static_cast<engine::RectTransform*>(root->transform())->StretchToParent();
        root->AddComponent<UIWindowAnimation>()->layerType = UIWindowAnimation::LayerType::Normal;
        Box("Press", root->transform(), {0, 500}, {300, 120}, kButtonColour)->AddComponent<engine::Button>();
        field = Box("Entry", root->transform(), {0, 0}, {500, 100}, engine::Color::white())->AddComponent<engine::InputField>();
        dropdown = Box("Choice", root->transform(), {0, -400}, {400, 100}, engine::Color::white())->AddComponent<engine::Dropdown>();
        dropdown->AddOptions({"Local", "Test", "Release"});
        window = UIWindowManager::Create<UIScriptProbe>(root);
        window->Show(false);
        engine::GameObject::Create("Keys")->AddComponent<KeyWatch>();
        keys = engine::GameObject::Find("Keys")->GetComponent<KeyWatch>();
    }
    void TearDown() override {
        runner.reset();
        manager.reset();
        engine::ScreenCapture::Reset();
        engine::Log::SetSink({});
        engine::Engine::Reset();
        engine::RenderSystem::SetBackend(nullptr);
        engine::Input::Reset();
        engine::EventSystem::Get().Reset();
        engine::Clipboard::Reset();
        engine::PlayerPrefs::Close();
    }
    void Load(const std::string& script) {
        const std::string path = scratch.File("script.txt");
        std::ofstream(path) << script;
        runner = ScriptRunner::ForGame(path);
    }
    // A frame as the program runs one: the script steps before the frame.
    void Frame() {
        runner->Step();
        engine::Engine::Step(kFrame);
        manager->Update();
    }
    // Frames until the script has played every line (false when it did not within `limit`).
    bool RunToEnd(int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (runner->Done()) return true;
            Frame();
        }
        return runner->Done();
    }
    int Lines(const std::string& part) const {
        int n = 0;
        for (const std::string& l : lines) n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    test_support::TempDir scratch{"hollowtop-develop-script"};
    std::unique_ptr<engine::HeadlessBackend> backend;
    std::unique_ptr<UIWindowManager> manager;
    std::unique_ptr<ScriptRunner> runner;
    UIScriptProbe* window = nullptr;
    engine::InputField* field = nullptr;
    engine::Dropdown* dropdown = nullptr;
    KeyWatch* keys = nullptr;
    std::vector<std::string> lines;
};

TEST_F(DevelopScriptTest, APressWaitsForTheLockTheGuardBetweenClicksAndACoverToGo) {
    window->LockEvent();
    // A cover over the button, on a canvas of its own above the window.
    engine::GameObject* cover = Box("Cover", nullptr, {0, 0}, {1080, 1920}, engine::Color(0, 0, 0, 0.5f));
    auto* coverCanvas = cover->AddComponent<engine::Canvas>();
    coverCanvas->overrideSorting = true;
    coverCanvas->sortingOrder = 100;
    Load("click UIScriptProbe Press\nclick UIScriptProbe Press\nclick UIScriptProbe Press\n");
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(window->clicks, 0) << "the window is locked";
    window->UnLockEvent();
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(window->clicks, 0) << "the cover takes the touch";
    engine::Object::Destroy(cover);
    ASSERT_TRUE(RunToEnd());
    // Every click was taken: each came past the window's 0.3 s after the one before.
    ASSERT_EQ(window->clicks, 3);
    for (std::size_t i = 1; i < window->clickTimes.size(); ++i)
        EXPECT_GE(window->clickTimes[i] - window->clickTimes[i - 1], UIWindowManager::FastClickSpace - 1e-4f);
    EXPECT_EQ(Lines("<ScriptRunner>"), 0);
}

TEST_F(DevelopScriptTest, TypeReplacesTheFieldsTextWithTheRestOfTheLineAsTyped) {
    field->SetTextWithoutNotify("12");
    const std::vector<std::string> texts = {"abc", "nan", "-5", "inf", "two  words here", "héllo wörld"};
    std::string script;
    for (const std::string& t : texts) script += "type UIScriptProbe Entry " + t + "\n";
    script += "type UIScriptProbe Press hello\n";  // a child that takes no text
    Load(script);
    ASSERT_TRUE(RunToEnd());
    // Each line ended one edit with its own text, the field's old text taken back first.
    EXPECT_EQ(window->edits, texts);
    EXPECT_EQ(field->text(), texts.back());
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(Lines("line 7: UIScriptProbe shows no input field Press"), 1);
}

TEST_F(DevelopScriptTest, SelectChoosesAnOptionThroughTheOpenedList) {
    Load("select UIScriptProbe Choice 2\n"
         "select UIScriptProbe Choice 0\n"
         "select UIScriptProbe Choice 3\n"
         "select UIScriptProbe Press 1\n"
         "select UIScriptProbe Choice one\n"
         "select UIScriptProbe Choice 1\n");
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(window->choices, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(dropdown->value(), 1);
    EXPECT_FALSE(dropdown->isShown()) << "the choice closes the list";
    EXPECT_EQ(Lines("line 3: Choice of UIScriptProbe has 3 options, no option 3"), 1);
    EXPECT_EQ(Lines("line 4: UIScriptProbe shows no dropdown Press"), 1);
    EXPECT_EQ(Lines("line 5: select takes a window, a dropdown and an option index"), 1);
    EXPECT_EQ(Lines("<ScriptRunner>"), 3);
}

TEST_F(DevelopScriptTest, KeysGoDownAndUpAndUnplayableLinesAreOneLineEachWhileTheScriptGoesOn) {
    Load("key Q\n"
         "key Nope\n"
         "click UINoSuchWindow Press\n"
         "key F5\n"
         "key\n"
         "click UIScriptProbe NoSuchChild\n"
         "key q\n");
    ASSERT_TRUE(RunToEnd());
    ASSERT_EQ(keys->seen.size(), 6u);
    // Each key goes down in one frame and up in the next; lowercase names the same key.
    for (std::size_t i = 0; i < 6; i += 2) {
        const auto down = keys->seen[i], up = keys->seen[i + 1];
        EXPECT_EQ(down.substr(0, down.find(' ')), up.substr(0, up.find(' ')));
        EXPECT_NE(down.find(" down "), std::string::npos) << down;
        EXPECT_EQ(std::stoll(up.substr(up.rfind(' '))), std::stoll(down.substr(down.rfind(' '))) + 1);
    }
    EXPECT_EQ(keys->seen[4].substr(0, 2), "Q ");
    EXPECT_EQ(Lines("line 2: unknown key Nope"), 1);
    EXPECT_EQ(Lines("line 3: UINoSuchWindow is not shown (waited 600 frames)"), 1);
    EXPECT_EQ(Lines("line 5: key takes one key name"), 1);
    EXPECT_EQ(Lines("line 6: UIScriptProbe has no child NoSuchChild (waited 600 frames)"), 1);
    EXPECT_EQ(Lines("<ScriptRunner>"), 4);
}

TEST_F(DevelopScriptTest, AScreenshotIsDrawnForItWhereNoFrameIsDrawn) {
    const fs::path shot = scratch.Path() / "probe.png";
    const std::uint64_t drawnBefore = engine::FrameChanges::framesDrawn();
    Load("frames 3\nscreenshot " + shot.string() + "\nscreenshot " + (scratch.Path() / "no/such/folder/x.png").string() + "\n");
    ASSERT_TRUE(RunToEnd());
    ASSERT_TRUE(fs::exists(shot));
    auto png = engine::Texture2D::LoadPNG(shot.string());
    ASSERT_NE(png, nullptr);
    // The button's centre, 500 points above the middle of the screen.
    const engine::Color c = png->GetPixel(540, 960 + 500);
    EXPECT_NEAR(c.r, kButtonColour.r, 0.02f);
    EXPECT_NEAR(c.g, kButtonColour.g, 0.02f);
    EXPECT_EQ(Lines("line 3: the screenshot"), 1);
    // Only the captured frames were drawn.
    EXPECT_EQ(engine::FrameChanges::framesDrawn() - drawnBefore, 2u);
}

// A routine that asks for a capture and waits for the end of the frame finds the file written,
// in the frame it asked.
class CaptureRoutine final : public engine::Component {
public:
    std::string path;
    long long askedIn = -1, resumedIn = -1;
    bool existed = false;
    engine::Routine Take() {
        askedIn = engine::Time::frameCount();
        engine::ScreenCapture::CaptureScreenshot(path);
        co_await engine::WaitForEndOfFrame{};
        resumedIn = engine::Time::frameCount();
        existed = fs::exists(path);
    }

protected:
    void Update() override {
        if (askedIn < 0 && engine::Time::frameCount() == 3) StartCoroutine(Take());
    }
};

TEST_F(DevelopScriptTest, ARoutineWaitingForTheEndOfTheFrameFindsItsCaptureWritten) {
    auto* routine = engine::GameObject::Create("Capture")->AddComponent<CaptureRoutine>();
    routine->path = (scratch.Path() / "routine.png").string();
    for (int i = 0; i < 6; ++i) engine::Engine::Step(kFrame);
    EXPECT_EQ(routine->askedIn, 3);
    EXPECT_EQ(routine->resumedIn, 3);
    EXPECT_TRUE(routine->existed);

    // Without a back end the capture fails at once with one line.
    engine::RenderSystem::SetBackend(nullptr);
    int answer = -1;
    engine::ScreenCapture::CaptureScreenshot((scratch.Path() / "none.png").string(), [&](bool ok) { answer = ok ? 1 : 0; });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(engine::ScreenCapture::pending(), 0);
    EXPECT_EQ(Lines("no render back end to capture"), 1);
}

TEST_F(DevelopScriptTest, TheClipboardKeepsTheTextAndLogsOnlyItsLength) {
    struct Case {
        std::string text;
        int characters;
    };
    const Case cases[] = {{"abc", 3}, {"héllo wörld", 11}, {"", 0}, {"tok-3f9a\nsecond line", 20}};
    for (const Case& c : cases) {
        lines.clear();
        engine::Clipboard::SetText(c.text);
        EXPECT_EQ(engine::Clipboard::GetText(), c.text);
        ASSERT_EQ(lines.size(), 1u) << c.text;
        EXPECT_NE(lines[0].find("clipboard: " + std::to_string(c.characters) + " characters"), std::string::npos) << lines[0];
        if (!c.text.empty()) {
            EXPECT_EQ(lines[0].find(c.text), std::string::npos) << "the text never reaches the log";
        }
    }

    // The helper puts the text there as well as making its bridge call; a bridge without the
    // class still leaves the text on the clipboard, and its error reaches the caller.
    engine::AndroidBridge::Reset();
    ClipboardHelper::Copy("device-id-1");
    EXPECT_EQ(engine::Clipboard::GetText(), "device-id-1");
    engine::AndroidBridge::SetClassMissing("com.game.ClipboardHelper", true);
    EXPECT_THROW(ClipboardHelper::Copy("device-id-2"), engine::AndroidBridgeError);
    EXPECT_EQ(engine::Clipboard::GetText(), "device-id-2");
    engine::AndroidBridge::Reset();
}

}  // namespace
