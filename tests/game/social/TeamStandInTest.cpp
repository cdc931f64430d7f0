// The team and leaderboard stand-ins: outside records read safely (lives numbers, country codes),
// the checks the operations make before answering, the lists a send changes at once, the counts
// and waits the HUD reads, and the develop fixture's team and rank members.

#include <gtest/gtest.h>

#include <memory>

#include "devtools/DevelopFixture.h"
#include "framework/data/DB.h"
#include "framework/settings/records/OtherSettings.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "social/TeamManager.h"
#include "tests/game/support/EconomyTestSupport.h"

namespace {

// The clock for all tests in this program file. Tests move it forward and nothing sets it back, so
// a later test starts at the time an earlier one left; expectations must rest on differences from
// g_now, not on this starting instant.
DateTime g_now = DateTime::FromUnixSeconds(1797760800);
DateTime Now() { return g_now; }

// Builds one list entry; a kind that needs no text leaves content empty. An empty user is
// meaningful: the pending count treats such a message as the player's own.
TeamMessage::Ptr Message(const std::string& id, TeamMessageType kind, const std::string& user, const std::string& content = {}) {
    auto m = std::make_shared<TeamMessage>();
    m->SetId(id);
    m->messageType = kind;
    m->userId = user;
    m->content = content;
    return m;
}

// Gives each test fresh managers over the economy set-up, with server time read from g_now. The
// base is set up first and torn down last, because the code in between uses the local user and the
// managers.
class TeamStandInTest : public economytest::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        teams = std::make_unique<TeamManager>();
        ranks = std::make_unique<RankManager>();
        // This list is static, so it outlives the managers. Entries left in it would count towards
        // the lives limit of the next test, hence the clearing here and again in TearDown.
        TeamManager::receiveLivesMessages.clear();
        GlobalVars::SetServerTimeSource(&Now);
        LocalUser::Current()->NickName = "Ada";
    }
    void TearDown() override {
        GlobalVars::SetServerTimeSource(nullptr);
        TeamManager::receiveLivesMessages.clear();
        ranks.reset();
        teams.reset();
        EconomyTest::TearDown();
    }
    // Turns a callback answer into a return value. The starting value InBlacklist is a result no
    // test here expects, so an operation that never calls back fails its comparison. The callback
    // must run before call returns, since the lambda holds a reference to the local got.
    TeamResult Answer(const std::function<void(const TeamManager::Callback&)>& call) {
        TeamResult got = TeamResult::InBlacklist;
        call([&got](TeamResult r) { got = r; });
        return got;
    }
    std::unique_ptr<TeamManager> teams;
    std::unique_ptr<RankManager> ranks;
};

TEST_F(TeamStandInTest, LivesRequestNumbersThatDoNotReadAreZero) {
    struct Case {
        const char* content;
        // The two halves around the bar are read independently: "x|2" gives 0 asked but still 2
        // received. A missing half is 0, blanks around a number are accepted, and a negative
        // number passes through unclamped.
        int asked, received;
    } cases[] = {{"5|2", 5, 2}, {"5", 5, 0}, {"x|2", 0, 2}, {"", 0, 0}, {"5|two", 5, 0}, {"-3|1", -3, 1}, {" 4 | 1 ", 4, 1}};
    for (const Case& c : cases) {
        TeamMessage m;
        m.content = c.content;
        EXPECT_EQ(m.GetLivesLimit(), c.asked) << c.content;
        EXPECT_EQ(m.GetLives(), c.received) << c.content;
    }
}

TEST_F(TeamStandInTest, CountryCodesAreTwoAsciiLettersOrNone) {
    struct Case {
        const char* code;
        const char* read;
    } cases[] = {{"us", "us"}, {"GB", "GB"}, {"", ""}, {"usa", ""}, {"u1", ""}, {"\xc3\xa9", ""}, {"u", ""}};
    economytest::Lines log;
    for (const Case& c : cases) EXPECT_EQ(CheckedCountryCode(c.code), c.read) << c.code;
    // The four are "usa", "u1", the two-byte code and "u". The empty code also reads as none, but
    // without a log line.
    EXPECT_EQ(log.Count("is not two letters"), 4);
    CheckedCountryCode("usa");
    EXPECT_EQ(log.Count("is not two letters"), 4) << "logged once per code";
}

