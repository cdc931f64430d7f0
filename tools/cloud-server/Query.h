#pragma once
// The query language of the cloud data service, evaluated over records held in memory: the
// clauses "all", "eq", "not", "range", "in", "prefix", "and" and "or", and the order of a sort
// field. Numbers compare by value, texts by their bytes, booleans only for equality; values of
// different kinds never match and sort by kind.

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace cloudserver {

class ClauseMatcher {
public:
    using J = nlohmann::ordered_json;

    // Nullopt-like null pointer (and the reason) for a clause that is not of the language.
    static std::unique_ptr<ClauseMatcher> Build(const J& clause, std::string* error, int depth = 0);

    bool Matches(const J& fields, const std::string& id, const std::string& owner, std::int64_t created,
                 std::int64_t modified) const;

private:
    enum class Kind { All, Eq, Not, Range, In, Prefix, And, Or };
    Kind m_kind = Kind::All;
    std::string m_field;
    J m_value;
    J m_lower, m_upper;
    bool m_hasLower = false, m_hasUpper = false, m_lowerIncluded = false, m_upperIncluded = false;
    std::vector<J> m_values;
    std::string m_prefix;
    std::vector<std::unique_ptr<ClauseMatcher>> m_children;
};

// Compares one field of two records for sorting: <0, 0 or >0. A missing field sorts first.
int CompareField(const nlohmann::ordered_json& aFields, const std::string& aId, const std::string& aOwner,
                 std::int64_t aCreated, std::int64_t aModified, const nlohmann::ordered_json& bFields,
                 const std::string& bId, const std::string& bOwner, std::int64_t bCreated, std::int64_t bModified,
                 const std::string& field);

}  // namespace cloudserver
