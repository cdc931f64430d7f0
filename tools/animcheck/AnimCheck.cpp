/*
 * Loads the animation tables into an AgileDB and gathers everything wrong with them, and with the
 * window templates that use them, as lines of text. Check drives the run: it builds the database,
 * copies the loader's own faults, then has CheckTables compare the tables with each other and
 * CheckTemplates compare template files with the schemas. Both append to one shared list, so the
 * lines come out in that order. A fault does not stop the run; the checks go on to the next item.
 */
#include "tools/animcheck/AnimCheck.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "presentation/agile/AgileDB.h"

namespace animcheck {
namespace {

namespace fs = std::filesystem;

bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// Gives nullopt only when the file cannot be opened; an empty file gives an empty string. Binary
// mode keeps the bytes as stored.
std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// An Agile ends by itself when each of its steps has a used, linked channel that does not loop.
bool IsFinite(const Agile& agile) {
    // Without this test an Agile with no steps would fall through the loop and count as finite.
    if (agile.datas.empty()) return false;
    for (const AgileData& s : agile.datas) {
        bool finite = false;
        // One qualifying channel is enough for a step: a looping alpha beside a used, non-looping
        // move still leaves it finite. A step whose only used channel loops makes the whole Agile
        // endless.
        const auto see = [&](bool use, const TweenerData* r) {
            if (use && r && r->type != Style::Loop) finite = true;
        };
        see(s.usePos, s.posData);
        see(s.useScale, s.scaleData);
        see(s.useAlpha, s.alphaData);
        see(s.useRotation, s.rotateData);
        see(s.useColor, s.colorData);
        if (!finite) return false;
    }
    return true;
}

void CheckTables(const AgileDB& db, std::vector<std::string>& faults) {
    for (const Agile& agile : db.agiles()) {
        if (agile.datas.empty()) faults.push_back("Agile \"" + agile.Name + "\" has no steps");
        for (std::size_t i = 0; i < agile.datas.size(); ++i) {
            const AgileData& s = agile.datas[i];
            const std::string where = "Agile \"" + agile.Name + "\" step " + std::to_string(i) + " (\"" + s.name + "\")";
            if (!s.posData && !s.scaleData && !s.rotateData && !s.alphaData && !s.colorData)
                faults.push_back(where + " links no tweener record");
            // The count may be smaller than either list but not larger: count 2 with two objects
            // and one trigger is a fault. Testing for a negative first keeps the casts to
            // non-negative values.
            if (s.startTriggerCount < 0 || static_cast<std::size_t>(s.startTriggerCount) > s.startTriggerObj.size() ||
                static_cast<std::size_t>(s.startTriggerCount) > s.startTrigger.size())
                faults.push_back(where + " lists fewer start triggers than its count " + std::to_string(s.startTriggerCount));
            if (s.endTriggerCount < 0 || static_cast<std::size_t>(s.endTriggerCount) > s.endTriggerObj.size() ||
                static_cast<std::size_t>(s.endTriggerCount) > s.endTrigger.size())
                faults.push_back(where + " lists fewer end triggers than its count " + std::to_string(s.endTriggerCount));
        }
    }
    for (const UIWindowSchema& schema : db.windows()) {
        const std::string where = "schema \"" + schema.objectId + "\"";
        // The root and subs members are references into the schema, so the three kinds share one
        // set of checks without copying.
        const struct {
            const char* kind;
            const std::string& root;
            const std::vector<UIWindowSchema::SubSchema>& subs;
        } kinds[] = {{"Show", schema.Show, schema.ShowSubs}, {"Hide", schema.Hide, schema.HideSubs}, {"Idle", schema.Idle, schema.IdleSubs}};
        for (const auto& k : kinds) {
            // A blank root name is accepted here, but a sub's Agile name is looked up even when
            // blank.
            if (!IsBlank(k.root) && !db.Contains(k.root))
                faults.push_back(where + " " + k.kind + " names the missing Agile \"" + k.root + "\"");
            for (const auto& sub : k.subs)
                if (!db.Contains(sub.agile))
                    faults.push_back(where + " " + k.kind + "Subs names the missing Agile \"" + sub.agile + "\" for part \"" + sub.objectId + "\"");
            // Parts may only be listed beside a root Agile that ends by itself. A root that exists
            // but loops passes the name check above and is caught here.
            if (!k.subs.empty()) {
                const Agile* root = db.GetAgile(k.root);
                if (!root || !IsFinite(*root))
                    faults.push_back(where + " lists " + k.kind + "Subs but names no finite root Agile for " + k.kind);
            }
        }
    }
}

// The ids of the animated objects of a template tree, and whether a node is a window root.
void CollectIds(const engine::Json& node, std::multiset<std::string>& ids, int depth) {
    // The root is depth 0, so nodes down to depth 64 are read and deeper ones are ignored, which
    // bounds the recursion.
    if (!node.is_object() || depth > 64) return;
    const auto comps = node.find("components");
    if (comps != node.end() && comps->is_array())
        for (const engine::Json& c : *comps) {
            if (!c.is_object()) continue;
            const std::string type = c.value("type", std::string());
            // The window component's own id is gathered too, so it can match a schema part or
            // clash with one.
            if (type != "UIAgileObject" && type != "UIWindowAnimation") continue;
            const auto id = c.find("id");
            if (id != c.end() && id->is_string() && !IsBlank(id->get<std::string>())) ids.insert(id->get<std::string>());
        }
    const auto children = node.find("children");
    if (children != node.end() && children->is_array())
        for (const engine::Json& child : *children) CollectIds(child, ids, depth + 1);
}

// Looks only at the root's own components, not at its children, and returns the first match. The
// pointer refers into root, so it is valid only while that Json lives.
const engine::Json* WindowComponent(const engine::Json& root) {
    if (!root.is_object()) return nullptr;
    const auto comps = root.find("components");
    if (comps == root.end() || !comps->is_array()) return nullptr;
    for (const engine::Json& c : *comps)
        if (c.is_object() && c.value("type", std::string()) == "UIWindowAnimation") return &c;
    return nullptr;
}

void CheckTemplates(AgileDB& db, const Options& options, std::vector<std::string>& faults) {
    for (const fs::path& folder : options.templates) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            faults.push_back("template folder " + folder.string() + " is missing");
            continue;
        }
        std::vector<fs::path> files;
        // Extensions are compared exactly, so "shop.JSON" would not be picked up.
        for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
            if (entry.is_regular_file() && (entry.path().extension() == ".json" || entry.path().extension() == ".prefab" ||
                                             entry.path().extension() == ".template"))
                files.push_back(entry.path());
        // Directory iteration has no defined order; sorting makes the fault lines come out alike
        // on each run.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            const std::optional<std::string> text = ReadFile(file);
            if (!text) continue;
            const std::optional<engine::Json> json = engine::ParseJson(*text);
            if (!json) continue;  // not every JSON asset is a template; the bundle checks read them
            const engine::Json* window = WindowComponent(*json);
            if (!window) continue;
            const std::string name = json->value("name", file.stem().string());
            std::string schemaId = window->value("id", std::string());
            // The flag wins over an id the component also carries.
            if (window->value("UseDefaultAnimation", false)) schemaId = options.defaultSchema;
            const UIWindowSchema* schema = db.GetWindowSchema(schemaId);
            if (!schema) {
                faults.push_back("window template " + name + " names the missing schema \"" + schemaId + "\"");
                continue;
            }
            std::multiset<std::string> ids;
            CollectIds(*json, ids, 0);
            std::set<std::string> reported;
            // The multiset keeps repeats, so an id held three times is visited three times; the
            // reported set lets only the first visit add a line.
            for (const std::string& id : ids)
                if (ids.count(id) > 1 && reported.insert(id).second)
                    faults.push_back("window template " + name + " holds two animated parts with the id \"" + id + "\"");
            // The kinds are checked separately, so a missing part listed under both Show and Hide
            // gives two lines.
            for (const auto* subs : {&schema->ShowSubs, &schema->HideSubs, &schema->IdleSubs})
                for (const auto& sub : *subs)
                    if (!ids.count(sub.objectId))
                        faults.push_back("window template " + name + " lacks the part \"" + sub.objectId + "\" that schema \"" +
                                         schemaId + "\" animates");
        }
    }
}

}  // namespace

std::vector<std::string> Check(const Options& options) {
    std::vector<std::string> faults;
    const fs::path tables = options.tables;
    // The loader logs what it refuses; here each refusal becomes a fault line instead.
    engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
    // The loader asks for tables by bare name, and the callback adds the folder and ".json":
    // "Agile" becomes Agile.json under tables. A file that cannot be opened is passed on as
    // nullopt.
    std::unique_ptr<AgileDB> db = AgileDB::Build([&tables](std::string_view name) -> std::optional<std::string> {
        return ReadFile(tables / (std::string(name) + ".json"));
    });
    // The silent sink is needed only during Build, so it is replaced before the checks run.
    engine::Log::SetSink({});
    for (const std::string& f : db->faults()) faults.push_back(f);
    CheckTables(*db, faults);
    CheckTemplates(*db, options, faults);
    return faults;
}

}  // namespace animcheck
