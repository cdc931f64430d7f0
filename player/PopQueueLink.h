#pragma once
// What the models and windows below the shell ask of its two pop-up queues: the windows that
// open one after another when a level ends (shell/GamePopManager) and the map's queue that the
// HUD opens one at a time (shell/MapPopManager). The queues stand floors above their callers, so
// the shell installs each queue's operations here (InstallGamePopQueueLink and
// InstallMapPopQueueLink, run at start and whenever a queue's code is linked in); a program
// without the queues leaves them empty, and then nothing is queued and nothing opens.
//
// Plain function pointers, so they are set before any dynamic initialisation runs and an
// installation at start can never be undone by the order in which statics are made.

#include <functional>
#include <string_view>
#include <utility>

class PopQueueLink {
public:
    PopQueueLink() = delete;

    // ---- The game pop queue ------------------------------------------------------------------
    // Puts the window (by its registry name) into the first empty slot at `order` or above;
    // false when nothing was placed.
    static bool SetPopWindowOnGameEnd(std::string_view window, int order) {
        return s_game.setPopWindowOnGameEnd ? s_game.setPopWindowOnGameEnd(window, order) : false;
    }
    // Empties the lowest filled slot and opens its window; false when every slot was empty.
    static bool PopFirst() { return s_game.popFirst ? s_game.popFirst() : false; }
    // Empties every slot.
    static void ClearWindow() {
        if (s_game.clearWindow) s_game.clearWindow();
    }

    // ---- The map pop queue -------------------------------------------------------------------
    // Whether a queued pop-up may open now.
    static bool NeedPopWindow() { return s_map.needPopWindow ? s_map.needPopWindow() : false; }
    // Opens the first queued pop-up that is still due.
    static void PopWindow() {
        if (s_map.popWindow) s_map.popWindow();
    }
    // Registers an entry of high priority at `order` that is always due and runs `pop`; false
    // when there is no queue or the name is taken.
    static bool AddHighPop(std::string_view name, int order, std::function<void()> pop) {
        return s_map.addHighPop ? s_map.addHighPop(name, order, std::move(pop)) : false;
    }
    // As AddHighPop, with a due-condition asked at each rebuild and before opening.
    static bool AddHighPopIf(std::string_view name, int order, bool (*condition)(), std::function<void()> pop) {
        return s_map.addHighPopIf ? s_map.addHighPopIf(name, order, condition, std::move(pop)) : false;
    }
    // Rebuilds the list of due pop-ups.
    static void CheckPopWindow() {
        if (s_map.checkPopWindow) s_map.checkPopWindow();
    }

    // Each queue's operations in the order above; one an installation leaves out stays empty.
    struct GamePopQueue {
        bool (*setPopWindowOnGameEnd)(std::string_view, int);
        bool (*popFirst)();
        void (*clearWindow)();
    };
    struct MapPopQueue {
        bool (*needPopWindow)();
        void (*popWindow)();
        bool (*addHighPop)(std::string_view, int, std::function<void()>);
        void (*checkPopWindow)();
        bool (*addHighPopIf)(std::string_view, int, bool (*)(), std::function<void()>) = nullptr;
    };
    static void Install(const GamePopQueue& operations) { s_game = operations; }
    static void Install(const MapPopQueue& operations) { s_map = operations; }
    static MapPopQueue InstalledMap() { return s_map; }

private:
    static inline GamePopQueue s_game{};
    static MapPopQueue s_map;
};

// Defined after the class, where the queue's member defaults are complete.
inline PopQueueLink::MapPopQueue PopQueueLink::s_map{};
