/*
 * Draws the manager's current team as a card with a recycled member list, and runs the join,
 * leave, co-leader and kick operations on it. A show fills the card from what the manager already
 * holds, refreshes the members, then requests data; the list is refilled when the data listener
 * reports back. Tapping a row selects its member and, if the viewer's role allows, opens the
 * action bubble, whose two actions ask for confirmation and end in one shared result handler.
 * Callbacks can outlive the window, so they test a weak token before touching it.
 */
#include "ui/social/UITeamInfo.h"

#include "account/CloudLoginManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/kernel/StateWindows.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "player/LocalUser.h"
#include "services/Analytics.h"
#include "social/TeamManager.h"
#include "ui/account/UIChangeName.h"
#include "ui/social/SocialHudLink.h"
#include "ui/social/TeamWindowSupport.h"
#include "ui/social/UITeamEdit.h"

namespace {

// Upper bound for names written by players; the kick prompt applies it directly as a string
// length.
constexpr std::size_t kNameLimit = 64;

// A null root gives null, so lookups can be nested: if a parent view is absent, everything
// searched below it is null too, and the setters below accept that.
engine::Transform* Find(engine::Transform* root, std::string_view name) {
    return root ? AppExtensions::FindTransform(root, name) : nullptr;
}

void SetText(engine::Transform* node, const std::string& text) {
    if (auto* label = node ? node->gameObject()->GetComponent<engine::TextGraphic>() : nullptr) label->text = text;
}

void SetSprite(engine::Transform* node, const std::string& sprite) {
    if (auto* image = node ? node->gameObject()->GetComponent<engine::Image>() : nullptr) AppExtensions::SetSprite(image, sprite);
}

// These strings go into the analytics event name and its source parameter, so changing one changes
// what is reported.
const char* SourceName(TeamManager::ESource source) {
    switch (source) {
        case TeamManager::ESource::FTUE: return "FTUE";
        case TeamManager::ESource::HELP: return "HELP";
        default: return "UNKNOW";
    }
}

// Membership is read from the local user's team id, not from the manager's current team, which may
// be a team the player is only looking at.
bool PlayerHasTeam() {
    const LocalUser* user = LocalUser::Current();
    return user && !TeamWindows::Blank(user->teamId);
}

}  // namespace

// ---- Member cells ------------------------------------------------------------------------------

void UITeamInfo::UIMemberItem::Item::Init(engine::Transform* variant) {
    transform = variant;
    imageRank = Find(variant, "ImageRank");
    textRank = Find(variant, "TextRank");
    textName = Find(variant, "TextName");
    textVipName = Find(variant, "TextVipName");
    textLeader = Find(variant, "TextLeader");
    imageLeader = Find(variant, "ImageLeader");
    textLevel = Find(variant, "TextLevel");
    textHelps = Find(variant, "TextHelps");
}

// Cells are reused for other rows, so a value that does not apply has to be cleared or hidden
// here; otherwise the previous member's value would remain visible. The index is the zero-based
// row, and the rank shown is simply the list position.
void UITeamInfo::UIMemberItem::Item::Refresh(const TeamMember& member, int index) {
    TeamWindows::SetShown(transform, true);
    TeamWindows::SetPlainText(textName, member.userName(), kNameLimit);
    // Written with an empty string for a member without a ticket, which wipes the name left by the
    // row drawn here before.
    TeamWindows::SetPlainText(textVipName, member.hasTicket() ? member.userName() : std::string(), kNameLimit);
    SetText(textLevel, std::to_string(member.userLevel()));
    // Helps count for the current week only: a row last written before the latest Sunday reads 0.
    const TeamManager* teams = TeamManager::Instance();
    // A row without "_modified" also reads 0, as does any row when there is no manager. The
    // negated less-than means a write at exactly lastSunday still counts as this week.
    const bool thisWeek = member.Has("_modified") && teams && !(member.ModifyTime() < teams->lastSunday);
    SetText(textHelps, thisWeek ? std::to_string(member.helpTimes()) : std::string("0"));
    // Rows 0 to 2 show the sprites "c_rank1" to "c_rank3" and no number; row 3 hides the image and
    // prints "4".
    if (index < 3) {
        SetText(textRank, "");
        TeamWindows::SetShown(imageRank, true);
        SetSprite(imageRank, "c_rank" + std::to_string(index + 1));
    } else {
        TeamWindows::SetShown(imageRank, false);
        SetText(textRank, std::to_string(index + 1));
    }
    switch (member.memberType()) {
        case MemberType::Member:
            TeamWindows::SetShown(textLeader, false);
            break;
        case MemberType::Leader:
            TeamWindows::SetShown(textLeader, true);
            SetText(textLeader, LocalizationManager::GetLocalizationStr("Team_Leader"));
            TeamWindows::SetShown(imageLeader, true);
            break;
        case MemberType::CoLeader:
            TeamWindows::SetShown(textLeader, true);
            SetText(textLeader, LocalizationManager::GetLocalizationStr("Team_CoLeader"));
            TeamWindows::SetShown(imageLeader, false);
            break;
    }
    // The label has just been shown, hidden or given a text of another width, so its parent is
    // laid out now instead of at the next layout pass.
    if (engine::Transform* parent = textLeader ? textLeader->parent() : nullptr)
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(dynamic_cast<engine::RectTransform*>(parent));
}

