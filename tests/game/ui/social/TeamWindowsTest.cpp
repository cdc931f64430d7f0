// The team windows in the running game, made from their authored templates in "ui/ui_hud" over
// the login screen, on a team that the test gives the team manager (its fetches answered from
// the lists, as the develop fixture does): the card for an outsider and for members, the member
// rows, the action bubble by role, leaving, the join that first asks for a name, the edit
// window's level steps and save, the logo picker, and collecting team lives.

#include <string>
#include <vector>

#include "account/CloudLoginManager.h"
#include "economy/HeartManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Text.h"
#include "framework/data/DB.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/scene/AppExtensions.h"
#include "player/LocalUser.h"
#include "social/TeamManager.h"
#include "tests/game/support/ShellTestSupport.h"
#include "ui/account/UIChangeName.h"
#include "ui/common/UIGameTips.h"
#include "ui/common/UIMessageBox.h"
#include "ui/social/SocialHudLink.h"
#include "ui/social/UITeamEdit.h"
#include "ui/social/UITeamInfo.h"
#include "ui/social/UITeamLives.h"
#include "ui/social/UITeamLogo.h"

namespace shelltest {
namespace {

// The counter lives outside the fixture and outlasts a test, so SetUp puts it back to zero before
// installing the callback that raises it.
int s_boardRefreshes = 0;

std::string L(const char* key) { return LocalizationManager::GetLocalizationStr(key); }

// The fixture borrows the running game's team manager and changes its data in place. What a test
// sets there beyond the fields TearDown resets, it has to clear itself.
class TeamWindowsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        StartToLoginWindow();
        // A fatal assertion inside StartToLoginWindow only leaves that helper, so SetUp has to
        // stop by itself before using a game that did not start.
        if (HasFatalFailure()) return;
        GameBundleManager::LoadBundle("ui/ui_hud")->Start();
        // Loading takes frames, so the test waits for the bundle before any window is made from
        // its templates.
        ASSERT_TRUE(RunUntil([] { return GameBundleManager::HasLoaded("ui/ui_hud"); }));
        if (UIWindowManager::IsActive<UILogin>()) UIWindowManager::HideWithoutAnim<UILogin>();
        teams = TeamManager::Instance();
        ASSERT_NE(teams, nullptr);
        teams->SetLocalSource(true);
        teams->isActive = true;
        teams->noNetwork = false;
        teams->InitData();
        me = CloudLoginManager::Account().empty() ? std::string() : CloudLoginManager::Account();
        // A chosen name together with the changed flag lets a join go straight ahead. The
        // default-name test replaces both to get the question for a name.
        LocalUser::Current()->NickName = "Robin";
        DB::SetInt(UIChangeName::kChangedKey, 1);
        // The reached stage matters twice: it places the player third among the members, and it
        // keeps the edit window's required level from rising past 100, since the next step is 150.
        LocalUser::Current()->AvailabeStage = 120;
        s_boardRefreshes = 0;
        SocialHudLink::Install(nullptr, [] { ++s_boardRefreshes; });
        team = std::make_shared<TeamInfo>();
        team->SetId("team_owls");
        team->teamName("Night Owls");
        team->teamLogo("team_logo_4");
        team->teamType(true);
        team->requiredLevel(100);
        // Count and score differ on purpose from what the rows add up to (400 + 120 + 300 + 50 =
        // 870), so a test can see whether the card shows the corrected summary.
        team->memberCount(4);
        team->teamScore(5400);
        team->activity(1);
        // The manager and the fixture share this object: a change made through team is seen by the
        // windows without setting it again.
        teams->currentTeam = team;
        // The member check orders the rows by level, the player's own row taking the reached
        // stage (120): Lea, Col, the player, Max.
        teams->teamMembers = {Member("lea", "Lea", MemberType::Leader, 400), Member(me, "Robin", MemberType::Member, 120),
                              Member("col", "Col", MemberType::CoLeader, 300), Member("max", "Max", MemberType::Member, 50)};
        teams->currentMember = nullptr;
        teams->claimedJoinReward = false;
    }
    void TearDown() override {
        // The refresh callback is removed first, so nothing counts while the game is taken down.
        SocialHudLink::Install(nullptr, nullptr);
        // The pointer is still null when SetUp stopped early, and then there is nothing to clean.
        if (teams) {
            teams->currentTeam = nullptr;
            teams->currentMember = nullptr;
            teams->teamMembers.clear();
            teams->receiveLivesMessages.clear();
            teams->SetLocalSource(false);
        }
        ShellTest::TearDown();
    }

