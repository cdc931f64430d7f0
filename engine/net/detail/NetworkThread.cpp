#include "engine/net/detail/NetworkThread.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine::detail {

namespace {

constexpr long kMaxRedirects = 10;

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
        s.remove_suffix(1);
    }
    return s;
}

CURLM* Multi(void* multi) {
    return static_cast<CURLM*>(multi);
}

}  // namespace

// The network thread's own record of a running transfer: the curl handles and the destination.
struct NetworkThread::Active {
    std::shared_ptr<Transfer> transfer;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string statusLine;

    // File downloads: whether the answer goes to the file is decided at its first body byte (or
    // at the end for an empty body), from the status: error answers stay in memory.
    bool wantsFile = false;
    bool destinationChosen = false;
    bool toFile = false;
    std::FILE* file = nullptr;
    std::string tempPath;

    // Set when our own write failed; the transfer then ends with this text.
    std::string writeError;

    ~Active() {
        if (file) std::fclose(file);
        if (!tempPath.empty()) {
            std::error_code ignored;
            std::filesystem::remove(tempPath, ignored);
        }
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }

    bool OpenTempFile() {
        tempPath = transfer->config.filePath + "." + std::to_string(transfer->id) + ".part";
        file = std::fopen(tempPath.c_str(), "wb");
        if (!file) {
            writeError = "cannot write " + transfer->config.filePath + ": " + std::strerror(errno);
            tempPath.clear();
            return false;
        }
        return true;
    }

    void ChooseDestination() {
        if (destinationChosen) return;
        destinationChosen = true;
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        toFile = wantsFile && code < 400;
    }

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Active*>(user);
        const std::size_t length = size * count;
        self->ChooseDestination();
        if (self->toFile) {
            if (!self->file && !self->OpenTempFile()) return 0;
            if (std::fwrite(data, 1, length, self->file) != length) {
                self->writeError =
                    "cannot write " + self->transfer->config.filePath + ": " + std::strerror(errno);
                return 0;
            }
        } else {
            std::string& body = self->transfer->result.body;
            if (body.size() + length > self->transfer->config.maxResponseBytes) {
                self->writeError = "response body too large";
                return 0;
            }
            body.append(data, length);
        }
        self->transfer->downloaded.fetch_add(length, std::memory_order_relaxed);
        return length;
    }

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Active*>(user);
        const std::size_t length = size * count;
        std::string_view line = Trim(std::string_view(data, length));
        if (line.starts_with("HTTP/")) {
            // A new answer begins (after a redirect or an interim 100 answer): only the headers of
            // the last answer are reported.
            self->statusLine = std::string(line);
            self->transfer->result.headers.clear();
        } else if (auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
            self->transfer->result.headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                                                        std::string(Trim(line.substr(colon + 1))));
        }
        return length;
    }

    static int OnProgress(void* user, curl_off_t downloadTotal, curl_off_t, curl_off_t uploadTotal,
                          curl_off_t uploadNow) {
        auto* self = static_cast<Active*>(user);
        self->transfer->expected.store(downloadTotal > 0 ? downloadTotal : -1, std::memory_order_relaxed);
        self->transfer->uploadTotal.store(uploadTotal > 0 ? uploadTotal : -1, std::memory_order_relaxed);
        self->transfer->uploaded.store(static_cast<std::uint64_t>(std::max<curl_off_t>(uploadNow, 0)),
                                       std::memory_order_relaxed);
        return 0;
    }
};

NetworkThread::NetworkThread() {
    m_multi = curl_multi_init();
    if (!m_multi) throw std::runtime_error("libcurl could not create a multi handle");
    m_thread = std::thread([this] { Run(); });
}

NetworkThread::~NetworkThread() {
    Stop();
    if (m_multi) curl_multi_cleanup(Multi(m_multi));
}

void NetworkThread::Submit(std::shared_ptr<Transfer> transfer) {
    {
        std::lock_guard lock(m_mutex);
        m_submitted.push_back(std::move(transfer));
    }
    curl_multi_wakeup(Multi(m_multi));
}

void NetworkThread::Abort(std::uint64_t id) {
    {
        std::lock_guard lock(m_mutex);
        m_aborts.push_back(id);
    }
    curl_multi_wakeup(Multi(m_multi));
}

