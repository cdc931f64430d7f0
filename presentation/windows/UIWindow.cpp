/*
 * Runs the life of one window: binding to its object, showing, hiding, destruction, and the input
 * wired to its controls. Bind comes first; Show and Hide then move m_state to Showing or Hiding,
 * run the hooks and start an animation, and OnPlayOver completes the change when it ends. Without
 * animation the same call goes on to the final state. m_lockEvent is set when a transition starts
 * and released once the window is shown; ClickGuard and the toggle and input handlers read it.
 * Exceptions from the steps of Show, Hide and OnPlayOver end in Guarded, which logs them and
 * settles a half-finished transition.
 */
#include <exception>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/logging/SafeCall.h"
#include "presentation/windows/UIWindowManager.h"

namespace {

constexpr const char* kWindowTag = "UIWindow";
constexpr const char* kManagerTag = "UIWindowManager";

float Now() { return engine::Time::time(); }

}  // namespace

using UIWindow = UIWindowManager::UIWindow;

// OnPlayOver takes both stamps, the start when a show animation has ended and the end when a hide
// animation has.
float UIWindow::ActiveDuration() const {
    return Activite() ? Now() - m_startActiveTime : m_endActiveTime - m_startActiveTime;
}

bool UIWindow::IsTestMode() const { return m_windowAnimation && m_windowAnimation->IsTestMode; }

// Answers Normal as long as no animation component is stored, as before Bind.
UIWindowAnimation::LayerType UIWindow::GetLayerType() const {
    return m_windowAnimation ? m_windowAnimation->layerType : UIWindowAnimation::LayerType::Normal;
}

void UIWindow::Log(const std::string& msg) const { GameDebug::Log(kWindowTag, "[" + m_name + "] " + msg); }
void UIWindow::LogError(const std::string& msg) const { GameDebug::LogError(kWindowTag, "[" + m_name + "] " + msg); }
void UIWindow::LogError(const std::exception& e) const { GameDebug::LogError(kWindowTag, "[" + m_name + "] " + e.what()); }

// Throws when the object has no UIWindowAnimation; by then the object, name and id are already
// stored and the object is active.
void UIWindow::Bind(engine::GameObject* windowObject, const std::string& windowName, engine::Camera* camera) {
    m_uiCamera = camera;
    m_object = windowObject;
    m_transform = windowObject->transform();
    windowObject->SetActive(true);
    m_name = windowName;
    m_id = windowObject->GetInstanceID();
    UIWindowAnimation* animation = windowObject->GetComponent<UIWindowAnimation>();
    if (!animation) throw std::runtime_error("Please Add script UIWindowAnimation!");
    m_windowAnimation = animation;
    UIWindowManager& m = UIWindowManager::Require();
    // Only PopUp has a layer of its own here; every other type goes to the normal layer. Without a
    // layer the object keeps its parent.
    engine::Transform* layer = animation->layerType == UIWindowAnimation::LayerType::PopUp ? m.layerPopUp() : m.layerNormal();
    if (layer) windowObject->transform()->SetParent(layer, false);
    windowObject->SetActive(false);
    OnCreate();
    animation->BindWindow();
    // The listeners hold a weak handle instead of the bare window pointer, so an animation event
    // that arrives after the handle has expired does nothing.
    std::weak_ptr<UIWindow*> self = m_self;
    animation->OnWindowPlayOver.AddListener([self] {
        if (auto w = self.lock()) (*w)->OnPlayOver();
    });
    animation->OnAllComplete([self] {
        if (auto w = self.lock()) (*w)->OnWindowAnimationOver();
    });
    // Input stays locked from here until the first show has completed.
    m_lockEvent = true;
}

// Callers set m_state first, so listeners read the new state. A validator that answers false
// suppresses only the event; the state change stands.
void UIWindow::Notify() {
    UIWindowManager* m = UIWindowManager::Instance();
    if (!m) return;
    if (m->OnWindowStateValidate && !m->OnWindowStateValidate(this)) return;
    m->OnWindowStateChange.Invoke(this);
}

