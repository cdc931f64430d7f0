#pragma once
// A small content server that serves a folder the way the game's content servers lay it out:
//   /ping                                      "pong"
//   /release/android/<build>/<bundle name>     bundles of a build the package does not carry
//   /upgrade/android/<file>                    "upgrade_config.json", "BundleStructure.json", the
//                                              manifest bundle "Android" and upgraded bundles
//   /test/..., /upgradetest/...                the same for the test server kind
//   /json                                      the file "json": an IP-geolocation answer
// Each address is the file of the same relative path below the root folder; a path with an
// empty, "." or ".." segment never leaves it. It listens on 127.0.0.1 (or a given host) on a
// chosen port, and can be told to fail, stall or corrupt the answers below a path prefix, so
// tests and local play see real HTTP with real faults.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace contentserver {

struct Fault {
    enum class Kind { Fail, Stall, Corrupt };
    Kind kind = Kind::Fail;
    int status = 500;                        // Fail: the status answered
    std::chrono::milliseconds stall{0};      // Stall: the wait before the answer
    int remaining = -1;                      // how many requests it applies to; -1 for all
};

class ContentServer {
public:
    explicit ContentServer(std::filesystem::path root);
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    // Binds and starts serving on a thread of its own; port 0 takes a free port. False when the
    // address cannot be bound.
    bool Start(int port = 0, const std::string& host = "127.0.0.1");
    // Stops serving; cuts short any stall. Harmless to call twice.
    void Stop();

    int Port() const { return m_port; }
    std::string BaseUrl() const;

    // Faults apply to request paths that begin with the prefix; the longest matching prefix wins.
    void SetFault(const std::string& pathPrefix, Fault fault);
    void ClearFaults();

    // Paths requested so far, in order.
    std::vector<std::string> RequestLog() const;
    void ClearRequestLog();

private:
    struct Rule {
        std::string prefix;
        Fault fault;
    };
    bool FindFault(const std::string& path, Fault& out);

    std::filesystem::path m_root;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::string m_host;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stopping = false;
    std::vector<Rule> m_rules;
    std::vector<std::string> m_log;
};

// True for a relative path that stays inside its folder.
bool IsSafeServedPath(const std::string& path);

}  // namespace contentserver