    TeamMember::Ptr Member(const std::string& id, const std::string& name, MemberType role, int level) {
        auto m = std::make_shared<TeamMember>();
        // The row's own id is built from the name and is separate from the user id, which is what
        // JoinAs compares.
        m->SetId("row_" + name);
        m->teamId("team_owls");
        m->userId(id);
        m->userName(name);
        m->memberType(role);
        m->userLevel(level);
        m->helpTimes(7);
        // A write one day after the latest Sunday makes the seven helps count for this week. The
        // line reads teams, so the manager must be set before rows are made.
        m->SetModifyTime(teams->lastSunday.AddDays(1));
        return m;
    }
    // The player in the shown team with that role (their own row among the members).
    void JoinAs(MemberType role) {
        // The team id, the role in the row and the manager's current member have to agree, so they
        // are set together. currentMember is the listed object itself, not a copy, and a later
        // role change through it also shows in the member list.
        LocalUser::Current()->teamId = team->Id();
        for (const TeamMember::Ptr& m : teams->teamMembers) {
            if (m->userId() != me) continue;
            m->memberType(role);
            teams->currentMember = m;
        }
    }
    // The edit window is shown, not popped, as the card's edit button shows it.
    UITeamEdit* OpenEdit() {
        // The windows belong to the application's current state, so they are looked up through
        // that state's companions each time.
        StateCompanionSet* companions = StateCompanionSet::Of(*app->CurentState());
        UITeamEdit* window = companions->UI.Get<UIWindowManager, UITeamEdit>();
        UIWindowManager::Show<UITeamEdit>(window);
        Run(0.6f);
        return window;
    }
    template <class T>
    T* Open(bool sub = false) {
        StateCompanionSet* companions = StateCompanionSet::Of(*app->CurentState());
        T* window = companions->UI.Get<UIWindowManager, T>();
        // The outsider's card and the logo picker are opened as sub pop-ups; the default is an
        // ordinary pop-up, which the bubble test can close with ClosePop.
        if (sub) UIWindowManager::PopSub<T>(window);
        else UIWindowManager::Pop<T>(window);
        Run(0.6f);
        return window;
    }
    // Frames with the team manager's per-frame check, as the map runs it.
    void Run(float seconds) {
        // Time is turned into whole frames at 60 a second: 0.6 seconds gives 36 frames, 0.1 gives
        // 6. The manager updates before each frame, so the windows see its results in that same
        // frame.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (teams) teams->Update();
            Frame();
        }
    }
    static engine::Transform* Node(UIWindowManager::UIWindow* w, const std::string& name, engine::Transform* under = nullptr) {
        // Names such as "Text" and "TextName" occur in several places, so a subtree can narrow the
        // search. A null subtree means the whole window, also when it comes from a missing cell;
        // check the cell first where that matters.
        return AppExtensions::FindTransform(under ? under : w->transform(), name);
    }
    static bool Shows(UIWindowManager::UIWindow* w, const std::string& name, engine::Transform* under = nullptr) {
        engine::Transform* t = Node(w, name, under);
        // The node counts as shown only if its parents are active too. An absent node counts as
        // hidden, so a misspelt name would satisfy an EXPECT_FALSE.
        return t && t->gameObject()->activeInHierarchy();
    }
    static std::string TextIn(UIWindowManager::UIWindow* w, const std::string& name, engine::Transform* under = nullptr) {
        engine::Transform* t = Node(w, name, under);
        auto* text = t ? t->gameObject()->GetComponent<engine::TextGraphic>() : nullptr;
        // The marker keeps a missing node or text component apart from a label that is there but
        // empty.
        return text ? text->text : "<none>";
    }
    void Press(UIWindowManager::UIWindow* w, const std::string& name, engine::Transform* under = nullptr) {
        engine::Transform* t = Node(w, name, under);
        auto* button = t ? t->gameObject()->GetComponent<engine::Button>() : nullptr;
        ASSERT_NE(button, nullptr) << name;
        // The click handler is invoked directly, without pointer input, so this does not show that
        // the button can be reached on screen. The frames afterwards let the handler's effects
        // arrive.
        button->onClick.Invoke();
        Run(0.6f);
    }
    static engine::Transform* Cell(engine::RecyclingListView* list, int row) {
        // A missing list or cell gives null instead of a crash.
        engine::GameObject* cell = list ? list->CellForRow(row) : nullptr;
        return cell ? cell->transform() : nullptr;
    }
    static std::string Tip() {
        UIGameTips* tips = Window<UIGameTips>();
        // An inactive tips window reads as no tip, so text left from an earlier message is not
        // taken for a new one.
        return tips && tips->Activite() ? tips->text() : std::string();
    }

    TeamManager* teams = nullptr;
    TeamInfo::Ptr team;
    std::string me;
};

