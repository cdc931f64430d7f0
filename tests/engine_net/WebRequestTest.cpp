#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequests.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempDir.h"

using namespace std::chrono_literals;
using engine::WebError;
using engine::WebRequest;
using engine::WebRequests;
using test_support::HttpRequestRecord;
using test_support::HttpResponse;

namespace {

// Pumps like a frame loop would until `done` holds; false after the limit.
bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        WebRequests::WaitForResult(20ms);
        WebRequests::Pump();
    }
    return true;
}

bool PumpUntilDone(const WebRequest& request) {
    return PumpUntil([&] { return request.IsDone(); });
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> FileNames(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename());
    return names;
}

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        EXPECT_EQ(WebRequests::ActiveCount(), 0u) << "a request was left undelivered";
        WebRequests::Shutdown();
        engine::Log::SetSink({});
    }

    test_support::LocalHttpServer server;
    std::vector<std::string> errors;
};

TEST_F(WebRequestTest, GetDeliversStatusHeadersBodyAndProgress) {
    server.Handle("GET", "/hello",
                  HttpResponse{200, {{"X-Reply", "yes"}, {"Content-Type", "text/plain"}}, "hello world"});
    auto request = WebRequest::Get(server.Url("/hello?lang=en"));
    int completions = 0;
    request->SetRequestHeader("X-Client", "abc").OnComplete([&](WebRequest&) { ++completions; });
    request->Send();
    ASSERT_TRUE(PumpUntilDone(*request));

    EXPECT_EQ(request->Error(), WebError::None);
    EXPECT_TRUE(request->ErrorText().empty());
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_EQ(request->Text(), "hello world");
    EXPECT_EQ(request->GetResponseHeader("x-reply"), "yes");
    EXPECT_EQ(request->GetResponseHeader("Content-Length"), "11");
    EXPECT_FALSE(request->GetResponseHeader("X-Absent").has_value());
    EXPECT_EQ(request->DownloadedBytes(), 11u);
    EXPECT_EQ(request->ExpectedBytes(), 11);
    EXPECT_FLOAT_EQ(request->DownloadProgress(), 1.0f);
    EXPECT_EQ(completions, 1);

    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "/hello");
    EXPECT_EQ(seen[0].query, "lang=en");
    EXPECT_EQ(seen[0].Header("x-client"), "abc");
}

TEST_F(WebRequestTest, FailuresAreClassifiedByKind) {
    server.Handle("GET", "/down", HttpResponse{503, {}, "maintenance"});
    server.Handle("GET", "/slow", HttpResponse{200, {}, "late", 3000ms});
    const std::string closed =
        "http://127.0.0.1:" + std::to_string(test_support::ClosedLoopbackPort()) + "/x";
    struct Case {
        const char* name;
        std::string url;
        double timeout;
        WebError error;
        long code;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"missing path", server.Url("/missing"), 30, WebError::ProtocolError, 404, "not found"},
        {"server error", server.Url("/down"), 30, WebError::ProtocolError, 503, "maintenance"},
        {"closed port", closed, 30, WebError::ConnectionError, 0, ""},
        {"time-out", server.Url("/slow"), 0.2, WebError::TimedOut, 0, ""},
        {"ftp scheme", "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/x", 30,
         WebError::ConnectionError, 0, ""},
        {"file scheme", "file:///etc/hostname", 30, WebError::ConnectionError, 0, ""},
        {"empty", "", 30, WebError::ConnectionError, 0, ""},
        {"no host", "http:///x", 30, WebError::ConnectionError, 0, ""},
        {"blank in url", server.Url("/a b"), 30, WebError::ConnectionError, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = WebRequest::Get(c.url);
        int completions = 0;
        request->SetTimeout(c.timeout).OnComplete([&](WebRequest&) { ++completions; });
        request->Send();
        // Even an address refused at once is reported through the pump, never from Send.
        EXPECT_FALSE(request->IsDone());
        EXPECT_EQ(completions, 0);
        ASSERT_TRUE(PumpUntilDone(*request));
        EXPECT_EQ(request->Error(), c.error)
            << engine::ToString(request->Error()) << ": " << request->ErrorText();
        EXPECT_FALSE(request->ErrorText().empty());
        EXPECT_EQ(request->ResponseCode(), c.code);
        EXPECT_EQ(request->Text(), c.body);
        EXPECT_EQ(completions, 1);
    }
    // Only the two paths and the slow one reached the server; refused schemes never left.
    EXPECT_EQ(server.RequestCount(), 3u);
    auto refused = WebRequest::Get("ftp://127.0.0.1/x");
    refused->Send();
    ASSERT_TRUE(PumpUntilDone(*refused));
    EXPECT_NE(refused->ErrorText().find("http"), std::string::npos) << refused->ErrorText();
}

