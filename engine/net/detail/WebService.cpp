#include "engine/net/detail/WebService.h"

#include <curl/curl.h>

#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequests.h"
#include "engine/net/WebUrl.h"

namespace engine::detail {

namespace {
// After the other start-of-frame hooks (input), so a frame's input is read before its results.
constexpr int kFrameHookOrder = 100;
}  // namespace

WebService& WebService::Get() {
    // Destroyed at exit, which stops and joins the network thread if the program did not.
    static WebService service;
    return service;
}

WebService::~WebService() {
    Shutdown(false);
}

void WebService::InstallFrameHook() {
    // Registered afresh with every request, which also covers an engine reset (it drops every
    // frame hook). Finished requests are delivered at the start of a frame, before the frame's
    // updates, so everything in that frame sees them.
    if (m_frameHook != 0) Engine::RemoveFrameHook(m_frameHook);
    m_frameHook = Engine::AddFrameHook(
        FramePhase::FrameStart, [] { WebService::Get().Pump(); }, kFrameHookOrder);
}

bool WebService::EnsureThread() {
    if (m_thread) return true;
    if (!m_curlReady) {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            Log::Write(LogLevel::Error, "WebRequest: libcurl could not be initialised");
            return false;
        }
        m_curlReady = true;
    }
    try {
        m_thread = std::make_unique<NetworkThread>();
    } catch (const std::exception& e) {
        Log::Write(LogLevel::Error, std::string("WebRequest: network thread not started: ") + e.what());
        return false;
    }
    return true;
}

void WebService::Send(WebRequest& request) {
    auto& transfer = request.m_transfer;
    transfer->id = ++m_nextId;
    request.m_sent = true;
    m_live[transfer->id] = request.shared_from_this();
    InstallFrameHook();

    if (!IsWebUrl(transfer->config.url)) {
        transfer->result.error = WebError::ConnectionError;
        transfer->result.errorText = "Unsupported URL: only http and https addresses are accepted";
        m_failedAtOnce.push_back(transfer);
        return;
    }
    if (!EnsureThread()) {
        transfer->result.error = WebError::ConnectionError;
        transfer->result.errorText = "Network unavailable: the network thread could not start";
        m_failedAtOnce.push_back(transfer);
        return;
    }
    m_thread->Submit(transfer);
}

void WebService::Abort(WebRequest& request) {
    const auto& transfer = request.m_transfer;
    for (const auto& failed : m_failedAtOnce) {
        if (failed == transfer) return;  // already finished; delivered as it is
    }
    if (m_thread) m_thread->Abort(transfer->id);
}

void WebService::Guarded(WebRequest& request, WebRequest::Callback& callback, const char* which) {
    try {
        callback(request);
    } catch (const std::exception& e) {
        Log::Write(LogLevel::Error, std::string("WebRequest: ") + which + " callback of " + request.Method() +
                                        " " + RedactUrl(request.Url()) + " threw: " + e.what());
    } catch (...) {
        Log::Write(LogLevel::Error, std::string("WebRequest: ") + which + " callback of " + request.Method() +
                                        " " + RedactUrl(request.Url()) + " threw an unknown exception");
    }
}

void WebService::Deliver(const std::shared_ptr<Transfer>& transfer) {
    auto it = m_live.find(transfer->id);
    if (it == m_live.end()) return;  // ended by a shutdown from an earlier callback of this pump
    WebRequest::Ptr request = std::move(it->second);
    m_live.erase(it);
    transfer->shown = transfer->Live();
    request->m_done = true;
    // Both callbacks are released once the request is done, so a callback that holds its own
    // request does not keep it alive for ever.
    WebRequest::Callback onComplete = std::move(request->m_onComplete);
    request->m_onComplete = nullptr;
    request->m_onProgress = nullptr;
    if (onComplete) Guarded(*request, onComplete, "completion");
}

void WebService::Pump() {
    if (m_pumping) return;  // a callback pumping again would deliver out of order
    m_pumping = true;

    // Progress first, so a request that finishes in this pump shows its last counts before its
    // completion. The list is copied: callbacks may send new requests.
    std::vector<WebRequest::Ptr> live;
    live.reserve(m_live.size());
    for (const auto& entry : m_live) live.push_back(entry.second);
    for (const auto& request : live) {
        if (request->m_done) continue;
        TransferProgress now = request->m_transfer->Live();
        if (now == request->m_transfer->shown) continue;
        request->m_transfer->shown = now;
        if (request->m_onProgress) {
            WebRequest::Callback onProgress = request->m_onProgress;
            Guarded(*request, onProgress, "progress");
        }
    }

    std::vector<std::shared_ptr<Transfer>> finished;
    finished.swap(m_failedAtOnce);
    if (m_thread) {
        for (auto& transfer : m_thread->TakeFinished()) finished.push_back(std::move(transfer));
    }
    for (const auto& transfer : finished) Deliver(transfer);

    m_pumping = false;
}

bool WebService::WaitForResult(std::chrono::milliseconds timeout) {
    if (!m_failedAtOnce.empty()) return true;
    if (!m_thread) return false;
    return m_thread->WaitForFinished(timeout);
}

void WebService::Shutdown(bool removeFrameHook) {
    if (removeFrameHook && m_frameHook != 0) Engine::RemoveFrameHook(m_frameHook);
    m_frameHook = 0;
    if (m_thread) {
        m_thread->Stop();
        m_thread.reset();
    }
    // Whatever was not delivered ends here, without callbacks: the program is going down.
    auto live = std::move(m_live);
    m_live.clear();
    m_failedAtOnce.clear();
    for (auto& [id, request] : live) {
        auto& result = request->m_transfer->result;
        result = TransferResult{};
        result.error = WebError::Aborted;
        result.errorText = "Request aborted";
        request->m_done = true;
        request->m_onComplete = nullptr;
        request->m_onProgress = nullptr;
    }
    live.clear();
    if (m_curlReady) {
        curl_global_cleanup();
        m_curlReady = false;
    }
}

}  // namespace engine::detail

namespace engine {

void WebRequests::Pump() {
    detail::WebService::Get().Pump();
}

bool WebRequests::WaitForResult(std::chrono::milliseconds timeout) {
    return detail::WebService::Get().WaitForResult(timeout);
}

std::size_t WebRequests::ActiveCount() {
    return detail::WebService::Get().ActiveCount();
}

void WebRequests::Shutdown() {
    detail::WebService::Get().Shutdown();
}

}  // namespace engine