TEST_F(TeamStandInTest, ResultTextsFillTheirNumbers) {
    EXPECT_STREQ(TeamResultName(TeamResult::WaitDialogInterval), "WaitDialogInterval");
    // Pins the number as well as the name, so inserting a result before this one in the enum
    // breaks the test.
    EXPECT_EQ(static_cast<int>(TeamResult::WaitDialogInterval), 17);
    EXPECT_STREQ(TeamResultName(static_cast<TeamResult>(40)), "Unknown");
}

TEST_F(TeamStandInTest, CreatingChecksNameWordsAndMoneyThenMakesThePlayersTeam) {
    auto team = std::make_shared<TeamInfo>();
    team->teamName = "Ow";
    EXPECT_EQ(Answer([&](auto cb) { teams->CreateTeam(team, cb); }), TeamResult::WrongName);
    team->teamName = "Owls";
    // Spends the whole balance first, so the amounts below are exact whatever the base set-up
    // granted: 10 is too little, and 10 + 490 = 500 is enough.
    LocalUser::Current()->UseMoney(LocalUser::Current()->Money, "test");
    LocalUser::Current()->AddMoney(10, "test");
    EXPECT_EQ(Answer([&](auto cb) { teams->CreateTeam(team, cb); }), TeamResult::MoneyNotEnough);
    LocalUser::Current()->AddMoney(490, "test");
    teams->noNetwork = true;
    EXPECT_EQ(Answer([&](auto cb) { teams->CreateTeam(team, cb); }), TeamResult::NetworkError);
    EXPECT_TRUE(LocalUser::Current()->teamId.empty());
    teams->noNetwork = false;
    // No money is added after the network failure, so this success also needs the failed attempt
    // to have left enough of the 500.
    EXPECT_EQ(Answer([&](auto cb) { teams->CreateTeam(team, cb); }), TeamResult::Success);
    // Compares pointers: the manager must hold the very object passed in, not a copy with equal
    // fields.
    EXPECT_EQ(teams->currentTeam, team);
    EXPECT_EQ(LocalUser::Current()->teamId, team->Id());
    ASSERT_TRUE(teams->currentMember);
    EXPECT_EQ(LocalUser::teamName(), "Owls");
}

TEST_F(TeamStandInTest, ALivesRequestReplacesTheLastOneAndStartsTheWait) {
    LocalUser::Current()->teamId = "t1";
    EXPECT_EQ(teams->GetRequestTimeStr(), "");
    EXPECT_EQ(Answer([&](auto cb) { teams->SendRequestLivesMessage(cb); }), TeamResult::Success);
    ASSERT_EQ(teams->receiveTeamMessages.size(), 1u) << "listed at once";
    EXPECT_EQ(teams->receiveTeamMessages[0]->content, "5|0");
    EXPECT_EQ(teams->GetRequestTimeStr(), "4h0m");
    EXPECT_EQ(Answer([&](auto cb) { teams->SendRequestLivesMessage(cb); }), TeamResult::LivesInterval);
    // Moves on 14400 - 59 = 14341 seconds, leaving 59 of the four hours. The next step adds
    // exactly those 59, so the wait must be over at the boundary itself, not one second after it.
    g_now = g_now.AddTicks(4 * 3600 * DateTime::TicksPerSecond - 59 * DateTime::TicksPerSecond);
    EXPECT_EQ(teams->GetRequestTimeStr(), "59s");
    g_now = g_now.AddTicks(59 * DateTime::TicksPerSecond);
    EXPECT_EQ(Answer([&](auto cb) { teams->SendRequestLivesMessage(cb); }), TeamResult::Success);
    EXPECT_EQ(teams->receiveTeamMessages.size(), 1u) << "the new request replaced the old one";
    // The loop runs to livesLimit inclusive and so adds one entry more than the limit.
    for (int i = 0; i <= TeamConfig::InstanceOrDefault().livesLimit; ++i) TeamManager::receiveLivesMessages.push_back({std::to_string(i)});
    // Five hours outlast the four-hour wait; otherwise the answer could be LivesInterval and the
    // limit would not be what is tested.
    g_now = g_now.AddTicks(5 * 3600 * DateTime::TicksPerSecond);
    EXPECT_EQ(Answer([&](auto cb) { teams->SendRequestLivesMessage(cb); }), TeamResult::LivesLimit);
}

