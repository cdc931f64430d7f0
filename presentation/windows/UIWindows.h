#pragma once
// The record of pop-ups opened by class name: each pop is kept in order (with its after-game
// slot when it came from a pop list), and the window that is up is known. Models that stand
// below the windows pop them here by name; the windows' own floor registers what a pop of its
// class opens and what a reset of the record clears, so the record itself knows no window.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class UIWindows {
public:
    struct PopRecord {
        std::string window;
        int slot = -1;  // after-game slot, -1 when popped directly
    };
    static void Pop(std::string_view window, int slot = -1);
    static void Close(std::string_view window);
    static void CloseCurrent();
    // The window that is up ("" when none).
    static const std::string& Current() { return s_current; }
    static bool HasPopped() { return !s_current.empty(); }
    static const std::vector<PopRecord>& Pops() { return s_pops; }
    // Forgets every pop and runs the registered resets.
    static void Reset();

    // What a pop of the class opens besides being recorded (one opener a class; a second one
    // replaces the first).
    static void RegisterOpener(std::string_view window, std::function<void()> open);
    // Whether a pop of the class opens a window.
    static bool HasOpener(std::string_view window);
    // Run by every Reset, in the order registered, under a name that a second registration of
    // the same reset replaces.
    static void RegisterReset(std::string_view name, std::function<void()> reset);

private:
    static inline std::string s_current;
    static inline std::vector<PopRecord> s_pops;
};
