/*
 * Cross-checks the room settings against an index of the templates, sprites, atlases, Agiles and
 * sounds found in the two folders, and gathers each mismatch as a line of text. Check hands its
 * fault list to a Checker, whose Run fills the index first, because the later checks look names up
 * in it. The rooms come next: CheckRoom records their ids, which the room order and reward checks
 * then compare against. A fault rarely stops the work; the code skips what depends on the broken
 * part and goes on, so one run can report many faults.
 */
#include "tools/roomcheck/RoomCheck.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace roomcheck {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Levels run from 1 to 8; an index past the end of the room levels has level 7.
constexpr int kMaxLevel = 8;
constexpr int kLevelPastEnd = 7;
// Bounds both the furniture id and its depth. The fault texts spell these limits out as plain
// numbers, so a changed constant needs its message changed too.
constexpr int kMaxFurnitureId = 30;
constexpr int kMaxVariants = 3;
constexpr int kMaxGroup = 10;

// The lambda takes unsigned char because std::tolower is undefined for negative char values, which
// non-ASCII bytes can be.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// True for the empty string as well, since all_of holds on an empty range; callers use it for "no
// name given".
bool Blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Returns nothing on failure and leaves the reason in faults. Clearing required silences only the
// file that cannot be opened; text that does not parse is reported either way.
std::optional<Json> ReadJson(const fs::path& file, std::vector<std::string>& faults, bool required = true) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (required) faults.push_back(file.string() + " cannot be read");
        return std::nullopt;
    }
    // The extra parentheres around the first iterator keep this from being read as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With exceptions turned off, bad or empty text gives a discarded value instead of a throw,
    // which the next test catches.
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        faults.push_back(file.string() + " does not parse as JSON");
        return std::nullopt;
    }
    return json;
}

