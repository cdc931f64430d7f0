/*
 * Turns a JSON query clause into a tree of matchers, tests records against that tree, and orders
 * two records by one field. Build checks the whole clause once and gives null with a reason if a
 * part is malformed, so Matches can run for record after record without checking the clause's
 * shape again. Both Matches and CompareField read values through FieldValue and order them through
 * Compare, whose comparable flag separates a real match from a mere sort position. Matches changes
 * nothing in the tree, so one built matcher serves a whole scan.
 */
#include "tools/cloud-server/Query.h"

namespace cloudserver {

namespace {

using J = nlohmann::ordered_json;

// The top clause has depth 0 and each nested one adds 1, so 17 levels pass and an eighteenth is
// refused. This bounds the recursion of Build and, through the finished tree, that of Matches.
constexpr int kMaxDepth = 16;

// The value of a field, system fields included; null when absent.
J FieldValue(const J& fields, const std::string& id, const std::string& owner, std::int64_t created,
             std::int64_t modified, const std::string& field) {
    // Server fields are tested first, so a client field of the same name in the JSON cannot stand
    // in for them.
    if (field == "_id") return id;
    if (field == "_owner") return owner;
    if (field == "_created") return created;
    if (field == "_modified") return modified;
    auto it = fields.find(field);
    // An absent field and a stored null come out alike here; the Eq case of Matches has to tell
    // them apart.
    return it == fields.end() ? J(nullptr) : *it;
}

// The rank is the sort order of unlike kinds, lowest first. Arrays and objects share the last
// rank.
int KindRank(const J& v) {
    if (v.is_null()) return 0;
    if (v.is_boolean()) return 1;
    if (v.is_number()) return 2;
    if (v.is_string()) return 3;
    return 4;
}

// <0, 0, >0 for values of one kind; `comparable` false for different kinds.
int Compare(const J& a, const J& b, bool& comparable) {
    // Two nulls, or two values that are arrays or objects, share a rank yet are not comparable,
    // and the result is then 0. A caller looking for a match must therefore test the flag as well
    // as the 0.
    comparable = KindRank(a) == KindRank(b) && KindRank(a) != 4 && KindRank(a) != 0;
    if (!comparable) return KindRank(a) - KindRank(b);
    if (a.is_number()) {
        // One float turns both sides into doubles, so 2 equals 2.0. Two integers stay 64-bit,
        // because doubles would merge neighbours above 2^53.
        if (a.is_number_float() || b.is_number_float()) {
            const double x = a.get<double>(), y = b.get<double>();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const auto x = a.get<std::int64_t>(), y = b.get<std::int64_t>();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.is_string()) {
        // Byte order is not number or dictionary order: "10" comes before "9", and "Z" before "a".
        const int c = a.get_ref<const std::string&>().compare(b.get_ref<const std::string&>());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return int(a.get<bool>()) - int(b.get<bool>());
}

bool Plain(const J& v) {
    return v.is_string() || v.is_number() || v.is_boolean() || v.is_null();
}

}  // namespace

// Builds the node for one clause and recurses for nested ones. The innermost failure writes the
// reason; the clauses around it return null without overwriting it.
std::unique_ptr<ClauseMatcher> ClauseMatcher::Build(const J& clause, std::string* error, int depth) {
    auto fail = [error](const std::string& why) -> std::unique_ptr<ClauseMatcher> {
        if (error) *error = why;
        return nullptr;
    };
    if (depth > kMaxDepth) return fail("clauses nest too deep");
    if (!clause.is_object() || !clause.contains("type") || !clause["type"].is_string()) return fail("a clause needs a type");
    auto m = std::unique_ptr<ClauseMatcher>(new ClauseMatcher());
    const std::string type = clause["type"].get<std::string>();
    // Stores the name while checking it, so the branches below call it first in their conditions.
    // An empty name counts as missing.
    auto field = [&]() -> bool {
        if (!clause.contains("field") || !clause["field"].is_string()) return false;
        m->m_field = clause["field"].get<std::string>();
        return !m->m_field.empty();
    };
    if (type == "all") {
        m->m_kind = Kind::All;
    } else if (type == "eq") {
        // JSON null passes Plain, so a clause may ask for a field that is null.
        if (!field() || !clause.contains("value") || !Plain(clause["value"])) return fail("eq needs a field and a value");
        m->m_kind = Kind::Eq;
        m->m_value = clause["value"];
    } else if (type == "not") {
        if (!clause.contains("clause")) return fail("not needs a clause");
        auto inner = Build(clause["clause"], error, depth + 1);
        if (!inner) return nullptr;
        m->m_kind = Kind::Not;
        m->m_children.push_back(std::move(inner));
    } else if (type == "range") {
        if (!field()) return fail("range needs a field");
        m->m_kind = Kind::Range;
        if (clause.contains("lowerLimit")) {
            m->m_hasLower = true;
            m->m_lower = clause["lowerLimit"];
            // A limit belongs to the range unless the clause says otherwise: lowerLimit 10 alone
            // matches 10, and with lowerIncluded false it starts above 10.
            m->m_lowerIncluded = clause.value("lowerIncluded", true);
        }
        if (clause.contains("upperLimit")) {
            m->m_hasUpper = true;
            m->m_upper = clause["upperLimit"];
            m->m_upperIncluded = clause.value("upperIncluded", true);
        }
        if (!m->m_hasLower && !m->m_hasUpper) return fail("range needs a limit");
        if ((m->m_hasLower && !Plain(m->m_lower)) || (m->m_hasUpper && !Plain(m->m_upper)))
            return fail("range limits are plain values");
    } else if (type == "in") {
        if (!field() || !clause.contains("values") || !clause["values"].is_array() || clause["values"].empty())
            return fail("in needs a field and values");
        m->m_kind = Kind::In;
        for (const auto& v : clause["values"]) {
            if (!Plain(v)) return fail("in values are plain values");
            m->m_values.push_back(v);
        }
    } else if (type == "prefix") {
        if (!field() || !clause.contains("prefix") || !clause["prefix"].is_string())
            return fail("prefix needs a field and a text");
        m->m_kind = Kind::Prefix;
        m->m_prefix = clause["prefix"].get<std::string>();
    } else if (type == "and" || type == "or") {
        if (!clause.contains("clauses") || !clause["clauses"].is_array() || clause["clauses"].empty())
            return fail(type + " needs clauses");
        m->m_kind = type == "and" ? Kind::And : Kind::Or;
        for (const auto& c : clause["clauses"]) {
            auto child = Build(c, error, depth + 1);
            if (!child) return nullptr;
            m->m_children.push_back(std::move(child));
        }
    } else {
        return fail("unknown clause type \"" + type + "\"");
    }
    return m;
}

bool ClauseMatcher::Matches(const J& fields, const std::string& id, const std::string& owner, std::int64_t created,
                            std::int64_t modified) const {
    switch (m_kind) {
        case Kind::All:
            return true;
        case Kind::Not:
            // Negation also turns a kind mismatch or a missing field into a match: not(eq a 5)
            // accepts a record that has no "a".
            return !m_children[0]->Matches(fields, id, owner, created, modified);
        case Kind::And:
            for (const auto& c : m_children)
                if (!c->Matches(fields, id, owner, created, modified)) return false;
            return true;
        case Kind::Or:
            for (const auto& c : m_children)
                if (c->Matches(fields, id, owner, created, modified)) return true;
            return false;
        default:
            break;
    }
    // The kinds handled above have no field of their own, so the value is looked up, and copied,
    // only for the leaf kinds.
    const J value = FieldValue(fields, id, owner, created, modified, m_field);
    bool comparable = false;
    switch (m_kind) {
        case Kind::Eq:
            // Null equals null only when the record really holds the key: eq "a" null matches
            // {"a": null} but not {}.
            if (value.is_null() || m_value.is_null()) return value.is_null() && m_value.is_null() && fields.contains(m_field);
            return Compare(value, m_value, comparable) == 0 && comparable;
        case Kind::In:
            for (const auto& v : m_values)
                if (Compare(value, v, comparable) == 0 && comparable) return true;
            return false;
        case Kind::Prefix:
            // Searching backwards from position 0 tests the start alone instead of the whole text.
            // An empty prefix matches every text value.
            return value.is_string() && value.get_ref<const std::string&>().rfind(m_prefix, 0) == 0;
        case Kind::Range: {
            if (value.is_boolean()) return false;
            if (m_hasLower) {
                const int c = Compare(value, m_lower, comparable);
                // A missing field reads as null and is not comparable, so it falls outside every
                // range. So does the text "5" against the limit 3.
                if (!comparable || c < 0 || (c == 0 && !m_lowerIncluded)) return false;
            }
            if (m_hasUpper) {
                const int c = Compare(value, m_upper, comparable);
                if (!comparable || c > 0 || (c == 0 && !m_upperIncluded)) return false;
            }
            return true;
        }
        default:
            return false;
    }
}

// Drops the comparable flag, since a sort needs a position for unlike kinds too: a missing field
// against a number gives 0 - 2 = -2 and goes first. Two arrays give 0, so an order among such ties
// has to come from the caller.
int CompareField(const J& aFields, const std::string& aId, const std::string& aOwner, std::int64_t aCreated,
                 std::int64_t aModified, const J& bFields, const std::string& bId, const std::string& bOwner,
                 std::int64_t bCreated, std::int64_t bModified, const std::string& field) {
    const J a = FieldValue(aFields, aId, aOwner, aCreated, aModified, field);
    const J b = FieldValue(bFields, bId, bOwner, bCreated, bModified, field);
    bool comparable = false;
    return Compare(a, b, comparable);
}

}  // namespace cloudserver
