/*
 * Runs a loading window whose hide is held back until a minimum display time has passed. Callers
 * chain the setters and then show the window; OnPreShow stamps the start time, turns to the next
 * tip and subscribes to bundle progress. OnUpdate polls from there: it carries out a postponed
 * hide request or asks the auto-hide condition, both only once EndShow holds. Progress reports of
 * a foreground load push the start time forward, so a busy download keeps the window up.
 * OnHideOver clears the timing state and unsubscribes before it runs the caller's action.
 */
#include "shell/UILoading.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "framework/bundles/BundleRequest.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/WFProject.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/time/Timer.h"
#include "presentation/agile/AgileManager.h"

namespace {

// A progress value as a percentage with two decimals, a space before "%".
std::string Percent(float value) { return fmt::format("{:.2f} %", static_cast<double>(value) * 100.0); }

}  // namespace

// The progress listener captures this, so it must be removed before the object goes.
UILoading::~UILoading() { StopListening(); }

// With no current project the tips are not animated.
bool UILoading::AnimatesTips() {
    const WFProject* project = MasterProjectSetting::GetCurrent();
    return project && (project->code == 113 || project->code == 1132);
}

void UILoading::PlayOnTipAndText(const std::string& agileName) {
    AgileManager::Mode2(agileName, currentTipObj ? currentTipObj->gameObject() : nullptr).Play();
    AgileManager::Mode2(agileName, m_loadingTip ? m_loadingTip->gameObject() : nullptr).Play();
}

// A missing child is logged and left null; later code checks for null, so the window still works
// without it.
void UILoading::OnCreate() {
    for (int i = 0; i < kTipCount; ++i) {
        const std::string name = "Group" + std::to_string(i + 1);
        m_tipsGroup[i] = transform() ? transform()->Find(name) : nullptr;
        if (!m_tipsGroup[i]) LogError("the window has no tip \"" + name + "\"");
    }
    m_loadingTip = GetChildComponent<engine::Text>("LoadingText");
    if (!m_loadingTip) LogError("the window has no text \"LoadingText\"");
    m_helpBtn = GetChildComponent<engine::Button>("HelpBtn");
    if (!m_helpBtn) LogError("the window has no button \"HelpBtn\"");
    if (m_helpBtn) {
        m_helpBtn->gameObject()->SetActive(false);
        // The support mail comes with the contact window.
        AddClickEvent(m_helpBtn.get(), [] { GameDebug::Log(kClassName, "help pressed"); });
    }
    // Picks only the first tip; later shows go on in order from here.
    m_random = engine::Random::Range(0, kTipCount);
}

// Short values are raised to kMinDuration: 0.2 becomes 1.0. OnHideOver sets the duration back to
// 0, so it has to be given again for the next show.
UILoading& UILoading::SetDuration(float duration) {
    m_duration = std::max(duration, kMinDuration);
    return *this;
}

// When the window is already up and its minimum time is over, the action runs at once instead of
// being stored.
UILoading& UILoading::OnShowOver(std::function<void()> onShowOver) {
    if (EndShow()) {
        if (onShowOver) onShowOver();
        return *this;
    }
    m_onShowOver = std::move(onShowOver);
    return *this;
}

// A stored action that has not run yet is run before the new one takes its place, so it is not
// lost. It is moved out and cleared first, so it cannot be run twice if it calls back into this
// window.
UILoading& UILoading::OnHideOver(std::function<void()> onHideOver) {
    if (m_onHideOver) {
        auto waiting = std::move(m_onHideOver);
        m_onHideOver = nullptr;
        waiting();
    }
    m_onHideOver = std::move(onHideOver);
    return *this;
}

UILoading& UILoading::AutoHideCondition(std::function<bool()> condition) {
    m_autoHideCondition = std::move(condition);
    return *this;
}

// On a window that is already active this only withdraws a postponed hide.
void UILoading::ShowLoading() {
    if (!Activite()) Show();
    else m_needHide = false;
}

// Before EndShow holds, the request is only remembered; OnUpdate hides the window on the first
// tick where the time is up.
void UILoading::HideLoading() {
    if (EndShow()) Hide();
    else m_needHide = true;
}

// False in any state but Show. A duration of 0 means no minimum; otherwise the elapsed time must
// exceed it, so with a start at 10.0 and a duration of 1.0 this turns true just after 11.0.
bool UILoading::EndShow() const {
    if (State() != UIWindowState::Show) return false;
    return m_duration <= 0.0f || Timer::GetGameTimeSinceStartUp() - m_showTime > m_duration;
}