// ---- The card ----------------------------------------------------------------------------------

TEST_F(TeamWindowsTest, AnOutsiderSeesTheCardWithJoinAndNoMemberActions) {
    LocalUser::Current()->teamId.clear();
    // Without the player's row, Lea 400, Col 300 and Max 50 remain. That gives the 3 members and
    // the score of 750 below, in place of the 4 and 5400 from SetUp.
    std::erase_if(teams->teamMembers, [this](const TeamMember::Ptr& m) { return m->userId() == me; });
    UITeamInfo* info = Open<UITeamInfo>(true);
    ASSERT_TRUE(info->Activite());
    EXPECT_EQ(TextIn(info, "TextName"), "Night Owls");
    // The card shows the summary as the member check corrects it: three rows, their levels' sum.
    EXPECT_EQ(TextIn(info, "TextCapacity"), "3/" + std::to_string(TeamConfig::InstanceOrDefault().teamCapacity));
    EXPECT_EQ(TextIn(info, "TextScore"), "750");
    EXPECT_EQ(TextIn(info, "TextLevel", info->teamInfoView), "100");
    EXPECT_EQ(TextIn(info, "TextType", info->teamInfoView), "Open");
    // An activity of 1 lights the medium mark, and exactly one of the three marks may show.
    EXPECT_FALSE(Shows(info, "ActivityLow"));
    EXPECT_TRUE(Shows(info, "ActivityMedium"));
    EXPECT_FALSE(Shows(info, "ActivityHigh"));
    EXPECT_TRUE(Shows(info, "ButtonJoinTeam"));
    EXPECT_FALSE(Shows(info, "ButtonLeave"));
    EXPECT_FALSE(Shows(info, "ButtonEdit"));
    // The join reward is not claimed yet: the join button names it with its count.
    EXPECT_EQ(TextIn(info, "Text", info->buttonJoinTeam), L("Team_Btn_Join_1"));
    ASSERT_TRUE(Shows(info, "TextJoinReward"));
    EXPECT_EQ(TextIn(info, "TextJoinReward"), std::to_string(TeamConfig::InstanceOrDefault().joinReward.count));
    // Tapping a member does nothing for a player without a team.
    info->OnClickMember(Cell(info->memberListView, 0));
    // The tap is sent straight to the handler, so it is the handler that has to turn away a player
    // without a team.
    EXPECT_FALSE(Shows(info, "EditMemberView"));
    // Once the reward is claimed the button reads plain "Join" and the reward hides.
    teams->claimedJoinReward = true;
    team->teamType(false);
    // Reward flag and team type are changed behind the open card, so it is refreshed by hand; no
    // frame runs before the labels are read.
    info->RefreshTeamInfo();
    EXPECT_EQ(TextIn(info, "Text", info->buttonJoinTeam), L("Team_Btn_Join"));
    EXPECT_FALSE(Shows(info, "TextJoinReward"));
    EXPECT_EQ(TextIn(info, "TextType", info->teamInfoView), "Closed");
}