// ---- The window ------------------------------------------------------------------------------

void UITeamInfo::OnCreate() {
    UIWindow::OnCreate();
    engine::Transform* root = transform();
    // Parents are looked up before their children: the join button is searched inside this view,
    // and the two bubble buttons inside the edit view.
    teamInfoView = Find(root, "TeamInfoView");
    buttonJoinTeam = Find(teamInfoView, "ButtonJoinTeam");
    buttonLeave = Find(root, "ButtonLeave");
    buttonEdit = Find(root, "ButtonEdit");
    engine::Transform* list = Find(root, "MemberListView");
    memberListView = list ? list->gameObject()->GetComponent<engine::RecyclingListView>() : nullptr;
    if (!memberListView) LogError("the window has no recycling list \"MemberListView\"; no member is shown");
    editMemberView = Find(root, "EditMemberView");
    buttonCoLeader = Find(editMemberView, "ButtonCoLeader");
    buttonKickOut = Find(editMemberView, "ButtonKickOut");
    loadingView = Find(root, "LoadingView");
    TeamWindows::SetShown(editMemberView, false);
    TeamWindows::SetShown(loadingView, false);
    AddClickEvent("ButtonJoinTeam", [this] { JoinTeam(); });
    AddClickEvent("ButtonLeave", [this] { ClickLeaveTeam(); });
    AddClickEvent("ButtonEdit", [this] { EditTeam(); });
    AddClickEvent("ButtonCoLeader", [this] { SetCoLeader(); });
    AddClickEvent("ButtonKickOut", [this] { KickOut(); });
    // Cancelling only hides the bubble; the selected member is kept until another row is tapped.
    AddClickEvent("ButtonCancelEdit", [this] { TeamWindows::SetShown(editMemberView, false); });
    AddClickEvent("ButtonClose", [] { UIWindowManager::ClosePop(); });
    AddClickEvent("ImageMask", [] { UIWindowManager::ClosePop(); });
    // The list calls back for each row it draws, so the cell content comes from the manager's
    // member list at that moment.
    if (memberListView) memberListView->onFillCell = [this](engine::Transform* cell, int row) { FillCell(cell, row); };
    // Registered once at creation, not at each show, so both listeners first ask whether the
    // window is active. A hidden window can ignore the events because its next show starts a
    // refresh of its own.
    TeamWindows::Listen(
        m_alive,
        [this] {
            if (Activite()) ShowLoading(true);
        },
        [this] {
            if (!Activite()) return;
            if (isLoading) ShowLoading(false);
            RefreshList();
        });
}

void UITeamInfo::OnPreShow() {
    UIWindow::OnPreShow();
    if (memberListView) memberListView->SetEnabled(true);
    // A bubble left open at the last hide would still point at an old row, so each show starts
    // without one.
    TeamWindows::SetShown(editMemberView, false);
    // The card is filled at once from the data at hand, and the fetch that follows fills it again
    // with the newer values.
    RefreshTeamInfo();
    RefreshMember();
}

