// The tests' loopback server, seen from a plain cpp-httplib client: routing, what it records,
// what it puts on the wire, broken transfers and delays.

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/LocalHttpServer.h"

using namespace std::chrono_literals;
using test_support::HttpRequestRecord;
using test_support::HttpResponse;
using test_support::LocalHttpServer;

namespace {

// Each call makes a fresh client that shares nothing with earlier ones. Only the port number is
// taken from the server, and that stays readable after Stop, so a client can also be made for a
// stopped server.
httplib::Client ClientOf(const LocalHttpServer& server) {
    httplib::Client client("127.0.0.1", server.Port());
    client.set_url_encode(false);  // paths go out exactly as the tests write them
    client.set_read_timeout(10, 0);
    return client;
}

// The header lines of a GET's answer as they came over the wire (cpp-httplib's client drops a
// header whose value is empty, so it cannot show one).
std::vector<std::string> RawHeaderLines(const std::string& url) {
    std::vector<std::string> lines;
    CURL* curl = curl_easy_init();
    if (!curl) return lines;
    using Collect = size_t (*)(char*, size_t, size_t, void*);
    // The lambdas capture nothing, so they convert to plain function pointers. That conversion has
    // to be spelled out because curl_easy_setopt is variadic and would not do it.
    Collect collect = [](char* data, size_t size, size_t count, void* out) {
        // libcurl passes one whole header line per call, not null-terminated, so the length comes
        // from size * count. The status line and the closing blank line are collected too.
        static_cast<std::vector<std::string>*>(out)->emplace_back(data, size * count);
        // Returning fewer bytes than were offered would make libcurl abort the transfer.
        return size * count;
    };
    // Without a write callback libcurl would print the body to stdout.
    Collect discard = [](char*, size_t size, size_t count, void*) { return size * count; };
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &lines);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return lines;
}

TEST(LocalHttpServer, RoutesByMethodAndPathThenFallbackThenNotFound) {
    LocalHttpServer server;
    server.Handle("GET", "/a", HttpResponse{200, {}, "get a"});
    server.Handle("*", "/any", HttpResponse{200, {}, "any"});
    // The return type is written out because a body that only throws would deduce void, which does
    // not fit Handler. Answer catches the exception and turns its text into the 500 body.
    server.Handle("GET", "/throws", [](const HttpRequestRecord&) -> HttpResponse {
        throw std::runtime_error("boom");
    });
    server.Handle("GET", "/a", HttpResponse{200, {}, "get a again"});  // replaces the first
    auto client = ClientOf(server);

    struct Case {
        const char* method;
        const char* path;
        int status;
        const char* body;
    };
    // POST /a matches a path but not its method, so it falls through to 404. "/a?x=1" still finds
    // "/a" because the query is split off before the lookup. "/any" is reached through the "*"
    // route.
    const Case cases[] = {
        {"GET", "/a", 200, "get a again"},         {"POST", "/a", 404, "not found"},
        {"GET", "/a?x=1", 200, "get a again"},     {"PUT", "/any", 200, "any"},
        {"DELETE", "/any", 200, "any"},            {"GET", "/throws", 500, "handler failed: boom"},
        {"GET", "/missing", 404, "not found"},
    };
    // Any method not named here is sent as DELETE, so a case with another method needs its own
    // branch.
    auto run = [&](const Case& c) {
        const std::string method = c.method;
        if (method == "GET") return client.Get(c.path);
        if (method == "POST") return client.Post(c.path, "", "text/plain");
        if (method == "PUT") return client.Put(c.path, "", "text/plain");
        return client.Delete(c.path);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        auto result = run(c);
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        EXPECT_EQ(result->status, c.status);
        EXPECT_EQ(result->body, c.body);
    }

    // Routes and fallback are read under the lock for each request, so this takes effect on the
    // running server from the next request on.
    server.SetFallback([](const HttpRequestRecord& r) { return HttpResponse{202, {}, "fallback " + r.method}; });
    auto fallback = client.Post("/missing", "", "text/plain");
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->status, 202);
    EXPECT_EQ(fallback->body, "fallback POST");
    // Requests are recorded before a handler is looked up, so those answered with 404 or 500 count
    // as well: 7 cases and the fallback make 8.
    EXPECT_EQ(server.RequestCount(), std::size(cases) + 1);
}

