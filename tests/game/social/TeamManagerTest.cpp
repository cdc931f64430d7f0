// The team manager on its own: rows read safely, result texts, the data sets' conditions and
// intervals, the check order of a frame, the joinable page key, the member check, the stream
// check with its pending count and groups, sends and their waits, role checks, and the memory of
// answers that paid out, across a restart. The manager answers its requests locally here (as in a
// develop fixture run), so each fetch succeeds at once with the lists the test set.

#include <gtest/gtest.h>

#include <memory>

#include "economy/HeartManager.h"
#include "framework/data/DB.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/json/WFJson.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "social/TeamManager.h"
#include "tests/game/support/EconomyTestSupport.h"

namespace {

// Thursday 2026-12-31 12:00 UTC.
DateTime g_now = DateTime::FromParts(2026, 12, 31, 12, 0, 0);
// The server time source is given as a plain function, so the clock lives in a global. Nothing
// moves it but the tests, which makes limits exact to the second.
DateTime Now() { return g_now; }
void Advance(double seconds) { g_now = g_now.AddSeconds(seconds); }

using RS = CloudDataState::RequestState;

// With modified false the row has no modify time, and the member check then leaves its helps out
// of the team's activity. The row id is "row_" plus the user.
TeamMember::Ptr Member(const std::string& user, MemberType type, int level = 30, int helps = 0, bool modified = true) {
    auto m = std::make_shared<TeamMember>();
    m->SetId("row_" + user);
    m->teamId("t1");
    m->userId(user);
    m->userName(user + "_name");
    m->memberType(type);
    m->userLevel(level);
    m->helpTimes(helps);
    if (modified) m->SetModifyTime(g_now);
    return m;
}

// The creation time is counted back from the test clock at the moment of the call. Messages built
// with the default share one time, so a test that depends on their order has to pass different
// ages.
TeamMessage::Ptr Message(const std::string& id, TeamMessageType kind, const std::string& user, const std::string& content = {},
                         int createdSecondsAgo = 60) {
    auto m = std::make_shared<TeamMessage>();
    m->SetId(id);
    m->teamId("t1");
    m->messageType(kind);
    m->userId(user);
    m->content(content);
    m->SetCreateTime(g_now.AddSeconds(-createdSecondsAgo));
    return m;
}

class TeamManagerTest : public economytest::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // Advance moves a global that outlives the test, so every test starts it again from the
        // same Thursday. The clock is installed before the manager is built, and TearDown removes
        // it only after the manager is gone.
        g_now = DateTime::FromParts(2026, 12, 31, 12, 0, 0);
        GlobalVars::SetServerTimeSource(&Now);
        teams = std::make_unique<TeamManager>();
        teams->SetLocalSource(true, false);
        teams->noNetwork = false;
        LocalUser::Current()->NickName = "Ada";
        // Stage 40 is above the default teamOpenLevel of 21, so the level does not stand in the
        // way of the team functions.
        LocalUser::Current()->AvailabeStage = 40;
    }
    void TearDown() override {
        teams.reset();
        GlobalVars::SetServerTimeSource(nullptr);
        EconomyTest::TearDown();
    }
    // The player (account "" in these tests) in team t1 with the given role.
    void JoinAs(MemberType role) {
        LocalUser::Current()->teamId = "t1";
        auto team = std::make_shared<TeamInfo>();
        team->SetId("t1");
        team->teamName("Owls");
        team->memberCount(2);
        teams->currentTeam = team;
        // The same object goes into teamMembers as its first entry. A role set through
        // currentMember is therefore seen in the list as well, and bob is at index 1.
        teams->currentMember = Member("", role);
        teams->teamMembers = {teams->currentMember, Member("bob", MemberType::Member)};
    }
    TeamResult Answer(const std::function<void(const TeamManager::Callback&)>& call) {
        // LostMember stands for "not answered". The callback writes to a local variable by
        // reference, so this helper is only valid while the manager answers before the call
        // returns, as the local source does.
        TeamResult got = TeamResult::LostMember;
        call([&got](TeamResult r) { got = r; });
        return got;
    }
    std::unique_ptr<TeamManager> teams;
};

