/*
 * Drives the boot picture through a chain of callbacks: Init binds the scene objects, the setters
 * store the end time, the end condition and the actions, and OnUpdate polls until the hide may
 * start. StartHide then waits a frame, runs the completion action, removes the overlays and fades
 * the picture, and FinishHide ends the sequence. The static instance pointer doubles as a liveness
 * check: delayed callbacks compare it with their own screen before they touch any member. Init has
 * to come before the calls that should be visible, since unbound objects are skipped.
 */
#include "shell/UIMainLoading.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/kernel/App.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/time/Timer.h"
#include "presentation/agile/AgileManager.h"

namespace {

// Holds the screen made by Create. Being a function-local static, it is made on first use.
std::unique_ptr<UIMainLoading>& Owned() {
    static std::unique_ptr<UIMainLoading> owned;
    return owned;
}

// Waits one frame, then lets the screen go on with its hide, unless it was destroyed meanwhile.
engine::Routine HideRoutine(UIMainLoading* screen, std::function<void()> next) {
    // The pointer is only compared after the wait, not followed, because the screen may have been
    // deleted during that frame. The continuation captures the same screen, so it must not run
    // then.
    co_await engine::NextFrame{};
    if (UIMainLoading::Instance() == screen) next();
}

}  // namespace

// The screen counts as shown from construction, so a first Show runs the start action directly,
// without the show animation.
UIMainLoading::UIMainLoading() {
    isShow = true;
    if (!s_instance) s_instance = this;
}

// The check keeps a rejected second screen from clearing the instance of the first.
UIMainLoading::~UIMainLoading() {
    if (s_instance == this) s_instance = nullptr;
}

// The constructor has already claimed the instance if it was free, so comparing with it tells
// whether this screen was accepted. If not, the new object is deleted on return and the caller
// gets the existing screen.
UIMainLoading* UIMainLoading::Create() {
    auto screen = std::make_unique<UIMainLoading>();
    UIMainLoading* raw = screen.get();
    if (s_instance == raw) Owned() = std::move(screen);
    else {
        // A second screen is never the instance; it is not kept.
        GameDebug::LogError(kTag, "a boot loading screen exists already");
        return s_instance;
    }
    return raw;
}

// Looks the name up under the bound root, so m_transform must be set first. A missing child and a
// child without the component are logged alike and give null.
template <class T>
T* UIMainLoading::Child(const char* name) {
    engine::Transform* root = m_transform.get();
    engine::Transform* child = root ? root->Find(name) : nullptr;
    T* component = child ? child->gameObject()->GetComponent<T>() : nullptr;
    if (!component) GameDebug::LogError(kTag, std::string("the boot screen has no child \"") + name + "\"");
    return component;
}

// Without the root all references stay null, and the other methods then skip their drawing while
// the timing and the callbacks still work.
void UIMainLoading::Init() {
    engine::GameObject* ui = engine::GameObject::Find("UI");
    engine::Transform* root = ui ? ui->transform()->Find("UIMainLoading") : nullptr;
    if (!root) {
        GameDebug::LogError(kTag, "the scene has no \"UI/UIMainLoading\"; the boot screen shows nothing");
        return;
    }
    m_transform = root;
    root->gameObject()->SetActive(true);
    m_loadingBg = root->Find("LoadingImg");
    if (!m_loadingBg) GameDebug::LogError(kTag, "the boot screen has no child \"LoadingImg\"");
    m_logo = root->Find("Logo");
    if (!m_logo) GameDebug::LogError(kTag, "the boot screen has no child \"Logo\"");
    m_progressBg = Child<engine::Image>("ProgressBg");
    m_progress = Child<engine::Image>("Progress");
    m_textProgress = Child<engine::Text>("TextProgress");
    // The trough stays hidden until SetProcess delivers a first value; until then the bar stands
    // full.
    if (m_progressBg) m_progressBg->gameObject()->SetActive(false);
    if (m_progress) m_progress->fillAmount = 1.0f;
    m_progressTextValue.clear();
    if (m_textProgress) m_textProgress->text.clear();
}

UIMainLoading& UIMainLoading::SetDuration(float duration) {
    // Stores a point in time, not a length: called at 12.0 with 0.3, the end time is 13.0, because
    // short durations are raised to kMinDuration.
    m_endTime = Timer::GetGameTimeSinceStartUp() + std::max(duration, kMinDuration);
    return *this;
}

UIMainLoading& UIMainLoading::SetCondition(std::function<bool()> endCondition) {
    m_endCondition = std::move(endCondition);
    // An end time of 0 means that no hide is scheduled. Setting a condition alone therefore
    // schedules one after the minimum time, while an end time already set is kept.
    if (m_endTime == 0.0f) m_endTime = Timer::GetGameTimeSinceStartUp() + kMinDuration;
    return *this;
}

