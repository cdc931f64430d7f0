/*
 * Answers HTTP GET requests with files below a root folder, and can spoil answers on purpose by
 * rules matched on the path prefix. Start binds the port and runs the listener on its own thread;
 * the handler first asks FindFault, which logs the path and picks a rule, then checks the path and
 * reads the file anew for each request. One mutex guards the rules, the log and the stop flag,
 * because handlers run beside the callers that change them.
 */
#include "tools/content-server/ContentServer.h"

#include <httplib.h>

#include <fstream>
#include <sstream>

namespace contentserver {

bool IsSafeServedPath(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return false;
    std::size_t start = 0;
    // The bound is inclusive so that a trailing slash is seen as an empty last segment: "a/" has
    // size 2, the second pass starts at 2 and refuses it, while "a" ends with start at 2, past its
    // size of 1.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

ContentServer::ContentServer(std::filesystem::path root) : m_root(std::move(root)) {}

ContentServer::~ContentServer() { Stop(); }

std::string ContentServer::BaseUrl() const { return "http://" + m_host + ":" + std::to_string(m_port); }

void ContentServer::SetFault(const std::string& pathPrefix, Fault fault) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& r : m_rules) {
        // A prefix has at most one rule; setting it again also replaces its remaining count.
        if (r.prefix == pathPrefix) {
            r.fault = fault;
            return;
        }
    }
    m_rules.push_back(Rule{pathPrefix, fault});
}

void ContentServer::ClearFaults() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rules.clear();
}

std::vector<std::string> ContentServer::RequestLog() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log;
}

void ContentServer::ClearRequestLog() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_log.clear();
}

bool ContentServer::FindFault(const std::string& path, Fault& out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_log.push_back(path);
    Rule* best = nullptr;
    for (auto& r : m_rules)
        if (path.compare(0, r.prefix.size(), r.prefix) == 0 && r.fault.remaining != 0 &&
            (!best || r.prefix.size() > best->prefix.size()))
            best = &r;
    if (!best) return false;
    // A negative count never runs down. The count drops for each match, even if the answer turns
    // out to be a 404.
    if (best->fault.remaining > 0) --best->fault.remaining;
    out = best->fault;
    return true;
}

bool ContentServer::Start(int port, const std::string& host) {
    if (m_server) return false;
    m_host = host;
    m_server = std::make_unique<httplib::Server>();
    m_server->set_read_timeout(5, 0);
    m_server->set_write_timeout(5, 0);
    // One request per connection: a stopping server never waits for an idle kept-alive client.
    m_server->set_keep_alive_max_count(1);
    m_server->Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        Fault fault;
        const bool faulty = FindFault(req.path, fault);
        if (faulty && fault.kind == Fault::Kind::Fail) {
            res.status = fault.status;
            res.set_content("fault", "text/plain");
            return;
        }
        if (faulty && fault.kind == Fault::Kind::Stall) {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The wait releases the mutex, so other requests proceed during a stall; afterwards
            // the normal answer follows.
            m_stopped.wait_for(lock, fault.stall, [this] { return m_stopping; });
        }
        if (req.path == "/ping") {
            res.set_content("pong", "text/plain");
            return;
        }
        const std::string relative = req.path.size() > 1 ? req.path.substr(1) : "";
        static const char* folders[] = {"release/", "upgrade/", "test/", "upgradetest/"};
        bool known = false;
        for (const char* f : folders) known = known || relative.rfind(f, 0) == 0;
        // The IP-geolocation answer, so local play and tests can point the IP lookup here.
        known = known || relative == "json";
        std::error_code ec;
        const std::filesystem::path file = m_root / relative;
        // With the error code passed, a failed file lookup yields false and a 404 instead of an
        // exception.
        if (!known || !IsSafeServedPath(relative) || !std::filesystem::is_regular_file(file, ec)) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        std::ifstream in(file, std::ios::binary);
        std::ostringstream body;
        body << in.rdbuf();
        std::string content = body.str();
        if (faulty && fault.kind == Fault::Kind::Corrupt && !content.empty()) {
            // Flips at most 16 bytes from the middle and keeps the length: 100 bytes change at 50
            // to 65, 10 bytes at 5 to 9.
            for (std::size_t i = content.size() / 2; i < content.size() && i < content.size() / 2 + 16; ++i)
                content[i] = static_cast<char>(content[i] ^ 0x5a);
        }
        res.set_content(content, "application/octet-stream");
    });
    m_port = port == 0 ? m_server->bind_to_any_port(host) : (m_server->bind_to_port(host, port) ? port : -1);
    // Dropping the server after a failed bind lets Start be tried again.
    if (m_port <= 0) {
        m_server.reset();
        m_port = 0;
        return false;
    }
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    return true;
}

void ContentServer::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    // Stalled handlers must wake before the join, which would otherwise wait out their stall.
    m_stopped.notify_all();
    if (m_server) m_server->stop();
    if (m_thread.joinable()) m_thread.join();
    m_server.reset();
}

}  // namespace contentserver
