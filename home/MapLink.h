#pragma once
// What the rooms and the windows below the shell ask of the map state: the state that shows the
// rooms and holds their bundle subscriptions, its tutorials, and the change to it. The map state
// stands on the shell's floor, so the shell installs these operations at start
// (InstallModelLinks); a program without the shell (a model test, a tool) leaves them empty: no
// map exists and each call does nothing.
//
// Plain function pointers, as in HudLink, so an installation can never be undone by the order in
// which statics are made.

class State;

class MapLink {
public:
    MapLink() = delete;

    // The run's map state, as the kernel keeps it; null while the map was never entered.
    static State* Map() { return s_map ? s_map() : nullptr; }
    // MapState::LoadFtue of the run's map state, when there is one.
    static void LoadFtue() {
        if (s_loadFtue) s_loadFtue();
    }
    // Changes the application's state to the map, showing the room of that index (-1: the room
    // last viewed).
    static void Enter(int roomIndex) {
        if (s_enter) s_enter(roomIndex);
    }

    // Reloads the map state in place with a new map state showing the room of that index (-1:
    // the room last viewed); false when no application can reload.
    static bool Reload(int roomIndex) { return s_reload ? s_reload(roomIndex) : false; }

    struct Operations {
        State* (*map)() = nullptr;
        void (*loadFtue)() = nullptr;
        void (*enter)(int) = nullptr;
        bool (*reload)(int) = nullptr;
    };
    static void Install(const Operations& operations) {
        s_map = operations.map;
        s_loadFtue = operations.loadFtue;
        s_enter = operations.enter;
        s_reload = operations.reload;
    }

private:
    static inline State* (*s_map)() = nullptr;
    static inline void (*s_loadFtue)() = nullptr;
    static inline void (*s_enter)(int) = nullptr;
    static inline bool (*s_reload)(int) = nullptr;
};
