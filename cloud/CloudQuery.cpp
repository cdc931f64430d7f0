/*
 * Builds the JSON of query clauses, then wraps one clause, a sort order and paging values into a
 * request body. The public factories check their arguments and hand over to shared helpers, which
 * fill a new clause inside Make. A composite clause copies the JSON of its parts, and a query
 * copies the JSON of its clause, so a later change to a part does not reach what was built from
 * it. Sorting writes into the query's own JSON, while the limit and the pagination key wait in
 * fields until toJson places them beside it.
 */
#include "cloud/CloudQuery.h"

#include <exception>
#include <stdexcept>

#include "cloud/RequestHelper.h"

namespace {

using J = engine::OrderedJson;

// Makes the later *key valid. An empty key passes; a null one is refused. Callers run this outside
// Make, so "key is null" arrives as the outer fault and not nested under another message.
void RequireKey(const CloudClause::Key& key) {
    if (!key) throw std::invalid_argument("key is null");
}

// Builds a clause; any fault while building is thrown again under `message`.
template <class Build>
CloudClausePtr Make(const char* message, Build build) {
    try {
        auto clause = std::make_shared<CloudClause>();
        clause->mJson = build();
        return clause;
    } catch (...) {
        // This has to stay inside the handler: the exception being handled is what gets nested, so
        // a caller sees `message` first and can still unwrap the cause.
        std::throw_with_nested(std::invalid_argument(message));
    }
}

constexpr const char* kInvalidParam = "Invalid param given!";

// Turns a null text into JSON null, so Equals with a null text still yields a clause that has a
// "value" member.
J TextValue(const CloudClause::Text& value) {
    return value ? J(*value) : J(nullptr);
}

// Serves the Equals overloads, which differ just in the value's type. Field "level" with 5 gives
// {"type":"eq","field":"level","value":5}.
template <class V>
CloudClausePtr EqualsClause(const CloudClause::Key& key, const V& value) {
    RequireKey(key);
    return Make(kInvalidParam, [&] {
        J j;
        j["type"] = "eq";
        j["field"] = *key;
        j["value"] = value;
        return j;
    });
}

// Inequality has no clause type of its own here: it is an "eq" clause wrapped in "not". Field
// "level" with 5 gives {"type":"not","clause":{"type":"eq","field":"level","value":5}}.
CloudClausePtr NotClause(const CloudClausePtr& inner) {
    return Make(kInvalidParam, [&] {
        J j;
        j["type"] = "not";
        j["clause"] = inner->mJson;
        return j;
    });
}

// Writes one side of a range; `lower` picks which pair of member names is used. A range closed on
// both sides is made by joining two such clauses with And.
template <class V>
CloudClausePtr RangeClause(const CloudClause::Key& key, const V& value, bool lower, bool included) {
    RequireKey(key);
    return Make(kInvalidParam, [&] {
        J j;
        j["type"] = "range";
        j["field"] = *key;
        j[lower ? "lowerLimit" : "upperLimit"] = value;
        j[lower ? "lowerIncluded" : "upperIncluded"] = included;
        return j;
    });
}

// The list must hold at least one value, and the values keep their order; duplicates are not
// removed.
template <class V>
CloudClausePtr InClause(const CloudClause::Key& key, const std::optional<std::vector<V>>& values) {
    RequireKey(key);
    // Tested before Make, so a null or empty list reports "value is null" directly. A null text
    // inside the list fails within Make instead and arrives nested under "Invalid param given!".
    if (!values || values->empty()) throw std::invalid_argument("value is null");
    return Make(kInvalidParam, [&] {
        J j;
        j["type"] = "in";
        j["field"] = *key;
        J list = J::array();
        for (const auto& v : *values) {
            // Only the text variant can hold null members; numbers go into the array unchanged.
            if constexpr (std::is_same_v<V, CloudClause::Text>) {
                if (!v) throw std::invalid_argument("value is null");
                list.push_back(*v);
            } else {
                list.push_back(v);
            }
        }
        j["values"] = std::move(list);
        return j;
    });
}

// Shared by And and Or. Two clauses a and b under "and" give {"type":"and","clauses":[a,b]}, in
// the order given.
CloudClausePtr Combine(const char* type, const std::optional<std::vector<CloudClausePtr>>& clauses) {
    if (!clauses) throw std::invalid_argument("Clause can not be null");
    if (clauses->empty()) throw std::invalid_argument("No clause found");
    // A single clause needs no wrapper, and the same shared object comes back, not a copy, so a
    // change to its mJson shows through both pointers. A single null fails this test and goes on
    // to be refused in the loop below.
    if (clauses->size() == 1 && clauses->front()) return clauses->front();
    return Make("Invalid arugment.", [&] {
        J j;
        j["type"] = type;
        J list = J::array();
        for (const auto& c : *clauses) {
            if (!c) throw std::invalid_argument("clause is null");
            list.push_back(c->mJson);
        }
        j["clauses"] = std::move(list);
        return j;
    });
}

}  // namespace

CloudClausePtr CloudClause::Equals(const Key& key, bool value) { return EqualsClause(key, value); }
CloudClausePtr CloudClause::Equals(const Key& key, std::int32_t value) { return EqualsClause(key, value); }
CloudClausePtr CloudClause::Equals(const Key& key, std::int64_t value) { return EqualsClause(key, value); }
CloudClausePtr CloudClause::Equals(const Key& key, double value) { return EqualsClause(key, value); }
// JSON has no date type, so the comparison is made against the date's formatted text.
CloudClausePtr CloudClause::Equals(const Key& key, DateTime value) { return EqualsClause(key, FormatIso8601(value)); }
CloudClausePtr CloudClause::Equals(const Key& key, const Text& value) { return EqualsClause(key, TextValue(value)); }

