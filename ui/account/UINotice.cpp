/*
 * Decides whether a notice may show and runs the two notice windows. TryShow picks the upgrade
 * prompt or the remote notice, and showUpgrade remembers the choice for the main button. A remote
 * notice is parsed from the current language's flag, checked against its DB key and IsAvailable,
 * and then popped. UINotice locks input in OnPreShow, starts its timer in OnShowOver and unlocks
 * in OnUpdate, while the mini-game notice is locked only until its show animation ends.
 */
#include "ui/account/UINotice.h"

#include <cctype>
#include <cstdio>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/sdk/UrlOpener.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "framework/data/DB.h"
#include "framework/kernel/StateWindows.h"
#include "framework/localization/GameLanguage.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/WFProject.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/text/DotNet.h"
#include "presentation/windows/GameExtensions.h"

namespace {

constexpr const char* kTag = "UINotice";

// An empty string counts as blank. The cast matters because isspace is undefined for negative char
// values, which UTF-8 bytes can be.
bool IsBlank(const std::string& s) {
    for (const char c : s)
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    return true;
}

// A date of a notice: the invariant forms, and the short form people type ("2020-2-22", with an
// optional "H:m" or "H:m:s" after a blank), which the invariant reader does not take.
std::optional<DateTime> ReadNoticeDate(const std::string& text) {
    if (auto parsed = ParseInvariantDate(text)) return parsed;
    // Parts that are not given stay 0, so "2020-2-22" means midnight at the start of that day.
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
    const char* c = text.c_str();
    while (*c == ' ') ++c;
    // %n stores the number of characters read so far and is not counted in the result, so used
    // marks the end of the last complete part. For "2020-2-22 9:05" got is 5 and used is 14.
    const int got = std::sscanf(c, "%4d-%2d-%2d%n %2d:%2d%n:%2d%n", &y, &mo, &d, &used, &h, &mi, &used, &s, &used);
    if (got < 3) return std::nullopt;
    std::string rest(c + used);
    // Leftover text refuses the date: "2020-2-22 9" has an hour without minutes, so used stays at
    // 9 and the rest is " 9".
    if (!IsBlank(rest)) return std::nullopt;
    // The month is tested before DaysInMonth gets it. 2020-2-30 is refused, as that February has
    // 29 days.
    if (mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || s > 59 || y < 1) return std::nullopt;
    return DateTime::FromParts(y, mo, d, h, mi, s);
}

// Null when the application, its current state or that state's companion set is absent.
StateUI* CurrentWindows() {
    App* app = App::Instance();
    State* state = app ? app->CurentState() : nullptr;
    StateCompanionSet* companions = state ? StateCompanionSet::Of(*state) : nullptr;
    return companions ? &companions->UI : nullptr;
}

void SetShown(engine::Transform* t, bool on) {
    if (t) t->gameObject()->SetActive(on);
}

// Hides a window shown as the current pop-up, or as a plain window.
void HideWindow(UIWindowManager::UIWindow* window) {
    if (!window->Activite()) return;
    // The current pop-up has to be closed through the manager; Hide is for a window shown outside
    // the pop-up path.
    if (UIWindowManager::CurrentPop() == window) UIWindowManager::ClosePop();
    else window->Hide();
}

}  // namespace

// ---- The notice record --------------------------------------------------------------------

bool UINoticeData::IsAvailable() const {
    if (id.empty()) return false;
    const int build = App::BuildVersionNum();
    // A limit of 0 means no limit, and both ends are inclusive: with minVersion 10 and maxVersion
    // 20, builds 10 to 20 pass.
    if (maxVersion > 0 && build > maxVersion) return false;
    if (minVersion > 0 && build < minVersion) return false;
    // Normal in the record means every install state; another value must equal this run's state.
    if (userType != App::InstallState::Normal && userType != App::installState) return false;
    const DateTime now = App::LocalNow();
    // A blank date leaves that side of the period open, but one that cannot be read hides the
    // notice and is logged.
    if (!IsBlank(startTime)) {
        const auto start = ReadNoticeDate(startTime);
        if (!start) {
            GameDebug::LogError(kTag, "notice " + id + ": the start \"" + startTime + "\" is not a date; not shown");
            return false;
        }
        if (*start > now) return false;
    }
    if (!IsBlank(endTime)) {
        const auto end = ReadNoticeDate(endTime);
        if (!end) {
            GameDebug::LogError(kTag, "notice " + id + ": the end \"" + endTime + "\" is not a date; not shown");
            return false;
        }
        // An end date without a time is midnight, so "2020-2-22" ends the notice as the 22nd
        // begins, not at its close.
        if (*end < now) return false;
    }
    return !IsBlank(content);
}

