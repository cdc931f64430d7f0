// ui_demo: the window road on screen. It builds the scene the game shell builds (the canvas "UI"
// of 1080 x 1920 with the layers "Normal" and "PopUp", "UICamera", "AgileCamera"), starts the
// kernel with a state of its own, loads the demo bundle, "ui/ui_common" and "datas/gamedatas"
// through the bundle manager and the animation tables from them, sets up the window manager as
// the shell does, and runs a script:
//
//   ui_demo [--script FILE] [--data-dir DIR] [--headless]
//
// Commands, one a line ('#' starts a comment): pop NAME, popsub NAME, show NAME, hide NAME,
// close (ClosePop), back (one Escape press), click PATH (a touch at the centre of the object at
// PATH: a window name, then the path below it), lockall, unlockall, validator on|off|refuse (the
// back-key and click validators: accept, none, refuse), frames N, wait SECONDS, screenshot FILE.
// The animation player: fly AGILE SPRITE CAMERA X Y CAMERA X Y, flygroup AGILE SPRITE COUNT SPACING
// CAMERA X Y (one group flying from the animation camera's centre), play2 AGILE OBJECT, play3 AGILE OBJECT, effect NAME OBJECT. The widgets
// of "UIDemoWidgets": page N (the view turns to page N), tab N (a click on tab N), count N SECONDS
// (the digit row and the score count to N), type TEXT (the typed line types TEXT).
// The demo windows (tests/demo_bundle) are "UIDemoPanel", "UIDemoDialog", "UIDemoConfirm" and
// "UIDemoWidgets".
//
// Output: one JSON line per command run, window state change, hook call, click (accepted,
// dropped with the guard that dropped it, or refused) and sound asked for. Exit 0 when the script ran, 1 for a bad
// command line, an unreadable script or content that would not load, 3 for a script error (the
// line is named on standard error).

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/BundleCache.h"
#include "engine/assets/PackagedBundles.h"
#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlWindowBackend.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/App.h"
#include "framework/kernel/AppLoader.h"
#include "framework/kernel/State.h"
#include "framework/kernel/StateWindows.h"
#include "framework/tools/scene/AppExtensions.h"
#include "presentation/GameAudioManager.h"
#include "presentation/agile/AgileDB.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/EffectManager.h"
#include "presentation/windows/GameExtensions.h"
#include "presentation/windows/NumberEffect.h"
#include "framework/tools/time/Timer.h"
#include "tools/ui_demo/DemoWindows.h"

