#pragma once
// A private session bus and a notification service on it, for tests of desktop notifications: the
// bus is a dbus-daemon of the test's own (ended by its process id), and the service owns
// "org.freedesktop.Notifications" on a thread of the test and records every Notify it is handed.

#include <gio/gio.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace test_support {

// A session bus of the test's own; `address` stays empty when dbus-daemon cannot be started.
class PrivateSessionBus {
public:
    PrivateSessionBus() {
        // With --fork the started process exits once the daemon is up, so pclose does not wait for
        // the bus to end. The address is read as the first line and the process id as the second.
        FILE* out = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
        if (!out) return;
        char line[512];
        if (std::fgets(line, sizeof line, out)) address = line;
        if (std::fgets(line, sizeof line, out)) m_pid = std::atoi(line);
        ::pclose(out);
        while (!address.empty() && (address.back() == '\n' || address.back() == '\r')) address.pop_back();
    }
    ~PrivateSessionBus() {
        // The check matters: kill with pid 0 would signal the test's own process group.
        if (m_pid > 0) ::kill(m_pid, SIGTERM);
    }
    // A copy would send the signal a second time to the same process id.
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    std::string address;

private:
    int m_pid = 0;
};

// GDBus checks incoming calls against this description before OnCall sees them, so the Notify
// argument types here must agree with the format string there.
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
        // Started in the body, not the initializer list, because Run uses members declared after
        // m_thread, which must be constructed first.
        m_thread = std::thread([this] { Run(); });
        // Waits up to 500 x 10 ms = 5 s for the name, then returns either way; a test asks Owned()
        // whether it worked.
        for (int i = 0; i < 500 && !m_owned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~FakeNotificationService() {
        // The flag is set before the wakeup, so the loop in Run finds it when its blocking
        // iteration returns.
        m_stop = true;
        if (m_context) g_main_context_wakeup(m_context);
        m_thread.join();
    }
    bool Owned() const { return m_owned; }
    std::vector<std::pair<std::string, std::string>> Received() {
        // Returns a copy made under the lock, as the service thread may append at any time.
        std::lock_guard lock(m_mutex);
        return m_received;
    }

    // When each notification reached the service, on the system clock.
    std::vector<std::chrono::system_clock::time_point> ReceivedAt() {
        std::lock_guard lock(m_mutex);
        return m_times;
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
            // "&s" borrows the strings from `parameters`, so they are copied below before the call
            // is answered. The two iterators are newly allocated and must be freed here.
            g_variant_get(parameters, "(&su&s&s&sasa{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints,
                          &timeout);
            {
                std::lock_guard lock(service->m_mutex);
                // Text and time are added under one lock, so equal indexes in Received() and
                // ReceivedAt() mean the same notification.
                service->m_received.emplace_back(summary, body);
                service->m_times.push_back(std::chrono::system_clock::now());
            }
            g_variant_iter_free(actions);
            g_variant_iter_free(hints);
            if (service->m_silent) {
                // The call stays open until Run answers it at shutdown. Only the service thread
                // touches m_held, so it needs no lock.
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
        // Must come before the object is registered: GDBus delivers the calls to the context that
        // is the thread's default at registration.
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
            // Flag 4 asks not to be queued behind another owner, and reply 1 means this connection
            // is now the primary owner. The name is requested after registration, so a client that
            // finds it also finds the object.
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
            // Answering hands each held invocation back to GDBus, which releases it; the flush
            // then sends these replies before the connection is dropped.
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
    // Atomic because Run sets it on the service thread while the destructor reads it on the test's
    // thread.
    std::atomic<GMainContext*> m_context{nullptr};
    std::atomic<bool> m_owned{false};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<std::pair<std::string, std::string>> m_received;
    std::vector<std::chrono::system_clock::time_point> m_times;
    std::vector<GDBusMethodInvocation*> m_held;
};

}  // namespace test_support
