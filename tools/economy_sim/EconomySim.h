#pragma once
// The economy of the game without its windows: the platform layer's start, the setting records,
// the economy's managers in the start's order, frames of 1/60 s, the script commands and the JSON
// report of economy_sim.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/json/Json.h"
#include "framework/tools/text/DotNet.h"
#include "tools/simkit/SimKill.h"

class EconomySim {
public:
    struct Options {
        std::string dataDir;
        std::string sdkSettings;
        std::string flags;
        std::optional<DateTime> now;
        // SIGKILL at a frame, or inside the first grant that carries a once-mark, after the
        // grant and before its mark (the daily reward, the daily gift, the ad gift's third ad).
        simkit::KillOptions kill;
        bool develop = false;
        // The stand-ins' fixture, read at each boot once the managers are made.
        std::string fixture;
    };

    explicit EconomySim(Options options);
    ~EconomySim();

    // "yyyy-MM-dd HH:mm:ss" with a real date and time of day; none otherwise.
    static std::optional<DateTime> ParseLocalTime(const std::string& text);

    // Opens the store, reads the settings and flags, sets the clocks and makes the managers.
    void Boot();
    // Runs every command, one frame after each; false with the error (naming the line) at the
    // first bad command.
    bool RunScript(const std::string& script, std::string& error);
    engine::OrderedJson Report() const;
    // Saves as at quit and drops the managers.
    void Shutdown();

private:
    struct Managers;

    void MakeManagers();
    void DropManagers();
    void Frame();
    void MapEntry();
    bool RunLines(const std::string& script, std::string& error);
    bool Command(const std::vector<std::string>& words, std::string& error);
    bool BuyCommand(const std::vector<std::string>& words, std::string& error);
    // A level's end needs a level in play; false with the error otherwise.
    bool InLevel(const std::string& command, std::string& error) const;

    Options m_options;
    std::unique_ptr<Managers> m_managers;
    long long m_frame = 0;
    bool m_booted = false;
    bool m_clockSet = false;
    bool m_mapEntered = false;
    bool m_inLevel = false;
    // The shop page's daily gift icon, which the claim's idle presentation copies.
    engine::Ref<engine::GameObject> m_giftIcon;
    std::vector<std::vector<std::string>> m_mapPops;
};
