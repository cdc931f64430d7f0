/*
 * Merges the profile's synced fields with the cloud record in both directions, one field at a time
 * in registration order. SetSyncFields has to run before a pass, because both passes walk m_order
 * and look each key up in m_fields, and m_serverUser has to be set, because the merges throw
 * without it. On the way down a merged value goes through the tag's pointer into the live profile
 * and then into DB; on the way up it goes into the server record. Fields in Customer mode are left
 * to the converters added with AddCustomerSyncMethod.
 */
#include "account/CloudSyncManager.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <type_traits>

#include "account/CloudBalance.h"
#include "framework/data/DB.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/text/StringHelper.h"

namespace {

using J = engine::OrderedJson;
using Mode = CloudSyncMode;

// The store key a merged value goes to: the profile's own key where it differs from the tag's.
const std::string& StoreKey(const CloudSyncTag& tag) { return tag.StoreKey.empty() ? tag.Key : tag.StoreKey; }

// UseBetter keeps the larger value and UseLower the smaller: with local 12 and server 9, better
// gives 12 and lower gives 9.
template <class T>
T Pick(T local, T server, bool better) {
    return better ? std::max(local, server) : std::min(local, server);
}

// Adds in 64 bits and clamps to the int range, so a sum past the limit stops there instead of
// wrapping: 2147483000 + 1000 is 2147484000 and comes back as 2147483647.
int SaturatingSum(std::int64_t a, std::int64_t b) {
    const std::int64_t s = a + b;
    return s > INT_MAX ? INT_MAX : s < INT_MIN ? INT_MIN : static_cast<int>(s);
}

}  // namespace

namespace {
// Owns the manager that GetOrCreate makes. The static local is built on the first call, so it does
// not depend on the order in which other statics are initialised.
std::unique_ptr<CloudSyncManager>& Made() {
    static std::unique_ptr<CloudSyncManager> made;
    return made;
}
}  // namespace

// A manager that exists already is returned as it is; only when Instance() is null is one made and
// kept in Made().
CloudSyncManager* CloudSyncManager::GetOrCreate() {
    if (!Instance()) Made() = std::make_unique<CloudSyncManager>();
    return Instance();
}

void CloudSyncManager::ResetForTests() { Made().reset(); }

// Replaces the whole table: m_order holds the sequence, m_fields the lookup. The two must hold the
// same keys, since the passes use m_fields.at(), which throws for a key it lacks. A repeated key
// ends the call with a logged error, and only the tags before it are registered.
void CloudSyncManager::SetSyncFields(std::vector<SyncTag> tags) {
    m_order.clear();
    m_fields.clear();
    for (SyncTag& tag : tags) {
        if (m_fields.count(tag.Key)) {
            GameDebug::LogError("Cloud", "the synced key " + tag.Key + " is listed twice");
            return;
        }
        m_order.push_back(tag.Key);
        m_fields.emplace(tag.Key, std::move(tag));
    }
}

// Refuses a key that has a converter in either direction, so the pair registered first stays. An
// empty function may be stored; the merges test for that before they call.
bool CloudSyncManager::AddCustomerSyncMethod(const std::string& cloudkey, Converter toClient, Converter toCloud) {
    if (m_customerSyncToClientMap.count(cloudkey) || m_customerSyncToServerMap.count(cloudkey)) {
        GameDebug::LogError("Cloud", "a converter pair for " + cloudkey + " exists already");
        return false;
    }
    m_customerSyncToClientMap[cloudkey] = std::move(toClient);
    m_customerSyncToServerMap[cloudkey] = std::move(toCloud);
    return true;
}

// Takes a snapshot: the values are copied as they are now, and later changes of the profile do not
// reach the result. A null field pointer is left out like an unbound tag.
std::vector<std::pair<std::string, J>> CloudSyncManager::GetNeedSyncDataInOrder() const {
    std::vector<std::pair<std::string, J>> out;
    for (const std::string& key : m_order) {
        std::visit(
            [&](auto field) {
                using P = decltype(field);
                // Arrays are not part of a registration; an unbound tag has no value.
                if constexpr (!std::is_same_v<P, std::monostate> && !std::is_same_v<P, std::vector<int>*>) {
                    if (field) out.emplace_back(key, J(*field));
                }
            },
            m_fields.at(key).CacheField);
    }
    return out;
}

// The same values sorted by key, so the registration order is lost.
std::map<std::string, J> CloudSyncManager::GetNeedSyncData() const {
    std::map<std::string, J> out;
    for (auto& [key, value] : GetNeedSyncDataInOrder()) out[key] = value;
    return out;
}

// Only the downward mode decides; ToServer plays no part.
std::vector<std::string> CloudSyncManager::MixKeys() const {
    std::vector<std::string> keys;
    for (const std::string& key : m_order)
        if (m_fields.at(key).ToClient == Mode::Mix) keys.push_back(key);
    return keys;
}

