#pragma once
// The game's animation tables read straight from the source tree, for tests that play the real
// window and flight animations without loading the data bundle. A table that is missing or empty
// reads as an empty one.

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "presentation/agile/AgileDB.h"

namespace test_tables {

inline void LoadSourceAnimationTables() {
    const std::filesystem::path tables = std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets/bundles/datas/gamedatas";
    AgileDB::ResetForTests();
    AgileDB::Load([tables](std::string_view name) -> std::optional<std::string> {
        std::ifstream in(tables / (std::string(name) + ".json"), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (text.str().empty()) return std::string(R"({"values": []})");
        return text.str();
    });
}

}  // namespace test_tables