void UITeamInfo::OnPreHide() {
    UIWindow::OnPreHide();
    // The counterpart of the enabling in the show step: the list is switched off while the window
    // is hidden.
    if (memberListView) memberListView->SetEnabled(false);
}

void UITeamInfo::OnBackKey() {
    UIWindow::OnBackKey();
    UIWindowManager::ClosePop();
}

void UITeamInfo::ShowLoading(bool on) {
    isLoading = on;
    TeamWindows::SetShown(loadingView, on);
}

void UITeamInfo::RefreshTeamInfo() {
    const TeamManager* teams = TeamManager::Instance();
    const TeamInfo* team = teams ? teams->currentTeam.get() : nullptr;
    // Without a team all three team buttons are hidden, because none of their operations would
    // have a team to act on.
    if (!team) {
        LogError("no current team; the card stays empty");
        TeamWindows::SetShown(buttonJoinTeam, false);
        TeamWindows::SetShown(buttonLeave, false);
        TeamWindows::SetShown(buttonEdit, false);
        return;
    }
    const TeamConfig& config = TeamConfig::InstanceOrDefault();
    SetSprite(Find(teamInfoView, "ImageLogo"), team->teamLogo());
    TeamWindows::SetPlainText(Find(teamInfoView, "TextName"), team->teamName(), kNameLimit);
    // Reads as members over capacity: 12 members with a capacity of 50 give "12/50".
    SetText(Find(teamInfoView, "TextCapacity"), std::to_string(team->memberCount()) + "/" + std::to_string(config.teamCapacity));
    SetText(Find(teamInfoView, "TextScore"), std::to_string(team->teamScore()));
    SetText(Find(teamInfoView, "TextLevel"), std::to_string(team->requiredLevel()));
    // The three marks are set from one value, so 0, 1 or 2 shows exactly one of them and any other
    // value shows none.
    TeamWindows::SetShown(Find(teamInfoView, "ActivityLow"), team->activity() == 0);
    TeamWindows::SetShown(Find(teamInfoView, "ActivityMedium"), team->activity() == 1);
    TeamWindows::SetShown(Find(teamInfoView, "ActivityHigh"), team->activity() == 2);
    SetText(Find(teamInfoView, "TextType"), team->teamType() ? "Open" : "Closed");
    engine::Transform* reward = Find(teamInfoView, "TextJoinReward");
    // Both parts are needed: an unclaimed reward whose configured count is 0 gets the plain join
    // label and no reward text.
    const bool offersReward = !teams->claimedJoinReward && config.joinReward.count > 0;
    SetText(Find(buttonJoinTeam, "Text"), LocalizationManager::GetLocalizationStr(offersReward ? "Team_Btn_Join_1" : "Team_Btn_Join"));
    TeamWindows::SetShown(reward, offersReward);
    if (offersReward) SetText(reward, std::to_string(config.joinReward.count));
    const LocalUser* user = LocalUser::Current();
    // The team id must not be empty, or a player without a team (empty id) would match a team
    // without an id and be offered to leave it.
    const bool own = user && !team->Id().empty() && user->teamId == team->Id();
    TeamWindows::SetShown(buttonJoinTeam, !own);
    TeamWindows::SetShown(buttonLeave, own);
    // Editing needs a known member record with the leader role; co-leaders do not get the button.
    TeamWindows::SetShown(buttonEdit, own && teams->currentMember && teams->currentMember->memberType() == MemberType::Leader);
}

void UITeamInfo::RefreshList() {
    const TeamManager* teams = TeamManager::Instance();
    if (memberListView) {
        // The count is set before the refill, so the list draws the right number of rows; without
        // a manager it becomes 0 and the list empties.
        memberListView->SetTotalCount(teams ? static_cast<int>(teams->teamMembers.size()) : 0);
        memberListView->RefillCells();
    }
    RefreshTeamInfo();
}