TEST_F(TeamManagerTest, RowsReadTheirDefaultsAndLivesContentsSafely) {
    TeamInfo team;
    team.LoadFromJsonObject(engine::OrderedJson::parse(R"({"_id": "t", "teamName": "Owls", "teamType": "maybe"})"));
    EXPECT_EQ(team.memberCount(), 0);
    EXPECT_FALSE(team.teamType());
    TeamMember member;
    // Only 1 and 2 name a special role. Unknown numbers such as 3 and -1 read as a plain member,
    // so a bad row never gives anyone rights.
    for (const auto& [stored, read] : std::vector<std::pair<int, MemberType>>{
             {0, MemberType::Member}, {1, MemberType::Leader}, {2, MemberType::CoLeader}, {3, MemberType::Member}, {-1, MemberType::Member}}) {
        member.SetItem("memberType", stored);
        EXPECT_EQ(member.memberType(), read) << stored;
    }
    EXPECT_EQ(member.helpTimes(), 0);
    // The content is "limit|lives", and empty parts are skipped: "|3" has the single part 3, read
    // as the limit, and "5||2" reads like "5|2". A part that is no number counts as 0. The lives
    // count as present only when there are two parts.
    struct Case {
        const char* content;
        int limit, lives;
        bool counted;
    } cases[] = {{"10|0", 10, 0, true}, {"x|3", 0, 3, true}, {"5|2", 5, 2, true}, {"5", 5, 0, false},
                 {"|3", 3, 0, false},   {"", 0, 0, false},   {"5||2", 5, 2, true}};
    for (const Case& c : cases) {
        TeamMessage m;
        m.content(c.content);
        EXPECT_EQ(m.GetLivesLimit(), c.limit) << c.content;
        EXPECT_EQ(m.GetLives(), c.lives) << c.content;
        EXPECT_EQ(m.HasLivesCount(), c.counted) << c.content;
    }
    TeamMessage m;
    m.content("10|0");
    m.AddLives();
    EXPECT_EQ(m.content(), "10|1");
}

TEST_F(TeamManagerTest, TeamConfigDefaultsAndItsOwnCheck) {
    const auto empty = WFJson::FromEngineJson<TeamConfig>("{}");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->teamOpenLevel, 21);
    EXPECT_EQ(empty->teamCapacity, 20);
    EXPECT_EQ(empty->teamListLength, 15);
    EXPECT_EQ(empty->createTeamPrice, 50);
    EXPECT_EQ(empty->joinReward.count, 50);
    EXPECT_EQ(empty->logoHead, "team_logo_");
    EXPECT_TRUE(empty->ShapeError().empty());
    for (const char* text : {R"({"teamCapacity": 0})", R"({"teamListLength": 0})", R"({"logoCount": -2})"}) {
        auto bad = WFJson::FromEngineJson<TeamConfig>(text);
        ASSERT_TRUE(bad) << text;
        EXPECT_FALSE(bad->ShapeError().empty()) << text;
        economytest::Lines log;
        // Loading as an asset puts the default in place of the bad field and logs it, so the check
        // that failed a moment ago passes afterwards. Parsing alone does not repair anything.
        bad->OnRuntimeLoadComplete();
        EXPECT_TRUE(bad->ShapeError().empty()) << "an asset reads the bad field as its default: " << text;
        EXPECT_EQ(log.Count("is below 1"), 1) << text;
    }
}

TEST_F(TeamManagerTest, ResultTextsFillTheirNumbers) {
    EXPECT_STREQ(TeamResultName(TeamResult::WaitDialogInterval), "WaitDialogInterval");
    // 40 is outside the enum. The name lookup must give a text for it too, as results are written
    // to logs by name.
    EXPECT_STREQ(TeamResultName(static_cast<TeamResult>(40)), "Unknown");
    EXPECT_NE(TeamManager::GetResultContent(TeamResult::MoneyNotEnough).find("50"), std::string::npos);
    EXPECT_NE(TeamManager::GetResultContent(TeamResult::LivesLimit).find("10"), std::string::npos);
    EXPECT_NE(TeamManager::GetResultContent(TeamResult::WaitDialogInterval).find("10"), std::string::npos);
    EXPECT_EQ(TeamManager::GetResultContent(TeamResult::TeamFull), LocalizationManager::GetLocalizationStr("Team_TeamFull"));
    // The fixture's manager is still alive, and only one may exist at a time. A test that wants a
    // new one has to reset the old one first.
    EXPECT_THROW(TeamManager second, std::logic_error);
}

