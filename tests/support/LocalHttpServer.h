#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: it listens on an ephemeral port, answers from
// handlers registered per method and path, and records every request it has read.
//
//   test_support::LocalHttpServer server;
//   server.Handle("GET", "/ping", {200, {{"Content-Type", "text/plain"}}, "pong"});
//   server.Handle("POST", "/echo", [](const test_support::HttpRequestRecord& r) {
//       return test_support::HttpResponse{200, {}, r.body};
//   });
//   ... request server.Url("/ping") ...
//   EXPECT_EQ(server.Requests().at(0).path, "/ping");
//
// Each connection is served on a thread of its own with blocking sockets, so a handler that
// delays its answer does not hold up other requests. Connections are kept alive between requests
// unless the client asks to close. A request without a handler gets 404. Handlers run on server
// threads: they must only touch data that is safe to share. The destructor stops the server: it
// closes every connection, cuts short any delay and joins all threads.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace test_support {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequestRecord {
    std::string method;
    std::string target;  // as sent: path and query
    std::string path;    // without the query
    std::string query;   // without the '?'
    HttpHeaders headers;
    std::string body;

    // The first header of that name (names compared without case); empty when absent.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    HttpHeaders headers;  // Content-Length and Connection are added by the server
    std::string body;
    std::chrono::milliseconds delay{0};  // waited before the answer is sent
    // A broken transfer: the full length is announced but the connection is dropped after this
    // many body bytes.
    std::optional<std::size_t> breakAfter{};
};

class LocalHttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequestRecord&)>;

    // Binds 127.0.0.1 on a free port and starts serving. Throws std::runtime_error when the
    // socket cannot be made.
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Registers (or replaces) the answer for a method and a path (without query). The method "*"
    // matches every method.
    void Handle(std::string method, std::string path, Handler handler);
    void Handle(std::string method, std::string path, HttpResponse response);
    // Answers requests that no handler matches (instead of 404).
    void SetFallback(Handler handler);

    int Port() const { return m_port; }
    // "http://127.0.0.1:<port>"
    std::string BaseUrl() const;
    // BaseUrl() + path
    std::string Url(std::string_view path) const;

    std::vector<HttpRequestRecord> Requests() const;
    std::size_t RequestCount() const;
    // Waits until at least `count` requests have been read; false when the time ran out.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;
    void ClearRequests();

    // Stops serving; called by the destructor, harmless to call twice.
    void Stop();

private:
    void AcceptLoop();
    void Serve(int fd);
    HttpResponse Answer(const HttpRequestRecord& request);
    bool WaitDelay(std::chrono::milliseconds delay);
    void CloseConnection(int fd);

    struct Route {
        std::string method;
        std::string path;
        Handler handler;
    };

    int m_listenFd = -1;
    int m_port = 0;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_stopping = false;
    std::vector<Route> m_routes;
    Handler m_fallback;
    std::vector<HttpRequestRecord> m_requests;
    std::vector<int> m_openFds;
    std::vector<std::thread> m_connections;
    std::thread m_acceptThread;
};

// A loopback port on which nothing listens (it was bound and released), for connection errors.
int ClosedLoopbackPort();

}  // namespace test_support
