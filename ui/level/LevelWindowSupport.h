#pragma once
// Helpers the in-level windows share: whether a window's template is loaded, the enumeration
// names of the items (the keys of their texts), the short toast, and the quit confirmation as
// the top bar opens it.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/settings/records/GameEnums.h"

namespace engine {
class Material;
class TextGraphic;
}  // namespace engine

class LevelWindowSupport {
public:
    // Whether a window template of this name is in a loaded bundle.
    static bool HasTemplate(std::string_view name);
    // The enumeration name of an item ("ItemInGame_Hammer"); "None" for an unknown value.
    static std::string ItemName(GameItem item);
    // A short toast with the text, shown for `seconds`; kept for tools and tests.
    static void ShowTips(const std::string& text, float seconds);
    static const std::vector<std::string>& Tips() { return s_tips; }
    static void ResetTips() { s_tips.clear(); }
    // Opens the quit confirmation over the level.
    static void PopGiveUp();
    // Leaves the level for a new map state showing the room (on the next frame); in a develop
    // run's level launcher, which has no map, it plays the reached stage instead. Each request
    // is counted for tools and tests.
    static void ChangeToMap(int roomIndex);
    static int MapChanges() { return s_mapChanges; }
    static int LastMapRoom() { return s_lastMapRoom; }
    static void ResetMapChanges() { s_mapChanges = 0; s_lastMapRoom = -1; }

    // Dresses a text in the font material named after the current language's font plus the
    // suffix ("Font_Normal" + "-blue"). Without that material the text draws in the font's default
    // look; each missing name is logged once. Materials come from the loaded bundles; tests may
    // serve their own.
    static void SetFontMaterial(engine::TextGraphic* text, std::string_view suffix);
    static inline std::function<std::shared_ptr<engine::Material>(std::string_view name)> FindMaterial;
    static void ResetMissingMaterials() { s_missingMaterials.clear(); }

private:
    static inline std::set<std::string, std::less<>> s_missingMaterials;
    static inline std::vector<std::string> s_tips;
    static inline int s_mapChanges = 0;
    static inline int s_lastMapRoom = -1;
};