TEST_F(TeamManagerTest, SetsFollowTheirConditionsAndIntervals) {
    teams->isActive = true;
    teams->InitData();
    // Without a team the team's own sets are checked without a fetch; the rest are fetched.
    teams->RequestData();
    // Checked without a fetch counts as done. Without this a player who has no team would never
    // get allDataChecked, because the team's own sets would stay open.
    EXPECT_EQ(teams->teamState->GetState(), RS::Checked);
    EXPECT_EQ(teams->memberState->GetState(), RS::Checked);
    EXPECT_EQ(teams->receiveTeamMessageState->GetState(), RS::Checked);
    EXPECT_EQ(teams->sendTeamMessageState->GetState(), RS::RequestSuccess);
    EXPECT_EQ(teams->receivePersonalMessageState->GetState(), RS::RequestSuccess);
    EXPECT_EQ(teams->sendPersonalMessageState->GetState(), RS::RequestSuccess);
    EXPECT_EQ(teams->joinTeamsState->GetState(), RS::Checked) << "the joinable set has no check step";
    int checked = 0, requesting = 0;
    teams->AddOnDataChecked([&] { ++checked; });
    teams->AddOnDataRequesting([&] { ++requesting; });
    teams->Update();
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(teams->allDataChecked);
    teams->RequestData();
    // A caller that asks when everything is fresh still gets its answer, through the checked
    // listeners and without a requesting notice. A window waiting for that event would otherwise
    // hang.
    EXPECT_EQ(checked, 2) << "nothing due: the checked listeners hear at once";
    EXPECT_EQ(requesting, 0);

    // In a team: received team messages every 180 s, members every 300 s, team and sent personal
    // messages once, sent team messages once while in a team.
    JoinAs(MemberType::Member);
    teams->ResetRefreshTime();
    teams->RequestData();
    teams->Update();
    ASSERT_TRUE(teams->allDataChecked);
    struct Due {
        double after;
        bool team, members, received, sentTeam, personal, sentPersonal, joinable;
    } table[] = {{179, false, false, false, false, false, false, false},
                 {1, false, false, true, false, false, false, false},
                 {120, false, true, true, false, true, false, false}};
    // The steps add up to 179, 180 and 300 seconds, and nothing is fetched in between. Received
    // team messages are thus due from 180 on and still due at 300, when the members and the
    // received personal messages join them. An interval is over at exactly its length.
    for (const Due& d : table) {
        Advance(d.after);
        EXPECT_EQ(teams->teamState->NeedRefresh(), d.team) << d.after;
        EXPECT_EQ(teams->memberState->NeedRefresh(), d.members) << d.after;
        EXPECT_EQ(teams->receiveTeamMessageState->NeedRefresh(), d.received) << d.after;
        EXPECT_EQ(teams->sendTeamMessageState->NeedRefresh(), d.sentTeam) << d.after;
        EXPECT_EQ(teams->receivePersonalMessageState->NeedRefresh(), d.personal) << d.after;
        EXPECT_EQ(teams->sendPersonalMessageState->NeedRefresh(), d.sentPersonal) << d.after;
        EXPECT_EQ(teams->joinTeamsState->NeedRefresh(), d.joinable) << d.after;
    }
    teams->ResetRefreshTime();
    for (CloudDataState* s : teams->DataStates()) EXPECT_TRUE(s->NeedRefresh()) << "a reset makes every set due";
}

TEST_F(TeamManagerTest, UpdateChecksInItsOrderAndWaitsForItsInputs) {
    teams->isActive = true;
    teams->InitData();
    JoinAs(MemberType::Member);
    teams->receiveTeamMessages = {Message("r1", TeamMessageType::RequestLives, "bob", "5|0")};
    // The states are written directly, as if all fetches had come back at once, so only the order
    // of the checks is tested. The joinable set has no check step and must start as Checked, or
    // allDataChecked could not become true.
    for (CloudDataState* s : teams->DataStates()) s->state = RS::RequestSuccess;
    teams->joinTeamsState->state = RS::Checked;
    // The stream waits for the members and both sent sets; the member check for the team.
    teams->teamState->state = RS::Requesting;
    teams->Update();
    EXPECT_EQ(teams->memberState->GetState(), RS::RequestSuccess) << "the members wait for the team check";
    EXPECT_EQ(teams->sendTeamMessageState->GetState(), RS::Checked);
    EXPECT_EQ(teams->receivePersonalMessageState->GetState(), RS::Checked);
    EXPECT_EQ(teams->sendPersonalMessageState->GetState(), RS::Checked);
    EXPECT_EQ(teams->receiveTeamMessageState->GetState(), RS::RequestSuccess) << "the stream waits for the members";
    EXPECT_FALSE(teams->allDataChecked);
    // The team's answer releases the whole chain within one Update: the team is checked, then the
    // members, then the stream. If the stream ran before the members, it would judge senders by an
    // old member list.
    teams->teamState->state = RS::RequestSuccess;
    teams->Update();
    for (CloudDataState* s : teams->DataStates()) EXPECT_EQ(s->GetState(), RS::Checked);
    EXPECT_TRUE(teams->allDataChecked);
    EXPECT_EQ(teams->GetPendingMessageCount(), 1) << "the stream saw the fresh members";
}

