#pragma once
// The action log of the SDK stand-ins: one entry for everything a stand-in was asked to do (a
// bridge call made, an event sent, an ad shown), so tests can check what the game asked for and a
// developer can follow it. Each entry is also written to the engine's information log as
// "SDK <service>: <action>". Entries never hold secrets: stand-ins log what was asked, not the
// values of tokens or texts handed over. Written from the main thread, like the engine's log it
// echoes to; reading the entries is safe from any thread. The oldest entries are dropped past a
// bound.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SdkLogEntry {
    std::string service;
    std::string action;
    bool operator==(const SdkLogEntry&) const = default;
};

class SdkLog {
public:
    static constexpr std::size_t kMaxEntries = 10000;

    static void Write(std::string_view service, std::string action);
    static std::vector<SdkLogEntry> Entries();
    // The entries of one service, in order.
    static std::vector<SdkLogEntry> Entries(std::string_view service);
    static void Clear();
};

// How every stand-in names a key, secret, token or identifier in its log: "set (N)" for one of N
// bytes, "empty" for none; never its value.
std::string SecretText(std::string_view secret);

}  // namespace engine
