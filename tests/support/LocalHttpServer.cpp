#include "tests/support/LocalHttpServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <exception>
#include <stdexcept>
#include <thread>

namespace test_support {

namespace {

constexpr std::size_t kMaxBodyBytes = 64 * 1024 * 1024;
constexpr const char* kLoopback = "127.0.0.1";

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool StatusHasNoBody(int status) {
    return (status >= 100 && status < 200) || status == 204 || status == 304;
}

// Runs each connection on a thread of its own (cpp-httplib's own pool has a fixed number of
// threads, which handlers that hold their answer could use up). Finished threads are joined as
// new connections come, the rest when the server stops.
class ThreadPerConnection final : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> task) override {
        JoinFinished();
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::thread thread([task = std::move(task), done] {
            task();
            done->store(true);
        });
        m_workers.push_back({std::move(thread), std::move(done)});
    }

    void shutdown() override {
        for (auto& worker : m_workers) worker.thread.join();
        m_workers.clear();
    }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void JoinFinished() {
        auto finished = std::partition(m_workers.begin(), m_workers.end(),
                                       [](const Worker& w) { return !w.done->load(); });
        for (auto it = finished; it != m_workers.end(); ++it) it->thread.join();
        m_workers.erase(finished, m_workers.end());
    }

    // Touched only by the server's accept thread: enqueue from its loop, shutdown at its end.
    std::vector<Worker> m_workers;
};

// The request as our handlers see it: the target as sent, and the client's headers without the
// connection details cpp-httplib adds to them.
HttpRequestRecord RecordOf(const httplib::Request& request) {
    HttpRequestRecord record;
    record.method = request.method;
    record.target = request.target;
    const std::size_t question = record.target.find('?');
    record.path = record.target.substr(0, question);
    if (question != std::string::npos) record.query = record.target.substr(question + 1);

    std::pair<std::string_view, std::string> added[] = {
        {"REMOTE_ADDR", request.remote_addr},
        {"REMOTE_PORT", std::to_string(request.remote_port)},
        {"LOCAL_ADDR", request.local_addr},
        {"LOCAL_PORT", std::to_string(request.local_port)},
    };
    bool dropped[std::size(added)] = {};
    for (const auto& [name, value] : request.headers) {
        bool fromServer = false;
        for (std::size_t i = 0; i < std::size(added) && !fromServer; ++i) {
            if (!dropped[i] && name == added[i].first && value == added[i].second)
                fromServer = dropped[i] = true;
        }
        if (!fromServer) record.headers.emplace_back(name, value);
    }
    record.body = request.body;
    return record;
}

// Fills cpp-httplib's answer from ours. A body goes through a content provider with its length:
// that way cpp-httplib never compresses it, and a broken transfer can stop mid-body (a provider
// that returns false makes cpp-httplib drop the connection after the bytes written so far).
void WriteAnswer(const HttpResponse& answer, httplib::Response& out) {
    out.status = answer.status;
    std::string contentType;
    bool hasContentType = false;
    for (const auto& [name, value] : answer.headers) {
        if (EqualNoCase(name, "Content-Length") || EqualNoCase(name, "Connection")) continue;
        if (EqualNoCase(name, "Content-Type")) {
            if (!hasContentType) contentType = value;
            hasContentType = true;
            continue;
        }
        out.set_header(name, value);
    }
    if (StatusHasNoBody(answer.status) || answer.body.empty()) {
        if (hasContentType) out.set_header("Content-Type", contentType);
        return;
    }
    auto body = std::make_shared<const std::string>(answer.body);
    const std::size_t sent = std::min(answer.breakAfter.value_or(body->size()), body->size());
    out.set_content_provider(body->size(), contentType,
                             [body, sent](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 if (offset >= sent) return false;
                                 return sink.write(body->data() + offset, std::min(length, sent - offset));
                             });
}

// A body that its handler sent without a Content-Type goes to the provider with an empty one (else
// cpp-httplib would add "text/plain"); it is taken out again before the answer is written.
void DropEmptyContentType(httplib::Response& out) {
    for (auto it = out.headers.begin(); it != out.headers.end();) {
        it = EqualNoCase(it->first, "Content-Type") && it->second.empty() ? out.headers.erase(it) : std::next(it);
    }
}

}  // namespace

