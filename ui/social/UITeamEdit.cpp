/*
 * Works on a private copy of the current team that is rebuilt at each show: the type and level
 * buttons change the copy and the card is redrawn from it. Nothing reaches the team manager until
 * the save, which first reads the description out of the input field and then hands over the copy.
 * The required level is held twice, as an index into the manager's level steps and as the value in
 * the copy, and the value is looked up from the index. A loading flag stays up while the save runs
 * and makes the back key wait.
 */
#include "ui/social/UITeamEdit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/kernel/StateWindows.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/scene/AppExtensions.h"
#include "social/TeamManager.h"
#include "ui/social/TeamWindowSupport.h"

namespace {

constexpr std::size_t kNameLimit = 64;

// A null node, or one without a text component, is skipped, so a layout lacking one label still
// gets the others filled.
void SetText(engine::Transform* node, const std::string& text) {
    if (auto* label = node ? node->gameObject()->GetComponent<engine::TextGraphic>() : nullptr) label->text = text;
}

}  // namespace

void UITeamEdit::OnCreate() {
    UIWindow::OnCreate();
    engine::Transform* root = transform();
    imageLogo = AppExtensions::FindTransform(root, "ImageLogo");
    textName = AppExtensions::FindTransform(root, "TextName");
    textType = AppExtensions::FindTransform(root, "TextType");
    textLevel = AppExtensions::FindTransform(root, "TextLevel");
    loadingView = AppExtensions::FindTransform(root, "LoadingView");
    inputDescription = GetChildComponent<engine::InputField>("InputDescription");
    // With rich text off, tags typed by the player appear as plain characters instead of styling
    // the text.
    if (inputDescription && inputDescription->textComponent) inputDescription->textComponent->richText = false;
    TeamWindows::SetShown(loadingView, false);
    // The type has only two values, so both arrows do the same toggle.
    AddClickEvent("ButtonTypeLeft", [this] { ChangeTeamType(); });
    AddClickEvent("ButtonTypeRight", [this] { ChangeTeamType(); });
    AddClickEvent("ButtonLevelLeft", [this] { ChangeLevelLeft(); });
    AddClickEvent("ButtonLevelRight", [this] { ChangeLevelRight(); });
    AddClickEvent("ButtonSave", [this] { SaveTeam(); });
    AddClickEvent("ButtonClose", [this] { Close(); });
    AddClickEvent("ImageMask", [this] { Close(); });
}

void UITeamEdit::OnPreShow() {
    UIWindow::OnPreShow();
    const TeamManager* teams = TeamManager::Instance();
    // A fresh object each time, so edits left from an earlier show cannot reappear and the
    // manager's own record is not touched by the buttons.
    editTeam = std::make_shared<TeamInfo>();
    if (teams && teams->currentTeam) editTeam->LoadFromCloudObject(*teams->currentTeam, true);
    else LogError("no current team to edit; the window shows an empty card");
    // Must follow the load above: the index is derived from the copied level, and the arrows step
    // from it.
    requiredLevelIndex = TeamManager::GetRequiredLevelIndex(editTeam->requiredLevel());
    // Fills the field without raising its change event, since this is not input by the player.
    if (inputDescription) inputDescription->SetTextWithoutNotify(editTeam->description());
    ShowLoading(false);
    RefreshTeamInfo();
}

void UITeamEdit::OnBackKey() {
    UIWindow::OnBackKey();
    // While a save is pending the back key does not close the window, so its result can still be
    // shown here.
    if (!isLoading) Close();
}

void UITeamEdit::Close() {
    if (StateUI* ui = TeamWindows::CurrentUI()) ui->Hide<UIWindowManager, UITeamEdit>();
    else UIWindowManager::Hide<UITeamEdit>();
}

void UITeamEdit::ShowLoading(bool on) {
    isLoading = on;
    TeamWindows::SetShown(loadingView, on);
}

void UITeamEdit::RefreshTeamInfo() {
    if (!editTeam) return;
    if (auto* image = imageLogo ? imageLogo->gameObject()->GetComponent<engine::Image>() : nullptr)
        AppExtensions::SetSprite(image, editTeam->teamLogo());
    TeamWindows::SetPlainText(textName, editTeam->teamName(), kNameLimit);
    SetText(textType, LocalizationManager::GetLocalizationStr(editTeam->teamType() ? "UITeamEdit_Open" : "UITeamEdit_Close"));
    SetText(textLevel, std::to_string(editTeam->requiredLevel()));
}

void UITeamEdit::ChangeTeamType() {
    if (!editTeam) return;
    editTeam->teamType(!editTeam->teamType());
    RefreshTeamInfo();
}

void UITeamEdit::ChangeLevelLeft() {
    if (!editTeam) return;
    // Index 0 is the floor: from 2 the step gives 1, from 0 it gives max(0, -1) = 0 and the lowest
    // level is simply written again.
    requiredLevelIndex = std::max(0, requiredLevelIndex - 1);
    editTeam->requiredLevel(TeamManager::GetRequiredLevel(requiredLevelIndex));
    RefreshTeamInfo();
}

void UITeamEdit::ChangeLevelRight() {
    if (!editTeam) return;
    // Steps first and tests afterwards. With 4 levels, index 2 becomes 3 and is applied; index 3
    // becomes 4, fails the test, is put back to 3 and leads to the tip, with the copy's level
    // untouched.
    requiredLevelIndex += 1;
    const int count = TeamManager::GetRequiredLevelCount();
    if (requiredLevelIndex < count) {
        editTeam->requiredLevel(TeamManager::GetRequiredLevel(requiredLevelIndex));
        RefreshTeamInfo();
        return;
    }
    // A stored level above the player's own limit stays until the leader lowers it.
    requiredLevelIndex = count - 1;
    TeamWindows::ShowTip("Reach level " + std::to_string(TeamManager::GetNextRequiredLevel()) + " to increase Required Level limit.");
}

void UITeamEdit::SaveTeam() {
    TeamManager* teams = TeamManager::Instance();
    if (!editTeam || !teams) return;
    // The description enters the copy only here; without an input field the loaded one is saved
    // unchanged.
    if (inputDescription) editTeam->description(inputDescription->text());
    ShowLoading(true);
    // The window owns the token, and the callback holds it weakly so that it expires when the
    // window is destroyed. A strong capture would keep it alive and defeat the test.
    std::weak_ptr<bool> alive = m_alive;
    teams->SaveTeamInfo(editTeam, [this, alive](TeamResult result) {
        if (alive.expired()) return;
        // Lowered for both outcomes; after a failure the window stays open with the edits, ready
        // for another save.
        ShowLoading(false);
        if (result == TeamResult::Success) Close();
        else TeamWindows::ShowTip(TeamManager::GetResultContent(result));
    });
}
