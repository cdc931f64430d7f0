#pragma once
// The one registry of the game's windows, and the window base class.
//
// Every window is an instance of a class derived from UIWindowManager::UIWindow, registered under
// its class name (kClassName) and bound to one display object made from the template object of
// the same name through the scene object pool, under the layer node "Normal" or "PopUp". The
// manager keeps the current pop window and a stack of pop windows that a sub pop covered, opens
// and closes windows in the modes Pop, PopSub and Normal, ticks every window once a frame,
// delivers the back key to the current pop window one frame after it went down, and raises the
// events through which the game plays the click sound, refuses clicks, follows window state
// changes and gates the back key.
//
// The typed operations are static and act on the one manager (Instance()), so that the state's
// window record can call them as StateUI::Create<UIWindowManager, T>(...) does. A window
// destroyed but not yet dropped by Update counts as gone for every lookup.

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "framework/kernel/StateWindows.h"
#include "presentation/windows/UIWindowAnimation.h"

namespace engine {
class Camera;
}

class UIWindowManager final : public StateUI::WindowHost {
public:
    enum class UIWindowState { None = 0, Show = 1, Showing = 2, Hide = 3, Hiding = 4, Destory = 5 };
    enum class WindowMode { None = 0, Pop = 1, PopSub = 2, Normal = 3 };
    class IMode {
    public:
        virtual ~IMode() = default;
    };
    class UIWindow;

    static constexpr float FastClickSpace = 0.3f;

    // Becomes the one manager; a second one throws "重复的单件UIWindowManager".
    UIWindowManager();
    ~UIWindowManager() override;
    UIWindowManager(const UIWindowManager&) = delete;
    UIWindowManager& operator=(const UIWindowManager&) = delete;
    static UIWindowManager* Instance() { return s_instance; }

    // Finds "Normal" and "PopUp" below the root (deep search by name); a missing one throws.
    void InitLayer(engine::Transform* root);
    void SetCamera(engine::Camera* camera) { m_camera = camera; }
    engine::Camera* GetCamera() const { return m_camera.get(); }
    engine::Vector2 Resolution() const;
    engine::RectTransform* layerNormal() const { return m_layerNormal.get(); }
    engine::RectTransform* layerPopUp() const { return m_layerPopUp.get(); }

    const std::vector<std::unique_ptr<UIWindow>>& GetUIWindows() const { return m_windows; }
    bool IsNoUIWindows() const;
    int WaittingToPopCount() const { return static_cast<int>(m_stackPopWindows.size()); }
    UIWindow* TryGetWindow(std::string_view name) const;
    std::string GetCurrentPopPath() const;
    static void SetLockAllEvent(bool isLock);
    static bool IsAllEventLocked() { return m_lockAllEvent; }
    void Update();

    // Events. The three predicates are single functions: when set and false, they refuse.
    std::function<bool(UIWindow*)> OnClickValidate;
    engine::Event<UIWindow*, engine::Component*> OnWindowButtonBeforeClick;
    engine::Event<UIWindow*, engine::Component*> OnWindowButtonAfterClick;
    engine::Event<UIWindow*> OnWindowStateChange;
    std::function<bool(UIWindow*)> OnWindowStateValidate;
    std::function<bool(UIWindow*)> OnValidateWindowBackKey;
    engine::Event<engine::Transform*> OnWindowCreate;
    // Raised when a wrapped button click is dropped before anything else runs, with the guard
    // that dropped it ("lock all", "window locked", "fast click"); for tools that trace clicks.
    engine::Event<UIWindow*, engine::Component*, const char*> OnWindowButtonDropped;

    // The window record's questions, by name.
    bool HasLoad(const std::string& name) override { return TryGetWindow(name) != nullptr; }
    bool IsActive(const std::string& name) override;
    void DestoryWindow(const std::string& name) override;

    // ---- Typed operations on the one manager ----------------------------------------------
    template <class T>
    static T* Create(std::string windowName = {});
    template <class T>
    static T* Create(engine::GameObject* windowObj);
    template <class T>
    static T* Get();
    template <class T>
    static T* Get(const std::string& windowName);
    template <class T>
    static bool HasLoad();
    template <class T>
    static bool IsActive();
    template <class T>
    static void Destory();
    template <class T>
    static void Show();
    template <class T>
    static void Show(UIWindow* window);
    template <class T>
    static void ShowWithoutAnim();
    template <class T>
    static void ShowWithoutAnim(UIWindow* window);
    template <class T>
    static void Hide();
    template <class T>
    static void Hide(UIWindow* window);
    template <class T>
    static void HideWithoutAnim();
    template <class T>
    static void HideWithoutAnim(UIWindow* window);
    template <class T>
    static T* Pop();
    template <class T, class W>
    static W* Pop(W* window);
    template <class T>
    static T* PopSub();
    template <class T, class W>
    static W* PopSub(W* window);
    static void ClosePop();
    static void ClearWindowStack();
    static UIWindow* CurrentPop();

