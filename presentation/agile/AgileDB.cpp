/*
 * Reads the tables into vectors, indexes the tweener records and the Agiles by pointers into those
 * vectors, then links each step to its records. The order matters: a vector must be complete
 * before its map is built, and the five tweener maps must exist before a step is linked. Bad data
 * turns into a fault line instead of a failed load, so reading goes on with the next record or
 * table. Load fills the one shared runtime database, while Build hands a separate one to its
 * caller.
 */
#include "presentation/agile/AgileDB.h"

#include <exception>
#include <unordered_set>

#include "engine/assets/Assets.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/tools/logging/GameDebug.h"

namespace {

constexpr const char* kTag = "Agile";

// Holds null until Load runs and again after ResetForTests; as a function-local static it is
// constructed on first use, whatever the order of other static objects.
std::unique_ptr<AgileDB>& Runtime() {
    static std::unique_ptr<AgileDB> db;
    return db;
}

bool IsBlank(std::string_view s) { return s.find_first_not_of(" \t\r\n") == std::string_view::npos; }

template <class Record>
void BuildIdMap(const std::vector<Record>& list, std::unordered_map<std::string, const Record*>& map,
                const char* table, const std::function<void(const std::string&)>& fault) {
    // The map stores addresses of the list's elements, so the list must not grow, shrink or be
    // reassigned once this has run.
    map.clear();
    map.reserve(list.size());
    for (const Record& r : list)
        if (!map.emplace(r.id, &r).second)
            fault(std::string("table \"") + table + "\": the id \"" + r.id + "\" is repeated; the first record is kept");
}

}  // namespace

void AgileDB::Load() {
    Load([](std::string_view name) -> std::optional<std::string> {
        auto asset = GameBundleManager::GetTextAsset(name);
        if (!asset) return std::nullopt;
        return asset->text();
    });
}

void AgileDB::Load(const TextSource& source) {
    if (Runtime()) return;
    // The database becomes the runtime one before any table is read, so a load that stops part
    // way keeps what it read and is never started again.
    Runtime() = std::make_unique<AgileDBRuntime>();
    Runtime()->ReadAll(source);
    GameDebug::Log(kTag, "装载Runtime AgileDB数据完毕");
}

AgileDB* AgileDB::Instance() { return Runtime().get(); }

// Pointers obtained earlier from GetAgile, GetWindowSchema or a step's record links dangle after
// this.
void AgileDB::ResetForTests() { Runtime().reset(); }

std::unique_ptr<AgileDB> AgileDB::Build(const TextSource& source) {
    auto db = std::make_unique<AgileDB>();
    db->ReadAll(source);
    return db;
}

void AgileDB::Fault(const std::string& message) {
    m_faults.push_back(message);
    GameDebug::LogError(kTag, message);
}

template <class T>
void AgileDB::ReadTable(const TextSource& source, const char* table, std::vector<T>& out) {
    // Clearing first lets each early return below leave an empty table.
    out.clear();
    // An empty std::function would throw when called, so a null source counts as a missing table.
    const std::optional<std::string> text = source ? source(table) : std::nullopt;
    if (!text) return Fault(std::string("table \"") + table + "\" is missing; it loads as empty");
    if (IsBlank(*text)) return Fault(std::string("table \"") + table + "\" is blank; it loads as empty");
    std::string parseError;
    const std::optional<engine::Json> json = engine::ParseJson(*text, &parseError);
    if (!json) return Fault(std::string("table \"") + table + "\" is not JSON (" + parseError + "); it loads as empty");
    if (!json->is_object()) return Fault(std::string("table \"") + table + "\" is not a JSON object; it loads as empty");
    const auto values = json->find("values");
    if (values == json->end() || !values->is_array())
        return Fault(std::string("table \"") + table + "\" has no \"values\" array; it loads as empty");
    out.reserve(values->size());
    std::size_t place = 0;
    for (const engine::Json& item : *values) {
        // Each entry is parsed into its own local and appended only when complete, so a throw half
        // way through leaves no partly filled record in the table.
        T record;
        try {
            from_json(item, record);
            out.push_back(std::move(record));
        } catch (const std::exception& e) {
            Fault(std::string("table \"") + table + "\": record " + std::to_string(place) + " is skipped: " + e.what());
        }
        // Skipped entries count too, so the logged place is the index inside "values": with a bad
        // third entry of four, the line says record 2 and three records are kept.
        ++place;
    }
}

void AgileDB::ReadAll(const TextSource& source) {
    const auto fault = [this](const std::string& m) { Fault(m); };
    ReadTable(source, kTweenerPos, m_tweenerPosList);
    BuildIdMap(m_tweenerPosList, m_posMap, kTweenerPos, fault);
    ReadTable(source, kTweenerScale, m_tweenerScaleList);
    BuildIdMap(m_tweenerScaleList, m_scaleMap, kTweenerScale, fault);
    ReadTable(source, kTweenerRotate, m_tweenerRotateList);
    BuildIdMap(m_tweenerRotateList, m_rotateMap, kTweenerRotate, fault);
    ReadTable(source, kTweenerAlpha, m_tweenerAlphaList);
    BuildIdMap(m_tweenerAlphaList, m_alphaMap, kTweenerAlpha, fault);
    ReadTable(source, kTweenerColor, m_tweenerColorList);
    BuildIdMap(m_tweenerColorList, m_colorMap, kTweenerColor, fault);
    ReadTable(source, kWindowSchema, m_windows);
    ReadTable(source, kAgile, m_agiles);
    m_agileMap.clear();
    m_agileMap.reserve(m_agiles.size());
    for (const Agile& a : m_agiles)
        if (!m_agileMap.emplace(a.Name, &a).second)
            Fault(std::string("table \"") + kAgile + "\": the Name \"" + a.Name + "\" is repeated; the first Agile is kept");
    // Runs last because it needs the five tweener maps. It changes steps in place and never
    // resizes m_agiles, so the pointers in m_agileMap stay valid.
    for (Agile& a : m_agiles)
        for (AgileData& step : a.datas) FillTweenerData(step);
}

const Agile* AgileDB::GetAgile(std::string_view name) const {
    // A blank name is refused here even if an Agile with a blank Name was read.
    if (IsBlank(name)) return nullptr;
    const auto it = m_agileMap.find(std::string(name));
    return it == m_agileMap.end() ? nullptr : it->second;
}

bool AgileDB::Contains(std::string_view name) const { return GetAgile(name) != nullptr; }

UIWindowSchema* AgileDB::GetWindowSchema(std::string_view objectId) {
    for (UIWindowSchema& s : m_windows)
        if (s.objectId == objectId) return &s;
    return nullptr;
}

void AgileDB::FillTweenerData(AnimationData& step) const {
    // A name without a record leaves the reference as it was, which is null for a freshly read
    // step. The use flags play no part: a step named "open" gets the position record "open" even
    // when usePos is false.
    const auto link = [&step](const auto& map, auto& ref) {
        const auto it = map.find(step.name);
        if (it != map.end()) ref = it->second;
    };
    link(m_posMap, step.posData);
    link(m_alphaMap, step.alphaData);
    link(m_scaleMap, step.scaleData);
    link(m_rotateMap, step.rotateData);
    link(m_colorMap, step.colorData);
}
