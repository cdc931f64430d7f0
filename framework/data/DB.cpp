/*
 * Reads and writes typed values in PlayerPrefs and logs a write the store refuses. 64-bit
 * integers, arrays and vectors are stored as text: setters join the elements, getters split and
 * parse them, and numbers or flags that do not parse yield a default or an empty list. For keys
 * registered as core resources, SetIntArray first adds the difference between old and new values
 * to a second entry under ChangeKey. The methods that save changes of single numbers do the same
 * on request; they read the old value from the store, so they must run before the new one is
 * written.
 */
#include "framework/data/DB.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"
#include "framework/tools/text/DotNet.h"
#include "framework/tools/logging/GameDebug.h"

using engine::PlayerPrefs;

namespace {

constexpr std::string_view kTag = "DB";
// An element must not contain the separator it is joined with, or it comes back as several
// elements. Numbers cannot hold "|"; strings use the newline unless the caller names another
// character.
constexpr char kArraySeparator = '|';
constexpr char kTextSeparator = '\n';

// Keys can come from outside (remote flag names, server ids), so they are quoted safely.
std::string Quoted(std::string_view key) { return engine::Log::Quoted(key); }

void LogWriteFailure(std::string_view operation, std::string_view key) {
    GameDebug::LogError(kTag, std::string(operation) + ": the store did not take " + Quoted(key) + " (" +
                                  PlayerPrefs::LastError() + ")");
}

// Splits at every separator and keeps empty pieces: "" is one piece, "a||b" three.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        // After a trailing separator start equals the length, and the next round adds one empty
        // piece: "a|" gives "a" and "".
        start = at + 1;
    }
}

template <class T, class Format>
std::string Join(const std::vector<T>& values, char separator, Format format) {
    // No elements and a single empty element both give "". The array setters here refuse an empty
    // vector, so a "" they have stored stands for the single empty element.
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += separator;
        text += format(values[i]);
    }
    return text;
}

// Parses every "|"-separated element of a stored text. A bad element logs one line naming the
// key and the element's place (not the text, which might be anything) and gives nullopt.
template <class T, class Parse>
std::optional<std::vector<T>> ParseArray(std::string_view operation, std::string_view key,
                                         std::string_view text, std::string_view kind, Parse parse) {
    // One bad element rejects the whole array, so the remaining values never shift position:
    // "1|x|3" gives no values and a log line for element 2 of 3.
    const std::vector<std::string_view> pieces = Split(text, kArraySeparator);
    std::vector<T> values;
    values.reserve(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const auto value = parse(pieces[i]);
        if (!value) {
            GameDebug::LogError(kTag, std::string(operation) + ": " + Quoted(key) + " does not hold " +
                                          std::string(kind) + " (element " + std::to_string(i + 1) + " of " +
                                          std::to_string(pieces.size()) + "); reading the default");
            return std::nullopt;
        }
        values.push_back(*value);
    }
    return values;
}

std::size_t DefaultCount(int defaultSize) {
    return static_cast<std::size_t>(std::max(1, defaultSize));
}

