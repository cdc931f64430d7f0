#pragma once
// The game's managers that exist once: the constructor makes the one instance (a second one
// throws), Instance() reads null while none exists, and every creation is written, in order,
// to a list that start-order tests and tools read. A class whose second instance is refused with
// a fixed message of its own declares it as kDuplicateMessage; the others share one message
// that names the class.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class CreationLog {
public:
    static void Record(std::string_view className) { s_names.emplace_back(className); }
    static const std::vector<std::string>& Names() { return s_names; }
    static void Reset() { s_names.clear(); }

private:
    static inline std::vector<std::string> s_names;
};

template <class T>
class GameSingleton {
public:
    static T* Instance() { return s_instance; }
    GameSingleton(const GameSingleton&) = delete;
    GameSingleton& operator=(const GameSingleton&) = delete;

protected:
    GameSingleton() {
        if (s_instance) throw std::logic_error(DuplicateMessage());
        s_instance = static_cast<T*>(this);
        CreationLog::Record(T::kClassName);
    }
    ~GameSingleton() {
        if (s_instance == static_cast<T*>(this)) s_instance = nullptr;
    }

private:
    static std::string DuplicateMessage() {
        if constexpr (requires { T::kDuplicateMessage; }) return T::kDuplicateMessage;
        else return std::string(T::kClassName) + " is a singleton: it exists already";
    }

    static inline T* s_instance = nullptr;
};