void UITeamInfo::RefreshMember() {
    TeamManager* teams = TeamManager::Instance();
    // Returns before the loading view is raised, since no callback would come to lower it again.
    if (!teams || !teams->currentTeam) return;
    ShowLoading(true);
    std::weak_ptr<bool> alive = m_alive;
    teams->RefreshMembers(teams->currentTeam->Id(), [this, alive](TeamResult result) {
        if (alive.expired()) return;
        // Comes before the result test so that a failure also frees the window.
        ShowLoading(false);
        if (result != TeamResult::Success) {
            TeamWindows::ShowTip(TeamManager::GetResultContent(result));
            return;
        }
        // Only the card is redrawn here. After a failure no data is requested, so the list keeps
        // the rows it had.
        RefreshTeamInfo();
        // The fetch's completion refills the list through the data-checked listener.
        if (TeamManager* t = TeamManager::Instance()) t->RequestData();
    });
}

// Binds a recycled cell to the member at the given row. The node lookups and click handlers are
// made once per cell and cached by its transform; the member and the texts are replaced on every
// call.
void UITeamInfo::FillCell(engine::Transform* cell, int index) {
    const TeamManager* teams = TeamManager::Instance();
    // The row is tested against the current member list, which may have become shorter since the
    // count was given to the list view.
    if (!cell || !teams || index < 0 || index >= static_cast<int>(teams->teamMembers.size())) return;
    const TeamMember::Ptr& member = teams->teamMembers[static_cast<std::size_t>(index)];
    if (!member) return;
    auto found = memberItems.find(cell);
    if (found == memberItems.end()) {
        UIMemberItem item;
        item.userItem.Init(Find(cell, "User"));
        item.otherItem.Init(Find(cell, "Other"));
        // Both variants get the same handler, so it does not matter which one is visible. It
        // captures the cell and not the member, because the cell will show other members later;
        // adding it on every fill would run it several times per tap.
        for (engine::Transform* variant : {item.userItem.transform, item.otherItem.transform})
            if (auto* button = variant ? variant->gameObject()->GetComponent<engine::Button>() : nullptr)
                AddClickEvent(button, [this, cell] { OnClickMember(cell); });
        found = memberItems.emplace(cell, std::move(item)).first;
    }
    UIMemberItem& item = found->second;
    // The click handler finds its member through this field, so it must be updated on every fill
    // or a tap would act on the row shown earlier.
    item.member = member;
    // A cell carries the name of the row it shows, so scripts and tools can address a member.
    cell->gameObject()->SetName("MemberRow" + std::to_string(index));
    // The variant depends on the signed-in account; the other one is hidden because the same cell
    // may have shown it for its previous row.
    const bool self = member->userId() == CloudLoginManager::Account();
    UIMemberItem::Item& shown = self ? item.userItem : item.otherItem;
    UIMemberItem::Item& hidden = self ? item.otherItem : item.userItem;
    TeamWindows::SetShown(hidden.transform, false);
    shown.Refresh(*member, index);
}

