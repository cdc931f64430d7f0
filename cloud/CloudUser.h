#pragma once
// The player's user record on the cloud server: registration, login by name and password or by a
// saved token, reading it back, uploading the changed fields, deletion, the server clock and
// typed reads of its fields. Users are shared objects: a request keeps its user alive until the
// callback has run.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/CloudRequestState.h"
#include "engine/json/Json.h"
#include "framework/tools/text/DotNet.h"

class CloudBucket;

class CloudUser : public std::enable_shared_from_this<CloudUser> {
public:
    using Ptr = std::shared_ptr<CloudUser>;
    using StateCallback = std::function<void(const CloudRequestState&)>;
    using UserCallback = std::function<void(const Ptr&, const CloudRequestState&)>;

    static Ptr Create() { return Ptr(new CloudUser()); }
    virtual ~CloudUser() = default;

    HeadParameters HeadPars;
    engine::OrderedJson m_userData = engine::OrderedJson::object();
    engine::OrderedJson m_serverData = engine::OrderedJson::object();
    std::vector<std::function<void(const std::string&)>> OnFieldsChange;
    std::chrono::system_clock::duration m_serverTimeSpan{0};
    std::string Token;
    // A platform sign-in's proof, sent as "X-Platform-Token" with the registration and the
    // update of an account that takes a platform id as its login name. Held in memory only.
    std::string PlatformProof;

    // ---- Requests --------------------------------------------------------------------------
    void Register(StateCallback callback);
    void Login(UserCallback callback);
    void LoginWithToken(UserCallback callback);
    void Refresh(UserCallback callback);
    // Sends the fields that differ from the server copy. Throws "User not login!" without an id.
    void Update(UserCallback callback);
    // The callback runs only on success.
    void Delete(std::function<void()> callback);

    // ---- Fields ----------------------------------------------------------------------------
    engine::OrderedJson* Item(const std::string& key);
    void SetItem(const std::string& key, engine::OrderedJson value);
    bool Has(const std::string& key) const;
    // The field converted to T; T's default when absent or not convertible.
    template <class T>
    T Get(const std::string& key) const;
    std::string ToJson() const;

    std::optional<std::string> UserId() const;
    void SetUserId(const std::string& id);
    std::int64_t NumberId() const;
    void SetNumberId(std::int64_t id);
    std::optional<std::string> Account() const;
    void SetAccount(const std::string& name);
    std::string Passward() const;
    void SetPassward(const std::string& password);
    std::string DisplayName() const;
    void SetDisplayName(const std::string& name);
    DateTime LoginTime();
    void SetLoginTime(DateTime value);

    // The device's UTC clock plus the offset measured at the last login.
    DateTime ServerTime() const;

    void LoadFrom(const CloudUser& other);
    void LoadFrom(const engine::OrderedJson& json);
    // Removes every field but the system ones (and, unless `full`, the join and channel fields).
    void ClearCustomerData(bool full);
    std::shared_ptr<CloudBucket> CreateBucket(const std::string& name);

    // An HTTP date header read as UTC; the current UTC time when it cannot be read.
    static DateTime GMT2Local(const std::optional<std::string>& text);

protected:
    CloudUser();

private:
    std::string BaseUsers() const;
    void TakeServerTime(engine::OrderedJson& reply, const engine::WebRequest& request);
    void CopyFields(const engine::OrderedJson& reply);
    DateTime m_loginTime{};
};

template <class T>
T CloudUser::Get(const std::string& key) const {
    auto it = m_userData.find(key);
    if (it == m_userData.end()) return T{};
    try {
        if constexpr (std::is_same_v<T, std::string>) {
            if (it->is_string()) return it->template get<std::string>();
            if (it->is_null()) return T{};
            return JsonValueText(*it);
        } else if constexpr (std::is_arithmetic_v<T>) {
            if (it->is_string()) {
                auto parsed = ParseDouble(it->template get_ref<const std::string&>());
                return parsed ? static_cast<T>(*parsed) : T{};
            }
            if (!it->is_number() && !it->is_boolean()) return T{};
            return engine::json_detail::ReadValue<T>(engine::Json(*it));
        } else {
            return it->template get<T>();
        }
    } catch (const std::exception&) {
        return T{};
    }
}