TEST_F(TeamWindowsTest, MemberRowsShowRankRoleAndThisWeeksHelps) {
    // Dan joins as the fifth row; his row was last written before the latest Sunday.
    auto dan = Member("dan", "Dan<b>", MemberType::Member, 10);
    dan->hasTicket(true);
    // One day before the latest Sunday is last week, so the row shows 0 helps although helpTimes
    // still holds 7.
    dan->SetModifyTime(teams->lastSunday.AddDays(-1));
    // Level 10 is the lowest, so Dan stays in the fifth place after the rows are ordered.
    teams->teamMembers.push_back(dan);
    UITeamInfo* info = Open<UITeamInfo>(true);
    ASSERT_NE(info->memberListView, nullptr);
    ASSERT_EQ(info->memberListView->totalCount(), 5);
    struct Row {
        int index;
        const char* variant;
        std::string rank;  // the rank text; empty where a medal shows
        std::string leader;  // "": no role label
        bool crown;
        std::string helps;
    };
    const Row rows[] = {
        {0, "Other", "", L("Team_Leader"), true, "7"},
        {1, "Other", "", L("Team_CoLeader"), false, "7"},
        {2, "User", "", "", false, "7"},
        {3, "Other", "4", "", false, "7"},
        {4, "Other", "5", "", false, "0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        engine::Transform* cell = Cell(info->memberListView, r.index);
        ASSERT_NE(cell, nullptr);
        engine::Transform* variant = Node(info, r.variant, cell);
        ASSERT_TRUE(variant && variant->gameObject()->activeInHierarchy());
        // Each cell holds both variants and must show just one: "User" for the player's own row,
        // "Other" for the rest.
        EXPECT_FALSE(Shows(info, std::string(r.variant) == "User" ? "Other" : "User", cell));
        // The first three places carry a medal and no number; from the fourth on the rank is text.
        EXPECT_EQ(Shows(info, "ImageRank", variant), r.rank.empty());
        if (r.rank.empty()) {
            auto* medal = Node(info, "ImageRank", variant)->gameObject()->GetComponent<engine::Image>();
            ASSERT_TRUE(medal && medal->sprite);
            // Row indexes start at zero and medal names at one: row 0 uses "c_rank1" and row 2
            // "c_rank3".
            EXPECT_EQ(medal->sprite->name(), "c_rank" + std::to_string(r.index + 1));
        } else {
            EXPECT_EQ(TextIn(info, "TextRank", variant), r.rank);
        }
        EXPECT_EQ(Shows(info, "TextLeader", variant), !r.leader.empty());
        if (!r.leader.empty()) {
            EXPECT_EQ(TextIn(info, "TextLeader", variant), r.leader);
            // The crown tells the leader from a co-leader, so it is compared only where a role
            // label shows.
            EXPECT_EQ(Shows(info, "ImageLeader", variant), r.crown);
        }
        EXPECT_EQ(TextIn(info, "TextHelps", variant), r.helps);
    }
    // Another player's name is plain text; the ticket holder's name shows twice.
    engine::Transform* danRow = Node(info, "Other", Cell(info->memberListView, 4));
    auto* name = Node(info, "TextName", danRow)->gameObject()->GetComponent<engine::TextGraphic>();
    // With rich text off, the "<b>" in a player's name is displayed as typed and cannot style the
    // label.
    EXPECT_FALSE(name->richText);
    EXPECT_EQ(name->text, "Dan<b>");
    EXPECT_EQ(TextIn(info, "TextVipName", danRow), "Dan<b>");
    EXPECT_EQ(TextIn(info, "TextVipName", Node(info, "Other", Cell(info->memberListView, 3))), "");
}

TEST_F(TeamWindowsTest, TheBubbleFollowsThePlayersRoleAndTheTappedRow) {
    struct Case {
        MemberType own;
        int tapped;  // 0 Leader, 1 CoLeader, 2 the player, 3 Member
        bool bubble;
        bool coLeaderButton;
        const char* coLeaderText;
    };
    const Case cases[] = {
        {MemberType::Leader, 2, false, false, ""},
        {MemberType::Leader, 3, true, true, "Team_SetCoLeader"},
        {MemberType::Leader, 1, true, true, "Team_RemoveCoLeader"},
        {MemberType::CoLeader, 0, false, false, ""},
        {MemberType::CoLeader, 1, false, false, ""},
        {MemberType::CoLeader, 2, false, false, ""},
        {MemberType::CoLeader, 3, true, false, ""},
        {MemberType::Member, 3, false, false, ""},
        {MemberType::Member, 0, false, false, ""},
    };
    // The card is closed and opened again for each case, so every role is applied to a freshly
    // opened card.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.own)) + " taps row " + std::to_string(c.tapped));
        JoinAs(c.own);
        UITeamInfo* info = Open<UITeamInfo>();
        ASSERT_TRUE(info->Activite());
        EXPECT_FALSE(Shows(info, "ButtonJoinTeam"));
        EXPECT_TRUE(Shows(info, "ButtonLeave"));
        EXPECT_EQ(Shows(info, "ButtonEdit"), c.own == MemberType::Leader);
        // The tapped index refers to the order after the member check. Row 1 is Col and row 2 the
        // player, although SetUp lists them the other way round.
        info->OnClickMember(Cell(info->memberListView, c.tapped));
        EXPECT_EQ(Shows(info, "EditMemberView"), c.bubble);
        if (c.bubble) {
            EXPECT_TRUE(Shows(info, "ButtonKickOut"));
            EXPECT_EQ(Shows(info, "ButtonCoLeader"), c.coLeaderButton);
            if (c.coLeaderButton) {
                EXPECT_EQ(TextIn(info, "Text", info->buttonCoLeader), L(c.coLeaderText));
            }
            // Comparing with the manager's list by the same index works because the check orders
            // that list itself, so list and rows agree.
            EXPECT_EQ(info->SelectedMember(), teams->teamMembers[static_cast<std::size_t>(c.tapped)]);
            Press(info, "ButtonCancelEdit");
            EXPECT_FALSE(Shows(info, "EditMemberView"));
        }
        UIWindowManager::ClosePop();
        Run(0.6f);
    }
}

