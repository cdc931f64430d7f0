#pragma once
// The cloud server's workers. cpp-httplib hands each accepted connection to its task queue as one
// task that lives as long as the connection: the worker waits for the first request, serves every
// request the connection keeps alive, and waits again in between. A fixed pool is therefore held
// by connections that send nothing, and a request on a new connection waits until one of them
// times out. This queue starts another worker whenever a task arrives and no worker is free, up
// to a ceiling, so idle connections cost a thread each for their time-out and never hold up a
// request beside them. Workers stay until the server stops; the ceiling bounds how many there are.

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace cloudserver {

class WorkerPool final : public httplib::TaskQueue {
public:
    // Starts `least` workers at once and never runs more than `most` (at least `least`, at least 1).
    WorkerPool(std::size_t least, std::size_t most);
    ~WorkerPool() override;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues a task; a new worker takes it when every running worker is busy and the ceiling
    // allows one more. Tasks queued after shutdown are dropped.
    void enqueue(std::function<void()> task) override;
    // Lets the workers finish the queued tasks, then joins them. Harmless to call twice.
    void shutdown() override;

private:
    void StartWorker();  // with m_mutex held
    void Work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    std::vector<std::thread> m_threads;
    std::size_t m_idle = 0;  // workers waiting for a task
    std::size_t m_most = 1;
    bool m_stopping = false;
};

}  // namespace cloudserver
