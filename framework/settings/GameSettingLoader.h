#pragma once
// Loads the game's setting records from the game's data bundle, once, when that bundle has
// loaded. A record whose asset is missing, blank or does not parse is reported with one error
// line and keeps its constructor defaults; the records after it still load.

#include <string>
#include <vector>

class GameSettingLoader {
public:
    GameSettingLoader() = delete;

    // Loads every record in the fixed order into its Instance. Returns the names of the records
    // that could not be loaded (empty when all loaded).
    static std::vector<std::string> LoadSettingData();

    // The record names in loading order.
    static const std::vector<std::string>& RecordNames();
};