UIMainLoading& UIMainLoading::OnStart(std::function<void()> callback) {
    m_onStart = std::move(callback);
    return *this;
}

UIMainLoading& UIMainLoading::OnComplete(std::function<void()> callback) {
    m_onComplete1 = std::move(callback);
    return *this;
}

UIMainLoading& UIMainLoading::OnHide(std::function<void()> callback) {
    m_onHideOver = std::move(callback);
    return *this;
}

void UIMainLoading::Show() {
    // The action is moved out before the call, so it runs once per OnStart. The lambda is copied
    // into the animation callback below, since that may run after Show has returned.
    auto runStart = [this] {
        auto start = std::move(m_onStart);
        m_onStart = nullptr;
        if (start) start();
    };
    if (isShow) {
        runStart();
        return;
    }
    // A screen shown again brings back what its last hide took away (the bar's trough waits
    // for the first progress value, as at the start).
    if (m_logo) m_logo->gameObject()->SetActive(true);
    if (m_progress) m_progress->gameObject()->SetActive(true);
    if (m_textProgress) m_textProgress->gameObject()->SetActive(true);
    AgileManager::Mode2("MainLoading_Show", m_transform ? m_transform->gameObject() : nullptr)
        .OnAllComplete([this, runStart] {
            // The screen may have been destroyed while the animation played; isShow turns true
            // only when it has finished.
            if (s_instance != this) return;
            isShow = true;
            runStart();
        })
        .Play();
}

// Takes a fraction, not a percentage: 0.256 fills about a quarter of the bar and reads
// "Downloading(25.60%)". The text is also kept in a member, so ProgressText works without a text
// object.
void UIMainLoading::SetProcess(float progress) {
    if (m_progressBg && !m_progressBg->gameObject()->activeSelf()) m_progressBg->gameObject()->SetActive(true);
    if (m_progress) m_progress->fillAmount = progress;
    m_progressTextValue = fmt::format("Downloading({:.2f}%)", static_cast<double>(progress) * 100.0);
    if (m_textProgress) m_textProgress->text = m_progressTextValue;
}

void UIMainLoading::OnUpdate() {
    if (!isShow || m_endTime == 0.0f || m_hiding) return;
    if (Timer::GetGameTimeSinceStartUp() < m_endTime) return;
    // The condition is asked only after the end time has passed, then on each tick until it holds.
    // With no condition, the time alone decides.
    if (m_endCondition && !m_endCondition()) return;
    StartHide();
}

void UIMainLoading::StartHide() {
    // Cleared first, so the tick never starts the sequence twice.
    m_endTime = 0.0f;
    m_endCondition = nullptr;
    // Blocks OnUpdate until FinishHide, even if the completion action sets a new end time.
    m_hiding = true;
    App::StartRoutineWork(HideRoutine(this, [this] {
        auto complete = std::move(m_onComplete1);
        m_onComplete1 = nullptr;
        if (complete) complete();
        // Only the picture fades out; the logo, the bar and its text would otherwise stay drawn
        // over the login window until the fade ends, so they go at once.
        HideOverlays();
        AgileManager::Mode2("MainLoadingHide", m_loadingBg ? m_loadingBg->gameObject() : nullptr)
            .OnAllComplete([this] {
                // The fade can outlast the screen, so the instance is compared before any member
                // is used.
                if (s_instance == this) FinishHide();
            })
            .Play();
    }));
}

void UIMainLoading::HideOverlays() {
    if (m_logo) m_logo->gameObject()->SetActive(false);
    if (m_progressBg) m_progressBg->gameObject()->SetActive(false);
    if (m_progress) m_progress->gameObject()->SetActive(false);
    if (m_textProgress) m_textProgress->gameObject()->SetActive(false);
}

// The flags change before the action runs, so the action already sees the screen as hidden, though
// its scene object is deactivated only afterwards.
void UIMainLoading::FinishHide() {
    isShow = false;
    m_hiding = false;
    auto hide = std::move(m_onHideOver);
    m_onHideOver = nullptr;
    if (hide) hide();
    if (m_transform) m_transform->gameObject()->SetActive(false);
}

// Clearing the instance first turns pending hide and animation callbacks into no-ops. For a screen
// made by Create, the last step deletes this object, so nothing may use it or a pointer to it
// afterwards.
void UIMainLoading::Destory() {
    if (s_instance == this) s_instance = nullptr;
    if (m_transform) engine::Object::Destroy(m_transform->gameObject());
    m_transform = nullptr;
    // The class owns the screen it made; this ends it.
    if (Owned().get() == this) Owned().reset();
}
