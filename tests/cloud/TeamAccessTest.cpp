// The team and leaderboard buckets' access rules, driven through cloud-cli as the game writes its
// rows: three accounts (a leader, a plain member and an outsider) each run their own cloud-cli.
// Every write the rules refuse answers 403 and leaves the stored rows as they were; messages are
// read only by their parties; a rename carries the account's rows along.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/cloud/CloudTestSupport.h"

namespace cloud_test {
namespace {

// One cloud-cli process with a pipe each way: a command goes in, its one JSON line comes out.
class CliSession {
public:
    // Starts the child, wires its standard input and output to the two pipes, then registers and
    // logs in, so a finished session can send commands at once. The name must be new to the
    // server, as the registration has to succeed. If a pipe cannot be made, m_pid stays -1 and the
    // destructor finds no child to wait for.
    CliSession(const std::string& url, const std::string& name) : m_name(name) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        m_pid = fork();
        // The child's branch never gets back into the test: it either becomes cloud-cli or leaves
        // through _exit.
        if (m_pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            // If the child kept its copy of the write end, its standard input would never reach
            // end of file, and closing m_in in the destructor would not end it.
            close(in[1]);
            close(out[0]);
            const std::string cli = std::string(HOLLOWTOP_TEST_BINARY_DIR) + "/tools/cloud-cli/cloud-cli";
            // The argument list of execl is variadic and must end in a null of pointer type, hence
            // the cast.
            execl(cli.c_str(), cli.c_str(), "--server", url.c_str(), "--app-id", kAppId, static_cast<char*>(nullptr));
            // _exit skips the exit handlers and stdio buffers copied from the test process, which
            // exit would run and flush a second time. 127 is the shell's code for a command that
            // could not be run.
            _exit(127);
        }
        // The parent drops the child's ends. With out[1] still open here, a read after the child's
        // death would wait instead of reporting end of file.
        close(in[0]);
        close(out[1]);
        m_in = in[1];
        m_out = out[0];
        EXPECT_EQ(Run("register " + name + " " + kPassword)["state"]["result"], "Success");
        EXPECT_EQ(Run("login " + name + " " + kPassword)["state"]["result"], "Success");
    }
    // Closing the input is the request to quit. The child then has 200 polls of 10 ms, about 2 s,
    // before it is killed, and either way it is reaped. Children of later sessions inherit this
    // write end, so sessions should go in reverse order of creation, as the locals of a test do.
    ~CliSession() {
        if (m_in >= 0) close(m_in);
        if (m_pid > 0) {
            int status = 0;
            for (int i = 0; i < 200 && waitpid(m_pid, &status, WNOHANG) == 0; ++i) usleep(10000);
            // If the loop already reaped the child, this call answers -1 and not 0, so no signal
            // goes to a process id that is no longer ours.
            if (waitpid(m_pid, &status, WNOHANG) == 0) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
            }
        }
        if (m_out >= 0) close(m_out);
    }