// A cpp-httplib server bound to a free loopback port, serving on a thread of its own from the
// moment it is made until Stop.
class LoopbackListener {
public:
    explicit LoopbackListener(const std::function<void(httplib::Server&)>& configure) {
        m_server.new_task_queue = [] { return new ThreadPerConnection; };
        configure(m_server);
        m_port = m_server.bind_to_any_port(kLoopback);
        if (m_port <= 0) throw std::runtime_error("LocalHttpServer: cannot listen on 127.0.0.1");
        m_thread = std::thread([this] {
            m_server.listen_after_bind();
            m_ended.store(true);
        });
        // stop() only acts on a server whose loop has started.
        while (!m_server.is_running() && !m_ended.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackListener() { Stop(); }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int Port() const { return m_port; }

    // Closes the listening socket and waits for every connection's thread.
    void Stop() {
        m_server.stop();
        if (m_thread.joinable()) m_thread.join();
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::atomic<bool> m_ended{false};
    std::thread m_thread;
};

std::string HttpRequestRecord::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (EqualNoCase(key, name)) return value;
    }
    return {};
}

bool HttpRequestRecord::HasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return EqualNoCase(h.first, name); });
}

LocalHttpServer::LocalHttpServer() {
    m_listener = std::make_unique<LoopbackListener>([this](httplib::Server& server) {
        // One request per connection: a stopping server never waits for an idle kept-alive client.
        server.set_keep_alive_max_count(1);
        server.set_payload_max_length(kMaxBodyBytes);
        // Every path of every method reaches Serve, which looks up our own routes.
        const std::string any = R"([\s\S]*)";
        const auto serve = [this](const httplib::Request& request, httplib::Response& response) {
            Serve(request, response);
        };
        server.Get(any, serve);
        server.Post(any, serve);
        server.Put(any, serve);
        server.Patch(any, serve);
        server.Delete(any, serve);
        server.Options(any, serve);
        server.set_post_routing_handler(
            [](const httplib::Request&, httplib::Response& response) { DropEmptyContentType(response); });
    });
}

LocalHttpServer::~LocalHttpServer() {
    Stop();
}

void LocalHttpServer::Handle(std::string method, std::string path, Handler handler) {
    std::lock_guard lock(m_mutex);
    for (auto& route : m_routes) {
        if (route.method == method && route.path == path) {
            route.handler = std::move(handler);
            return;
        }
    }
    m_routes.push_back({std::move(method), std::move(path), std::move(handler)});
}

void LocalHttpServer::Handle(std::string method, std::string path, HttpResponse response) {
    Handle(std::move(method), std::move(path), [response](const HttpRequestRecord&) { return response; });
}

void LocalHttpServer::SetFallback(Handler handler) {
    std::lock_guard lock(m_mutex);
    m_fallback = std::move(handler);
}

int LocalHttpServer::Port() const {
    return m_listener->Port();
}

std::string LocalHttpServer::BaseUrl() const {
    return std::string("http://") + kLoopback + ":" + std::to_string(Port());
}

std::string LocalHttpServer::Url(std::string_view path) const {
    return BaseUrl() + std::string(path);
}

std::vector<HttpRequestRecord> LocalHttpServer::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::size_t LocalHttpServer::RequestCount() const {
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

bool LocalHttpServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
}

void LocalHttpServer::ClearRequests() {
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

void LocalHttpServer::Stop() {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) return;
        m_stopping = true;
    }
    // Cuts short every delay, so the connections' threads can end.
    m_changed.notify_all();
    m_listener->Stop();
}

bool LocalHttpServer::WaitDelay(std::chrono::milliseconds delay) {
    std::unique_lock lock(m_mutex);
    return !m_changed.wait_for(lock, delay, [this] { return m_stopping; });
}

HttpResponse LocalHttpServer::Answer(const HttpRequestRecord& request) {
    Handler handler;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& route : m_routes) {
            if ((route.method == "*" || route.method == request.method) && route.path == request.path) {
                handler = route.handler;
                break;
            }
        }
        if (!handler) handler = m_fallback;
    }
    if (!handler) return {404, {{"Content-Type", "text/plain"}}, "not found"};
    try {
        return handler(request);
    } catch (const std::exception& e) {
        return {500, {{"Content-Type", "text/plain"}}, std::string("handler failed: ") + e.what()};
    }
}

void LocalHttpServer::Serve(const httplib::Request& request, httplib::Response& response) {
    HttpRequestRecord record = RecordOf(request);
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(record);
    }
    m_changed.notify_all();

    HttpResponse answer = Answer(record);
    if (answer.delay.count() > 0 && !WaitDelay(answer.delay)) {
        // Stopped while waiting: the answer is announced but never arrives.
        answer = HttpResponse{503, {}, "stopped", {}, 0};
    }
    WriteAnswer(answer, response);
}

int ClosedLoopbackPort() {
    LoopbackListener listener([](httplib::Server&) {});
    const int port = listener.Port();
    listener.Stop();
    return port;
}

}  // namespace test_support
