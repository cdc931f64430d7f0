/*
 * Keeps the list of windows, the current pop and the stack of pops it covers, and drives them
 * frame by frame. Register puts a bound window in the list, which owns it; the stack, m_currentPop
 * and PopFrom are plain pointers to windows in that list, so Update clears them before it erases a
 * window. PopStep, PopSubStep and ClosePopNow move the current pop along and set a mode before
 * each Show or Hide.
 */
#include "presentation/windows/UIWindowManager.h"

#include "engine/core/Layers.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "framework/bundles/SceneObjectPool.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "presentation/agile/AgileTemplates.h"
#include "presentation/windows/WidgetTemplates.h"

namespace {
constexpr const char* kTag = "UIWindowManager";
}

UIWindowManager::UIWindowManager() {
    if (s_instance) throw std::logic_error("重复的单件UIWindowManager");
    s_instance = this;
    SceneObjectPool::Instance();
    RegisterAgileTemplateComponents();
    RegisterWidgetTemplateComponents();
    StateUI::SetWindowHost(this);
}

UIWindowManager::~UIWindowManager() {
    if (s_instance == this) s_instance = nullptr;
    if (StateUI::GetWindowHost() == this) StateUI::SetWindowHost(nullptr);
}

// For operations that cannot go on without a manager; ClosePop, ClearWindowStack and CurrentPop
// test s_instance themselves and do nothing or return null.
UIWindowManager& UIWindowManager::Require() {
    if (!s_instance) throw std::logic_error("UIWindowManager has not been made");
    return *s_instance;
}

void UIWindowManager::InitLayer(engine::Transform* root) {
    m_layerNormal = AppExtensions::FindComponent<engine::RectTransform>(root, "Normal");
    if (!m_layerNormal) throw std::runtime_error("找不到UI/Normal节点");
    m_layerPopUp = AppExtensions::FindComponent<engine::RectTransform>(root, "PopUp");
    if (!m_layerPopUp) throw std::runtime_error("找不到UI/PopUp节点");
}

// The size of the Normal layer, or zero as long as InitLayer has not found it.
engine::Vector2 UIWindowManager::Resolution() const {
    return m_layerNormal ? m_layerNormal->size() : engine::Vector2::zero();
}

bool UIWindowManager::IsNoUIWindows() const {
    for (const auto& w : m_windows) {
        const UIWindowState s = w->State();
        // A window still playing its hide counts as open; None, Hide and Destory do not.
        if (s == UIWindowState::Show || s == UIWindowState::Showing || s == UIWindowState::Hiding) return false;
    }
    return true;
}

// Skipping destroyed windows lets a new window take the same name while the old one still waits in
// the list for Update.
UIWindowManager::UIWindow* UIWindowManager::TryGetWindow(std::string_view name) const {
    for (const auto& w : m_windows)
        if (w->Name() == name && w->State() != UIWindowState::Destory) return w.get();
    return nullptr;
}

// Runs from the top of the stack down and leaves out the current pop: with A covered first, then
// B, and C current, the result is "B_A".
std::string UIWindowManager::GetCurrentPopPath() const {
    std::string path;
    for (auto it = m_stackPopWindows.rbegin(); it != m_stackPopWindows.rend(); ++it) {
        if (!path.empty()) path += "_";
        path += (*it)->Name();
    }
    return path;
}

void UIWindowManager::SetLockAllEvent(bool isLock) {
    m_lockAllEvent = isLock;
    GameDebug::Log(kTag, isLock ? "All UIWindow click event is locked!" : "All UIWindow click event is unlock!");
}

bool UIWindowManager::IsActive(const std::string& name) {
    UIWindow* w = TryGetWindow(name);
    return w && w->Activite();
}

void UIWindowManager::DestoryWindow(const std::string& name) {
    if (UIWindow* w = TryGetWindow(name)) w->DestoryWindow();
}

engine::GameObject* UIWindowManager::TakeTemplate(const std::string& name) {
    return SceneObjectPool::Instance().CreateTemplate(name, nullptr, SceneObjectPool::CacheLevel::NoRelease, true);
}

void UIWindowManager::Register(std::unique_ptr<UIWindow> window, engine::GameObject* object, const std::string& name,
                               const std::string& className) {
    // A window is interface: the objects its template leaves on the default layer go on the
    // "UI" layer, which the press tests of the tutorial look for.
    const int uiLayer = engine::Layers::NameToLayer("UI");
    // A negative index means there is no such layer, and the objects keep theirs. Otherwise the
    // whole tree is walked with an explicit stack, and only objects on layer 0 are moved.
    if (uiLayer >= 0) {
        std::vector<engine::Transform*> nodes{object->transform()};
        while (!nodes.empty()) {
            engine::Transform* t = nodes.back();
            nodes.pop_back();
            if (t->gameObject()->layer == 0) t->gameObject()->layer = uiLayer;
            for (engine::Transform* child : t->children()) nodes.push_back(child);
        }
    }
    // Raised before Bind and before the window is listed, so a listener gets the transform but
    // cannot yet find this window by name.
    OnWindowCreate.Invoke(object->transform());
    window->m_className = className;
    window->Bind(object, name, m_camera.get());
    // Listed last: if Bind throws, the window object is destroyed with the parameter and never
    // enters the registry.
    m_windows.push_back(std::move(window));
}