CloudClausePtr CloudClause::NotEquals(const Key& key, bool value) {
    RequireKey(key);
    return NotClause(Equals(key, value));
}
CloudClausePtr CloudClause::NotEquals(const Key& key, std::int32_t value) {
    RequireKey(key);
    return NotClause(Equals(key, value));
}
CloudClausePtr CloudClause::NotEquals(const Key& key, std::int64_t value) {
    RequireKey(key);
    return NotClause(Equals(key, value));
}
CloudClausePtr CloudClause::NotEquals(const Key& key, double value) {
    RequireKey(key);
    return NotClause(Equals(key, value));
}
CloudClausePtr CloudClause::NotEquals(const Key& key, const Text& value) {
    RequireKey(key);
    // Unlike Equals, this refuses a null text. The key is tested first, so when both are null the
    // key is the one reported.
    if (!value) throw std::invalid_argument("value is null");
    return NotClause(Equals(key, value));
}

#define CLOUD_RANGE(Name, lower, included)                                                                   \
    CloudClausePtr CloudClause::Name(const Key& key, std::int32_t value) { return RangeClause(key, value, lower, included); } \
    CloudClausePtr CloudClause::Name(const Key& key, std::int64_t value) { return RangeClause(key, value, lower, included); } \
    CloudClausePtr CloudClause::Name(const Key& key, double value) { return RangeClause(key, value, lower, included); }       \
    CloudClausePtr CloudClause::Name(const Key& key, const Text& value) {                                   \
        return RangeClause(key, TextValue(value), lower, included);                                         \
    }
// The two flags are `lower` and `included`. GreaterThan on "level" with 5 gives
// {"type":"range","field":"level","lowerLimit":5,"lowerIncluded":false}; LessThanOrEqual gives
// "upperLimit":5 and "upperIncluded":true.
CLOUD_RANGE(GreaterThan, true, false)
CLOUD_RANGE(GreaterThanOrEqual, true, true)
CLOUD_RANGE(LessThan, false, false)
CLOUD_RANGE(LessThanOrEqual, false, true)
#undef CLOUD_RANGE

CloudClausePtr CloudClause::InWithIntValue(const Key& key, const std::optional<std::vector<std::int32_t>>& values) {
    return InClause(key, values);
}
CloudClausePtr CloudClause::InWithLongValue(const Key& key, const std::optional<std::vector<std::int64_t>>& values) {
    return InClause(key, values);
}
CloudClausePtr CloudClause::InWithDoubleValue(const Key& key, const std::optional<std::vector<double>>& values) {
    return InClause(key, values);
}
CloudClausePtr CloudClause::InWithStringValue(const Key& key, const std::optional<std::vector<Text>>& values) {
    return InClause(key, values);
}

CloudClausePtr CloudClause::StartsWith(const Key& key, const Text& prefix) {
    RequireKey(key);
    // A null prefix is refused, while an empty one is accepted and written as it is.
    if (!prefix) throw std::invalid_argument("value is null");
    return Make(kInvalidParam, [&] {
        J j;
        j["type"] = "prefix";
        j["field"] = *key;
        j["prefix"] = *prefix;
        return j;
    });
}

CloudClausePtr CloudClause::And(const std::optional<std::vector<CloudClausePtr>>& clauses) {
    return Combine("and", clauses);
}
CloudClausePtr CloudClause::Or(const std::optional<std::vector<CloudClausePtr>>& clauses) {
    return Combine("or", clauses);
}

// ---- CloudQuery ------------------------------------------------------------------------------

const engine::OrderedJson& CloudQuery::ALLCLAUSE() {
    // Built on the first call and shared afterwards; queries copy it, so sorting one query does
    // not alter it.
    static const J all = J{{"type", "all"}};
    return all;
}

CloudQuery::CloudQuery() : CloudQuery(nullptr) {}

CloudQuery::CloudQuery(const CloudClausePtr& clause) {
    try {
        mJson = J::object();
        // A null clause means no filter, which is how the default constructor gets a query for
        // everything.
        mJson["clause"] = clause ? clause->mJson : ALLCLAUSE();
    } catch (...) {
        std::throw_with_nested(std::invalid_argument("Query clause generate error"));
    }
}

void CloudQuery::Sort(const std::optional<std::string>& key, bool descending) {
    if (!key || key->empty()) throw std::invalid_argument("Empty key is not acceptable.");
    // A query takes one sort key. A second call throws, whatever its key or direction, and leaves
    // the first order in place.
    if (mJson.contains("orderBy")) throw std::invalid_argument("Invalid arugment.");
    mJson["orderBy"] = *key;
    mJson["descending"] = descending;
}

void CloudQuery::SortByAsc(const std::optional<std::string>& key) { Sort(key, false); }
void CloudQuery::SortByDesc(const std::optional<std::string>& key) { Sort(key, true); }

void CloudQuery::SetLimit(std::int32_t limit) {
    if (limit < 1) throw std::invalid_argument("Expects value higher than 0 for limit");
    mLimit = limit;
}

engine::OrderedJson CloudQuery::toJson() const {
    try {
        J body;
        body["bucketQuery"] = mJson;
        // An engaged but empty key is still sent; only an absent one is left out.
        if (nextPaginationKey) body["paginationKey"] = *nextPaginationKey;
        // Zero is the unset state. SetLimit cannot store it, so this test tells "no limit given"
        // from a real limit.
        if (mLimit > 0) body["bestEffortLimit"] = mLimit;
        return body;
    } catch (...) {
        std::throw_with_nested(std::runtime_error("Unexpected error."));
    }
}

std::string CloudQuery::ToString() const {
    return RequestHelper::BodyText(toJson());
}
