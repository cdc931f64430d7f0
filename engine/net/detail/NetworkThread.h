#pragma once
// The engine's network thread (internal to engine/net): one thread that drives every transfer
// through one libcurl multi handle and hands finished transfers back through a locked queue.
//
// The main thread only submits, aborts and takes finished transfers; it never touches a curl
// handle. The thread sleeps in curl_multi_poll and is woken by curl_multi_wakeup when work
// arrives, so an idle engine costs nothing.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/detail/Transfer.h"

namespace engine::detail {

class NetworkThread {
public:
    // Starts the thread. Throws std::runtime_error when libcurl cannot make a multi handle.
    NetworkThread();
    // Stops the thread (see Stop).
    ~NetworkThread();
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    void Submit(std::shared_ptr<Transfer> transfer);
    // Ends the transfer with this id as Aborted, unless it has finished already.
    void Abort(std::uint64_t id);
    // Finished transfers, in the order they finished; the queue is emptied.
    std::vector<std::shared_ptr<Transfer>> TakeFinished();
    // Waits until at least one finished transfer is queued; false when the time ran out.
    bool WaitForFinished(std::chrono::milliseconds timeout);
    // Cancels every transfer still running (their temporary files are removed) and joins the
    // thread. Transfers finished before are still returned by TakeFinished.
    void Stop();

private:
    struct Active;

    void Run();
    void StartTransfer(std::shared_ptr<Transfer> transfer, std::vector<std::unique_ptr<Active>>& active);
    void Finish(Active& active, int curlCode);
    void PostFinished(std::shared_ptr<Transfer> transfer);

    void* m_multi = nullptr;  // CURLM*, kept out of this header
    std::mutex m_mutex;
    std::condition_variable m_finishedChanged;
    std::vector<std::shared_ptr<Transfer>> m_submitted;
    std::vector<std::uint64_t> m_aborts;
    std::vector<std::shared_ptr<Transfer>> m_finished;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace engine::detail