std::vector<std::shared_ptr<Transfer>> NetworkThread::TakeFinished() {
    std::lock_guard lock(m_mutex);
    std::vector<std::shared_ptr<Transfer>> out;
    out.swap(m_finished);
    return out;
}

bool NetworkThread::WaitForFinished(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_finishedChanged.wait_for(lock, timeout, [this] { return !m_finished.empty(); });
}

void NetworkThread::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    if (m_thread.joinable()) {
        curl_multi_wakeup(Multi(m_multi));
        m_thread.join();
    }
}

void NetworkThread::PostFinished(std::shared_ptr<Transfer> transfer) {
    {
        std::lock_guard lock(m_mutex);
        m_finished.push_back(std::move(transfer));
    }
    m_finishedChanged.notify_all();
}

void NetworkThread::StartTransfer(std::shared_ptr<Transfer> transfer,
                                  std::vector<std::unique_ptr<Active>>& active) {
    auto a = std::make_unique<Active>();
    a->transfer = std::move(transfer);
    a->easy = curl_easy_init();
    if (!a->easy) {
        a->transfer->result.error = WebError::ConnectionError;
        a->transfer->result.errorText = "libcurl could not create a request";
        PostFinished(a->transfer);
        return;
    }
    const TransferConfig& config = a->transfer->config;
    CURL* easy = a->easy;
    curl_easy_setopt(easy, CURLOPT_URL, config.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, config.followRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, a->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, a.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Active::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, a.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Active::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, a.get());
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Active::OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, a.get());
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    if (config.timeoutSeconds > 0) {
        const double ms = std::min(config.timeoutSeconds * 1000.0, 2147483647.0);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(std::ceil(ms))));
    }
    if (config.connectTimeoutSeconds > 0) {
        const double ms = std::min(config.connectTimeoutSeconds * 1000.0, 2147483647.0);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, static_cast<long>(std::ceil(ms))));
    }
    if (config.lowSpeedBytes > 0 && config.lowSpeedSeconds > 0) {
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, config.lowSpeedBytes);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, config.lowSpeedSeconds);
    }

    if (config.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        // POST, PUT and DELETE: the body (possibly empty) is sent from our buffer, which lives as
        // long as the transfer; the method word is set explicitly for all but POST.
        if (config.hasBody) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(config.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, config.body.data());
        }
        if (config.method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, config.method.c_str());
    }

    for (const auto& [name, value] : config.headers) {
        // "Name;" is curl's way of sending a header with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        a->headers = curl_slist_append(a->headers, line.c_str());
    }
    // No "Expect: 100-continue" round trip before bodies: our servers answer at once. Nor the
    // headers libcurl would add of its own ("Accept: */*", a form content type for a body sent
    // without one): a request carries only the headers set, "Host" and "Content-Length".
    a->headers = curl_slist_append(a->headers, "Expect:");
    auto isSet = [&config](std::string_view wanted) {
        for (const auto& header : config.headers) {
            if (header.first.size() != wanted.size()) continue;
            bool same = true;
            for (std::size_t i = 0; i < wanted.size() && same; ++i)
                same = std::tolower(static_cast<unsigned char>(header.first[i])) ==
                       std::tolower(static_cast<unsigned char>(wanted[i]));
            if (same) return true;
        }
        return false;
    };
    if (!isSet("accept")) a->headers = curl_slist_append(a->headers, "Accept:");
    if (config.hasBody && !isSet("content-type")) a->headers = curl_slist_append(a->headers, "Content-Type:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, a->headers);

    a->wantsFile = !config.filePath.empty();

    if (curl_multi_add_handle(Multi(m_multi), easy) != CURLM_OK) {
        a->transfer->result.error = WebError::ConnectionError;
        a->transfer->result.errorText = "libcurl could not start the request";
        PostFinished(a->transfer);
        return;
    }
    active.push_back(std::move(a));
}

