// Two installs of the game against one local cloud server (tools/cloud-server, started as its
// own process and stopped by its id), each a develop run on a data folder of its own with a
// script: device A binds its progress to a platform account, device B signs in with the same
// account and after its next start holds A's progress plus the coins it had not uploaded; the
// values survive a restart of the server; no log holds a credential. The sign-in prompt's reward
// is given once per install.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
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

const fs::path kFixtures = fs::path(HOLLOWTOP_TEST_SOURCE_DIR) / "tests/app/cloud";

// tools/cloud-server as a child process on a free loopback port.
class ServerProcess {
public:
    ServerProcess(const fs::path& data, const fs::path& publicKey) : m_data(data), m_key(publicKey) { Start(); }
    ~ServerProcess() { Stop(); }
    void Start() {
        const fs::path out = m_data.parent_path() / "server.out";
        const std::string program = (fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "tools/cloud-server/cloud-server").string();
        // The address line of an earlier start must not be read as this one's.
        std::error_code ec;
        fs::remove(out, ec);
        m_pid = fork();
        if (m_pid == 0) {
            FILE* f = std::freopen(out.c_str(), "w", stdout);
            (void)f;
            execl(program.c_str(), program.c_str(), "--port", "0", "--data", m_data.c_str(), "--platform-key",
                  m_key.c_str(), static_cast<char*>(nullptr));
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

private:
    fs::path m_data;
    fs::path m_key;
    pid_t m_pid = -1;
};

class CloudRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::PlatformToken::MakeKeyPair(dir.Path() / "platform-key.pem", dir.Path() / "public.pem"));
        for (const char* device : {"A", "B"}) {
            fs::create_directories(dir.Path() / device);
            fs::copy_file(kFixtures / "signin_settings.json", dir.Path() / device / "settings.json");
            fs::copy_file(dir.Path() / "platform-key.pem", dir.Path() / device / "platform-key.pem");
        }
        server = std::make_unique<ServerProcess>(dir.Path() / "server", dir.Path() / "public.pem");
        ASSERT_FALSE(server->url.empty()) << "the cloud server did not start";
    }
    // One run of a device with a script; its dump line.
    J Run(const char* device, const char* script) {
        const fs::path data = dir.Path() / device;
        test_support::ChildOptions options;
        options.outPath = (data / "run.out").string();
        options.errPath = (data / "run.err").string();
        options.killAfterSeconds = 240;
        const std::vector<std::string> args = {"--headless", "--develop", "--verbose", "--data-dir", data.string(),
                                               "--cloud-url", server->url, "--script", (kFixtures / script).string()};
        const auto run = test_support::RunChild((fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(), args, options);
        EXPECT_EQ(run.status, 0) << device << " " << script;
        std::istringstream out(test_support::ReadFile(data / "run.out"));
        for (std::string line; std::getline(out, line);)
            if (!line.empty() && line.front() == '{') return J::parse(line, nullptr, false);
        ADD_FAILURE() << device << " " << script << " printed no dump line";
        return J::object();
    }
    // The cloud lines of a device's last run, for a failure's message.
    std::string CloudLines(const char* device) {
        std::istringstream err(test_support::ReadFile(dir.Path() / device / "run.err"));
        std::string out;
        for (std::string line; std::getline(err, line);)
            if (line.find("Cloud") != std::string::npos || line.find("SignIn") != std::string::npos) out += line + "\n";
        return out;
    }
    test_support::TempDir dir{"hollowtop-cloudroad"};
    std::unique_ptr<ServerProcess> server;
};

TEST_F(CloudRoadTest, TwoInstallsOfOnePlatformAccountShareItsProgress) {
    const std::string p = "g01234567890123456789";
    const J a = Run("A", "a_bind.script");
    EXPECT_EQ(a.value("Account", ""), p);
    EXPECT_EQ(a.value("CurrLoginState", ""), "LoginSuccess");
    ASSERT_TRUE(a.contains("fields"));
    const int aCoins = a["fields"].value("UserCoin", 0);
    EXPECT_EQ(a["fields"].value("AvailabeStage", 0), 40);

    const J b = Run("B", "b_bind.script");
    EXPECT_EQ(b.value("Account", ""), p);
    const J next = Run("B", "next_start.script");
    EXPECT_EQ(next.value("Account", ""), p);
    EXPECT_EQ(next["fields"].value("AvailabeStage", 0), 40);
    EXPECT_EQ(next["fields"].value("UserCoin", 0), aCoins + 20) << "A's balance plus what B had not uploaded";

    // The server keeps every answered write: after a restart both devices log in with their
    // saved tokens and hold the same values.
    server->Stop();
    server->Start();
    ASSERT_FALSE(server->url.empty());
    const J again = Run("B", "next_start.script");
    EXPECT_EQ(again.value("CurrLoginState", ""), "LoginSuccess");
    EXPECT_EQ(again["fields"].value("UserCoin", 0), aCoins + 20);
    const J aAgain = Run("A", "next_start.script");
    EXPECT_EQ(aAgain.value("CurrLoginState", ""), "LoginSuccess") << CloudLines("A");
    EXPECT_EQ(aAgain["fields"].value("AvailabeStage", 0), 40);

    // No log of either device or of the server holds a credential.
    for (const char* device : {"A", "B"}) {
        const std::string err = test_support::ReadFile(dir.Path() / device / "run.err");
        EXPECT_EQ(err.find("v1.ey"), std::string::npos) << device << " logged a platform token";
    }
    const std::string requests = test_support::ReadFile(dir.Path() / "server" / "requests.log");
    EXPECT_EQ(requests.find("v1.ey"), std::string::npos) << "the request log holds a platform token";
    EXPECT_FALSE(std::regex_search(requests, std::regex("\"password\":\"[0-9a-f]{64}\"")))
        << "the request log holds an account password";
}

