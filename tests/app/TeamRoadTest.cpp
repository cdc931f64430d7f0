// Two installs of the game against one local cloud server (tools/cloud-server as its own process,
// stopped by its id), each a develop run on a data folder of its own with a script of team
// commands: device L creates an open team, device M finds it by name and joins, both then see
// the same team with its two members; the server holds one team row and two member rows, also
// after a restart on the same data folder. Then M asks for lives, L gives one, and M collects it
// and is killed before the message's deletion answers. A closed team takes members only through
// agreed requests; its leader promotes and removes members, a removed player is barred, the
// leader's leaving promotes the co-leader and the last member's leaving deletes the team.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/json/Json.h"
#include "engine/render/Texture.h"
#include "engine/sdk/PlatformToken.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using J = engine::OrderedJson;
using namespace std::chrono_literals;

const fs::path kFixtures = fs::path(HOLLOWTOP_TEST_SOURCE_DIR) / "tests/app/teams";

// tools/cloud-server as a child process on a free loopback port.
class TeamServer {
public:
    TeamServer(const fs::path& data, const fs::path& faults) : m_data(data), m_faults(faults) { Start(); }
    ~TeamServer() { Stop(); }
    void Start() {
        const fs::path out = m_data.parent_path() / "server.out";
        const std::string program = (fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "tools/cloud-server/cloud-server").string();
        std::error_code ec;
        fs::remove(out, ec);
        m_pid = fork();
        if (m_pid == 0) {
            FILE* f = std::freopen(out.c_str(), "w", stdout);
            (void)f;
            std::vector<std::string> args{program, "--port", "0", "--data", m_data.string(), "--faults", m_faults.string()};
            args.insert(args.end(), extraArgs.begin(), extraArgs.end());
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (url.empty() && std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(out);
            std::string line;
            if (std::getline(in, line) && line.rfind("cloud-server: listening on ", 0) == 0) url = line.substr(27);
            else std::this_thread::sleep_for(20ms);
        }
    }
    void Stop() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        url.clear();
    }
    std::string url;
    // Options added to the server's command line at its next start.
    std::vector<std::string> extraArgs;

private:
    fs::path m_data;
    fs::path m_faults;
    pid_t m_pid = -1;
};

// The JSON lines one run printed: the commands' results and the dumps.
struct RunLines {
    std::vector<J> lines;
    // The result of the n-th line of a command (from 0), empty when there is none.
    std::string Result(const std::string& command, std::size_t n = 0) const {
        for (const auto& line : lines)
            if (line.value("command", "") == command && n-- == 0) return line.value("result", "");
        return {};
    }
    const J* Find(const std::string& command) const {
        for (const auto& line : lines)
            if (line.value("command", "") == command) return &line;
        return nullptr;
    }
    std::size_t Dumps() const {
        std::size_t n = 0;
        for (const auto& line : lines) n += line.contains("states") && line.contains("members");
        return n;
    }
    // The n-th team dump (from 0; the last one when n is past the end; empty without one).
    J Dump(std::size_t n = 1000) const {
        J last = J::object();
        for (const auto& line : lines) {
            if (!line.contains("states") || !line.contains("members")) continue;
            last = line;
            if (n-- == 0) break;
        }
        return last;
    }
};

class TeamRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* device : {"L", "M", "K"}) {
            fs::create_directories(dir.Path() / device);
            fs::copy_file(kFixtures / "settings.json", dir.Path() / device / "settings.json");
        }
        server = std::make_unique<TeamServer>(dir.Path() / "server", dir.Path() / "faults.json");
        ASSERT_FALSE(server->url.empty()) << "the cloud server did not start";
    }
    // A device's data folder with the test settings; `teamCapacity` above 0 sets the clients'
    // "TeamConfig" remote flag, which a run mirrors for the next one to read.
    void Device(const char* device, int teamCapacity = 0) {
        fs::create_directories(dir.Path() / device);
        std::ofstream settings(dir.Path() / device / "settings.json", std::ios::trunc);
        settings << R"({"netProbe": {"endpoints": []})";
        if (teamCapacity > 0)
            settings << R"(, "remoteConfig": {"flags": {"TeamConfig": )" << J(J{{"teamCapacity", teamCapacity}}.dump()).dump()
                     << "}}";
        settings << "}";
    }
    void RestartServer(std::vector<std::string> extra) {
        server->Stop();
        server->extraArgs = std::move(extra);
        server->Start();
        ASSERT_FALSE(server->url.empty()) << "the cloud server did not start again";
    }
    std::vector<std::string> Args(const fs::path& data, const char* script) const {
        return {"--headless", "--develop", "--data-dir", data.string(), "--cloud-url", server->url, "--script",
                (kFixtures / script).string()};
    }
    static RunLines Lines(const fs::path& out) {
        RunLines lines;
        std::istringstream text(test_support::ReadFile(out));
        for (std::string line; std::getline(text, line);)
            if (!line.empty() && line.front() == '{') {
                J json = J::parse(line, nullptr, false);
                if (json.is_object()) lines.lines.push_back(json);
            }
        return lines;
    }
    // A run killed with SIGKILL as soon as it has printed a team dump.
    RunLines RunUntilDumpThenKill(const char* device, const char* script) {
        return RunUntilThenKill(device, script, [](const RunLines& lines) { return !lines.Dump().empty(); });
    }
    // A run killed with SIGKILL as soon as `due` holds of the lines it has printed.
    RunLines RunUntilThenKill(const char* device, const char* script, const std::function<bool(const RunLines&)>& due) {
        const fs::path data = dir.Path() / device;
        const fs::path out = data / "run.out";
        const auto args = Args(data, script);
        // The last run's lines must not be read as this one's.
        std::error_code ec;
        fs::remove(out, ec);
        pid_t pid = fork();
        if (pid == 0) {
            FILE* o = std::freopen(out.c_str(), "w", stdout);
            FILE* e = std::freopen((data / "run.err").c_str(), "w", stderr);
            (void)o;
            (void)e;
            std::vector<char*> argv;
            const std::string program = (fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string();
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        while (std::chrono::steady_clock::now() < deadline && !due(Lines(out))) std::this_thread::sleep_for(50ms);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the run ended before it was killed: " << test_support::ReadFile(out) << Errors(device);
        return Lines(out);
    }
    void SetFaults(const std::string& json) {
        std::ofstream(dir.Path() / "faults.json", std::ios::trunc) << json;
        std::filesystem::last_write_time(dir.Path() / "faults.json",
                                         std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++faultTick));
    }
    int faultTick = 0;

    RunLines Run(const char* device, const char* script) {
        const fs::path data = dir.Path() / device;
        test_support::ChildOptions options;
        options.outPath = (data / "run.out").string();
        options.errPath = (data / "run.err").string();
        options.killAfterSeconds = 240;
        const auto run = test_support::RunChild((fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(),
                                                Args(data, script), options);
        EXPECT_EQ(run.status, 0) << device << " " << script;
        return Lines(data / "run.out");
    }
    // The server's rows of a bucket, read by a fresh account through cloud-cli.
    J ServerRows(const std::string& bucket) {
        const std::string reader = "reader-" + std::to_string(++readers);
        return Cli(reader, "query " + bucket + "\n");
    }
    // Runs cloud-cli's `commands` as a newly registered account `name`; answers the result of
    // the last query.
    J Cli(const std::string& name, const std::string& commands) {
        const fs::path input = dir.Path() / "cli.txt";
        std::ofstream(input, std::ios::trunc) << "register " << name << " pw-" << name << "-1\nlogin " << name << " pw-"
                                              << name << "-1\n"
                                              << commands;
        const std::string command = (fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "tools/cloud-cli/cloud-cli").string() +
                                    " --server " + server->url + " < " + input.string() + " 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return J::array();
        std::string out;
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        pclose(pipe);
        std::istringstream text(out);
        J rows = J::array();
        for (std::string line; std::getline(text, line);) {
            J json = J::parse(line, nullptr, false);
            if (json.is_object() && json.value("command", "") == "query" && json["result"].is_array()) rows = json["result"];
        }
        return rows;
    }
    std::string Errors(const char* device) {
        std::istringstream err(test_support::ReadFile(dir.Path() / device / "run.err"));
        std::string out;
        for (std::string line; std::getline(err, line);)
            if (line.find("Team") != std::string::npos || line.find("Cloud") != std::string::npos ||
                line.find("Script") != std::string::npos)
                out += line + "\n";
        return out;
    }

    test_support::TempDir dir{"hollowtop-teamroad"};
    std::unique_ptr<TeamServer> server;
    int readers = 0;
};

TEST_F(TeamRoadTest, TwoInstallsFormOneTeamAndHelpEachOther) {
    const RunLines l = Run("L", "l_create.script");
    EXPECT_EQ(l.Result("team create"), "Success") << Errors("L");
    const int moneyBefore = l.Dump(0).value("money", 0);
    const J lTeam = l.Dump();
    const std::string teamId = lTeam.value("teamId", "");
    ASSERT_FALSE(teamId.empty()) << Errors("L");
    EXPECT_EQ(lTeam.value("money", 0), moneyBefore - 50) << "the team's price";

    const RunLines m = Run("M", "m_join.script");
    EXPECT_EQ(m.Result("team search"), "Success") << Errors("M");
    EXPECT_EQ(m.Result("team join"), "Success") << Errors("M");
    EXPECT_EQ(m.Dump().value("teamId", ""), teamId);

    // After each device's next run both see the same team of two.
    auto expectTeamOfTwo = [&](const RunLines& run, const char* device) {
        const J dump = run.Dump();
        EXPECT_EQ(dump.value("teamId", ""), teamId) << device << Errors(device);
        ASSERT_TRUE(dump["members"].is_array()) << device;
        ASSERT_EQ(dump["members"].size(), 2u) << device << " " << dump.dump();
        std::map<int, int> roles;
        for (const auto& member : dump["members"]) ++roles[member.value("memberType", -1)];
        EXPECT_EQ(roles[1], 1) << device << ": one leader";
        EXPECT_EQ(roles[0], 1) << device << ": one plain member";
        EXPECT_EQ(dump["currentTeam"].value("memberCount", 0), 2) << device;
    };
    const RunLines mNext = Run("M", "next_start.script");
    expectTeamOfTwo(mNext, "M");
    ASSERT_NE(mNext.Find("team reward"), nullptr);
    EXPECT_TRUE(mNext.Find("team reward")->value("granted", false)) << "the join reward once";
    EXPECT_EQ(mNext.Dump()["currentMember"].value("memberType", -1), 0);
    const RunLines lNext = Run("L", "next_start.script");
    expectTeamOfTwo(lNext, "L");
    EXPECT_EQ(lNext.Dump()["currentMember"].value("memberType", -1), 1);
    EXPECT_FALSE(lNext.Find("team reward")->value("granted", true)) << "creating a team earns no join reward";

    auto expectServerRows = [&] {
        const J teams = ServerRows("TeamDataTable");
        ASSERT_EQ(teams.size(), 1u) << teams.dump();
        EXPECT_EQ(teams[0].value("memberCount", 0), 2);
        EXPECT_EQ(ServerRows("TeamMemberTable").size(), 2u);
    };
    expectServerRows();
    server->Stop();
    server->Start();
    ASSERT_FALSE(server->url.empty());
    expectServerRows();
    const RunLines mAgain = Run("M", "next_start.script");
    expectTeamOfTwo(mAgain, "M");
    EXPECT_FALSE(mAgain.Find("team reward")->value("granted", true)) << "the join reward is not paid twice";

    // Lives: M asks, L gives one, M collects it when there is room for it.
    const RunLines help = Run("M", "m_help.script");
    EXPECT_EQ(help.Result("lives request"), "Success") << Errors("M");
    EXPECT_EQ(help.Result("chat", 0), "Success");
    EXPECT_EQ(help.Result("chat", 1), "WaitDialogInterval");
    const RunLines give = Run("L", "l_give.script");
    EXPECT_EQ(give.Result("lives give"), "Success") << Errors("L");
    const J stream = give.Dump()["stream"];
    bool sawHello = false;
    for (const auto& message : stream)
        if (message.value("content", "") == "Hello team") sawHello = true;
    EXPECT_TRUE(sawHello) << "M's chat line reaches L: " << stream.dump();

    // M collects it and is killed before the message's deletion answers: its next start holds
    // the heart once and deletes the message again.
    SetFaults(R"({"rules":[{"prefix":"/api/apps/hollowtop109/buckets/PersonalMessageTable/objects/","kind":"silent"}]})");
    const RunLines collect = RunUntilDumpThenKill("M", "m_collect_kill.script");
    EXPECT_EQ(collect.Result("lives collect", 0), "LivesFull") << Errors("M");
    EXPECT_EQ(collect.Result("lives collect", 1), "Success");
    EXPECT_EQ(collect.Dump().value("hearts", 0), 4);
    SetFaults(R"({"rules":[]})");
    const RunLines after = Run("M", "m_after_kill.script");
    EXPECT_EQ(after.Dump().value("hearts", 0), 4) << "the life is not collected twice";
    EXPECT_TRUE(after.Dump()["lives"].empty()) << after.Dump().dump();
    EXPECT_TRUE(ServerRows("PersonalMessageTable").empty()) << "an outsider reads no one's personal messages";
}

TEST_F(TeamRoadTest, AClosedTeamTakesAgreedRequestsAndItsLeadersManageIt) {
    const RunLines created = Run("L", "closed_create.script");
    ASSERT_EQ(created.Result("team create"), "Success") << Errors("L");
    const std::string teamId = created.Dump().value("teamId", "");
    for (const char* device : {"M", "K"}) {
        const RunLines request = Run(device, device == std::string("M") ? "closed_request_M.script" : "closed_request_K.script");
        EXPECT_EQ(request.Result("team join", 0), "Success") << device << Errors(device);
        EXPECT_EQ(request.Result("team join", 1), "JoinResult") << device << ": the request still waits";
        EXPECT_EQ(request.Dump().value("teamId", "x"), "") << device;
    }
    const RunLines answer = Run("L", "closed_answer.script");
    EXPECT_EQ(answer.Result("answer agree", 0), "Success") << Errors("L");
    EXPECT_EQ(answer.Result("answer agree", 1), "Success");
    for (const char* device : {"M", "K"}) {
        const RunLines joined = Run(device, "closed_joined.script");
        EXPECT_EQ(joined.Dump().value("teamId", ""), teamId) << device << Errors(device);
        ASSERT_NE(joined.Find("team reward"), nullptr);
        EXPECT_TRUE(joined.Find("team reward")->value("granted", false)) << device;
    }

    EXPECT_EQ(Run("L", "closed_manage.script").Result("coleader"), "Success") << Errors("L");
    // A plain member's kick and role changes are refused by the game itself: nothing is sent and
    // the roles stay as they are, on the device and on the server.
    const auto memberWrites = [&] {
        std::istringstream log(test_support::ReadFile(dir.Path() / "server" / "requests.log"));
        int writes = 0;
        for (std::string line; std::getline(log, line);)
            writes += line.find("TeamMemberTable/objects") != std::string::npos;
        return writes;
    };
    const auto roles = [](const J& members) {
        std::map<std::string, int> out;
        for (const auto& m : members) out[m.value("userName", "")] = m.value("memberType", -1);
        return out;
    };
    const int writesBefore = memberWrites();
    const auto serverRoles = roles(ServerRows("TeamMemberTable"));
    const RunLines memberKick = Run("M", "closed_member_kick.script");
    EXPECT_EQ(memberKick.Result("kick"), "NetworkError") << "a plain member removes no one";
    EXPECT_EQ(memberKick.Result("coleader", 0), "NetworkError") << "a plain member demotes no one";
    EXPECT_EQ(memberKick.Result("coleader", 1), "NetworkError") << "a plain member promotes no one, itself included";
    EXPECT_EQ(memberKick.Dump()["members"].size(), 3u);
    const std::map<std::string, int> expected{{"Elle", 1}, {"Kay", 2}, {"Em", 0}};
    EXPECT_EQ(roles(memberKick.Dump()["members"]), expected);
    EXPECT_EQ(serverRoles, expected);
    EXPECT_EQ(roles(ServerRows("TeamMemberTable")), expected);
    EXPECT_EQ(memberWrites(), writesBefore) << "the refused operations sent nothing";
    EXPECT_EQ(Run("L", "closed_kick.script").Result("kick"), "Success") << Errors("L");
    const RunLines kicked = Run("M", "closed_kicked.script");
    EXPECT_EQ(kicked.Dump().value("teamId", "x"), "") << Errors("M");
    EXPECT_EQ(kicked.Result("team join"), "InBlacklist");

    // The leader leaves: the co-leader leads; the last member's leaving takes the team row.
    EXPECT_EQ(Run("L", "closed_leave.script").Result("team leave"), "Success") << Errors("L");
    const RunLines successor = Run("K", "closed_check.script");
    EXPECT_EQ(successor.Dump()["currentMember"].value("memberType", -1), 1) << Errors("K");
    EXPECT_EQ(successor.Dump()["members"].size(), 1u);
    EXPECT_EQ(Run("K", "closed_leave.script").Result("team leave"), "Success") << Errors("K");
    EXPECT_TRUE(ServerRows("TeamDataTable").empty());
    EXPECT_TRUE(ServerRows("TeamMemberTable").empty());
}

// A device killed between the team row's save and its leader row's: its next start deletes the
// team row left without members, and no money was taken.
TEST_F(TeamRoadTest, AKillBetweenTheTeamAndItsLeaderRowLeavesNoTeamBehind) {
    SetFaults(R"({"rules":[{"prefix":"/api/apps/hollowtop109/buckets/TeamMemberTable/objects","kind":"silent"}]})");
    const fs::path requests = dir.Path() / "server" / "requests.log";
    std::optional<std::chrono::steady_clock::time_point> stored;
    const RunLines killed = RunUntilThenKill("L", "l_create_kill.script", [&](const RunLines& lines) {
        // The team row is stored once its create is in the request log with its answer; the
        // leader row's create, which the server holds unanswered, follows at once.
        if (!stored && !lines.Dump(0).empty() &&
            test_support::ReadFile(requests).find("TeamDataTable/objects\",\"headers") != std::string::npos)
            stored = std::chrono::steady_clock::now();
        return stored && std::chrono::steady_clock::now() - *stored > 300ms;
    });
    const int money = killed.Dump(0).value("money", 0);
    ASSERT_GT(money, 0);
    EXPECT_EQ(ServerRows("TeamDataTable").size(), 1u) << "the kill came after the team row's save";
    SetFaults(R"({"rules":[]})");
    const RunLines next = Run("L", "closed_check.script");
    EXPECT_EQ(next.Dump().value("teamId", "x"), "") << Errors("L");
    EXPECT_EQ(next.Dump().value("money", 0), money) << "no money taken";
    EXPECT_TRUE(ServerRows("TeamDataTable").empty()) << "the orphan team row is deleted";
}

// The battle pass gift: the leader's ticket sends it, every member claims it once, the sender
// included; a second claim is refused in the run and after a restart. A member killed after the
// claim's reward and before its save answered holds the reward once at its next start and the
// gift counts as claimed.
TEST_F(TeamRoadTest, ABoughtTicketsGiftIsClaimedOnceByEachMember) {
    ASSERT_EQ(Run("L", "l_create.script").Result("team create"), "Success") << Errors("L");
    ASSERT_EQ(Run("M", "m_join.script").Result("team join"), "Success") << Errors("M");
    ASSERT_EQ(Run("K", "k_join.script").Result("team join"), "Success") << Errors("K");

    const RunLines bought = Run("L", "gift_buy.script");
    std::size_t gifts = 0;
    const J boughtDump = bought.Dump();
    for (const auto& message : boughtDump["stream"])
        if (message.value("messageType", -1) == 6) ++gifts;
    EXPECT_EQ(gifts, 1u) << "the ticket sends one gift: " << bought.Dump().dump() << Errors("L");
    ASSERT_EQ(ServerRows("TeamMessageTable").size(), 0u) << "an outsider reads none of the team's messages";

    auto expectClaimedOnce = [&](const char* device) {
        const RunLines claim = Run(device, "gift_claim.script");
        EXPECT_EQ(claim.Result("gift claim", 0), "Success") << device << Errors(device);
        EXPECT_EQ(claim.Result("gift claim", 1), "AlreadyClaim") << device;
        const int before = claim.Dump(0).value("money", 0);
        EXPECT_EQ(claim.Dump(1).value("money", 0), before + 10) << device << ": the gift pays once";
        EXPECT_EQ(claim.Dump(1).value("pendingMessageCount", -1), 0) << device;
        const RunLines again = Run(device, "gift_again.script");
        EXPECT_EQ(again.Result("gift claim"), "AlreadyClaim") << device << Errors(device);
        EXPECT_EQ(again.Dump().value("money", 0), before + 10) << device << ": nothing paid after the restart";
        EXPECT_EQ(again.Dump().value("pendingMessageCount", -1), 0) << device;
    };
    expectClaimedOnce("M");
    expectClaimedOnce("L");

    // K's claim is held unanswered and the run killed once it has been paid.
    SetFaults(R"({"rules":[{"prefix":"/api/apps/hollowtop109/buckets/TeamMessageTable/objects","kind":"silent"}]})");
    const RunLines killed = RunUntilThenKill("K", "gift_claim_kill.script",
                                             [](const RunLines& lines) { return lines.Dumps() >= 2; });
    EXPECT_EQ(killed.Result("gift claim"), "Success") << Errors("K");
    const int paid = killed.Dump(1).value("money", 0);
    EXPECT_EQ(paid, killed.Dump(0).value("money", 0) + 10);
    SetFaults(R"({"rules":[]})");
    const RunLines after = Run("K", "gift_again.script");
    EXPECT_EQ(after.Result("gift claim"), "AlreadyClaim") << Errors("K");
    EXPECT_EQ(after.Dump().value("money", 0), paid) << "the gift is not paid twice across the kill";
    EXPECT_EQ(after.Dump().value("pendingMessageCount", -1), 0);
}

// The boards of two devices: each saves its own row at its map entry and sees the other's among
// nine seeded players; a win on one device moves its row at once
// there and at the other's next start.
TEST_F(TeamRoadTest, TwoDevicesSeeEachOtherOnTheBoards) {
    for (int i = 0; i < 9; ++i) {
        const std::string name = "seed-" + std::to_string(i);
        Cli(name, "save RankPlayerTable " +
                      J{{"userId", name}, {"userName", "Seed " + std::to_string(i)}, {"userLevel", 20 + i},
                        {"achievementPoint", 100 + i}}.dump() + "\n");
    }
    ASSERT_EQ(ServerRows("RankPlayerTable").size(), 9u);
    auto board = [](const RunLines& run, std::size_t n = 1000) {
        J last = J::object();
        for (const auto& line : run.lines) {
            if (!line.contains("playerWorldRank")) continue;
            last = line;
            if (n-- == 0) break;
        }
        return last;
    };
    auto levelOf = [](const J& dump, const std::string& name) {
        for (const auto& row : dump["playerWorldRank"])
            if (row.value("userName", "") == name) return row.value("userLevel", -1);
        return -1;
    };

    const RunLines l = Run("L", "rank_first_L.script");
    EXPECT_EQ(board(l)["states"].value("currentUser", ""), "Checked") << Errors("L");
    const RunLines m = Run("M", "rank_first_M.script");
    const J mBoard = board(m);
    ASSERT_EQ(mBoard["playerWorldRank"].size(), 11u) << mBoard.dump() << Errors("M");
    EXPECT_EQ(levelOf(mBoard, "Elle"), 30) << "L's own row reached M";
    EXPECT_EQ(levelOf(mBoard, "Em"), 25);
    EXPECT_EQ(mBoard["playerWorldRank"][0].value("userName", ""), "Elle") << "sorted by level";

    const RunLines win = Run("L", "rank_win.script");
    EXPECT_EQ(levelOf(board(win, 0), "Em"), 25) << "M's row reached L: " << board(win, 0).dump();
    const J after = board(win);
    EXPECT_EQ(levelOf(after, "Elle"), 41) << after.dump();
    EXPECT_EQ(after["currentUser"].value("userLevel", 0), 41);
    const RunLines next = Run("M", "rank_next.script");
    EXPECT_EQ(levelOf(board(next), "Elle"), 41) << "the win's save reached M: " << board(next).dump();
    EXPECT_EQ(board(next)["playerWorldRank"][0].value("userName", ""), "Elle");
    const J rows = ServerRows("RankPlayerTable");
    EXPECT_EQ(rows.size(), 11u) << "one row per player: " << rows.dump();
}

// A team filled to the server's capacity of 3 is not offered to a client whose "TeamConfig"
// flag says 3; a client that still counts the default capacity finds it, and the server refuses
// its member row.
TEST_F(TeamRoadTest, ATeamFullByTheFlagIsNotOfferedAndTheServerRefusesOneMore) {
    ASSERT_NO_FATAL_FAILURE(RestartServer({"--team-capacity", "3"}));
    for (const char* device : {"L", "M", "K", "N"}) Device(device, 3);
    Device("O");
    ASSERT_EQ(Run("L", "l_create.script").Result("team create"), "Success") << Errors("L");
    ASSERT_EQ(Run("M", "m_join.script").Result("team join"), "Success") << Errors("M");
    ASSERT_EQ(Run("K", "k_join.script").Result("team join"), "Success") << Errors("K");
    // N's first run mirrors the flag; its second reads it.
    Run("N", "closed_check.script");
    const RunLines n = Run("N", "n_search_full.script");
    EXPECT_EQ(n.Result("team search"), "Success") << Errors("N");
    EXPECT_TRUE(n.Dump()["searchTeams"].empty()) << n.Dump().dump();
    EXPECT_TRUE(n.Dump()["joinTeams"].empty()) << n.Dump().dump();
    const RunLines o = Run("O", "m_join.script");
    EXPECT_EQ(o.Result("team search"), "Success") << Errors("O");
    EXPECT_EQ(o.Result("team join"), "NetworkError") << "the server's capacity holds: " << Errors("O");
    EXPECT_EQ(o.Dump().value("teamId", "x"), "");
    EXPECT_EQ(ServerRows("TeamMemberTable").size(), 3u);
    const J teams = ServerRows("TeamDataTable");
    ASSERT_EQ(teams.size(), 1u);
    EXPECT_EQ(teams[0].value("memberCount", 0), 3);
}

// Four members joined under a capacity of 4; once the clients' flag says 3, the lowest member
// (the fourth by level) leaves on its own while a plain member, and stays while a co-leader.
TEST_F(TeamRoadTest, AnOverFullTeamShedsItsLowestPlainMember) {
    ASSERT_NO_FATAL_FAILURE(RestartServer({"--team-capacity", "4"}));
    for (const char* device : {"L", "M", "K", "N"}) Device(device, 4);
    ASSERT_EQ(Run("L", "l_create.script").Result("team create"), "Success") << Errors("L");
    ASSERT_EQ(Run("M", "m_join.script").Result("team join"), "Success") << Errors("M");
    ASSERT_EQ(Run("K", "k_join.script").Result("team join"), "Success") << Errors("K");
    ASSERT_EQ(Run("N", "n_join.script").Result("team join"), "Success") << Errors("N");
    ASSERT_EQ(ServerRows("TeamMemberTable").size(), 4u);

    for (const char* device : {"L", "M", "K", "N"}) Device(device, 3);
    EXPECT_EQ(Run("L", "n_promote.script").Result("coleader"), "Success") << Errors("L");
    Run("N", "closed_check.script");  // mirrors the flag of 3
    const RunLines stays = Run("N", "n_overfull.script");
    EXPECT_FALSE(stays.Dump().value("teamId", "").empty()) << "a co-leader in the fourth place stays: " << Errors("N");
    EXPECT_EQ(stays.Dump()["currentMember"].value("memberType", -1), 2);
    EXPECT_EQ(ServerRows("TeamMemberTable").size(), 4u);

    EXPECT_EQ(Run("L", "n_promote.script").Result("coleader"), "Success") << "back to a plain member: " << Errors("L");
    const RunLines leaves = Run("N", "n_overfull.script");
    EXPECT_EQ(leaves.Dump().value("teamId", "x"), "") << "the lowest plain member leaves: " << Errors("N");
    const J members = ServerRows("TeamMemberTable");
    EXPECT_EQ(members.size(), 3u) << members.dump();
    for (const auto& m : members) EXPECT_NE(m.value("userName", ""), "Nan");
    const RunLines leader = Run("L", "closed_check.script");
    EXPECT_EQ(leader.Dump()["members"].size(), 3u) << "the others keep the team: " << Errors("L");
}

// The weekly help reset: a member's help count goes back to 0 on the first check of a Sunday of
// server time, which moves with the device's clock once the login has measured the server's.
// The device's clock is moved after its login to a Saturday (which arms the reset) and then a
// day on to the Sunday.
TEST_F(TeamRoadTest, AMembersHelpCountIsResetOnASundayOfServerTime) {
    ASSERT_EQ(Run("L", "l_create.script").Result("team create"), "Success") << Errors("L");
    ASSERT_EQ(Run("M", "m_join.script").Result("team join"), "Success") << Errors("M");
    ASSERT_EQ(Run("L", "l_request.script").Result("lives request"), "Success") << Errors("L");
    const RunLines gave = Run("M", "m_give.script");
    ASSERT_EQ(gave.Result("lives give"), "Success") << Errors("M");
    const std::string me = gave.Dump()["currentMember"].value("userId", "");
    auto serverHelps = [&] {
        for (const auto& row : ServerRows("TeamMemberTable"))
            if (row.value("userId", "") == me) return row.value("helpTimes", -1);
        return -1;
    };
    ASSERT_EQ(serverHelps(), 1);

    // Seconds from now to the next Saturday noon (UTC), at least an hour away.
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&t, &utc);
    const long long daysToSaturday = (6 - utc.tm_wday + 7) % 7;
    long long toSaturday = daysToSaturday * 86400 + (12 - utc.tm_hour) * 3600 - utc.tm_min * 60 - utc.tm_sec;
    if (toSaturday < 3600) toSaturday += 7 * 86400;
    const fs::path script = dir.Path() / "m_sunday.script";
    std::ofstream(script) << "waitlogin\nclick UILogin BtnLogin\nwait 2\nwaitteam\nteam dump\n"
                          << "advance " << toSaturday << "\nwaitteam\nwaitteam\nteam dump\n"
                          << "advance 86400\nwaitteam\nwaitteam\nwait 2\nteam dump\nquit\n";
    const RunLines sunday = Run("M", script.c_str());
    auto ownHelps = [&](const J& dump) {
        for (const auto& m : dump["members"])
            if (m.value("userId", "") == me) return m.value("helpTimes", -1);
        return -1;
    };
    ASSERT_EQ(sunday.Dumps(), 3u) << Errors("M");
    EXPECT_EQ(ownHelps(sunday.Dump(1)), 1) << "no reset on a Saturday";
    EXPECT_EQ(ownHelps(sunday.Dump(2)), 0) << "the reset on the Sunday: " << Errors("M");
    EXPECT_EQ(serverHelps(), 0) << "the reset is saved";
}

