/*
 * Lets models show shared windows through CommonWindowLink without depending on the window
 * classes. InstallCommonWindows hands over the three functions below, which turn text keys into
 * localized text and find or create the window.
 */
#include "ui/common/CommonWindows.h"

#include <string>
#include <utility>

#include "economy/CommonWindowLink.h"
#include "framework/kernel/App.h"
#include "framework/kernel/StateWindows.h"
#include "framework/localization/LocalizationManager.h"
#include "presentation/windows/UIWindowManager.h"
#include "ui/common/UIGameTips.h"
#include "ui/common/UIMessageBox.h"
#include "ui/common/UIResPanel.h"
#include "ui/economy/UINewItem.h"

namespace {

// Returns false, with nothing shown, when there is no application, state, companion set or box, so
// the caller can react.
bool ShowMessageBox(std::string_view titleKey, std::string_view tipsKey) {
    State* current = App::Instance() ? App::Instance()->CurentState() : nullptr;
    StateCompanionSet* companions = current ? StateCompanionSet::Of(*current) : nullptr;
    UIMessageBox* box = companions ? companions->UI.Get<UIWindowManager, UIMessageBox>() : nullptr;
    if (!box) return false;
    box->SetTitle(LocalizationManager::GetLocalizationStr(titleKey))
        ->SetTips(LocalizationManager::GetLocalizationStr(tipsKey))
        ->SetCenterButton();
    box->ShowMessage();
    return true;
}

void ShowTextTips(std::string_view key, float seconds) {
    // Without a window manager the toast is dropped silently; unlike the message box, the caller
    // is not told.
    if (!UIWindowManager::Instance()) return;
    if (UIGameTips* tips = UIWindowManager::Create<UIGameTips>()) tips->ShowTextTips(LocalizationManager::GetLocalizationStr(key), seconds);
}

void PlayDiamondToPanel(engine::Transform* panelParent, engine::Transform* from, std::function<void()> onComplete) {
    UIResPanel::PlayDiamondToPanel(panelParent, from, std::move(onComplete));
}

}  // namespace

void InstallCommonWindows() {
    // The functions are passed by position, so their order must match what Install expects.
    CommonWindowLink::Install({&ShowMessageBox, &ShowTextTips, &PlayDiamondToPanel});
    InstallRewardWindow();
}
