#pragma once
// The merge between the player profile's synced fields and the player's cloud user record. Every
// synced field carries a tag: its record key and the merge mode of each direction. Two passes
// walk the fields in the profile's declaration order: server to local once after each login
// (SyncDataToClient), local to server right before each upload (SyncDataToCloud). A Customer
// field is merged by the converter pair registered for its key (the game's sync adapter).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/CloudUser.h"
#include "engine/json/Json.h"
#include "framework/kernel/GameSingleton.h"
#include "player/CloudSyncTag.h"

class CloudSyncManager : public GameSingleton<CloudSyncManager> {
public:
    static constexpr const char* kClassName = "CloudSyncManager";
    using SyncMode = CloudSyncMode;
    using SyncTag = CloudSyncTag;
    using Converter = std::function<void(const std::string&)>;
    using Event = std::function<void()>;

    // The one manager, made on first use.
    static CloudSyncManager* GetOrCreate();
    // Tests: the manager made by GetOrCreate goes.
    static void ResetForTests();

    // Takes the synced fields of the object (anything with a SyncFields() table of bound tags).
    // A key listed twice is refused with an error line and ends the call.
    template <class T>
    void SetSyncLocalObject(T& object) {
        SetSyncFields(object.SyncFields());
    }
    void SetSyncFields(std::vector<SyncTag> tags);
    void SetSyncServerObject(const CloudUser::Ptr& serverUser) { m_serverUser = serverUser; }
    const CloudUser::Ptr& ServerObject() const { return m_serverUser; }
    // False (with an error line) when the key already has a pair.
    bool AddCustomerSyncMethod(const std::string& cloudkey, Converter toClient, Converter toCloud);
    void RemoveCustomerSyncMethod(const std::string& cloudkey) {
        m_customerSyncToClientMap.erase(cloudkey);
        m_customerSyncToServerMap.erase(cloudkey);
    }

    std::vector<std::string> GetSyncKeys() const { return m_order; }
    // The field's current value of every tagged field of a plain type, for a new account.
    std::map<std::string, engine::OrderedJson> GetNeedSyncData() const;
    // The keys in the order of the passes with their values, as GetNeedSyncData gives them.
    std::vector<std::pair<std::string, engine::OrderedJson>> GetNeedSyncDataInOrder() const;
    std::vector<std::string> MixKeys() const;

    // Server to local. `callback` runs at the end. Each key is guarded by itself: a failure is
    // logged under "Cloud" and the pass goes on with the next key.
    void SyncDataToClient(const std::function<void()>& callback);
    // Local to server: writes into the server object's client copy. A failure stops the pass
    // and reaches the caller.
    void SyncDataToCloud();

    // The account the Mix balances are merged for (login name and user id) and whether this is
    // its first sync on this install; the login manager sets it before each server-to-local pass.
    void SetMixAccount(std::string account, std::string userId, bool firstSyncOfAccount) {
        m_mixAccount = std::move(account);
        m_mixUserId = std::move(userId);
        m_firstSyncOfAccount = firstSyncOfAccount;
    }

    // Subscribers run in the order of subscription at the very start of their pass.
    static std::vector<Event>& OnSyncDataToClient() { return s_onSyncDataToClient; }
    static std::vector<Event>& OnSyncDataToCloud() { return s_onSyncDataToCloud; }

    const std::map<std::string, SyncTag>& Fields() const { return m_fields; }

private:
    void MergeToClient(SyncTag& tag, bool firstInstall);
    void MergeToCloud(SyncTag& tag);
    void MixToClient(SyncTag& tag, bool firstInstall);

    std::vector<std::string> m_order;
    std::map<std::string, SyncTag> m_fields;
    std::map<std::string, Converter> m_customerSyncToClientMap;
    std::map<std::string, Converter> m_customerSyncToServerMap;
    CloudUser::Ptr m_serverUser;
    std::string m_mixAccount;
    std::string m_mixUserId;
    bool m_firstSyncOfAccount = false;
    static inline std::vector<Event> s_onSyncDataToClient;
    static inline std::vector<Event> s_onSyncDataToCloud;
};

// The game's converters of the profile's Customer fields (stage, room, name, portrait, frame,
// team, items, tutorial, battle pass, room groups, ads removal), and the tie between the sync
// manager and the login manager: every completed server-to-local sync arms an upload.
class HollowtopSyncAdapter : public GameSingleton<HollowtopSyncAdapter> {
public:
    static constexpr const char* kClassName = "HollowtopSyncAdapter";
    HollowtopSyncAdapter();
    ~HollowtopSyncAdapter();
    // The record keys that have a converter, in the order of registration.
    const std::vector<std::string>& Converters() const { return m_converters; }

    // The "UserItemData" field. To the cloud: the compact form of the local record, empty when
    // the device has none. To the client: only while the local record is empty, the cloud's
    // text is converted, stored and reloaded into the item manager.
    std::string UserItemDataToCloud() const;
    void UserItemDataToClient(std::string_view cloudText);

    // The number of room groups for a room count: a third, rounded up.
    static int RoomGroupCount(int maxRoomCount);
    // The "AvailableRoomIndex" field. To the cloud: the larger of the cloud's and the local
    // reached index. To the client: a cloud index above the local one and inside the released
    // rooms becomes the reached room (with upload) and the room records start empty for the
    // room groups to fill.
    int AvailableRoomIndexToCloud(int cloudValue) const;
    void AvailableRoomIndexToClient(int cloudValue);
    // The "RoomGroup" + n fields: to the cloud the compact record of group n, to the client the
    // merge of the cloud's text into the player's rooms.
    std::string RoomGroupToCloud(std::string_view key) const;
    void RoomGroupToClient(std::string_view key, std::string_view cloudText);
    // n of a "RoomGroup" + n key; 0 (logged) for any other key.
    static int RoomGroupNumber(std::string_view key);

private:
    void Register(const std::string& key, CloudSyncManager::Converter toClient, CloudSyncManager::Converter toCloud);
    void RegisterRoomGroup(int n);

    std::vector<std::string> m_converters;
};

// The compact battle pass record of the cloud: id, level, exp, paid and the reward flags.
struct CloudBattlePass {
    int i = 0;
    int l = 1;
    int e = 0;
    int p = 0;
    std::vector<int> r;
    // None when the text is not such a record.
    static bool Parse(std::string_view text, CloudBattlePass& out);
    std::string ToJson() const;
    // Level and exp by the higher level (the higher exp at one level), reward flags by index:
    // equal stays, both set gives 3 (all), else the larger.
    void MergeFrom(const CloudBattlePass& other);
};
