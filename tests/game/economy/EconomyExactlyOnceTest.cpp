// A purchase grants exactly once, also when the program is killed between the payment and the
// grant: the built economy_sim buys and is killed (at each exit point of the store stand-in and at
// every frame from the press to the confirmed finish), then a second run on the same data folder
// starts normally. The grants that carry a once-mark (the subscription's daily reward, the shop's
// daily gift, the ad gift's third ad) are killed between the grant and the mark, and right after
// both, and are then paid exactly once.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/json/Json.h"

namespace {

namespace fs = std::filesystem;

struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "economy-once-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

struct SimRun {
    int exitCode = -1;
    bool killed = false;
    engine::Json report;
    std::string log;
};

class EconomyExactlyOnceTest : public ::testing::Test {
protected:
    static fs::path Program() {
        return fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "tools" / "economy_sim" / "economy_sim";
    }
    void SetUp() override {
        ASSERT_TRUE(fs::exists(Program())) << "economy_sim is not built: " << Program();
    }

    static void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

    // Runs the tool on `data` with a settings file holding `store` as its "store" section.
    static SimRun Sim(const fs::path& data, const std::string& store, const std::string& script,
                   const std::string& extra = {}) {
        const fs::path settings = data.parent_path() / "settings.json";
        const fs::path scriptFile = data.parent_path() / "script.txt";
        const fs::path out = data.parent_path() / "out.json";
        const fs::path err = data.parent_path() / "err.txt";
        fs::create_directories(data.parent_path());
        Write(settings, "{\"store\": " + store + "}");
        Write(scriptFile, script);
        const std::string cmd = Program().string() + " --data-dir " + data.string() + " --sdk-settings " +
                                settings.string() + " --script " + scriptFile.string() +
                                " --now \"2026-12-20 10:00:00\" " + extra + " > " + out.string() + " 2> " + err.string();
        const int status = std::system(cmd.c_str());
        SimRun run;
        // The shell reports a child ended by a signal as 128 + the signal.
        run.exitCode = WEXITSTATUS(status);
        run.killed = run.exitCode == 128 + SIGKILL;
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        if (!run.killed && !text.str().empty()) run.report = engine::Json::parse(text.str(), nullptr, false);
        std::ifstream log(err);
        std::stringstream logText;
        logText << log.rdbuf();
        run.log = logText.str();
        return run;
    }

