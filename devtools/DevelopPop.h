#pragma once
// Puts one named window of the shell on screen in a develop run (the program's --pop NAME), so
// each window can be seen and photographed: once the map state has loaded and its loading window
// has hidden (and the window's bundle, when the map loads it only at times, has loaded), the window
// is popped through the current state's windows, once per run. The privacy notice opens in its
// consent form, the tracking guide through its ShowTips.
//
// The program hands a name over only when it was started with --develop; a release run ignores
// the option with one line, so nothing stored or sent from outside can pop a window this way.
// The developer panel pops only while develop mode holds (App::DevelopMode), as the map's Q
// opens it; otherwise one line says so and nothing opens.

#include <string>
#include <vector>

class DevelopPop {
public:
    // The one line of a pop of the developer panel while develop mode does not hold for the run
    // (a --develop run without the stored switch): the panel opens only where the map's Q does.
    static constexpr const char* kPanelRefused = "UIDevelop is not popped: develop mode is off for this run";

    // Remembers the window to pop once the map has loaded; an empty name clears the request.
    static void Request(std::string name);
    static const std::string& Requested() { return s_requested; }
    // Per frame while the map state is current: pops the requested window once nothing loads.
    static void Update();
    // Pops the window of that name now; false (with one error line) for a name it does not know
    // or a window that cannot be made.
    static bool Pop(const std::string& name);
    // Whether the window of that name can be popped now: a state with windows is current, no
    // loading window is up, and the window's bundle (when the map loads it only at times) has
    // loaded, its load started by the first call that finds it missing. Each call that answers
    // no counts one frame in `waited` (the script's pop waits so).
    static bool ReadyToPop(const std::string& name, int& waited);
    // The names Pop knows.
    static std::vector<std::string> Names();
    // Forgets the request (a new run; tests).
    static void Reset() {
        s_requested.clear();
        s_done = false;
        s_bundleFrames = 0;
    }

private:
    static inline std::string s_requested;
    static inline bool s_done = false;
    // Frames the request has waited for its window's bundle.
    static inline int s_bundleFrames = 0;
};
