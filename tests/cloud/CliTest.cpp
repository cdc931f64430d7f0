/*
 * Runs the command-line driver as a separate process against the fixture's server, with its
 * commands fed from a file and its output read through a pipe. Each output line is parsed as JSON
 * and matched by position to the command that caused it. The commands build on each other: the
 * account is registered before it logs in, and a note is saved before it is queried and counted.
 * The whole output is then searched for secrets.
 */
#include <cstdio>
#include <regex>
#include <sys/wait.h>

#include "tests/cloud/CloudTestSupport.h"

namespace cloud_test {
namespace {

class CloudCliTest : public CloudTest {};

// The command-line driver prints one JSON line per command, with the request state, and never the
// token or the password.
TEST_F(CloudCliTest, EachCommandPrintsOneJsonLineWithoutSecrets) {
    const std::filesystem::path input = dir.Path() / "commands.txt";
    std::ofstream(input) << "register cli-user " << kPassword << "\n"
                         << "login cli-user " << kPassword << "\n"
                         << "token login\nrefresh\nupdate Level 3\n"
                         << "save Notes {\"text\":\"hi\",\"n\":2}\n"
                         << "query Notes n ge 2 sort n desc limit 5\ncount Notes\n"
                         << "call clear_user\nquery FileServerBucket\ndelete Notes no-such-id\nnonsense\n";
    // Error output is thrown away, so only standard output is checked.
    const std::string command = std::string(HOLLOWTOP_TEST_BINARY_DIR) + "/tools/cloud-cli/cloud-cli --server " +
                                server->BaseUrl() + " --app-id " + kAppId + " < " + input.string() + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    const int status = pclose(pipe);
    // The exit status is 0 although the last two commands fail: a failed command does not end the
    // run or change its result.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::vector<J> lines;
    std::istringstream text(out);
    for (std::string line; std::getline(text, line);) {
        J json = J::parse(line, nullptr, false);
        ASSERT_TRUE(json.is_object()) << line;
        lines.push_back(json);
    }
    ASSERT_EQ(lines.size(), 12u) << out;
    const std::vector<std::string> expected = {"register", "login", "token login", "refresh", "update", "save",
                                               "query", "count", "call", "query", "delete", "nonsense"};
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i]["command"], expected[i]);
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(lines[i]["state"]["result"], "Success") << lines[i].dump();
    // One note was saved, so the count is 1.
    EXPECT_EQ(lines[7]["result"], 1);
    // The delete names an id that does not exist; its failure is reported in the state, while the
    // unknown command gets an error field.
    EXPECT_EQ(lines[10]["state"]["code"], 404);
    EXPECT_TRUE(lines[11].contains("error"));
    EXPECT_EQ(out.find(kPassword), std::string::npos);
    EXPECT_EQ(out.find(kAppKey), std::string::npos);
    // The token the server issued never shows: tokens are its only 64-digit hex texts.
    EXPECT_FALSE(std::regex_search(out, std::regex("[0-9a-f]{64}"))) << out;
}

}  // namespace
}  // namespace cloud_test
