#pragma once
// The JSON object model and the field-by-name mapping of records.
//
// Records declare their fields with HT_JSON_FIELDS(Type, field...) next to the type: members
// absent from a text keep the record's defaults, enums are written as ints, and unknown members
// are ignored. Reading a text never throws: ParseRecord reports failure with an error text.
//
// The same declaration also writes a record into an OrderedJson with its fields in declaration
// order (json_detail::ToOrdered), for texts whose field order is part of their stored form; the
// plain Json writer sorts the keys. Members that are not such records (containers with their own
// mapping, enums, plain values) are written as Json writes them.

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>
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

namespace engine::json_detail {

template <class T>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {};

template <class T>
struct IsStringMap : std::false_type {};
template <class U, class C, class A>
struct IsStringMap<std::map<std::string, U, C, A>> : std::true_type {};

// Reads one value of a record from outside text. Numbers are converted only when they fit the
// field: a float or integer outside an integer field's range is refused with an exception (the
// record is then refused as a whole), where a plain conversion would be undefined behaviour.
// Lists and string-keyed maps are read element by element under the same rule.
template <class T>
T ReadValue(const Json& j) {
    if constexpr (std::is_enum_v<T>) {
        return static_cast<T>(ReadValue<std::underlying_type_t<T>>(j));
    } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        using Limits = std::numeric_limits<T>;
        if (j.is_number_float()) {
            const double d = j.get<double>();
            constexpr double lo = static_cast<double>(Limits::min());
            // One past the largest value, exactly a power of two.
            constexpr double hiExclusive = std::is_signed_v<T> ? -lo : 2.0 * static_cast<double>(Limits::max() / 2 + 1);
            const bool fits = std::isfinite(d) && (std::is_signed_v<T> ? d >= lo : d > -1.0) && d < hiExclusive;
            if (!fits) throw std::out_of_range("number " + j.dump() + " does not fit an integer field");
            return static_cast<T>(d);
        }
        if (j.is_number_unsigned()) {
            const auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(Limits::max()))
                throw std::out_of_range("number " + j.dump() + " does not fit an integer field");
            return static_cast<T>(u);
        }
        if (j.is_number_integer()) {
            const auto v = j.get<std::int64_t>();
            const bool fits = std::is_signed_v<T> ? (v >= static_cast<std::int64_t>(Limits::min()) &&
                                                     v <= static_cast<std::int64_t>(Limits::max()))
                                                  : (v >= 0 && static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(Limits::max()));
            if (!fits) throw std::out_of_range("number " + j.dump() + " does not fit an integer field");
            return static_cast<T>(v);
        }
        return j.get<T>();
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return j.get<T>();  // throws the library's type error
        T out;
        out.reserve(j.size());
        for (const Json& e : j) out.push_back(ReadValue<typename T::value_type>(e));
        return out;
    } else if constexpr (IsStringMap<T>::value) {
        if (!j.is_object()) return j.get<T>();
        T out;
        for (auto it = j.begin(); it != j.end(); ++it) out.emplace(it.key(), ReadValue<typename T::mapped_type>(it.value()));
        return out;
    } else {
        return j.get<T>();
    }
}

// Json's tree as an OrderedJson (an object's keys in Json's sorted order).
inline OrderedJson ToOrderedTree(const Json& j) {
    switch (j.type()) {
    case Json::value_t::object: {
        OrderedJson out = OrderedJson::object();
        for (auto it = j.begin(); it != j.end(); ++it) out[it.key()] = ToOrderedTree(it.value());
        return out;
    }
    case Json::value_t::array: {
        OrderedJson out = OrderedJson::array();
        for (const Json& e : j) out.push_back(ToOrderedTree(e));
        return out;
    }
    case Json::value_t::string: return j.get<std::string>();
    case Json::value_t::boolean: return j.get<bool>();
    case Json::value_t::number_integer: return j.get<std::int64_t>();
    case Json::value_t::number_unsigned: return j.get<std::uint64_t>();
    case Json::value_t::number_float: return j.get<double>();
    default: return nullptr;
    }
}

// A record declared with HT_JSON_FIELDS: it can write its fields in declaration order.
template <class T>
concept HasOrderedFields = requires(OrderedJson& j, const T& t) { HtWriteOrderedFields(j, t); };

// A value written into an OrderedJson: records field by field in declaration order, lists and
// string-keyed maps element by element, anything else as Json writes it.
template <class T>
OrderedJson ToOrdered(const T& value) {
    if constexpr (HasOrderedFields<T>) {
        OrderedJson out = OrderedJson::object();
        HtWriteOrderedFields(out, value);
        return out;
    } else if constexpr (IsVector<T>::value) {
        OrderedJson out = OrderedJson::array();
        for (const auto& e : value) out.push_back(ToOrdered<typename T::value_type>(e));
        return out;
    } else if constexpr (IsStringMap<T>::value) {
        OrderedJson out = OrderedJson::object();
        for (const auto& [key, e] : value) out[key] = ToOrdered(e);
        return out;
    } else {
        const Json plain = value;
        return ToOrderedTree(plain);
    }
}

// A member of a record: the default record's value when absent, else the member read as above.
template <class T>
void ReadMember(const Json& j, const char* key, T& out, const T& fallback) {
    if (!j.is_object()) throw std::invalid_argument("a record must be a JSON object");
    const auto it = j.find(key);
    out = it == j.end() ? fallback : ReadValue<T>(*it);
}

}  // namespace engine::json_detail

#define HT_JSON_WRITE_ORDERED(v1) nlohmann_json_j[#v1] = ::engine::json_detail::ToOrdered(nlohmann_json_t.v1);
#define HT_JSON_READ_MEMBER(v1) \
    ::engine::json_detail::ReadMember(nlohmann_json_j, #v1, nlohmann_json_t.v1, nlohmann_json_default_obj.v1);

// Field-by-name mapping with defaults kept for absent members; numbers are range-checked on the
// way in (see ReadValue).
#define HT_JSON_FIELDS(Type, ...)                                                              \
    inline void to_json(nlohmann::json& nlohmann_json_j, const Type& nlohmann_json_t) {        \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))               \
    }                                                                                          \
    inline void from_json(const nlohmann::json& nlohmann_json_j, Type& nlohmann_json_t) {      \
        const Type nlohmann_json_default_obj{};                                                \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(HT_JSON_READ_MEMBER, __VA_ARGS__))            \
    }                                                                                          \
    template <class OrderedJsonT, std::enable_if_t<std::is_same_v<OrderedJsonT, ::engine::OrderedJson>, int> = 0> \
    inline void HtWriteOrderedFields(OrderedJsonT& nlohmann_json_j, const Type& nlohmann_json_t) { \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(HT_JSON_WRITE_ORDERED, __VA_ARGS__))          \
    }
#define HT_JSON_FIELDS_INTRUSIVE(Type, ...)                                                    \
    friend void to_json(nlohmann::json& nlohmann_json_j, const Type& nlohmann_json_t) {        \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))               \
    }                                                                                          \
    friend void from_json(const nlohmann::json& nlohmann_json_j, Type& nlohmann_json_t) {      \
        const Type nlohmann_json_default_obj{};                                                \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(HT_JSON_READ_MEMBER, __VA_ARGS__))            \
    }                                                                                          \
    template <class OrderedJsonT, std::enable_if_t<std::is_same_v<OrderedJsonT, ::engine::OrderedJson>, int> = 0> \
    friend void HtWriteOrderedFields(OrderedJsonT& nlohmann_json_j, const Type& nlohmann_json_t) { \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(HT_JSON_WRITE_ORDERED, __VA_ARGS__))          \
    }