// The sign-in prompt's reward is given once per install: the first sign-in through it credits
// 200 money and shows the reward; a second sign-in through it gives nothing more.
TEST_F(CloudRoadTest, TheSignInPromptRewardsTheFirstSignInOfTheInstallOnly) {
    const fs::path data = dir.Path() / "A";
    const char* shots = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
    const fs::path rewarded = shots && *shots ? fs::path(shots) / "login_prompt_rewarded.png" : data / "login_prompt_rewarded.png";
    fs::remove(rewarded);
    const std::string signIn = "pop UILoginFacebook\nwait 1\nclick UILoginFacebook ButtonLogin\nwait 1\n"
                               "click UILoginFacebook ButtonFacebook\nwaitsignin\nwait 2\n";
    // The prompt's social-network button answers through the installed games-services sign-in,
    // so the install signs in with it first (a stored "SocialLoginType" 2).
    std::ofstream(data / "prompt.script") << "waitlogin\nsignin 2\nwaitsignin\nclick UILogin BtnLogin\nwait 6\ndump\n" << signIn << "screenshot "
                                          << rewarded.string() << "\ndump\nback\nwait 1\n" << signIn << "dump\nquit\n";
    test_support::ChildOptions options;
    options.outPath = (data / "run.out").string();
    options.errPath = (data / "run.err").string();
    options.killAfterSeconds = 240;
    const auto run = test_support::RunChild((fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(),
                                            {"--headless", "--develop", "--verbose", "--data-dir", data.string(), "--cloud-url",
                                             server->url, "--script", (data / "prompt.script").string()},
                                            options);
    ASSERT_EQ(run.status, 0) << CloudLines("A");
    std::vector<J> dumps;
    std::istringstream out(test_support::ReadFile(data / "run.out"));
    for (std::string line; std::getline(out, line);)
        if (!line.empty() && line.front() == '{') dumps.push_back(J::parse(line, nullptr, false));
    ASSERT_EQ(dumps.size(), 3u) << CloudLines("A");
    const int before = dumps[0]["fields"].value("UserMoney", 0);
    EXPECT_EQ(dumps[1]["fields"].value("UserMoney", 0), before + 200) << CloudLines("A");
    EXPECT_EQ(dumps[1]["fields"].value("GotLoginCoin", 0), 1);
    EXPECT_EQ(dumps[2]["fields"].value("UserMoney", 0), before + 200) << "a second sign-in gives nothing more";
    // The reward window over the level: the gems at (538, 970) with their count below.
    auto image = engine::Texture2D::LoadPNG(rewarded.string());
    ASSERT_NE(image, nullptr) << rewarded;
    const auto at = [&](int x, int y) { return image->GetPixel(x, image->height() - 1 - y); };
    int gems = 0, count = 0;
    for (int dy = -40; dy <= 40; dy += 4)
        for (int dx = -40; dx <= 40; dx += 4) {
            const engine::Color g = at(538 + dx, 970 + dy);
            gems += g.r < 0.6f && g.g > 0.55f && g.b > 0.8f ? 1 : 0;
            const engine::Color t = at(538 + dx, 1071 + dy / 2);
            count += t.r > 0.8f && t.g > 0.8f && t.b > 0.8f ? 1 : 0;
        }
    EXPECT_GT(gems, 40) << "the gems of the reward";
    EXPECT_GT(count, 10) << "the count x200";

    // The next start takes the kept sign-in up silently: the play button stands where the
    // sign-in button would (its centre 1260 from the top), and nothing below it.
    const fs::path signedIn = shots && *shots ? fs::path(shots) / "login_signed_in.png" : data / "login_signed_in.png";
    const auto next = test_support::RunChild((fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(),
                                             {"--headless", "--data-dir", data.string(), "--cloud-url", server->url, "--frames",
                                              "300", "--screenshot", signedIn.string()},
                                             options);
    ASSERT_EQ(next.status, 0);
    image = engine::Texture2D::LoadPNG(signedIn.string());
    ASSERT_NE(image, nullptr) << signedIn;
    const engine::Color play = at(280, 1320);
    EXPECT_TRUE(play.g > play.r + 0.1f && play.g > play.b + 0.1f) << "the play button in the sign-in button's place";
    const engine::Color below = at(280, 1540);
    EXPECT_FALSE(below.g > below.r + 0.1f && below.g > below.b + 0.1f && below.g < 0.5f) << "no button left below";
}

}  // namespace
