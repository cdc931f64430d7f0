/*
 * Keeps window names in a fixed array where an empty string marks a free slot. Queuing scans
 * upward from the requested order and popping scans from slot 0. Both work on the same static
 * array, so direct callers and those going through PopQueueLink share one queue. A pop opens at
 * most one window; the next one needs another call.
 */
#include "shell/GamePopManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "framework/tools/logging/GameDebug.h"
#include "player/PopQueueLink.h"
#include "presentation/windows/UIWindows.h"

namespace {

constexpr std::string_view kTag = "GamePopManager";

bool Blank(std::string_view s) { return s.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// The link is filled in whenever the queue's code is part of the program, from the start of the
// run; the shell installs it again at start.
[[maybe_unused]] const bool kGamePopQueueLinkInstalled = (InstallGamePopQueueLink(), true);

}  // namespace

void InstallGamePopQueueLink() {
    PopQueueLink::Install(PopQueueLink::GamePopQueue{
        [](std::string_view window, int order) { return GamePopManager::SetPopWindowOnGameEnd(window, order); },
        [] { return GamePopManager::PopFirst(); },
        [] { GamePopManager::ClearWindow(); },
    });
}

bool GamePopManager::SetPopWindowOnGameEnd(const UIWindowManager::UIWindow* window, int order) {
    if (!window) {
        GameDebug::LogError(kTag, "SetPopWindowOnGameEnd: no window");
        return false;
    }
    return SetPopWindowOnGameEnd(window->Name(), order);
}

bool GamePopManager::SetPopWindowOnGameEnd(std::string_view window, int order) {
    if (Blank(window)) {
        GameDebug::LogError(kTag, "SetPopWindowOnGameEnd: no window");
        return false;
    }
    // A name already queued keeps its first slot, whatever the new order, and is refused without a
    // log.
    if (HasWindow(window)) return false;
    int i = order;
    // An order outside the slots skips the loop, so the log shows that order itself. With slots 3
    // and 4 filled, order 3 lands in slot 5; with slot 14 filled, order 14 ends with i at 15.
    while (i >= 0 && i < kSlots) {
        std::string& slot = s_slots[static_cast<std::size_t>(i)];
        if (slot.empty()) {
            slot = std::string(window);
            return true;
        }
        ++i;
    }
    engine::Log::Write(engine::LogLevel::Error, "Too more pop ui in map please check again!" + std::to_string(i));
    return false;
}

bool GamePopManager::HasWindow(const UIWindowManager::UIWindow* window) { return window && HasWindow(window->Name()); }

bool GamePopManager::HasWindow(std::string_view window) {
    // Without this check an empty name would match the first free slot and count as queued.
    if (window.empty()) return false;
    return std::find(s_slots.begin(), s_slots.end(), window) != s_slots.end();
}

bool GamePopManager::NeedPopWindowOnGameEnd() {
    return std::any_of(s_slots.begin(), s_slots.end(), [](const std::string& s) { return !s.empty(); });
}

void GamePopManager::PopWindowOnGameEnd() { PopFirst(); }

bool GamePopManager::PopFirst() {
    for (int i = 0; i < kSlots; ++i) {
        std::string& slot = s_slots[static_cast<std::size_t>(i)];
        if (slot.empty()) continue;
        // Emptied before the window opens, so a window that asks for the next one finds it.
        const std::string window = std::move(slot);
        // A moved-from string has unspecified content; clearing it makes the slot read as free.
        slot.clear();
        UIWindows::Pop(window, i);
        return true;
    }
    return false;
}

bool GamePopManager::RemoveWindow(const UIWindowManager::UIWindow* window) {
    return window && RemoveWindow(window->Name());
}

bool GamePopManager::RemoveWindow(std::string_view window) {
    if (window.empty()) return false;
    const auto it = std::find(s_slots.begin(), s_slots.end(), window);
    if (it == s_slots.end()) return false;
    // Names in higher slots do not move down, so their order stays as it was.
    it->clear();
    return true;
}

void GamePopManager::ClearWindow() { s_slots.fill(std::string()); }