TEST_F(WebRequestTest, SendsEachMethodWithItsBodyAndHeaders) {
    server.SetFallback([](const HttpRequestRecord& r) {
        return HttpResponse{201, {{"X-Method", r.method}}, r.body};
    });
    const std::string binary("\x00\x01\xff raw\r\n\x00end", 12);
    struct Case {
        const char* name;
        WebRequest::Ptr request;
        std::string method;
        std::string body;
        std::string contentType;
    };
    const std::vector<Case> cases = {
        {"json post", WebRequest::Post(server.Url("/api/objects"), R"({"a":1})"), "POST", R"({"a":1})",
         "application/json"},
        {"empty post", WebRequest::Post(server.Url("/api/token"), "", "text/plain"), "POST", "",
         "text/plain"},
        {"raw put", WebRequest::Put(server.Url("/api/body"), binary, "application/octet-stream"), "PUT",
         binary, "application/octet-stream"},
        {"delete", WebRequest::Delete(server.Url("/api/objects/7")), "DELETE", "", ""},
    };
    for (const auto& c : cases) {
        c.request->SetRequestHeader("wrenfold-appid", "app1");
        c.request->Send();
    }
    ASSERT_TRUE(PumpUntil([&] {
        for (const auto& c : cases) {
            if (!c.request->IsDone()) return false;
        }
        return true;
    }));
    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), cases.size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.request->Error(), WebError::None) << c.request->ErrorText();
        EXPECT_EQ(c.request->ResponseCode(), 201);
        EXPECT_EQ(c.request->GetResponseHeader("X-Method"), c.method);
        EXPECT_EQ(c.request->Text(), c.body);
        EXPECT_EQ(c.request->UploadedBytes(), c.body.size());
        auto it = std::find_if(seen.begin(), seen.end(), [&](const HttpRequestRecord& r) {
            return r.method == c.method && r.target == c.request->Url().substr(server.BaseUrl().size());
        });
        ASSERT_NE(it, seen.end());
        EXPECT_EQ(it->body, c.body);
        EXPECT_EQ(it->Header("Content-Type"), c.contentType);
        EXPECT_EQ(it->Header("wrenfold-appid"), "app1");
        EXPECT_FALSE(it->HasHeader("Expect"));
        if (c.method != "DELETE") {
            EXPECT_EQ(it->Header("Content-Length"), std::to_string(c.body.size()));
        }
    }
}

