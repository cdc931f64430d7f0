// The store purchase stand-in: its settings, the one-sheet rule, the ledger and re-delivery.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "SdkTestSupport.h"
#include "engine/core/Time.h"
#include "engine/sdk/StoreService.h"

namespace {

using engine::StoreService;
namespace fs = std::filesystem;

// mkdtemp rewrites the X characters in place, so the pattern must be a writable string, and the
// path is taken from it only after the call. The destructor passes an error code to remove_all,
// because an exception leaving a destructor would end the test program.
struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "store-service-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// StoreService and the clock are static and outlive a test, so TearDown puts both back before the
// base class cleans up. Otherwise a ledger, an open sheet or a fixed time would leak into the next
// test.
class StoreServiceTest : public SdkTest {
protected:
    void TearDown() override {
        StoreService::Reset();
        engine::Clock::UseSystem();
        SdkTest::TearDown();
    }
    static void Pump(int frames) {
        for (int i = 0; i < frames; ++i) engine::SdkPump::Run();
    }
    // Buys and returns the answer and the pump it came at (0 = at once).
    static std::pair<std::optional<StoreService::Answer>, int> Buy(const std::string& order, int maxFrames = 200) {
        // The callback writes to this local by reference, so maxFrames has to be large enough for
        // any answer that is still to come.
        std::optional<StoreService::Answer> got;
        StoreService::Purchase(order, "pack", StoreService::ProductKind::OneOff,
                               [&](const StoreService::Answer& a) { got = a; });
        // Looking before the first pump separates a refusal, which Purchase answers inside the
        // call, from an answer that needs at least one frame.
        if (got) return {got, 0};
        for (int frame = 1; frame <= maxFrames; ++frame) {
            engine::SdkPump::Run();
            if (got) return {got, frame};
        }
        // No answer within maxFrames gives -1, so a caller passing 0 frames can still tell a
        // refusal (0) from a purchase left waiting.
        return {got, -1};
    }
};

TEST_F(StoreServiceTest, WithoutSettingsItIsReadyAndCompletesAfterOneSecond) {
    TempFolder dir;
    StoreService::Initialize(dir.path);
    EXPECT_EQ(StoreService::State(), StoreService::InitState::Ready);
    EXPECT_EQ(StoreService::PriceText("pack"), "");
    auto [answer, frame] = Buy("o1");
    ASSERT_TRUE(answer);
    // With no answerFrames setting the answer takes 60 pumps, one second at 60 frames per second.
    EXPECT_EQ(frame, 60);
    EXPECT_EQ(answer->outcome, StoreService::Outcome::Complete);
    EXPECT_FALSE(answer->receipt.empty());
    // The receipt is nowhere in the log.
    for (const auto& action : Actions("Store")) EXPECT_EQ(action.find(answer->receipt), std::string::npos);
    for (const auto& line : infos) EXPECT_EQ(line.find(answer->receipt), std::string::npos);
    // Comparing the whole list also proves that nothing else was logged under this name and that
    // the request comes before the payment.
    EXPECT_EQ(Actions("Store"), (std::vector<std::string>{"initialised", "purchase o1 pack requested", "purchase o1 paid"}));
}

TEST_F(StoreServiceTest, OutcomesQueueThenDefaultAndASecondSheetIsRefused) {
    // The list is used up first, one entry per accepted purchase, and then the single outcome
    // repeats: a gets error, c complete, d and e cancel. The refused b takes no entry; had it
    // taken one, c would have been cancelled.
    engine::SdkSettings::LoadText(
        R"({"store": {"outcome": "cancel", "outcomes": ["error", "complete"], "answerFrames": 2,
                      "prices": {"pack": "US$4.99"}}})");
    StoreService::Initialize({});
    EXPECT_EQ(StoreService::PriceText("pack"), "US$4.99");
    EXPECT_EQ(StoreService::PriceText("other"), "");
    std::optional<StoreService::Answer> second;
    std::optional<StoreService::Answer> first;
    StoreService::Purchase("a", "pack", StoreService::ProductKind::OneOff, [&](const auto& x) { first = x; });
    StoreService::Purchase("b", "pack", StoreService::ProductKind::OneOff, [&](const auto& x) { second = x; });
    ASSERT_TRUE(second);  // at once
    EXPECT_EQ(second->outcome, StoreService::Outcome::Error);
    EXPECT_FALSE(first);
    Pump(2);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->outcome, StoreService::Outcome::Error);
    EXPECT_EQ(Buy("c").first->outcome, StoreService::Outcome::Complete);
    EXPECT_EQ(Buy("d").first->outcome, StoreService::Outcome::Cancel);
    EXPECT_EQ(Buy("e").first->outcome, StoreService::Outcome::Cancel);
    // Of the five purchases only the completed one enters the ledger, and it does so even though
    // no folder was given.
    ASSERT_EQ(StoreService::Ledger().size(), 1u);
    EXPECT_EQ(StoreService::Ledger()[0].orderId, "c");
}

TEST_F(StoreServiceTest, InitialisingAndFailedStoresRefuseAndReportNoPrices) {
    engine::SdkSettings::LoadText(R"({"store": {"init": "initing", "initFrames": 3, "prices": {"pack": "$1"}}})");
    StoreService::Initialize({});
    EXPECT_EQ(StoreService::State(), StoreService::InitState::Initing);
    EXPECT_EQ(StoreService::PriceText("pack"), "");
    // Zero frames means Buy does not pump, so the three initialisation frames are all still ahead
    // for the Pump(3) below.
    EXPECT_EQ(Buy("x", 0).second, 0);  // refused at once
    Pump(3);
    EXPECT_EQ(StoreService::State(), StoreService::InitState::Ready);
    EXPECT_EQ(StoreService::PriceText("pack"), "$1");

    engine::SdkSettings::LoadText(R"({"store": {"init": "failed"}})");
    StoreService::Initialize({});
    EXPECT_EQ(StoreService::State(), StoreService::InitState::Failed);
    // The settings still say failed, so trying again ends in the same state.
    StoreService::Reinitialize();
    EXPECT_EQ(StoreService::State(), StoreService::InitState::Failed);
    EXPECT_EQ(Buy("y", 0).first->outcome, StoreService::Outcome::Error);
}

