#pragma once
// Event<Args...>: a small multicast callback list (button clicks, value changes, completion
// notices). Listeners run in the order they were added. Adding or removing listeners while the
// event is being invoked is safe: a removed listener is not called again, one added during an
// invocation first runs at the next one. An exception from a listener goes to the caller.
// Copying an event copies its listeners.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    Event() = default;
    Event(const Event& o) : m_lastId(o.m_lastId) { CopyFrom(o); }
    Event& operator=(const Event& o) {
        if (this != &o) {
            RemoveAllListeners();
            CopyFrom(o);
            m_lastId = std::max(m_lastId, o.m_lastId);
        }
        return *this;
    }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    // Returns an id for RemoveListener; an empty function is not added and gives 0.
    ListenerId AddListener(Listener listener) {
        if (!listener) return 0;
        m_entries.push_back(std::make_unique<Entry>(Entry{++m_lastId, std::move(listener), false}));
        return m_lastId;
    }
    // False when the id is not (or no longer) registered.
    bool RemoveListener(ListenerId id) {
        for (auto& e : m_entries) {
            if (e->id == id && !e->removed) {
                e->removed = true;
                Compact();
                return true;
            }
        }
        return false;
    }
    void RemoveAllListeners() {
        for (auto& e : m_entries) e->removed = true;
        Compact();
    }
    int listenerCount() const {
        int n = 0;
        for (const auto& e : m_entries) n += e->removed ? 0 : 1;
        return n;
    }

    void Invoke(Args... args) {
        ++m_depth;
        struct Leave {
            Event* e;
            ~Leave() {
                --e->m_depth;
                e->Compact();
            }
        } leave{this};
        // Removed listeners are only marked while an invocation runs and entries never move, so
        // the function being called is never destroyed or moved under its own feet; listeners
        // added past `count` wait for the next invocation.
        const std::size_t count = m_entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            Entry* e = m_entries[i].get();
            if (!e->removed) e->listener(args...);
        }
    }

private:
    struct Entry {
        ListenerId id;
        Listener listener;
        bool removed;
    };
    void CopyFrom(const Event& o) {
        for (const auto& e : o.m_entries)
            if (!e->removed) m_entries.push_back(std::make_unique<Entry>(*e));
    }
    void Compact() {
        if (m_depth > 0) return;
        std::erase_if(m_entries, [](const std::unique_ptr<Entry>& e) { return e->removed; });
    }

    std::vector<std::unique_ptr<Entry>> m_entries;
    ListenerId m_lastId = 0;
    int m_depth = 0;
};

}  // namespace engine
