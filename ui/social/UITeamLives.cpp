/*
 * Lists the lives waiting for the player and lets him collect them one by one. A show puts up a
 * provisional empty list and requests data; the answer arrives through the listener and chooses
 * between the list, an invitation to join a team and an invitation to request lives. Collecting a
 * life runs a manager operation under the loading view, then either closes the window or goes
 * through the same choice again. The rows are addressed by index into the manager's message list,
 * so each access checks the bounds anew.
 */
#include "ui/social/UITeamLives.h"

#include "economy/HeartManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Text.h"
#include "framework/tools/scene/AppExtensions.h"
#include "player/LocalUser.h"
#include "social/TeamManager.h"
#include "ui/social/TeamWindowSupport.h"

namespace {

constexpr std::size_t kNameLimit = 64;

void SetText(engine::Transform* node, const std::string& text) {
    if (auto* label = node ? node->gameObject()->GetComponent<engine::TextGraphic>() : nullptr) label->text = text;
}

// No manager counts as no lives, so callers get the empty view instead of a special case.
int WaitingLives() {
    const TeamManager* teams = TeamManager::Instance();
    return teams ? static_cast<int>(teams->receiveLivesMessages.size()) : 0;
}

}  // namespace

void UITeamLives::OnCreate() {
    UIWindow::OnCreate();
    engine::Transform* root = transform();
    textTotalLives = AppExtensions::FindTransform(root, "TextTotalLives");
    livesView = AppExtensions::FindTransform(root, "LivesView");
    // Searched inside the lives view, which may itself be absent; the list pointer is therefore
    // tested at each use.
    engine::Transform* list = livesView ? AppExtensions::FindTransform(livesView, "LiveListView") : nullptr;
    liveListView = list ? list->gameObject()->GetComponent<engine::RecyclingListView>() : nullptr;
    if (!liveListView) LogError("the window has no recycling list \"LiveListView\"; no life is shown");
    joinView = AppExtensions::FindTransform(root, "JoinView");
    requestView = AppExtensions::FindTransform(root, "RequestView");
    loadingView = AppExtensions::FindTransform(root, "LoadingView");
    TeamWindows::SetShown(loadingView, false);
    AddClickEvent("ButtonClose", [] { UIWindowManager::ClosePop(); });
    AddClickEvent("ImageMask", [] { UIWindowManager::ClosePop(); });
    AddClickEvent("ButtonJoin", [] { TeamWindows::GoToTeamPage(kClassName); });
    AddClickEvent("ButtonRequest", [] { TeamWindows::GoToTeamPage(kClassName); });
    if (liveListView) liveListView->onFillCell = [this](engine::Transform* cell, int row) { FillCell(cell, row); };
    // The listeners last as long as the window, not just one show, so each does nothing while the
    // window is inactive.
    TeamWindows::Listen(
        m_alive,
        [this] {
            if (Activite()) ShowLoading(true);
        },
        [this] {
            if (Activite()) OnDataChecked();
        });
}

void UITeamLives::OnPreShow() {
    UIWindow::OnPreShow();
    if (liveListView) liveListView->SetEnabled(true);
    RefreshLivesView();
}

void UITeamLives::OnPreHide() {
    UIWindow::OnPreHide();
    if (liveListView) liveListView->SetEnabled(false);
}

void UITeamLives::OnBackKey() {
    UIWindow::OnBackKey();
    // The back key does not close the window while an operation or fetch is running, so its result
    // can still be handled here.
    if (isLoading) return;
    UIWindowManager::ClosePop();
    // The join source is what the team card reports in its join event; clearing it keeps a later,
    // unrelated join from being credited to this window.
    if (TeamManager* teams = TeamManager::Instance()) teams->JoinTeamSource = TeamManager::ESource::UNKNOW;
}

void UITeamLives::ShowLoading(bool on) {
    isLoading = on;
    TeamWindows::SetShown(loadingView, on);
}