TEST_F(TeamManagerTest, JoinablePagesSpreadOverAllOpenTeams) {
    // The key is "page length/offset". When all teams fit on one page the offset is always 0, also
    // at exactly 15 teams.
    EXPECT_EQ(TeamManager::JoinPaginationKey(10, 15), "15/0");
    EXPECT_EQ(TeamManager::JoinPaginationKey(15, 15), "15/0");
    int low = 1000, high = -1;
    // For 100 teams the offset lies between 0 and 100 - 15 + 1 = 86. With 4000 draws over 87
    // values both ends are practically certain to turn up, so the exact minimum and maximum can be
    // checked despite the chance involved.
    for (int i = 0; i < 4000; ++i) {
        const std::string key = TeamManager::JoinPaginationKey(100, 15);
        ASSERT_EQ(key.rfind("15/", 0), 0u);
        const int offset = std::stoi(key.substr(3));
        low = std::min(low, offset);
        high = std::max(high, offset);
    }
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 86);
}

TEST_F(TeamManagerTest, MemberCheckRepairsSummaryLeaderAndOwnRow) {
    JoinAs(MemberType::Member);
    teams->isActive = true;
    teams->InitData();
    struct Case {
        int helpsA, helpsB;
        bool modified;
        int activity;
    } cases[] = {{50, 49, true, 1}, {50, 50, true, 2}, {90, 90, false, 0}};
    for (const Case& c : cases) {
        // Activity depends on the sum of the helps: 50 + 49 = 99 gives 1 and 100 gives 2. The 180
        // helps of rows without a modify time count as none, giving 0. The score is the sum of the
        // levels, 40 + 70 = 110.
        teams->teamMembers = {Member("", MemberType::Member, 40, c.helpsA, c.modified), Member("bob", MemberType::Leader, 70, c.helpsB, c.modified)};
        teams->CheckMembers();
        EXPECT_EQ(teams->currentTeam->activity(), c.activity) << c.helpsA + c.helpsB;
        EXPECT_EQ(teams->currentTeam->memberCount(), 2);
        EXPECT_EQ(teams->currentTeam->teamScore(), 110);
        EXPECT_EQ(teams->teamMembers.front()->userId(), "bob") << "sorted by level, highest first";
    }
    // No leader: the last CoLeader in reply order succeeds, else the first member.
    teams->teamMembers = {Member("a", MemberType::CoLeader), Member("b", MemberType::Member), Member("c", MemberType::CoLeader), Member("", MemberType::Member)};
    teams->CheckMembers();
    // The comparison works in both directions: c must be leader and nobody else may be. Both
    // co-leaders have the same level, so it is the later place in the reply that decides for c
    // over a.
    for (const auto& m : teams->teamMembers) EXPECT_EQ(m->memberType() == MemberType::Leader, m->userId() == "c") << m->userId();
    // The player's row gone: the team id is cleared.
    teams->teamMembers = {Member("bob", MemberType::Leader)};
    teams->CheckMembers();
    EXPECT_TRUE(LocalUser::Current()->teamId.empty());
}

TEST_F(TeamManagerTest, AnOverFullTeamSendsItsLowestPlainMemberAway) {
    JoinAs(MemberType::Member);
    std::vector<TeamMember::Ptr> rows;
    for (int i = 0; i < 20; ++i) rows.push_back(Member("m" + std::to_string(i), i == 0 ? MemberType::Leader : MemberType::Member, 100 + i));
    for (MemberType role : {MemberType::CoLeader, MemberType::Member}) {
        // The flag is cleared before each round so that one result cannot carry over into the
        // next. Twenty rows of level 100 to 119 plus the player at level 10 make 21, one over the
        // capacity. As co-leader the player is passed over despite the lowest level; as plain
        // member the player is the one to go.
        teams->needLeaveTeam = false;
        auto own = Member("", role, 10);
        teams->teamMembers = rows;
        teams->teamMembers.push_back(own);
        teams->CheckMembers();
        EXPECT_EQ(teams->needLeaveTeam, role == MemberType::Member);
    }
}

