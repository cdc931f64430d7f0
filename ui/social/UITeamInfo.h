#pragma once
// The team card: logo, name, member count, score, activity, required level and type of the team
// manager's current team, and the list of its members. A player without a team reaches it from
// the team lists of the HUD's team page (which first makes the chosen team current); a member
// reaches it from the chat board for the own team. From here the player joins the shown team,
// leaves the own team, opens the edit window as leader, and as leader or co-leader promotes,
// demotes or removes members through a small bubble beside the tapped row. Every action runs a
// team manager operation under the loading view; a failure shows its result's text as a tip and
// leaves the window open. The window keeps no team data of its own.

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "presentation/windows/UIWindowManager.h"
#include "social/teams/TeamRecords.h"

namespace engine {
class Button;
class Image;
class RecyclingListView;
class Transform;
}  // namespace engine

class UITeamInfo final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UITeamInfo";

    // The logic of one member cell: the player's own row shows the "User" variant, every other
    // row the "Other" one.
    struct UIMemberItem {
        struct Item {
            engine::Transform* transform = nullptr;
            engine::Transform* imageRank = nullptr;
            engine::Transform* textRank = nullptr;
            engine::Transform* textName = nullptr;
            engine::Transform* textVipName = nullptr;
            engine::Transform* textLeader = nullptr;
            engine::Transform* imageLeader = nullptr;
            engine::Transform* textLevel = nullptr;
            engine::Transform* textHelps = nullptr;
            void Init(engine::Transform* variant);
            void Refresh(const TeamMember& member, int index);
        };
        TeamMember::Ptr member;
        Item userItem;
        Item otherItem;
    };

    engine::Transform* teamInfoView = nullptr;
    engine::Transform* buttonJoinTeam = nullptr;
    engine::Transform* buttonLeave = nullptr;
    engine::Transform* buttonEdit = nullptr;
    engine::RecyclingListView* memberListView = nullptr;
    engine::Transform* editMemberView = nullptr;
    engine::Transform* buttonCoLeader = nullptr;
    engine::Transform* buttonKickOut = nullptr;
    engine::Transform* loadingView = nullptr;
    engine::Transform* currentCell = nullptr;
    std::pair<float, float> editViewOffset{540.0f, 150.0f};
    std::map<engine::Transform*, UIMemberItem> memberItems;
    bool isLoading = false;

    // The member the bubble acts on (the one last tapped).
    TeamMember::Ptr SelectedMember() const { return m_selected; }

    void RefreshTeamInfo();
    void RefreshMember();
    void JoinTeam();
    void ClickLeaveTeam();
    void LeaveTeam();
    void EditTeam();
    void SetCoLeader();
    void KickOut();
    void OnClickMember(engine::Transform* cell);
    // Refills the member list from the manager's members and fills the card again.
    void RefreshList();

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnPreHide() override;
    void OnBackKey() override;

private:
    void FillCell(engine::Transform* cell, int index);
    void ShowLoading(bool on);
    // The result of a bubble action: refresh and close on success, a tip otherwise.
    void OnMemberActionDone(TeamResult result);

    TeamMember::Ptr m_selected;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
