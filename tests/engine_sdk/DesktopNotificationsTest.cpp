// Desktop notifications on a private session bus, with a notification service the test owns.

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SdkTestSupport.h"
#include "engine/sdk/DesktopNotifications.h"
#include "tests/support/FakeNotificationService.h"

namespace {

using test_support::FakeNotificationService;

// Gives each test a clock that it moves by hand and a bus address that points at the private bus.
// The address and process id are static because one daemon serves the whole suite.
class DesktopNotificationsTest : public SdkTest {
protected:
    // One private session bus for the program: the session connection is kept once made.
    static void SetUpTestSuite() {
        // The daemon prints its address on the first line and its process id on the second, then
        // runs on in the background, so the id is needed to end it later. If the program is
        // missing, the shell prints nothing, the address stays empty and the tests are skipped.
        FILE* out = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
        if (!out) return;
        char line[512];
        if (std::fgets(line, sizeof line, out)) s_address = line;
        if (std::fgets(line, sizeof line, out)) s_pid = std::atoi(line);
        ::pclose(out);
        while (!s_address.empty() && (s_address.back() == '\n' || s_address.back() == '\r')) s_address.pop_back();
    }
    static void TearDownTestSuite() {
        // The check matters: kill with process id 0 would signal the test program's own process
        // group.
        if (s_pid > 0) ::kill(s_pid, SIGTERM);
    }
    void SetUp() override {
        SdkTest::SetUp();
        // A skip in SetUp leaves out the test body, but TearDown still runs. The base SetUp
        // therefore has to come first.
        if (s_address.empty()) GTEST_SKIP() << "dbus-daemon is not installed";
        engine::DesktopNotifications::Reset();
        // The clock reads this object's member, so a test makes time pass by adding seconds to
        // now. The function may be used only while the test object lives.
        engine::DesktopNotifications::SetClock([this] { return now; });
        ::setenv("DBUS_SESSION_BUS_ADDRESS", s_address.c_str(), 1);
    }
    void TearDown() override {
        engine::DesktopNotifications::Reset();
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        SdkTest::TearDown();
    }
    // Runs updates until the service has `count` notifications or two seconds have passed.
    static std::vector<std::pair<std::string, std::string>> WaitFor(FakeNotificationService& service, std::size_t count) {
        // On a timeout the shorter list is returned without a failure, so callers check its size
        // themselves.
        for (int i = 0; i < 200; ++i) {
            engine::DesktopNotifications::Update();
            if (service.Received().size() >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return service.Received();
    }
    std::int64_t now = 1'000'000;
    static inline std::string s_address;
    static inline int s_pid = 0;
};

}  // namespace

TEST_F(DesktopNotificationsTest, ADueNotificationIsHandedOverOnceWithItsTitleAndText) {
    // The service has to own its name on the bus before Start, because Start fails when no
    // notification service is there.
    FakeNotificationService service(s_address, false);
    ASSERT_TRUE(service.Owned());
    ASSERT_TRUE(engine::DesktopNotifications::Start());
    engine::DesktopNotifications::Schedule("Hearts are full", "Come back and play", 60, 0);
    // Leaves the notification one second short of its 60, so nothing may be sent yet.
    now += 59;
    engine::DesktopNotifications::Update();
    // Real time for the bus: a call sent too early would reach the service within this pause and
    // be caught by the check below.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    engine::DesktopNotifications::Update();
    EXPECT_TRUE(service.Received().empty());
    // The sixtieth second makes it due exactly on the limit.
    now += 1;
    const auto received = WaitFor(service, 1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].first, "Hearts are full");
    EXPECT_EQ(received[0].second, "Come back and play");
    // Shown: it leaves the list and is never handed over again.
    for (int i = 0; i < 100 && engine::DesktopNotifications::PendingCount() > 0; ++i) {
        engine::DesktopNotifications::Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(engine::DesktopNotifications::PendingCount(), 0u);
    // Moves far past the due time to show that a notification already shown does not come due
    // again.
    now += 1000;
    engine::DesktopNotifications::Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(service.Received().size(), 1u);
    // "show" is logged at the hand-over and "shown" once the service has answered. The log gives
    // the delay but neither the title nor the text.
    EXPECT_EQ(Actions("DesktopNotifications"),
              (std::vector<std::string>{"start", "schedule in 60 s", "show", "shown"}));
}

TEST_F(DesktopNotificationsTest, ASilentServiceHoldsNoFrameAndTheNotificationStays) {
    FakeNotificationService service(s_address, true);
    ASSERT_TRUE(service.Owned());
    ASSERT_TRUE(engine::DesktopNotifications::Start());
    // Shortens the wait for an answer to 100 ms, so the pause of 150 ms below is sure to exceed
    // it.
    engine::DesktopNotifications::SetAnswerLimitMs(100);
    engine::DesktopNotifications::Schedule("Title", "Text", 0, 0);
    ASSERT_EQ(WaitFor(service, 1).size(), 1u);
    // The service has the call and does not answer; updates go on returning.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    engine::DesktopNotifications::Update();
    engine::DesktopNotifications::Update();
    // A notification without an answer is kept in the list, and the second update does not log "no
    // answer" again. Shutdown then counts it as dropped.
    EXPECT_EQ(engine::DesktopNotifications::PendingCount(), 1u);
    const auto actions = Actions("DesktopNotifications");
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "no answer"), 1);
    engine::DesktopNotifications::Shutdown();
    const auto after = Actions("DesktopNotifications");
    EXPECT_EQ(after.back(), "dropped 1 at quit");
}

TEST_F(DesktopNotificationsTest, NoServiceOrNoBusLeavesTheBackEndOff) {
    // A bus with no notification service.
    EXPECT_FALSE(engine::DesktopNotifications::Start());
    // Clears what the failed start left, so that the second Start is judged only by the missing
    // address.
    engine::DesktopNotifications::Reset();
    // No bus address: no bus is tried at all.
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_FALSE(engine::DesktopNotifications::Start());
    // With the back end off, a schedule is discarded and not kept for a later start.
    engine::DesktopNotifications::Schedule("Title", "Text", 0, 0);
    EXPECT_EQ(engine::DesktopNotifications::PendingCount(), 0u);
}