// The listeners run first, so the merges see what they change. A field that fails is logged and
// the rest still merge, and the callback runs even then.
void CloudSyncManager::SyncDataToClient(const std::function<void()>& callback) {
    for (const Event& e : s_onSyncDataToClient)
        if (e) e();
    // Read before the next line sets it, so only the first pass on this store sees 0. The mark is
    // set ahead of the merges, so a first pass with failing fields still uses it up.
    const bool firstInstall = DB::GetInt("CloudSync_FirstInstall", 0) == 0;
    DB::SetInt("CloudSync_FirstInstall", 1);
    for (const std::string& key : m_order) {
        try {
            MergeToClient(m_fields.at(key), firstInstall);
        } catch (const std::exception& e) {
            GameDebug::LogError("Cloud", "自动同步错误，请检查LocalUser中的配置 " + key + "err:" + e.what());
        }
    }
    if (callback) callback();
}

// Changes the live profile and stores the same value in DB, so that the two agree. A type without
// a branch in the chosen mode is left alone, such as a text under UseBetter or an array under
// UseServer.
void CloudSyncManager::MergeToClient(SyncTag& tag, bool firstInstall) {
    if (!m_serverUser) throw std::runtime_error("no server record");
    const CloudUser& server = *m_serverUser;
    const std::string& key = tag.Key;
    switch (tag.ToClient) {
        case Mode::UseBetter:
        case Mode::UseLower: {
            const bool better = tag.ToClient == Mode::UseBetter;
            if (auto* f = std::get_if<int*>(&tag.CacheField)) {
                **f = Pick(**f, server.Get<int>(key), better);
                DB::SetInt(StoreKey(tag), **f);
            } else if (auto* f64 = std::get_if<std::int64_t*>(&tag.CacheField)) {
                **f64 = Pick(**f64, server.Get<std::int64_t>(key), better);
                DB::SetLong(StoreKey(tag), **f64);
            } else if (auto* ff = std::get_if<float*>(&tag.CacheField)) {
                **ff = Pick(**ff, server.Get<float>(key), better);
                DB::SetFloat(StoreKey(tag), **ff);
            } else if (auto* fa = std::get_if<std::vector<int>*>(&tag.CacheField)) {
                std::vector<int>& local = **fa;
                const std::string text = server.Get<std::string>(key);
                const std::vector<int> parsed = StringHelper::TransStringToIntArray(text, static_cast<int>(local.size()));
                // An empty local array first takes the server's length, filled with zeros.
                // Otherwise the local length stays and only positions both sides have are
                // compared: local {4, 1, 7} and parsed {2, 5} under UseBetter give {4, 5, 7}.
                if (local.empty()) local = std::vector<int>(parsed.size());
                for (std::size_t i = 0; i < parsed.size() && i < local.size(); ++i) local[i] = Pick(local[i], parsed[i], better);
                DB::SetIntArray(StoreKey(tag), local);
            }
            break;
        }
        case Mode::UseServer:
            if (auto* f = std::get_if<int*>(&tag.CacheField)) {
                **f = server.Get<int>(key);
                DB::SetInt(StoreKey(tag), **f);
            } else if (auto* f64 = std::get_if<std::int64_t*>(&tag.CacheField)) {
                **f64 = server.Get<std::int64_t>(key);
                DB::SetLong(StoreKey(tag), **f64);
            } else if (auto* ff = std::get_if<float*>(&tag.CacheField)) {
                **ff = server.Get<float>(key);
                DB::SetFloat(StoreKey(tag), **ff);
            } else if (auto* ft = std::get_if<std::string*>(&tag.CacheField)) {
                **ft = server.Get<std::string>(key);
                DB::SetString(StoreKey(tag), **ft);
            }
            break;
        case Mode::Customer: {
            auto it = m_customerSyncToClientMap.find(key);
            // The converter gets only the key and has to fetch both values itself; a key without
            // one is skipped silently.
            if (it != m_customerSyncToClientMap.end() && it->second) it->second(key);
            break;
        }
        case Mode::Mix:
            MixToClient(tag, firstInstall);
            break;
        case Mode::UseClient:
        default:
            break;
    }
}