// ---- The notice window ----------------------------------------------------------------------

void UINotice::OnCreate() {
    textTitle = GetChildComponent<engine::Text>("TextTitle");
    textTips = GetChildComponent<engine::Text>("TextTips");
    mianBtn = GetChildComponent<engine::Button>("ImageBG");
    countDown = GetChildComponent<engine::Text>("CountDownText");
    countObj = AppExtensions::FindTransform(transform(), "CountDown");
    // Searched below the main button because the name "Text" is so general; the button must
    // therefore be found first.
    if (mianBtn) textBtn = GetChildComponent<engine::Text>("Text", mianBtn->transform());
    if (!textTitle || !textTips || !mianBtn || !textBtn || !countDown || !countObj)
        LogError("a child is missing (TextTitle, TextTips, ImageBG with Text, CountDownText, CountDown)");
    if (mianBtn) AddClickEvent(mianBtn.get(), [this] { OnMainBtnClick(); });
}

void UINotice::TryShow() {
    showUpgrade = false;
    const int newest = CloudFlag::GetInt("NewestVersion", 0);
    // The daily check comes last, so it runs only when the build is older than the newest. Its key
    // holds the version: at build 100 with newest 105 it is "UpgradeNotice_105", and a later 106
    // has a turn of its own.
    if (newest > 0 && App::BuildVersionNum() < newest && App::StartPerDayLogic("UpgradeNotice_" + std::to_string(newest))) {
        showUpgrade = true;
        ShowNewVersionNotice();
        return;
    }
    ShowNotice();
}

void UINotice::SetTexts(const std::string& title, const std::string& tips, const std::string& button) {
    if (textTitle) textTitle->text = title;
    if (textTips) textTips->text = tips;
    if (textBtn) textBtn->text = button;
}

void UINotice::ShowNewVersionNotice() {
    SetTexts(LocalizationManager::GetLocalizationStr("UINotice_Upgrade_Title"),
             LocalizationManager::GetLocalizationStr("UINotice_Upgrade_Content"),
             LocalizationManager::GetLocalizationStr("UINotice_Upgrade_Button"));
    UIWindowManager::Pop<UINotice>(this);
}

void UINotice::ShowNotice() {
    const std::string flag = "CloudNotice_" + LanguageName(LocalizationManager::CurLanguage());
    const std::string text = CloudFlag::GetString(flag);
    if (IsBlank(text)) return;
    UINoticeData data;
    std::string error;
    if (!engine::ParseRecord(text, data, &error)) {
        GameDebug::LogError(kTag, "the remote flag " + flag + " is not a notice (" + error + "); nothing shown");
        return;
    }
    // Stored before the checks below, so Data() returns the last record parsed even if it was not
    // shown.
    m_data = data;
    if (m_data.popOnce && DB::GetInt("Notice_" + m_data.id, 0) == 1) return;
    if (!m_data.IsAvailable()) return;
    SetTexts(IsBlank(m_data.title) ? LocalizationManager::GetLocalizationStr("UINotice_Title") : m_data.title, m_data.content,
             IsBlank(m_data.buttonContent) ? LocalizationManager::GetLocalizationStr("UI_TapToContinue") : m_data.buttonContent);
    // Written for repeating notices too, and before the window shows. If the same id is later sent
    // with popOnce set, players who have seen it do not get it again.
    DB::SetInt("Notice_" + m_data.id, 1);
    UIWindowManager::Pop<UINotice>(this);
}