// Gives -1 when there is no current tip; the null check keeps a missing tip from matching a null
// current one.
int UILoading::CurrentTipIndex() const {
    for (int i = 0; i < kTipCount; ++i)
        if (m_tipsGroup[i] && m_tipsGroup[i].get() == currentTipObj.get()) return i;
    return -1;
}

std::string UILoading::LoadingText() const { return m_loadingTip ? m_loadingTip->text : std::string(); }

void UILoading::OnPreShow() {
    m_showTime = Timer::GetGameTimeSinceStartUp();
    // The index may stand one past the end after the last show: tip 5 leaves it at 6, and the next
    // show wraps to 0.
    if (m_random >= kTipCount || m_random < 0) m_random = 0;
    for (int i = 0; i < kTipCount; ++i)
        if (m_tipsGroup[i]) m_tipsGroup[i]->gameObject()->SetActive(i == m_random);
    currentTipObj = m_tipsGroup[m_random];
    ++m_random;
    if (m_loadingTip) m_loadingTip->text = LocalizationManager::GetLocalizationStr("UILoading_Loading");
    if (m_helpBtn) m_helpBtn->gameObject()->SetActive(false);
    // Drops a listener left from an earlier show, so one report is not handled twice.
    StopListening();
    m_progressListener = GameBundleManager::OnBundleProgressChange.AddListener(
        [this](GameBundleManager::IBundleRequestState& request, float total) { OnProgress(request, total); });
    if (AnimatesTips()) {
        PlayOnTipAndText("UILoading_TipShow");
    }
}

void UILoading::OnShowOver() {
    UIWindow::OnShowOver();
    // Moved out and cleared before the call, so the action runs once and may store a new one.
    auto action = std::move(m_onShowOver);
    m_onShowOver = nullptr;
    if (action) action();
}

void UILoading::OnPreHide() {
    UIWindow::OnPreHide();
    if (AnimatesTips()) {
        PlayOnTipAndText("UILoading_TipHide");
    }
}

void UILoading::OnHideOver() {
    UIWindow::OnHideOver();
    // The state is reset before the action runs, so what the action sets up for another show is
    // not wiped.
    m_showTime = 0.0f;
    m_duration = 0.0f;
    m_needHide = false;
    m_showProgress = false;
    StopListening();
    auto action = std::move(m_onHideOver);
    m_onHideOver = nullptr;
    if (action) action();
}

void UILoading::OnUpdate() {
    // Entering remote loading empties the text for OnProgress to fill; leaving it restores the
    // plain loading text. The flag limits both to the tick of the change.
    if (GameBundleManager::IsRemoteLoading()) {
        if (!m_showProgress) {
            m_showProgress = true;
            if (m_loadingTip) m_loadingTip->text.clear();
        }
    } else if (m_showProgress) {
        m_showProgress = false;
        if (m_loadingTip) m_loadingTip->text = LocalizationManager::GetLocalizationStr("UILoading_Loading");
    }
    if (m_needHide && EndShow()) {
        m_needHide = false;
        Hide();
        return;
    }
    if (EndShow() && m_autoHideCondition && m_autoHideCondition()) {
        // Cleared before the hide, so the condition is not asked again on later ticks.
        m_autoHideCondition = nullptr;
        Hide();
    }
}

void UILoading::OnProgress(GameBundleManager::IBundleRequestState& request, float totalProgress) {
    using RS = GameBundleManager::RequestState;
    // Requests in these two states neither extend the display time nor change the text.
    if (request.GetState() == RS::Download || request.GetState() == RS::HotUpgrade) return;
    // Every progress of a foreground load restarts the minimum display time.
    m_showTime = Timer::GetGameTimeSinceStartUp();
    // With progress 0.5 and total 0.25, a bundle named "a" adds "[a-50.00 %] 25.00 %" to the
    // loading text.
    if (m_showProgress && m_loadingTip)
        m_loadingTip->text = LocalizationManager::GetLocalizationStr("UILoading_Loading") + "[" + request.GetBundleName() +
                             "-" + Percent(request.GetProgress()) + "] " + Percent(totalProgress);
}

void UILoading::StopListening() {
    if (m_progressListener) GameBundleManager::OnBundleProgressChange.RemoveListener(m_progressListener);
    // 0 marks that nothing is subscribed, which makes repeated calls harmless.
    m_progressListener = 0;
}
