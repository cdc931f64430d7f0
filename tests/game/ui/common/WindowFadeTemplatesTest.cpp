// A window's show and hide fades write one alpha to whatever they reach: through a canvas group
// on the window's root that alpha multiplies the window's own, without one it replaces the alpha
// of every graphic, so a clear backdrop turns black and half-seen parts turn solid. Every window
// template whose animation fades therefore carries a canvas group on its root.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/json/Json.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBundles = fs::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets/bundles";

engine::Json Load(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    auto json = engine::ParseJson(text.str());
    return json ? *json : engine::Json();
}

// The values array of a game data table.
const engine::Json& Values(const engine::Json& table) {
    static const engine::Json none = engine::Json::array();
    return table.is_object() && table.contains("values") ? table["values"] : none;
}

TEST(WindowFadeTemplatesTest, EveryFadingWindowHasACanvasGroupOnItsRoot) {
    const engine::Json agile = Load(kBundles / "datas/gamedatas/Agile.json");
    std::set<std::string> fades;
    for (const engine::Json& entry : Values(agile)) {
        for (const engine::Json& step : entry.value("datas", engine::Json::array()))
            if (step.value("useAlpha", false)) fades.insert(entry.value("Id", ""));
    }
    ASSERT_TRUE(fades.count("UIStageShow")) << "the common window show fades";
    std::set<std::string> fadingSchemas;
    const engine::Json schemas = Load(kBundles / "datas/gamedatas/WindowSchema.json");
    for (const engine::Json& schema : Values(schemas)) {
        if (fades.count(schema.value("Show", "")) || fades.count(schema.value("Hide", "")))
            fadingSchemas.insert(schema.value("objectId", ""));
    }
    int windows = 0;
    for (const auto& file : fs::recursive_directory_iterator(kBundles)) {
        const std::string ext = file.path().extension().string();
        if (ext != ".template" && ext != ".prefab") continue;
        const engine::Json root = Load(file.path());
        if (!root.is_object()) continue;
        bool fading = false, canvasGroup = false;
        for (const engine::Json& c : root.value("components", engine::Json::array())) {
            const std::string type = c.value("type", "");
            if (type == "UIWindowAnimation" && fadingSchemas.count(c.value("id", ""))) fading = true;
            if (type == "CanvasGroup") canvasGroup = true;
        }
        if (!fading) continue;
        ++windows;
        EXPECT_TRUE(canvasGroup) << fs::relative(file.path(), kBundles).string();
    }
    EXPECT_GT(windows, 0);
}

}  // namespace
