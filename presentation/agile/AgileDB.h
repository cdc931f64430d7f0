#pragma once
// The animation database: the five tweener tables, the window schemas and the Agiles, read once
// from seven JSON text assets of the loaded bundles and read-only afterwards. Steps are linked to
// the tweener records whose id equals the step's name, by pointer, so every step of one name
// shares the same records.
//
// The tables come from bundles and are checked where they are read: a missing, blank or
// malformed table (or one without "values") loads as empty with one error line naming it; a
// record of the wrong form is skipped with one line naming its table and place; a repeated id or
// Name keeps the first record, logged.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "presentation/agile/AgileData.h"

class AgileDB {
public:
    // The text of a table asset by name; none when there is no such asset.
    using TextSource = std::function<std::optional<std::string>(std::string_view name)>;

    // The seven table assets, in reading order.
    static constexpr const char* kTweenerPos = "TweenerPos";
    static constexpr const char* kTweenerScale = "TweenerScale";
    static constexpr const char* kTweenerRotate = "TweenerRotate";
    static constexpr const char* kTweenerAlpha = "TweenerAlpha";
    static constexpr const char* kTweenerColor = "TweenerColor";
    static constexpr const char* kWindowSchema = "WindowSchema";
    static constexpr const char* kAgile = "Agile";

    AgileDB() = default;
    virtual ~AgileDB() = default;
    AgileDB(const AgileDB&) = delete;
    AgileDB& operator=(const AgileDB&) = delete;

    // Loads the database once from the loaded bundles' text assets; later calls do nothing.
    static void Load();
    // The same from another source of texts (tools and tests).
    static void Load(const TextSource& source);
    static AgileDB* Instance();
    // Drops the database, so that the next Load reads again (tests and tools only).
    static void ResetForTests();

    // Builds a database from texts without making it the runtime one (the content checker).
    static std::unique_ptr<AgileDB> Build(const TextSource& source);

    const Agile* GetAgile(std::string_view name) const;
    bool Contains(std::string_view name) const;
    // The first schema whose objectId equals the argument.
    UIWindowSchema* GetWindowSchema(std::string_view objectId);
    void FillTweenerData(AnimationData& step) const;

    const std::vector<UIWindowSchema>& windows() const { return m_windows; }
    const std::vector<Agile>& agiles() const { return m_agiles; }
    const std::vector<TweenerData_Pos>& posList() const { return m_tweenerPosList; }
    const std::vector<TweenerData_Scale>& scaleList() const { return m_tweenerScaleList; }
    const std::vector<TweenerData_Rotation>& rotateList() const { return m_tweenerRotateList; }
    const std::vector<TweenerData_Alpha>& alphaList() const { return m_tweenerAlphaList; }
    const std::vector<TweenerData_Color>& colorList() const { return m_tweenerColorList; }

    // Faults met while reading (one line each, as they were logged), for the content checker.
    const std::vector<std::string>& faults() const { return m_faults; }

private:
    void ReadAll(const TextSource& source);
    template <class T>
    void ReadTable(const TextSource& source, const char* table, std::vector<T>& out);
    void Fault(const std::string& message);

    std::vector<UIWindowSchema> m_windows;
    std::vector<Agile> m_agiles;
    std::vector<TweenerData_Pos> m_tweenerPosList;
    std::vector<TweenerData_Scale> m_tweenerScaleList;
    std::vector<TweenerData_Rotation> m_tweenerRotateList;
    std::vector<TweenerData_Alpha> m_tweenerAlphaList;
    std::vector<TweenerData_Color> m_tweenerColorList;
    std::unordered_map<std::string, const Agile*> m_agileMap;
    std::unordered_map<std::string, const TweenerData_Pos*> m_posMap;
    std::unordered_map<std::string, const TweenerData_Scale*> m_scaleMap;
    std::unordered_map<std::string, const TweenerData_Rotation*> m_rotateMap;
    std::unordered_map<std::string, const TweenerData_Alpha*> m_alphaMap;
    std::unordered_map<std::string, const TweenerData_Color*> m_colorMap;
    std::vector<std::string> m_faults;
};

// The runtime database that Load builds; AgileDB::Instance and AgileDBRuntime::Instance are one.
class AgileDBRuntime final : public AgileDB {
public:
    static AgileDB* Instance() { return AgileDB::Instance(); }
};