void NetworkThread::Finish(Active& a, int curlCode) {
    TransferResult& result = a.transfer->result;
    curl_easy_getinfo(a.easy, CURLINFO_RESPONSE_CODE, &result.responseCode);
    const auto code = static_cast<CURLcode>(curlCode);
    if (!a.writeError.empty()) {
        result.error = WebError::ConnectionError;
        result.errorText = a.writeError;
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        result.error = WebError::TimedOut;
        result.errorText = "Request timeout";
    } else if (code != CURLE_OK) {
        result.error = WebError::ConnectionError;
        result.errorText = a.errorBuffer[0] ? a.errorBuffer : curl_easy_strerror(code);
    } else if (result.responseCode >= 400) {
        result.error = WebError::ProtocolError;
        result.errorText =
            a.statusLine.empty() ? "HTTP " + std::to_string(result.responseCode) : a.statusLine;
    } else if (a.wantsFile) {
        // A successful answer with an empty body never wrote a byte: it still makes an empty file.
        a.ChooseDestination();
        if (!a.file && !a.OpenTempFile()) {
            result.error = WebError::ConnectionError;
            result.errorText = a.writeError;
        } else {
            const bool flushed = std::fclose(a.file) == 0;
            a.file = nullptr;
            std::error_code renameError;
            if (flushed) std::filesystem::rename(a.tempPath, a.transfer->config.filePath, renameError);
            if (!flushed || renameError) {
                result.error = WebError::ConnectionError;
                result.errorText = "cannot write " + a.transfer->config.filePath + ": " +
                                   (flushed ? renameError.message() : std::string(std::strerror(errno)));
            } else {
                a.tempPath.clear();  // renamed: nothing left to remove
            }
        }
    }

    curl_off_t length = -1;
    if (curl_easy_getinfo(a.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0) {
        a.transfer->expected.store(length, std::memory_order_relaxed);
    }
    curl_off_t uploaded = 0;
    if (curl_easy_getinfo(a.easy, CURLINFO_SIZE_UPLOAD_T, &uploaded) == CURLE_OK && uploaded >= 0) {
        a.transfer->uploaded.store(static_cast<std::uint64_t>(uploaded), std::memory_order_relaxed);
    }
}

void NetworkThread::Run() {
    std::vector<std::unique_ptr<Active>> active;
    auto endActive = [&](std::vector<std::unique_ptr<Active>>::iterator it, bool aborted) {
        curl_multi_remove_handle(Multi(m_multi), (*it)->easy);
        std::shared_ptr<Transfer> transfer = (*it)->transfer;
        active.erase(it);  // closes and removes a temporary file
        if (aborted) {
            transfer->result.error = WebError::Aborted;
            transfer->result.errorText = "Request aborted";
        }
        PostFinished(std::move(transfer));
    };

    for (;;) {
        std::vector<std::shared_ptr<Transfer>> submitted;
        std::vector<std::uint64_t> aborts;
        bool stop = false;
        {
            std::lock_guard lock(m_mutex);
            submitted.swap(m_submitted);
            aborts.swap(m_aborts);
            stop = m_stop;
        }
        if (stop) break;

        for (auto& transfer : submitted) {
            // An abort that arrived together with its transfer ends it before it starts.
            if (std::find(aborts.begin(), aborts.end(), transfer->id) != aborts.end()) {
                transfer->result.error = WebError::Aborted;
                transfer->result.errorText = "Request aborted";
                PostFinished(std::move(transfer));
                continue;
            }
            StartTransfer(std::move(transfer), active);
        }
        for (std::uint64_t id : aborts) {
            auto it =
                std::find_if(active.begin(), active.end(), [id](auto& a) { return a->transfer->id == id; });
            if (it != active.end()) endActive(it, true);
        }

        int running = 0;
        curl_multi_perform(Multi(m_multi), &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(Multi(m_multi), &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            const CURLcode result = message->data.result;
            auto it = std::find_if(active.begin(), active.end(), [easy](auto& a) { return a->easy == easy; });
            if (it == active.end()) continue;
            Finish(**it, result);
            endActive(it, false);
        }
        curl_multi_poll(Multi(m_multi), nullptr, 0, 1000, nullptr);
    }

    // Stopping: everything still running is cancelled; its temporary files go with it.
    for (auto& a : active) curl_multi_remove_handle(Multi(m_multi), a->easy);
    active.clear();
}

}  // namespace engine::detail