    static int Count(const std::string& text, const std::string& part) {
        int n = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    // After the second run: the grant is there exactly when the store took the money.
    // `live`: the run that bought saw the completion, which shows the reward window; a recovered
    // order shows none.
    static void ExpectExactlyOnce(const SimRun& second, const std::string& label, bool live = false) {
        SCOPED_TRACE(label);
        ASSERT_EQ(second.exitCode, 0) << second.log;
        const engine::Json& r = second.report;
        const engine::Json& ledger = r["purchases"]["ledger"];
        const bool paid = !ledger.empty();
        ASSERT_LE(ledger.size(), 1u);
        if (paid) {
            EXPECT_EQ(ledger[0]["finishes"], 1);
        }
        // A new player starts with 1000 diamonds; pack 8 at a total of 0 pays 500 twice.
        const int grant = paid ? 1 : 0;
        EXPECT_EQ(r["money"], 1000 + 1000 * grant);
        EXPECT_EQ(r["store"].value("UserMoney", 0), 1000 + 1000 * grant);
        EXPECT_EQ(r["store"].value("BuyCount1", 0), grant);
        EXPECT_EQ(r["purchases"]["purchaseCount"], grant);
        EXPECT_TRUE(r["purchases"]["pending"].empty());
        EXPECT_TRUE(r["purchases"]["granted"].empty());
        EXPECT_TRUE(r["boxes"].empty());
        if (live) {
            ASSERT_EQ(r["presentations"].size(), 1u);
            EXPECT_EQ(r["presentations"][0]["moneys"], 1000);
        } else {
            EXPECT_TRUE(r["presentations"].empty());
        }
    }
};

constexpr const char* kBuy = "buy shop 8\nframes 20\n";
constexpr const char* kStartAgain = "frames 5\n";

TEST_F(EconomyExactlyOnceTest, KilledAtTheStoresExitPoints) {
    for (const char* exitPoint : {"paid", "finish"}) {
        TempFolder dir;
        const fs::path data = dir.path / "data";
        const SimRun first = Sim(data, std::string(R"({"answerFrames": 3, "exit": ")") + exitPoint + "\"}", kBuy);
        EXPECT_TRUE(first.killed) << exitPoint << ": " << first.log;
        const SimRun second = Sim(data, R"({"answerFrames": 3})", kStartAgain);
        ExpectExactlyOnce(second, exitPoint);
        // The payment was recorded before either end; "paid" recovers the grant with one trace
        // line, "finish" had granted and only finishes.
        EXPECT_EQ(Count(second.log, "recovered order"), std::string(exitPoint) == "paid" ? 1 : 0) << second.log;
        EXPECT_EQ(second.report["purchases"]["ledger"].size(), 1u);
    }
}

TEST_F(EconomyExactlyOnceTest, KilledAtEveryFrameFromThePressToTheConfirmedFinish) {
    // The store answers at the third frame after the press and confirms the finish one frame
    // later, so frames 1 to 5 hold every step of the order.
    for (int frame = 1; frame <= 5; ++frame) {
        TempFolder dir;
        const fs::path data = dir.path / "data";
        const SimRun first = Sim(data, R"({"answerFrames": 3})", kBuy, "--kill-at-frame " + std::to_string(frame));
        EXPECT_TRUE(first.killed) << frame;
        const SimRun second = Sim(data, R"({"answerFrames": 3})", kStartAgain);
        ExpectExactlyOnce(second, "frame " + std::to_string(frame));
        EXPECT_LE(Count(second.log, "recovered order"), 1);
    }
    // Unkilled, the same run ends with everything settled in the first run.
    TempFolder dir;
    const SimRun whole = Sim(dir.path / "data", R"({"answerFrames": 3})", kBuy);
    ExpectExactlyOnce(whole, "not killed", true);
    EXPECT_EQ(whole.report["purchases"]["ledger"].size(), 1u);
}

// The frames a setup script runs: one per command, N for "frames N".
int FramesOf(const std::string& script) {
    std::istringstream lines(script);
    int frames = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string command;
        int n = 0;
        if (!(words >> command)) continue;
        frames += command == "frames" && (words >> n) ? n : 1;
    }
    return frames;
}

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// An offer's purchase: the setup that makes it buyable, the press, and what the order grants.
struct OfferBuyCase {
    const char* name;
    std::string setup;
    std::string press;
    int grantMoney;
};

class EconomyOfferOnceTest : public EconomyExactlyOnceTest {
protected:
    static constexpr const char* kStore = R"({"answerFrames": 3})";

    // The piggy bank opens at stage 30 and 12 won levels save 600 of its 1000, enough to buy;
    // the beginner chain opens at stage 6 with its first pack of 1200 diamonds.
    static OfferBuyCase Piggy() { return {"piggy", "stage 30\nmap\n" + Repeat("enter\nwin\n", 12), "buy piggy\n", 600}; }
    static OfferBuyCase Beginner() { return {"beginner", "stage 6\nmap\n", "buy beginner\n", 1200}; }

    // What the offer's state says about the order: the piggy level and pass count, the chain step.
    static std::vector<int> OfferSteps(const engine::Json& r) {
        const engine::Json& o = r["offers"];
        return {o["piggyBank"]["level"].get<int>(), o["piggyBank"]["passStage"].get<int>(),
                o["beginnerMoneyGift"]["giftIndex"].get<int>()};
    }

    // After the second run the player holds what the unkilled run that bought holds when the
    // store took the money, and what the run that never pressed holds when it did not.
    static void ExpectOfferExactlyOnce(const SimRun& second, const engine::Json& bought, const engine::Json& notBought,
                                       const std::string& label) {
        SCOPED_TRACE(label);
        ASSERT_EQ(second.exitCode, 0) << second.log;
        const engine::Json& r = second.report;
        const engine::Json& ledger = r["purchases"]["ledger"];
        ASSERT_LE(ledger.size(), 1u);
        const bool paid = !ledger.empty();
        if (paid) {
            EXPECT_EQ(ledger[0]["finishes"], 1);
        }
        const engine::Json& want = paid ? bought : notBought;
        EXPECT_EQ(r["money"], want["money"]);
        EXPECT_EQ(r["store"].value("UserMoney", 0), want["money"].get<int>());
        EXPECT_EQ(r["items"], want["items"]);
        EXPECT_EQ(r["purchases"]["purchaseCount"], want["purchases"]["purchaseCount"]);
        EXPECT_EQ(OfferSteps(r), OfferSteps(want));
        EXPECT_TRUE(r["purchases"]["pending"].empty());
        EXPECT_TRUE(r["purchases"]["granted"].empty());
        // A recovered order shows no window and no toast, and writes one trace line.
        EXPECT_TRUE(r["boxes"].empty());
        EXPECT_TRUE(r["presentations"].empty());
        EXPECT_LE(Count(second.log, "recovered order"), 1);
    }

