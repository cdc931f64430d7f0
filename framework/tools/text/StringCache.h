#pragma once
// Composite texts of the form par1 + "_" + par2, built once per pair and reused for the whole
// run. Callers that form the same key on every query and every frame (the countdown manager's
// map keys) ask for it here instead of building it each time. The cache is never emptied.
//
// The text of par2 is an enumeration value's name, found through an EnumName(value) function
// next to the enumeration, or the general text form of any other value. Main thread only.

#include <map>
#include <string>
#include <string_view>
#include <type_traits>

#include "framework/tools/logging/GameDebug.h"

template <class T>
class StringCache {
public:
    StringCache() = delete;

    // The same text object for the same pair on every call.
    static const std::string& Get(std::string_view par1, const T& par2) {
        auto outer = m_caches().find(par1);
        if (outer == m_caches().end()) outer = m_caches().emplace(std::string(par1), Inner{}).first;
        Inner& inner = outer->second;
        auto it = inner.find(par2);
        if (it == inner.end()) {
            std::string text(par1);
            text += '_';
            text += TextOf(par2);
            it = inner.emplace(par2, std::move(text)).first;
        }
        return it->second;
    }

private:
    using Inner = std::map<T, std::string>;

    static std::string TextOf(const T& value) {
        if constexpr (std::is_enum_v<T>) {
            return std::string(EnumName(value));
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(value));
        } else {
            return GameDebug::Text(value);
        }
    }

    // Node-based maps keep every stored text at its address while the cache grows.
    static std::map<std::string, Inner, std::less<>>& m_caches() {
        static std::map<std::string, Inner, std::less<>> caches;
        return caches;
    }
};
