/*
 * Holds the start notices in one slot until a screen can show them, then puts them into a single
 * message box. SetPending fills the slot and ShowPending empties it, so a second ShowPending finds
 * nothing to show.
 */
#include "shell/StartNotices.h"

#include <utility>

#include "framework/kernel/StateWindows.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/text/StringHelper.h"
#include "presentation/windows/UIWindowManager.h"
#include "ui/common/UIMessageBox.h"

namespace {

constexpr const char* kTag = "StartNotices";

StartNotices& Pending() {
    static StartNotices notices;
    return notices;
}

}  // namespace

// A later call replaces the earlier notices; the two are not merged.
void StartNotices::SetPending(StartNotices notices) { Pending() = std::move(notices); }

void StartNotices::ShowPending(StateCompanionSet& companions) {
    // The slot is emptied before the box is looked up, so the notices are also gone when no box is
    // found; the log then holds the trace.
    const StartNotices notices = std::exchange(Pending(), {});
    if (notices.Empty()) return;
    // One box says all: a store moved aside and then not made anew leaves both to tell.
    std::string title;
    std::string tips;
    if (!notices.storeMovedTo.empty()) {
        title = LocalizationManager::GetLocalizationStr("UIStartNotice_StoreMovedTitle");
        tips = StringHelper::Format(LocalizationManager::GetLocalizationStr("UIStartNotice_StoreMovedTips"),
                                    notices.storeMovedTo);
    }
    // When both notices apply, this title replaces the one above, while the tips of both stay,
    // moved store first, on separate lines.
    if (!notices.progressNotKeptIn.empty()) {
        title = LocalizationManager::GetLocalizationStr("UIStartNotice_ProgressNotKeptTitle");
        if (!tips.empty()) tips += "\n";
        tips += StringHelper::Format(LocalizationManager::GetLocalizationStr("UIStartNotice_ProgressNotKeptTips"),
                                     notices.progressNotKeptIn);
    }
    UIMessageBox* box = companions.UI.Get<UIWindowManager, UIMessageBox>();
    if (!box) {
        GameDebug::LogError(kTag, "no message box for the start notices");
        return;
    }
    GameDebug::DebugTrace(kTag, "shown: " + title);
    box->SetTitle(title)->SetTips(tips)->SetCenterButton({}, LocalizationManager::GetLocalizationStr("UI_Btn_OK"));
    box->ShowMessage();
}