TEST_F(TeamManagerTest, StreamCheckKeepsDropsCountsAndGroups) {
    JoinAs(MemberType::CoLeader);
    teams->sendPersonalMessages = {};
    teams->receiveTeamMessages = {
        Message("d2", TeamMessageType::Dialog, "bob", "later", 30),
        Message("j1", TeamMessageType::RequestJoin, "eve", "Request"),
        Message("d1", TeamMessageType::Dialog, "bob", "first", 90),
        Message("l1", TeamMessageType::RequestLives, "bob", "5|3"),
        Message("l2", TeamMessageType::RequestLives, "gone", "5|3"),
        Message("l3", TeamMessageType::RequestLives, "bob", "5|5"),
        Message("l4", TeamMessageType::RequestLives, "bob", "5"),
        Message("j2", TeamMessageType::RequestJoin, "fay", "Agree"),
        Message("j3", TeamMessageType::RequestJoin, "gus", "Request"),
        Message("own", TeamMessageType::RequestLives, "", "5|0"),
        Message("g1", TeamMessageType::SendBattlePassGift, "bob"),
        Message("c1", TeamMessageType::ClaimBattlePassGift, "bob", "zed"),
        Message("c3", TeamMessageType::ClaimBattlePassGift, "bob", ""),
        Message("c2", TeamMessageType::ClaimBattlePassGift, "", "bob"),
        Message("t1", TeamMessageType::JoinTip, ""),
        Message("t2", TeamMessageType::JoinTip, "bob"),
        Message("x9", static_cast<TeamMessageType>(9), "bob"),
    };
    // Dropped are j2 (already answered), l2 (sender is no member), l3 (already full at 5 of 5), l4
    // (no count of lives), c1 (a claim of someone else's gift), c2 (the player's own claim) and t1
    // (the player's own join tip). The unknown kind 9 is kept and sorted with the dialogs.
    teams->CheckReceiveTeamMessage();
    std::vector<std::string> ids;
    for (const auto& m : teams->receiveTeamMessages) ids.push_back(m->Id());
    // Group 1 by creation time (d1 90 s ago, the rest 60 s, d2 30 s), then the claims of the
    // player's gifts, then the open requests, then the join requests.
    const std::vector<std::string> kept = {"d1", "g1", "t2", "x9", "d2", "c3", "l1", "own", "j1", "j3"};
    EXPECT_EQ(ids.size(), kept.size());
    for (const std::string& id : kept) EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    // This stops the test if the size is wrong, as the fixed indexes below would otherwise read
    // past the end.
    ASSERT_EQ(ids.size(), 10u);
    EXPECT_EQ(ids.front(), "d1");
    EXPECT_EQ(ids[4], "d2");
    EXPECT_EQ(ids[5], "c3");
    // Both requests were created at the same time, so only their group is checked and not which
    // comes first. The same holds for the two join requests after them.
    EXPECT_TRUE((ids[6] == "l1" || ids[6] == "own") && (ids[7] == "l1" || ids[7] == "own"));
    EXPECT_EQ(ids[8].front(), 'j');
    EXPECT_EQ(ids[9].front(), 'j');
    EXPECT_EQ(teams->GetPendingMessageCount(), 4) << "bob's open request, the gift and two join requests";
    // The player's own request is found again in the stream and becomes the one that times the
    // next request, so the wait also holds after a fresh start. It is not counted as pending,
    // since the player cannot answer it.
    ASSERT_TRUE(teams->lastLiveMessage);
    EXPECT_EQ(teams->lastLiveMessage->Id(), "own");

    // A plain member, or a player whose own row is not loaded, sees no join request.
    for (bool loaded : {true, false}) {
        teams->currentMember = loaded ? Member("", MemberType::Member) : nullptr;
        teams->receiveTeamMessages = {Message("j1", TeamMessageType::RequestJoin, "eve", "Request")};
        teams->CheckReceiveTeamMessage();
        EXPECT_TRUE(teams->receiveTeamMessages.empty());
    }
}