void UIWindow::Guarded(const std::function<void()>& steps) {
    try {
        steps();
    } catch (const std::exception& e) {
        GuardFault(&e);
    } catch (...) {
        GuardFault(nullptr);
    }
}

// A null e stands for an exception that is not a std::exception and so has no message.
void UIWindow::GuardFault(const std::exception* e) {
    GameDebug::LogError(kManagerTag, m_name + (e ? e->what() : "unknown exception"));
    SettleAfterFault();
}

void UIWindow::SettleAfterFault() {
    // A show or hide that a fault stopped half way would leave the window locked in Showing or
    // Hiding for ever (and a state waiting for it would never finish loading): it ends here,
    // without animation, as hidden.
    if (m_state != UIWindowState::Showing && m_state != UIWindowState::Hiding) return;
    // Read before m_state is overwritten: a failed show has to switch off the object again, since
    // ShowSteps may already have activated it. A fault in OnShowOver does not get this far,
    // because the state is Show by then and the window stays open.
    const bool failedShow = m_state == UIWindowState::Showing;
    m_state = UIWindowState::Hide;
    m_showMode = WindowMode::None;
    if (failedShow)
        if (engine::GameObject* object = m_object.get()) object->SetActive(false);
    // This runs inside Guarded's own catch block, so an exception from a listener would escape to
    // the caller of Show or Hide if it were not caught here.
    try {
        Notify();
    } catch (const std::exception& e) {
        GameDebug::LogError(kManagerTag, m_name + e.what());
    } catch (...) {
        GameDebug::LogError(kManagerTag, m_name + "unknown exception");
    }
}

// A window that is Hiding may be shown again at once; a destroyed one never can be.
void UIWindow::Show(bool withAnim) {
    if (m_state == UIWindowState::Show || m_state == UIWindowState::Showing || m_state == UIWindowState::Destory) return;
    Guarded([&] { ShowSteps(withAnim); });
}

void UIWindow::ShowSteps(bool withAnim) {
    // Last among its siblings means drawn on top of them.
    if (engine::Transform* t = transform()) t->SetAsLastSibling();
    // The interrupted hide gets its OnHideOver before the show hooks start, so a window's hide
    // work is not left open.
    if (m_state == UIWindowState::Hiding) {
        OnPreHide();
        OnHideOver();
        m_showMode = WindowMode::None;
    }
    m_state = UIWindowState::Showing;
    OnPreShow();
    Notify();
    // Locked until the window is fully shown. The object is activated only after OnPreShow and the
    // first Notify, so both can prepare a hidden window before it appears.
    m_lockEvent = true;
    if (engine::GameObject* object = m_object.get()) object->SetActive(true);
    if (withAnim) {
        // With no animation to report its end, OnPlayOver is called directly and the window
        // completes the show at once.
        if (m_windowAnimation) m_windowAnimation->Play(UIWindowAnimationType::Show);
        else OnPlayOver();
        return;
    }
    m_lockEvent = false;
    m_state = UIWindowState::Show;
    OnShowOver();
    Notify();
}

// Checks that the window is closed the way it was opened: Normal needs Normal, while Pop and
// PopSub accept anything but Normal. A window with show mode None passes both checks. The
// exceptions are thrown outside Guarded and so reach the caller.
void UIWindow::Hide(bool withAnim) {
    if (m_showMode == WindowMode::Normal && m_hideMode != WindowMode::Normal)
        throw std::logic_error(m_name + " 的显示和隐藏不匹配 ShowMode:" + UIWindowManager::ModeName(m_showMode) + " HideMode:" +
                               UIWindowManager::ModeName(m_hideMode) + " 应调用App.Instance.CurentState.UI.Hide");
    if ((m_showMode == WindowMode::Pop || m_showMode == WindowMode::PopSub) && m_hideMode == WindowMode::Normal)
        throw std::logic_error(m_name + " 的显示和隐藏不匹配 ShowMode:" + UIWindowManager::ModeName(m_showMode) + " HideMode:" +
                               UIWindowManager::ModeName(m_hideMode) + " 应调用App.Instance.CurentState.UI.ClosePop");
    if (m_state == UIWindowState::Hide || m_state == UIWindowState::Hiding || m_state == UIWindowState::Destory) return;
    Guarded([&] { HideSteps(withAnim); });
}