TEST_F(WebRequestTest, RequestHeadersAreReplacedByNameAndUnsafeOnesRefused) {
    server.Handle("GET", "/h", HttpResponse{200, {}, "ok"});
    auto request = WebRequest::Get(server.Url("/h"));
    request->SetRequestHeader("Accept", "text/plain")
        .SetRequestHeader("accept", "application/json")
        .SetRequestHeader("X-Token", "secret-value\r\nX-Injected: 1")
        .SetRequestHeader("Bad Name", "v")
        .SetRequestHeader("X-Empty", "");
    request->Send();
    ASSERT_TRUE(PumpUntilDone(*request));
    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    int accepts = 0;
    for (const auto& header : seen[0].headers)
        accepts += header.first == "Accept" || header.first == "accept";
    EXPECT_EQ(accepts, 1);
    EXPECT_EQ(seen[0].Header("Accept"), "application/json");
    EXPECT_FALSE(seen[0].HasHeader("X-Token"));
    EXPECT_FALSE(seen[0].HasHeader("X-Injected"));
    // The loopback server does not record headers with an empty value; that the empty one is
    // accepted shows in the count of refusals: only the two unsafe headers are refused.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("X-Token"), std::string::npos) << errors[0];
    for (const auto& line : errors) EXPECT_EQ(line.find("secret-value"), std::string::npos) << line;
}

