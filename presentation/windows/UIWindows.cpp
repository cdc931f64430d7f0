/*
 * Keeps the record of popped windows, and the callbacks tied to window names, in static state. A
 * pop sets the current name, appends to the history and then runs the opener found under that
 * name. Closing touches only the current name, so the history grows until a reset empties both and
 * runs the registered resets; openers survive a reset.
 */
#include "presentation/windows/UIWindows.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

// Function-local, so a registration made while statics are still being initialised finds them.
std::map<std::string, std::function<void()>, std::less<>>& Openers() {
    static std::map<std::string, std::function<void()>, std::less<>> openers;
    return openers;
}
std::vector<std::pair<std::string, std::function<void()>>>& Resets() {
    static std::vector<std::pair<std::string, std::function<void()>>> resets;
    return resets;
}

}  // namespace

void UIWindows::Pop(std::string_view window, int slot) {
    s_current = std::string(window);
    s_pops.push_back({s_current, slot});
    // The record is written before the opener runs, so an opener for A that itself pops B leaves B
    // current and the history as A, B. A name without an opener is still recorded.
    if (auto it = Openers().find(window); it != Openers().end() && it->second) it->second();
}

void UIWindows::Close(std::string_view window) {
    // Closing a window other than the current one changes nothing: after A and then B were popped,
    // closing A leaves B current, and closing B leaves none rather than going back to A.
    if (s_current == window) s_current.clear();
}

void UIWindows::CloseCurrent() { s_current.clear(); }

void UIWindows::Reset() {
    s_current.clear();
    s_pops.clear();
    // A copy, so a reset that registers another one changes the next reset, not this one.
    const auto resets = Resets();
    for (const auto& [name, reset] : resets)
        if (reset) reset();
}

void UIWindows::RegisterOpener(std::string_view window, std::function<void()> open) {
    Openers()[std::string(window)] = std::move(open);
}

bool UIWindows::HasOpener(std::string_view window) {
    auto it = Openers().find(window);
    return it != Openers().end() && it->second;
}

void UIWindows::RegisterReset(std::string_view name, std::function<void()> reset) {
    auto it = std::find_if(Resets().begin(), Resets().end(), [&](const auto& entry) { return entry.first == name; });
    // Replacing in place keeps the entry's position, so registering a name again does not move its
    // reset behind the others.
    if (it != Resets().end()) {
        it->second = std::move(reset);
    } else {
        Resets().emplace_back(std::string(name), std::move(reset));
    }
}