TEST_F(TeamWindowsTest, AConfirmedKickRemovesTheMemberAndClosesTheCard) {
    JoinAs(MemberType::Leader);
    UITeamInfo* info = Open<UITeamInfo>();
    // The shared pointer is taken before the kick and keeps the member alive, so the last loop can
    // look for that very object. Index 3 is Max both before and after ordering.
    const TeamMember::Ptr max = teams->teamMembers[3];
    info->OnClickMember(Cell(info->memberListView, 3));
    // The kick waits for an answer: nothing is removed until the message box's right button is
    // pressed.
    Press(info, "ButtonKickOut");
    UIMessageBox* box = Window<UIMessageBox>();
    ASSERT_TRUE(box && box->Activite());
    EXPECT_NE(TextIn(box, "TextTips").find("Max"), std::string::npos) << TextIn(box, "TextTips");
    Press(box, "ButtonRight");
    Run(0.6f);
    EXPECT_FALSE(info->Activite());
    for (const TeamMember::Ptr& m : teams->teamMembers) EXPECT_NE(m, max);
}

TEST_F(TeamWindowsTest, LeavingAfterConfirmationClosesTheCardAndRebuildsTheTeamPage) {
    JoinAs(MemberType::Member);
    UITeamInfo* info = Open<UITeamInfo>();
    Press(info, "ButtonLeave");
    UIMessageBox* box = Window<UIMessageBox>();
    ASSERT_TRUE(box && box->Activite());
    EXPECT_EQ(TextIn(box, "TextTitle"), L("Team_Leave_Title"));
    EXPECT_EQ(TextIn(box, "TextTips"), L("Team_Leave_Tips"));
    Press(box, "ButtonRight");
    Run(0.6f);
    EXPECT_FALSE(info->Activite());
    EXPECT_TRUE(LocalUser::Current()->teamId.empty());
    // Exactly one rebuild is expected, so a leave that refreshed the page twice would fail as
    // well.
    EXPECT_EQ(s_boardRefreshes, 1);
}

