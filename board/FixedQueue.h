#pragma once
// A first-in first-out queue on a ring buffer. The board's free pieces and free eat commands
// wait in such queues; once the buffer is large enough for the pool, taking and returning
// entries never allocates (a std::deque would allocate as its ends move through memory).

#include <cstddef>
#include <utility>
#include <vector>

template <class T>
class FixedQueue {
public:
    bool Empty() const { return m_count == 0; }
    std::size_t Count() const { return m_count; }

    // Makes room for `capacity` entries without reallocating later.
    void Reserve(std::size_t capacity) {
        if (capacity > m_buffer.size()) Grow(capacity);
    }

    void Enqueue(T value) {
        if (m_count == m_buffer.size()) Grow(m_buffer.empty() ? 16 : m_buffer.size() * 2);
        m_buffer[(m_head + m_count) % m_buffer.size()] = std::move(value);
        ++m_count;
    }

    // The oldest entry; the queue must not be empty.
    T Dequeue() {
        T value = std::move(m_buffer[m_head]);
        m_head = (m_head + 1) % m_buffer.size();
        --m_count;
        return value;
    }

    // Whether an equal entry waits in the queue.
    bool Contains(const T& value) const {
        for (std::size_t i = 0; i < m_count; ++i) {
            if (m_buffer[(m_head + i) % m_buffer.size()] == value) return true;
        }
        return false;
    }

private:
    void Grow(std::size_t capacity) {
        std::vector<T> bigger(capacity);
        for (std::size_t i = 0; i < m_count; ++i) bigger[i] = std::move(m_buffer[(m_head + i) % m_buffer.size()]);
        m_buffer = std::move(bigger);
        m_head = 0;
    }

    std::vector<T> m_buffer;
    std::size_t m_head = 0;
    std::size_t m_count = 0;
};
