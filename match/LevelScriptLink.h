#pragma once
// What the level launcher asks of a develop run's script: the script is read (and its
// preferences written) when the launcher is made, stepped once a frame before the level's
// update, told when the level in play goes away, and asked whether it has run to its end. The
// script runner stands floors above the launcher, so the develop tools install its maker here
// at start; a program without them gets no script (the launcher says so once and plays on).

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class LevelScript {
public:
    virtual ~LevelScript() = default;

    // Runs the script's current line (and the touch, wait or click it started) for this frame.
    virtual void Step() = 0;
    // The level the script played on has gone (a new stage starts, or the run ends): whatever
    // the script started on it stops.
    virtual void OnLevelEnd() = 0;
    // The script has run to its end: its last line has been played, and a wait, drag or click
    // it started is over.
    virtual bool Done() const = 0;
    // The last script error; empty when none.
    virtual const std::string& Error() const = 0;
    // The whole-number preferences the script wrote before the first frame, in its order.
    virtual std::vector<std::pair<std::string, int>> IntPrefs() const = 0;

    struct Setup {
        std::string file;
        // The tag of the script's log lines.
        std::string logTag;
        // The seed a scripted auto-player draws from.
        std::optional<int> seed;
    };
    using Maker = std::unique_ptr<LevelScript> (*)(const Setup&);

    static void Install(Maker maker) { s_maker = maker; }
    static bool Installed() { return s_maker != nullptr; }
    // The script of that file; null without an installed maker.
    static std::unique_ptr<LevelScript> Make(const Setup& setup) { return s_maker ? s_maker(setup) : nullptr; }

private:
    static inline Maker s_maker = nullptr;
};