TEST_F(TeamWindowsTest, AFailedLeaveKeepsTheCardOpenWithTheResultAsATip) {
    JoinAs(MemberType::Member);
    UITeamInfo* info = Open<UITeamInfo>();
    // The failure is switched on for just the leave and its 12 frames. TearDown does not reset it,
    // so the test does so before its checks.
    teams->localFailure = true;
    // Calling the method directly skips the confirmation box, which the previous test covers.
    info->LeaveTeam();
    Run(0.2f);
    teams->localFailure = false;
    EXPECT_TRUE(info->Activite());
    EXPECT_FALSE(info->isLoading);
    EXPECT_FALSE(Shows(info, "LoadingView"));
    EXPECT_EQ(Tip(), TeamManager::GetResultContent(TeamResult::NetworkError));
    // A failed leave must not touch the player's team id, or the card and the player would
    // disagree.
    EXPECT_EQ(LocalUser::Current()->teamId, "team_owls");
}

TEST_F(TeamWindowsTest, JoiningWithTheDefaultNameAsksForANameFirst) {
    LocalUser::Current()->teamId.clear();
    LocalUser::Current()->NickName = "User4821";
    // The flag alone is not the whole setup: the nickname is replaced too, so the player looks
    // like one who never chose a name.
    DB::SetInt(UIChangeName::kChangedKey, 0);
    UITeamInfo* info = Open<UITeamInfo>(true);
    Press(info, "ButtonJoinTeam");
    UIChangeName* rename = Window<UIChangeName>();
    ASSERT_TRUE(rename && rename->Activite());
    EXPECT_FALSE(teams->hasJoinRequest) << "no join is sent before a name is chosen";
    EXPECT_FALSE(info->isLoading);
}

TEST_F(TeamWindowsTest, AJoinThatTheTeamRefusesShowsItsResultAndKeepsTheCard) {
    LocalUser::Current()->teamId.clear();
    // The team is closed, so joining goes by request, and the message below stands for a request
    // this player has already sent.
    team->teamType(false);
    auto pending = std::make_shared<TeamMessage>();
    pending->SetId("req1");
    pending->teamId(team->Id());
    pending->userId(me);
    pending->messageType(TeamMessageType::RequestJoin);
    pending->content(JoinMessageStateName(JoinMessageState::Request));
    // The request sits in the sent messages under the same team and user id, so the new join meets
    // it and is answered with JoinResult.
    teams->sendTeamMessages = {pending};
    UITeamInfo* info = Open<UITeamInfo>(true);
    Press(info, "ButtonJoinTeam");
    Run(0.5f);
    EXPECT_TRUE(info->Activite());
    EXPECT_FALSE(info->isLoading);
    EXPECT_EQ(Tip(), TeamManager::GetResultContent(TeamResult::JoinResult));
    // TearDown leaves this list alone, so a request left here would reach the next test that
    // joins.
    teams->sendTeamMessages.clear();
}

// ---- The edit window ---------------------------------------------------------------------------

TEST_F(TeamWindowsTest, TheRequiredLevelStepsStopAtThePlayersLimitWithATip) {
    JoinAs(MemberType::Leader);
    UITeamEdit* edit = OpenEdit();
    ASSERT_TRUE(edit->Activite());
    EXPECT_EQ(TextIn(edit, "TextName"), "Night Owls");
    EXPECT_EQ(TextIn(edit, "TextType"), L("UITeamEdit_Open"));
    EXPECT_EQ(TextIn(edit, "TextLevel"), "100");
    // From 100 the next step would be 150, above the player's reached stage of 120. The value
    // stays and the tip names the level that is needed.
    Press(edit, "ButtonLevelRight");
    EXPECT_EQ(TextIn(edit, "TextLevel"), "100");
    EXPECT_EQ(Tip(), "Reach level 150 to increase Required Level limit.");
    // Steps down are 50 wide and stop at zero: 100 goes to 50, then 0, and a third press stays at
    // 0.
    for (const char* expected : {"50", "0", "0"}) {
        Press(edit, "ButtonLevelLeft");
        EXPECT_EQ(TextIn(edit, "TextLevel"), expected);
    }
    Press(edit, "ButtonTypeRight");
    EXPECT_EQ(TextIn(edit, "TextType"), L("UITeamEdit_Close"));
    // The window edits its own copy: the current team is unchanged until a save.
    EXPECT_EQ(teams->currentTeam->requiredLevel(), 100);
    EXPECT_TRUE(teams->currentTeam->teamType());
}

