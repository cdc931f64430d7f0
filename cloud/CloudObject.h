#pragma once
// One record of a cloud bucket, with a client copy that the game edits and a server copy (maker
// dialect only) of what the server last reported. A save sends only the difference (the whole
// client copy in the Kii dialect), creates the record when it has no id and takes the answer into
// both copies. Records are shared objects made by their bucket; a request keeps its record alive
// until the callback has run.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cloud/CloudBucket.h"
#include "cloud/CloudRequestState.h"
#include "engine/core/Routine.h"
#include "engine/json/Json.h"
#include "framework/tools/text/DotNet.h"

class CloudObjectBody;

class CloudObject : public std::enable_shared_from_this<CloudObject> {
public:
    using Ptr = std::shared_ptr<CloudObject>;
    using Callback = std::function<void(const Ptr&, const CloudRequestState&)>;

    CloudObject();
    virtual ~CloudObject() = default;
    // A record bound to a bucket with a body of its own.
    static Ptr Create(const std::string& url, const CloudBucket::Ptr& bucket);
    // Binds a record made with CloudObject() (or a derived record) to a bucket, with a new body.
    void Bind(const std::string& url, const CloudBucket::Ptr& bucket);

    engine::OrderedJson m_clientdata = engine::OrderedJson::object();
    engine::OrderedJson m_serverdata = engine::OrderedJson::object();
    CloudBucket::Ptr BelongBucket;
    bool CoverIdWithUserId = false;
    std::shared_ptr<CloudObjectBody> Body;
    std::string Version;
    std::string m_url;
    DateTime m_defaultTime = DateTime::FromUnixSeconds(0);

    // ---- Fields ----------------------------------------------------------------------------
    const engine::OrderedJson* Item(const std::string& key) const;
    void SetItem(const std::string& key, engine::OrderedJson value);
    bool Has(const std::string& key) const;
    template <class T>
    T Get(const std::string& key) const;
    template <class T>
    T Get(const std::string& key, T defaultValue) const;
    std::string Id() const;
    std::string Owner() const;
    void SetOwner(const std::string& owner);
    std::string Url() const;
    DateTime ModifyTime() const;
    DateTime CreateTime() const;

    // ---- Requests --------------------------------------------------------------------------
    void Save(Callback callback) { SafeSave(std::move(callback), false); }
    void SafeSave(Callback callback, bool safety);
    engine::Routine SafeSaveAsync(Callback callback, bool safety);
    engine::Routine SaveAsync(Callback callback) { return SafeSaveAsync(std::move(callback), false); }
    void Refresh(Callback callback);
    void Delete(Callback callback);

    // ---- Loading and copying ---------------------------------------------------------------
    void LoadFromJson(const engine::OrderedJson& json, const CloudBucket::Ptr& bucket);
    void LoadFromJsonObject(const engine::OrderedJson& json);
    void LoadFromCloudObject(const CloudObject& other, bool coverHead);

    std::string CreateUrl() const;
    std::string GetBucketOptString(const std::string& id) const;

    // The body to send for a save; nullopt when nothing is to be sent. Exposed for tests.
    std::optional<engine::OrderedJson> SaveBody(bool safety) const;

private:
    bool Maker() const;
    // Starts the save request; false when there was nothing to send (the callback has run).
    bool StartSave(Callback callback, bool safety, std::shared_ptr<bool> done);
    // Keeps the record whose body this record took over alive, so that body keeps addressing it.
    std::shared_ptr<const CloudObject> m_bodyOwner;
};

template <class T>
T CloudObject::Get(const std::string& key, T defaultValue) const {
    auto it = m_clientdata.find(key);
    if (it == m_clientdata.end()) return defaultValue;
    try {
        if constexpr (std::is_same_v<T, std::string>) {
            if (it->is_null()) return defaultValue;
            if (it->is_object() || it->is_array()) return defaultValue;
            return JsonValueText(*it);
        } else if constexpr (std::is_same_v<T, bool>) {
            if (it->is_boolean()) return it->template get<bool>();
            if (it->is_number()) return it->template get<double>() != 0;
            if (it->is_string()) return ParseBool(it->template get_ref<const std::string&>()).value_or(defaultValue);
            return defaultValue;
        } else if constexpr (std::is_same_v<T, DateTime>) {
            if (!it->is_string()) return defaultValue;
            return ParseInvariantDate(it->template get_ref<const std::string&>()).value_or(defaultValue);
        } else if constexpr (std::is_arithmetic_v<T>) {
            if (it->is_null()) return T{};
            if (it->is_string()) {
                const auto& text = it->template get_ref<const std::string&>();
                if constexpr (std::is_integral_v<T>) {
                    auto parsed = ParseLong(text);
                    if (!parsed) return defaultValue;
                    return engine::json_detail::ReadValue<T>(engine::Json(*parsed));
                } else {
                    auto parsed = ParseDouble(text);
                    return parsed ? static_cast<T>(*parsed) : defaultValue;
                }
            }
            if (it->is_boolean()) return static_cast<T>(it->template get<bool>() ? 1 : 0);
            if (!it->is_number()) return defaultValue;
            return engine::json_detail::ReadValue<T>(engine::Json(*it));
        } else {
            return it->template get<T>();
        }
    } catch (const std::exception&) {
        return defaultValue;
    }
}

template <class T>
T CloudObject::Get(const std::string& key) const {
    return Get<T>(key, T{});
}

template <class T>
std::shared_ptr<T> CloudBucket::CreateNewObj() {
    auto record = std::make_shared<T>();
    record->Bind(m_url, shared_from_this());
    return record;
}
