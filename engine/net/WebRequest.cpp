/*
 * Collects a request's settings in a shared `Transfer`, hands the request to `detail::WebService`
 * to be run or aborted, and reads the outcome back from the same `Transfer`. Settings can change
 * only while the request is neither sent nor done, which `RequireUnsent` enforces by throwing.
 * Result getters give empty or zero values until `m_done` is set, whereas the progress getters
 * read the `shown` counts at any time.
 */
#include "engine/net/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/net/detail/Transfer.h"
#include "engine/net/detail/WebService.h"

namespace engine {

namespace {

// The casts matter: `std::tolower` is undefined for a negative value, which a plain char above
// 0x7f can be.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// An HTTP header name is a token: visible ASCII without separators.
bool IsHeaderName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        // Shuts out control characters, the space, DEL and every byte from 0x80 up. Without the
        // cast, such high bytes could be negative and the comparisons would depend on the
        // platform's char.
        if (u <= 0x20 || u >= 0x7f) return false;
        if (std::string_view("()<>@,;:\\\"/[]?={}").find(c) != std::string_view::npos) return false;
    }
    return true;
}

// A value may hold any text but no control character other than a tab: a line break would let
// the value start a header (or a body) of its own.
bool IsHeaderValue(std::string_view value) {
    for (char c : value) {
        auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass, so UTF-8 text is accepted, and so is an empty value.
        if ((u < 0x20 && c != '\t') || u == 0x7f) return false;
    }
    return true;
}

// Getters that return a reference need a string that outlives the call when there is no result to
// refer to.
const std::string& Empty() {
    static const std::string empty;
    return empty;
}

}  // namespace

const char* ToString(WebError error) {
    switch (error) {
        case WebError::None:
            return "None";
        case WebError::ConnectionError:
            return "ConnectionError";
        case WebError::ProtocolError:
            return "ProtocolError";
        case WebError::TimedOut:
            return "TimedOut";
        case WebError::Aborted:
            return "Aborted";
    }
    return "Unknown";
}

WebRequest::WebRequest(std::string method, std::string url)
    : m_transfer(std::make_shared<detail::Transfer>()) {
    m_transfer->config.method = std::move(method);
    m_transfer->config.url = std::move(url);
}

WebRequest::~WebRequest() = default;

WebRequest::Ptr WebRequest::Get(std::string url) {
    // The constructor is private, so `std::make_shared` could not reach it; the pointer is built
    // from `new` instead.
    return Ptr(new WebRequest("GET", std::move(url)));
}

WebRequest::Ptr WebRequest::Post(std::string url, std::string body, std::optional<std::string> contentType) {
    Ptr request(new WebRequest("POST", std::move(url)));
    request->m_transfer->config.body = std::move(body);
    // Set apart from the text itself, so that an empty body still counts as a body.
    request->m_transfer->config.hasBody = true;
    // The content type passes the same checks as any header: an invalid one is logged and left
    // out, and the request is still returned.
    if (contentType) request->SetRequestHeader("Content-Type", *contentType);
    return request;
}

WebRequest::Ptr WebRequest::Put(std::string url, std::string body, std::optional<std::string> contentType) {
    Ptr request(new WebRequest("PUT", std::move(url)));
    request->m_transfer->config.body = std::move(body);
    request->m_transfer->config.hasBody = true;
    if (contentType) request->SetRequestHeader("Content-Type", *contentType);
    return request;
}

WebRequest::Ptr WebRequest::Delete(std::string url) {
    return Ptr(new WebRequest("DELETE", std::move(url)));
}

const std::string& WebRequest::Method() const {
    return m_transfer->config.method;
}
const std::string& WebRequest::Url() const {
    return m_transfer->config.url;
}

void WebRequest::RequireUnsent(const char* operation) const {
    // `m_done` is tested as well because aborting an unsent request sets it without `m_sent`.
    if (m_sent || m_done)
        throw std::logic_error(std::string("WebRequest::") + operation + " after Send or Abort");
}

WebRequest& WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
    RequireUnsent("SetRequestHeader");
    // A refused header changes nothing: an earlier value under the same name stays, and the chain
    // of calls can go on.
    if (!IsHeaderName(name) || !IsHeaderValue(value)) {
        // The value is not shown: headers carry tokens.
        Log::Write(LogLevel::Error, "WebRequest: refused request header \"" +
                                        std::string(IsHeaderName(name) ? name : "(invalid name)") +
                                        "\": invalid characters");
        return *this;
    }
    auto& headers = m_transfer->config.headers;
    for (auto& header : headers) {
        if (EqualNoCase(header.first, name)) {
            // Only the value is replaced. Setting "Accept" and then "ACCEPT" leaves one entry,
            // still spelled "Accept", in its old place and with the new value.
            header.second = std::string(value);
            return *this;
        }
    }
    headers.emplace_back(std::string(name), std::string(value));
    return *this;
}