// The three blocks build on each other through the same team and the same member row, so their
// order matters.
TEST_F(TeamWindowsTest, SavingWritesTheEditsOrKeepsTheWindowWithTheTip) {
    JoinAs(MemberType::Leader);
    {
        SCOPED_TRACE("no change");
        UITeamEdit* edit = OpenEdit();
        // With nothing edited, a save simply closes the window.
        Press(edit, "ButtonSave");
        EXPECT_FALSE(edit->Activite());
    }
    {
        SCOPED_TRACE("a plain member cannot save");
        // Only the row's role changes; the player is still in the team and the window still opens.
        teams->currentMember->memberType(MemberType::Member);
        UITeamEdit* edit = OpenEdit();
        // There are just two types, so a step to the left turns Open into Closed as a step to the
        // right does.
        Press(edit, "ButtonTypeLeft");
        Press(edit, "ButtonSave");
        EXPECT_TRUE(edit->Activite());
        EXPECT_EQ(Tip(), TeamManager::GetResultContent(TeamResult::NetworkError));
        EXPECT_TRUE(teams->currentTeam->teamType());
        // Closing throws the refused edit away. The next block depends on that, since it expects
        // its own single step to turn the type from Open to Closed.
        Press(edit, "ButtonClose");
        EXPECT_FALSE(edit->Activite());
    }
    {
        SCOPED_TRACE("the leader saves");
        teams->currentMember->memberType(MemberType::Leader);
        UITeamEdit* edit = OpenEdit();
        Press(edit, "ButtonTypeLeft");
        Press(edit, "ButtonLevelLeft");
        edit->inputDescription->SetText("Owls only");
        Press(edit, "ButtonSave");
        EXPECT_FALSE(edit->Activite());
        EXPECT_FALSE(teams->currentTeam->teamType());
        // One step down from the team's 100 gives 50, which also shows that the save carried over
        // the window's own copy.
        EXPECT_EQ(teams->currentTeam->requiredLevel(), 50);
        EXPECT_EQ(teams->currentTeam->description(), "Owls only");
    }
}

// ---- The logo picker ---------------------------------------------------------------------------

TEST_F(TeamWindowsTest, ThePickerListsTheLogosInOrderAndHandsTheChosenOneBack) {
    std::vector<std::string> chosen;
    // The callback is static and captures a local vector by reference, so it has to be cleared
    // before this test returns.
    UITeamLogo::onChooseLogo = [&chosen](const std::string& logo) { chosen.push_back(logo); };
    UITeamLogo* picker = Open<UITeamLogo>(true);
    ASSERT_NE(picker->logoListView, nullptr);
    const TeamConfig& config = TeamConfig::InstanceOrDefault();
    ASSERT_EQ(picker->logoListView->totalCount(), config.logoCount);
    std::vector<int> rows;
    // A recycling list has cells only for the rows in view, so just those can be checked for their
    // sprite.
    picker->logoListView->VisibleRows(rows);
    ASSERT_FALSE(rows.empty());
    for (int row : rows) {
        auto* image = Node(picker, "ButtonLogo", Cell(picker->logoListView, row))->gameObject()->GetComponent<engine::Image>();
        ASSERT_TRUE(image && image->sprite) << row;
        // Logo names end in the zero-based row number, so row 3 is the one handed back as the head
        // followed by "3".
        EXPECT_EQ(image->sprite->name(), config.logoHead + std::to_string(row));
    }
    Press(picker, "ButtonLogo", Cell(picker->logoListView, 3));
    EXPECT_EQ(chosen, std::vector<std::string>({config.logoHead + "3"}));
    EXPECT_FALSE(picker->Activite());
    UITeamLogo::onChooseLogo = nullptr;
}

// ---- Team lives --------------------------------------------------------------------------------

PersonalMessage::Ptr Life(const std::string& id, const std::string& from) {
    // The sender's name is set because the row displays it; the id lets the test tell which life
    // is left at the end.
    auto m = std::make_shared<PersonalMessage>();
    m->SetId(id);
    m->userName(from);
    m->messageType(PersonalMessageType::GiveLives);
    return m;
}