TEST(LocalHttpServer, RecordsRequestsAsSent) {
    LocalHttpServer server;
    server.Handle("POST", "/a%20b", HttpResponse{200, {}, "ok"});
    auto client = ClientOf(server);
    // The explicit length keeps the zero byte and what follows it; built from the literal alone,
    // the string would end after "bin".
    const std::string body("bin\0ary\r\n", 9);
    auto result = client.Post("/a%20b?x=%20y&z", {{"X-Client", "one"}, {"x-client", "two"}}, body,
                              "application/octet-stream");
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 200);

    // The record is stored before the answer goes out, so the first wait returns at once. The
    // second has no further request to see and runs its full 10 ms.
    ASSERT_TRUE(server.WaitForRequests(1, 1s));
    EXPECT_FALSE(server.WaitForRequests(2, 10ms));
    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    const HttpRequestRecord& r = seen[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/a%20b?x=%20y&z");
    EXPECT_EQ(r.path, "/a%20b");
    EXPECT_EQ(r.query, "x=%20y&z");
    EXPECT_EQ(r.body, body);
    EXPECT_EQ(r.Header("content-type"), "application/octet-stream");
    EXPECT_EQ(r.Header("Content-Length"), "9");
    int clients = 0;
    for (const auto& [name, value] : r.headers) {
        // The connection's addresses, which cpp-httplib files among the headers, are not the
        // client's headers.
        for (const char* added : {"REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT"})
            EXPECT_NE(name, added);
        if (name == "X-Client" || name == "x-client") ++clients;
    }
    EXPECT_EQ(clients, 2);
    // Both spellings are kept as separate entries, and Header returns the first one that matches
    // without regard to case.
    EXPECT_EQ(r.Header("X-CLIENT"), "one");

    server.ClearRequests();
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST(LocalHttpServer, SendsTheHandlersAnswerAsGiven) {
    LocalHttpServer server;
    const std::string text(4096, 't');  // long enough that a server might choose to compress it
    server.Handle("GET", "/plain", HttpResponse{200, {{"X-Reply", "yes"}}, text});
    // cpp-httplib passes HEAD requests to its GET handlers with the method still HEAD, so the GET
    // route does not match them; without this route the answer would be 404.
    server.Handle("HEAD", "/plain", HttpResponse{200, {}, text});  // HEAD is a method of its own
    server.Handle("GET", "/typed", HttpResponse{201, {{"Content-Type", "application/json"}}, "{}"});
    server.Handle("GET", "/lies",
                  HttpResponse{200, {{"Content-Length", "99"}, {"Connection", "keep-alive"}}, "short"});
    server.Handle("GET", "/nobody", HttpResponse{204, {}, "dropped"});
    server.Handle("GET", "/empty", HttpResponse{200, {}, ""});
    auto client = ClientOf(server);
    // The client asks to keep the connection, so the "close" expected below is the server's own
    // decision.
    client.set_keep_alive(true);

    auto plain = client.Get("/plain", {{"Accept-Encoding", "gzip, deflate, br"}});
    ASSERT_TRUE(plain) << httplib::to_string(plain.error());
    EXPECT_EQ(plain->body, text);
    EXPECT_EQ(plain->get_header_value("X-Reply"), "yes");
    for (const std::string& line : RawHeaderLines(server.Url("/plain")))
        EXPECT_NE(line.rfind("Content-Type", 0), 0u) << line;
    EXPECT_FALSE(plain->has_header("Content-Encoding"));
    EXPECT_EQ(plain->get_header_value("Content-Length"), std::to_string(text.size()));
    // Each connection carries one request, so no idle client can hold up a stopping server.
    EXPECT_EQ(plain->get_header_value("Connection"), "close");

    auto typed = client.Get("/typed");
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->status, 201);
    EXPECT_EQ(typed->get_header_value("Content-Type"), "application/json");
    // WriteAnswer hands the type to the content provider and does not also copy it as a plain
    // header, which would send it twice.
    EXPECT_EQ(typed->get_header_value_count("Content-Type"), 1u);

    auto lies = client.Get("/lies");
    ASSERT_TRUE(lies);
    EXPECT_EQ(lies->body, "short");
    EXPECT_EQ(lies->get_header_value("Content-Length"), "5");
    EXPECT_EQ(lies->get_header_value("Connection"), "close");

    auto nobody = client.Get("/nobody");
    ASSERT_TRUE(nobody);
    EXPECT_EQ(nobody->status, 204);
    EXPECT_TRUE(nobody->body.empty());

    auto empty = client.Get("/empty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->get_header_value("Content-Length"), "0");
    EXPECT_FALSE(empty->has_header("Content-Type"));

    auto head = client.Head("/plain");
    ASSERT_TRUE(head);
    EXPECT_TRUE(head->body.empty());
    EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(text.size()));
}

