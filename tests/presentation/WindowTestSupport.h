/*
 * Lets window tests drive a real UIWindowManager over a small scene and read back, as text
 * entries, which hooks the windows ran. WindowFixture installs the animation tables, clears the
 * journal and builds the scene before it hands the root to the manager. A test then gets its
 * windows from Make, which builds an object whose schema id points into those tables and passes it
 * to UIWindowManager::Create. Frames moves the engine and the manager on together, and the hooks
 * add to the shared journal as they run.
 */
#pragma once
// A scene with the interface root "UI" ("Normal" and "PopUp"), the window manager and windows that
// write every hook they run into one journal.

#include <memory>
#include <string>
#include <vector>

#include "PresentationTestSupport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RectTransform.h"
#include "presentation/windows/UIWindowManager.h"

namespace presentation_test {

using Window = UIWindowManager::UIWindow;
using WState = UIWindowManager::UIWindowState;
using WMode = UIWindowManager::WindowMode;

// A template's error line for a picture it names, which a window built without the art bundles
// cannot find.
inline bool IsMissingSpriteLine(const std::string& line) {
    // Both halves must be present, so another error that merely mentions a sprite or a bundle does
    // not count.
    return line.find(": sprite ") != std::string::npos && line.find("is not in a loaded bundle") != std::string::npos;
}

// One vector for the whole program, since a static in an inline function is shared by the source
// files that include it. Entries stay until WindowFixture::SetUp clears them.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class JournalWindow : public Window {
public:
    void BeforeCreate() override { Note("BeforeCreate"); }
    void OnBackKey() override { Note("OnBackKey"); }
    // Optional per-frame callback. OnUpdate itself writes no entry, so the journal does not depend
    // on how many frames ran.
    std::function<void()> onUpdate;
    std::function<void()> onPreShow;
    using Window::AddClickEvent;
    using Window::AddToggleEvent;
    using Window::GetChildComponent;
    using Window::IsPopFrom;

protected:
    void OnCreate() override { Note("OnCreate"); }
    void OnPreShow() override {
        // Noted before the callback runs, so entries the callback causes come after this one.
        Note("OnPreShow");
        if (onPreShow) onPreShow();
    }
    void OnShowOver() override { Note("OnShowOver"); }
    void OnPreHide() override { Note("OnPreHide"); }
    void OnHideOver() override { Note("OnHideOver"); }
    void OnIdleOver() override { Note("OnIdleOver"); }
    void OnUpdate() override {
        if (onUpdate) onUpdate();
    }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const std::string& hook) { Journal().push_back(Name() + "." + hook); }
};

struct UIA : JournalWindow {
    static constexpr const char* kClassName = "UIA";
};
struct UIB : JournalWindow {
    static constexpr const char* kClassName = "UIB";
};
struct UIC : JournalWindow {
    static constexpr const char* kClassName = "UIC";
};