// Selects the tapped member and opens the bubble if the viewer's role permits. A plain member can
// act on nobody, a co-leader on plain members only, and a leader on everyone but himself.
void UITeamInfo::OnClickMember(engine::Transform* cell) {
    const TeamManager* teams = TeamManager::Instance();
    // A viewer who is looking at a team from outside has no team id, so taps do nothing for him.
    if (!teams || !PlayerHasTeam() || !teams->currentMember) return;
    auto found = memberItems.find(cell);
    if (found == memberItems.end() || !found->second.member) return;
    // Hidden before the role tests, so a tap that ends in one of the early returns does not leave
    // the bubble beside another row.
    TeamWindows::SetShown(editMemberView, false);
    currentCell = cell;
    // The selection changes even if the tests below refuse the tap; that is harmless to the
    // bubble's actions, as the bubble is hidden then.
    m_selected = found->second.member;
    const MemberType own = teams->currentMember->memberType();
    const MemberType tapped = m_selected->memberType();
    const bool self = m_selected->userId() == CloudLoginManager::Account();
    if (own == MemberType::Member) return;
    if (own == MemberType::CoLeader && (tapped != MemberType::Member || self)) return;
    if (own == MemberType::Leader && self) return;
    // The bubble sits beside the tapped row: the cell's place read in the window's own space
    // (both lie on one canvas), moved by the bubble's offset.
    // The bubble is a child of the window anchored at its centre, so the point is written as its
    // anchored position (a bubble never laid out yet would drop a bare local position).
    if (editMemberView && transform()) {
        // With a cell at (600, 200) in window space and the offset (540, 150), the bubble is
        // placed at (60, 50).
        const engine::Vector3 local = transform()->InverseTransformPoint(cell->position());
        const engine::Vector3 place{local.x - editViewOffset.first, local.y - editViewOffset.second, 0.0f};
        if (auto* rect = dynamic_cast<engine::RectTransform*>(editMemberView)) rect->anchoredPosition = {place.x, place.y};
        editMemberView->localPosition = place;
    }
    // Only the leader gets the co-leader button, labelled by the tapped member's role; a co-leader
    // sees the bubble with that button hidden. Both branches set it, because the bubble is reused.
    if (own == MemberType::Leader) {
        TeamWindows::SetShown(buttonCoLeader, true);
        SetText(Find(buttonCoLeader, "Text"),
                LocalizationManager::GetLocalizationStr(tapped == MemberType::CoLeader ? "Team_RemoveCoLeader" : "Team_SetCoLeader"));
    } else {
        TeamWindows::SetShown(buttonCoLeader, false);
    }
    TeamWindows::SetShown(editMemberView, true);
}

void UITeamInfo::OnMemberActionDone(TeamResult result) {
    ShowLoading(false);
    // The bubble also goes away after a failure, so trying again starts with a new tap on the
    // member.
    TeamWindows::SetShown(editMemberView, false);
    if (result != TeamResult::Success) {
        TeamWindows::ShowTip(TeamManager::GetResultContent(result));
        return;
    }
    RefreshList();
    UIWindowManager::ClosePop();
}

void UITeamInfo::SetCoLeader() {
    if (!m_selected) return;
    // Captured by value so that the confirmed action applies to the member named at the time of
    // asking, even if the selection changes before the answer.
    const TeamMember::Ptr member = m_selected;
    // Promotion and demotion end in the same manager call; only the question differs here, chosen
    // by the member's present role.
    const char* tips = member->memberType() != MemberType::Member ? "Team_RemoveCoLeader" : "Team_SetCoLeader";
    std::weak_ptr<bool> alive = m_alive;
    TeamWindows::Confirm("", LocalizationManager::GetLocalizationStr(tips), [this, alive, member] {
        TeamManager* teams = TeamManager::Instance();
        // The dialog may be answered after the window is gone, so the token is tested before any
        // member of the window is used, and once more when the operation itself reports back.
        if (alive.expired() || !teams) return;
        ShowLoading(true);
        teams->SetCoLeader(member, [this, alive](TeamResult result) {
            if (!alive.expired()) OnMemberActionDone(result);
        });
    });
}

void UITeamInfo::KickOut() {
    if (!m_selected) return;
    const TeamMember::Ptr member = m_selected;
    // The loop below resumes its search after the inserted value, so a player named "{1}" gives a
    // finite result: the inserted text is not searched again. "{0}" is handled first, so a "{0}"
    // inside a name stays as the player wrote it.
    std::string tips = LocalizationManager::GetLocalizationStr("Team_KickOutTip");
    // {0} stays empty; {1} is the member's name as written by that player (plain text).
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{0}", ""}, {"{1}", member->userName().substr(0, kNameLimit)}})
        for (std::size_t at = tips.find(mark); at != std::string::npos; at = tips.find(mark, at + value.size()))
            tips.replace(at, mark.size(), value);
    std::weak_ptr<bool> alive = m_alive;
    TeamWindows::Confirm("", tips, [this, alive, member] {
        TeamManager* teams = TeamManager::Instance();
        if (alive.expired() || !teams) return;
        // Raised only after the confirmation; a declined dialog leaves the window as it was, with
        // the bubble still open.
        ShowLoading(true);
        teams->KickOutMember(member, [this, alive](TeamResult result) {
            if (!alive.expired()) OnMemberActionDone(result);
        });
    });
}