TEST(LocalHttpServer, BrokenTransfersAnnounceTheWholeBodyAndStopAfterPart) {
    LocalHttpServer server;
    const std::string body(64 * 1024, 'b');
    struct Case {
        std::size_t breakAfter;
        bool broken;
    };
    // The bytes sent are the smaller of breakAfter and the body size. For this 65536-byte body,
    // 65535 loses just the last byte, while 65536 and 65546 both deliver everything.
    const Case cases[] = {{0, true}, {1, true}, {body.size() / 2, true}, {body.size() - 1, true},
                          {body.size(), false}, {body.size() + 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.breakAfter);
        HttpResponse answer{200, {}, body};
        answer.breakAfter = c.breakAfter;
        server.Handle("GET", "/cut", answer);
        auto client = ClientOf(server);
        std::string announced;
        std::size_t received = 0;
        // The first callback runs once the headers are in, before any body byte, so the announced
        // length is known even when the transfer then fails.
        auto result = client.Get(
            "/cut",
            [&](const httplib::Response& r) {
                announced = r.get_header_value("Content-Length");
                return true;
            },
            [&](const char*, std::size_t length) {
                received += length;
                return true;
            });
        EXPECT_EQ(announced, std::to_string(body.size()));
        EXPECT_EQ(received, std::min(c.breakAfter, body.size()));
        if (c.broken) {
            EXPECT_FALSE(result);
            EXPECT_EQ(result.error(), httplib::Error::Read) << httplib::to_string(result.error());
        } else {
            EXPECT_TRUE(result) << httplib::to_string(result.error());
        }
    }
}

TEST(LocalHttpServer, DelaysHoldOneAnswerOnlyAndStopCutsThemShort) {
    LocalHttpServer server;
    server.Handle("GET", "/late", HttpResponse{200, {}, "late", 300ms});
    server.Handle("GET", "/held", HttpResponse{200, {}, "never", 60s});
    server.Handle("GET", "/now", HttpResponse{200, {}, "now"});

    const auto start = std::chrono::steady_clock::now();
    auto late = ClientOf(server).Get("/late");
    ASSERT_TRUE(late);
    EXPECT_EQ(late->body, "late");
    // The delay waits on the condition variable that new requests also signal, but its predicate
    // looks only at the stop flag, so other traffic cannot shorten it.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);

    httplib::Result held{nullptr, httplib::Error::Unknown};
    std::thread waiting([&] {
        auto client = ClientOf(server);
        // Longer than the 60 s delay, so a failed result must come from the server's stop and not
        // from this client's own timeout.
        client.set_read_timeout(120, 0);
        held = client.Get("/held");
    });
    // "/late" was the first request, so a count of 2 means "/held" has been recorded. Its delay
    // may not have begun yet, which does not matter: the wait checks the stop flag before
    // sleeping.
    ASSERT_TRUE(server.WaitForRequests(2, 5s));
    // A held answer does not hold up another request.
    auto now = ClientOf(server).Get("/now");
    ASSERT_TRUE(now);
    EXPECT_EQ(now->body, "now");

    // Stopping ends the wait: the held request gets no answer, and nothing waits out the 60 s.
    server.Stop();
    waiting.join();
    // The stopped answer is a 503 with breakAfter 0: it announces the 7 bytes of "stopped" and
    // sends none, so the client reports a failed read instead of a status.
    EXPECT_FALSE(held);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    // The second call finds the stop flag set and returns at once, as does the one from the
    // destructor.
    server.Stop();

    auto after = ClientOf(server).Get("/now");
    EXPECT_FALSE(after);
}

TEST(LocalHttpServer, ClosedLoopbackPortRefusesConnections) {
    const int port = test_support::ClosedLoopbackPort();
    EXPECT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(2, 0);
    auto result = client.Get("/");
    EXPECT_FALSE(result);
    // The error is Connection, not Read, because the attempt fails before any request is sent.
    EXPECT_EQ(result.error(), httplib::Error::Connection) << httplib::to_string(result.error());
}

}  // namespace