TEST_F(TeamStandInTest, ChatLinesAreCheckedThenListedAtOnce) {
    // A line of blanks counts as empty. It must neither be listed nor start the wait, as "hello"
    // succeeds at the same instant and the list then holds one message.
    EXPECT_EQ(Answer([&](auto cb) { teams->SendDialogMessage("  ", cb); }), TeamResult::EmptyContent);
    EXPECT_EQ(Answer([&](auto cb) { teams->SendDialogMessage("hello", cb); }), TeamResult::Success);
    EXPECT_EQ(teams->receiveTeamMessages.size(), 1u);
    EXPECT_EQ(Answer([&](auto cb) { teams->SendDialogMessage("again", cb); }), TeamResult::WaitDialogInterval);
    // Exactly the interval is enough; no extra second is needed.
    g_now = g_now.AddTicks(TeamManager::kDialogIntervalSeconds * DateTime::TicksPerSecond);
    EXPECT_EQ(Answer([&](auto cb) { teams->SendDialogMessage("again", cb); }), TeamResult::Success);
}

TEST_F(TeamStandInTest, PendingMessagesCountOthersRequestsJoinsForLeadersAndGifts) {
    // Order matters, as the calls below pick l1 by index 0 and g1 by index 4. Of the joins only j1
    // is still open, because j2 already carries "Agree"; d1 is chat and is not counted.
    teams->receiveTeamMessages = {Message("l1", TeamMessageType::RequestLives, "bob", "5|0"),
                                  Message("l2", TeamMessageType::RequestLives, "", "5|0"),
                                  Message("j1", TeamMessageType::RequestJoin, "cat", "Request"),
                                  Message("j2", TeamMessageType::RequestJoin, "dan", "Agree"),
                                  Message("g1", TeamMessageType::SendBattlePassGift, "eve"),
                                  Message("d1", TeamMessageType::Dialog, "bob", "hi")};
    EXPECT_EQ(teams->GetPendingMessageCount(), 0) << "no team";
    LocalUser::Current()->teamId = "t1";
    teams->currentMember = std::make_shared<TeamMember>();
    EXPECT_EQ(teams->GetPendingMessageCount(), 2) << "bob's request and the gift; l2 is the player's own";
    teams->currentMember->memberType = 2;
    EXPECT_EQ(teams->GetPendingMessageCount(), 3) << "a leader answers join requests";
    EXPECT_EQ(Answer([&](auto cb) { teams->SendGiveLivesMessage(teams->receiveTeamMessages[0], cb); }), TeamResult::NetworkError)
        << "without network the help is not sent";
    teams->noNetwork = false;
    EXPECT_EQ(Answer([&](auto cb) { teams->SendGiveLivesMessage(teams->receiveTeamMessages[0], cb); }), TeamResult::Success);
    EXPECT_EQ(Answer([&](auto cb) { teams->SendGiveLivesMessage(teams->receiveTeamMessages[0], cb); }), TeamResult::AlreadySendLives);
    EXPECT_EQ(Answer([&](auto cb) { teams->SendClaimBattlePassGiftMessage(teams->receiveTeamMessages[4], cb); }), TeamResult::Success);
    EXPECT_EQ(Answer([&](auto cb) { teams->SendClaimBattlePassGiftMessage(teams->receiveTeamMessages[4], cb); }), TeamResult::AlreadyClaim);
    // Helping l1 and claiming g1 takes both out of the count, 3 - 2 = 1, which leaves join request
    // j1.
    EXPECT_EQ(teams->GetPendingMessageCount(), 1);
}

TEST_F(TeamStandInTest, RequiredLevelsStepInFifties) {
    LocalUser::Current()->AvailabeStage = 120;
    // Stage 120 has reached the levels 0, 50 and 100, so index 2 is the last of three and the next
    // level is 150.
    EXPECT_EQ(TeamManager::GetRequiredLevel(2), 100);
    EXPECT_EQ(TeamManager::GetRequiredLevelCount(), 3);
    EXPECT_EQ(TeamManager::GetNextRequiredLevel(), 150);
}

