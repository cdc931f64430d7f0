// The country codes the leaderboards take, and the develop fixture's team and
// rank members on the managers.

#include <gtest/gtest.h>

#include <memory>

#include "devtools/DevelopFixture.h"
#include "player/LocalUser.h"
#include "social/TeamManager.h"
#include "tests/game/support/EconomyTestSupport.h"

namespace {

class TeamFixtureTest : public economytest::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // Both managers must exist before a fixture is applied, since the test reads the applied
        // data back from these two objects. TearDown releases them in the opposite order.
        teams = std::make_unique<TeamManager>();
        ranks = std::make_unique<RankManager>();
        LocalUser::Current()->NickName = "Ada";
    }
    void TearDown() override {
        ranks.reset();
        teams.reset();
        EconomyTest::TearDown();
    }
    std::unique_ptr<TeamManager> teams;
    std::unique_ptr<RankManager> ranks;
};

TEST_F(TeamFixtureTest, CountryCodesAreTwoAsciiLettersOrNone) {
    struct Case {
        const char* code;
        const char* read;
    } cases[] = {{"us", "us"}, {"GB", "GB"}, {"", ""}, {"usa", ""}, {"u1", ""}, {"\xc3\xa9", ""}, {"u", ""}};
    // Four of the five codes that read as empty are logged, because an empty code is simply none
    // and stays silent. The \xc3\xa9 case is two bytes long but no ASCII letter, so checking the
    // length alone would let it through. A valid code comes back in the case it was given.
    economytest::Lines log;
    for (const Case& c : cases) EXPECT_EQ(CheckedCountryCode(c.code), c.read) << c.code;
    EXPECT_EQ(log.Count("is not two letters"), 4);
    CheckedCountryCode("usa");
    EXPECT_EQ(log.Count("is not two letters"), 4) << "logged once per code";
}

TEST_F(TeamFixtureTest, TheFixtureFillsTheManagersAndAnswersTheirRequestsLocally) {
    economytest::Lines log;
    // Odd entries are mixed in on purpose: a number among the members, a message kind of 9, a
    // creation time that is no date, and a life given as a bare string. None of them may make the
    // whole fixture fail.
    ASSERT_TRUE(DevelopFixture::Apply(R"({
      "TeamManager": {"isActive": true, "noNetwork": false, "teamId": "t1",
        "currentTeam": {"_id": "t1", "teamName": "Owls", "teamLogo": "team_logo_2", "memberCount": 4},
        "currentMember": {"userId": "me", "memberType": 2},
        "teamMembers": [{"userId": "bob", "hasTicket": true}, 7],
        "receiveTeamMessages": [{"_id": "m1", "_created": "2026-12-20T08:30:00Z", "messageType": 0, "userId": "bob", "content": "hi"},
                                {"_id": "m2", "_created": 1797760800000, "messageType": 9},
                                {"_id": "m3", "_created": "yesterday"}],
        "receiveLivesMessages": ["g1", {"_id": "g2", "messageType": 0, "userId": "bob"}],
        "knownTeams": [{"_id": "t9", "teamName": "Bats"}]},
      "RankManager": {"playerWorldRank": [{"userId": "p1", "userName": "Pia", "countryCode": "se"}],
                      "playerWorldOrder": 0, "currentUser": {"userName": "Ada"}}})",
                                      "test"));
    EXPECT_TRUE(teams->isActive);
    EXPECT_TRUE(teams->LocalSource());
    EXPECT_EQ(LocalUser::Current()->teamId, "t1");
    ASSERT_TRUE(teams->currentTeam);
    EXPECT_EQ(teams->currentTeam->Id(), "t1");
    EXPECT_EQ(teams->currentTeam->memberCount(), 4);
    EXPECT_EQ(teams->currentMember->memberType(), MemberType::CoLeader);
    // The entry 7 is skipped with one log line, and bob's row is still read.
    EXPECT_EQ(teams->teamMembers.size(), 1u);
    EXPECT_TRUE(teams->teamMembers[0]->hasTicket());
    ASSERT_EQ(teams->receiveTeamMessages.size(), 3u);
    // The creation time may be text, as here, or a number, as in m2. Only m3's "yesterday" is
    // logged as no date, and that message is kept without a creation time.
    EXPECT_EQ(teams->receiveTeamMessages[0]->CreateTime(), DateTime::FromParts(2026, 12, 20, 8, 30, 0));
    EXPECT_EQ(static_cast<int>(teams->receiveTeamMessages[1]->messageType()), 9) << "an unknown kind is kept";
    EXPECT_FALSE(teams->receiveTeamMessages[2]->HasCreateTime());
    ASSERT_EQ(teams->receiveLivesMessages.size(), 2u);
    EXPECT_EQ(teams->receiveLivesMessages[1]->userId(), "bob");
    EXPECT_EQ(teams->localTeams.size(), 1u);
    ASSERT_EQ(ranks->playerWorldRank.size(), 1u);
    EXPECT_EQ(ranks->playerWorldRank[0]->countryCode(), "se");
    EXPECT_EQ(log.Count("an entry of teamMembers is not an object"), 1);
    EXPECT_EQ(log.Count("is no date"), 1);
    // A search reads the fixture's teams; a fetch keeps the lists and succeeds.
    LocalUser::Current()->AvailabeStage = 40;
    // The start value is one that neither request should answer. Reading Success right after each
    // call proves that the callback ran, and that it ran before the call returned.
    TeamResult found = TeamResult::LostMember;
    teams->RefreshSearchTeams("Bats", [&](TeamResult r) { found = r; });
    EXPECT_EQ(found, TeamResult::Success);
    EXPECT_EQ(teams->searchTeams.size(), 1u);
    teams->RefreshReceiveTeamMessage("t1", [&](TeamResult r) { found = r; });
    EXPECT_EQ(found, TeamResult::Success);
    EXPECT_EQ(teams->receiveTeamMessages.size(), 3u);
}

}  // namespace