    // The value names of the enumerations ("Showing", "PopSub"), as logs and messages show them.
    static const char* StateName(UIWindowState s);
    static const char* ModeName(WindowMode m);

    // The registry name of a window class.
    template <class T>
    static std::string ClassName() {
        return T::kClassName;
    }

private:
    friend class UIWindow;
    static UIWindowManager& Require();
    template <class T>
    static T* Cast(UIWindow* window, const std::string& name);
    // Makes, binds and registers a window built by `make` (already past BeforeCreate).
    void Register(std::unique_ptr<UIWindow> window, engine::GameObject* object, const std::string& name,
                  const std::string& className);
    engine::GameObject* TakeTemplate(const std::string& name);
    void PopStep(UIWindow* window);
    void PopSubStep(UIWindow* window);
    void ClosePopNow();

    static inline UIWindowManager* s_instance = nullptr;
    static inline bool m_lockAllEvent = false;
    std::vector<std::unique_ptr<UIWindow>> m_windows;
    std::vector<UIWindow*> m_stackPopWindows;  // the back is the top
    std::map<std::string, std::unique_ptr<IMode>, std::less<>> m_uiModes;
    UIWindow* m_currentPop = nullptr;
    engine::Ref<engine::RectTransform> m_layerNormal;
    engine::Ref<engine::RectTransform> m_layerPopUp;
    engine::Ref<engine::Camera> m_camera;
    bool m_pressBackKey = false;
};

class UIWindowManager::UIWindow {
public:
    using UIWindowState = UIWindowManager::UIWindowState;
    using WindowMode = UIWindowManager::WindowMode;

    UIWindow() = default;
    virtual ~UIWindow() = default;
    UIWindow(const UIWindow&) = delete;
    UIWindow& operator=(const UIWindow&) = delete;

    engine::Transform* transform() const { return m_transform.get(); }
    UIWindowState State() const { return m_state; }
    WindowMode ShowMode() const { return m_showMode; }
    WindowMode HideMode() const { return m_hideMode; }
    int ShowCount() const { return m_showCount; }
    const std::string& Name() const { return m_name; }
    int Id() const { return m_id; }
    engine::Camera* uiCamera() const { return m_uiCamera.get(); }
    UIWindow* PopFrom = nullptr;

    bool Activite() const { return m_state == UIWindowState::Show || m_state == UIWindowState::Showing; }
    float ActiveDuration() const;
    bool IsTestMode() const;
    UIWindowAnimation::LayerType GetLayerType() const;
    bool IsEventLocked() const { return m_lockEvent; }
    UIWindowAnimation* windowAnimation() const { return m_windowAnimation.get(); }

    void Bind(engine::GameObject* windowObject, const std::string& windowName, engine::Camera* camera);
    void Show(bool withAnim = true);
    // Throws when the show and hide modes do not match (before anything else happens).
    void Hide(bool withAnim = true);
    void SetShowMode(WindowMode mode) { m_showMode = mode; }
    void SetHideMode(WindowMode mode) { m_hideMode = mode; }
    void SetOnPreShow(std::function<void()> action);
    void SetOnHideOver(std::function<void()> action);
    void LockEvent() { m_lockEvent = true; }
    void UnLockEvent() { m_lockEvent = false; }
    void TriggerBackKey();
    void DestoryWindow();
    void Update();

    virtual void BeforeCreate() {}
    virtual void OnBackKey();

protected:
    virtual void OnCreate() {}
    virtual void OnPreShow() {}
    virtual void OnShowOver() {}
    virtual void OnPreHide() {}
    virtual void OnHideOver() {}
    virtual void OnIdleOver() {}
    virtual void OnWindowHideOver() {}
    virtual void OnWindowShowOver() {}
    virtual void OnUpdate() {}
    virtual void OnDestroy() {}

    // Child lookups by exact name (the node itself, then its subtree in pre-order).
    template <class T>
    T* GetChildComponent(std::string_view name);
    template <class T>
    T* GetChildComponent(std::string_view name, engine::Transform* trans);
    template <class T>
    std::vector<T*> GetChildComponents(std::string_view transName = {});
    template <class T>
    bool IsPopFrom();

    void AddClickEvent(engine::Button* button, std::function<void()> action, const std::string& sound = {});
    void AddClickEvent(std::string_view buttonName, std::function<void()> action);
    void AddClickEvent(engine::GameObject* obj, std::function<void(engine::PointerEventData&)> action);
    void AddToggleEvent(engine::Toggle* toggle, std::function<void(bool)> action);
    void AddInputEvent(engine::InputField* input, std::function<void(const std::string&)> action);

