#pragma once
// Ref<T>: a weak handle to an engine object (a GameObject, a component, any Object). It reads null
// once the object has been destroyed (at the end of the frame for Destroy, at once for
// DestroyImmediate), so code that keeps objects across frames never follows a dangling pointer.
//
// Handles are cheap to copy (a pointer and a shared block with a count); the block is made the
// first time a handle to an object is taken. Single-threaded like the rest of the scene.

#include <cstddef>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Ref {
    static_assert(std::is_base_of_v<Object, T>, "Ref<T> needs an engine Object type");

public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: a null handle reads as nullptr
    Ref(T* object) {        // NOLINT: a pointer converts to its handle
        Attach(object, object ? static_cast<const Object*>(object)->AcquireRefBlock() : nullptr);
    }
    Ref(const Ref& o) { Attach(o.m_ptr, o.m_block); }
    Ref(Ref&& o) noexcept
        : m_ptr(std::exchange(o.m_ptr, nullptr)), m_block(std::exchange(o.m_block, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) {  // NOLINT: a handle to a derived type converts like its pointer
        Attach(o.m_ptr, o.m_block);
    }
    ~Ref() { Detach(); }

    Ref& operator=(const Ref& o) {
        if (this != &o) {
            detail::RefBlock* block = o.m_block;
            T* ptr = o.m_ptr;
            if (block) ++block->handles;  // before detaching, in case o shares our block
            Detach();
            m_ptr = ptr;
            m_block = block;
        }
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            Detach();
            m_ptr = std::exchange(o.m_ptr, nullptr);
            m_block = std::exchange(o.m_block, nullptr);
        }
        return *this;
    }

    // The object, or nullptr once it has been destroyed (or when the handle was never set).
    T* get() const { return m_block && m_block->alive ? m_ptr : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    void reset() { Detach(); }

    // Handles compare by what they read now: two handles to destroyed objects are both null.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    template <class U>
    friend class Ref;

    void Attach(T* ptr, detail::RefBlock* block) {
        m_ptr = block ? ptr : nullptr;
        m_block = block;
        if (m_block) ++m_block->handles;
    }
    void Detach() {
        if (m_block) detail::DropHandle(m_block);
        m_block = nullptr;
        m_ptr = nullptr;
    }

    T* m_ptr = nullptr;
    detail::RefBlock* m_block = nullptr;
};

}  // namespace engine