// Schema "S": the root scales in and out in 0.2 s, nothing idles. "S2": the same with two parts
// that slide; "Loop": a root that loops.
inline Tables WindowTables() {
    // Names link the tables: schema "S" has Show "in", Agile "in" lists "grow" with useScale, and
    // TweenerScale "grow" goes from 0.5 to 1 in 0.2 s. Renaming a row means renaming it wherever
    // another table refers to it.
    Tables t;
    t.texts["TweenerScale"] = R"({"values": [
        {"id": "grow", "duration": 0.2, "scaleType": 5, "from": {"x": 0.5, "y": 0.5, "z": 1}, "to": {"x": 1, "y": 1, "z": 1}},
        {"id": "shrink", "duration": 0.2, "scaleType": 5, "from": {"x": 1, "y": 1, "z": 1}, "to": {"x": 0.5, "y": 0.5, "z": 1}}]})";
    t.texts["TweenerPos"] = R"({"values": [
        {"id": "slideShort", "duration": 0.1, "from": {"x": -1}},
        {"id": "slideLong", "duration": 0.4, "from": {"x": -1}},
        {"id": "wiggle", "type": 1, "duration": 0.3, "to": {"y": 0.1}}]})";
    // In "S2" the root takes 0.2 s to show, t1 0.1 s and t2 0.4 s, so the three animations have
    // different lengths.
    t.texts["WindowSchema"] = R"({"values": [
        {"objectId": "S", "Show": "in", "Hide": "out"},
        {"objectId": "S2", "Show": "in", "Hide": "out",
         "ShowSubs": [{"objectId": "t1", "agile": "short"}, {"objectId": "t2", "agile": "long"}],
         "IdleSubs": [{"objectId": "t1", "agile": "wiggle"}]},
        {"objectId": "Lost", "Show": "in", "ShowSubs": [{"objectId": "ghost", "agile": "short"}]},
        {"objectId": "Parts", "ShowSubs": [{"objectId": "t1", "agile": "short"}, {"objectId": "t2", "agile": "wiggle"}]}]})";
    t.texts["Agile"] = R"({"values": [
        {"Name": "in", "datas": [{"name": "grow", "useScale": true}]},
        {"Name": "out", "datas": [{"name": "shrink", "useScale": true}]},
        {"Name": "short", "datas": [{"name": "slideShort", "usePos": true}]},
        {"Name": "long", "datas": [{"name": "slideLong", "usePos": true}]},
        {"Name": "wiggle", "datas": [{"name": "wiggle", "usePos": true}]}]})";
    return t;
}

class WindowFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        WindowTables().Install();
        Journal().clear();
        ui = engine::GameObject::Create<engine::RectTransform>("UI");
        ui->AddComponent<engine::Canvas>();
        engine::GameObject::Create<engine::RectTransform>("Normal", ui->transform());
        engine::GameObject::Create<engine::RectTransform>("PopUp", ui->transform());
        manager = std::make_unique<UIWindowManager>();
        // Both layer objects already exist when the manager is given their root.
        manager->InitLayer(ui->transform());
        // Set through the class, not through this manager, so each test starts unlocked whatever
        // the one before it did.
        UIWindowManager::SetLockAllEvent(false);
    }
    void TearDown() override {
        // Reverse of SetUp: the manager goes before the base class tears down.
        manager.reset();
        SceneFixture::TearDown();
    }
    // A window object with its animation component (schema `schema`) and optional parts.
    engine::GameObject* MakeWindowObject(const std::string& name, const std::string& schema = "S",
                                         const std::vector<std::string>& parts = {},
                                         UIWindowAnimation::LayerType layer = UIWindowAnimation::LayerType::PopUp) {
        engine::GameObject* root = engine::GameObject::Create<engine::RectTransform>(name);
        auto* animation = root->AddComponent<UIWindowAnimation>();
        animation->id = schema;
        animation->layerType = layer;
        for (const std::string& part : parts) {
            engine::GameObject* child = engine::GameObject::Create<engine::RectTransform>(part, root->transform());
            // The part's name is also its agile id, the counterpart of objectId in the schema:
            // "S2" wants the parts "t1" and "t2".
            child->AddComponent<UIAgileObject>()->id = part;
        }
        return root;
    }
    template <class T>
    T* Make(const std::string& schema = "S", const std::vector<std::string>& parts = {}) {
        // The layer stays at the default PopUp; for another one, call MakeWindowObject and
        // UIWindowManager::Create directly.
        return UIWindowManager::Create<T>(MakeWindowObject(T::kClassName, schema, parts));
    }
    // Frames with the manager ticked, as the game's frame hook does.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::Engine::Step(kFrame);
            manager->Update();
        }
    }
    // Adding 0.5 rounds to the nearest frame count. With a kFrame of 1/60, 0.2 s may divide to
    // just under 12, which the cast alone would cut to 11.
    void RunWindows(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }

    engine::GameObject* ui = nullptr;
    std::unique_ptr<UIWindowManager> manager;
};

}  // namespace presentation_test