TEST_F(TeamManagerTest, SendsWaitTheirIntervalsAndLimits) {
    JoinAs(MemberType::Member);
    EXPECT_EQ(Answer([&](auto cb) { teams->SendDialogMessage("  ", cb); }), TeamResult::EmptyContent);
    EXPECT_EQ(Answer([&](auto cb) { teams->SendDialogMessage("hello", cb); }), TeamResult::Success);
    Advance(9);
    EXPECT_EQ(Answer([&](auto cb) { teams->SendDialogMessage("again", cb); }), TeamResult::WaitDialogInterval);
    // Ten seconds after the last successful send the wait is over, at exactly the limit. The
    // refused attempt a second earlier did not start it again.
    Advance(1);
    EXPECT_EQ(Answer([&](auto cb) { teams->SendDialogMessage("again", cb); }), TeamResult::Success);

    EXPECT_EQ(Answer([&](auto cb) { teams->SendRequestLivesMessage(cb); }), TeamResult::Success);
    ASSERT_TRUE(teams->lastLiveMessage);
    EXPECT_EQ(teams->lastLiveMessage->content(), std::to_string(HeartManager::MaxHeartCount) + "|0");
    EXPECT_EQ(teams->GetRequestTimeStr(), "4h0m");
    // The wait is 240 minutes, or 14400 s. After 239 * 60 - 1 = 14339 s there are 61 s left, shown
    // as "1m1s". Another 16 s leave "45s", and the final 45 s bring the total to exactly 14400,
    // when a new request is accepted. Leading units that are zero are left out.
    Advance(239 * 60 - 1);
    EXPECT_EQ(Answer([&](auto cb) { teams->SendRequestLivesMessage(cb); }), TeamResult::LivesInterval);
    EXPECT_EQ(teams->GetRequestTimeStr(), "1m1s");
    Advance(16);
    EXPECT_EQ(teams->GetRequestTimeStr(), "45s");
    Advance(45);
    const std::string first = teams->lastLiveMessage->Id();
    EXPECT_EQ(Answer([&](auto cb) { teams->SendRequestLivesMessage(cb); }), TeamResult::Success);
    EXPECT_NE(teams->lastLiveMessage->Id(), first);
    EXPECT_EQ(std::count_if(teams->receiveTeamMessages.begin(), teams->receiveTeamMessages.end(),
                            [](const auto& m) { return m->messageType() == TeamMessageType::RequestLives; }),
              1)
        << "the earlier request is gone";

    // More than the limit of lives waiting refuses a request; exactly the limit does not.
    Advance(240 * 60);
    for (int i = 0; i < TeamConfig::InstanceOrDefault().livesLimit; ++i) {
        auto life = std::make_shared<PersonalMessage>();
        life->SetId("life" + std::to_string(i));
        teams->receiveLivesMessages.push_back(life);
    }
    // Clearing the last request takes the interval out of play. Otherwise LivesInterval could be
    // the answer and the test would say nothing about the limit of waiting lives.
    teams->lastLiveMessage = nullptr;
    EXPECT_EQ(Answer([&](auto cb) { teams->SendRequestLivesMessage(cb); }), TeamResult::Success);
    teams->receiveLivesMessages.push_back(std::make_shared<PersonalMessage>());
    teams->lastLiveMessage = nullptr;
    EXPECT_EQ(Answer([&](auto cb) { teams->SendRequestLivesMessage(cb); }), TeamResult::LivesLimit);

    // A failed save of a new request gives the earlier one back as the one that gates the next.
    teams->receiveLivesMessages.clear();
    teams->lastLiveMessage = nullptr;
    teams->localFailure = true;
    EXPECT_EQ(Answer([&](auto cb) { teams->SendRequestLivesMessage(cb); }), TeamResult::Success) << "sends answer at once";
    // The callback had already reported success when the save failed, so the only trace is that
    // the new request no longer holds the gate. If it did, the next call would answer
    // LivesInterval for a request that nobody received.
    EXPECT_FALSE(teams->lastLiveMessage);
    teams->localFailure = false;
    EXPECT_EQ(Answer([&](auto cb) { teams->SendRequestLivesMessage(cb); }), TeamResult::Success);
}