    void RunOfferBuy(const OfferBuyCase& c) {
        TempFolder refs;
        const SimRun notBought = Sim(refs.path / "not" / "data", kStore, c.setup);
        const SimRun bought = Sim(refs.path / "bought" / "data", kStore, c.setup + c.press + "frames 20\n");
        ASSERT_EQ(notBought.exitCode, 0) << notBought.log;
        ASSERT_EQ(bought.exitCode, 0) << bought.log;
        // The references differ by the order's grant, one purchase, and one step of the offer.
        const engine::Json& b = bought.report;
        const engine::Json& n = notBought.report;
        ASSERT_EQ(b["money"].get<int>() - n["money"].get<int>(), c.grantMoney);
        ASSERT_EQ(b["purchases"]["purchaseCount"].get<int>() - n["purchases"]["purchaseCount"].get<int>(), 1);
        ASSERT_EQ(b["purchases"]["ledger"].size(), 1u);
        ASSERT_EQ(b["presentations"].size(), 1u) << "the live completion shows its reward window";
        ASSERT_NE(OfferSteps(b), OfferSteps(n));

        for (const char* exitPoint : {"paid", "finish"}) {
            TempFolder dir;
            const fs::path data = dir.path / "data";
            const SimRun first = Sim(data, std::string(R"({"answerFrames": 3, "exit": ")") + exitPoint + "\"}",
                                     c.setup + c.press + "frames 20\n");
            EXPECT_TRUE(first.killed) << exitPoint << ": " << first.log;
            const SimRun second = Sim(data, kStore, kStartAgain);
            ExpectOfferExactlyOnce(second, b, n, exitPoint);
            EXPECT_EQ(second.report["purchases"]["ledger"].size(), 1u);
            EXPECT_EQ(Count(second.log, "recovered order"), std::string(exitPoint) == "paid" ? 1 : 0) << second.log;
        }
        // The press runs in the frame after the setup; the store answers three frames later and
        // confirms the finish one frame after that.
        const int press = FramesOf(c.setup) + 1;
        for (int frame = press; frame <= press + 4; ++frame) {
            TempFolder dir;
            const fs::path data = dir.path / "data";
            const SimRun first = Sim(data, kStore, c.setup + c.press + "frames 20\n", "--kill-at-frame " + std::to_string(frame));
            EXPECT_TRUE(first.killed) << frame;
            const SimRun second = Sim(data, kStore, kStartAgain);
            ExpectOfferExactlyOnce(second, b, n, "frame " + std::to_string(frame));
        }
    }
};

TEST_F(EconomyOfferOnceTest, APiggyBankKilledAnywhereFromThePressToTheFinishIsPaidOnce) { RunOfferBuy(Piggy()); }

TEST_F(EconomyOfferOnceTest, ABeginnerPackKilledAnywhereFromThePressToTheFinishIsPaidOnce) { RunOfferBuy(Beginner()); }

// A grant with its once-mark: the setup, the command that grants, and the commands that grant
// again when the grant is still due (a later run on the same day).
struct OnceMarkCase {
    const char* name;
    std::string store;
    std::string setup;
    std::string grant;
    std::string again;
};

void PrintTo(const OnceMarkCase& c, std::ostream* os) { *os << c.name; }

class EconomyOnceMarkTest : public EconomyExactlyOnceTest,
                            public ::testing::WithParamInterface<OnceMarkCase> {};

TEST_P(EconomyOnceMarkTest, AKillBetweenTheGrantAndItsMarkPaysOnceAndAKillAfterBothNeverAgain) {
    const OnceMarkCase& c = GetParam();
    TempFolder refs;
    const SimRun before = Sim(refs.path / "before" / "data", c.store, c.setup);
    const SimRun paid = Sim(refs.path / "paid" / "data", c.store, c.setup + c.grant);
    ASSERT_EQ(before.exitCode, 0) << before.log;
    ASSERT_EQ(paid.exitCode, 0) << paid.log;
    ASSERT_GT(paid.report["money"].get<int>(), before.report["money"].get<int>()) << "the grant holds diamonds";
    auto expectPaidOnce = [&](const SimRun& run, const std::string& label) {
        SCOPED_TRACE(label);
        ASSERT_EQ(run.exitCode, 0) << run.log;
        EXPECT_EQ(run.report["money"], paid.report["money"]);
        EXPECT_EQ(run.report["store"].value("UserMoney", 0), paid.report["money"].get<int>());
        EXPECT_EQ(run.report["coins"], paid.report["coins"]);
        EXPECT_EQ(run.report["items"], paid.report["items"]);
    };

    {
        // Killed inside the batch, after the grant and before its mark: nothing of it is kept, so
        // the next run pays it, and a run after that does not.
        TempFolder dir;
        const fs::path data = dir.path / "data";
        const SimRun first = Sim(data, c.store, c.setup + c.grant, "--kill-in-grant");
        EXPECT_TRUE(first.killed) << first.log;
        const SimRun second = Sim(data, c.store, c.again);
        expectPaidOnce(second, "killed between");
        EXPECT_EQ(second.report["presentations"].size(), 1u) << "paid with its window in the second run";
        expectPaidOnce(Sim(data, c.store, c.again), "a third run");
    }
    {
        // Killed at the frame after the grant: grant and mark were kept together.
        TempFolder dir;
        const fs::path data = dir.path / "data";
        const int after = FramesOf(c.setup + c.grant) + 1;
        const SimRun first = Sim(data, c.store, c.setup + c.grant + "frames 3\n", "--kill-at-frame " + std::to_string(after));
        EXPECT_TRUE(first.killed) << first.log;
        const SimRun second = Sim(data, c.store, c.again);
        expectPaidOnce(second, "killed after");
        EXPECT_TRUE(second.report["presentations"].empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Grants, EconomyOnceMarkTest,
    ::testing::Values(
        // A subscriber's first map entry of the day pays the daily reward.
        OnceMarkCase{"DailyReward", R"({"activeSubscription": true})", "", "map\n", "map\n"},
        // The shop's free gift from stage 8, claimed once a day.
        OnceMarkCase{"DailyGift", "{}", "stage 8\nmap\n", "claim daily\n", "map\nclaim daily\n"},
        // The third rewarded ad of the beginner ad gift.
        OnceMarkCase{"AdGift", "{}", "stage 3\nmap\nad\nad\n", "ad\n", "map\nad\n"}),
    [](const ::testing::TestParamInfo<OnceMarkCase>& info) { return std::string(info.param.name); });

TEST_F(EconomyExactlyOnceTest, TheToolsCommandLineAndScriptErrors) {
    TempFolder dir;
    const fs::path data = dir.path / "data";
    EXPECT_EQ(Sim(data, "{}", "frames 1\n").exitCode, 0);
    const SimRun bad = Sim(data, "{}", "frames 1\nfly away\n");
    EXPECT_EQ(bad.exitCode, 3);
    EXPECT_NE(bad.log.find("line 2"), std::string::npos) << bad.log;
    EXPECT_EQ(Sim(data, "{}", "frames 1\n", "--now yesterday").exitCode, 1);
    EXPECT_EQ(Sim(data, "{}", "frames 1\n", "--flags " + (dir.path / "missing.json").string()).exitCode, 1);
    for (const char* script : {"win\n", "enter\nenter\n", "buy nothing\n", "buy gift NoPackage NoGift\n",
                               "buy piggy 3\n", "claim weekly\n", "daychange -1\n"}) {
        const SimRun refused = Sim(data, "{}", script);
        EXPECT_EQ(refused.exitCode, 3) << script;
        EXPECT_NE(refused.log.find("line "), std::string::npos) << script << refused.log;
    }
}

// The tool's commands against the managers' own state.
class EconomySimTest : public EconomyExactlyOnceTest {};

TEST_F(EconomySimTest, HeartsRunOnTheToolsClockAndARestartRebuildsThem) {
    TempFolder dir;
    const SimRun level = Sim(dir.path / "a" / "data", "{}", "enter\n");
    ASSERT_EQ(level.exitCode, 0) << level.log;
    const engine::Json& h = level.report["hearts"];
    EXPECT_EQ(h["count"], 4);
    EXPECT_EQ(h["max"], 5);
    EXPECT_NEAR(h["countdowns"]["GetHeartTime"].get<double>(), 1800.0, 0.1);
    EXPECT_NEAR(h["countdowns"]["GetFullHeartTime"].get<double>(), 1800.0, 0.1);
    const SimRun won = Sim(dir.path / "b" / "data", "{}", "enter\nwin\n");
    ASSERT_EQ(won.exitCode, 0) << won.log;
    EXPECT_EQ(won.report["hearts"]["count"], 5);
    EXPECT_TRUE(won.report["hearts"]["countdowns"]["GetHeartTime"].is_null());
    EXPECT_TRUE(won.report["hearts"]["countdowns"]["GetFullHeartTime"].is_null());

    // Three lost levels, 1200 s later and a restart: 4200 s to the full count rebuild 2 hearts,
    // the full count is 3 intervals away again and the next heart comes in 600 s.
    const SimRun rebuilt = Sim(dir.path / "c" / "data", "{}",
                               "enter\nlose\nenter\nlose\nenter\nlose\nadvance 1200\nrestart\n");
    ASSERT_EQ(rebuilt.exitCode, 0) << rebuilt.log;
    const engine::Json& r = rebuilt.report["hearts"];
    EXPECT_EQ(r["count"], 2);
    EXPECT_NEAR(r["countdowns"]["GetFullHeartTime"].get<double>(), 5400.0, 0.2);
    EXPECT_NEAR(r["countdowns"]["GetHeartTime"].get<double>(), 600.0, 0.2);
}

TEST_F(EconomySimTest, TheOfferCommandsReachTheirManagers) {
    TempFolder dir;
    const fs::path data = dir.path / "data";
    // A won level fills the open piggy bank and gives the heart back; a lost one keeps it taken.
    // The subscription is bought, and the days away reach the gift packages.
    const SimRun first = Sim(data, R"({"answerFrames": 3})",
                             "stage 30\nmap\nenter\nwin\nenter\nlose\nbuy subscription\nframes 10\ndaychange 5\n");
    ASSERT_EQ(first.exitCode, 0) << first.log;
    const engine::Json& r = first.report;
    EXPECT_EQ(r["offers"]["piggyBank"]["passStage"], 1);
    EXPECT_EQ(r["offers"]["piggyBank"]["diamonds"], 50);
    EXPECT_EQ(r["hearts"]["count"], 4);
    EXPECT_EQ(r["purchases"]["purchaseCount"], 1);
    EXPECT_EQ(r["offers"]["subscription"]["subscribed"], false) << "a subscription counts from the next start";
    EXPECT_EQ(r["offers"]["giftPackages"]["userLeaveDays"], 5);
    ASSERT_EQ(r["presentations"].size(), 1u);

    // The next start is subscribed, and its first map entry pays the daily reward.
    const SimRun second = Sim(data, R"({"answerFrames": 3})", "map\nbuy subscription\n");
    ASSERT_EQ(second.exitCode, 0) << second.log;
    EXPECT_EQ(second.report["offers"]["subscription"]["subscribed"], true);
    EXPECT_EQ(second.report["offers"]["mapPops"][0][0], "PopSubscribeDailyReward");
    EXPECT_EQ(second.report["offers"]["subscription"]["dailyRewardDue"], false);
    ASSERT_EQ(second.report["boxes"].size(), 1u) << "a subscriber's buy only toasts";
    EXPECT_EQ(second.report["boxes"][0]["toast"], "Subscribe_TipInfo_Subscribed");

    // A gift package's gift is bought and counted; the ad gift's third ad grants its set once.
    TempFolder other;
    const SimRun gifts = Sim(other.path / "data", R"({"answerFrames": 3})",
                             "stage 5\nmap\nbuy gift FirstDay1 FirstDayGift1\nframes 10\nad\nad\nad\nad\n");
    ASSERT_EQ(gifts.exitCode, 0) << gifts.log;
    EXPECT_EQ(gifts.report["store"].value("Buy_Times_FirstDayGift1", 0), 1);
    EXPECT_EQ(gifts.report["offers"]["beginnerAdsGift"]["progress"], 3);
    ASSERT_EQ(gifts.report["presentations"].size(), 2u) << "the gift, then the ad gift";
    EXPECT_GT(gifts.report["presentations"][1]["boxId"].get<int>(), 0) << "the ad gift's set is a gift box";
}

}  // namespace

// The endless chain of the six-step fixture: its free, ad and bought steps claimed in turn.
class EconomyEndlessOnceTest : public EconomyExactlyOnceTest {
protected:
    static constexpr const char* kStore = R"({"answerFrames": 3})";
    static std::string Fixture() {
        return "--fixture " + (fs::path(HOLLOWTOP_TEST_SOURCE_DIR) / "tests/game/events/fixtures/endless_six.json").string();
    }
    // The settings file's "store" section; the ads play in every run.
    static SimRun EndlessSim(const fs::path& data, const std::string& store, const std::string& script,
                             const std::string& extra = {}) {
        return Sim(data, store + R"(, "adMediation": {"loadSeconds": 0, "cardSeconds": 0})", script, Fixture() + " " + extra);
    }
    static constexpr const char* kThreeClaims = "claim endless\nframes 3\nclaim endless\nframes 3\nclaim endless\nframes 20\n";
};

TEST_F(EconomyEndlessOnceTest, ThreeClaimsGrantTheFreeTheAdAndTheBoughtStepOnceEach) {
    TempFolder dir;
    const SimRun before = EndlessSim(dir.path / "before" / "data", kStore, "frames 1\n");
    const SimRun after = EndlessSim(dir.path / "after" / "data", kStore, kThreeClaims);
    ASSERT_EQ(before.exitCode, 0) << before.log;
    ASSERT_EQ(after.exitCode, 0) << after.log;
    const engine::Json& b = before.report;
    const engine::Json& a = after.report;
    // 100 coins free; 50 diamonds and 20 coins for the ad; 300 diamonds, two bombs and 90
    // minutes of the infinite rainbow bought.
    EXPECT_EQ(a["coins"].get<int>() - b["coins"].get<int>(), 120);
    EXPECT_EQ(a["money"].get<int>() - b["money"].get<int>(), 350);
    EXPECT_NE(a["items"], b["items"]);
    EXPECT_NEAR(a["infinite"]["FreeRainbow"].get<double>(), 90 * 60, 2.0);
    EXPECT_EQ(a["purchases"]["purchaseCount"], 1);
    ASSERT_EQ(a["purchases"]["ledger"].size(), 1u);
    EXPECT_EQ(a["purchases"]["ledger"][0]["finishes"], 1);
    EXPECT_EQ(a["endless"]["adsWatched"], 1);
    // The three claimed steps moved to the end of the chain, in their order.
    const engine::Json& chain = a["endless"]["chain"];
    ASSERT_EQ(chain.size(), 6u);
    std::vector<std::string> types;
    for (const auto& step : chain) types.push_back(step["type"]);
    EXPECT_EQ(types, (std::vector<std::string>{"Free", "Ads", "Purchase", "Free", "Ads", "Purchase"}));
    EXPECT_EQ(chain[2]["purchaseCode"], 31);
    EXPECT_EQ(chain[5]["purchaseCode"], 30);
    EXPECT_EQ(b["endless"]["chain"][0]["type"], "Free");
    EXPECT_FALSE(a["endless"]["adsCountDown"].get<std::string>().empty());
}

TEST_F(EconomyEndlessOnceTest, ABoughtStepKilledWhenPaidIsGrantedOnceAfterTheRestart) {
    TempFolder dir;
    const SimRun before = EndlessSim(dir.path / "before" / "data", kStore, "frames 1\n");
    ASSERT_EQ(before.exitCode, 0) << before.log;
    const fs::path data = dir.path / "killed" / "data";
    const SimRun first = EndlessSim(data, R"({"answerFrames": 3, "exit": "paid"})", kThreeClaims);
    EXPECT_TRUE(first.killed) << first.log;
    // The restart reads the fixture again, settles the paid order with its step's rewards, and a
    // third run pays nothing more.
    const SimRun second = EndlessSim(data, kStore, kStartAgain);
    ASSERT_EQ(second.exitCode, 0) << second.log;
    EXPECT_EQ(Count(second.log, "recovered order"), 1) << second.log;
    const SimRun third = EndlessSim(data, kStore, kStartAgain);
    ASSERT_EQ(third.exitCode, 0) << third.log;
    for (const SimRun* run : {&second, &third}) {
        const engine::Json& r = run->report;
        EXPECT_EQ(r["coins"].get<int>() - before.report["coins"].get<int>(), 120);
        EXPECT_EQ(r["money"].get<int>() - before.report["money"].get<int>(), 350);
        EXPECT_EQ(r["store"].value("UserMoney", 0) - before.report["store"].value("UserMoney", 0), 350);
        EXPECT_EQ(r["purchases"]["purchaseCount"], 1);
        EXPECT_TRUE(r["purchases"]["pending"].empty());
        EXPECT_TRUE(r["purchases"]["granted"].empty());
        ASSERT_EQ(r["purchases"]["ledger"].size(), 1u);
        EXPECT_EQ(r["purchases"]["ledger"][0]["finishes"], 1);
    }
    // The recovered order moved the fixture's chain past its own step.
    EXPECT_EQ(second.report["endless"]["chain"][5]["purchaseCode"], 30);
}
