/*
 * Offers static factories that each return a shared clause holding finished JSON, and a query
 * object that carries one clause through sorting and paging to a request body. Clauses are made
 * first, may be nested through And and Or, and are then given to the query's constructor. The sort
 * order becomes part of the query's JSON at once; limit and pagination key can be changed between
 * calls of toJson, so one query object can ask for page after page.
 */
#pragma once
// Query clauses and query bodies of the cloud data service's query language. They only build
// JSON; they send nothing. Argument faults are thrown at once with fixed messages (callers build
// clauses from constants, so these guard against programming errors); a fault while building is
// thrown again under the factory's own message, the first fault nested inside it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "framework/tools/text/DotNet.h"

// Declared ahead of the class so that its own factories can return the pointer alias.
class CloudClause;
using CloudClausePtr = std::shared_ptr<CloudClause>;

// A clause is just its JSON. Factories throw on bad arguments rather than return null.
class CloudClause {
public:
    using Key = std::optional<std::string>;
    using Text = std::optional<std::string>;

    // Public and changeable. Composite clauses and queries copy it when they are built, so edits
    // made after that stay local to this clause.
    engine::OrderedJson mJson;
    const engine::OrderedJson& ToJson() const { return mJson; }

    static CloudClausePtr Equals(const Key& key, bool value);
    static CloudClausePtr Equals(const Key& key, std::int32_t value);
    static CloudClausePtr Equals(const Key& key, std::int64_t value);
    static CloudClausePtr Equals(const Key& key, double value);
    static CloudClausePtr Equals(const Key& key, DateTime value);
    // A null text is allowed and compares with JSON null.
    static CloudClausePtr Equals(const Key& key, const Text& value);
    // Without this overload a string literal would choose the bool one, since pointer to bool is a
    // built-in conversion and ranks above the conversion to an optional string.
    static CloudClausePtr Equals(const Key& key, const char* value) { return Equals(key, ToText(value)); }

    static CloudClausePtr NotEquals(const Key& key, bool value);
    static CloudClausePtr NotEquals(const Key& key, std::int32_t value);
    static CloudClausePtr NotEquals(const Key& key, std::int64_t value);
    static CloudClausePtr NotEquals(const Key& key, double value);
    // Throws on a null text, in contrast to Equals.
    static CloudClausePtr NotEquals(const Key& key, const Text& value);
    // Keeps literals away from the bool overload, as for Equals; a null pointer ends in the
    // null-text fault.
    static CloudClausePtr NotEquals(const Key& key, const char* value) { return NotEquals(key, ToText(value)); }

    // The range factories below each set one limit. "Than" leaves the limit itself out,
    // "ThanOrEqual" takes it in.
    static CloudClausePtr GreaterThan(const Key& key, std::int32_t value);
    static CloudClausePtr GreaterThan(const Key& key, std::int64_t value);
    static CloudClausePtr GreaterThan(const Key& key, double value);
    static CloudClausePtr GreaterThan(const Key& key, const Text& value);
    static CloudClausePtr GreaterThanOrEqual(const Key& key, std::int32_t value);
    static CloudClausePtr GreaterThanOrEqual(const Key& key, std::int64_t value);
    static CloudClausePtr GreaterThanOrEqual(const Key& key, double value);
    static CloudClausePtr GreaterThanOrEqual(const Key& key, const Text& value);
    static CloudClausePtr LessThan(const Key& key, std::int32_t value);
    static CloudClausePtr LessThan(const Key& key, std::int64_t value);
    static CloudClausePtr LessThan(const Key& key, double value);
    static CloudClausePtr LessThan(const Key& key, const Text& value);
    static CloudClausePtr LessThanOrEqual(const Key& key, std::int32_t value);
    static CloudClausePtr LessThanOrEqual(const Key& key, std::int64_t value);
    static CloudClausePtr LessThanOrEqual(const Key& key, double value);
    static CloudClausePtr LessThanOrEqual(const Key& key, const Text& value);

    // The In factories need a list with at least one value. They have separate names for each
    // element type instead of overloads.
    static CloudClausePtr InWithIntValue(const Key& key, const std::optional<std::vector<std::int32_t>>& values);
    static CloudClausePtr InWithLongValue(const Key& key, const std::optional<std::vector<std::int64_t>>& values);
    static CloudClausePtr InWithDoubleValue(const Key& key, const std::optional<std::vector<double>>& values);
    static CloudClausePtr InWithStringValue(const Key& key, const std::optional<std::vector<Text>>& values);

    static CloudClausePtr StartsWith(const Key& key, const Text& prefix);

    // One clause comes back as itself; a member that is null fails.
    static CloudClausePtr And(const std::optional<std::vector<CloudClausePtr>>& clauses);
    // Follows the same rules as And: a null or empty list throws, and one clause is returned
    // unwrapped.
    static CloudClausePtr Or(const std::optional<std::vector<CloudClausePtr>>& clauses);

private:
    // Constructing a string from a null pointer is undefined, so null becomes an empty optional
    // first.
    static Text ToText(const char* value) { return value ? Text(value) : std::nullopt; }
};

// Holds the filter and order as JSON and the paging values as fields, because toJson puts the two
// groups at different levels of the body.
class CloudQuery {
public:
    // The shared match-everything clause, used when a query is made without one.
    static const engine::OrderedJson& ALLCLAUSE();

    CloudQuery();
    explicit CloudQuery(const CloudClausePtr& clause);

    // Sorting is allowed once per query, by either method; a null or empty key throws.
    void SortByAsc(const std::optional<std::string>& key);
    void SortByDesc(const std::optional<std::string>& key);
    // Values below 1 throw.
    void SetLimit(std::int32_t limit);
    // 0 means that no limit was set.
    std::int32_t Limit() const { return mLimit; }
    const std::optional<std::string>& NextPaginationKey() const { return nextPaginationKey; }
    // Pass an empty optional to start again from the first page; toJson then leaves the key out.
    void SetNextPaginationKey(std::optional<std::string> key) { nextPaginationKey = std::move(key); }

    // The request body: "bucketQuery", then "paginationKey" and "bestEffortLimit" when set.
    engine::OrderedJson toJson() const;
    // The text form of toJson, built anew on each call.
    std::string ToString() const;

    // The content of "bucketQuery": "clause" and, after a sort, "orderBy" and "descending".
    engine::OrderedJson mJson;

private:
    void Sort(const std::optional<std::string>& key, bool descending);

    std::int32_t mLimit = 0;
    std::optional<std::string> nextPaginationKey;
};
