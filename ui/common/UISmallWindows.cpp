/*
 * Wires four small windows to their template children and routes most of their buttons to the
 * window manager's ClosePop. Children are looked up once in OnCreate, and each pointer is tested
 * before use, so a template without one loses that part but still opens. The simulated ad hides
 * itself instead and reports from its hide step, while the download window listens to the bundle
 * progress event from creation until destruction.
 */
#include "ui/common/UISmallWindows.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/bundles/BundleRequest.h"
#include "framework/tools/logging/SafeCall.h"
#include "framework/tools/text/DotNet.h"
#include "framework/data/DB.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/tools/text/StringHelper.h"
#include "presentation/GameAudioManager.h"
#include "player/GlobalVars.h"
#include "ui/level/UIStage.h"

// ---- UINotEnoughCoins -------------------------------------------------------------------------

void UINotEnoughCoins::OnCreate() {
    UIWindow::OnCreate();
    underBtn = GetChildComponent<engine::Button>("UnderBtn");
    btnPlay = GetChildComponent<engine::Button>("PlayBtn");
    btnClose = GetChildComponent<engine::Button>("CloseBtn");
    if (underBtn) AddClickEvent(underBtn, [] { UIWindowManager::ClosePop(); });
    if (btnClose) AddClickEvent(btnClose, [] { UIWindowManager::ClosePop(); });
    // Opens the stage info without closing this window here.
    if (btnPlay) AddClickEvent(btnPlay, [] { UIStage::PopSubStageInfo(false); });
}

void UINotEnoughCoins::OnBackKey() {
    UIWindow::OnBackKey();
    UIWindowManager::ClosePop();
}

// ---- UIFinishAllStage -------------------------------------------------------------------------

void UIFinishAllStage::OnCreate() {
    UIWindow::OnCreate();
    m_btnClose = GetChildComponent<engine::Button>("CloseBtn");
    m_btnGo = GetChildComponent<engine::Button>("StartBtn");
    m_tip = GetChildComponent<engine::Text>("Text");
    // Both buttons take the back key's path, so every way out ends in the same ClosePop.
    if (m_btnClose) AddClickEvent(m_btnClose, [this] { OnBackKey(); });
    if (m_btnGo) AddClickEvent(m_btnGo, [this] { OnBackKey(); });
}

void UIFinishAllStage::OnPreShow() {
    UIWindow::OnPreShow();
    // Written on every showing, before the text is built, so the record does not depend on the tip
    // child being there.
    DB::SetInt("PopedUIFinishAllStage", 1);
    if (m_tip) m_tip->text = StringHelper::Format(LocalizationManager::GetLocalizationStr("UIFinishAllStage_Tip"), GetUpdateTime());
}

std::string UIFinishAllStage::GetUpdateTime() {
    const DateTime now = GlobalVars::TimeNow();
    DateTime date = HollowtopSettingData::InstanceOrDefault().StageToRoomConfig.GetNextUpdateTime(now);
    // The comparison is strict, so a scheduled date equal to now is kept. Past it, a week is added
    // to the coming Friday: if that is the 10th, the window names the 17th.
    if (now > date) date = GlobalVars::GetNextFridayDate(now).AddDays(7);
    return date.ToMonthDay();
}

void UIFinishAllStage::OnBackKey() {
    UIWindow::OnBackKey();
    UIWindowManager::ClosePop();
}

// ---- UIMockADS --------------------------------------------------------------------------------

void UIMockADS::OnCreate() {
    UIWindow::OnCreate();
    AddClickEvent("CancelBtn", [this] { Hide(); });
}

void UIMockADS::MockADS(const std::string& text, std::function<void()> callback) {
    // Stored before Show, because OnPreHide is what consumes it. A second call before the hide
    // replaces the first callback, and a missing label is only logged, so the report still comes.
    m_callback = std::move(callback);
    if (auto* message = GetChildComponent<engine::Text>("MockMsg")) {
        message->text = text;
    } else {
        LogError("MockMsg not found");
    }
    Show();
}

void UIMockADS::OnPreHide() {
    UIWindow::OnPreHide();
    // Sits in the hide step rather than in the button's handler, so audio resumes however the
    // window is hidden, and before the callback runs.
    GameAudioManager::UnPause(0.0f);
    // Taken before it runs, so a second hide finds nothing to call.
    SafeCall::Call(m_callback);
}

// ---- UIPreloadInfo ----------------------------------------------------------------------------

void UIPreloadInfo::OnCreate() {
    UIWindow::OnCreate();
    buttonOk = GetChildComponent<engine::Button>("ButtonOk");
    imageProcessCurrent = GetChildComponent<engine::Image>("ImageProcessCurrent");
    imageProcessTotal = GetChildComponent<engine::Image>("ImageProcessTotal");
    textProcess = GetChildComponent<engine::Text>("TextProcess");
    if (buttonOk) AddClickEvent(buttonOk, [] { UIWindowManager::ClosePop(); });
    // The listener captures this and stays registered while the window is hidden; OnDestroy has to
    // remove it by the kept id, or the event would call into a destroyed window.
    m_progressListener = GameBundleManager::OnBundleProgressChange.AddListener(
        [this](GameBundleManager::IBundleRequestState& request, float total) { OnProgressChange(request, total); });
}

void UIPreloadInfo::OnPreShow() {
    UIWindow::OnPreShow();
    // Clears what the last showing left, since the bars otherwise change only when a progress
    // event arrives.
    if (imageProcessCurrent) imageProcessCurrent->fillAmount = 0.0f;
    if (imageProcessTotal) imageProcessTotal->fillAmount = 0.0f;
    if (textProcess) textProcess->text.clear();
}

void UIPreloadInfo::OnDestroy() {
    UIWindow::OnDestroy();
    GameBundleManager::OnBundleProgressChange.RemoveListener(m_progressListener);
    m_progressListener = 0;
}

void UIPreloadInfo::OnProgressChange(GameBundleManager::IBundleRequestState& request, float total) {
    if (request.GetState() != GameBundleManager::RequestState::Download) return;
    // These defaults describe the finished case. When nothing is downloading any more, the passed
    // total is overwritten with 1 as well, so both bars end full whatever the last event carried.
    float current = 1.0f;
    std::string text = "100% Finished!";
    if (GameBundleManager::IsDownloading()) {
        current = request.GetProgress();
        text = "[" + request.GetBundleName() + "-" + FormatPercent2(current) + "] " + FormatPercent2(total);
    } else {
        total = 1.0f;
    }
    if (imageProcessCurrent) imageProcessCurrent->fillAmount = current;
    if (imageProcessTotal) imageProcessTotal->fillAmount = total;
    if (textProcess) textProcess->text = text;
}