TEST_F(TeamStandInTest, DataRequestsReportOnTheNextUpdateOnlyWhileTeamsAreOpen) {
    int requesting = 0, checked = 0, failed = 0;
    teams->AddOnDataRequesting([&] { ++requesting; });
    teams->AddOnDataChecked([&] { ++checked; });
    teams->AddOnDataRequestFail([&] { ++failed; });
    // Teams are still closed here, so not even the requesting listener may be called.
    teams->RequestData();
    teams->Update();
    EXPECT_EQ(requesting + checked + failed, 0);
    teams->isActive = true;
    teams->RequestData();
    // The requesting event comes from RequestData itself, while the outcome waits for Update.
    EXPECT_EQ(requesting, 1);
    EXPECT_EQ(checked, 0);
    teams->Update();
    // The second Update checks that one request is reported once and not again on each update.
    teams->Update();
    EXPECT_EQ(checked, 1);
    teams->requestFails = true;
    teams->RequestData();
    teams->Update();
    EXPECT_EQ(failed, 1);
}

TEST_F(TeamStandInTest, TheFixtureSetsTeamsAndRanksAndSkipsBadEntries) {
    economytest::Lines log;
    // Apply must return true despite the bad entries: each is skipped or kept in part, and the
    // rest of the text still takes effect.
    ASSERT_TRUE(DevelopFixture::Apply(R"({
      "TeamManager": {"isActive": true, "noNetwork": false, "teamId": "t1",
        "currentTeam": {"_id": "t1", "teamName": "Owls", "teamLogo": "team_logo_2", "memberCount": 4},
        "currentMember": {"userId": "me"},
        "teamMembers": [{"userId": "bob", "hasTicket": true}, 7],
        "receiveTeamMessages": [{"_id": "m1", "_created": "2026-12-20T08:30:00Z", "messageType": 0, "userId": "bob", "content": "hi"},
                                {"_id": "m2", "_created": 1797760800000, "messageType": 9},
                                {"_id": "m3", "_created": "yesterday"}],
        "receiveLivesMessages": ["g1", "g2"],
        "answers": {"CreateTeam": "NetworkError", "RefreshSearchTeams": "Nope"}},
      "RankManager": {"playerWorldRank": [{"userId": "p1", "userName": "Pia", "countryCode": "se"}],
                      "playerWorldOrder": 0, "currentUser": {"userName": "Ada"}}})",
                                      "test"));
    EXPECT_TRUE(teams->isActive);
    // The teamId given under TeamManager ends up on the local user, not on the manager.
    EXPECT_EQ(LocalUser::Current()->teamId, "t1");
    ASSERT_TRUE(teams->currentTeam);
    EXPECT_EQ(teams->currentTeam->Id(), "t1");
    EXPECT_EQ(teams->teamMembers.size(), 1u);
    ASSERT_EQ(teams->receiveTeamMessages.size(), 3u);
    EXPECT_EQ(teams->receiveTeamMessages[0]->CreateTime(), DateTime::FromParts(2026, 12, 20, 8, 30, 0));
    EXPECT_EQ(static_cast<int>(teams->receiveTeamMessages[1]->messageType), 9) << "an unknown kind is kept for the chat to refuse";
    // A message with an unreadable date stays in the list without a time, whereas the member entry
    // 7 is dropped altogether.
    EXPECT_FALSE(teams->receiveTeamMessages[2]->HasCreateTime());
    EXPECT_EQ(TeamManager::receiveLivesMessages.size(), 2u);
    EXPECT_EQ(teams->answers.at("CreateTeam"), TeamResult::NetworkError);
    EXPECT_EQ(teams->answers.count("RefreshSearchTeams"), 0u);
    ASSERT_EQ(ranks->playerWorldRank.size(), 1u);
    EXPECT_EQ(ranks->playerWorldRank[0]->countryCode(), "se");
    EXPECT_EQ(ranks->playerWorldOrder, 0);
    EXPECT_EQ(log.Count("an entry of teamMembers is not an object"), 1);
    // Only "yesterday" is reported, so both the ISO text of m1 and the millisecond number of m2
    // must be accepted as dates.
    EXPECT_EQ(log.Count("is no date"), 1);
    EXPECT_EQ(log.Count("\"Nope\" is no result"), 1);
}

}  // namespace
