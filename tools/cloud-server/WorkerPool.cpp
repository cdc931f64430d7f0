#include "tools/cloud-server/WorkerPool.h"

#include <algorithm>
#include <system_error>

namespace cloudserver {

WorkerPool::WorkerPool(std::size_t least, std::size_t most) {
    least = std::max<std::size_t>(least, 1);
    m_most = std::max(most, least);
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < least; ++i) StartWorker();
}

WorkerPool::~WorkerPool() {
    shutdown();
}

void WorkerPool::StartWorker() {
    // A system out of threads leaves the task queued for the workers that run.
    try {
        m_threads.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
    }
}

void WorkerPool::enqueue(std::function<void()> task) {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) return;
        m_tasks.push_back(std::move(task));
        // Every queued task beyond the waiting workers needs a worker of its own.
        if (m_tasks.size() > m_idle && m_threads.size() < m_most) StartWorker();
    }
    m_wake.notify_one();
}

void WorkerPool::shutdown() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        threads.swap(m_threads);
    }
    m_wake.notify_all();
    for (auto& thread : threads)
        if (thread.joinable()) thread.join();
}

void WorkerPool::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_idle;
        m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
        --m_idle;
        if (m_tasks.empty()) return;  // stopping, and nothing left to do
        std::function<void()> task = std::move(m_tasks.front());
        m_tasks.pop_front();
        lock.unlock();
        task();
        lock.lock();
    }
}

}  // namespace cloudserver