TEST_F(TeamWindowsTest, ThreeLivesAndTwoMissingHeartsCloseAfterTheSecondCollect) {
    JoinAs(MemberType::Member);
    HeartManager::MaxHeartCount = 5;
    // Three of five hearts leaves room for two, one fewer than the lives waiting, so the hearts
    // fill up before the list is empty.
    HeartManager::heartCount = 3;
    teams->receiveLivesMessages = {Life("g1", "Lea"), Life("g2", "Col"), Life("g3", "Max")};
    StateCompanionSet* companions = StateCompanionSet::Of(*app->CurentState());
    UITeamLives* lives = companions->UI.Get<UIWindowManager, UITeamLives>();
    // The window is popped by hand because Open would run 36 frames, and the count has to be read
    // before the first of them.
    UIWindowManager::Pop<UITeamLives>(lives);
    EXPECT_EQ(TextIn(lives, "TextTotalLives"), "0") << "the count waits for the checked data";
    Run(0.6f);
    ASSERT_TRUE(lives->Activite());
    EXPECT_EQ(TextIn(lives, "TextTotalLives"), "3");
    EXPECT_TRUE(Shows(lives, "LivesView"));
    EXPECT_EQ(TextIn(lives, "TextName", Cell(lives->liveListView, 0)), "Lea");
    Press(lives, "ButtonAdd", Cell(lives->liveListView, 0));
    EXPECT_EQ(HeartManager::heartCount, 4);
    EXPECT_TRUE(lives->Activite());
    EXPECT_EQ(TextIn(lives, "TextTotalLives"), "2");
    EXPECT_EQ(lives->liveListView->totalCount(), 2);
    // Row 0 is pressed again: after the first collect "g1" is gone and "g2" has moved up to the
    // top.
    Press(lives, "ButtonAdd", Cell(lives->liveListView, 0));
    EXPECT_EQ(HeartManager::heartCount, 5);
    // Full hearts close the window even though one life is left; it must still be "g3", the one
    // not collected.
    EXPECT_FALSE(lives->Activite());
    ASSERT_EQ(teams->receiveLivesMessages.size(), 1u);
    EXPECT_EQ(teams->receiveLivesMessages[0]->Id(), "g3");
    // With the hearts full the last life stays waiting and the tip says why.
    UIWindowManager::Pop<UITeamLives>(lives);
    Run(0.6f);
    // The collect is called directly on the reopened window, so the refusal has to come from the
    // collecting itself and not from a hidden button.
    lives->CollectLife(0);
    Run(0.1f);
    EXPECT_EQ(Tip(), TeamManager::GetResultContent(TeamResult::LivesFull));
    // A refused collect must not use up the life.
    EXPECT_EQ(teams->receiveLivesMessages.size(), 1u);
}

TEST_F(TeamWindowsTest, WithNoLivesTheWindowLeadsToTheTeamPage) {
    struct Case {
        bool inTeam;
        const char* shown;
        const char* hidden;
    };
    // The two cases share one window, so the second also shows that the view left by the first is
    // switched off again.
    for (const Case& c : {Case{true, "RequestView", "JoinView"}, Case{false, "JoinView", "RequestView"}}) {
        SCOPED_TRACE(c.shown);
        if (c.inTeam) JoinAs(MemberType::Member);
        else LocalUser::Current()->teamId.clear();
        // The list is emptied before opening, since the view is chosen from the lives that are
        // waiting and from whether the player has a team.
        teams->receiveLivesMessages.clear();
        UITeamLives* lives = Open<UITeamLives>();
        ASSERT_TRUE(lives->Activite());
        EXPECT_EQ(TextIn(lives, "TextTotalLives"), "0");
        EXPECT_FALSE(Shows(lives, "LivesView"));
        EXPECT_TRUE(Shows(lives, c.shown));
        EXPECT_FALSE(Shows(lives, c.hidden));
        Press(lives, c.inTeam ? "ButtonRequest" : "ButtonJoin");
        // Either button closes the window, which also leaves it ready to be opened for the next
        // case.
        EXPECT_FALSE(lives->Activite());
    }
}

}  // namespace
}  // namespace shelltest