TEST_F(TeamManagerTest, WrongRolesAnswerNetworkErrorAndSendNothing) {
    JoinAs(MemberType::Member);
    auto bob = teams->teamMembers[1];
    auto request = Message("j1", TeamMessageType::RequestJoin, "eve", "Request");
    // The count is taken beforehand because a refusal must leave nothing behind: no message sent,
    // no role changed, no row removed and no request marked as answered. The checks after the
    // calls go through these one by one.
    const auto sent = teams->sendTeamMessages.size();
    EXPECT_EQ(Answer([&](auto cb) { teams->KickOutMember(bob, cb); }), TeamResult::NetworkError);
    EXPECT_EQ(Answer([&](auto cb) { teams->SetCoLeader(bob, cb); }), TeamResult::NetworkError);
    EXPECT_EQ(Answer([&](auto cb) { teams->AgreeJoinMessage(request, cb); }), TeamResult::NetworkError);
    EXPECT_EQ(Answer([&](auto cb) { teams->DisagreeJoinMessage(request, cb); }), TeamResult::NetworkError);
    auto edit = std::make_shared<TeamInfo>();
    // The edit works on a copy of the team. The empty description checked below therefore proves
    // that the refused save did not carry the change over into the current team.
    edit->LoadFromCloudObject(*teams->currentTeam, true);
    edit->description("ours now");
    EXPECT_EQ(Answer([&](auto cb) { teams->SaveTeamInfo(edit, cb); }), TeamResult::NetworkError);
    EXPECT_EQ(request->content(), "Request");
    EXPECT_EQ(bob->memberType(), MemberType::Member);
    EXPECT_EQ(teams->teamMembers.size(), 2u);
    EXPECT_EQ(teams->sendTeamMessages.size(), sent);
    EXPECT_TRUE(teams->sendPersonalMessages.empty());
    EXPECT_TRUE(teams->currentTeam->description().empty());

    // A co-leader removes a plain member but promotes no one; a leader does both.
    teams->currentMember->memberType(MemberType::CoLeader);
    EXPECT_EQ(Answer([&](auto cb) { teams->SetCoLeader(bob, cb); }), TeamResult::NetworkError);
    teams->currentMember->memberType(MemberType::Leader);
    EXPECT_EQ(Answer([&](auto cb) { teams->SetCoLeader(bob, cb); }), TeamResult::Success);
    EXPECT_EQ(bob->memberType(), MemberType::CoLeader);
    EXPECT_EQ(Answer([&](auto cb) { teams->KickOutMember(bob, cb); }), TeamResult::Success);
    // Removing a member also sends that player a personal message with the team's id as content.
    // Bob was already a co-leader by then, so a leader may remove that role too.
    ASSERT_EQ(teams->sendPersonalMessages.size(), 1u);
    EXPECT_EQ(teams->sendPersonalMessages[0]->messageType(), PersonalMessageType::Blacklist);
    EXPECT_EQ(teams->sendPersonalMessages[0]->content(), "t1");
}

TEST_F(TeamManagerTest, AnswersThatPaidOutStayAnsweredAcrossARestart) {
    JoinAs(MemberType::Member);
    teams->isActive = true;
    teams->InitData();
    auto request = Message("r1", TeamMessageType::RequestLives, "bob", "5|1");
    auto gift = Message("g1", TeamMessageType::SendBattlePassGift, "bob");
    auto life = std::make_shared<PersonalMessage>();
    life->SetId("life1");
    teams->receiveTeamMessages = {request, gift};
    teams->receiveLivesMessages = {life};
    HeartManager::hearts = 0;
    // The rewards are paid although no upload arrives, so the service goes on offering the same
    // rows. The manager itself has to remember what was answered, or each restart would pay again.
    teams->localFailure = true;  // every upload fails
    EXPECT_EQ(Answer([&](auto cb) { teams->SendGiveLivesMessage(request, cb); }), TeamResult::Success);
    EXPECT_EQ(Answer([&](auto cb) { teams->SendClaimBattlePassGiftMessage(gift, cb); }), TeamResult::Success);
    EXPECT_EQ(Answer([&](auto cb) { teams->AddTeamLives(life, cb, false); }), TeamResult::Success);
    // Only collecting the life adds a heart. Giving lives to bob and claiming the gift leave the
    // player's hearts unchanged.
    EXPECT_EQ(HeartManager::hearts, 1);
    // The list of answers whose upload failed has to be stored before the manager is destroyed,
    // since the next one reads it back from storage.
    teams->SaveReplyFailedMessage();

    // The next run: the same rows come back from the service.
    teams.reset();
    // The old manager must be gone before this line, because constructing a second one throws. The
    // row objects are used again, standing in for the same rows being fetched once more.
    teams = std::make_unique<TeamManager>();
    teams->SetLocalSource(true, false);
    teams->isActive = true;
    teams->InitData();
    JoinAs(MemberType::Member);
    teams->receiveLivesMessages = {life};
    EXPECT_EQ(Answer([&](auto cb) { teams->SendGiveLivesMessage(request, cb); }), TeamResult::AlreadySendLives);
    EXPECT_EQ(Answer([&](auto cb) { teams->SendClaimBattlePassGiftMessage(gift, cb); }), TeamResult::AlreadyClaim);
    // The check recognises the life by its remembered id and removes it from the list without
    // adding a heart, so the count stays at 1.
    teams->CheckReceivePersonalMessage();
    EXPECT_TRUE(teams->receiveLivesMessages.empty()) << "a collected life is deleted again, not collected twice";
    EXPECT_EQ(HeartManager::hearts, 1);
}