void UIWindow::HideSteps(bool withAnim) {
    // A show cut short still gets its OnShowOver before the hide hooks begin.
    if (m_state == UIWindowState::Showing) {
        OnPreShow();
        OnShowOver();
    }
    m_state = UIWindowState::Hiding;
    OnPreHide();
    Notify();
    m_lockEvent = true;
    if (withAnim) {
        if (m_windowAnimation) m_windowAnimation->Play(UIWindowAnimationType::Hide);
        else OnPlayOver();
        return;
    }
    m_state = UIWindowState::Hide;
    OnHideOver();
    // Cleared after OnHideOver, so the hook can still read how the window was shown, and before
    // Notify, so listeners see None.
    m_showMode = WindowMode::None;
    Notify();
}

// The current state, not the animation that ended, decides what is completed: Showing becomes
// Show, Hiding becomes Hide, and in Show it is the idle animation that has ended.
void UIWindow::OnPlayOver() {
    Guarded([&] {
        switch (m_state) {
            case UIWindowState::Show:
                OnIdleOver();
                break;
            case UIWindowState::Hiding:
                m_state = UIWindowState::Hide;
                m_endActiveTime = Now();
                SafeCall::Call(m_hideOverCallback);
                OnHideOver();
                m_showMode = WindowMode::None;
                Notify();
                // Cleared last, so the callback, the hook and the listeners above can still read
                // it.
                PopFrom = nullptr;
                break;
            case UIWindowState::Showing:
                ++m_showCount;
                m_startActiveTime = Now();
                m_lockEvent = false;
                // The lock is off and the state is Show before the callback and OnShowOver run, so
                // either of them may already call Hide.
                m_state = UIWindowState::Show;
                if (m_windowAnimation) m_windowAnimation->Play(UIWindowAnimationType::Idle);
                // Despite its name, this callback runs once the show animation is over, just
                // before OnShowOver.
                SafeCall::Call(m_preShowCallback);
                OnShowOver();
                Notify();
                break;
            default:
                break;
        }
    });
}

// Acts only while the state is still Hiding or Showing, and changes no state itself; that is left
// to OnPlayOver. A fault is therefore just logged, without settling the window.
void UIWindow::OnWindowAnimationOver() {
    try {
        if (m_state == UIWindowState::Hiding) OnWindowHideOver();
        else if (m_state == UIWindowState::Showing) OnWindowShowOver();
    } catch (const std::exception& e) {
        GameDebug::LogError(kManagerTag, m_name + e.what());
    } catch (...) {
        GameDebug::LogError(kManagerTag, m_name + "unknown exception");
    }
}

// Holds one action, the last one set. OnPlayOver does not clear it, so it runs again at each later
// animated show until it is replaced.
void UIWindow::SetOnPreShow(std::function<void()> action) {
    if (m_preShowCallback)
        GameDebug::LogError(kManagerTag, m_name + "SetOnPreShow add more than one times, only the last one available");
    m_preShowCallback = std::move(action);
}

void UIWindow::SetOnHideOver(std::function<void()> action) {
    if (m_hideOverCallback)
        GameDebug::LogError(kManagerTag, m_name + "SetOnHideOver add more than one times, only the last one available");
    m_hideOverCallback = std::move(action);
}

