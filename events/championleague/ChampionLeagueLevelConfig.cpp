/*
 * Turns a JSON text asset into a stage list held in static state for the run. The first
 * GetLevelConfig call reads the bundle and hands the text to Parse; a failure at either step logs
 * an error and leaves an empty list.
 */
#include "events/championleague/ChampionLeagueLevelConfig.h"

#include <string>

#include "framework/tools/logging/GameDebug.h"
#include "level/StageServices.h"

namespace {

constexpr std::string_view kTag = "ChampionLeagueLevelConfig";
constexpr std::string_view kBundle = "datas/gamedatas";

}  // namespace

ChampionLeagueLevelConfig::LevelConfig ChampionLeagueLevelConfig::Parse(std::string_view text, std::string_view where) {
    LevelConfig config;
    std::string error;
    if (!engine::ParseRecord(text, config, &error)) {
        GameDebug::LogError(kTag, std::string(where) + " cannot be read (" + error + "); the league has no stages");
        // A fresh value, so nothing filled in before the parse error reaches the caller.
        return {};
    }
    if (config.LevelData.empty()) GameDebug::LogError(kTag, std::string(where) + " lists no stage; the league has no stages");
    return config;
}

const ChampionLeagueLevelConfig::LevelConfig& ChampionLeagueLevelConfig::GetLevelConfig() {
    if (s_loaded) return m_GameLevelConfig;
    // Set before the read, so a missing or unreadable asset is not tried and logged again on later
    // calls.
    s_loaded = true;
    const std::string where = std::string(kBundle) + "/" + std::string(kTag);
    const std::optional<std::string> text = StageServices::Current().GetTextAsset(kBundle, kTag);
    if (!text) {
        GameDebug::LogError(kTag, where + " is missing; the league has no stages");
        m_GameLevelConfig = {};
    } else {
        m_GameLevelConfig = Parse(*text, where);
    }
    return m_GameLevelConfig;
}