TEST_F(WebRequestTest, ThrowingCallbackIsLoggedWithoutSecretsAndOthersStillRun) {
    server.Handle("GET", "/fail", HttpResponse{401, {}, "no"});
    auto throwing = WebRequest::Get("http://user:PASSWORD@127.0.0.1:" + std::to_string(server.Port()) +
                                    "/fail?token=SECRET#frag");
    throwing->SetRequestHeader("wrenfold-token", "HEADER-SECRET").OnComplete([](WebRequest&) {
        throw std::runtime_error("boom");
    });
    bool otherRan = false;
    auto other = WebRequest::Get(server.Url("/fail"));
    other->OnComplete([&](WebRequest&) { otherRan = true; });
    throwing->Send();
    other->Send();
    ASSERT_TRUE(PumpUntil([&] { return throwing->IsDone() && other->IsDone(); }));
    EXPECT_TRUE(otherRan);
    EXPECT_EQ(throwing->Error(), WebError::ProtocolError);
    // The credentials and the query still reached the server; only the log line drops them.
    auto seen = server.Requests();
    auto withToken =
        std::find_if(seen.begin(), seen.end(), [](auto& r) { return r.query == "token=SECRET"; });
    ASSERT_NE(withToken, seen.end());
    EXPECT_EQ(withToken->Header("Authorization").rfind("Basic ", 0), 0u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
    EXPECT_NE(errors[0].find("127.0.0.1"), std::string::npos);
    for (const char* secret : {"PASSWORD", "SECRET", "user", "frag"}) {
        EXPECT_EQ(errors[0].find(secret), std::string::npos) << secret << " in: " << errors[0];
    }
}

TEST_F(WebRequestTest, DownloadToFileReplacesTheFileOnlyOnSuccess) {
    test_support::TempDir dir;
    std::string payload(100 * 1024, '\0');
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 7);
    server.Handle("GET", "/bundle", HttpResponse{200, {}, payload});
    server.Handle("GET", "/empty", HttpResponse{200, {}, ""});
    server.Handle("GET", "/slow", HttpResponse{200, {}, payload, 3000ms});

    auto fetch = [&](const std::string& path, const std::string& file, double timeout = 30) {
        auto request = WebRequest::Get(server.Url(path));
        request->SetDownloadFile(file).SetTimeout(timeout);
        request->Send();
        EXPECT_TRUE(PumpUntilDone(*request));
        return request;
    };

    auto ok = fetch("/bundle", dir.File("a.bin"));
    EXPECT_EQ(ok->Error(), WebError::None) << ok->ErrorText();
    EXPECT_EQ(ReadFile(dir.File("a.bin")), payload);
    EXPECT_TRUE(ok->Text().empty());
    EXPECT_EQ(ok->DownloadedBytes(), payload.size());

    // A failed answer leaves an existing file as it was and keeps the error body in memory.
    std::ofstream(dir.File("old.bin")) << "old";
    auto missing = fetch("/nothing", dir.File("old.bin"));
    EXPECT_EQ(missing->Error(), WebError::ProtocolError);
    EXPECT_EQ(missing->Text(), "not found");
    EXPECT_EQ(ReadFile(dir.File("old.bin")), "old");
    HttpResponse broken{200, {}, payload};
    broken.breakAfter = payload.size() / 2;
    server.Handle("GET", "/broken", broken);
    auto cut = fetch("/broken", dir.File("old.bin"));
    EXPECT_EQ(cut->Error(), WebError::ConnectionError);
    EXPECT_EQ(cut->DownloadedBytes(), payload.size() / 2);
    EXPECT_EQ(ReadFile(dir.File("old.bin")), "old");
    auto late = fetch("/slow", dir.File("old.bin"), 0.2);
    EXPECT_EQ(late->Error(), WebError::TimedOut);
    EXPECT_EQ(ReadFile(dir.File("old.bin")), "old");

    auto empty = fetch("/empty", dir.File("empty.bin"));
    EXPECT_EQ(empty->Error(), WebError::None) << empty->ErrorText();
    EXPECT_TRUE(std::filesystem::exists(dir.File("empty.bin")));
    EXPECT_EQ(std::filesystem::file_size(dir.File("empty.bin")), 0u);

    auto noFolder = fetch("/bundle", dir.File("missing-folder/a.bin"));
    EXPECT_EQ(noFolder->Error(), WebError::ConnectionError);
    EXPECT_NE(noFolder->ErrorText().find("cannot write"), std::string::npos) << noFolder->ErrorText();

    // No temporary file is ever left behind.
    auto names = FileNames(dir.Path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.bin", "empty.bin", "old.bin"}));
}

TEST_F(WebRequestTest, ResultsAndCallbacksAppearOnlyInsidePumpOnTheCallingThread) {
    server.Handle("GET", "/big", HttpResponse{200, {}, std::string(64 * 1024, 'x')});
    const auto self = std::this_thread::get_id();
    std::vector<std::thread::id> callbackThreads;
    std::vector<WebRequest::Ptr> requests;
    for (int i = 0; i < 3; ++i) {
        auto request = WebRequest::Get(server.Url("/big"));
        request->OnProgress([&](WebRequest&) { callbackThreads.push_back(std::this_thread::get_id()); })
            .OnComplete([&](WebRequest&) { callbackThreads.push_back(std::this_thread::get_id()); });
        request->Send();
        requests.push_back(request);
    }
    ASSERT_TRUE(server.WaitForRequests(3, 5s));
    ASSERT_TRUE(WebRequests::WaitForResult(5s));
    std::this_thread::sleep_for(50ms);  // let the other transfers finish on the network thread too
    EXPECT_TRUE(callbackThreads.empty());
    for (const auto& request : requests) {
        EXPECT_FALSE(request->IsDone());
        EXPECT_EQ(request->DownloadedBytes(), 0u);
    }

    ASSERT_TRUE(PumpUntil(
        [&] { return std::all_of(requests.begin(), requests.end(), [](auto& r) { return r->IsDone(); }); }));
    EXPECT_GE(callbackThreads.size(), 6u);  // at least one progress and one completion each
    for (auto id : callbackThreads) EXPECT_EQ(id, self);
}

TEST_F(WebRequestTest, AbortEndsARequestInFlightAndMisuseThrows) {
    server.Handle("GET", "/slow", HttpResponse{200, {}, "late", 5000ms});
    auto request = WebRequest::Get(server.Url("/slow"));
    int completions = 0;
    request->OnComplete([&](WebRequest&) { ++completions; });
    request->Send();
    EXPECT_THROW(request->Send(), std::logic_error);
    EXPECT_THROW(request->SetTimeout(1), std::logic_error);
    ASSERT_TRUE(server.WaitForRequests(1, 5s));
    request->Abort();
    request->Abort();
    ASSERT_TRUE(PumpUntilDone(*request));
    EXPECT_EQ(request->Error(), WebError::Aborted);
    EXPECT_EQ(completions, 1);
    request->Abort();  // done: nothing changes
    EXPECT_EQ(request->Error(), WebError::Aborted);

    auto unsent = WebRequest::Get(server.Url("/slow"));
    bool called = false;
    unsent->OnComplete([&](WebRequest&) { called = true; });
    unsent->Abort();
    EXPECT_TRUE(unsent->IsDone());
    EXPECT_EQ(unsent->Error(), WebError::Aborted);
    EXPECT_THROW(unsent->Send(), std::logic_error);
    WebRequests::Pump();
    EXPECT_FALSE(called);
}

TEST_F(WebRequestTest, ShutdownEndsPendingRequestsSilentlyAndServiceRestarts) {
    server.Handle("GET", "/slow", HttpResponse{200, {}, "late", 5000ms});
    server.Handle("GET", "/fast", HttpResponse{200, {}, "fast"});
    bool called = false;
    auto pending = WebRequest::Get(server.Url("/slow"));
    // The callback holds its own request: the service must still release it.
    pending->OnComplete([&called, pending](WebRequest&) { called = true; });
    pending->Send();
    ASSERT_TRUE(server.WaitForRequests(1, 5s));
    WebRequests::Shutdown();
    EXPECT_TRUE(pending->IsDone());
    EXPECT_EQ(pending->Error(), WebError::Aborted);
    EXPECT_EQ(WebRequests::ActiveCount(), 0u);
    WebRequests::Pump();
    EXPECT_FALSE(called);

    auto again = WebRequest::Get(server.Url("/fast"));
    again->Send();
    ASSERT_TRUE(PumpUntilDone(*again));
    EXPECT_EQ(again->Text(), "fast");
}

TEST_F(WebRequestTest, ProgressCountsLargeTransfersBothWays) {
    const std::string big(2 * 1024 * 1024, 'b');
    server.Handle("GET", "/big", HttpResponse{200, {}, big});
    server.Handle("POST", "/upload", HttpResponse{204, {}, ""});
    auto download = WebRequest::Get(server.Url("/big"));
    std::vector<std::uint64_t> seen;
    download->OnProgress([&](WebRequest& r) { seen.push_back(r.DownloadedBytes()); });
    auto upload =
        WebRequest::Post(server.Url("/upload"), std::string(1024 * 1024, 'u'), "application/octet-stream");
    download->Send();
    upload->Send();
    ASSERT_TRUE(PumpUntil([&] { return download->IsDone() && upload->IsDone(); }));

    EXPECT_EQ(download->Error(), WebError::None);
    EXPECT_EQ(download->Text().size(), big.size());
    EXPECT_EQ(download->DownloadedBytes(), big.size());
    EXPECT_EQ(download->ExpectedBytes(), static_cast<std::int64_t>(big.size()));
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_LE(seen.back(), big.size());

    EXPECT_EQ(upload->ResponseCode(), 204);
    EXPECT_EQ(upload->UploadedBytes(), 1024u * 1024u);
    EXPECT_FLOAT_EQ(upload->UploadProgress(), 1.0f);
}

TEST_F(WebRequestTest, RedirectsAreFollowedAndReportTheFinalAnswer) {
    server.Handle("GET", "/old", HttpResponse{302, {{"Location", "/new"}, {"X-Hop", "1"}}, ""});
    server.Handle("GET", "/new", HttpResponse{200, {{"X-Final", "1"}}, "moved"});
    server.Handle("GET", "/elsewhere", HttpResponse{302, {{"Location", "ftp://127.0.0.1/x"}}, ""});
    auto request = WebRequest::Get(server.Url("/old"));
    auto refused = WebRequest::Get(server.Url("/elsewhere"));
    request->Send();
    refused->Send();
    ASSERT_TRUE(PumpUntil([&] { return request->IsDone() && refused->IsDone(); }));
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_EQ(request->Text(), "moved");
    EXPECT_TRUE(request->GetResponseHeader("X-Final").has_value());
    EXPECT_FALSE(request->GetResponseHeader("X-Hop").has_value());
    // A redirect may not lead away from http and https either.
    EXPECT_EQ(refused->Error(), WebError::ConnectionError);
}

TEST_F(WebRequestTest, TheFrameLoopDeliversAtTheStartOfEachStep) {
    server.Handle("GET", "/f", HttpResponse{200, {}, "frame"});
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // An engine reset drops every frame hook; the next Send registers the pump again.
        engine::Engine::Reset();
        auto request = WebRequest::Get(server.Url("/f"));
        request->Send();
        ASSERT_TRUE(WebRequests::WaitForResult(5s));
        EXPECT_FALSE(request->IsDone());
        engine::Engine::Step(1.0f / 60.0f);
        EXPECT_TRUE(request->IsDone());
        EXPECT_EQ(request->Text(), "frame");
    }
    engine::Engine::Reset();
}

}  // namespace

