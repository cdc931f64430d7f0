#pragma once
// The JSON object model and the field-by-name mapping of records.
//
// Records declare their fields with HT_JSON_FIELDS(Type, field...) next to the type: members
// absent from a text keep the record's defaults, enums are written as ints, and unknown members
// are ignored. Reading a text never throws: ParseRecord reports failure with an error text.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Parses a JSON text; nullopt (and the parser's message in *error) when it is not JSON.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr);

// Reads a record of type T from a JSON text. False (and the reason in *error) when the text is not
// JSON, is not an object, or a member has the wrong kind; `out` is then left as it was.
template <class T>
bool ParseRecord(std::string_view text, T& out, std::string* error = nullptr) {
    auto json = ParseJson(text, error);
    if (!json) return false;
    if (!json->is_object()) {
        if (error) *error = "not a JSON object";
        return false;
    }
    try {
        T value = out;
        from_json(*json, value);
        out = std::move(value);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

template <class T>
std::string ToJsonText(const T& value, int indent = -1) {
    Json j;
    to_json(j, value);
    return j.dump(indent);
}

}  // namespace engine

// Field-by-name mapping with defaults kept for absent members (nlohmann's WITH_DEFAULT form).
#define HT_JSON_FIELDS(Type, ...) NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Type, __VA_ARGS__)
#define HT_JSON_FIELDS_INTRUSIVE(Type, ...) NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(Type, __VA_ARGS__)