// The field helpers never fail: an absent field, one of another type, or a value that is not an
// object gives the fallback. For an integer field, 2.0 and "2" both count as another type.
int IntField(const Json& object, const char* name, int fallback = 0) {
    const auto it = object.find(name);
    return it != object.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

bool BoolField(const Json& object, const char* name) {
    const auto it = object.find(name);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

std::string TextField(const Json& object, const char* name) {
    const auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Returns a reference into object, or to the shared empty array when there is no such list, so
// callers can loop without a test. The object must outlive the loop.
const Json& ListField(const Json& object, const char* name) {
    static const Json empty = Json::array();
    const auto it = object.find(name);
    return it != object.end() && it->is_array() ? *it : empty;
}

// What the two folders hold, by name.
struct Index {
    struct Template {
        fs::path file;
        std::string bundle;  // the bundle the template is packed into
    };
    std::map<std::string, Template> templates;        // by lower-case name
    std::map<std::string, std::set<std::string>> sprites;  // name -> atlases holding it ("" when packed by group)
    // Filled from the sprites found, so an atlas folder without a PNG is not listed here.
    std::set<std::string> atlases;
    std::set<std::string> agiles;
    std::set<std::string> sounds;
};

bool IsTemplate(const fs::path& p) {
    const std::string ext = Lower(p.extension().string());
    return ext == ".template" || ext == ".prefab";
}

// Adds the templates and atlas sprites below root. A template's bundle is the prefix plus its
// folder relative to root: with "room/" as prefix, root/room3/p_bed.prefab is in "room/room3". A
// root that is not a folder adds nothing and reports nothing; its contents then show up as missing
// names.
void IndexFolder(const fs::path& root, const std::string& bundlePrefix, Index& index) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return;
    // The error_code forms keep a folder that cannot be read from throwing; a failed increment
    // ends the walk with what was indexed so far.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path& file = it->path();
        const fs::path parent = file.parent_path();
        if (IsTemplate(file)) {
            const std::string bundle = bundlePrefix + fs::relative(parent, root).generic_string();
            // emplace keeps the first template of a name, so a later one with the same lower-case
            // name is ignored.
            index.templates.emplace(Lower(file.stem().string()), Index::Template{file, bundle});
        } else if (parent.extension() == ".atlas" && Lower(file.extension().string()) == ".png") {
            // The atlas is the folder's name without its extension: room3_atlas.atlas/bed.png
            // records sprite "bed" in atlas "room3_atlas".
            const std::string atlas = parent.stem().string();
            index.sprites[file.stem().string()].insert(atlas);
            index.atlases.insert(atlas);
        }
    }
}

// Adds the generated art to the same index. A manifest that cannot be read is a fault, but the
// other sources are still indexed.
void IndexArt(const fs::path& art, Index& index, std::vector<std::string>& faults) {
    if (const auto manifest = ReadJson(art / "art" / "manifest.json", faults)) {
        for (const Json& s : ListField(*manifest, "sprites")) {
            if (!s.is_object()) continue;
            const std::string name = TextField(s, "name");
            const fs::path group = fs::path(TextField(s, "file")).parent_path();
            // A sprite whose folder is not an .atlas folder gets the empty atlas name. It then
            // counts as existing but can never satisfy a check for a room's own atlas.
            const std::string atlas = group.extension() == ".atlas" ? group.stem().string() : std::string();
            index.sprites[name].insert(atlas);
            if (!atlas.empty()) index.atlases.insert(atlas);
        }
    }
    // The room bundles are packed from art/rooms/<folder> as "room/<folder>".
    IndexFolder(art / "art" / "rooms", "room/", index);
    // Both manifests feed one set, so a name is found whether it is listed as sound or as music.
    for (const char* folder : {"sound", "music"}) {
        if (const auto manifest = ReadJson(art / folder / "manifest.json", faults)) {
            for (const Json& s : ListField(*manifest, "sounds"))
                if (s.is_object()) index.sounds.insert(TextField(s, "name"));
        }
    }
}

// The sprites a template's renderers name, and whether each GrowAnimMaker has a selector in its
// object or below.
struct TemplateUse {
    std::vector<std::string> sprites;
    int makersWithoutSelector = 0;
    // Stays false when the file cannot be read, does not parse or is not a JSON object, which
    // tells that case from a template without sprites.
    bool parsed = false;
};

// Counts the selectors on this object and, by recursion, on all its descendants.
int CountSelectors(const Json& node) {
    int count = 0;
    for (const Json& c : ListField(node, "components"))
        if (c.is_object() && TextField(c, "type") == "GrowAnimSelector") ++count;
    for (const Json& child : ListField(node, "children"))
        if (child.is_object()) count += CountSelectors(child);
    return count;
}

// Collects sprite names from every component in the tree, and tests each object that has a maker
// against its own subtree. A selector in a child serves a maker on the parent, but one on the
// parent does not serve a maker in the child. Two makers on one object count once.
void WalkTemplate(const Json& node, TemplateUse& use) {
    bool maker = false;
    for (const Json& c : ListField(node, "components")) {
        if (!c.is_object()) continue;
        const std::string sprite = TextField(c, "sprite");
        if (!sprite.empty()) use.sprites.push_back(sprite);
        if (TextField(c, "type") == "GrowAnimMaker") maker = true;
    }
    if (maker && CountSelectors(node) == 0) ++use.makersWithoutSelector;
    for (const Json& child : ListField(node, "children"))
        if (child.is_object()) WalkTemplate(child, use);
}

class Checker {
public:
    // Keeps references to both arguments, so they must outlive the Checker.
    Checker(const Options& options, std::vector<std::string>& faults) : m_options(options), m_faults(faults) {}

    void Run() {
        // The assets folder goes first: where both folders hold a template of the same name, this
        // one is kept, along with its bundle.
        IndexFolder(m_options.assets / "bundles", "", m_index);
        IndexArt(m_options.art, m_index, m_faults);
        const fs::path data = m_options.assets / "bundles" / "datas" / "gamedatas";
        if (const auto agile = ReadJson(data / "Agile.json", m_faults)) {
            for (const Json& a : ListField(*agile, "values")) {
                if (!a.is_object()) continue;
                m_index.agiles.insert(TextField(a, "Name"));
            }
        }
        const auto setting = ReadJson(data / "RoomSetting.json", m_faults);
        // A file that could not be read was already reported by ReadJson, so only a wrong shape is
        // reported here. In both cases no room is recorded, and the order and reward checks below
        // then report each room they name.
        if (setting && (!setting->is_object() || !setting->contains("rooms") || !(*setting)["rooms"].is_array())) {
            Fault("RoomSetting has no list of rooms");
        } else if (setting) {
            // Must come before the rooms, whose goldLevel lists are measured against the level
            // found here.
            ReadLevels(data);
            for (const Json& room : (*setting)["rooms"]) CheckRoom(room);
        }
        CheckOrder(data);
        CheckRewards(data);
        CheckWindows();
    }

private:
    void Fault(std::string line) { m_faults.push_back(std::move(line)); }

    // The levels a room can stand at: every entry of the room levels, and the level of an index
    // past their end.
    void ReadLevels(const fs::path& data) {
        // Starts at 7 because an index past the end is always possible. Levels 1, 2, 3 therefore
        // still need 7 costs, while a list containing 8 raises the need to 8.
        m_neededLevels = kLevelPastEnd;
        const auto settings = ReadJson(data / "HollowtopSettingData.json", m_faults);
        if (!settings || !settings->is_object()) return;
        const Json& levels = ListField(*settings, "RoomLevelArray");
        for (std::size_t i = 0; i < levels.size(); ++i) {
            // An entry that is not an integer becomes 0 and so fails the range test; a rejected
            // entry does not raise the needed level.
            const int level = levels[i].is_number_integer() ? levels[i].get<int>() : 0;
            if (level < 1 || level > kMaxLevel) {
                Fault("HollowtopSettingData: RoomLevelArray entry " + std::to_string(i) + " is level " + std::to_string(level) +
                      ", outside 1 to 8");
                continue;
            }
            m_neededLevels = std::max(m_neededLevels, level);
        }
    }

    void CheckRoom(const Json& room) {
        if (!room.is_object() || !room.contains("id") || !room["id"].is_number_integer()) {
            Fault("RoomSetting: a room has no id");
            return;
        }
        const int id = room["id"].get<int>();
        const std::string where = "room " + std::to_string(id);
        // The id is recorded before the other checks, so a room with faults still counts as
        // configured for the order and the rewards. A repeated id is reported once and its second
        // entry is not examined.
        if (!m_rooms.insert(id).second) {
            Fault(where + ": the id is repeated");
            return;
        }
        // All the room's asset names derive from its id: room 3 loads from "room/room3" and
        // "room/room3_initial", and its atlas names start with "room3_atlas".
        const std::string roomBundle = "room/room" + std::to_string(id);
        const std::string initialBundle = roomBundle + "_initial";
        const std::string atlas = "room" + std::to_string(id) + "_atlas";

        const auto adaptation = room.find("adaptation");
        for (const char* size : {"realWidth", "realHeight", "activeWidth", "activeHeight"}) {
            // Without an adaptation object each of the four sizes reads as 0, so each gives its
            // own fault.
            const int value = adaptation != room.end() && adaptation->is_object() ? IntField(*adaptation, size) : 0;
            if (value <= 0) Fault(where + ": adaptation " + size + " is " + std::to_string(value) + ", not above 0");
        }
        if (const auto bg = room.find("room_bg"); bg != room.end() && bg->is_object()) {
            const std::string res = TextField(*bg, "resName");
            // No atlases are passed for the background or the ambient effects: their sprites must
            // exist but may lie in any atlas, unlike those of the furniture.
            if (!Blank(res)) CheckTemplate(where + ": the background", res, {roomBundle});
        }
        for (const Json& effect : ListField(room, "room_effect")) {
            const std::string res = effect.is_object() ? TextField(effect, "resName") : std::string();
            if (!Blank(res)) CheckTemplate(where + ": the ambient effect", res, {roomBundle});
        }
        const std::string music = TextField(room, "music");
        // A room without music is checked for the default sound instead.
        CheckSound(where + ": the music", music.empty() ? "sound_inmap" : music);
        for (const std::string& picture : {"m_room" + std::to_string(id), "r" + std::to_string(id) + "_preview"})
            if (!m_index.sprites.count(picture)) Fault(where + ": no sprite " + Quote(picture));

        const Json& furnitures = ListField(room, "furnitures");
        if (furnitures.empty()) Fault(where + " has no furniture");
        std::set<int> ids;
        bool hasBase = false;
        // The initial atlas counts as the room's own too, so a variant may show a sprite from it.
        const std::set<std::string> roomAtlases{atlas, atlas + "_ui", atlas + "_initial"};
        for (const Json& f : furnitures) {
            if (!f.is_object()) {
                Fault(where + ": a furniture is not an object");
                continue;
            }
            // A furniture without an id reads as 0 and fails the range test; a second one also
            // fails as a repeat of 0.
            const int fid = IntField(f, "id", 0);
            const std::string fwhere = where + ", furniture " + std::to_string(fid);
            if (fid < 1 || fid > kMaxFurnitureId) Fault(fwhere + ": the id is outside 1 to 30");
            if (!ids.insert(fid).second) Fault(fwhere + ": the id is repeated");
            const int depth = IntField(f, "depth", 0);
            if (depth < 1 || depth > kMaxFurnitureId) Fault(fwhere + ": the depth " + std::to_string(depth) + " is outside 1 to 30");
            const int group = IntField(f, "unlockGroup", 0);
            if (group < 1 || group > kMaxGroup) {
                Fault(fwhere + ": unlockGroup " + std::to_string(group) + " is outside 1 to 10, so it is never offered");
            }
            // Only the number of costs is checked, not their values. With a needed level of 7,
            // five entries are a fault and eight are not.
            const std::size_t costs = ListField(f, "goldLevel").size();
            if (costs < static_cast<std::size_t>(m_neededLevels)) {
                Fault(fwhere + ": goldLevel has " + std::to_string(costs) + " entries; level " + std::to_string(m_neededLevels) +
                      " needs " + std::to_string(m_neededLevels));
            }
            const std::string icon = TextField(f, "iconResName");
            CheckSprite(fwhere + ": the icon", icon, roomAtlases);
            const Json& variants = ListField(f, "iconDatas");
            if (variants.empty()) Fault(fwhere + " has no variant");
            if (variants.size() > kMaxVariants) {
                Fault(fwhere + " has " + std::to_string(variants.size()) + " variants, more than 3");
            }
            // Each id must equal its position plus one. Ids 1, 3, 2 fail at the second entry, and
            // the break keeps it to one fault per furniture.
            for (std::size_t v = 0; v < variants.size(); ++v) {
                const Json& item = variants[v];
                if (!item.is_object() || IntField(item, "id", 0) != static_cast<int>(v) + 1) {
                    Fault(fwhere + ": the variant ids are not 1 to " + std::to_string(variants.size()) + " in order");
                    break;
                }
            }
            for (const Json& item : variants) {
                if (!item.is_object()) continue;
                const auto view = item.find("view");
                const std::string res = view != item.end() && view->is_object() ? TextField(*view, "resName") : std::string();
                // Without a view name there is neither a template nor a button sprite to look up,
                // so the rest is skipped for this variant.
                if (Blank(res)) {
                    Fault(fwhere + ", variant " + std::to_string(IntField(item, "id", 0)) + ": the view names no template");
                    continue;
                }
                CheckTemplate(fwhere, res, {roomBundle}, roomAtlases);
                // The build window's variant button shows the view's name without "p_" and "_mini".
                std::string mini = res;
                // Removes every "p_", not just a leading one: "p_room3_lamp_2" becomes
                // "room3_la2", and the sprite looked for is "room3_la2_mini".
                for (std::size_t at; (at = mini.find("p_")) != std::string::npos;) mini.erase(at, 2);
                CheckSprite(fwhere + ": the variant button", mini + "_mini", roomAtlases);
            }
            // Only a base object needs a base form, and that template must be in the room's
            // initial bundle rather than the main one.
            if (BoolField(f, "baseObj")) {
                hasBase = true;
                const auto base = f.find("baseView");
                const std::string res = base != f.end() && base->is_object() ? TextField(*base, "resName") : std::string();
                if (Blank(res)) {
                    Fault(fwhere + ": the base form names no template");
                } else {
                    CheckTemplate(fwhere + ": the base form", res, {initialBundle}, roomAtlases);
                }
            }
        }
        for (const std::string& name : {atlas, atlas + "_ui"})
            if (!m_index.atlases.count(name)) Fault(where + ": no atlas " + Quote(name));
        // The initial atlas is required only when some furniture is a base object; the main and
        // "_ui" atlases are required of every room.
        if (hasBase && !m_index.atlases.count(atlas + "_initial")) Fault(where + ": no atlas " + Quote(atlas + "_initial"));
    }

    // A template the room loads from its own bundles, with the sprites it shows (from the
    // room's atlases, when given) and a selector for each of its appear-animation makers.
    void CheckTemplate(const std::string& where, const std::string& name, const std::set<std::string>& bundles,
                       const std::set<std::string>& atlases = {}) {
        // Templates are found without regard to case, by the same lowering the index used for its
        // keys.
        const auto it = m_index.templates.find(Lower(name));
        if (it == m_index.templates.end()) {
            Fault(where + ": no template " + Quote(name));
            return;
        }
        // A template in the wrong bundle is still opened, so its other faults appear in the same
        // run. The message prints the first allowed bundle, so the set must not be empty.
        if (!bundles.count(it->second.bundle)) {
            Fault(where + ": the template " + Quote(name) + " is in the bundle " + it->second.bundle + ", not in " + *bundles.begin());
        }
        const TemplateUse use = Use(it->second.file);
        if (!use.parsed) {
            Fault(where + ": the template " + Quote(name) + " does not parse");
            return;
        }
        if (use.makersWithoutSelector > 0) Fault(where + ": the template " + Quote(name) + " has a GrowAnimMaker without a GrowAnimSelector");
        for (const std::string& sprite : use.sprites) CheckSprite(where + ": the template " + Quote(name), sprite, atlases);
    }

    void CheckSprite(const std::string& where, const std::string& name, const std::set<std::string>& atlases) {
        const auto it = m_index.sprites.find(name);
        if (it == m_index.sprites.end()) {
            Fault(where + " names the missing sprite " + Quote(name));
            return;
        }
        // An empty set means that existing anywhere is enough.
        if (atlases.empty()) return;
        // A sprite may be in several atlases; one of the room's own among them suffices.
        const bool inRoom = std::any_of(it->second.begin(), it->second.end(), [&](const std::string& a) { return atlases.count(a) > 0; });
        if (!inRoom) Fault(where + ": the sprite " + Quote(name) + " is in none of the room's atlases");
    }

    void CheckSound(const std::string& where, const std::string& name) {
        if (!m_index.sounds.count(name)) Fault(where + " names the missing sound " + Quote(name));
    }

    TemplateUse Use(const fs::path& file) {
        TemplateUse use;
        std::vector<std::string> ignored;
        // ReadJson's message goes to a throwaway list because CheckTemplate reports the failure
        // itself, naming the room that uses the template.
        if (const auto json = ReadJson(file, ignored); json && json->is_object()) {
            use.parsed = true;
            WalkTemplate(*json, use);
        }
        return use;
    }

    void CheckOrder(const fs::path& data) {
        const auto order = ReadJson(data / "RoomOrderConfig.json", m_faults);
        if (!order || !order->is_object()) return;
        for (const Json& id : ListField(*order, "roomIndexA")) {
            // An entry that is not an integer is looked up, and reported, as room 0.
            const int room = id.is_number_integer() ? id.get<int>() : 0;
            if (!m_rooms.count(room)) Fault("RoomOrderConfig: room " + std::to_string(room) + " of roomIndexA is not configured");
        }
    }

    void CheckRewards(const fs::path& data) {
        const auto rewards = ReadJson(data / "BuildProgressRewardSetting.json", m_faults);
        if (!rewards || !rewards->is_object()) return;
        for (const Json& entry : ListField(*rewards, "Datas")) {
            const int room = entry.is_object() ? IntField(entry, "roomId", 0) : 0;
            if (!m_rooms.count(room)) Fault("BuildProgressRewardSetting: room " + std::to_string(room) + " is not configured");
        }
    }

    // Templates and effects share the template index and ignore case; Agiles, sprites and sounds
    // must match exactly. The sprites may be in any atlas.
    void CheckWindows() {
        const WindowNames& names = NamedByWindows();
        for (const std::string& t : names.templates)
            if (!m_index.templates.count(Lower(t))) Fault("the home windows name the missing template " + Quote(t));
        for (const std::string& e : names.effects)
            if (!m_index.templates.count(Lower(e))) Fault("the home windows name the missing effect " + Quote(e));
        for (const std::string& a : names.agiles)
            if (!m_index.agiles.count(a)) Fault("the home windows name the missing Agile " + Quote(a));
        for (const std::string& s : names.sprites)
            if (!m_index.sprites.count(s)) Fault("the home windows name the missing sprite " + Quote(s));
        for (const std::string& s : names.sounds) CheckSound("the home windows", s);
    }

    const Options& m_options;
    std::vector<std::string>& m_faults;
    Index m_index;
    // The ids seen by CheckRoom; complete only once all rooms have been checked.
    std::set<int> m_rooms;
    int m_neededLevels = kLevelPastEnd;
};

}  // namespace