// A member who binds a new platform id is renamed to it; the server rewrites the old name in the
// shared rows, so at its next start the device keeps its team, its own board row (no duplicate)
// and the life a team mate gave it before the binding.
TEST_F(TeamRoadTest, AMemberWhoBindsAPlatformIdKeepsTeamRankRowAndLives) {
    const std::string platformId = "g01234567890123456789";
    ASSERT_TRUE(engine::PlatformToken::MakeKeyPair(dir.Path() / "platform-key.pem", dir.Path() / "public.pem"));
    ASSERT_NO_FATAL_FAILURE(RestartServer({"--platform-key", (dir.Path() / "public.pem").string()}));
    std::ofstream(dir.Path() / "M" / "settings.json", std::ios::trunc)
        << R"({"netProbe": {"endpoints": []}, "signIn": {"games": {"answer": "success", "frames": 5, "userId": ")" << platformId
        << R"(", "displayName": "Em"}}})";
    fs::copy_file(dir.Path() / "platform-key.pem", dir.Path() / "M" / "platform-key.pem");

    ASSERT_EQ(Run("L", "l_create.script").Result("team create"), "Success") << Errors("L");
    const RunLines joined = Run("M", "m_bind_join.script");
    ASSERT_EQ(joined.Result("team join"), "Success") << Errors("M");
    ASSERT_EQ(joined.Result("lives request"), "Success") << Errors("M");
    const std::string teamId = joined.Dump().value("teamId", "");
    const std::string oldName = joined.Dump()["currentMember"].value("userId", "");
    ASSERT_FALSE(oldName.empty());
    ASSERT_NE(oldName, platformId);
    ASSERT_EQ(Run("L", "l_give.script").Result("lives give"), "Success") << Errors("L");

    auto rankRowsOf = [&](const std::string& name) {
        std::size_t n = 0;
        for (const auto& row : ServerRows("RankPlayerTable")) n += row.value("userId", "") == name;
        return n;
    };
    ASSERT_EQ(rankRowsOf(oldName), 1u) << "M's board row under its first name";

    const RunLines bound = Run("M", "m_bind.script");
    J accountDump = J::object();
    for (const auto& line : bound.lines)
        if (line.contains("Account")) accountDump = line;
    ASSERT_EQ(accountDump.value("Account", ""), platformId) << Errors("M");

    const RunLines next = Run("M", "m_bound.script");
    const J dump = next.Dump();
    EXPECT_EQ(dump.value("teamId", ""), teamId) << "the team is kept: " << Errors("M");
    EXPECT_EQ(dump["currentMember"].value("userId", ""), platformId) << dump.dump();
    EXPECT_EQ(dump["members"].size(), 2u);
    EXPECT_EQ(dump["lives"].size(), 1u) << "the life given to the old name arrives: " << dump.dump();
    J board = J::object();
    for (const auto& line : next.lines)
        if (line.contains("playerWorldRank")) board = line;
    EXPECT_EQ(board["currentUser"].value("userId", ""), platformId) << board.dump();
    EXPECT_EQ(board["currentUser"].value("userLevel", 0), 25);

    EXPECT_EQ(rankRowsOf(oldName), 0u);
    EXPECT_EQ(rankRowsOf(platformId), 1u) << "one board row under the new name, no duplicate";
    for (const auto& row : ServerRows("TeamMemberTable")) EXPECT_NE(row.value("userId", ""), oldName);
}