    template <class T>
    void RegisterMode(std::unique_ptr<T> mode);
    template <class T>
    T* GetMode();
    template <class T>
    void ResetMode();

    void Log(const std::string& msg) const;
    void LogError(const std::string& msg) const;
    void LogError(const std::exception& e) const;

    // The mode key: the window's own class name (also for a window registered under another).
    const std::string& ModeKey() const { return m_className; }

    std::function<void()> m_preShowCallback;
    std::function<void()> m_hideOverCallback;

private:
    friend class UIWindowManager;
    static engine::Transform* FindByName(engine::Transform* node, std::string_view name);
    void OnPlayOver();
    void OnWindowAnimationOver();
    void Notify();
    void ShowSteps(bool withAnim);
    void HideSteps(bool withAnim);
    // Runs the steps of a show, a hide or their end; a fault is logged and settled.
    void Guarded(const std::function<void()>& steps);
    void GuardFault(const std::exception* e);
    void ClickGuard(engine::Component* control, const std::function<void()>& action);
    void ClickFault(const char* kind, const engine::Component* control, const std::exception* e) const;
    // Ends a show or hide that a caught fault left half way, so the window never hangs.
    void SettleAfterFault();

    engine::Ref<engine::Transform> m_transform;
    engine::Ref<engine::GameObject> m_object;
    engine::Ref<engine::Camera> m_uiCamera;
    engine::Ref<UIWindowAnimation> m_windowAnimation;
    UIWindowState m_state = UIWindowState::None;
    WindowMode m_showMode = WindowMode::None;
    WindowMode m_hideMode = WindowMode::None;
    int m_showCount = 0;
    std::string m_name;
    std::string m_className;
    int m_id = 0;
    float m_startActiveTime = 0.0f;
    float m_endActiveTime = 0.0f;
    float m_fastClickTime = 0.0f;
    bool m_lockEvent = false;
    // Lives as long as the window; listeners on controls hold a weak copy.
    std::shared_ptr<UIWindow*> m_self = std::make_shared<UIWindow*>(this);
};

// ---- Templates ---------------------------------------------------------------------------------

template <class T>
T* UIWindowManager::Cast(UIWindow* window, const std::string& name) {
    if (!window) return nullptr;
    T* typed = dynamic_cast<T*>(window);
    if (!typed) throw std::logic_error("Window:" + name + " is registered with another class than " + ClassName<T>());
    return typed;
}

template <class T>
T* UIWindowManager::Create(std::string windowName) {
    static_assert(std::is_base_of_v<UIWindow, T>, "a window class derives from UIWindowManager::UIWindow");
    UIWindowManager& m = Require();
    if (windowName.empty()) windowName = ClassName<T>();
    if (UIWindow* existing = m.TryGetWindow(windowName)) return Cast<T>(existing, windowName);
    auto window = std::make_unique<T>();
    window->BeforeCreate();
    engine::GameObject* object = m.TakeTemplate(windowName);
    if (!object) throw std::runtime_error("Window:" + windowName + "不存在!请检查资源文件!");
    T* raw = window.get();
    m.Register(std::move(window), object, windowName, ClassName<T>());
    return raw;
}

template <class T>
T* UIWindowManager::Create(engine::GameObject* windowObj) {
    UIWindowManager& m = Require();
    const std::string name = ClassName<T>();
    if (UIWindow* existing = m.TryGetWindow(name)) return Cast<T>(existing, name);
    if (!windowObj) throw std::runtime_error("Window:" + name + "不存在!请检查资源文件!");
    auto window = std::make_unique<T>();
    window->BeforeCreate();
    T* raw = window.get();
    m.Register(std::move(window), windowObj, name, name);
    return raw;
}

template <class T>
T* UIWindowManager::Get() {
    const std::string name = ClassName<T>();
    if (UIWindow* w = Require().TryGetWindow(name)) return Cast<T>(w, name);
    return Create<T>(name);
}

template <class T>
T* UIWindowManager::Get(const std::string& windowName) {
    return Cast<T>(Require().TryGetWindow(windowName), windowName);
}

template <class T>
bool UIWindowManager::HasLoad() {
    return s_instance && s_instance->TryGetWindow(ClassName<T>()) != nullptr;
}

template <class T>
bool UIWindowManager::IsActive() {
    if (!s_instance) return false;
    UIWindow* w = s_instance->TryGetWindow(ClassName<T>());
    return w && w->Activite();
}

template <class T>
void UIWindowManager::Destory() {
    if (T* w = Get<T>()) w->DestoryWindow();
}

template <class T>
void UIWindowManager::Show() {
    Show<T>(Create<T>());
}