TEST_F(TeamManagerTest, SundayResetsTheOwnHelpsOnce) {
    JoinAs(MemberType::Member);
    teams->currentMember->helpTimes(7);
    g_now = DateTime::FromParts(2027, 1, 3, 9, 0, 0);  // a Sunday
    teams->ResetMemberHelps();
    EXPECT_EQ(teams->currentMember->helpTimes(), 0);
    // The stored flag marks this Sunday's reset as done. That is why the 2 helps set afterwards
    // survive the second call, where a check of the weekday alone would wipe them.
    EXPECT_EQ(DB::GetInt(TeamManager::kHasResetHelps, 0), 1);
    teams->currentMember->helpTimes(2);
    teams->ResetMemberHelps();
    EXPECT_EQ(teams->currentMember->helpTimes(), 2) << "once per Sunday";
    g_now = g_now.AddDays(1);
    teams->ResetMemberHelps();
    // On Monday the flag is cleared, which makes the next Sunday reset possible. The default of 1
    // in the read means that a missing key would fail the check, so a stored 0 is required.
    EXPECT_EQ(DB::GetInt(TeamManager::kHasResetHelps, 1), 0);
}

TEST_F(TeamManagerTest, CreatingChecksNameWordsAndMoneyAndPaysOnlyForATeamWithItsLeader) {
    LocalUser* user = LocalUser::Current();
    // The starting money is spent first so that the amounts are exact: 49 is one short of the
    // price of 50.
    user->UseMoney(user->Money, "test");
    user->AddMoney(49, "test");
    auto edit = std::make_shared<TeamInfo>();
    edit->teamName("Ow");
    // The name is refused although the money is short as well, so the name is checked before the
    // money.
    EXPECT_EQ(Answer([&](auto cb) { teams->CreateTeam(edit, cb); }), TeamResult::WrongName);
    edit->teamName("Owls");
    EXPECT_EQ(Answer([&](auto cb) { teams->CreateTeam(edit, cb); }), TeamResult::MoneyNotEnough);
    user->AddMoney(51, "test");
    teams->localFailure = true;
    // With 49 + 51 = 100 the price is covered, but the save fails. Money, team id and current team
    // must all stay as they were, because payment only follows a team that was saved together with
    // its leader.
    EXPECT_EQ(Answer([&](auto cb) { teams->CreateTeam(edit, cb); }), TeamResult::NetworkError);
    EXPECT_EQ(static_cast<long long>(user->Money), 100);
    EXPECT_TRUE(user->teamId.empty());
    EXPECT_FALSE(teams->currentTeam);
    teams->localFailure = false;
    EXPECT_EQ(Answer([&](auto cb) { teams->CreateTeam(edit, cb); }), TeamResult::Success);
    // 100 - 50 = 50: the price is taken once, for the attempt that succeeded, and the failed one
    // before it cost nothing.
    EXPECT_EQ(static_cast<long long>(user->Money), 50);
    ASSERT_TRUE(teams->currentTeam);
    EXPECT_EQ(user->teamId, teams->currentTeam->Id());
    ASSERT_TRUE(teams->currentMember);
    EXPECT_EQ(teams->currentMember->memberType(), MemberType::Leader);
    EXPECT_EQ(teams->currentTeam->memberCount(), 1);
    // No pending-team record may be left after a success, or a later start would find an
    // unfinished creation that is in fact complete.
    EXPECT_FALSE(DB::HasKey(TeamManager::kPendingTeam));
    EXPECT_FALSE(teams->HasJoinReward()) << "creating earns no join reward";
}

}  // namespace