void UITeamLives::RefreshLivesView() {
    // A neutral state until the data arrives: total 0 and neither invitation, so a player with
    // waiting lives does not first see the wrong view.
    SetText(textTotalLives, "0");
    TeamWindows::SetShown(livesView, true);
    TeamWindows::SetShown(requestView, false);
    TeamWindows::SetShown(joinView, false);
    if (TeamManager* teams = TeamManager::Instance()) teams->RequestData();
}

// Runs both from the data listener and after a collected life, when the loading view is already
// down; hence the test before lowering it.
void UITeamLives::OnDataChecked() {
    if (isLoading) ShowLoading(false);
    const int count = WaitingLives();
    SetText(textTotalLives, std::to_string(count));
    if (count == 0) {
        if (liveListView) {
            // The old rows are removed before the view is hidden, so that a collected life is not
            // seen when the list is shown again.
            liveListView->ClearCells();
            liveListView->SetTotalCount(0);
            liveListView->RefillCells();
        }
        TeamWindows::SetShown(livesView, false);
        const LocalUser* user = LocalUser::Current();
        // Decides which invitation fits: a player with a blank team id is asked to join a team, a
        // member to request lives from his team.
        const bool inTeam = user && !TeamWindows::Blank(user->teamId);
        TeamWindows::SetShown(joinView, !inTeam);
        TeamWindows::SetShown(requestView, inTeam);
        return;
    }
    TeamWindows::SetShown(joinView, false);
    TeamWindows::SetShown(requestView, false);
    // The view is shown again before the refill because an earlier empty result may have hidden
    // it.
    TeamWindows::SetShown(livesView, true);
    if (liveListView) {
        liveListView->SetTotalCount(count);
        liveListView->RefillCells();
    }
}

void UITeamLives::FillCell(engine::Transform* cell, int index) {
    const TeamManager* teams = TeamManager::Instance();
    if (!cell || !teams || index < 0 || index >= static_cast<int>(teams->receiveLivesMessages.size())) return;
    const PersonalMessage::Ptr& message = teams->receiveLivesMessages[static_cast<std::size_t>(index)];
    // A null message still draws its row, with an empty name that also clears the one left by the
    // cell's previous use.
    TeamWindows::SetPlainText(AppExtensions::FindTransform(cell, "TextName"), message ? message->userName() : std::string(), kNameLimit);
    engine::Transform* add = AppExtensions::FindTransform(cell, "ButtonAdd");
    if (auto* button = add ? add->gameObject()->GetComponent<engine::Button>() : nullptr) {
        // A cell is reused for other rows as the list scrolls: its one action is replaced each
        // time it is drawn.
        button->onClick.RemoveAllListeners();
        AddClickEvent(button, [this, index] { CollectLife(index); });
    }
}

void UITeamLives::CollectLife(int index) {
    TeamManager* teams = TeamManager::Instance();
    // The index was captured when the row was drawn, and the list may have shrunk since; a row
    // that no longer exists is ignored.
    if (!teams || index < 0 || index >= static_cast<int>(teams->receiveLivesMessages.size())) return;
    // A copy of the pointer, not a reference into the list, so the message stays valid if the
    // operation changes the list.
    const PersonalMessage::Ptr message = teams->receiveLivesMessages[static_cast<std::size_t>(index)];
    ShowLoading(true);
    std::weak_ptr<bool> alive = m_alive;
    teams->AddTeamLives(
        message,
        [this, alive](TeamResult result) {
            if (alive.expired()) return;
            // Lowered before the result is examined, so that a failure leaves the list usable for
            // another try.
            ShowLoading(false);
            if (result != TeamResult::Success) {
                TeamWindows::ShowTip(TeamManager::GetResultContent(result));
                return;
            }
            // With full hearts there is no room for another life, so the window closes; otherwise
            // the views are chosen again from what still waits.
            if (HeartManager::IsFullHeart()) UIWindowManager::ClosePop();
            else OnDataChecked();
        },
        true);
}