template <class T>
void UIWindowManager::Show(UIWindow* window) {
    if (!window || window->Activite()) return;
    window->SetShowMode(WindowMode::Normal);
    window->Show(true);
}

template <class T>
void UIWindowManager::ShowWithoutAnim() {
    ShowWithoutAnim<T>(Create<T>());
}

template <class T>
void UIWindowManager::ShowWithoutAnim(UIWindow* window) {
    if (!window || window->Activite()) return;
    window->SetShowMode(WindowMode::Normal);
    window->Show(false);
}

template <class T>
void UIWindowManager::Hide() {
    if (!s_instance) return;
    Hide<T>(Cast<T>(s_instance->TryGetWindow(ClassName<T>()), ClassName<T>()));
}

template <class T>
void UIWindowManager::Hide(UIWindow* window) {
    if (!window || !window->Activite()) return;
    window->SetHideMode(WindowMode::Normal);
    window->Hide(true);
}

template <class T>
void UIWindowManager::HideWithoutAnim() {
    if (!s_instance) return;
    HideWithoutAnim<T>(Cast<T>(s_instance->TryGetWindow(ClassName<T>()), ClassName<T>()));
}

template <class T>
void UIWindowManager::HideWithoutAnim(UIWindow* window) {
    if (!window || !window->Activite()) return;
    window->SetHideMode(WindowMode::Normal);
    window->Hide(false);
}

template <class T>
T* UIWindowManager::Pop() {
    T* w = Create<T>();
    if (!w->Activite()) Require().PopStep(w);
    return w;
}

template <class T, class W>
W* UIWindowManager::Pop(W* window) {
    if (!window || window->Activite()) return window;
    Require().PopStep(window);
    return window;
}

template <class T>
T* UIWindowManager::PopSub() {
    T* w = Create<T>();
    if (!w->Activite()) Require().PopSubStep(w);
    return w;
}

template <class T, class W>
W* UIWindowManager::PopSub(W* window) {
    if (!window || window->Activite()) return window;
    Require().PopSubStep(window);
    return window;
}

template <class T>
T* UIWindowManager::UIWindow::GetChildComponent(std::string_view name) {
    engine::Transform* node = transform();
    if (!node) return nullptr;
    engine::Transform* found = FindByName(node, name);
    if (!found) {
        LogError("cloud not found " + std::string(name));
        return nullptr;
    }
    return found->gameObject()->GetComponent<T>();
}

template <class T>
T* UIWindowManager::UIWindow::GetChildComponent(std::string_view name, engine::Transform* trans) {
    engine::Transform* found = trans ? FindByName(trans, name) : nullptr;
    return found ? found->gameObject()->GetComponent<T>() : nullptr;
}

template <class T>
std::vector<T*> UIWindowManager::UIWindow::GetChildComponents(std::string_view transName) {
    std::vector<T*> list;
    engine::Transform* node = transform();
    if (!node) return list;
    if (transName.find_first_not_of(" \t\r\n") != std::string_view::npos) node = node->Find(transName);
    if (!node) return list;
    // The node's own components first, then those of its active descendants.
    for (T* c : node->gameObject()->GetComponents<T>()) list.push_back(c);
    for (engine::Transform* child : node->children())
        if (child->gameObject()->activeInHierarchy())
            for (T* c : child->gameObject()->GetComponentsInChildren<T>(false)) list.push_back(c);
    return list;
}

template <class T>
bool UIWindowManager::UIWindow::IsPopFrom() {
    UIWindowManager* m = UIWindowManager::Instance();
    const std::string name = ClassName<T>();
    if (!m || !m->TryGetWindow(name)) return false;
    // A pop during an unfinished hide can make two windows point at each other: stop when a
    // window comes again.
    std::vector<const UIWindow*> seen;
    const UIWindow* w = this;
    while (w && w->Name() != name) {
        if (std::find(seen.begin(), seen.end(), w) != seen.end()) return false;
        seen.push_back(w);
        if (!w->PopFrom) break;
        w = w->PopFrom;
    }
    return w && w->Name() == name;
}

template <class T>
void UIWindowManager::UIWindow::RegisterMode(std::unique_ptr<T> mode) {
    UIWindowManager& m = Require();
    m.m_uiModes.try_emplace(ModeKey(), std::move(mode));
}

template <class T>
T* UIWindowManager::UIWindow::GetMode() {
    UIWindowManager& m = Require();
    auto it = m.m_uiModes.find(ModeKey());
    return it == m.m_uiModes.end() ? nullptr : dynamic_cast<T*>(it->second.get());
}

template <class T>
void UIWindowManager::UIWindow::ResetMode() {
    UIWindowManager& m = Require();
    if (!m.m_uiModes.count(ModeKey())) m.m_uiModes.emplace(ModeKey(), std::make_unique<T>());
}