void UIWindow::OnBackKey() {
    if (m_lockEvent) return;
    GameDebug::Log(kWindowTag, "[" + m_name + "] " + "Please overide OnBackKey() in " + m_name +
                                   " and delete the code <color=red>base.OnBackKey()</color>");
}

// Tests the lock here so that an override of OnBackKey need not do it.
void UIWindow::TriggerBackKey() {
    if (!m_lockEvent) OnBackKey();
}

// Marks the window and hides it at once, but leaves destroying the object to the next Update. The
// Destory state makes later Show calls return without effect. OnDestroy runs unguarded, so its
// exceptions reach the caller.
void UIWindow::DestoryWindow() {
    m_state = UIWindowState::Destory;
    if (engine::GameObject* object = m_object.get()) object->SetActive(false);
    OnDestroy();
}

void UIWindow::Update() {
    try {
        if (m_state == UIWindowState::Show || m_state == UIWindowState::Showing) OnUpdate();
        // The state is read again after OnUpdate, so a window that destroys itself there loses its
        // object in the same call.
        if (m_state == UIWindowState::Destory)
            if (engine::GameObject* object = m_object.get()) engine::Object::Destroy(object);
    } catch (const std::exception& e) {
        GameDebug::LogError(kManagerTag, m_name + e.what());
    } catch (...) {
        GameDebug::LogError(kManagerTag, m_name + "unknown exception");
    }
}

// Searches depth first, starting with the node itself. If the first child contains a match and the
// second child is one, the deeper match under the first child wins.
engine::Transform* UIWindow::FindByName(engine::Transform* node, std::string_view name) {
    if (!node) return nullptr;
    if (node->gameObject()->name() == name) return node;
    for (engine::Transform* child : node->children())
        if (engine::Transform* hit = FindByName(child, name)) return hit;
    return nullptr;
}

// ---- Event wiring -------------------------------------------------------------------------------

void UIWindow::ClickFault(const char* kind, const engine::Component* control, const std::exception* e) const {
    const UIWindowManager* m = UIWindowManager::Instance();
    GameDebug::LogError(kWindowTag, "[" + m_name + "] " + kind + " EventObj:" +
                                        (control && control->gameObject() ? control->gameObject()->name() : std::string()) +
                                        " ShowCount:" + std::to_string(m_showCount) + " PopPath:" +
                                        (m ? m->GetCurrentPopPath() : std::string()) + " ErrorMsg:" +
                                        (e ? e->what() : "unknown exception"));
}

// Order matters: the lock and interval tests come first, then the before-click event, then the
// validator, then the action. The before-click event is therefore raised even for a click the
// validator refuses.
void UIWindow::ClickGuard(engine::Component* control, const std::function<void()>& action) {
    UIWindowManager* m = UIWindowManager::Instance();
    // The first reason that applies is reported. If FastClickSpace were 0.3, a click accepted at
    // 10.0 would cause one at 10.2 to be dropped and let one at 10.4 through; a dropped click does
    // not restart the interval.
    const char* dropped = UIWindowManager::m_lockAllEvent ? "lock all"
                          : m_lockEvent                   ? "window locked"
                          : Now() - m_fastClickTime < UIWindowManager::FastClickSpace ? "fast click"
                                                                                     : nullptr;
    if (dropped) {
        try {
            if (m) m->OnWindowButtonDropped.Invoke(this, control, dropped);
        } catch (const std::exception& e) {
            ClickFault("Click Track Error:", control, &e);
        } catch (...) {
            ClickFault("Click Track Error:", control, nullptr);
        }
        return;
    }
    // Each tracking event has its own guard, so a failing listener cannot stop the click itself.
    const auto track = [&](engine::Event<UIWindow*, engine::Component*>& event) {
        try {
            event.Invoke(this, control);
        } catch (const std::exception& e) {
            ClickFault("Click Track Error:", control, &e);
        } catch (...) {
            ClickFault("Click Track Error:", control, nullptr);
        }
    };
    if (m) track(m->OnWindowButtonBeforeClick);
    if (m && m->OnClickValidate && !m->OnClickValidate(this)) return;
    // Stamped before the action, so the interval counts from the click even when the action
    // throws.
    m_fastClickTime = Now();
    try {
        if (action) action();
    } catch (const std::exception& e) {
        ClickFault("Click Event Error:", control, &e);
    } catch (...) {
        ClickFault("Click Event Error:", control, nullptr);
    }
    // Fetched again because the action may have taken the manager down. The event follows a failed
    // action too.
    if ((m = UIWindowManager::Instance())) track(m->OnWindowButtonAfterClick);
}