WebRequest& WebRequest::SetTimeout(double seconds) {
    RequireUnsent("SetTimeout");
    // An ignored value leaves the previous setting in force, not the default.
    if (std::isfinite(seconds) && seconds >= 0) m_transfer->config.timeoutSeconds = seconds;
    return *this;
}

double WebRequest::Timeout() const {
    return m_transfer->config.timeoutSeconds;
}

WebRequest& WebRequest::SetConnectTimeout(double seconds) {
    RequireUnsent("SetConnectTimeout");
    if (std::isfinite(seconds) && seconds >= 0) m_transfer->config.connectTimeoutSeconds = seconds;
    return *this;
}

WebRequest& WebRequest::SetLowSpeed(long bytesPerSecond, long seconds) {
    RequireUnsent("SetLowSpeed");
    // The rule needs both numbers, so (100, 0) is stored as (0, 0); a negative number turns it off
    // too.
    const bool on = bytesPerSecond > 0 && seconds > 0;
    m_transfer->config.lowSpeedBytes = on ? bytesPerSecond : 0;
    m_transfer->config.lowSpeedSeconds = on ? seconds : 0;
    return *this;
}

WebRequest& WebRequest::SetMaxResponseBytes(std::size_t bytes) {
    RequireUnsent("SetMaxResponseBytes");
    if (bytes > 0) m_transfer->config.maxResponseBytes = bytes;
    return *this;
}

WebRequest& WebRequest::SetFollowRedirects(bool follow) {
    RequireUnsent("SetFollowRedirects");
    m_transfer->config.followRedirects = follow;
    return *this;
}

WebRequest& WebRequest::SetDownloadFile(std::string path) {
    RequireUnsent("SetDownloadFile");
    m_transfer->config.filePath = std::move(path);
    return *this;
}

WebRequest& WebRequest::OnComplete(Callback callback) {
    // No unsent check here or in `OnProgress`, so a callback can still be set or replaced after
    // `Send`.
    m_onComplete = std::move(callback);
    return *this;
}

WebRequest& WebRequest::OnProgress(Callback callback) {
    m_onProgress = std::move(callback);
    return *this;
}

void WebRequest::Send() {
    // Throws before the service sees the request, so a second `Send` cannot disturb the first.
    RequireUnsent("Send");
    detail::WebService::Get().Send(*this);
}

void WebRequest::Abort() {
    if (m_done) return;
    // An unsent request is finished here without the service, so no pump delivers it. Clearing the
    // callbacks also releases whatever they captured.
    if (!m_sent) {
        m_done = true;
        m_transfer->result.error = WebError::Aborted;
        m_transfer->result.errorText = "Request aborted";
        m_onComplete = nullptr;
        m_onProgress = nullptr;
        return;
    }
    detail::WebService::Get().Abort(*this);
}

// The result fields are the network thread's until the pump has delivered the request, so they
// are only read once the request is done.
WebError WebRequest::Error() const {
    return m_done ? m_transfer->result.error : WebError::None;
}
const std::string& WebRequest::ErrorText() const {
    return m_done ? m_transfer->result.errorText : Empty();
}
long WebRequest::ResponseCode() const {
    return m_done ? m_transfer->result.responseCode : 0;
}

const std::vector<WebHeader>& WebRequest::ResponseHeaders() const {
    static const std::vector<WebHeader> none;
    return m_done ? m_transfer->result.headers : none;
}

std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const {
    for (const auto& [key, value] : ResponseHeaders()) {
        // Returns a copy of the first match; when a header occurs several times, the others are
        // found only through `ResponseHeaders`. Before the request is done the list is empty and
        // the answer is nullopt.
        if (EqualNoCase(key, name)) return value;
    }
    return std::nullopt;
}

const std::string& WebRequest::Text() const {
    return m_done ? m_transfer->result.body : Empty();
}

std::uint64_t WebRequest::DownloadedBytes() const {
    return m_transfer->shown.downloaded;
}
std::int64_t WebRequest::ExpectedBytes() const {
    return m_transfer->shown.expected;
}

float WebRequest::DownloadProgress() const {
    // Success is tested first because a finished answer may have had no known length, or a length
    // of 0, and would otherwise show 0.
    if (Succeeded()) return 1.0f;
    const auto& shown = m_transfer->shown;
    if (shown.expected <= 0) return 0.0f;
    // 512 of 2048 bytes gives 0.25. The cap holds the result at 1 should more bytes arrive than
    // were announced. The division is done in double, as a float cannot hold large byte counts
    // exactly.
    return std::min(1.0f, static_cast<float>(static_cast<double>(shown.downloaded) / shown.expected));
}

std::uint64_t WebRequest::UploadedBytes() const {
    return m_transfer->shown.uploaded;
}

float WebRequest::UploadProgress() const {
    if (Succeeded()) return 1.0f;
    const auto& shown = m_transfer->shown;
    // Without a positive total there is nothing to divide by, so the value stays 0 and goes to 1
    // only on success.
    if (shown.uploadTotal <= 0) return 0.0f;
    return std::min(1.0f, static_cast<float>(static_cast<double>(shown.uploaded) / shown.uploadTotal));
}

}  // namespace engine
