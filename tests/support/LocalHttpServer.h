#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests, built on cpp-httplib: it listens on an ephemeral
// port, answers from handlers registered per method and path, and records every request it has
// read.
//
//   test_support::LocalHttpServer server;
//   server.Handle("GET", "/ping", {200, {{"Content-Type", "text/plain"}}, "pong"});
//   server.Handle("POST", "/echo", [](const test_support::HttpRequestRecord& r) {
//       return test_support::HttpResponse{200, {}, r.body};
//   });
//   ... request server.Url("/ping") ...
//   EXPECT_EQ(server.Requests().at(0).path, "/ping");
//
// Each connection is served on a thread of its own, so a handler that delays its answer does not
// hold up other requests. Every connection carries one request and is closed after its answer, so
// stopping never waits for an idle client. The methods served are GET, HEAD, POST, PUT, PATCH,
// DELETE and OPTIONS. A request without a handler gets 404. Handlers run on server threads: they
// must only touch data that is safe to share. The destructor stops the server: it cuts short any
// delay, waits for the handlers that are running and joins all threads.
//
// Paths are matched and recorded as sent (not percent-decoded). Headers are recorded as cpp-httplib
// reads them: in name order, and without those whose value is empty.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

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
    // Content-Length and Connection are set by the server; a body without a Content-Type is sent
    // without one.
    HttpHeaders headers;
    std::string body;  // not sent for 1xx, 204 and 304 answers, nor for HEAD requests
    std::chrono::milliseconds delay{0};  // waited before the answer is sent
    // A broken transfer: the full length is announced but the connection is dropped after this
    // many body bytes.
    std::optional<std::size_t> breakAfter{};
};

class LoopbackListener;

class LocalHttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequestRecord&)>;

    // Binds 127.0.0.1 on a free port and starts serving. Throws std::runtime_error when it cannot
    // listen.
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

    int Port() const;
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
    void Serve(const httplib::Request& request, httplib::Response& response);
    HttpResponse Answer(const HttpRequestRecord& request);
    bool WaitDelay(std::chrono::milliseconds delay);

    struct Route {
        std::string method;
        std::string path;
        Handler handler;
    };

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_stopping = false;
    std::vector<Route> m_routes;
    Handler m_fallback;
    std::vector<HttpRequestRecord> m_requests;
    // Last: it is stopped first on destruction, while the routes its handlers read still exist.
    std::unique_ptr<LoopbackListener> m_listener;
};

// A loopback port on which nothing listens (it was bound and released), for connection errors.
int ClosedLoopbackPort();

}  // namespace test_support