// The record is used without a test because MergeToClient has already thrown if it is missing.
void CloudSyncManager::MixToClient(SyncTag& tag, bool firstInstall) {
    const CloudUser& server = *m_serverUser;
    const std::string& key = tag.Key;
    if (auto* f = std::get_if<int*>(&tag.CacheField)) {
        // A balance: the server's value plus what this device changed and no server confirmed,
        // on the account's first sync here; later syncs keep the device's value.
        const std::int64_t serverValue = server.Get<std::int64_t>(key);
        // Settling happens on every sync, even when the returned change is not used. On the
        // account's first sync, server 500 with change -30 gives 470, and 20 with -50 gives 0
        // rather than a negative balance.
        const int change = CloudBalance::SettleAtSync(key, serverValue, m_mixAccount, m_mixUserId);
        if (m_firstSyncOfAccount) **f = std::max(0, SaturatingSum(serverValue, change));
        DB::SetInt(StoreKey(tag), **f);
    } else if (auto* f64 = std::get_if<std::int64_t*>(&tag.CacheField)) {
        const std::int64_t serverValue = server.Get<std::int64_t>(key);
        const std::int64_t delta = DB::GetInt(key + "_Change", 0);
        // On a first install the server's value wins unless the local one is exactly the server's
        // plus the recorded change: with server 100 and change 20, a local 120 stays but a local
        // 90 becomes 100. On later passes the local value stays.
        if (firstInstall && **f64 != serverValue + delta) **f64 = serverValue;
        DB::SetLong(StoreKey(tag), **f64);
        // Dropped once it has been weighed, so that the next sync does not count the same change
        // again.
        DB::DeleteKey(key + "_Change");
    } else if (auto* ff = std::get_if<float*>(&tag.CacheField)) {
        const float serverValue = server.Get<float>(key);
        const float delta = static_cast<float>(DB::GetInt(key + "_Change", 0));
        if (firstInstall && **ff != serverValue + delta) **ff = serverValue;
        DB::SetFloat(StoreKey(tag), **ff);
        DB::DeleteKey(key + "_Change");
    } else if (auto* fa = std::get_if<std::vector<int>*>(&tag.CacheField)) {
        std::vector<int>& local = **fa;
        const int length = static_cast<int>(local.size());
        const std::vector<int> parsed = StringHelper::TransStringToIntArray(server.Get<std::string>(key), length);
        const std::vector<int> delta = DB::GetIntArray(key + "_Change", 0, length);
        if (local.empty()) {
            local = parsed;
        } else {
            // One mismatch replaces the whole array, whatever firstInstall says. With server {5,
            // 2} and change {1, 0}, local {6, 2} stays, while {6, 3} becomes {5, 2}. Local entries
            // past the parsed length are not compared.
            for (std::size_t i = 0; i < parsed.size(); ++i) {
                const int d = i < delta.size() ? delta[i] : 0;
                if (i >= local.size() || local[i] != parsed[i] + d) {
                    local = parsed;
                    break;
                }
            }
        }
        DB::SetIntArray(StoreKey(tag), local);
        DB::DeleteKey(key + "_Change");
    }
    DB::SetInt("Mix" + key, 1);
}

// Nothing is caught here, unlike in SyncDataToClient: an exception from one field reaches the
// caller, and the fields after it are not written.
void CloudSyncManager::SyncDataToCloud() {
    for (const Event& e : s_onSyncDataToCloud)
        if (e) e();
    for (const std::string& key : m_order) MergeToCloud(m_fields.at(key));
}

// UseServer and Mix reach the default branch, which leaves the record untouched.
void CloudSyncManager::MergeToCloud(SyncTag& tag) {
    if (!m_serverUser) throw std::runtime_error("no server record");
    CloudUser& server = *m_serverUser;
    const std::string& key = tag.Key;
    switch (tag.ToServer) {
        case Mode::UseBetter:
        case Mode::UseLower: {
            const bool better = tag.ToServer == Mode::UseBetter;
            if (auto* f = std::get_if<int*>(&tag.CacheField)) {
                server.SetItem(key, Pick(**f, server.Get<int>(key), better));
            } else if (auto* f64 = std::get_if<std::int64_t*>(&tag.CacheField)) {
                server.SetItem(key, Pick(**f64, server.Get<std::int64_t>(key), better));
            } else if (auto* ff = std::get_if<float*>(&tag.CacheField)) {
                server.SetItem(key, Pick(**ff, server.Get<float>(key), better));
            } else if (auto* fa = std::get_if<std::vector<int>*>(&tag.CacheField)) {
                const std::vector<int>& local = **fa;
                const std::vector<int> parsed =
                    StringHelper::TransStringToIntArray(server.Get<std::string>(key), static_cast<int>(local.size()));
                // The result has the local length, and a position the server lacks counts as 0:
                // local {4, -2} and parsed {1} under UseBetter give {4, 0}.
                std::vector<int> merged(local.size());
                for (std::size_t i = 0; i < local.size(); ++i)
                    merged[i] = Pick(local[i], i < parsed.size() ? parsed[i] : 0, better);
                server.SetItem(key, StringHelper::TransArrayIntToString(merged));
            }
            break;
        }
        case Mode::UseClient:
            if (auto* f = std::get_if<int*>(&tag.CacheField)) server.SetItem(key, **f);
            else if (auto* f64 = std::get_if<std::int64_t*>(&tag.CacheField)) server.SetItem(key, **f64);
            else if (auto* ff = std::get_if<float*>(&tag.CacheField)) server.SetItem(key, **ff);
            else if (auto* ft = std::get_if<std::string*>(&tag.CacheField)) server.SetItem(key, **ft);
            break;
        case Mode::Customer: {
            auto it = m_customerSyncToServerMap.find(key);
            if (it != m_customerSyncToServerMap.end() && it->second) it->second(key);
            break;
        }
        default:
            break;
    }
}