TEST_F(StoreServiceTest, LedgerRedeliversUnfinishedOrdersAfterARestartAndCountsFinishes) {
    TempFolder dir;
    engine::SdkSettings::LoadText(R"({"store": {"answerFrames": 1}})");
    StoreService::Initialize(dir.path);
    Buy("a");
    Buy("b");
    bool done = false;
    // The callback waits for the next pump, even for an order that is known.
    StoreService::Finish("a", [&](bool ok) { done = ok; });
    EXPECT_FALSE(done);
    Pump(1);
    EXPECT_TRUE(done);
    // Starts as true so that the false below can only come from the callback.
    bool unknown = true;
    StoreService::Finish("zzz", [&](bool ok) { unknown = ok; });
    Pump(1);
    EXPECT_FALSE(unknown);

    // A restart reads the same ledger: only b is re-delivered.
    StoreService::Reset();
    StoreService::Initialize(dir.path);
    auto unfinished = StoreService::UnfinishedOrders();
    ASSERT_EQ(unfinished.size(), 1u);
    EXPECT_EQ(unfinished[0].orderId, "b");
    // The finishes are counted in the call itself; no pump runs before the ledger is read below.
    StoreService::Finish("b");
    StoreService::Finish("b");
    auto ledger = StoreService::Ledger();
    ASSERT_EQ(ledger.size(), 2u);
    EXPECT_EQ(ledger[0].finishes, 1);
    EXPECT_EQ(ledger[1].finishes, 2);  // a repeated finish shows
    EXPECT_TRUE(StoreService::UnfinishedOrders().empty());

    // A ledger that cannot be read is moved aside, never lost.
    std::ofstream(dir.path / StoreService::kLedgerFile) << "{not json";
    StoreService::Initialize(dir.path);
    EXPECT_TRUE(StoreService::Ledger().empty());
    EXPECT_TRUE(fs::exists(dir.path / (std::string(StoreService::kLedgerFile) + ".bad")));
    EXPECT_TRUE(ErrorMentions("cannot be read"));
}

TEST_F(StoreServiceTest, SubscriptionCountsWithinItsPeriodAlsoWhileInitialising) {
    TempFolder dir;
    const auto start = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
    engine::Clock::SetUtc(start);
    engine::SdkSettings::LoadText(R"({"store": {"answerFrames": 1, "subscriptionDays": 30}})");
    StoreService::Initialize(dir.path);
    EXPECT_FALSE(StoreService::HasActiveSubscription());
    std::optional<StoreService::Answer> answer;
    StoreService::Purchase("s", "sub", StoreService::ProductKind::Subscription, [&](const auto& a) { answer = a; });
    Pump(1);
    ASSERT_TRUE(answer);
    // The store is now 50 frames from ready, yet the subscription bought above still counts: the
    // answer comes from the ledger and does not wait for the store.
    engine::SdkSettings::LoadText(R"({"store": {"init": "initing", "initFrames": 50}})");
    StoreService::Initialize(dir.path);
    EXPECT_TRUE(StoreService::HasActiveSubscription());
    // Lands exactly 30 days after the payment, where the subscription must already have ended.
    engine::Clock::Advance(std::chrono::hours(24 * 30));
    EXPECT_FALSE(StoreService::HasActiveSubscription());
    // This setting is honoured without another Initialize, and it wins over the expired ledger
    // entry.
    engine::SdkSettings::LoadText(R"({"store": {"activeSubscription": true}})");
    EXPECT_TRUE(StoreService::HasActiveSubscription());
}

TEST_F(StoreServiceTest, ExitPointsEndTheProcessAtThePaymentAndAtTheFinish) {
    TempFolder dir;
    auto runChild = [&](const char* settings, bool finish) {
        // An exit point kills its own process, so it runs in a child. The child has a copy of the
        // memory; only the ledger folder on disk is shared with the parent.
        const pid_t pid = fork();
        if (pid == 0) {
            engine::Log::SetSink({});
            engine::SdkSettings::LoadText(settings);
            StoreService::Initialize(dir.path);
            if (finish) {
                for (const auto& order : StoreService::UnfinishedOrders()) StoreService::Finish(order.orderId);
            } else {
                // If the answer got as far as this callback, the child would exit normally and
                // runChild would return -1. SIGKILL therefore shows that the process ended before
                // the answer.
                StoreService::Purchase("k", "pack", StoreService::ProductKind::OneOff, [](const auto&) { _exit(0); });
                for (int i = 0; i < 10; ++i) engine::SdkPump::Run();
            }
            // Leaving the lambda instead would let the child carry on as a second test run and
            // delete the folder the parent still uses.
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
    };
    EXPECT_EQ(runChild(R"({"store": {"answerFrames": 1, "exit": "paid"}})", false), SIGKILL);
    // The exit setting was loaded only in the child, so the parent can open the same ledger and
    // live on.
    StoreService::Initialize(dir.path);
    ASSERT_EQ(StoreService::Ledger().size(), 1u);  // the payment was recorded before the end
    EXPECT_EQ(runChild(R"({"store": {"exit": "finish"}})", true), SIGKILL);
    StoreService::Initialize(dir.path);
    EXPECT_EQ(StoreService::Ledger()[0].finishes, 0);  // the end came before the finish was recorded
}

}  // namespace