TEST_F(WebRequestTest, PerRequestLimitsAndRedirectRuleApplyToThatRequestOnly) {
    server.Handle("GET", "/old", HttpResponse{302, {{"Location", "/new"}}, ""});
    server.Handle("GET", "/new", HttpResponse{200, {}, "moved"});
    server.Handle("GET", "/big", HttpResponse{200, {}, std::string(4096, 'b')});
    HttpResponse slow{200, {}, "late"};
    slow.delay = 3s;
    server.Handle("GET", "/slow", slow);

    auto unfollowed = WebRequest::Get(server.Url("/old"));
    unfollowed->SetFollowRedirects(false);
    auto capped = WebRequest::Get(server.Url("/big"));
    capped->SetMaxResponseBytes(1000);
    auto uncapped = WebRequest::Get(server.Url("/big"));
    auto stalled = WebRequest::Get(server.Url("/slow"));
    stalled->SetLowSpeed(64, 1).SetConnectTimeout(5);
    for (auto* r : {&unfollowed, &capped, &uncapped, &stalled}) (*r)->Send();
    ASSERT_TRUE(PumpUntil([&] {
        return unfollowed->IsDone() && capped->IsDone() && uncapped->IsDone() && stalled->IsDone();
    }));

    // A 3xx that is not followed arrives as it is, as a success of the transport.
    EXPECT_EQ(unfollowed->Error(), WebError::None);
    EXPECT_EQ(unfollowed->ResponseCode(), 302);
    EXPECT_EQ(capped->Error(), WebError::ConnectionError);
    EXPECT_EQ(capped->ErrorText(), "response body too large");
    EXPECT_EQ(uncapped->Error(), WebError::None);
    EXPECT_EQ(uncapped->Text().size(), 4096u);
    EXPECT_EQ(stalled->Error(), WebError::TimedOut);
}

TEST_F(WebRequestTest, BodiesWithoutContentTypeCarryOnlyTheHeadersSet) {
    server.Handle("*", "/raw", HttpResponse{200, {}, "ok"});
    auto post = WebRequest::Post(server.Url("/raw"), "abc", std::nullopt);
    auto put = WebRequest::Put(server.Url("/raw"), "", std::nullopt);
    put->SetRequestHeader("X-One", "1");
    post->Send();
    put->Send();
    ASSERT_TRUE(PumpUntil([&] { return post->IsDone() && put->IsDone(); }));
    ASSERT_EQ(server.RequestCount(), 2u);
    for (const auto& request : server.Requests()) {
        EXPECT_FALSE(request.HasHeader("Content-Type")) << request.method;
        EXPECT_FALSE(request.HasHeader("Accept")) << request.method;
        EXPECT_FALSE(request.HasHeader("User-Agent")) << request.method;
        for (const auto& [name, value] : request.headers) {
            const bool known = name == "Host" || name == "Content-Length" || name == "X-One";
            EXPECT_TRUE(known) << request.method << " carried " << name;
        }
    }
}