const WindowNames& NamedByWindows() {
    // Built on the first call and shared afterwards. The five lists fill the fields of WindowNames
    // in declaration order, and since all have the same type, a swapped pair would still compile
    // and be looked up in the wrong index.
    static const WindowNames names{
        {"UIBuild", "UIRoomList", "UINextRoom", "UIAcceptRoom", "UIFinishAllRoom", "RoomView", "UIResPanel"},
        {"Effect_RoomBuild", "Effect_RoomBuildEnd", "Effect_RoomCom", "UIEffect_AcceptRoom2", "Effect_UIBuild_Icon",
         "Effect_UIBuild_Icon_Circle", "UIEffect_RoomList_Progress", "UIEffect_RoomList_Select", "UIEffect_AcceptRoom1",
         "UIEffect_AcceptRoom_Accept", "Effect_CoinFly", "UIEffect_CollectTarget"},
        {"GrowAnim", "BuildParticle_Fly", "UIBuild_Show", "UIBuild_Hide", "UIBuild_TopShow", "UIBuild_TopHide",
         "UIBuild_BottomShow", "UIBuild_BottomHide", "Common_Btn_Idle", "UIAcceptRoom_Open", "UIAcceptRoom_MoveAim",
         "UIAccept_stamp", "UIAcceptRoom_CircleMaskHide", "UIEffect_UseCoinFly", "UI_ItemToButton"},
        {"c_build_locking", "c_build_replace", "c_furniture_frame", "c_furniture_frame_selected", "staytuned_bg2",
         "c_boardbanner1", "c_boardbanner3", "c_board1_1", "c_board1_3", "c_board1_5"},
        {"sound_inmap", "sound_changefurniture", "sound_furaudiowithpartical", "sound_buildfinish", "sound_stamp",
         "sound_coin_use"},
    };
    return names;
}

std::vector<std::string> Check(const Options& options) {
    std::vector<std::string> faults;
    Checker(options, faults).Run();
    return faults;
}

}  // namespace roomcheck
