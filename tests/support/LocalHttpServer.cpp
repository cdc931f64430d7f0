#include "tests/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <exception>
#include <stdexcept>

namespace test_support {

namespace {

constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
constexpr std::size_t kMaxBodyBytes = 64 * 1024 * 1024;

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

const char* Reason(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 409:
            return "Conflict";
        case 413:
            return "Payload Too Large";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

bool SendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Reads more bytes into `buffer`; false when the peer closed or the socket failed.
bool ReadMore(int fd, std::string& buffer) {
    char chunk[16 * 1024];
    for (;;) {
        ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(got));
        return true;
    }
}

bool HasNoBody(int status, std::string_view method) {
    return method == "HEAD" || (status >= 100 && status < 200) || status == 204 || status == 304;
}

std::string Serialize(const HttpResponse& response, std::string_view method, bool keepAlive) {
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers) {
        if (EqualNoCase(name, "Content-Length") || EqualNoCase(name, "Connection")) continue;
        out += name + ": " + value + "\r\n";
    }
    const bool noBody = HasNoBody(response.status, method);
    if (!noBody || method == "HEAD")
        out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "\r\n";
    if (!noBody) out += response.body;
    return out;
}

}  // namespace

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
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
        throw std::runtime_error(std::string("LocalHttpServer: socket: ") + std::strerror(errno));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listenFd, 64) != 0 ||
        ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        const std::string reason = std::strerror(errno);
        ::close(m_listenFd);
        throw std::runtime_error("LocalHttpServer: cannot listen on 127.0.0.1: " + reason);
    }
    m_port = ntohs(address.sin_port);
    m_acceptThread = std::thread([this] { AcceptLoop(); });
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

std::string LocalHttpServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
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
        // Unblocks every connection thread that waits in recv.
        for (int fd : m_openFds) ::shutdown(fd, SHUT_RDWR);
    }
    m_changed.notify_all();
    // Unblocks accept (Linux returns EINVAL from accept on a listening socket that was shut down).
    ::shutdown(m_listenFd, SHUT_RDWR);
    if (m_acceptThread.joinable()) m_acceptThread.join();
    ::close(m_listenFd);
    m_listenFd = -1;
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(m_mutex);
        connections.swap(m_connections);
    }
    for (auto& thread : connections) thread.join();
}

void LocalHttpServer::AcceptLoop() {
    for (;;) {
        int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        std::lock_guard lock(m_mutex);
        if (m_stopping) {
            if (fd >= 0) ::close(fd);
            return;
        }
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        m_openFds.push_back(fd);
        m_connections.emplace_back([this, fd] { Serve(fd); });
    }
}

void LocalHttpServer::CloseConnection(int fd) {
    std::lock_guard lock(m_mutex);
    m_openFds.erase(std::remove(m_openFds.begin(), m_openFds.end(), fd), m_openFds.end());
    ::close(fd);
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

void LocalHttpServer::Serve(int fd) {
    std::string buffer;
    for (;;) {
        std::size_t headerEnd;
        while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
            if (buffer.size() > kMaxHeaderBytes) {
                SendAll(fd, Serialize({431, {}, ""}, "GET", false));
                CloseConnection(fd);
                return;
            }
            if (!ReadMore(fd, buffer)) {
                CloseConnection(fd);
                return;
            }
        }

        HttpRequestRecord request;
        std::string_view head(buffer.data(), headerEnd);
        std::string_view requestLine = head.substr(0, head.find("\r\n"));
        const std::size_t firstSpace = requestLine.find(' ');
        const std::size_t secondSpace = requestLine.rfind(' ');
        if (firstSpace == std::string_view::npos || secondSpace <= firstSpace) {
            SendAll(fd, Serialize({400, {}, "bad request line"}, "GET", false));
            CloseConnection(fd);
            return;
        }
        request.method = std::string(requestLine.substr(0, firstSpace));
        request.target = std::string(requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1));
        // A copy: the views point into the read buffer, which is erased and grown below.
        const std::string version(requestLine.substr(secondSpace + 1));
        const std::size_t question = request.target.find('?');
        request.path = request.target.substr(0, question);
        if (question != std::string::npos) request.query = request.target.substr(question + 1);

        std::string_view lines = head.substr(std::min(head.size(), requestLine.size() + 2));
        while (!lines.empty()) {
            const std::size_t end = lines.find("\r\n");
            std::string_view line = lines.substr(0, end);
            lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 2);
            const std::size_t colon = line.find(':');
            if (colon == std::string_view::npos) continue;
            request.headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                                         std::string(Trim(line.substr(colon + 1))));
        }
        buffer.erase(0, headerEnd + 4);

        if (request.HasHeader("Transfer-Encoding")) {
            SendAll(fd,
                    Serialize({501, {}, "chunked request bodies are not supported"}, request.method, false));
            CloseConnection(fd);
            return;
        }
        std::size_t length = 0;
        const std::string lengthText = request.Header("Content-Length");
        if (!lengthText.empty()) {
            auto [ptr, ec] =
                std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
            if (ec != std::errc() || ptr != lengthText.data() + lengthText.size() || length > kMaxBodyBytes) {
                SendAll(fd, Serialize({413, {}, "bad body length"}, request.method, false));
                CloseConnection(fd);
                return;
            }
        }
        if (EqualNoCase(request.Header("Expect"), "100-continue"))
            SendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
        while (buffer.size() < length) {
            if (!ReadMore(fd, buffer)) {
                CloseConnection(fd);
                return;
            }
        }
        request.body = buffer.substr(0, length);
        buffer.erase(0, length);

        const bool keepAlive = version != "HTTP/1.0" && !EqualNoCase(request.Header("Connection"), "close");
        const std::string method = request.method;
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
        }
        m_changed.notify_all();

        HttpResponse response = Answer(request);
        if (response.delay.count() > 0 && !WaitDelay(response.delay)) {
            CloseConnection(fd);
            return;
        }
        std::string answer = Serialize(response, method, keepAlive);
        if (response.breakAfter && *response.breakAfter < response.body.size()) {
            answer.resize(answer.size() - response.body.size() + *response.breakAfter);
            SendAll(fd, answer);
            CloseConnection(fd);
            return;
        }
        if (!SendAll(fd, answer) || !keepAlive) {
            CloseConnection(fd);
            return;
        }
    }
}

int ClosedLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("ClosedLoopbackPort: socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("ClosedLoopbackPort: bind failed");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

}  // namespace test_support
