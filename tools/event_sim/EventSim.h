#pragma once
// The live events headless: the game itself started through its loader, as the program starts it
// (headless at 1080 x 1920, the store in the data folder), taken to the map by the login's play
// button, then driven by a script over simulated days: map entries, levels entered, won or lost,
// clicks on windows, purchases and restarts on the same folder. At the end one JSON report of the
// events' states, the rewards granted, the map's pop-ups, the window changes, the purchases, the
// error lines, the SDK log and the store.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "framework/tools/text/DotNet.h"
#include "tools/simkit/SimKill.h"
#include "tools/simkit/SimScript.h"

namespace engine {
class RenderBackend;
}
class AutoPlayer;

class EventSim {
public:
    struct Options {
        std::string dataDir;
        std::string sdkSettings;
        std::string flags;
        std::string cloudUrl;
        std::optional<DateTime> now;
        simkit::KillOptions kill;
        bool develop = false;
        // The engine's global generator at each start (races, the daily booster, league draws).
        unsigned randomSeed = 0;
        // Frames are drawn only when the script takes screenshots.
        bool draw = false;
    };

    explicit EventSim(Options options);
    ~EventSim();

    // Starts the game and goes to the map as the login's play button does.
    void Boot();
    // Runs every command, one frame after each; false with the error (naming the line) at the
    // first command that cannot run.
    bool RunScript(const std::vector<simkit::ScriptLine>& script, std::string& error);
    engine::OrderedJson Report() const;
    // The quit's checkpoint, then everything of the start released.
    void Shutdown();

    // "SECONDS", or a whole number with the suffix m, h or d; none otherwise.
    static std::optional<long long> ParseSpan(const std::string& text);

private:
    void Frame();
    // Steps frames until `done` holds, at most `limit` of them; whether it held.
    template <class Done>
    bool StepUntil(Done done, int limit);
    void WatchWindows();
    bool Command(const std::vector<std::string>& words, std::string& error);
    // From the login or a level this is a map entry (the events detected afresh); on the map it
    // is a reload in place, which runs no entry's detection, so a script that moves the clock
    // reaches a new window through `restart` or a level.
    bool MapEntry(std::string& error);
    // Presses the login window's play button when the start is on it, and waits for the map.
    bool LeaveLogin(std::string& error);
    bool Pops(std::string& error);
    // Closes the pop-ups that are up by their back keys; false when one stays.
    bool ClosePopUps(const std::string& command, std::string& error);
    bool Enter(std::string& error);
    bool Settle(bool win, std::string& error);
    // Plays the level to its end, or for `frames` frames (above 0) and leaves it waiting.
    bool Play(unsigned seed, int frames, std::string& error);
    bool Click(const std::string& window, const std::string& child, std::string& error);
    bool Type(const std::vector<std::string>& words, std::string& error);
    bool Back();
    bool SetStage(int stage);
    bool ClaimEndlessWindow(std::string& error);

    Options m_options;
    std::unique_ptr<engine::RenderBackend> m_backend;
    long long m_frame = 0;
    bool m_booted = false;
    bool m_clockSet = false;
    // A level entered by `enter` and waiting in its first frame of play.
    bool m_inLevel = false;
    const void* m_watchedManager = nullptr;
    engine::OrderedJson m_rewards = engine::OrderedJson::array();
    engine::OrderedJson m_mapPops = engine::OrderedJson::array();
    engine::OrderedJson m_windows = engine::OrderedJson::array();
    engine::OrderedJson m_errors = engine::OrderedJson::array();
};