void UIWindow::AddClickEvent(engine::Button* button, std::function<void()> action, const std::string& /*sound*/) {
    // The click sound comes from the game's before-click handler, not from here.
    if (!button) {
        LogError("try append click event with null object!");
        return;
    }
    std::weak_ptr<UIWindow*> self = m_self;
    engine::Ref<engine::Button> control(button);
    // A second action on the same button is called in the same frame, so with a positive
    // FastClickSpace ClickGuard drops it as a fast click.
    button->onClick.AddListener([self, control, action = std::move(action)] {
        if (auto w = self.lock()) (*w)->ClickGuard(control.get(), action);
    });
}

void UIWindow::AddClickEvent(std::string_view buttonName, std::function<void()> action) {
    engine::Button* button = GetChildComponent<engine::Button>(buttonName);
    if (!button) {
        LogError("Transform:" + std::string(buttonName) + " not found UIButton script!");
        return;
    }
    AddClickEvent(button, std::move(action));
}

// The action goes straight to the trigger and not through ClickGuard, so the window lock, the
// click interval and the tracking events do not apply to it. An existing trigger is reused.
void UIWindow::AddClickEvent(engine::GameObject* obj, std::function<void(engine::PointerEventData&)> action) {
    if (!obj) {
        LogError("try append click event with null object!");
        return;
    }
    auto* trigger = obj->GetComponent<engine::EventTrigger>();
    if (!trigger) trigger = obj->AddComponent<engine::EventTrigger>();
    if (trigger) trigger->Add(engine::EventTriggerType::PointerClick, std::move(action));
}

void UIWindow::AddToggleEvent(engine::Toggle* toggle, std::function<void(bool)> action) {
    if (!toggle) {
        LogError("try append click event with null object!");
        return;
    }
    std::weak_ptr<UIWindow*> self = m_self;
    engine::Ref<engine::Toggle> control(toggle);
    toggle->onValueChanged.AddListener([self, control, action = std::move(action)](bool value) {
        auto w = self.lock();
        // While locked only the action is skipped; the toggle has already changed its value.
        if (!w || (*w)->m_lockEvent) return;
        try {
            if (action) action(value);
        } catch (const std::exception& e) {
            (*w)->ClickFault("Click Event Error:", control.get(), &e);
        } catch (...) {
            (*w)->ClickFault("Click Event Error:", control.get(), nullptr);
        }
    });
}

// Checks the lock but no click interval, which would swallow changes made by quick typing.
void UIWindow::AddInputEvent(engine::InputField* input, std::function<void(const std::string&)> action) {
    if (!input) {
        LogError("try append click event with null object!");
        return;
    }
    std::weak_ptr<UIWindow*> self = m_self;
    engine::Ref<engine::InputField> control(input);
    input->onValueChanged.AddListener([self, control, action = std::move(action)](const std::string& value) {
        auto w = self.lock();
        if (!w || (*w)->m_lockEvent) return;
        try {
            if (action) action(value);
        } catch (const std::exception& e) {
            (*w)->ClickFault("Click Event Error:", control.get(), &e);
        } catch (...) {
            (*w)->ClickFault("Click Event Error:", control.get(), nullptr);
        }
    });
}
