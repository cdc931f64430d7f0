#pragma once
// Setting records: tuning tables whose public fields are filled from one JSON text asset named
// after the record's class. A remote flag of the same name replaces the asset's text as a whole
// when it parses, so any record can be retuned without a new build; fields that the remote text
// leaves out take the record's constructor defaults, not the asset's values.
//
// Each record class declares `static constexpr const char* kClassName` (its name, which names
// its asset and its remote flag), maps its fields with HT_JSON_FIELDS, and derives from
// GameSetting<T> (asset from the game's data bundle) or BuiltInSetting<T> (asset from the
// built-in resources), which keep its static Instance.
//
// A record whose readers need more than the JSON reader checks (list lengths, ranges) declares
// `std::string ShapeError() const`, which says what makes it unusable (empty when it can be
// used). A remote text that parses into a record failing that check is refused like one that
// does not parse.

#include <concepts>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "framework/settings/AssetLookup.h"
#include "framework/settings/CloudFlag.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/json/WFJson.h"

// A record that checks its own shape (see the file comment).
template <class T>
concept ShapeChecked = requires(const T& record) {
    { record.ShapeError() } -> std::convertible_to<std::string>;
};

class IWFSetting {
public:
    // Which JSON reader parses a record: the field-by-name mapping, or the object-model reader
    // with type names.
    enum class DataMode { EngineJson = 0, TreeJson = 1 };

    virtual ~IWFSetting() = default;
    virtual DataMode GetMode() const = 0;
    // The text of the asset that holds the record's JSON, or none.
    virtual std::optional<std::string> GetTextAsset(std::string_view assetName) const = 0;
};

// A setting record could not be loaded: its asset is missing or blank, or its text does not parse.
class SettingLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class WFSetting : public IWFSetting {
public:
    using DataMode = IWFSetting::DataMode;

    // A new record of class T read from its asset, or from the remote flag named after the class
    // when that flag holds a text that parses (and passes the record's own check, when it has
    // one). Throws SettingLoadError when the asset is missing ("资源" + name + ".json找不到！请检查
    // 路径是否正确！ ") or blank, or when the asset's text does not parse. A remote text that does
    // not parse or fails the check is refused with one error line and the asset is used; the
    // asset's record is returned whatever its check says (its features check it again). Null for
    // a record whose mode is neither reader.
    template <class T>
    static std::unique_ptr<T> RuntimeLoad();
    // The same, from the asset alone: the record as the game ships it, whatever the remote flag
    // holds (a record whose remote text has a shape its readers cannot use falls back to it).
    template <class T>
    static std::unique_ptr<T> RuntimeLoadPackaged();

    // The failure text of a missing asset.
    static std::string MissingAssetMessage(std::string_view name) {
        return "资源" + std::string(name) + ".json找不到！请检查路径是否正确！ ";
    }

protected:
    WFSetting() = default;
    // Called once on the freshly loaded record.
    virtual void OnRuntimeLoadComplete() {}

private:
    template <class T>
    static std::unique_ptr<T> Read(DataMode mode, std::string_view text);
};

// The static Instance of a record class, and the defaults of the game's records: the engine JSON
// reader and the asset of the class's name in the game's data bundle.
template <class T>
class GameSetting : public WFSetting {
public:
    // The loaded record; null until one is set.
    static T* Instance() { return s_instance.get(); }
    static void SetInstance(std::unique_ptr<T> record) { s_instance = std::move(record); }
    // The loaded record, or a record of constructor defaults while none is loaded, so that
    // readers always have complete values.
    static const T& InstanceOrDefault() {
        if (s_instance) return *s_instance;
        static const T defaults{};
        return defaults;
    }

    DataMode GetMode() const override { return DataMode::EngineJson; }
    std::optional<std::string> GetTextAsset(std::string_view assetName) const override {
        return AssetLookup::GetBundleText(AssetLookup::kGameDataBundle, assetName);
    }

private:
    static inline std::unique_ptr<T> s_instance;
};

// A framework record: the same, with its asset among the built-in resources.
template <class T>
class BuiltInSetting : public GameSetting<T> {
public:
    std::optional<std::string> GetTextAsset(std::string_view assetName) const override {
        return AssetLookup::GetBuiltInText(assetName);
    }
};

template <class T>
std::unique_ptr<T> WFSetting::Read(DataMode mode, std::string_view text) {
    if (mode == DataMode::EngineJson) {
        auto value = WFJson::FromEngineJson<T>(text);
        return value ? std::make_unique<T>(std::move(*value)) : nullptr;
    }
    return WFJson::FromTreeJson<T>(text);
}

template <class T>
std::unique_ptr<T> WFSetting::RuntimeLoadPackaged() {
    static_assert(std::is_base_of_v<WFSetting, T>, "a setting record derives from WFSetting");
    const std::string name = T::kClassName;
    T probe{};
    const std::optional<std::string> asset = probe.GetTextAsset(name);
    if (!asset) throw SettingLoadError(MissingAssetMessage(name));
    const DataMode mode = probe.GetMode();
    if (mode != DataMode::EngineJson && mode != DataMode::TreeJson) return nullptr;
    std::unique_ptr<T> record;
    try {
        record = Read<T>(mode, *asset);
    } catch (const std::exception& e) {
        throw SettingLoadError("the asset " + name + " does not parse: " + e.what());
    }
    if (!record) throw SettingLoadError("the asset " + name + " is blank");
    static_cast<WFSetting*>(record.get())->OnRuntimeLoadComplete();
    return record;
}

template <class T>
std::unique_ptr<T> WFSetting::RuntimeLoad() {
    static_assert(std::is_base_of_v<WFSetting, T>, "a setting record derives from WFSetting");
    const std::string name = T::kClassName;
    T probe{};
    const std::optional<std::string> asset = probe.GetTextAsset(name);
    if (!asset) throw SettingLoadError(MissingAssetMessage(name));
    const std::string remote = CloudFlag::GetString(name);
    const DataMode mode = probe.GetMode();
    if (mode != DataMode::EngineJson && mode != DataMode::TreeJson) return nullptr;

    std::unique_ptr<T> record;
    if (!remote.empty()) {
        try {
            record = Read<T>(mode, remote);
        } catch (const std::exception& e) {
            GameDebug::LogError("WFSetting", "the remote flag " + name + " does not parse (" + e.what() +
                                                 "); the asset's values are used");
        }
        if constexpr (ShapeChecked<T>) {
            if (record) {
                const std::string error = record->ShapeError();
                if (!error.empty()) {
                    GameDebug::LogError("WFSetting", "setting " + name + " from the remote flag: " + error +
                                                         "; the asset's record is used");
                    record.reset();
                }
            }
        }
    }
    if (!record) {
        try {
            record = Read<T>(mode, *asset);
        } catch (const std::exception& e) {
            throw SettingLoadError("the asset " + name + " does not parse: " + e.what());
        }
    }
    if (!record) throw SettingLoadError("the asset " + name + " is blank");
    static_cast<WFSetting*>(record.get())->OnRuntimeLoadComplete();
    return record;
}