void UIWindowManager::Update() {
    // By index with the length read again at every step: a window made by another window's tick
    // is ticked in the same pass, and a removal visits its index again.
    for (std::size_t i = 0; i < m_windows.size();) {
        // Stays valid when the tick adds windows, because a growing vector moves the unique_ptrs
        // and not the windows they own.
        UIWindow* w = m_windows[i].get();
        engine::GameObject* object = w->m_object.get();
        // A hidden window is switched off here, on a later step than the hide itself, and gets no
        // tick in this pass. In test mode its object stays active, so it is passed over until its
        // state changes.
        if (w->State() == UIWindowState::Hide && object && object->activeSelf()) {
            if (!w->IsTestMode()) object->SetActive(false);
            ++i;
            continue;
        }
        w->Update();
        if (w->State() == UIWindowState::Destory) {
            // Each plain pointer to the window has to go before the erase below frees it.
            std::erase(m_stackPopWindows, w);
            if (m_currentPop == w) m_currentPop = nullptr;
            for (auto& other : m_windows)
                if (other->PopFrom == w) other->PopFrom = nullptr;
            m_windows.erase(m_windows.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    if (m_pressBackKey) {
        UIWindow* pop = m_currentPop;
        // Without a validator the key press is dropped. The validator is asked before state and
        // lock are tested, so it may also be called for a pop that is still Showing.
        if (OnValidateWindowBackKey && pop && OnValidateWindowBackKey(pop) && pop->State() == UIWindowState::Show &&
            !pop->IsEventLocked())
            pop->OnBackKey();
    }
    // Cleared whether or not the press was delivered, so a refused press is not tried again on
    // later frames.
    m_pressBackKey = false;
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) m_pressBackKey = true;
}

void UIWindowManager::PopStep(UIWindow* window) {
    UIWindow* previous = m_currentPop;
    if (previous) {
        // The mode goes first because Hide checks it against the show mode and throws on a
        // mismatch; m_currentPop is then still unchanged.
        previous->SetHideMode(WindowMode::Pop);
        previous->Hide(true);
    }
    m_currentPop = window;
    window->PopFrom = previous;
    window->SetShowMode(WindowMode::Pop);
    window->Show(true);
}

// Unlike PopStep, this puts the previous pop on the stack, so closing the new one brings it back.
void UIWindowManager::PopSubStep(UIWindow* window) {
    UIWindow* previous = m_currentPop;
    if (previous) {
        m_stackPopWindows.push_back(previous);
        previous->SetHideMode(WindowMode::PopSub);
        previous->Hide(true);
    }
    m_currentPop = window;
    window->PopFrom = previous;
    window->SetShowMode(WindowMode::PopSub);
    window->Show(true);
}

void UIWindowManager::ClosePop() {
    if (s_instance) s_instance->ClosePopNow();
}

void UIWindowManager::ClosePopNow() {
    UIWindow* current = m_currentPop;
    if (!current) return;
    current->SetHideMode(m_stackPopWindows.empty() ? WindowMode::Pop : WindowMode::PopSub);
    current->Hide(true);
    if (m_stackPopWindows.empty()) {
        m_currentPop = nullptr;
        return;
    }
    UIWindow* below = m_stackPopWindows.back();
    m_stackPopWindows.pop_back();
    m_currentPop = below;
    // Chosen after the pop_back, by the same test that picks the hide mode above, so the two agree
    // as long as the stack is unchanged. With A and B stacked under C, closing C shows B as
    // PopSub; closing B then empties the stack and shows A as Pop.
    below->SetShowMode(m_stackPopWindows.empty() ? WindowMode::Pop : WindowMode::PopSub);
    if (!below->Activite()) below->Show(true);
}

// Forgets the covered pops without showing or hiding them; the current pop stays, and closing it
// then leaves no current pop.
void UIWindowManager::ClearWindowStack() {
    if (s_instance) s_instance->m_stackPopWindows.clear();
}

UIWindowManager::UIWindow* UIWindowManager::CurrentPop() { return s_instance ? s_instance->m_currentPop : nullptr; }

const char* UIWindowManager::StateName(UIWindowState s) {
    switch (s) {
        case UIWindowState::None: return "None";
        case UIWindowState::Show: return "Show";
        case UIWindowState::Showing: return "Showing";
        case UIWindowState::Hide: return "Hide";
        case UIWindowState::Hiding: return "Hiding";
        case UIWindowState::Destory: return "Destory";
    }
    // Reached only by a value outside the enumeration, such as one made by a cast.
    return "None";
}

const char* UIWindowManager::ModeName(WindowMode m) {
    switch (m) {
        case WindowMode::None: return "None";
        case WindowMode::Pop: return "Pop";
        case WindowMode::PopSub: return "PopSub";
        case WindowMode::Normal: return "Normal";
    }
    return "None";
}
