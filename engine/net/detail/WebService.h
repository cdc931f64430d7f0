#pragma once
// The process-wide state behind WebRequest and WebRequests (internal to engine/net). Everything
// here runs on the main thread; only the NetworkThread it owns runs elsewhere.

#include <chrono>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/net/WebRequest.h"
#include "engine/net/detail/NetworkThread.h"

namespace engine::detail {

class WebService {
public:
    static WebService& Get();
    ~WebService();

    void Send(WebRequest& request);
    void Abort(WebRequest& request);
    void Pump();
    bool WaitForResult(std::chrono::milliseconds timeout);
    std::size_t ActiveCount() const { return m_live.size(); }
    // `removeFrameHook` is false only at exit, when the frame loop may already be gone.
    void Shutdown(bool removeFrameHook = true);

private:
    WebService() = default;
    bool EnsureThread();
    void InstallFrameHook();
    void Deliver(const std::shared_ptr<Transfer>& transfer);
    static void Guarded(WebRequest& request, WebRequest::Callback& callback, const char* which);

    std::uint64_t m_nextId = 0;
    // Sent requests until their completion is delivered; holding them here keeps a request alive
    // even when its caller has let go of it.
    std::unordered_map<std::uint64_t, WebRequest::Ptr> m_live;
    // Requests that failed before reaching the network thread, delivered on the next pump.
    std::vector<std::shared_ptr<Transfer>> m_failedAtOnce;
    std::unique_ptr<NetworkThread> m_thread;
    std::uint64_t m_frameHook = 0;
    bool m_curlReady = false;
    bool m_pumping = false;
};

}  // namespace engine::detail