// A plain member never holds a join request from the service (the stream check drops them for
// its role), so a develop fixture, shown as given, puts one before it: answering it either way,
// promoting and removing are refused by the game's own check, nothing is sent and the request and
// the roles stay as they were.
TEST_F(TeamRoadTest, APlainMembersJoinAnswersAndRoleChangesAreRefusedByTheGame) {
    const fs::path data = dir.Path() / "F";
    Device("F");
    test_support::ChildOptions options;
    options.outPath = (data / "run.out").string();
    options.errPath = (data / "run.err").string();
    options.killAfterSeconds = 240;
    const auto run = test_support::RunChild(
        (fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(),
        {"--headless", "--develop", "--data-dir", data.string(), "--cloud-url", server->url, "--fixture",
         (kFixtures / "member_answer.json").string(), "--script", (kFixtures / "member_answer.script").string()},
        options);
    ASSERT_EQ(run.status, 0);
    const RunLines lines = Lines(data / "run.out");
    EXPECT_EQ(lines.Result("answer agree"), "NetworkError") << Errors("F");
    EXPECT_EQ(lines.Result("answer disagree"), "NetworkError");
    EXPECT_EQ(lines.Result("coleader"), "NetworkError");
    EXPECT_EQ(lines.Result("kick"), "NetworkError");
    const J dump = lines.Dump();
    ASSERT_EQ(dump["stream"].size(), 1u) << dump.dump();
    EXPECT_EQ(dump["stream"][0].value("content", ""), "Request") << "the request is left as it was";
    EXPECT_EQ(dump["members"].size(), 5u);
    for (const auto& m : dump["members"]) {
        if (m.value("userName", "") == "Max") {
            EXPECT_EQ(m.value("memberType", -1), 0);
        }
    }
    EXPECT_EQ(dump.value("sentTeamMessages", -1), 0);
    EXPECT_EQ(dump.value("sentPersonalMessages", -1), 0);
    EXPECT_EQ(test_support::ReadFile(dir.Path() / "server" / "requests.log").find("Table/objects"), std::string::npos)
        << "nothing reached the server";
}

// The team card and the team lives window on screen over a team the devices set up against the
// server: the leader's card with its edit button, the member's card without it, and the member's
// lives window with the one life the leader gave. Each picture is probed at known points of what
// it shows, so a black or empty frame fails ($HOLLOWTOP_SCREENSHOT_DIR keeps them).
TEST_F(TeamRoadTest, TheServersTeamOnTheCardAndTheLivesWindow) {
    const char* keep = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
    const fs::path out = keep && *keep ? fs::path(keep) : dir.Path() / "shots";
    fs::create_directories(out);
    ASSERT_EQ(Run("L", "l_create.script").Result("team create"), "Success") << Errors("L");
    ASSERT_EQ(Run("M", "m_join.script").Result("team join"), "Success") << Errors("M");
    ASSERT_EQ(Run("M", "m_help.script").Result("lives request"), "Success") << Errors("M");
    ASSERT_EQ(Run("L", "l_give.script").Result("lives give"), "Success") << Errors("L");

    const std::string start =
        "pref HasPopedAcceptRoom0 1\npref Subscribe_PopTip 1\nwaitlogin\nclick UILogin BtnLogin\nwait 6\nwaitteam\n";
    const auto shoot = [&](const char* device, const std::string& body, const std::vector<std::string>& shots) {
        for (const auto& shot : shots) fs::remove(out / shot);
        const fs::path script = dir.Path() / (std::string(device) + "_shots.script");
        std::ofstream(script, std::ios::trunc) << start << body << "quit\n";
        return Run(device, script.c_str());
    };
    const auto picture = [&](const std::string& name) -> std::function<engine::Color(int, int)> {
        auto image = std::shared_ptr<engine::Texture2D>(engine::Texture2D::LoadPNG((out / name).string()));
        EXPECT_NE(image, nullptr) << name;
        if (!image) return [](int, int) { return engine::Color{}; };
        return [image](int x, int y) { return image->GetPixel(x, image->height() - 1 - y); };
    };
    using Pass = std::function<bool(const engine::Color&)>;
    const auto anyIn = [](const std::function<engine::Color(int, int)>& at, int x0, int y0, int x1, int y1, const Pass& pass) {
        for (int y = y0; y <= y1; y += 4)
            for (int x = x0; x <= x1; x += 4)
                if (pass(at(x, y))) return true;
        return false;
    };
    const Pass green = [](const engine::Color& c) { return c.g > c.r + 0.15f && c.g > c.b + 0.1f; };
    const Pass red = [](const engine::Color& c) { return c.r > c.g + 0.3f && c.r > c.b + 0.3f; };
    const Pass navy = [](const engine::Color& c) { return c.b > c.r + 0.15f && c.b > 0.3f; };
    const Pass cream = [](const engine::Color& c) { return c.r > 0.85f && c.g > 0.8f && c.b > 0.7f; };

    const RunLines leader = shoot("L", "team show Hollowers\nwait 1.5\nscreenshot " + (out / "team_card_server_leader.png").string() + "\n",
                                  {"team_card_server_leader.png"});
    EXPECT_EQ(leader.Result("team show"), "") << "the card opens without a result line";
    const auto leaderCard = picture("team_card_server_leader.png");
    EXPECT_TRUE(anyIn(leaderCard, 80, 640, 1000, 690, navy)) << "the team panel";
    EXPECT_TRUE(anyIn(leaderCard, 120, 800, 1000, 890, cream)) << "the first member row";
    EXPECT_TRUE(anyIn(leaderCard, 120, 960, 1000, 1050, cream)) << "the second member row";
    EXPECT_FALSE(anyIn(leaderCard, 120, 1120, 1000, 1210, cream)) << "no third row";
    EXPECT_TRUE(anyIn(leaderCard, 640, 1690, 940, 1750, green)) << "the leader's edit button";

    shoot("M",
          "team show Hollowers\nwait 1.5\nscreenshot " + (out / "team_card_server_member.png").string() +
              "\nclick UITeamInfo ButtonClose\nwait 1\npop UITeamLives\nwait 1.5\nscreenshot " +
              (out / "team_lives_server_one.png").string() + "\n",
          {"team_card_server_member.png", "team_lives_server_one.png"});
    const auto memberCard = picture("team_card_server_member.png");
    EXPECT_TRUE(anyIn(memberCard, 80, 640, 1000, 690, navy)) << "the team panel";
    EXPECT_TRUE(anyIn(memberCard, 120, 960, 1000, 1050, cream)) << "the second member row";
    EXPECT_TRUE(anyIn(memberCard, 140, 1690, 440, 1750, red)) << "the leave button";
    EXPECT_FALSE(anyIn(memberCard, 640, 1690, 940, 1750, green)) << "no edit button for a plain member";
    const auto lives = picture("team_lives_server_one.png");
    EXPECT_TRUE(anyIn(lives, 380, 624, 640, 664, cream)) << "the waiting life's row";
    EXPECT_TRUE(anyIn(lives, 740, 624, 900, 664, green)) << "its collect button";
    EXPECT_FALSE(anyIn(lives, 380, 787, 640, 827, cream)) << "no second row";
}

}  // namespace