namespace {

using namespace ui_demo;
namespace fs = std::filesystem;

constexpr int kWidth = 1080, kHeight = 1920, kFrameRate = 60;
// The number of engine steps the bundles get to load before the run gives up: 600 steps at 60 a
// second is a nominal 10 seconds.
constexpr int kLoadFrames = 600;

// One script line taken apart. The verb is its first word and the argument is the rest with the
// outer blanks cut off, so "wait 0.5  # settle" gives "wait" and "0.5". The line number counts
// from 1.
struct Command {
    int line = 0;
    std::string verb;
    std::string arg;
};

// Filled in by whichever step returns failure; Run prints it with the line number and exits with
// 3.
struct ScriptError {
    int line;
    std::string message;
};

// ---- The state and the application -----------------------------------------------------------

bool g_ready = false;
// Borrowed from the unique_ptr in Run, which sets it before the app loader is created and clears
// it before the manager is destroyed.
UIWindowManager* g_manager = nullptr;

class DemoState final : public State {
protected:
    // The three subscriptions are made first, and the last call then loads what was subscribed.
    void OnFirstLoadStart() override {
        SubscribeBundle("ui/ui_common", true);
        SubscribeBundle("datas/gamedatas", false);
        SubscribeBundle("demo/ui_demo", false);
        LoadSubscribeBundles();
    }
    // The animation tables are loaded before AgileManager::Init, and objects are preloaded just
    // when Init succeeds. The ready flag is set either way: it ends the loading loop in Run and
    // lets the script start.
    void OnLoadComplete() override {
        AgileDB::Load();
        if (AgileManager::Init()) AgileManager::PreloadAgileObjects();
        g_ready = true;
    }
};

class DemoApp final : public App {
public:
    DemoApp() : App(App::MainUpdate::Update) {}

protected:
    // This state is the one Run later fetches from the app and hands to the Runner, so replacing
    // it with another type would make the cast there give null.
    void OnInit(AppLoader*) override { ChangeState(std::make_unique<DemoState>()); }
    // The game's frame hook, in the game's order: window manager, sound controller, timer, number
    // effects, animation player, effects.
    void OnUpdate() override {
        if (g_manager) g_manager->Update();
        GameAudioManager::Update();
        Timer::Tick(engine::Time::deltaTime());
        NumberEffect::OnUpdate();
        AgileManager::Update();
        EffectManager::Instance().Update();
    }
};

// The link between the scene and the app: Run adds it as a component to an object, and it supplies
// the DemoApp.
class DemoLoader final : public AppLoader {
public:
    std::unique_ptr<App> CreateApp() override { return std::make_unique<DemoApp>(); }
};

// The demo's audio controller: what the game's controller would be asked, played on the engine's
// audio player and written to the log.
class DemoAudio final : public GameAudioManager::IAudioController {
public:
    // The calls that pass a lambda to Ask reach the engine's player: PlaySound, PlayMusic, Pause
    // and UnPause, the last through the player's Resume. The other requests are written to the log
    // and leave the player as it is.
    void PlaySound(const std::string& id) override { Ask("PlaySound", id, [&](auto* p) { p->PlaySound(id); }); }
    void PlayMusic(const std::string& id) override { Ask("PlayMusic", id, [&](auto* p) { p->PlayMusic(id); }); }
    void OpenMusic() override { Ask("OpenMusic", ""); }
    void CloseMusic() override { Ask("CloseMusic", ""); }
    void Pause(float fade) override { Ask("Pause", "", [&](auto* p) { p->Pause(fade); }); }
    void StopMusic(float) override { Ask("StopMusic", ""); }
    void StopSound(const std::string& id, float) override { Ask("StopSound", id); }
    void UnPause(float fade) override { Ask("UnPause", "", [&](auto* p) { p->Resume(fade); }); }
    void AutoPlayMusic() override { Ask("AutoPlayMusic", ""); }
    void OpenSound() override { Ask("OpenSound", ""); }
    void CloseSound() override { Ask("CloseSound", ""); }
    void PlayMultipleSound(const std::string& id, int, float, float) override { Ask("PlayMultipleSound", id); }
    void Update() override {}

private:
    // F cannot be deduced from a default argument, so it needs a default type of its own. The
    // empty lambda captures nothing and so converts to that function pointer, which lets a call
    // such as Ask("OpenMusic", "") compile.
    template <class F = void (*)(engine::AudioPlayer*)>
    void Ask(const char* what, const std::string& id, F play = [](engine::AudioPlayer*) {}) {
        Emit({{"audio", what}, {"id", id}});
        // The event is logged before the player is looked up, so the log shows the request even
        // when there is no player.
        if (engine::AudioPlayer* p = engine::Audio::Player()) play(p);
    }
};

// ---- Scene -------------------------------------------------------------------------------------

engine::RectTransform* Layer(const char* name, engine::Transform* parent) {
    auto* go = engine::GameObject::Create<engine::RectTransform>(name, parent);
    // The cast holds because the object was created with a RectTransform as its transform on the
    // line above.
    auto* rect = static_cast<engine::RectTransform*>(go->transform());
    // Anchors at opposite corners of the parent with no size difference make the layer fill it:
    // under a 1080 x 1920 canvas the layer is 1080 x 1920, and it follows the canvas if that
    // changes.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    return rect;
}

// Plain pointers into the engine's scene. The struct owns none of them, so it must not be used
// once the engine has been reset.
struct Scene {
    engine::GameObject* ui = nullptr;
    engine::Camera* uiCamera = nullptr;
    engine::Camera* agileCamera = nullptr;
    engine::Camera* boardCamera = nullptr;
};

// The object names matter beyond this function: fly and flygroup find their cameras by the name
// given in the script, and click looks up "UICamera". Renaming an object here breaks scripts that
// use it.
Scene BuildScene() {
    Scene s;
    engine::GameObject* cameraObject = engine::GameObject::Create("UICamera");
    cameraObject->transform()->localPosition = {0, 0, -10};
    s.uiCamera = cameraObject->AddComponent<engine::Camera>();
    // 1920 / 200 = 9.6. Taken as half the view's height in world units, that makes the view 19.2
    // units tall, or 100 pixels to a unit. The 0.01 scale of the "Agile" holder below rests on the
    // same ratio, so the two have to change together.
    s.uiCamera->orthographicSize = kHeight / 200.0f;
    s.uiCamera->backgroundColor = engine::Color(0.10f, 0.12f, 0.22f, 1.0f);
    engine::GameObject* agileObject = engine::GameObject::Create("AgileCamera");
    agileObject->transform()->localPosition = {0, 0, -10};
    s.agileCamera = agileObject->AddComponent<engine::Camera>();
    s.agileCamera->orthographicSize = kHeight / 200.0f;
    // Clearing nothing keeps the picture already drawn by the UI camera, on top of which this one
    // draws.
    s.agileCamera->clearFlags = engine::CameraClearFlags::Nothing;
    // It draws the flying carriers over the windows.
    s.agileCamera->depth = 10;
    // The board camera looks at another part of the world; flights convert its points.
    engine::GameObject* boardObject = engine::GameObject::Create("BoardCamera");
    // Moved 100 units along x, so the same screen point gives a world point 100 units away from
    // the UI camera's. A flight from one camera to the other therefore shows whether points are
    // converted properly.
    boardObject->transform()->localPosition = {100, 0, -10};
    s.boardCamera = boardObject->AddComponent<engine::Camera>();
    s.boardCamera->orthographicSize = kHeight / 200.0f;
    s.boardCamera->clearFlags = engine::CameraClearFlags::Nothing;
    // An empty mask means this camera draws nothing; it is there for turning screen points into
    // world points.
    s.boardCamera->cullingMask = 0;
    boardObject->AddComponent<AgileWorkingCamera>();
    cameraObject->AddComponent<AgileWorkingCamera>();
    // Carriers are scaled 100 to show their sprites at their size in pixels; their holder scales
    // them back to world units.
    engine::GameObject::Create("Agile")->transform()->localScale = {0.01f, 0.01f, 1.0f};
    s.ui = engine::GameObject::Create<engine::RectTransform>("UI");
    // The canvas is drawn by the UI camera, so world renderers in its windows (digit rows) are in
    // the same space as its controls.
    auto* canvas = s.ui->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = s.uiCamera;
    auto* scaler = s.ui->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = {static_cast<float>(kWidth), static_cast<float>(kHeight)};
    // Both layers are made here, before Run passes their parent to the window manager's InitLayer.
    Layer("Normal", s.ui->transform());
    Layer("PopUp", s.ui->transform());
    return s;
}

// Sounds are optional: a manifest that is absent, does not parse or has no "sounds" ends the
// function quietly, and an entry without a name or a file is skipped. File names are taken
// relative to the folder. The audio player is used without a null test, so Audio::Init has to come
// first, as it does in Run.
void RegisterSounds(const fs::path& folder) {
    std::ifstream in(folder / "manifest.json");
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    const auto json = engine::ParseJson(text.str());
    if (!json || !json->contains("sounds")) return;
    for (const auto& s : (*json)["sounds"])
        if (s.is_object() && s.contains("name") && s.contains("file"))
            engine::Audio::Player()->RegisterClipFile(s["name"].get<std::string>(),
                                                      (folder / s["file"].get<std::string>()).string());
}

// ---- The script --------------------------------------------------------------------------------

std::optional<std::vector<Command>> ReadScript(std::istream& in, ScriptError& error) {
    // The whole script is read and checked for known verbs and for the presence of arguments
    // before the engine starts, so a misspelt verb on the last line stops the run before a window
    // opens. Whether an argument makes sense is checked later, when its command runs.
    std::vector<Command> out;
    std::string text;
    int n = 0;
    // A new command needs its verb in one of these two lists as well as a branch in Runner::Run.
    // Without the entry here the script is refused while being read.
    static const std::vector<std::string> withArg = {"pop", "popsub", "show", "hide", "click", "validator",
                                                     "frames", "wait", "screenshot", "fly", "play2", "play3",
                                                     "flygroup", "effect", "count", "type", "page", "tab"};
    static const std::vector<std::string> bare = {"close", "back", "lockall", "unlockall"};
    while (std::getline(in, text)) {
        ++n;
        // The cut is made at the first '#' anywhere in the line, quoted or not, so "type a#b"
        // types "a".
        if (const auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        std::istringstream words(text);
        Command c;
        // Blank and comment lines are counted too, so the number in a message matches the line an
        // editor shows.
        c.line = n;
        if (!(words >> c.verb)) continue;
        // The argument keeps its inner spaces, so "type one two" passes "one two" on. With nothing
        // after the verb it stays empty, which the check below relies on.
        std::getline(words >> std::ws, c.arg);
        while (!c.arg.empty() && std::isspace(static_cast<unsigned char>(c.arg.back()))) c.arg.pop_back();
        const bool needs = std::find(withArg.begin(), withArg.end(), c.verb) != withArg.end();
        const bool none = std::find(bare.begin(), bare.end(), c.verb) != bare.end();
        if (!needs && !none) {
            error = {n, "unknown command " + c.verb};
            return std::nullopt;
        }
        // One comparison covers both mistakes. "pop" alone has needs true and empty true, so it is
        // refused; "close now" has both false, so it is refused too. When the two differ, the line
        // is well formed.
        if (needs == c.arg.empty()) {
            error = {n, c.verb + (needs ? " needs an argument" : " takes no argument")};
            return std::nullopt;
        }
        out.push_back(std::move(c));
    }
    return out;
}

// Runs the script between engine frames. Two kinds of wait hold it back: a count of frames still
// to pass and a point in game time still to be reached. The loop in Run calls RunUntilWait, steps
// the engine and then calls FramePassed, and this order is what makes the frame count exact.
class Runner {
public:
    explicit Runner(DemoState* state) : m_state(state) {}

    // Runs commands until one waits; false (with the error) when a command fails.
    bool RunUntilWait(std::vector<Command>::const_iterator& it, std::vector<Command>::const_iterator end,
                      ScriptError& error) {
        while (it != end) {
            // Tested before each command, the first included, so a call made during a wait returns
            // at once with nothing run. True here means "no error", not "finished": the caller
            // compares the iterator with the end to know that.
            if (m_framesLeft > 0 || engine::Time::time() < m_waitUntil) return true;
            // The iterator moves on before the command runs, so the next call resumes after it.
            // The reference stays valid because the script is not changed during the run.
            const Command& c = *it++;
            Emit({{"command", c.verb}, {"arg", c.arg}, {"line", c.line}});
            try {
                // An exception thrown while a command runs becomes a script error with that
                // command's line, so it ends the run through the normal shutdown.
                if (!Run(c, error)) return false;
            } catch (const std::exception& e) {
                error = {c.line, c.verb + " failed: " + e.what()};
                return false;
            }
        }
        return true;
    }
    // Needed apart from the iterator, because a script may end with a wait that still has to play
    // out after its last command was taken.
    bool Waiting() const { return m_framesLeft > 0 || engine::Time::time() < m_waitUntil; }
    // To be called once after each engine step. With "frames 3" the count goes 3, 2, 1, 0 over
    // three steps, and the next command runs after the third.
    void FramePassed() {
        if (m_framesLeft > 0) --m_framesLeft;
    }

private:
    // Turns a window name from the script into a C++ type. The typed null pointer is there just so
    // that the callback's template parameter can be deduced, and the callbacks do not use its
    // value. A new demo window needs its own line here, or commands naming it are refused.
    template <class F>
    bool ForWindow(const Command& c, ScriptError& error, F&& f) {
        if (c.arg == UIDemoPanel::kClassName) return f(static_cast<UIDemoPanel*>(nullptr)), true;
        if (c.arg == UIDemoDialog::kClassName) return f(static_cast<UIDemoDialog*>(nullptr)), true;
        if (c.arg == UIDemoConfirm::kClassName) return f(static_cast<UIDemoConfirm*>(nullptr)), true;
        if (c.arg == UIDemoWidgets::kClassName) return f(static_cast<UIDemoWidgets*>(nullptr)), true;
        error = {c.line, "no window " + c.arg};
        return false;
    }

    // A point given as "CAMERA X Y": a screen point under the named camera, as a world point.
    static bool ReadPoint(std::istringstream& in, engine::Vector3& out) {
        std::string camera;
        float x = 0, y = 0;
        // A malformed point and an unknown camera both return false, which is why Fly reports them
        // with one message that mentions both.
        if (!(in >> camera >> x >> y)) return false;
        engine::GameObject* go = engine::GameObject::Find(camera);
        engine::Camera* cam = go ? go->GetComponent<engine::Camera>() : nullptr;
        if (!cam) return false;
        out = cam->ScreenToWorldPoint({x, y, 0});
        return true;
    }

    // fly AGILE SPRITE CAMERA X Y CAMERA X Y
    // flygroup AGILE SPRITE COUNT SPACING CAMERA X Y
    bool Fly(const Command& c, ScriptError& error) {
        std::istringstream in(c.arg);
        std::string agile, sprite;
        // These are the values for a plain fly, which does not read them from the line.
        int count = 1;
        float spacing = 0;
        engine::Vector3 from, to;
        in >> agile >> sprite;
        const bool group = c.verb == "flygroup";
        if (group) in >> count >> spacing;
        // The order of the tests follows the order of the words: for fly the first point is the
        // start and the second the target, while flygroup gives the target alone. A bad count or
        // spacing has already put the stream in a failed state and is caught by the first test.
        if (!in || (!group && !ReadPoint(in, from)) || !ReadPoint(in, to)) {
            error = {c.line, c.verb + " needs AGILE SPRITE " + (group ? "COUNT SPACING CAMERA X Y" : "CAMERA X Y CAMERA X Y") +
                                 " with known cameras"};
            return false;
        }
        if (!group) {
            auto& flight = AgileManager::Mode1(agile);
            flight.Image(sprite).MoveFromTo(from, to).Play();
            // Asked for after Play, so that the event shows where the carrier is once the flight
            // has been started. Without a transform the flight goes on and no event is written.
            if (engine::Transform* t = flight.GetTrans()) {
                const engine::Vector3 p = t->position();
                Emit({{"carrier", t->gameObject()->name()}, {"x", p.x}, {"y", p.y}});
            }
            return true;
        }
        // The limit keeps a mistyped count from creating thousands of carriers; 0 and negative
        // counts are refused as well.
        if (count < 1 || count > 100) {
            error = {c.line, "flygroup takes 1 to 100 members"};
            return false;
        }
        // One group: its members fly from the animation camera's centre to the target, spaced
        // in time. A member is an empty carrier, so it shows the coin once it starts.
        using Args = AgileManager::ModeGroup::GroupEventArgs;
        // The calls before Play set up the group, and Play comes last. Both callbacks capture
        // their strings by value because they can run in later frames, after this function's
        // locals are gone.
        AgileManager::Mode1s(agile, count)
            .DelySapce(spacing)
            .MoveTo(to)
            .OnStart([sprite](const Args& e) {
                // The search includes inactive children, since the renderer may be hidden until
                // its member starts; it is switched on below. A member without an object or a
                // renderer is passed over, and no "member" event is written for it.
                engine::SpriteRenderer* renderer =
                    e.obj ? e.obj->GetComponentInChildren<engine::SpriteRenderer>(true) : nullptr;
                if (!renderer) return;
                renderer->gameObject()->SetActive(true);
                AppExtensions::SetSprite(renderer, std::string_view(sprite));
                Emit({{"group", "member"}, {"index", e.index}, {"carrier", e.obj->name()}});
            })
            .OnComplete([agile](const Args& e) {
                Emit({{"group", agile}, {"complete", true}, {"index", e.index}, {"omega", e.IsOmega}});
            })
            .Play();
        return true;
    }

    // play2 AGILE OBJECT, play3 AGILE OBJECT: the object found by name.
    bool PlayOn(const Command& c, ScriptError& error) {
        std::istringstream in(c.arg);
        std::string agile, object;
        in >> agile >> object;
        // An omitted object name is caught before the search and leads to the same error as a name
        // that is not found.
        engine::GameObject* target = object.empty() ? nullptr : engine::GameObject::Find(object);
        if (!target) {
            error = {c.line, c.verb + ": no active object " + object};
            return false;
        }
        if (c.verb == "play2") AgileManager::Mode2(agile, target).Play();
        else AgileManager::Mode3(agile, target).Play();
        return true;
    }

    // effect NAME OBJECT: a particle or clip effect placed on the object.
    bool Effect(const Command& c, ScriptError& error) {
        std::istringstream in(c.arg);
        std::string name, object;
        in >> name >> object;
        engine::GameObject* target = object.empty() ? nullptr : engine::GameObject::Find(object);
        if (!target) {
            error = {c.line, "effect: no active object " + object};
            return false;
        }
        std::shared_ptr<EffectBase> fx;
        // The script does not say which kind of effect a name stands for, so the particle kind is
        // tried first. It is kept when it has a particle, or when no object was made at all. An
        // object without a particle means the name is played as an animation instead.
        auto particle = EffectManager::CreateEffect<ParticleEffect>(name);
        if (particle->Particle() || !particle->EffectObj()) {
            fx = particle;
        } else {
            engine::GameObject* obj = particle->EffectObj();
            // The object made for the first try goes back to the pool hidden, so it does not stay
            // in the scene beside the one the animation effect uses.
            AgileManager::Pool().BackToPool(obj, SceneObjectPool::BackPoolMode::Hide);
            fx = EffectManager::CreateEffect<AnimationEffect>(name);
        }
        fx->SetTarget(target->transform(), true, false).SetScale(100, 100, 1).Play();
        return true;
    }

    // page N, tab N, count N SECONDS, type TEXT: the widgets of the shown "UIDemoWidgets".
    bool Widgets(const Command& c, ScriptError& error) {
        // The window is looked up for each command, because an earlier command may have closed it.
        // The tab bar is not among the parts tested here: ClickTab copes with its absence by
        // itself and reports the click as not accepted.
        auto* window = dynamic_cast<UIDemoWidgets*>(g_manager->TryGetWindow(UIDemoWidgets::kClassName));
        if (!window || !window->View() || !window->Digits() || !window->Score() || !window->Writer()) {
            error = {c.line, c.verb + ": the window UIDemoWidgets is not made"};
            return false;
        }
        if (c.verb == "type") {
            TextMeshWriterEffect* writer = window->Writer();
            // The text and the callback are set before StartEffect, so the effect starts on the
            // new line and its end is reported even if it comes at once.
            if (auto* text = writer->gameObject()->GetComponent<engine::TextGraphic>()) text->text = c.arg;
            writer->onFinished = [] { Emit({{"typed", "finished"}}); };
            writer->StartEffect();
            return true;
        }
        std::istringstream in(c.arg);
        int number = 0;
        float seconds = 0;
        in >> number;
        if (c.verb == "count") in >> seconds;
        // Anything left after the numbers is an error: "page 2" passes and "page 2 3" does not.
        // For count both numbers are required, as in "count 250 1.5".
        if (!in || !(in >> std::ws).eof()) {
            error = {c.line, c.verb + (c.verb == "count" ? " needs NUMBER SECONDS" : " needs a page number")};
            return false;
        }
        if (c.verb == "page") return window->View()->pageTo(number), true;
        // A refused tab click is not a script error. ClickTab logs whether it was accepted and the
        // script goes on, whereas page turns the view directly without asking the tab bar.
        if (c.verb == "tab") return window->ClickTab(number), true;
        NumberDrawer* digits = window->Digits();
        // Set before the count starts, so that a count that ends at once is still reported. The
        // digits and the score count separately to the same number and each writes its own
        // "finished" event.
        digits->OnNumberChangeFinished = [digits] { Emit({{"digits", digits->GetNumber()}, {"count", "finished"}}); };
        digits->SetNumber(number, seconds);
        engine::TextGraphic* score = window->Score();
        GameExtensions::DONumber(score, static_cast<float>(number), seconds,
                                 [score] { Emit({{"score", score->text}, {"count", "finished"}}); });
        return true;
    }

    // Picks the action for a verb that ReadScript has already accepted. In the branches of the
    // form "call, true" the comma drops what the call returned, so the script goes on whatever the
    // call did. The error at the end catches a verb that was listed in ReadScript but has no
    // branch here.
    bool Run(const Command& c, ScriptError& error) {
        StateUI& ui = StateCompanionSet::Of(*m_state)->UI;
        if (c.verb == "pop")
            return ForWindow(c, error, [&]<class T>(T*) { ui.Pop<UIWindowManager, T>(); });
        if (c.verb == "popsub")
            return ForWindow(c, error, [&]<class T>(T*) {
                ui.Get<UIWindowManager, T>();
                ui.PopSub<UIWindowManager, T>();
            });
        if (c.verb == "show")
            return ForWindow(c, error, [&]<class T>(T*) {
                ui.Get<UIWindowManager, T>();
                ui.Show<UIWindowManager, T>();
            });
        if (c.verb == "hide") return ForWindow(c, error, [&]<class T>(T*) { ui.Hide<UIWindowManager, T>(); });
        if (c.verb == "close") return ui.ClosePop<UIWindowManager>(), true;
        if (c.verb == "back") {
            // A key down followed by a key up makes one complete press, so the key is not left
            // held for later commands.
            engine::Input::Inject(engine::InputEvent::Key(engine::KeyCode::Escape, true));
            engine::Input::Inject(engine::InputEvent::Key(engine::KeyCode::Escape, false));
            return true;
        }
        if (c.verb == "lockall") return UIWindowManager::SetLockAllEvent(true), true;
        if (c.verb == "unlockall") return UIWindowManager::SetLockAllEvent(false), true;
        if (c.verb == "validator") return SetValidators(c, error);
        if (c.verb == "frames" || c.verb == "wait") {
            char* endPtr = nullptr;
            // The whole argument has to be a number, so "10x" is refused because parsing stops at
            // the x. Writing the range test as !(v >= 0) also refuses NaN, and the upper limit
            // refuses infinity and keeps the conversion to int below in range.
            const double v = std::strtod(c.arg.c_str(), &endPtr);
            if (!endPtr || *endPtr || !(v >= 0) || v > 1e6) {
                error = {c.line, c.verb + " takes a number from 0 to 1000000, not " + c.arg};
                return false;
            }
            // The fraction is dropped, so "frames 2.7" waits 2 frames. For wait, the deadline is a
            // point in game time worked out now: "wait 0.5" given at time 3.0 holds the script
            // until 3.5, however many frames that takes.
            if (c.verb == "frames") m_framesLeft = static_cast<int>(v);
            else m_waitUntil = engine::Time::time() + static_cast<float>(v);
            return true;
        }
        if (c.verb == "screenshot") {
            if (!engine::RenderSystem::SaveScreenshot(c.arg)) {
                error = {c.line, "the screenshot " + c.arg + " could not be written"};
                return false;
            }
            return true;
        }
        if (c.verb == "click") return Click(c, error);
        if (c.verb == "fly" || c.verb == "flygroup") return Fly(c, error);
        if (c.verb == "play2" || c.verb == "play3") return PlayOn(c, error);
        if (c.verb == "effect") return Effect(c, error);
        if (c.verb == "count" || c.verb == "type" || c.verb == "page" || c.verb == "tab") return Widgets(c, error);
        error = {c.line, "unknown command " + c.verb};
        return false;
    }

    bool SetValidators(const Command& c, ScriptError& error) {
        if (c.arg == "off") {
            // With "off" both hooks are emptied, which is a different case from "on", where they
            // are set and accept.
            g_manager->OnValidateWindowBackKey = nullptr;
            g_manager->OnClickValidate = nullptr;
            return true;
        }
        if (c.arg != "on" && c.arg != "refuse") {
            error = {c.line, "validator takes on, off or refuse, not " + c.arg};
            return false;
        }
        // The hooks outlive this call, so they capture the choice by value. A refusal is logged
        // here because the hook is where it is decided; an acceptance writes nothing.
        const bool accept = c.arg == "on";
        g_manager->OnValidateWindowBackKey = [accept](UIWindowManager::UIWindow* w) {
            if (!accept) Emit({{"backkey", "refused"}, {"window", w->Name()}});
            return accept;
        };
        g_manager->OnClickValidate = [accept](UIWindowManager::UIWindow* w) {
            if (!accept) Emit({{"click", "refused"}, {"window", w->Name()}});
            return accept;
        };
        return true;
    }

    bool Click(const Command& c, ScriptError& error) {
        // Splits at the first slash: "UIDemoDialog/Box/Yes" gives the window "UIDemoDialog" and
        // the path "Box/Yes". Without a slash the whole argument is the window name and the touch
        // lands on the centre of the window itself.
        const auto slash = c.arg.find('/');
        const std::string windowName = c.arg.substr(0, slash);
        UIWindowManager::UIWindow* window = g_manager->TryGetWindow(windowName);
        if (!window || !window->transform()) {
            error = {c.line, "no window " + windowName};
            return false;
        }
        engine::Transform* target = window->transform();
        if (slash != std::string::npos) target = target->Find(c.arg.substr(slash + 1));
        auto* rect = target ? dynamic_cast<engine::RectTransform*>(target) : nullptr;
        if (!rect) {
            error = {c.line, "no object " + c.arg};
            return false;
        }
        engine::Vector3 corners[4];
        // Corners 0 and 2 lie opposite each other, so their average is the centre, even for a
        // rotated object: (-1, -2) and (3, 4) give (1, 1).
        rect->GetWorldCorners(corners);
        // The canvas is drawn by the UI camera: its world points map to the screen through it.
        const engine::Vector3 centre{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f, 0.0f};
        engine::GameObject* cameraObject = engine::GameObject::Find("UICamera");
        engine::Camera* camera = cameraObject ? cameraObject->GetComponent<engine::Camera>() : nullptr;
        const engine::Vector3 screen = camera ? camera->WorldToScreenPoint(centre) : centre;
        const engine::Vector2 at{screen.x, screen.y};
        // Both events carry the same point, so this is a tap and not a drag. The touch is injected
        // as input rather than by calling the button, so windows in front, locks and validators
        // can affect it; the log tells what became of it.
        engine::Input::Inject(engine::InputEvent::Down(at));
        engine::Input::Inject(engine::InputEvent::Up(at));
        return true;
    }

    DemoState* m_state;
    // Frames still to pass before the next command.
    int m_framesLeft = 0;
    // Game time at which the script may go on. It starts at 0, so there is no wait at first.
    float m_waitUntil = 0.0f;
};

std::unique_ptr<engine::RenderBackend> OpenWindow(std::string& reason) {
    // A variable that is set but empty counts as not set.
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    // One of the three is enough. Testing them first gives the user a clear reason instead of a
    // general failure to make a window.
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        reason = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return nullptr;
    }
    std::unique_ptr<engine::RenderBackend> window = engine::SdlWindowBackend::Create(engine::SdlWindowOptions{});
    if (!window) reason = "the window could not be made";
    return window;
}

// Brings the engine up, runs the script and takes everything down again. Failures before the
// engine is set up return directly; from the loading loop on, an error sets the status and leaves
// its loop, so that the shutdown at the end still runs.
int Run(const std::string& scriptPath, const std::string& dataDirOption, bool headless) {
    // Owns the script file when one is given, while the pointer below is what gets read: either
    // this file or standard input.
    std::unique_ptr<std::istream> file;
    std::istream* in = &std::cin;
    if (!scriptPath.empty()) {
        file = std::make_unique<std::ifstream>(scriptPath);
        if (!*file) {
            std::fprintf(stderr, "ui_demo: cannot read the script %s\n", scriptPath.c_str());
            return 1;
        }
        in = file.get();
    }
    ScriptError error{0, {}};
    const std::optional<std::vector<Command>> script = ReadScript(*in, error);
    if (!script) {
        std::fprintf(stderr, "ui_demo: script line %d: %s\n", error.line, error.message.c_str());
        return 3;
    }

    std::unique_ptr<engine::RenderBackend> backend;
    if (headless) {
        backend = std::make_unique<engine::HeadlessBackend>(kWidth, kHeight, true);
    } else {
        std::string reason;
        backend = OpenWindow(reason);
        if (!backend) {
            std::fprintf(stderr, "ui_demo: no display available (%s); use --headless to run without a window\n",
                         reason.c_str());
            return 1;
        }
    }
    fs::path dataDir = dataDirOption;
    std::error_code ec;
    if (dataDir.empty()) {
        std::string pattern = (fs::temp_directory_path(ec) / "ui_demo-XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, which is why it gets writable
        // data and why the pattern holds the real folder name afterwards.
        if (!mkdtemp(pattern.data())) {
            std::fputs("ui_demo: cannot make a temporary data folder\n", stderr);
            return 1;
        }
        dataDir = pattern;
    }
    fs::create_directories(dataDir, ec);
    engine::PlayerPrefs::Open(dataDir / "prefs.db");
    engine::BundleCache::SetRoot(dataDir / "bundlecache");
    engine::PackagedBundles::SetRoot(UI_DEMO_PACKAGE);
    engine::Resources::SetGeneratedRoot(UI_DEMO_CATALOGUE);
    engine::Audio::Init(headless ? engine::AudioBackend::Null : engine::AudioBackend::Auto);
    RegisterSounds(UI_DEMO_SOUNDS);

    // The render system gets a plain pointer; the backend stays owned here. It is detached again
    // at the end of this function, before the unique_ptr destroys it.
    engine::RenderSystem::SetBackend(backend.get());
    engine::RenderSystem::InstallFrameHook();
    engine::Input::Install();
    engine::EventSystem::Install();
    engine::TweenManager::Install();
    engine::Time::SetTargetFrameRate(kFrameRate);
    StateCompanionSet::Install();
    // The log listeners are attached before the systems they report on are put to use, so events
    // from the very start of the run are logged.
    GameAudioManager::OnSoundRequested.AddListener([](const std::string& id) { Emit({{"sound", id}}); });
    GameAudioManager::Init(std::make_shared<DemoAudio>());
    AgileManager::OnEvent = [](const std::string& what, const std::string& agile, const std::string& mode) {
        Emit({{"agile", agile}, {"mode", mode}, {"event", what}, {"time", engine::Time::time()}});
    };
    EffectManager::OnEvent = [](const std::string& what, const std::string& name) {
        Emit({{"effect", name}, {"event", what}, {"time", engine::Time::time()}});
    };

    // The scene has to exist before the window manager, which is given its canvas and its camera a
    // few lines down.
    const Scene scene = BuildScene();
    AgileManager::SetAgileCamera(scene.agileCamera);
    UIWindowAnimation::DefaultAnimation = "20211130022507960UIStage";
    auto manager = std::make_unique<UIWindowManager>();
    g_manager = manager.get();
    manager->InitLayer(scene.ui->transform());
    manager->SetCamera(scene.uiCamera);
    manager->OnWindowStateChange.AddListener([](UIWindowManager::UIWindow* w) {
        Emit({{"window", w->Name()}, {"state", UIWindowManager::StateName(w->State())}, {"ShowMode", UIWindowManager::ModeName(w->ShowMode())},
              {"HideMode", UIWindowManager::ModeName(w->HideMode())}});
    });
    manager->OnWindowStateValidate = [](UIWindowManager::UIWindow*) { return true; };
    manager->OnWindowButtonBeforeClick.AddListener(
        [](UIWindowManager::UIWindow*, engine::Component*) { GameAudioManager::PlaySound("sound_button1"); });
    manager->OnWindowButtonDropped.AddListener([](UIWindowManager::UIWindow* w, engine::Component* c, const char* guard) {
        // The component can be null, in which case the event carries an empty button name.
        Emit({{"click", "dropped"}, {"window", w->Name()}, {"button", c ? c->gameObject()->name() : ""}, {"guard", guard}});
    });
    // The validators start accepting, as the shell's do.
    manager->OnValidateWindowBackKey = [](UIWindowManager::UIWindow*) { return true; };
    manager->OnClickValidate = [](UIWindowManager::UIWindow*) { return true; };

    // Created after the window manager is fully set up, so the app finds the manager and its hooks
    // in place from its first frame.
    engine::GameObject* loaderObject = engine::GameObject::Create("DemoLoader");
    loaderObject->AddComponent<DemoLoader>();
    GameBundleManager::Install();
    GameBundleManager::Init(RemoteServerType::Local, "");

    int status = 0;
    // Steps the engine until the demo state reports its bundles loaded. On a timeout the loop is
    // left with break instead of a return, so the script is skipped and the shutdown below is
    // still done.
    for (int frame = 0; !g_ready; ++frame) {
        if (frame >= kLoadFrames) {
            std::fputs("ui_demo: the demo's bundles did not load\n", stderr);
            status = 1;
            break;
        }
        engine::Engine::Step(backend->NextFrameDelta(kFrameRate));
    }
    if (status == 0) {
        // The state is fetched once loading has finished, when DemoState is the app's current
        // state; the Runner needs it to reach the state's window calls.
        auto* state = dynamic_cast<DemoState*>(App::Instance()->CurentState());
        Runner runner(state);
        auto it = script->cbegin();
        while (true) {
            // One pass runs the commands that are due, then one engine frame, then counts that
            // frame. Commands with no wait between them therefore all take place before the same
            // frame.
            if (!runner.RunUntilWait(it, script->cend(), error)) {
                std::fprintf(stderr, "ui_demo: script line %d: %s\n", error.line, error.message.c_str());
                status = 3;
                break;
            }
            // The run ends when the commands are used up and no wait is left. No extra frame is
            // stepped, so a script that ends in "pop" stops before that window is animated; close
            // it with frames or wait to see the result.
            if (it == script->cend() && !runner.Waiting()) break;
            if (!headless) engine::SdlInput::Poll(backend->width(), backend->height());
            engine::Engine::Step(backend->NextFrameDelta(kFrameRate));
            runner.FramePassed();
            // A request to quit, such as closing the window, ends the script early and leaves the
            // status at 0.
            if (engine::Input::quitRequested()) break;
        }
    }
    // The order matters. The engine quits while the manager, the backend and the stores still
    // exist. The global pointer is cleared before the manager is destroyed, so the app's update
    // cannot reach a dead object. The backend is detached while it is still alive, and audio and
    // preferences close last.
    engine::Engine::Quit();
    g_manager = nullptr;
    manager.reset();
    engine::Engine::Reset();
    engine::RenderSystem::SetBackend(nullptr);
    engine::Audio::Shutdown();
    engine::PlayerPrefs::Close();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"The window road on screen: windows opened, animated and closed by a script"};
    std::string script, dataDir;
    bool headless = false;
    app.add_option("--script", script, "script file (standard input when omitted)");
    app.add_option("--data-dir", dataDir, "folder of the preference store (a fresh temporary folder when omitted)");
    app.add_flag("--headless", headless, "run without a window, on the silent audio device");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Asking for help also arrives as a ParseError, with exit code 0, and stays a success. The
        // library's other codes are folded into 1, the code this tool uses for a bad command line.
        const int code = app.exit(e);
        return code == 0 ? 0 : 1;
    }
    return Run(script, dataDir, headless);
}
