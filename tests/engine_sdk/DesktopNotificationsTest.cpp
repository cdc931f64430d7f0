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

namespace {

constexpr const char* kIntrospection = R"(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" name="summary" direction="in"/><arg type="s" name="body" direction="in"/>
      <arg type="as" direction="in"/><arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
  </interface>
</node>)";

// A notification service on its own thread and main context: it records what it is handed, or,
// when silent, never answers a Notify.
class FakeNotificationService {
public:
    explicit FakeNotificationService(std::string address, bool silent) : m_address(std::move(address)), m_silent(silent) {
        m_thread = std::thread([this] { Run(); });
        for (int i = 0; i < 500 && !m_owned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~FakeNotificationService() {
        m_stop = true;
        if (m_context) g_main_context_wakeup(m_context);
        m_thread.join();
    }
    bool Owned() const { return m_owned; }
    std::vector<std::pair<std::string, std::string>> Received() {
        std::lock_guard lock(m_mutex);
        return m_received;
    }

private:
    static void OnCall(GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant* parameters,
                       GDBusMethodInvocation* invocation, gpointer self) {
        auto* service = static_cast<FakeNotificationService*>(self);
        const std::string name = method;
        if (name == "Notify") {
            const char *app, *icon, *summary, *body;
            guint32 replaces;
            GVariantIter* actions;
            GVariantIter* hints;
            gint32 timeout;
            g_variant_get(parameters, "(&su&s&s&sasa{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints,
                          &timeout);
            {
                std::lock_guard lock(service->m_mutex);
                service->m_received.emplace_back(summary, body);
            }
            g_variant_iter_free(actions);
            g_variant_iter_free(hints);
            if (service->m_silent) {
                service->m_held.push_back(invocation);
                return;
            }
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 1u));
        } else if (name == "GetCapabilities") {
            const char* caps[] = {"body", nullptr};
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
        } else if (name == "GetServerInformation") {
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "fake", "test", "1.0", "1.2"));
        } else {
            g_dbus_method_invocation_return_value(invocation, nullptr);
        }
    }

    void Run() {
        m_context = g_main_context_new();
        g_main_context_push_thread_default(m_context);
        GError* error = nullptr;
        GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
            m_address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        if (connection) {
            GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
            static const GDBusInterfaceVTable vtable = {OnCall, nullptr, nullptr, {}};
            g_dbus_connection_register_object(connection, "/org/freedesktop/Notifications", info->interfaces[0], &vtable,
                                              this, nullptr, nullptr);
            GVariant* reply = g_dbus_connection_call_sync(
                connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                g_variant_new("(su)", "org.freedesktop.Notifications", 4u), G_VARIANT_TYPE("(u)"),
                G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
            if (reply) {
                guint32 result = 0;
                g_variant_get(reply, "(u)", &result);
                m_owned = result == 1;
                g_variant_unref(reply);
            }
            while (!m_stop) g_main_context_iteration(m_context, TRUE);
            for (GDBusMethodInvocation* held : m_held)
                g_dbus_method_invocation_return_value(held, g_variant_new("(u)", 1u));
            g_dbus_connection_flush_sync(connection, nullptr, nullptr);
            g_dbus_node_info_unref(info);
            g_object_unref(connection);
        } else if (error) {
            g_error_free(error);
        }
        g_main_context_pop_thread_default(m_context);
        g_main_context_unref(m_context);
        m_context = nullptr;
    }

    std::string m_address;
    bool m_silent;
    std::thread m_thread;
    std::atomic<GMainContext*> m_context{nullptr};
    std::atomic<bool> m_owned{false};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<std::pair<std::string, std::string>> m_received;
    std::vector<GDBusMethodInvocation*> m_held;
};

class DesktopNotificationsTest : public SdkTest {
protected:
    // One private session bus for the program: the session connection is kept once made.
    static void SetUpTestSuite() {
        FILE* out = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
        if (!out) return;
        char line[512];
        if (std::fgets(line, sizeof line, out)) s_address = line;
        if (std::fgets(line, sizeof line, out)) s_pid = std::atoi(line);
        ::pclose(out);
        while (!s_address.empty() && (s_address.back() == '\n' || s_address.back() == '\r')) s_address.pop_back();
    }
    static void TearDownTestSuite() {
        if (s_pid > 0) ::kill(s_pid, SIGTERM);
    }
    void SetUp() override {
        SdkTest::SetUp();
        if (s_address.empty()) GTEST_SKIP() << "dbus-daemon is not installed";
        engine::DesktopNotifications::Reset();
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
    FakeNotificationService service(s_address, false);
    ASSERT_TRUE(service.Owned());
    ASSERT_TRUE(engine::DesktopNotifications::Start());
    engine::DesktopNotifications::Schedule("Hearts are full", "Come back and play", 60, 0);
    now += 59;
    engine::DesktopNotifications::Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    engine::DesktopNotifications::Update();
    EXPECT_TRUE(service.Received().empty());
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
    now += 1000;
    engine::DesktopNotifications::Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(service.Received().size(), 1u);
    EXPECT_EQ(Actions("DesktopNotifications"),
              (std::vector<std::string>{"start", "schedule in 60 s", "show", "shown"}));
}

TEST_F(DesktopNotificationsTest, ASilentServiceHoldsNoFrameAndTheNotificationStays) {
    FakeNotificationService service(s_address, true);
    ASSERT_TRUE(service.Owned());
    ASSERT_TRUE(engine::DesktopNotifications::Start());
    engine::DesktopNotifications::SetAnswerLimitMs(100);
    engine::DesktopNotifications::Schedule("Title", "Text", 0, 0);
    ASSERT_EQ(WaitFor(service, 1).size(), 1u);
    // The service has the call and does not answer; updates go on returning.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    engine::DesktopNotifications::Update();
    engine::DesktopNotifications::Update();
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
    engine::DesktopNotifications::Reset();
    // No bus address: no bus is tried at all.
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_FALSE(engine::DesktopNotifications::Start());
    engine::DesktopNotifications::Schedule("Title", "Text", 0, 0);
    EXPECT_EQ(engine::DesktopNotifications::PendingCount(), 0u);
}
