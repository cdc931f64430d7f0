#pragma once
// The champion league's stage pool: the text asset "ChampionLeagueLevelConfig" of the game data
// bundle, read once a run. Each entry names an ordinary stage file; the league reads only its
// stage number. An asset that is missing, does not parse or lists no stage reads as an empty
// pool (one error line), and the league then opens no stage.

#include <string_view>
#include <vector>

#include "engine/json/Json.h"

class ChampionLeagueLevelConfig {
public:
    struct LevelData {
        int Stage = 0;
        int dimension = 0;
        int Difficulty = 0;
        bool HasFTUE = false;
    };
    struct LevelConfig {
        std::vector<ChampionLeagueLevelConfig::LevelData> LevelData;
    };

    // The pool, read from the asset on the first call and kept for the run.
    static const LevelConfig& GetLevelConfig();
    // Parses the asset's text; an unreadable text or one without stages gives an empty pool,
    // logged with `where`.
    static LevelConfig Parse(std::string_view text, std::string_view where);
    // Forgets the kept pool, so the next call reads the asset again (tests, a data reload).
    static void Reset() { s_loaded = false; }

private:
    static inline LevelConfig m_GameLevelConfig;
    static inline bool s_loaded = false;
};

HT_JSON_FIELDS(ChampionLeagueLevelConfig::LevelData, Stage, dimension, Difficulty, HasFTUE)
HT_JSON_FIELDS(ChampionLeagueLevelConfig::LevelConfig, LevelData)
