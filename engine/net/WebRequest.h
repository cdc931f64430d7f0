#pragma once
// One asynchronous HTTP request: GET, POST, PUT or DELETE, with request headers, an optional byte
// body (JSON text or a raw upload), a time-out, and the answer kept in memory or written to a file.
//
// Use from the main thread only:
//   auto req = engine::WebRequest::Get(url);
//   req->SetRequestHeader("Accept", "application/json").SetTimeout(10).OnComplete(
//       [](engine::WebRequest& r) { ... r.Error(), r.ResponseCode(), r.Text() ... });
//   req->Send();
// The transfer runs on the engine's network thread. Everything the main thread can see of it
// (IsDone, the result, the progress) changes only inside WebRequests::Pump, which the frame loop
// calls between frames, and the callbacks run there too, on the thread that pumps. A sent request
// stays alive until its completion has been delivered, so a caller may drop its pointer.
//
// Results: Error() is None for an answer with a status below 400, ProtocolError for an answer
// with status 400 or above (the body is still kept), ConnectionError when no answer came (refused
// connection, unknown host, broken transfer, a URL that is not http or https, a file that could
// not be written), TimedOut when the time-out ran out first, and Aborted after Abort or Shutdown.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class WebError { None, ConnectionError, ProtocolError, TimedOut, Aborted };

const char* ToString(WebError error);

using WebHeader = std::pair<std::string, std::string>;

namespace detail {
struct Transfer;
class WebService;
}  // namespace detail

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    using Ptr = std::shared_ptr<WebRequest>;
    using Callback = std::function<void(WebRequest&)>;

    static constexpr double kDefaultTimeoutSeconds = 30.0;
    // An answer kept in memory larger than this is refused: a broken or hostile server must not be
    // able to exhaust memory. Large content goes to files.
    static constexpr std::size_t kDefaultMaxResponseBytes = 256u * 1024u * 1024u;

    static Ptr Get(std::string url);
    // POST and PUT send `body` as it is (any bytes) with the given content type; with nullopt no
    // content type is sent at all (libcurl's own form type is suppressed too).
    static Ptr Post(std::string url, std::string body,
                    std::optional<std::string> contentType = std::string("application/json"));
    static Ptr Put(std::string url, std::string body,
                   std::optional<std::string> contentType = std::string("application/json"));
    static Ptr Delete(std::string url);

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& Method() const;
    const std::string& Url() const;

    // Configuration, before Send (afterwards these throw std::logic_error). A header replaces an
    // earlier one of the same name (names compare without case). A name that is not an HTTP token
    // or a value with a line break or other control character is refused with an error line that
    // names the header but never shows its value.
    WebRequest& SetRequestHeader(std::string_view name, std::string_view value);
    // Seconds the whole transfer may take; 0 means no limit. Negative or non-finite values are
    // ignored. The default is kDefaultTimeoutSeconds.
    WebRequest& SetTimeout(double seconds);
    double Timeout() const;
    // Seconds the connection may take to be made; 0 (the default) leaves libcurl's own limit.
    WebRequest& SetConnectTimeout(double seconds);
    // An answer slower than `bytesPerSecond` for `seconds` in a row ends as TimedOut; 0 for
    // either turns the rule off (the default).
    WebRequest& SetLowSpeed(long bytesPerSecond, long seconds);
    // The largest answer kept in memory; a larger one ends as ConnectionError "response body too
    // large". 0 is ignored. The default is kDefaultMaxResponseBytes.
    WebRequest& SetMaxResponseBytes(std::size_t bytes);
    // Whether redirects are followed (up to 10, the default). Without, a 3xx answer is delivered
    // as it came.
    WebRequest& SetFollowRedirects(bool follow);
    // Writes a successful answer's body to `path`: it is written under a temporary name in the
    // same folder and renamed to `path` only when the transfer succeeded, so a failed download
    // never leaves a partial or replaced file. The folder must exist. An answer with an error
    // status is kept in memory (Text) and the file is left as it was.
    WebRequest& SetDownloadFile(std::string path);
    // Called once when the request has finished, in whatever way.
    WebRequest& OnComplete(Callback callback);
    // Called from the pump whenever the transferred byte counts have changed since the last pump.
    WebRequest& OnProgress(Callback callback);

    // Starts the transfer. A request can be sent once; sending it again throws std::logic_error.
    // An address that is not http or https fails at once as a ConnectionError (delivered on the
    // next pump, like every result).
    void Send();
    // Ends a sent request that has not finished yet: it is delivered as Aborted on the next pump
    // (a transfer that had already finished keeps its result). An unsent request becomes done and
    // Aborted at once, without callbacks. Calling it again or on a done request does nothing.
    void Abort();

    bool IsSent() const { return m_sent; }
    bool IsDone() const { return m_done; }
    WebError Error() const;
    bool Succeeded() const { return m_done && Error() == WebError::None; }
    // A short description of the error; empty on success.
    const std::string& ErrorText() const;
    // The HTTP status of the (last) answer; 0 when no answer came.
    long ResponseCode() const;
    const std::vector<WebHeader>& ResponseHeaders() const;
    // The value of a response header, names compared without case.
    std::optional<std::string> GetResponseHeader(std::string_view name) const;
    // The answer's body when it was kept in memory (not for a successful file download).
    const std::string& Text() const;

    // Progress as of the last pump.
    std::uint64_t DownloadedBytes() const;
    // The announced body length, or -1 while it is unknown.
    std::int64_t ExpectedBytes() const;
    // 0 to 1; 1 once the request succeeded.
    float DownloadProgress() const;
    std::uint64_t UploadedBytes() const;
    float UploadProgress() const;

private:
    friend class detail::WebService;

    WebRequest(std::string method, std::string url);
    void RequireUnsent(const char* operation) const;

    std::shared_ptr<detail::Transfer> m_transfer;
    Callback m_onComplete;
    Callback m_onProgress;
    bool m_sent = false;
    bool m_done = false;
};

}  // namespace engine
