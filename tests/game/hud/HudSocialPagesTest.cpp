// The HUD's leaderboard, team and chat pages on the authored HUD: the tab and range rules of the
// leaderboard with its rank pictures and appended own row, the team page's board choice, dots,
// search cache, create view and required levels, and the chat's rows of every message kind with
// their bad-input forms.

#include <memory>
#include <string>

#include "engine/core/Random.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Text.h"
#include "framework/data/DB.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/text/StringHelper.h"
#include "hud/HudManager.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "social/TeamManager.h"
#include "tests/game/support/RewardWindowTestSupport.h"
#include "ui/account/UIChangeName.h"
#include "ui/common/UIGameTips.h"

namespace {

using LB = HudManager::HudLeaderBoard;
using TB = HudManager::HudTeamBoard;

// The clock stands still for the whole test, so ages and waiting times reckoned from server time
// come out exact, as in "1h30min ago" for a message dated 90 minutes earlier.
DateTime g_now = DateTime::FromUnixSeconds(1797760800);
DateTime Now() { return g_now; }

// The level of 40 and the 7 points are the same for every record, so two players differ only in
// what the caller passes.
RankPlayerData::Ptr Player(const std::string& id, const std::string& name, const std::string& country = "us", bool ticket = false) {
    auto p = std::make_shared<RankPlayerData>();
    p->userId(id);
    p->userName(name);
    p->countryCode(country);
    p->hasTicket(ticket);
    p->userLevel(40);
    p->achievementPoint(7);
    return p;
}

// Five members is the default behind the "5/20" capacity text; a test of the member cap passes a
// larger count.
TeamInfo::Ptr Team(const std::string& id, const std::string& name, int members = 5) {
    auto t = std::make_shared<TeamInfo>();
    t->SetId(id);
    t->teamName(name);
    t->teamLogo("team_logo_3");
    t->memberCount(members);
    return t;
}

// A life a team mate gave the player, waiting to be collected.
PersonalMessage::Ptr Life(const std::string& id) {
    auto m = std::make_shared<PersonalMessage>();
    m->SetId(id);
    m->messageType(PersonalMessageType::GiveLives);
    return m;
}

// The kind is a plain int cast to the enum, so a test can also make kinds that have no view, such
// as 9 and 12. The user name is built from the id: "bob" gives "bob_name".
TeamMessage::Ptr Message(const std::string& id, int kind, const std::string& user, const std::string& content = {}) {
    auto m = std::make_shared<TeamMessage>();
    m->SetId(id);
    m->messageType(static_cast<TeamMessageType>(kind));
    m->userId(user);
    m->userName(user + "_name");
    m->content(content);
    return m;
}

class HudSocialPagesTest : public rewardtest::MapInterfaceTest {
protected:
    // The team and rank managers, the fixed clock and the module switch are all in place before
    // the HUD is created and shown, so its first drawing already finds them.
    void SetUp() override {
        MapInterfaceTest::SetUp();
        log = std::make_unique<economytest::Lines>();
        teams = std::make_unique<TeamManager>();
        // With the local source on, a search is answered from localTeams and can be made to fail
        // with localFailure, so no test here needs a network.
        teams->SetLocalSource(true);
        ranks = std::make_unique<RankManager>();
        if (teams) teams->receiveLivesMessages.clear();
        GlobalVars::SetServerTimeSource(&Now);
        ModuleSwitch::SetInstance(std::make_unique<ModuleSwitch>());
        LocalUser::Current()->NickName = "Ada";
        HudManager::Create();
        HudManager::Show(nullptr);
    }
    // Takes things down in the reverse direction: the HUD goes first, while the managers it draws
    // from still exist, then the global clock and switch are cleared, and the base fixture comes
    // last.
    void TearDown() override {
        HudManager::Reset();
        GlobalVars::SetServerTimeSource(nullptr);
        ModuleSwitch::SetInstance(nullptr);
        if (teams) teams->receiveLivesMessages.clear();
        ranks.reset();
        teams.reset();
        log.reset();
        MapInterfaceTest::TearDown();
    }
    // Follows a path one name at a time, each search starting at the part found before.
    // "TeamRankView/ButtonLocal" first finds TeamRankView (the slash is at 12), then looks for
    // ButtonLocal from position 13 inside it. The views share button names, so a bare name could
    // not tell them apart. Without a screen, or when a step finds nothing, the result is null.
    static engine::Transform* Part(const std::string& path) {
        engine::Transform* t = HudManager::Screen() ? HudManager::Screen()->transform() : nullptr;
        std::size_t at = 0;
        // A step that finds nothing ends the walk here, so the next search is not started from
        // null.
        while (t && at <= path.size()) {
            const std::size_t slash = path.find('/', at);
            t = AppExtensions::FindTransform(t, path.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
            if (slash == std::string::npos) break;
            at = slash + 1;
        }
        return t;
    }
    // Reads the part's own active flag and not that of its parents, so a part under a hidden view
    // can still count as shown. A missing part counts as hidden.
    static bool Shown(engine::Transform* t) { return t && t->gameObject()->activeSelf(); }
    static std::string TextOf(engine::Transform* t) {
        auto* text = t ? t->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "<none>";
    }
    // Returns an empty string when the tips window was never opened or has gone again, so
    // comparing with an expected text also checks that the tip is on screen.
    std::string Tip() const {
        auto* tips = dynamic_cast<UIGameTips*>(manager->TryGetWindow(UIGameTips::kClassName));
        return tips && tips->showing() ? tips->text() : "";
    }
    // Draws a row into a fresh cell of the list and returns the cell.
    static engine::Transform* Row(engine::RecyclingListView* list, int row) {
        // The list has to bring its cells up to date before one is asked for. A row without a cell
        // gives null; tests that want a row further down first move the list there with
        // RefillCells.
        list->UpdateCells();
        engine::GameObject* cell = list->CellForRow(row);
        return cell ? cell->transform() : nullptr;
    }
    // A map frame with the team manager's tick, which reports fetched data.
    void TeamFrame() {
        // The manager ticks before the map frame, so whatever it reports can be drawn in that same
        // frame.
        teams->Update();
        MapFrame();
    }
    static std::string Text(const char* key) { return LocalizationManager::GetLocalizationStr(key); }
    // Sets the user's team id together with the manager's team, own member and member list, which
    // have to agree on "t1". The own member gets no user id, like the signed-out account, while
    // bob is the mate whose messages come from someone else.
    void JoinTeam() {
        LocalUser::Current()->teamId = "t1";
        teams->currentTeam = Team("t1", "Owls");
        teams->currentMember = std::make_shared<TeamMember>();
        teams->currentMember->teamId("t1");
        auto bob = std::make_shared<TeamMember>();
        bob->userId("bob");
        teams->teamMembers = {teams->currentMember, bob};
    }
    // The flags are set before InitData runs. Tests that also need a team call JoinTeam after
    // this, not before.
    void OpenTeams() {
        teams->isActive = true;
        teams->noNetwork = false;
        teams->InitData();
    }

    // Collects the logged lines, so a test can count how often a bad record was reported.
    std::unique_ptr<economytest::Lines> log;
    std::unique_ptr<TeamManager> teams;
    std::unique_ptr<RankManager> ranks;
};

// ---- Leaderboard -----------------------------------------------------------------------------

TEST_F(HudSocialPagesTest, BeforeTheFirstArrivalOnlyTheTabButtonsAreSet) {
    // One record is there from the start, so the list that stays hidden after the first refresh
    // cannot be explained by missing data.
    ranks->playerLocalRank = {Player("a", "A")};
    LB::Refresh(false);
    EXPECT_FALSE(Shown(Part("ButtonPlayerRank"))) << "the selected tab's button is hidden";
    EXPECT_TRUE(Shown(Part("ButtonTeamRank")));
    EXPECT_FALSE(Shown(Part("PlayerRankView"))) << "no list before the player has come to the page";
    // Setting the flag by hand stands for an earlier arrival and lets Refresh(false) draw the list
    // without going through the name window.
    LB::agreePrivacyAuthorize = true;
    LB::Refresh(false);
    EXPECT_TRUE(Shown(Part("PlayerRankView")));
    EXPECT_EQ(LB::playerList()->totalCount(), 1);
}

// Three things together open the window: a name of the default form, points above zero and a
// changed key of 0. The test later alters the name and the key to end the loop.
TEST_F(HudSocialPagesTest, ADefaultNameWithPointsOpensTheNameWindowUntilANameIsChosen) {
    LB::agreePrivacyAuthorize = true;
    ranks->playerLocalRank = {Player("a", "A")};
    LocalUser::Current()->NickName = "User1234";
    LocalUser::Current()->AchievementPoint = 5;
    DB::SetInt(UIChangeName::kChangedKey, 0);
    // The window is looked up anew on each call because it does not exist until the page asks for
    // it; until then the result is null.
    auto nameWindow = [&] { return dynamic_cast<UIChangeName*>(manager->TryGetWindow(UIChangeName::kClassName)); };
    auto shown = [&] {
        UIChangeName* w = nameWindow();
        return w && w->State() == UIWindowManager::UIWindowState::Show;
    };
    // True marks an arrival at the page, the case that may ask for a name. Most other leaderboard
    // tests pass false and only redraw.
    LB::Refresh(true);
    ASSERT_TRUE(MapUntil(shown, 2.0f)) << "the page asks for a name first";
    EXPECT_FALSE(Shown(Part("PlayerRankView"))) << "the list waits for the name";

    // Closing without a name brings the window back; once a name is kept the page shows its list.
    nameWindow()->OnBackKey();
    // The window must be seen to leave the Show state first. Otherwise the next wait would be met
    // at once by the window that is still closing, and would not prove that it came back.
    ASSERT_TRUE(MapUntil([&] { return nameWindow()->State() != UIWindowManager::UIWindowState::Show; }, 2.0f));
    ASSERT_TRUE(MapUntil(shown, 2.0f));
    // The name and the key are both stored before the back key is pressed, because closing the
    // window is what leads to the decision to ask again or to show the list.
    LocalUser::Current()->NickName = "Ada";
    DB::SetInt(UIChangeName::kChangedKey, 1);
    nameWindow()->OnBackKey();
    ASSERT_TRUE(MapUntil([&] { return nameWindow()->State() == UIWindowManager::UIWindowState::Hide; }, 2.0f));
    // Half a second more of frames gives the window time to come back if it were going to; only
    // then does the check that it stayed closed mean something.
    MapFrames(0.5f);
    EXPECT_NE(nameWindow()->State(), UIWindowManager::UIWindowState::Show);
    EXPECT_TRUE(Shown(Part("PlayerRankView")));
}

// Country and Friends share the first slot, and the area switch decides which one is there. A
// saved tab that is not on offer is swapped for the other: Friend becomes Country with the switch
// on, Country becomes Friend with it off. The Team tab is kept.
TEST_F(HudSocialPagesTest, TheFirstTabSlotFollowsTheAreaSwitch) {
    LB::agreePrivacyAuthorize = true;
    struct Case {
        bool area;
        LB::RankType saved, opened;
    } cases[] = {{true, LB::RankType::Friend, LB::RankType::Country},
                 {false, LB::RankType::Country, LB::RankType::Friend},
                 {true, LB::RankType::Team, LB::RankType::Team}};
    for (const Case& c : cases) {
        // The switch is changed on the live instance, and the refresh below has to pick it up
        // without the HUD being created again.
        ModuleSwitch::Instance()->OpenAreaRank = {"OpenAreaRank", c.area};
        LB::rankType = c.saved;
        LB::Refresh(false);
        EXPECT_EQ(LB::rankType, c.opened) << c.area;
        EXPECT_EQ(Shown(Part("Country")), c.area);
        EXPECT_EQ(Shown(Part("Friends")), !c.area);
    }
}

TEST_F(HudSocialPagesTest, RanksShowTheirPictureOrNumberAndAnOwnRowIsAppendedForATeamMember) {
    // The records p0 to p4 fill rows 0 to 4, so a row's rank is its index plus one.
    for (int i = 0; i < 5; ++i) ranks->playerWorldRank.push_back(Player("p" + std::to_string(i), "P" + std::to_string(i)));
    LB::agreePrivacyAuthorize = true;
    LB::playerRankRange = LB::RankRange::World;
    LB::Refresh(false);
    engine::RecyclingListView* list = LB::playerList();
    EXPECT_EQ(list->totalCount(), 5) << "a player in no team gets no extra row";
    EXPECT_EQ(list->pinnedRow(), -1);

    JoinTeam();
    // The own record carries the account id (none while signed out, as here).
    ranks->currentUser = Player("", "Ada");
    LB::Refresh(false);
    // Five ranked records and the appended own one make six. Rows count from zero, so the pinned
    // own row is 5.
    EXPECT_EQ(list->totalCount(), 6);
    EXPECT_EQ(list->pinnedRow(), 5);
    // Row 1 is rank 2, which has a picture, so its number text must be empty and not repeat the
    // rank.
    engine::Transform* second = Row(list, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(Shown(AppExtensions::FindTransform(second, "Other")));
    engine::Transform* other = AppExtensions::FindTransform(second, "Other");
    EXPECT_TRUE(Shown(AppExtensions::FindTransform(other, "ImageRank"))) << "the rank picture for 2";
    EXPECT_EQ(TextOf(AppExtensions::FindTransform(other, "TextRank")), "");
    // Row 3 is rank 4, the first place past the pictures, so the number is written out instead.
    other = AppExtensions::FindTransform(Row(list, 3), "Other");
    EXPECT_FALSE(Shown(AppExtensions::FindTransform(other, "ImageRank")));
    EXPECT_EQ(TextOf(AppExtensions::FindTransform(other, "TextRank")), "4");
    EXPECT_TRUE(Shown(AppExtensions::FindTransform(other, "Flag"))) << "the world range shows the country card";
    EXPECT_FALSE(Shown(AppExtensions::FindTransform(other, "ImageLogo")));
    // A cell holds both a "User" and an "Other" branch, and just one of them is active. The own
    // record is not among the five ranked ones, so the rank text says so in place of a number.
    engine::Transform* ownCell = Row(list, 5);
    ASSERT_NE(ownCell, nullptr);
    engine::Transform* own = AppExtensions::FindTransform(ownCell, "User");
    EXPECT_TRUE(Shown(own)) << "the own row is highlighted";
    EXPECT_FALSE(Shown(AppExtensions::FindTransform(ownCell, "Other")));
    EXPECT_EQ(TextOf(AppExtensions::FindTransform(own, "TextRank")), Text("Team_NotInRank"));
    EXPECT_EQ(TextOf(AppExtensions::FindTransform(own, "TextName")), "Ada");
}

// Each view hides the button of the range it is showing: the world range hides ButtonWorld, the
// local range hides ButtonLocal, and the city range leaves both on screen. The operations run in
// table order on one HUD, so each starts from the state the one before left.
TEST_F(HudSocialPagesTest, RangeOperationsSetTheirRangeButtonsAndList) {
    ranks->playerWorldRank = {Player("a", "A")};
    ranks->teamWorldRank = {Team("x", "X")};
    ranks->countryWorldRank = {{"us", 10}};
    LB::agreePrivacyAuthorize = true;
    struct Case {
        void (*op)();
        const char* view;
        bool world, local, tip;
        // Only zero or not zero matters here: zero means that the list is empty and the tips text
        // must be shown.
        int rows;
    } cases[] = {{&LB::ShowPlayerWorldRank, "PlayerRankView", false, true, true, 1},
                 {&LB::ShowPlayerLocalRank, "PlayerRankView", true, false, false, 0},
                 {&LB::ShowPlayerCityRank, "PlayerRankView", true, true, false, 0},
                 {&LB::ShowTeamWorldRank, "TeamRankView", false, true, false, 1},
                 {&LB::ShowTeamLocalRank, "TeamRankView", true, false, false, 0},
                 {&LB::ShowCountryWorldRank, "CountryRankView", false, true, true, 1},
                 {&LB::ShowCountryLocalRank, "CountryRankView", true, false, false, 0}};
    for (const Case& c : cases) {
        c.op();
        EXPECT_EQ(Shown(Part(std::string(c.view) + "/ButtonWorld")), c.world) << c.view << c.rows;
        EXPECT_EQ(Shown(Part(std::string(c.view) + "/ButtonLocal")), c.local) << c.view << c.rows;
        // The tip button is checked for the player and country views alone, so the tip value in
        // the two team rows of the table takes no part.
        if (std::string(c.view) != "TeamRankView") {
            EXPECT_EQ(Shown(Part("ButtonRankTip")), c.tip) << c.view;
        }
        EXPECT_EQ(Shown(Part("TextRankTips")), c.rows == 0) << "an empty list shows the tips text";
    }
    // Each board keeps its own range. What remains after the loop is the last operation run on
    // each: city for players, local for teams and for countries.
    EXPECT_EQ(LB::playerRankRange, LB::RankRange::City);
    EXPECT_EQ(LB::teamRankRange, LB::RankRange::Local);
    EXPECT_EQ(LB::countryRankRange, LB::RankRange::Local);
    EXPECT_EQ(LB::countryList()->totalCount(), 0) << "the local country range draws no record";
}

TEST_F(HudSocialPagesTest, TeamAndCountryRowsCapMembersAndNameTheTopThreeCountriesTwice) {
    // A default config is installed for the team row, whose capacity is 20. The team below has 25
    // members, so the text is held at "20/20".
    TeamConfig::SetInstance(std::make_unique<TeamConfig>());
    ranks->teamWorldRank = {Team("x", "X", 25)};
    // Scores fall from 100 to 91, and the one different code sits at index 2, so the third row can
    // be told from its neighbours by its name.
    for (int i = 0; i < 10; ++i) ranks->countryWorldRank.push_back({i == 2 ? "JP" : "us", 100 - i});
    LB::agreePrivacyAuthorize = true;
    LB::OpenTeamRank();
    engine::Transform* team = AppExtensions::FindTransform(Row(LB::teamList(), 0), "Other");
    EXPECT_EQ(TextOf(AppExtensions::FindTransform(team, "TextMembers")), "20/20");
    LB::OpenCountryRank();
    engine::Transform* third = AppExtensions::FindTransform(Row(LB::countryList(), 2), "Other");
    EXPECT_EQ(TextOf(AppExtensions::FindTransform(third, "TextName")), "Japan");
    EXPECT_EQ(TextOf(AppExtensions::FindTransform(third, "TextVipName")), "Japan");
    engine::GameObject* tenth = nullptr;
    // The tenth row may lie outside the visible part of the list, so the list is refilled from
    // index 9 before its cell is asked for.
    LB::countryList()->RefillCells(9);
    tenth = LB::countryList()->CellForRow(9);
    ASSERT_NE(tenth, nullptr);
    // From the fourth place on the second name should be empty; the tenth row stands for those
    // places.
    EXPECT_EQ(TextOf(AppExtensions::FindTransform(AppExtensions::FindTransform(tenth->transform(), "Other"), "TextVipName")), "");
    // The config is global and TearDown does not touch it, so it is removed here to keep it from
    // reaching later tests.
    TeamConfig::SetInstance(nullptr);
}

// A known two-letter code gives the country's name. A code with a digit, an empty code and a
// missing own record each fall back to "Local".
TEST_F(HudSocialPagesTest, CountryLabelsReadLocalForNoOrABadCode) {
    LB::agreePrivacyAuthorize = true;
    struct Case {
        const char* code;
        bool record;
        const char* label;
    } cases[] = {{"us", true, "United States"}, {"U1", true, "Local"}, {"", true, "Local"}, {"us", false, "Local"}};
    for (const Case& c : cases) {
        ranks->currentUser = c.record ? Player("me", "Ada", c.code) : nullptr;
        LB::OpenPlayerRank();
        EXPECT_EQ(TextOf(Part("Txt_MyCountry1")), c.label) << c.code << c.record;
    }
    // Only one of the four cases carries "U1", so a second line would mean that one opening of the
    // page reports the same code twice.
    EXPECT_EQ(log->Count("the country code \"U1\" is not two letters"), 1);
}

// ---- Team page -------------------------------------------------------------------------------

TEST_F(HudSocialPagesTest, ThePageShowsOneBoardByTheTeamState) {
    // The second case has a team and no network at once and still expects the network board, so
    // the missing network outranks the membership.
    struct Case {
        bool active, noNetwork, team;
        const char* board;
    } cases[] = {{false, false, false, "LockedBoard"},
                 {true, true, true, "NoNetworkBoard"},
                 {true, false, false, "NotJoinedBoard"},
                 {true, false, true, "DialogBoard"}};
    for (const Case& c : cases) {
        teams->isActive = c.active;
        teams->noNetwork = c.noNetwork;
        LocalUser::Current()->teamId = c.team ? "t1" : "";
        TB::Refresh();
        // All four boards are checked in each case, which also proves that the board of the case
        // before was hidden again.
        for (const char* board : {"LockedBoard", "NoNetworkBoard", "NotJoinedBoard", "DialogBoard"})
            EXPECT_EQ(Shown(Part(board)), std::string(board) == c.board) << c.board << " / " << board;
    }
    // The user still holds the team id of the last case, yet an inactive team feature shows the
    // unlock level and neither dot.
    teams->isActive = false;
    TB::Refresh();
    EXPECT_EQ(TextOf(Part("TextUnlockLevel")), StringHelper::Format(Text("Team_Unlock_Level"), "21"));
    EXPECT_FALSE(Shown(Part("TeamRedDot")));
    EXPECT_FALSE(Shown(Part("TeamGreenDot")));
}

TEST_F(HudSocialPagesTest, DotsWaitForTheChatDataAndNeverShowTogether) {
    OpenTeams();
    JoinTeam();
    // Content of the form "5|1" belongs to a lives request: five wanted, one given so far. It is
    // the single open request that the red dot counts.
    teams->receiveTeamMessages = {Message("r1", 1, "bob", "5|1")};
    TB::Refresh();
    EXPECT_FALSE(Shown(Part("TeamRedDot"))) << "no dot before the chat has had its data";
    // This tick reports the chat data and lets the dots appear; the plain refresh above could not
    // do so.
    TeamFrame();
    ASSERT_TRUE(TB::canShowDot);
    EXPECT_TRUE(Shown(Part("TeamRedDot")));
    EXPECT_EQ(TextOf(Part("TextRedDot")), "1");
    EXPECT_FALSE(Shown(Part("TeamGreenDot"))) << "the count hides the green dot";
    // Helping bob takes his request out of the count. With the red dot gone, the green one may
    // show, since the player has not yet asked for lives.
    teams->SendGiveLivesMessage(teams->receiveTeamMessages[0], nullptr);
    TB::RefreshDot();
    EXPECT_FALSE(Shown(Part("TeamRedDot")));
    EXPECT_TRUE(Shown(Part("TeamGreenDot"))) << "a lives request may go out";
    // The loop includes the limit itself and so adds one life more than allowed: a limit of 5, for
    // instance, would give six.
    for (int i = 0; i <= TeamConfig::InstanceOrDefault().livesLimit; ++i) teams->receiveLivesMessages.push_back(Life(std::to_string(i)));
    TB::RefreshDot();
    EXPECT_FALSE(Shown(Part("TeamGreenDot"))) << "too many lives wait";
}

TEST_F(HudSocialPagesTest, SearchRefusesShortNamesCachesResultsAndRetriesAFailedName) {
    OpenTeams();
    teams->localTeams = {Team("a", "Owls"), Team("b", "Bats")};
    LocalUser::Current()->AvailabeStage = 10;
    TB::Refresh();
    auto& board = *TB::notJoinedBoard;
    board.ShowSearchView();
    // Writes the name into the field and runs the search on it, the way a player would type and
    // press the button.
    const auto search = [&](const std::string& name) {
        TB::UINotJoinedBoard::SetFieldText(board.inputSearch.get(), name);
        board.SearchTeam();
    };
    // Failure is switched on before the short name is tried. If "Ow" were sent at all, the tip
    // would be the network error and not the wrong-name text.
    teams->localFailure = true;
    search("Ow");
    EXPECT_EQ(Tip(), Text("Team_WrongName"));
    EXPECT_TRUE(board.lastSearchValue.empty()) << "nothing was sent";
    search("Owls");
    EXPECT_EQ(Tip(), Text("Team_NetworkError"));
    EXPECT_TRUE(board.lastSearchValue.empty()) << "a failed search is not cached";
    // The same name is searched once more. Because the failure left lastSearchValue empty, it goes
    // out again instead of being answered from the cache.
    teams->localFailure = false;
    search("Owls");
    EXPECT_EQ(teams->searchTeams.size(), 1u);
    EXPECT_EQ(board.searchList()->totalCount(), 1);
    // The same name again comes from the cache: a search now would find another team.
    teams->localTeams.push_back(Team("c", "Owls"));
    search("Owls");
    EXPECT_EQ(board.searchList()->totalCount(), 1);
    // Only the cached result is emptied, not the remembered name. The repeated search therefore
    // reports that no team was found, although two teams called "Owls" now exist in the source.
    teams->searchTeams.clear();
    search("Owls");
    EXPECT_EQ(Tip(), Text("Team_NotFindTeam"));
}

TEST_F(HudSocialPagesTest, CreateViewDrawsLogosUntilOneIsChosenAndStepsTheRequiredLevel) {
    OpenTeams();
    // Stage 120 lies between two steps of 50, so it allows a required level of 100 but not 150.
    LocalUser::Current()->AvailabeStage = 120;
    TB::Refresh();
    auto& board = *TB::notJoinedBoard;
    // A fixed seed makes the drawn logo the same on every run. The saved state is compared later
    // to show that a number was really drawn from this source.
    engine::Random::InitState(7);
    const auto before = engine::Random::state();
    board.ShowCreateView();
    const std::string first = board.editTeam->teamLogo();
    // A match at position 0 means that the text starts with the prefix. Which logo was drawn is
    // left open, since a second draw may well give the same one.
    EXPECT_EQ(first.rfind("team_logo_", 0), 0u);
    EXPECT_NE(engine::Random::state(), before) << "the logo is drawn from the engine's random source";
    board.ShowCreateView();
    EXPECT_EQ(board.editTeam->teamLogo().rfind("team_logo_", 0), 0u);
    // From here on the create view must keep this logo and not draw another.
    TB::SetChooseLogo("team_logo_8");
    board.ShowCreateView();
    EXPECT_EQ(board.editTeam->teamLogo(), "team_logo_8") << "a chosen logo stays";

    std::vector<int> levels;
    for (int i = 0; i < 3; ++i) {
        board.ChangeLevelRight();
        levels.push_back(board.editTeam->requiredLevel());
    }
    // The steps go from 0 to 50 and 100; the third would need stage 150, so the level stays at 100
    // and the tip names the missing stage.
    EXPECT_EQ(levels, (std::vector<int>{50, 100, 100}));
    EXPECT_EQ(Tip(), "Reach level 150 to increase Required Level limit.");
    // Three steps down from 100 give 50, 0 and 0 again: the level stops at zero and does not go
    // negative.
    for (int i = 0; i < 3; ++i) board.ChangeLevelLeft();
    EXPECT_EQ(board.editTeam->requiredLevel(), 0);
    EXPECT_EQ(TextOf(board.textLevel.get()), "0");
}

TEST_F(HudSocialPagesTest, TeamItemsShowPendingJoinsAndIgnoreRowsPastTheList) {
    OpenTeams();
    teams->joinTeams = {Team("a", "Owls"), Team("b", "Bats")};
    // Kind 2 is a request to join. It names team "b", so only that row reads as pending while "a"
    // still offers the join button.
    auto request = Message("j1", 2, "me", "Request");
    request->teamId("b");
    teams->sendTeamMessages = {request};
    TB::Refresh();
    TeamFrame();
    auto& board = *TB::notJoinedBoard;
    ASSERT_EQ(board.joinList()->totalCount(), 2);
    engine::Transform* a = Row(board.joinList(), 0);
    engine::Transform* b = Row(board.joinList(), 1);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(TextOf(AppExtensions::FindTransform(a, "Text")), Text("Team_Btn_Join"));
    EXPECT_EQ(TextOf(AppExtensions::FindTransform(b, "Text")), Text("Team_JoinPending"));
    EXPECT_EQ(TextOf(AppExtensions::FindTransform(b, "TextCapacity")), "5/20");
    // The list shrank while the view still shows two rows: the stale row is left as it was.
    teams->joinTeams.pop_back();
    // Index 1 is now past the single team left in the list. The call must neither read beyond the
    // end nor clear the cell, so the old name stays.
    board.OnJoinScrollCell(b, 1);
    EXPECT_EQ(TextOf(AppExtensions::FindTransform(b, "TextName")), "Bats");
}

// ---- Chat ------------------------------------------------------------------------------------

TEST_F(HudSocialPagesTest, TimeTextsUseTheLargestUnitThatFits) {
    const DateTime sent = DateTime::FromUnixSeconds(1'000'000);
    struct Case {
        // Two units are shown and smaller ones are dropped: 25 hours and 5 minutes read "1d1h".
        // Exactly 3600 seconds still read "60min0sec", so hours begin only above 60 minutes, and a
        // time in the future counts as zero.
        long long seconds;
        const char* text;
    } cases[] = {{90 * 60, "1h30min ago"}, {25 * 3600 + 5 * 60, "1d1h ago"}, {59 * 60 + 30, "59min30sec ago"},
                 {-30, "0min0sec ago"}, {60 * 60, "60min0sec ago"}};
    for (const Case& c : cases)
        EXPECT_EQ(TB::UIDialogBoard::TimeAgo(sent, sent.AddTicks(c.seconds * DateTime::TicksPerSecond)), c.text) << c.seconds;
}

TEST_F(HudSocialPagesTest, EachMessageKindShowsItsOneViewAndBadRecordsDrawSafely) {
    OpenTeams();
    JoinTeam();
    // Three lines make the text taller than one line would, so the row height checked below has to
    // follow the content.
    auto chat = Message("d1", 0, "bob", "line one\nline two\nline three");
    chat->SetCreateTime(g_now.AddTicks(-90 * 60 * DateTime::TicksPerSecond));
    // The order fixes the rows: kinds 0 to 7 stand in rows 0 to 7, the unknown kind 9 in row 8,
    // and a lives request for zero lives in row 9.
    teams->receiveTeamMessages = {chat,
                                  Message("l1", 1, "bob", "5|2"),
                                  Message("j1", 2, "cat"),
                                  Message("t3", 3, "dan"),
                                  Message("t4", 4, "eve"),
                                  Message("t5", 5, "fay", "gus"),
                                  Message("g6", 6, "hal"),
                                  Message("t7", 7, "ivy"),
                                  Message("x9", 9, "zed"),
                                  Message("l0", 1, "kim", "0|0")};
    // Bob, who holds the pass, replaces the whole member list. His name goes into the VIP text,
    // while kim in row 9 has no member record at all.
    auto member = std::make_shared<TeamMember>();
    member->userId("bob");
    member->hasTicket(true);
    teams->teamMembers = {member};
    TB::Refresh();
    // Every kind is drawn as it stands: the stream check, which would drop some, is left out.
    MapFrame();
    TB::dialogBoard->OnDataChecked();
    auto& chatBoard = *TB::dialogBoard;
    engine::RecyclingListView* list = chatBoard.list();
    ASSERT_EQ(list->totalCount(), 10);
    // The expected view for each row. Kinds 3, 4, 5 and 7 share the tips view, and the null in row
    // 8 means that no view may be shown.
    const char* views[] = {"DialogView", "LiveView", "RequestJoinView", "TipsView", "TipsView",
                           "TipsView",   "BattlePassView", "TipsView", nullptr, "LiveView"};
    std::vector<engine::Transform*> cells;
    for (int row = 0; row < 10; ++row) {
        // A recycling list keeps cells only around its visible part, so each row is brought to the
        // front before its cell is checked.
        list->RefillCells(row);
        engine::Transform* cell = Row(list, row);
        ASSERT_NE(cell, nullptr) << row;
        for (const char* view : {"DialogView", "LiveView", "RequestJoinView", "BattlePassView", "TipsView"})
            EXPECT_EQ(Shown(AppExtensions::FindTransform(cell, view)), views[row] && std::string(view) == views[row]) << row << view;
        if (row == 0) {
            engine::Transform* left = AppExtensions::FindTransform(cell, "LeftView");
            EXPECT_TRUE(Shown(left));
            EXPECT_EQ(TextOf(AppExtensions::FindTransform(left, "TextTime")), "1h30min ago");
            EXPECT_EQ(TextOf(AppExtensions::FindTransform(left, "TextVipName")), "bob_name") << "a member with the pass";
            // The text's height depends on font and width, so it is measured here instead of being
            // written down; the row adds a fixed 210 for everything around the text.
            const float text = AppExtensions::FindTransform(left, "TextContent")->GetComponent<engine::Text>()->preferredHeight();
            EXPECT_FLOAT_EQ(chatBoard.ItemOf(cell)->layoutElement->preferredHeight, text + 210.0f);
        }
        if (row == 1) {
            // "5|2" means two of five lives: 2 / 5 fills 0.4 of the picture, and the text puts the
            // given lives first.
            EXPECT_FLOAT_EQ(AppExtensions::FindTransform(cell, "ImageLives")->GetComponent<engine::Image>()->fillAmount, 0.4f);
            EXPECT_EQ(TextOf(AppExtensions::FindTransform(cell, "TextLives")), "2/5");
        }
        if (row == 5) {
            // The message's user is the one removed, and its content names the one who did it.
            EXPECT_EQ(TextOf(AppExtensions::FindTransform(cell, "TextTips")), "fay_name was removed from the team by gus.");
        }
        if (row == 9) {
            // "0|0" would divide zero by zero, so the fill must be a plain 0 and not an undefined
            // number.
            EXPECT_FLOAT_EQ(AppExtensions::FindTransform(cell, "ImageLives")->GetComponent<engine::Image>()->fillAmount, 0.0f);
            EXPECT_EQ(TextOf(AppExtensions::FindTransform(cell, "TextLiveVipName")), "") << "no member record: no VIP name";
        }
    }
    // The loop refills the list from ten different rows, and still each bad record may leave just
    // one line in the log.
    EXPECT_EQ(log->Count("kind 9 is not one of 0 to 7"), 1);
    EXPECT_EQ(log->Count("asks for no lives"), 1);
}

TEST_F(HudSocialPagesTest, AReusedCellOfAnUnknownKindKeepsNothingOfItsLastMessage) {
    OpenTeams();
    JoinTeam();
    teams->receiveTeamMessages = {Message("d1", 0, "bob", "hello")};
    TB::Refresh();
    TeamFrame();
    engine::Transform* cell = Row(TB::dialogBoard->list(), 0);
    ASSERT_TRUE(Shown(AppExtensions::FindTransform(cell, "DialogView")));
    teams->receiveTeamMessages = {Message("x", 12, "bob", "hello")};
    // The same cell is handed over directly, as the list does when it reuses one. All views must
    // be hidden even for a kind that shows none, or "hello" would stay on screen.
    TB::dialogBoard->OnMessageScrollCell(cell, 0);
    EXPECT_FALSE(Shown(AppExtensions::FindTransform(cell, "DialogView")));
}

TEST_F(HudSocialPagesTest, TheOwnLivesRequestSitsRightWithoutAHelpButton) {
    OpenTeams();
    JoinTeam();
    TB::Refresh();
    TeamFrame();
    teams->SendRequestLivesMessage(nullptr);
    // Redraws the chat by hand, so the request just sent has a row without waiting for the
    // manager's next report.
    TB::dialogBoard->OnDataChecked();
    engine::Transform* cell = Row(TB::dialogBoard->list(), 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(Shown(AppExtensions::FindTransform(cell, "ButtonSendLives")));
    EXPECT_TRUE(Shown(AppExtensions::FindTransform(cell, "ImageRight")));
    EXPECT_FALSE(Shown(AppExtensions::FindTransform(cell, "ImageLeft")));
    // The static cast skips any type check and relies on the view being a UI part with a
    // RectTransform. A positive x means that the view is moved to the right.
    auto* view = static_cast<engine::RectTransform*>(AppExtensions::FindTransform(cell, "LiveView"));
    EXPECT_GT(view->anchoredPosition.x, 0.0f);
    // The request made the wait start: the can't-request button now shows the time left.
    TB::OnUpdate();
    EXPECT_FALSE(Shown(Part("ButtonRequestLives")));
    EXPECT_TRUE(Shown(Part("ButtonCantRequest")));
    // The clock does not move between the request and this check, so the full wait of four hours
    // is still left.
    EXPECT_EQ(TextOf(Part("TextRequestTime")), "4h0m");
}

}  // namespace
