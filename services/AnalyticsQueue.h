#pragma once
// The queue each analytics wrapper keeps its events in until its service takes them. A service
// that never becomes ready (no install data, a refused start) would let a queue grow for the
// whole run, so each is capped: past the cap the oldest event is dropped, with one error line
// a run naming the wrapper.

#include <cstddef>
#include <deque>
#include <string>
#include <utility>

#include "framework/tools/logging/GameDebug.h"

namespace analytics_queue {
// Events a wrapper holds at most.
inline std::size_t Cap = 10000;
}  // namespace analytics_queue

template <class T>
class CappedQueue {
public:
    explicit CappedQueue(const char* owner) : m_owner(owner) {}

    void Push(T item) {
        const std::size_t cap = analytics_queue::Cap > 0 ? analytics_queue::Cap : 1;
        while (m_items.size() >= cap) {
            m_items.pop_front();
            if (!m_warned) {
                m_warned = true;
                GameDebug::LogError(m_owner, "the event queue holds " + std::to_string(cap) +
                                                 " events; the oldest are dropped for the rest of the run");
            }
        }
        m_items.push_back(std::move(item));
    }
    bool Empty() const { return m_items.empty(); }
    std::size_t Size() const { return m_items.size(); }
    T Pop() {
        T item = std::move(m_items.front());
        m_items.pop_front();
        return item;
    }
    const std::deque<T>& Items() const { return m_items; }
    void Clear() {
        m_items.clear();
        m_warned = false;
    }

private:
    const char* m_owner;
    std::deque<T> m_items;
    bool m_warned = false;
};