void UINotice::OnPreShow() {
    LockEvent();
    SetShown(countObj.get(), true);
    if (countDown) countDown->text = "3";
    if (textBtn) textBtn->color = engine::Color(0.5f, 0.5f, 0.5f, 1.0f);
}

void UINotice::OnShowOver() {
    // The three seconds start when the show animation has ended. The number on screen is a
    // separate tween of the same length; lockTime alone decides when the window unlocks.
    lockTime = lockTimeConfig;
    locked = true;
    if (countDown) {
        countDown->text = "3";
        GameExtensions::DONumber(countDown.get(), 0.0f, lockTimeConfig);
    }
}

void UINotice::OnUpdate() {
    if (!locked) return;
    if (lockTime > 0.0f) {
        // The framework unlocks a window when its show animation ends; the notice stays locked.
        LockEvent();
        // The frame that uses up the time still returns locked: with 0.01 left and a step of
        // 0.016, lockTime becomes -0.006 and the next update unlocks.
        lockTime -= engine::Time::deltaTime();
        return;
    }
    UnLockEvent();
    if (textBtn) textBtn->color = engine::Color(1, 1, 1, 1);
    locked = false;
    SetShown(countObj.get(), false);
}

void UINotice::OnBackKey() {
    UIWindow::OnBackKey();
    // Back does the same as the main button, including opening the address or closing the game.
    if (!locked) OnMainBtnClick();
}

void UINotice::OnMainBtnClick() {
    if (showUpgrade) {
        const WFProject* project = MasterProjectSetting::GetCurrent();
        const std::string url = project ? project->rateUs_Url : std::string();
        if (url.empty() || !engine::UrlOpener::Open(url)) GameDebug::LogError(kTag, "the store page \"" + url + "\" cannot be opened");
    } else {
        // An empty address is normal and simply skipped. The page is opened before closeApp is
        // handled, so a notice with both opens it before asking the game to quit.
        if (!m_data.url.empty() && !engine::UrlOpener::Open(m_data.url))
            GameDebug::LogError(kTag, "notice " + m_data.id + ": its address cannot be opened");
        if (m_data.closeApp) {
            GameDebug::Log(kTag, "notice " + m_data.id + " closes the game");
            if (App* app = App::Instance()) app->Quit();
        }
    }
    HideWindow(this);
}

// ---- The mini-game notice -------------------------------------------------------------------

void UINoticeMiniGame::OnCreate() {
    textTitle = GetChildComponent<engine::Text>("TextTitle");
    textTips = GetChildComponent<engine::Text>("TextTips");
    continueBtn = GetChildComponent<engine::Button>("NativeBtn");
    closeBtn = GetChildComponent<engine::Button>("CloseBtn");
    if (!textTitle || !textTips || !continueBtn || !closeBtn) LogError("a child is missing (TextTitle, TextTips, NativeBtn, CloseBtn)");
    if (continueBtn) AddClickEvent(continueBtn.get(), [this] { JumpToOtherApp(); });
    if (closeBtn) AddClickEvent(closeBtn.get(), [this] { OnBackKey(); });
}

void UINoticeMiniGame::OnPreShow() {
    // Locked until the show animation has ended.
    LockEvent();
    // Read at each show, so the texts follow the setting record as it is then.
    const NoticeSettingData& notice = NoticeSettingData::InstanceOrDefault();
    if (textTitle) textTitle->text = notice.title;
    if (textTips) textTips->text = notice.noticeContent;
}

void UINoticeMiniGame::OnShowOver() { UnLockEvent(); }

void UINoticeMiniGame::ShowNotice() {
    // Needs a current state with windows, and without one the notice is logged and dropped;
    // UINotice pops through the global manager instead.
    if (StateUI* ui = CurrentWindows()) ui->Pop<UIWindowManager, UINoticeMiniGame>();
    else GameDebug::LogError(kTag, "no current state with windows; the mini-game notice is not shown");
}

void UINoticeMiniGame::OnBackKey() {
    UIWindow::OnBackKey();
    UIWindowManager::ClosePop();
}
