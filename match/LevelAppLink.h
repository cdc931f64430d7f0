#pragma once
// What the level (the match controller and the in-level windows) asks of the game's
// application: the once-per-player steps of a new player's first session, and the changes to
// the state that plays a level and back to the map. The application stands floors above them,
// so the shell installs its operations here (HollowetopApp::InstallLinks, run at start); a
// program without the shell leaves them empty: no step is tracked and no state changes, as
// there are no states to change to.
//
// Plain function pointers, so they are set before any dynamic initialisation runs and an
// installation at start can never be undone by the order in which statics are made.

#include <string>

class LevelAppLink {
public:
    LevelAppLink() = delete;

    // Tracks a step of a new player's first session once (HollowetopApp::OnceStepTracker).
    static void OnceStepTracker(const std::string& eventName) {
        if (s_ops.onceStepTracker) s_ops.onceStepTracker(eventName);
    }
    // Changes to a new state that plays the current stage.
    static void ChangeToGame() {
        if (s_ops.changeToGame) s_ops.changeToGame();
    }
    // Leaves the level for a new map state showing the room; a develop run's level launcher,
    // which has no map, plays the reached stage instead.
    static void ChangeToMap(int roomIndex) {
        if (s_ops.changeToMap) s_ops.changeToMap(roomIndex);
    }

    // The operations in the order above; one an installation leaves out stays empty.
    struct Operations {
        void (*onceStepTracker)(const std::string&);
        void (*changeToGame)();
        void (*changeToMap)(int);
    };
    static void Install(const Operations& operations) { s_ops = operations; }

private:
    static inline Operations s_ops{};
};
