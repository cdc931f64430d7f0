/*
 * Loads an account's share records from an application-scope bucket into its user record, looks up
 * other players by number id, removes friends through a server function and deletes the synced
 * keys kept by DB. A refresh starts in RefreshPublicData, which sends the query, and ends in
 * RefreshPublicDataQuerySuccess, which sorts the reply by each record's DataType. Results come
 * back through callbacks. Players found by number are kept in m_otherUserMap under their user id,
 * and later lookups try that map before asking the server.
 */
#include "account/CloudStore.h"

#include "account/CloudLoginManager.h"
#include "account/CloudSyncManager.h"
#include "cloud/CloudQuery.h"
#include "cloud/CloudServerCodeEntry.h"
#include "framework/data/DB.h"
#include "framework/tools/logging/GameDebug.h"

// A null user is answered with onError at once, before any request is made.
void CloudStore::RefreshPublicData(const CloudGameUser::Ptr& user, Callback onSuccess, Callback onError) {
    if (!user) {
        if (onError) onError();
        return;
    }
    auto bucket = CloudBucket::Create(CloudShareRecord::kBucketName, BucketScope::Application);
    CloudQuery query(CloudClause::Equals(std::string("_owner"), CloudClause::Text(user->UserId().value_or(""))));
    user->SetShareDataBucket(bucket);
    // The lambda holds its own copies of the user pointer and both callbacks, since the reply may
    // come after this function has returned.
    bucket->Query(&query, [user, onSuccess, onError](const std::optional<CloudBucket::Records>& records,
                                                     const CloudRequestState& state) {
        RefreshPublicDataQuerySuccess(records, &state, user, onSuccess, onError);
    });
}

void CloudStore::RefreshPublicDataQuerySuccess(const std::optional<CloudBucket::Records>& records,
                                               const CloudRequestState* state, const CloudGameUser::Ptr& user,
                                               const Callback& onSuccess, const Callback& onError) {
    // A failed query leaves the lists from the previous refresh as they were.
    if (!state || state->Result != CloudRequestResult::Success) {
        if (onError) onError();
        return;
    }
    if (records && !records->empty() && user) {
        // The three lists are rebuilt from the reply; without clearing them, a second refresh
        // would append every record again.
        user->UseCodes.clear();
        user->Invites.clear();
        user->BackUpDatas.clear();
        const std::string me = user->UserId().value_or("");
        for (const auto& record : *records) {
            if (!record) continue;
            // Read as text first, so a missing type and an empty one are both caught before the
            // value is used as a number below.
            const std::string typeText = record->Get<std::string>("DataType");
            if (!record->Has("DataType") || typeText.empty()) {
                // A malformed record is removed, but only one of this account's own.
                if (!me.empty() && record->Owner() == me) record->Delete(nullptr);
                else GameDebug::LogError("Cloud", "a share record without a type belongs to another account; left");
                continue;
            }
            switch (record->Get<int>("DataType")) {
                case CloudUserUseCode::kDataType: {
                    auto r = user->CreatePublicData<CloudUserUseCode>();
                    r->LoadFromCloudObject(*record, false);
                    user->UseCodes.push_back(r);
                    break;
                }
                case CloudBackUpData::kDataType: {
                    auto r = user->CreatePublicData<CloudBackUpData>();
                    r->LoadFromCloudObject(*record, false);
                    user->BackUpDatas.push_back(r);
                    break;
                }
                case CloudInviteData::kDataType: {
                    auto r = user->CreatePublicData<CloudInviteData>();
                    r->LoadFromCloudObject(*record, false);
                    user->Invites.push_back(r);
                    break;
                }
                case CloudUserPublicData::kDataType:
                    // Unlike the lists, this object is created once and then reloaded in place, so
                    // pointers to it stay current across refreshes.
                    if (!user->PublicData) user->PublicData = user->CreatePublicData<CloudUserPublicData>();
                    user->PublicData->LoadFromCloudObject(*record, true);
                    break;
                // A record of an unknown type is skipped and stays on the server.
                default:
                    break;
            }
        }
        GameDebug::Log("Cloud", "get user public data! numberid= " + std::to_string(user->NumberId()) +
                                    " count = " + std::to_string(records->size()));
    }
    if (onSuccess) onSuccess();
}

void CloudStore::DeleteFriend(const std::string& targetUserId, Callback callback) {
    CloudServerCodeEntry entry;
    engine::OrderedJson parameters = engine::OrderedJson::object();
    parameters["id"] = targetUserId;
    // The callback runs only on Success; a failed call is not reported to the caller.
    entry.Execute("del_friend", parameters, [callback](const auto&, const CloudRequestState& state) {
        if (state.Result == CloudRequestResult::Success && callback) callback();
    });
}

void CloudStore::GetOtherUserInfo(int numberId, std::function<void(const CloudGameUser::Ptr&)> callback,
                                  Callback onError) {
    // The map is keyed by user id, so finding a number means scanning it. A hit runs the callback
    // before this function returns.
    for (const auto& [id, user] : m_otherUserMap) {
        if (user && user->NumberId() == numberId) {
            if (callback) callback(user);
            return;
        }
    }
    auto probe = CloudUser::Create();
    probe->SetNumberId(numberId);
    // The reply writes to m_otherUserMap through `this`, so the store must still exist when it
    // arrives.
    probe->Refresh([this, callback, onError](const CloudUser::Ptr& found, const CloudRequestState& state) {
        if (state.Result != CloudRequestResult::Success || !found) {
            if (onError) onError();
            return;
        }
        auto user = CloudGameUser::Create();
        user->LoadFrom(*found);
        const std::string id = user->UserId().value_or("");
        // The first entry for an id wins. If two lookups of one number overlap, both miss the map;
        // the second reply leaves the stored entry alone, and its caller receives a separate
        // object.
        if (!m_otherUserMap.count(id)) m_otherUserMap[id] = user;
        if (callback) callback(user);
    });
}

void CloudStore::ClearLocalProgress() {
    CloudSyncManager* sync = CloudSyncManager::Instance();
    // The list of keys comes from the sync manager, so nothing is deleted while there is none.
    if (!sync) return;
    for (const std::string& key : sync->GetSyncKeys()) DB::DeleteKey(key);
}