    // Sends one command and answers its line (null when none came within the limit).
    J Run(const std::string& command) {
        const std::string line = command + "\n";
        // A partial write counts as failure: cloud-cli would wait for the rest of the line, and
        // this side for an answer.
        if (write(m_in, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return nullptr;
        std::string text;
        while (true) {
            // The buffer is searched before reading, since one read may bring more than a line.
            // What follows the newline stays in m_buffer for the next call.
            const auto newline = m_buffer.find('\n');
            if (newline != std::string::npos) {
                text = m_buffer.substr(0, newline);
                m_buffer.erase(0, newline + 1);
                break;
            }
            pollfd fd{m_out, POLLIN, 0};
            // The 30 s apply to each wait for data, not to the whole answer. Zero (time-out) and
            // -1 (error) both give up.
            if (poll(&fd, 1, 30000) <= 0) return nullptr;
            char chunk[4096];
            const ssize_t n = read(m_out, chunk, sizeof chunk);
            // Zero bytes mean that cloud-cli closed its output, normally because it ended.
            if (n <= 0) return nullptr;
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
        return J::parse(text, nullptr, false);
    }
    // The HTTP status of a command's request (0 when it sent none).
    int Status(const std::string& command) {
        // A lost answer, or one without a state, gives 0. That equals no status the tests expect,
        // so a dead session fails a check for 403 just as it fails one for 200.
        const J line = Run(command);
        return line.is_object() && line.contains("state") ? line["state"].value("code", 0) : 0;
    }
    // Saves a new row and answers its id (empty on failure).
    std::string Create(const std::string& bucket, const J& fields) {
        // dump() without an indent writes one line and escapes newlines inside strings, which the
        // one-command-per-line protocol depends on. A save with no id after the bucket creates a
        // row; the tests put an id there to change one.
        const J line = Run("save " + bucket + " " + fields.dump());
        EXPECT_EQ(line["state"]["result"], "Success") << m_name << " " << bucket << " " << line.dump();
        return line["result"].is_object() ? line["result"].value("_id", "") : "";
    }
    // Anything but a list of rows becomes an empty array, so callers can loop over the answer or
    // take its size without checking it first.
    J Query(const std::string& bucket, const std::string& clause = "") {
        const J line = Run("query " + bucket + (clause.empty() ? "" : " " + clause));
        return line.is_object() && line["result"].is_array() ? line["result"] : J::array();
    }
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
    // -1 in this and the two descriptors below means that nothing was opened; the destructor tests
    // for it.
    pid_t m_pid = -1;
    int m_in = -1, m_out = -1;
    // Output read from cloud-cli but not yet handed out as a line.
    std::string m_buffer;
};

class TeamAccessTest : public CloudTest {
protected:
    // Each account gets a process and a login of its own, so the tests can switch between players
    // without logging out.
    std::unique_ptr<CliSession> Account(const std::string& name) {
        return std::make_unique<CliSession>(server->BaseUrl(), name);
    }
    // A member row as the game's CreateMember writes it.
    static J MemberRow(const std::string& team, const std::string& user, int type) {
        // The types used in these tests are 0 for a plain member, 1 for the leader and 2 for a
        // co-leader. User id and user name are the same text here, the account's login name.
        return J{{"memberType", type}, {"teamId", team},    {"userId", user},       {"userName", user},
                 {"userLevel", 30},    {"hasTicket", false}, {"language", 1},       {"userHead", "1"},
                 {"teamName", "Hollow"}, {"teamLogo", "team_logo_1"}, {"achievementPoint", 0}, {"helpTimes", 0}};
    }
    static J TeamMessage(const std::string& team, const std::string& user, int type, const std::string& content,
                         const std::string& from = "") {
        // The types as the tests use them: 0 chat, 1 a request for lives, 2 a request to join, 5 a
        // kick-out notice, 6 a gift and 7 a claim of a gift. A claim names the gift's row in from
        // and the giver in content.
        return J{{"teamId", team}, {"userId", user}, {"userName", user}, {"messageType", type},
                 {"content", content}, {"fromMessage", from}};
    }
    static J Personal(const std::string& user, const std::string& to, int type, const std::string& from,
                      const std::string& content) {
        // The meaning of from depends on the type: for 0, a life given, it is the id of the
        // request for lives; for 1, a kick, it is the id of the team.
        return J{{"userId", user}, {"userName", user}, {"addressee", to}, {"fromMessage", from},
                 {"messageType", type}, {"content", content}};
    }
    // Reads the row as the given account sees it, so null can mean hidden as well as gone. Calling
    // value() on that null throws, which fails the test.
    static J Row(CliSession& who, const std::string& bucket, const std::string& id) {
        for (const auto& row : who.Query(bucket))
            if (row.value("_id", "") == id) return row;
        return nullptr;
    }
};

// One long story in which each step needs the rows left by those before it. Moving a step can
// change the reason for a refusal while its 403 stays the same.
TEST_F(TeamAccessTest, EachRoleWritesOnlyWhatItMayAndMessagesStayPrivate) {
    auto lead = Account("lead-a");
    auto member = Account("member-b");
    auto outsider = Account("outside-c");

    // A closed team with its leader, as CreateTeam and CreateMember(Leader) write them.
    const std::string team = lead->Create("TeamDataTable", {{"teamLogo", "team_logo_1"}, {"teamName", "Hollow"},
                                                            {"description", "hi"}, {"teamType", false},
                                                            {"requiredLevel", 0}, {"language", 1}});
    // The id is pasted into nearly every command below; empty, it would turn the updates into
    // creates.
    ASSERT_FALSE(team.empty());
    const std::string leadRow = lead->Create("TeamMemberTable", MemberRow(team, "lead-a", 1));
    EXPECT_EQ(lead->Status("save TeamDataTable " + team + R"( {"memberCount":1,"teamScore":30})"), 200);

    // Joining a closed team takes a request the team answered; the requester cannot answer it.
    const std::string asMember = "save TeamMemberTable " + MemberRow(team, "member-b", 0).dump();
    EXPECT_EQ(member->Status(asMember), 403) << "closed team without a request";
    // Writing a request that is already agreed would be a way round the leader, so a new one from
    // the requester cannot start as Agree.
    EXPECT_EQ(member->Status("save TeamMessageTable " + TeamMessage(team, "member-b", 2, "Agree").dump()), 403);
    const std::string request = member->Create("TeamMessageTable", TeamMessage(team, "member-b", 2, "Request"));
    // The requester can see the row, so the refusal is a 403.
    EXPECT_EQ(member->Status("save TeamMessageTable " + request + R"( {"content":"Agree"})"), 403);
    EXPECT_EQ(outsider->Status("save TeamMessageTable " + request + R"( {"content":"Agree"})"), 404)
        << "another team's request is not even seen";
    EXPECT_EQ(lead->Status("save TeamMessageTable " + request + R"( {"content":"Agree"})"), 200);
    // The request is agreed by now, so only the member type 1 is left as a reason for this
    // refusal.
    EXPECT_EQ(member->Status("save TeamMemberTable " + MemberRow(team, "member-b", 1).dump()), 403)
        << "a second leader";
    EXPECT_EQ(member->Status("save TeamMemberTable " + MemberRow(team, "lead-a", 0).dump()), 403)
        << "a row in another's name";
    // The same fields as asMember, accepted this time because the leader's Agree came in between.
    const std::string memberRow = member->Create("TeamMemberTable", MemberRow(team, "member-b", 0));
    EXPECT_EQ(member->Status(asMember), 403) << "one team per account";

    // Writes that must each get 403 while the team has a leader and one plain member. The raw
    // pointers borrow the sessions above, which outlive the table.
    struct Refused {
        const char* what;
        CliSession* who;
        std::string command;
    } refused[] = {
        {"self-promote to co-leader", member.get(), "save TeamMemberTable " + memberRow + R"( {"memberType":2})"},
        {"self-promote to leader", member.get(), "save TeamMemberTable " + memberRow + R"( {"memberType":1})"},
        {"demote the leader", member.get(), "save TeamMemberTable " + leadRow + R"( {"memberType":0})"},
        {"move a row to another team", member.get(), "save TeamMemberTable " + memberRow + R"( {"teamId":"x"})"},
        {"change another's row", lead.get(), "save TeamMemberTable " + memberRow + R"( {"userLevel":1})"},
        {"kick the leader", member.get(), "delete TeamMemberTable " + leadRow},
        {"kick as an outsider", outsider.get(), "delete TeamMemberTable " + memberRow},
        {"edit the card as a member", member.get(), "save TeamDataTable " + team + R"( {"description":"x"})"},
        {"open the team as a member", member.get(), "save TeamDataTable " + team + R"( {"teamType":true})"},
        {"rename the team", lead.get(), "save TeamDataTable " + team + R"( {"teamName":"Other"})"},
        {"summary by an outsider", outsider.get(), "save TeamDataTable " + team + R"( {"memberCount":9})"},
        {"delete a team with members", lead.get(), "delete TeamDataTable " + team},
        {"join by an outsider", outsider.get(), "save TeamMemberTable " + MemberRow(team, "outside-c", 0).dump()},
        {"chat into another team", outsider.get(),
         "save TeamMessageTable " + TeamMessage(team, "outside-c", 0, "hello").dump()},
        {"kick-out notice by a member", member.get(),
         "save TeamMessageTable " + TeamMessage(team, "member-b", 5, "lead").dump()},
        {"chat in another's name", member.get(),
         "save TeamMessageTable " + TeamMessage(team, "lead-a", 0, "hello").dump()},
    };
    for (auto& c : refused) EXPECT_EQ(c.who->Status(c.command), 403) << c.what;
    // The counterpart to the refusals: the same member may write the team's summary but not its
    // description, which its leader may change. The rule depends on the field as well as on the
    // role.
    EXPECT_EQ(member->Status("save TeamDataTable " + team + R"( {"memberCount":2,"teamScore":60})"), 200);
    EXPECT_EQ(lead->Status("save TeamDataTable " + team + R"( {"description":"ours"})"), 200);

    // Lives: a team mate's save of the request counts one life, whatever count it carries.
    const std::string lives = member->Create("TeamMessageTable", TeamMessage(team, "member-b", 1, "5|0"));
    // The outsider shares no team with the asker, so it cannot give.
    EXPECT_EQ(outsider->Status("save PersonalMessageTable " + Personal("outside-c", "member-b", 0, lives, "").dump()), 403);
    EXPECT_EQ(lead->Status("save PersonalMessageTable " + Personal("member-b", "member-b", 0, lives, "").dump()), 403)
        << "in another's name";
    EXPECT_EQ(member->Status("save PersonalMessageTable " + Personal("member-b", "member-b", 0, lives, "").dump()), 403)
        << "to oneself";
    const std::string given = lead->Create("PersonalMessageTable", Personal("lead-a", "member-b", 0, lives, ""));
    EXPECT_EQ(lead->Status("save PersonalMessageTable " + Personal("lead-a", "member-b", 0, lives, "").dump()), 403)
        << "twice to one request";
    // Sends a count of 4, yet the row gains one life: it goes from "5|0" to "5|1", as the Row
    // check below reads back.
    EXPECT_EQ(lead->Status("save TeamMessageTable " + lives + R"( {"content":"5|4"})"), 200);
    EXPECT_EQ(lead->Status("save TeamMessageTable " + lives + R"( {"content":"5|2"})"), 403) << "a second count";
    EXPECT_EQ(outsider->Status("save TeamMessageTable " + lives + R"( {"content":"5|2"})"), 404)
        << "an outsider does not even see the request";
    EXPECT_EQ(Row(*member, "TeamMessageTable", lives).value("content", ""), "5|1");

    // The gift: one a week per sender, one claim per member.
    const std::string gift = lead->Create("TeamMessageTable", TeamMessage(team, "lead-a", 6, ""));
    // The same sender again moments later, so well within the week of the first gift.
    EXPECT_EQ(lead->Status("save TeamMessageTable " + TeamMessage(team, "lead-a", 6, "").dump()), 403);
    member->Create("TeamMessageTable", TeamMessage(team, "member-b", 7, "lead-a", gift));
    EXPECT_EQ(member->Status("save TeamMessageTable " + TeamMessage(team, "member-b", 7, "lead-a", gift).dump()), 403);
    // The row named here exists and belongs to the same team, but its type is 1 and not 6. The
    // refusal is therefore about the type, not about a missing row.
    EXPECT_EQ(member->Status("save TeamMessageTable " + TeamMessage(team, "member-b", 7, "lead-a", lives).dump()), 403)
        << "a claim of a row that is no gift";

    // Messages are their parties' alone.
    EXPECT_TRUE(outsider->Query("PersonalMessageTable").empty());
    EXPECT_TRUE(outsider->Query("TeamMessageTable", "teamId eq " + team).empty());
    EXPECT_EQ(outsider->Status("save PersonalMessageTable " + given + R"( {"userName":"x"})"), 404);
    // The one row is the life given above; the refused tries left none.
    EXPECT_EQ(member->Query("PersonalMessageTable", "addressee eq member-b").size(), 1u);
    // Four rows were accepted: the join request, the request for lives, the gift and the claim.
    EXPECT_EQ(member->Query("TeamMessageTable", "teamId eq " + team).size(), 4u);
    EXPECT_EQ(outsider->Query("TeamMemberTable", "teamId eq " + team).size(), 2u) << "member rows stay shared";

    // Co-leader toggle by the leader only; a kick bars the player from the team for good.
    EXPECT_EQ(lead->Status("save TeamMemberTable " + memberRow + R"( {"memberType":2})"), 200);
    EXPECT_EQ(lead->Status("save TeamMemberTable " + memberRow + R"( {"memberType":0})"), 200);
    EXPECT_EQ(lead->Status("delete TeamMemberTable " + memberRow), 200);
    // The notice is written after the member row is gone, and its from holds the team's id. It is
    // this row that keeps the player out.
    const std::string ban = lead->Create("PersonalMessageTable", Personal("lead-a", "member-b", 1, "", team));
    EXPECT_EQ(member->Status("delete PersonalMessageTable " + ban), 403) << "unban by deleting the notice";
    EXPECT_EQ(member->Status(asMember), 403) << "barred, although the agreed request is still there";
    // An outsider leads no team here, so it cannot bar anyone, least of all the leader.
    EXPECT_EQ(outsider->Status("save PersonalMessageTable " + Personal("outside-c", "lead-a", 1, "", team).dump()), 403);

    // Leaderboard rows are their owner's; country points only grow.
    const std::string rank = member->Create("RankPlayerTable", {{"userId", "member-b"}, {"userLevel", 30}});
    EXPECT_EQ(member->Status("save RankPlayerTable " + J{{"userId", "member-b"}}.dump()), 403) << "a second row";
    EXPECT_EQ(outsider->Status("save RankPlayerTable " + rank + R"( {"userLevel":1})"), 403);
    EXPECT_EQ(outsider->Status("save RankPlayerTable " + J{{"userId", "member-b"}}.dump()), 403);
    EXPECT_EQ(outsider->Status("delete RankPlayerTable " + rank), 403);
    // Only the case of the code differs from the accepted row below: "us" is refused, "US" is
    // stored.
    EXPECT_EQ(outsider->Status(R"(save CountryDataTable {"code":"us","point":5})"), 403);
    const std::string country = outsider->Create("CountryDataTable", {{"code", "US"}, {"point", 10}});
    EXPECT_EQ(member->Status(R"(save CountryDataTable {"code":"US","point":50})"), 403) << "one row per code";
    // The country row is shared: the member did not create it and may still raise it. From 10
    // points, 3 is refused and 30 accepted.
    EXPECT_EQ(member->Status("save CountryDataTable " + country + R"( {"point":3})"), 403);
    EXPECT_EQ(member->Status("save CountryDataTable " + country + R"( {"point":30})"), 200);

    // The refusals changed nothing.
    const J teamRow = Row(*outsider, "TeamDataTable", team);
    EXPECT_EQ(teamRow.value("teamName", ""), "Hollow");
    EXPECT_EQ(teamRow.value("description", ""), "ours");
    EXPECT_EQ(teamRow.value("memberCount", 0), 2);
    EXPECT_EQ(Row(*outsider, "TeamMemberTable", leadRow).value("memberType", -1), 1);
    EXPECT_EQ(Row(*outsider, "RankPlayerTable", rank).value("userLevel", 0), 30);
    EXPECT_EQ(Row(*outsider, "CountryDataTable", country).value("point", 0), 30);
    EXPECT_EQ(outsider->Query("PersonalMessageTable").size(), 0u);
    // The leader sees the two messages it sent, the life and the kick notice.
    EXPECT_EQ(lead->Query("PersonalMessageTable").size(), 2u);
}

TEST_F(TeamAccessTest, CapacityLeaderSuccessionAndTheLastMemberLeaving) {
    // The capacity has to be set before the server starts, so the running one is dropped and a new
    // one started before any account is made.
    teamCapacity = 2;
    server.reset();
    StartServer();
    auto lead = Account("lead-a");
    auto member = Account("member-b");
    auto third = Account("third-c");
    // teamType true makes the team open: the joins below need no request, unlike the closed team
    // of the test above.
    const std::string team = lead->Create("TeamDataTable", {{"teamName", "Open"}, {"teamType", true}});
    const std::string leadRow = lead->Create("TeamMemberTable", MemberRow(team, "lead-a", 1));
    const std::string memberRow = member->Create("TeamMemberTable", MemberRow(team, "member-b", 0));
    // Leader and member already fill both places, so the third row is one too many.
    EXPECT_EQ(third->Status("save TeamMemberTable " + MemberRow(team, "third-c", 0).dump()), 403) << "full";

    // The leader leaves; any client then names the successor, and only while none leads.
    EXPECT_EQ(lead->Status("delete TeamMemberTable " + leadRow), 200);
    // The third account has no member row yet and may still promote the member, because the team
    // has no leader at this moment.
    EXPECT_EQ(third->Status("save TeamMemberTable " + memberRow + R"( {"memberType":1})"), 200);
    // The old leader's place is free again: one row is left of the two allowed, so this join fits.
    const std::string thirdRow = third->Create("TeamMemberTable", MemberRow(team, "third-c", 0));
    EXPECT_EQ(third->Status("save TeamMemberTable " + thirdRow + R"( {"memberType":1})"), 403) << "a second leader";

    // The team row goes only once no member row names it.
    EXPECT_EQ(member->Status("delete TeamMemberTable " + memberRow), 200);
    // The third player's own row still names the team, which is enough to keep the team row.
    EXPECT_EQ(third->Status("delete TeamDataTable " + team), 403);
    EXPECT_EQ(third->Status("delete TeamMemberTable " + thirdRow), 200);
    EXPECT_EQ(third->Status("delete TeamDataTable " + team), 200);
}

TEST_F(TeamAccessTest, RenameCarriesRowsAndClearRemovesThem) {
    auto lead = Account("lead-a");
    auto member = Account("member-b");
    const std::string team = lead->Create("TeamDataTable", {{"teamName", "Open"}, {"teamType", true}});
    lead->Create("TeamMemberTable", MemberRow(team, "lead-a", 1));
    const std::string memberRow = member->Create("TeamMemberTable", MemberRow(team, "member-b", 0));
    // The rows up to the rename put the old name in different places: a sender, the content of a
    // claim, an addressee and the owner of a leaderboard row.
    const std::string gift = member->Create("TeamMessageTable", TeamMessage(team, "member-b", 6, ""));
    const std::string claim = lead->Create("TeamMessageTable", TeamMessage(team, "lead-a", 7, "member-b", gift));
    const std::string lives = member->Create("TeamMessageTable", TeamMessage(team, "member-b", 1, "5|0"));
    lead->Create("PersonalMessageTable", Personal("lead-a", "member-b", 0, lives, ""));
    EXPECT_EQ(lead->Status("save TeamMessageTable " + lives + R"( {"content":"5|1"})"), 200);
    const std::string rank = member->Create("RankPlayerTable", {{"userId", "member-b"}});

    // Row ids survive the rename, so the ids saved above still find the rows, now under the new
    // name.
    EXPECT_EQ(member->Status(R"(update loginName "member-b2")"), 200);
    EXPECT_EQ(Row(*lead, "TeamMemberTable", memberRow).value("userId", ""), "member-b2");
    EXPECT_EQ(Row(*lead, "RankPlayerTable", rank).value("userId", ""), "member-b2");
    // In a claim the giver's name stands in the content, so the rename has to reach that field
    // too, even though the row belongs to the leader.
    EXPECT_EQ(Row(*lead, "TeamMessageTable", claim).value("content", ""), "member-b2");
    const J received = member->Query("PersonalMessageTable", "addressee eq member-b2");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(member->Status("save TeamMemberTable " + memberRow + R"( {"userLevel":40})"), 200) << "still its own";
    // The new server process has only what was written to disk. The sessions carry on with the
    // logins they had.
    RestartServer();
    EXPECT_EQ(member->Query("PersonalMessageTable", "addressee eq member-b2").size(), 1u) << "stored, not just in memory";
    // The leader gave its life before the restart. The refusal shows that who gave is kept with
    // the store and not just the count.
    EXPECT_EQ(lead->Status("save TeamMessageTable " + lives + R"( {"content":"5|2"})"), 403) << "givers are stored";

    // The account's clear takes its member and leaderboard rows; a team it alone held goes too.
    EXPECT_EQ(member->Status(R"(call clear_user1 {"loginName":"member-b2"})"), 200);
    EXPECT_TRUE(lead->Query("TeamMemberTable", "userId eq member-b2").empty());
    // No filter is needed, as the member's was the only leaderboard row in this test.
    EXPECT_TRUE(lead->Query("RankPlayerTable").empty());
    EXPECT_FALSE(Row(*lead, "TeamDataTable", team).is_null()) << "the leader is still in it";
    auto solo = Account("solo-d");
    const std::string soloTeam = solo->Create("TeamDataTable", {{"teamName", "Solo"}, {"teamType", true}});
    // The sole member is also the leader, so the clear leaves a team that no row names.
    solo->Create("TeamMemberTable", MemberRow(soloTeam, "solo-d", 1));
    EXPECT_EQ(solo->Status(R"(call clear_user1 {"loginName":"solo-d"})"), 200);
    EXPECT_TRUE(Row(*lead, "TeamDataTable", soloTeam).is_null());
}

// Two team mates answering one request from the same stale copy both count.
TEST_F(TeamAccessTest, TwoGiversAtOnceBothCount) {
    auto lead = Account("lead-a");
    auto asker = Account("asker-b");
    auto giver = Account("giver-c");
    const std::string team = lead->Create("TeamDataTable", {{"teamName", "Open"}, {"teamType", true}});
    lead->Create("TeamMemberTable", MemberRow(team, "lead-a", 1));
    asker->Create("TeamMemberTable", MemberRow(team, "asker-b", 0));
    giver->Create("TeamMemberTable", MemberRow(team, "giver-c", 0));
    const std::string lives = asker->Create("TeamMessageTable", TeamMessage(team, "asker-b", 1, "5|0"));
    // The stored count is now "5|1", which the second giver has not seen.
    EXPECT_EQ(lead->Status("save TeamMessageTable " + lives + R"( {"content":"5|1"})"), 200);
    // The second giver's copy was fetched before the first gift; whatever it carries counts one.
    EXPECT_EQ(giver->Status("save TeamMessageTable " + lives + R"( {"content":"5|0"})"), 200);
    EXPECT_EQ(Row(*asker, "TeamMessageTable", lives).value("content", ""), "5|2");
    // For the owner the content is taken as sent, so this sets the count to five of five and
    // prepares the refusal below.
    EXPECT_EQ(asker->Status("save TeamMessageTable " + lives + R"( {"content":"5|5"})"), 200)
        << "the asker's own row is its own";
    EXPECT_EQ(giver->Status("save TeamMessageTable " + lives + R"( {"content":"5|4"})"), 403) << "full, and given once";
}

// The capacity is the server's own setting: listed by --help, and a bad value is a bad command
// line (exit 2) like any other.
TEST(TeamCapacityOption, HelpListsItAndABadValueExitsTwo) {
    const std::string server = std::string(HOLLOWTOP_TEST_BINARY_DIR) + "/tools/cloud-server/cloud-server";
    // Runs the server program through the shell, with error output merged into the pipe so that a
    // message on either stream ends up in text. The exit code is unpacked as in any wait status,
    // with -1 for a program that did not exit by itself.
    auto run = [&](const std::string& args, std::string* out = nullptr) {
        FILE* pipe = popen((server + " " + args + " 2>&1").c_str(), "r");
        std::string text;
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
        // Comes after the loop has read to end of file: a program still writing could otherwise
        // block on a full pipe or be ended by SIGPIPE.
        const int status = pclose(pipe);
        if (out) *out = text;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string help;
    // Help is a valid request, so it exits 0 and not with the 2 of a bad command line.
    EXPECT_EQ(run("--help", &help), 0);
    EXPECT_NE(help.find("--team-capacity"), std::string::npos) << help;
    // Two values below one, a word and a fraction. The folder named alongside is no usable one
    // either, so exit 2 instead of 1 shows that the option is judged before the folder is touched.
    for (const char* bad : {"0", "-3", "many", "2.5"})
        EXPECT_EQ(run(std::string("--port 0 --data /nonexistent/x --team-capacity ") + bad), 2) << bad;
}

}  // namespace
}  // namespace cloud_test
