#pragma once
// DB: the game's typed key-value store, a static facade over the engine's preference store.
//
// Ints, floats and texts are stored natively; 64-bit integers, arrays and vectors are stored as
// texts in fixed forms (decimal integers, floats in the general format with "." as the decimal
// point, "True"/"False", elements joined by "|" or, for text arrays, by a separator character that
// defaults to a newline). Nothing is cached: every read goes to the store and every write is on
// disk when the call returns.
//
// Stored values are outside input. A stored text that is not of the expected form reads as the
// call's default, with one error line naming the key; a write that the store refuses is logged
// the same way (array setters also return false).
//
// Change tracking: keys registered with InitCoreResourcesSyncField have the sum of their local
// changes kept under key + "_Change" for the cloud merge. SetIntArray records it by itself; the
// Save*Changes recorders do it for the other kinds, and their caller then writes the new value.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

class DB {
public:
    // Hooks the application calls; every write is already durable, so they do nothing.
    static void Init() {}
    static void Save() {}

    // Write batches of the store: the writes between BeginBatch and the matching EndBatch commit
    // together or not at all; a batch opened inside another joins it (engine::PreferenceStore).
    // EndBatch is true when the outermost end committed or an inner end left the batch sound.
    static bool BeginBatch();
    static bool EndBatch(bool commit = true);
    static bool InBatch();

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);

    // Without a default the key must hold a 64-bit integer text; an absent key or other text reads
    // as 0 with an error line.
    static std::int64_t GetLong(std::string_view key);
    static std::int64_t GetLong(std::string_view key, std::int64_t defaultValue);
    static void SetLong(std::string_view key, std::int64_t value);

    // The stored array; empty when the key is absent or holds the empty text.
    static std::vector<int> GetIntArray(std::string_view key);
    // n = max(1, defaultSize). A stored array shorter than n is padded with zeros to n elements;
    // an absent key gives n copies of the default.
    static std::vector<int> GetIntArray(std::string_view key, int defaultValue, int defaultSize);
    // False for an empty array. For a registered key the change is recorded first.
    static bool SetIntArray(std::string_view key, const std::vector<int>& value);

    // The float, bool and text arrays with a default: the stored array as it is (never padded), or
    // max(1, defaultSize) copies of the default when the key is absent.
    static std::vector<float> GetFloatArray(std::string_view key);
    static std::vector<float> GetFloatArray(std::string_view key, float defaultValue, int defaultSize);
    static bool SetFloatArray(std::string_view key, const std::vector<float>& value);

    static std::vector<bool> GetBoolArray(std::string_view key);
    static std::vector<bool> GetBoolArray(std::string_view key, bool defaultValue, int defaultSize);
    static bool SetBoolArray(std::string_view key, const std::vector<bool>& value);

    // Splitting keeps empty pieces: a stored empty text is one empty element.
    static std::vector<std::string> GetStringArray(std::string_view key);
    static std::vector<std::string> GetStringArray(std::string_view key, char separator);
    static std::vector<std::string> GetStringArray(std::string_view key, std::string_view defaultValue,
                                                   int defaultSize);
    static std::vector<std::string> GetStringArray(std::string_view key, char separator,
                                                   std::string_view defaultValue, int defaultSize);
    // Elements are joined as they are (not escaped). False for an empty array.
    static bool SetStringArray(std::string_view key, const std::vector<std::string>& value);
    static bool SetStringArray(std::string_view key, char separator, const std::vector<std::string>& value);

    static bool SetVector3(std::string_view key, const engine::Vector3& value);
    // The first three stored floats; the zero vector when fewer are stored or the key is absent.
    static engine::Vector3 GetVector3(std::string_view key);

    // Registers keys whose changes are tracked. Registered keys stay registered for the run.
    static void InitCoreResourcesSyncField(const std::vector<std::string>& keys);
    static bool CheckSyncKey(std::string_view key);
    // Deletes key + "_Change" of a registered key; does nothing for other keys.
    static void ClearCoreResourceChange(std::string_view key);

    // Change recorders: add (new - stored) into key + "_Change". The caller stores the new value.
    static void SaveIntArrayChanges(std::string_view key, const std::vector<int>& value);
    static void SaveIntChanges(std::string_view key, int value);
    static void SaveLongChanges(std::string_view key, std::int64_t value);
    static void SaveFloatChanges(std::string_view key, float value);

private:
    static std::string ChangeKey(std::string_view key);
    static bool StoreText(const char* operation, std::string_view key, const std::string& text);

    static inline std::set<std::string, std::less<>> m_coreResourceKeys;
};