// The change arithmetic wraps around at the type's ends (two's complement), as the values it
// tracks do: the server adds the change to its copy the same way, so the sum still comes out
// right, and no overflow can happen.
int WrapAdd(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
int WrapSub(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
std::int64_t WrapAdd64(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
std::int64_t WrapSub64(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}

// Reads a float or bool array: empty when the key is absent; nullopt (logged) when the stored
// text is not such an array, including a stored empty text or a value of another kind.
template <class T, class Parse>
std::optional<std::vector<T>> ReadArray(std::string_view operation, std::string_view key,
                                        std::string_view kind, Parse parse) {
    const std::string text = PlayerPrefs::GetString(key);
    if (text.empty() && !PlayerPrefs::HasKey(key)) return std::vector<T>{};
    return ParseArray<T>(operation, key, text, kind, parse);
}

std::optional<std::vector<int>> ReadIntArray(std::string_view operation, std::string_view key) {
    const std::string text = PlayerPrefs::GetString(key);
    // Unlike in the float and bool readers, an empty stored text counts as an empty array here and
    // is not logged.
    if (text.empty()) return std::vector<int>{};
    return ParseArray<int>(operation, key, text, "an integer array", ParseInt);
}

std::optional<std::vector<float>> ReadFloatArray(std::string_view operation, std::string_view key) {
    return ReadArray<float>(operation, key, "a float array", ParseFloat);
}

std::optional<std::vector<bool>> ReadBoolArray(std::string_view operation, std::string_view key) {
    return ReadArray<bool>(operation, key, "a True/False array", ParseBool);
}

std::vector<std::string> ReadStringArray(std::string_view key, char separator) {
    const std::string text = PlayerPrefs::GetString(key);
    // A stored empty text is one empty string, which is what Join writes for a list holding just
    // that; only an absent key gives no elements.
    if (text.empty() && !PlayerPrefs::HasKey(key)) return {};
    std::vector<std::string> values;
    for (std::string_view piece : Split(text, separator)) values.emplace_back(piece);
    return values;
}

}  // namespace

std::string DB::ChangeKey(std::string_view key) {
    return std::string(key) + "_Change";
}

bool DB::StoreText(const char* operation, std::string_view key, const std::string& text) {
    if (PlayerPrefs::SetString(key, text)) return true;
    LogWriteFailure(operation, key);
    return false;
}

bool DB::BeginBatch() { return engine::PlayerPrefs::BeginBatch(); }

bool DB::EndBatch(bool commit) { return engine::PlayerPrefs::EndBatch(commit); }

bool DB::InBatch() { return engine::PlayerPrefs::BatchDepth() > 0; }

bool DB::HasKey(std::string_view key) {
    return PlayerPrefs::HasKey(key);
}

void DB::DeleteKey(std::string_view key) {
    if (!PlayerPrefs::DeleteKey(key)) LogWriteFailure("DeleteKey", key);
}

void DB::DeleteAll() {
    if (!PlayerPrefs::DeleteAll())
        GameDebug::LogError(
            kTag, "DeleteAll: the store did not delete its keys (" + PlayerPrefs::LastError() + ")");
}

int DB::GetInt(std::string_view key, int defaultValue) {
    return PlayerPrefs::GetInt(key, defaultValue);
}

void DB::SetInt(std::string_view key, int value) {
    if (!PlayerPrefs::SetInt(key, value)) LogWriteFailure("SetInt", key);
}

float DB::GetFloat(std::string_view key, float defaultValue) {
    return PlayerPrefs::GetFloat(key, defaultValue);
}

void DB::SetFloat(std::string_view key, float value) {
    if (!PlayerPrefs::SetFloat(key, value)) LogWriteFailure("SetFloat", key);
}

std::string DB::GetString(std::string_view key, std::string_view defaultValue) {
    return PlayerPrefs::GetString(key, defaultValue);
}

void DB::SetString(std::string_view key, std::string_view value) {
    if (!PlayerPrefs::SetString(key, value)) LogWriteFailure("SetString", key);
}

// An absent key gives an empty text, which does not parse, so it is logged just like a bad one.
// For a key that may be missing, the overload with a default stays silent.
std::int64_t DB::GetLong(std::string_view key) {
    const std::string text = PlayerPrefs::GetString(key);
    if (const auto value = ParseLong(text)) return *value;
    GameDebug::LogError(
        kTag, "GetLong: " + Quoted(key) +
                  (PlayerPrefs::HasKey(key) ? " does not hold a 64-bit integer" : " is not stored") +
                  "; reading 0");
    return 0;
}

std::int64_t DB::GetLong(std::string_view key, std::int64_t defaultValue) {
    // An absent key gives the default's own text back, which parses to the default.
    const std::string text = PlayerPrefs::GetString(key, std::to_string(defaultValue));
    if (const auto value = ParseLong(text)) return *value;
    GameDebug::LogError(kTag,
                        "GetLong: " + Quoted(key) + " does not hold a 64-bit integer; reading the default");
    return defaultValue;
}

void DB::SetLong(std::string_view key, std::int64_t value) {
    StoreText("SetLong", key, std::to_string(value));
}

std::vector<int> DB::GetIntArray(std::string_view key) {
    return ReadIntArray("GetIntArray", key).value_or(std::vector<int>{});
}

// With a default of 9 and a size of 4, an absent or unreadable array gives 9, 9, 9, 9, while a
// stored "5|7" gives 5, 7, 0, 0. The size is a minimum: a longer stored array is returned whole.
std::vector<int> DB::GetIntArray(std::string_view key, int defaultValue, int defaultSize) {
    const std::size_t n = DefaultCount(defaultSize);
    if (!PlayerPrefs::HasKey(key)) return std::vector<int>(n, defaultValue);
    auto stored = ReadIntArray("GetIntArray", key);
    if (!stored) return std::vector<int>(n, defaultValue);
    // A shorter stored array is padded with zeros, not with the default.
    if (stored->size() < n) stored->resize(n, 0);
    return *stored;
}

bool DB::SetIntArray(std::string_view key, const std::vector<int>& value) {
    // An empty vector is refused without a log line, and the stored array stays as it was. The
    // other array setters do the same.
    if (value.empty()) return false;
    // This must come before the write, because it compares the new values with the array still in
    // the store.
    if (CheckSyncKey(key)) SaveIntArrayChanges(key, value);
    return StoreText("SetIntArray", key,
                     Join(value, kArraySeparator, [](int v) { return std::to_string(v); }));
}

std::vector<float> DB::GetFloatArray(std::string_view key) {
    return ReadFloatArray("GetFloatArray", key).value_or(std::vector<float>{});
}

// Stored values are returned at their own length; the size matters only for the default, so
// nothing is padded as in the integer version.
std::vector<float> DB::GetFloatArray(std::string_view key, float defaultValue, int defaultSize) {
    if (PlayerPrefs::HasKey(key)) {
        if (auto stored = ReadFloatArray("GetFloatArray", key)) return *stored;
    }
    return std::vector<float>(DefaultCount(defaultSize), defaultValue);
}

bool DB::SetFloatArray(std::string_view key, const std::vector<float>& value) {
    if (value.empty()) return false;
    return StoreText("SetFloatArray", key, Join(value, kArraySeparator, FormatFloat));
}

std::vector<bool> DB::GetBoolArray(std::string_view key) {
    return ReadBoolArray("GetBoolArray", key).value_or(std::vector<bool>{});
}

std::vector<bool> DB::GetBoolArray(std::string_view key, bool defaultValue, int defaultSize) {
    if (PlayerPrefs::HasKey(key)) {
        if (auto stored = ReadBoolArray("GetBoolArray", key)) return *stored;
    }
    return std::vector<bool>(DefaultCount(defaultSize), defaultValue);
}

bool DB::SetBoolArray(std::string_view key, const std::vector<bool>& value) {
    if (value.empty()) return false;
    return StoreText("SetBoolArray", key, Join(value, kArraySeparator, [](bool v) { return FormatBool(v); }));
}

std::vector<std::string> DB::GetStringArray(std::string_view key) {
    return ReadStringArray(key, kTextSeparator);
}

std::vector<std::string> DB::GetStringArray(std::string_view key, char separator) {
    return ReadStringArray(key, separator);
}

std::vector<std::string> DB::GetStringArray(std::string_view key, std::string_view defaultValue,
                                            int defaultSize) {
    return GetStringArray(key, kTextSeparator, defaultValue, defaultSize);
}

// The default stands in for an absent key only: an existing entry with an empty text gives one
// empty string. A size of 3 gives three copies of the default.
std::vector<std::string> DB::GetStringArray(std::string_view key, char separator,
                                            std::string_view defaultValue, int defaultSize) {
    if (PlayerPrefs::HasKey(key)) return ReadStringArray(key, separator);
    return std::vector<std::string>(DefaultCount(defaultSize), std::string(defaultValue));
}

bool DB::SetStringArray(std::string_view key, const std::vector<std::string>& value) {
    return SetStringArray(key, kTextSeparator, value);
}

bool DB::SetStringArray(std::string_view key, char separator, const std::vector<std::string>& value) {
    if (value.empty()) return false;
    return StoreText("SetStringArray", key, Join(value, separator, [](const std::string& v) { return v; }));
}

bool DB::SetVector3(std::string_view key, const engine::Vector3& value) {
    return SetFloatArray(key, {value.x, value.y, value.z});
}

engine::Vector3 DB::GetVector3(std::string_view key) {
    const std::vector<float> stored = GetFloatArray(key);
    // Absent, unreadable and too short entries all give the zero vector, which cannot be told from
    // a stored zero. Elements past the third are ignored.
    if (stored.size() < 3) return engine::Vector3::zero();
    return {stored[0], stored[1], stored[2]};
}

void DB::InitCoreResourcesSyncField(const std::vector<std::string>& keys) {
    // Keys add up over calls and are not removed here. Integer arrays written before their key is
    // registered leave no change record.
    m_coreResourceKeys.insert(keys.begin(), keys.end());
}

bool DB::CheckSyncKey(std::string_view key) {
    if (m_coreResourceKeys.empty()) return false;
    return m_coreResourceKeys.find(key) != m_coreResourceKeys.end();
}

void DB::ClearCoreResourceChange(std::string_view key) {
    // Deleting the record lets the next change count from zero. Keys that are not registered are
    // left alone, even if one of the methods for single numbers wrote a record for them.
    if (CheckSyncKey(key)) DeleteKey(ChangeKey(key));
}

// With 5|3 stored, 7|3|4 as the new value and no earlier change, the record becomes 2|0|4. Had the
// new array been just 5, it would be 0|-3.
void DB::SaveIntArrayChanges(std::string_view key, const std::vector<int>& value) {
    const std::vector<int> old = GetIntArray(key);
    const std::size_t n = std::max(old.size(), value.size());
    // The first write of an array has nothing to compare with and records nothing.
    if (old.empty()) return;
    const std::string changeKey = ChangeKey(key);
    // Never shorter than n: a shorter stored change is padded with zeros.
    std::vector<int> change =
        GetIntArray(changeKey, 0, static_cast<int>(std::min<std::size_t>(n, INT32_MAX)));
    // A recorded change may be longer than n after arrays have shrunk; its further elements are
    // kept as they are.
    for (std::size_t i = 0; i < n && i < change.size(); ++i) {
        const bool inOld = i < old.size();
        const bool inNew = i < value.size();
        if (inOld && inNew)
            change[i] = WrapAdd(change[i], WrapSub(value[i], old[i]));
        else if (inNew)
            change[i] = value[i];
        else
            change[i] = WrapSub(change[i], old[i]);
    }
    // This goes through CheckSyncKey again. The name ending in "_Change" is not tracked unless it
    // was itself registered, so the call writes it and does not go deeper.
    SetIntArray(changeKey, change);
}

// With 10 stored, 3 already recorded and 15 as the new value, the record becomes 3 + (15 - 10) =
// 8. A key not yet stored counts as 0, so its whole value is recorded, unlike the first write of
// an array. Whether the key is registered is not checked here.
void DB::SaveIntChanges(std::string_view key, int value) {
    const std::string changeKey = ChangeKey(key);
    const int change =
        WrapAdd(PlayerPrefs::GetInt(changeKey, 0), WrapSub(value, PlayerPrefs::GetInt(key, 0)));
    SetInt(changeKey, change);
}

void DB::SaveLongChanges(std::string_view key, std::int64_t value) {
    const std::string changeKey = ChangeKey(key);
    // The overload with a default is used because no record exists before the first change, and
    // that is no error.
    const std::int64_t stored = GetLong(changeKey, 0);
    // The tracked key should exist; when it does not, GetLong logs that and reads it as 0.
    const std::int64_t change = WrapAdd64(stored, WrapSub64(value, GetLong(key)));
    SetLong(changeKey, change);
}

void DB::SaveFloatChanges(std::string_view key, float value) {
    const std::string changeKey = ChangeKey(key);
    // No wrapping helper is needed for floats. With 1.5 recorded, 0.5 stored and 2 as the new
    // value, the record becomes 3.
    const float change = PlayerPrefs::GetFloat(changeKey, 0.0f) + value - PlayerPrefs::GetFloat(key, 0.0f);
    SetFloat(changeKey, change);
}