// Only asks; the leaving itself starts in LeaveTeam once the player confirms.
void UITeamInfo::ClickLeaveTeam() {
    std::weak_ptr<bool> alive = m_alive;
    TeamWindows::Confirm(LocalizationManager::GetLocalizationStr("Team_Leave_Title"),
                         LocalizationManager::GetLocalizationStr("Team_Leave_Tips"), [this, alive] {
                             if (!alive.expired()) LeaveTeam();
                         });
}

void UITeamInfo::LeaveTeam() {
    TeamManager* teams = TeamManager::Instance();
    if (!teams) return;
    ShowLoading(true);
    std::weak_ptr<bool> alive = m_alive;
    teams->LeaveTeam([this, alive](TeamResult result) {
        if (alive.expired()) return;
        ShowLoading(false);
        if (result != TeamResult::Success) {
            TeamWindows::ShowTip(TeamManager::GetResultContent(result));
            return;
        }
        // The window closes first, then the HUD's team board is refreshed to show the player
        // without a team.
        UIWindowManager::ClosePop();
        SocialHudLink::RefreshTeamBoard();
    });
}

void UITeamInfo::EditTeam() {
    // Making the edit window can throw; the error is logged here so that the team card stays open
    // and usable.
    try {
        if (StateUI* ui = TeamWindows::CurrentUI()) ui->Show<UIWindowManager, UITeamEdit>();
        else UIWindowManager::Show<UITeamEdit>();
    } catch (const std::exception& e) {
        LogError(std::string("the team edit window cannot be made: ") + e.what());
    }
}

// Joins the manager's current team, but first sends a player without a proper name to the rename
// window, from which this method is entered again.
void UITeamInfo::JoinTeam() {
    const LocalUser* user = LocalUser::Current();
    const std::string name = user ? user->NickName : std::string();
    // A blank name is always refused. A name containing "User" is refused only until the player
    // has changed it once: "User123" leads to the rename window at first, but is accepted
    // afterwards if the player chose it himself, so the two windows cannot alternate forever.
    if (TeamWindows::Blank(name) || (!UIChangeName::NameChanged() && name.find("User") != std::string::npos)) {
        // The join runs again once the player has set a name.
        if (UIChangeName* rename = UIChangeName::Acquire()) {
            std::weak_ptr<bool> alive = m_alive;
            rename->SetOnFinish([this, alive] {
                if (!alive.expired()) JoinTeam();
            });
            if (StateUI* ui = TeamWindows::CurrentUI()) ui->PopSub<UIWindowManager, UIChangeName>(rename);
            else UIWindowManager::PopSub<UIChangeName>(rename);
        }
        // Leaves in either case: if no rename window could be acquired, the join is not started.
        return;
    }
    TeamManager* teams = TeamManager::Instance();
    if (!teams) return;
    ShowLoading(true);
    std::weak_ptr<bool> alive = m_alive;
    teams->JoinTeam([this, alive](TeamResult result) {
        if (alive.expired()) return;
        ShowLoading(false);
        if (result != TeamResult::Success) {
            TeamWindows::ShowTip(TeamManager::GetResultContent(result));
            return;
        }
        // Fetched again because the callback may run much later than the call; everything below
        // copes with a null manager.
        TeamManager* t = TeamManager::Instance();
        // Read before the window closes. Only an open team leads to the data request and the board
        // refresh; for a closed one the window just closes.
        const bool open = t && t->currentTeam && t->currentTeam->teamType();
        UIWindowManager::ClosePop();
        if (open && t) {
            t->RequestData();
            SocialHudLink::RefreshTeamBoard();
        }
        // Sent for open and closed teams alike. A source of HELP gives the event "team:join:HELP",
        // and a missing manager falls back to the same text as an unlisted source.
        const std::string source = t ? SourceName(t->JoinTeamSource) : "UNKNOW";
        GA::LogEvent("team:join:" + source);
        FireBaseDimension::LogEvent("team_join", AnalyticsParams{{"source", source}});
        GameDebug::Log("AnalyticsLog", "team:join:" + source);
    });
}
