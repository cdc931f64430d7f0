#pragma once
// The account's share data: loads the logged-in account's share records of "GameUserShareData"
// into its record (deleting malformed ones it owns on the way), reads other players' records by
// number id and keeps them for the run, asks the server to delete a friend, and wipes the local
// copies of the synced profile values.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "account/CloudGameUser.h"
#include "cloud/CloudBucket.h"
#include "framework/kernel/GameSingleton.h"

class CloudStore : public GameSingleton<CloudStore> {
public:
    static constexpr const char* kClassName = "CloudStore";
    using Callback = std::function<void()>;

    void Init() {}
    void RefreshPublicData(const CloudGameUser::Ptr& user, Callback onSuccess, Callback onError);
    static void RefreshPublicDataQuerySuccess(const std::optional<CloudBucket::Records>& records,
                                              const CloudRequestState* state, const CloudGameUser::Ptr& user,
                                              const Callback& onSuccess, const Callback& onError);
    void DeleteFriend(const std::string& targetUserId, Callback callback);
    void GetOtherUserInfo(int numberId, std::function<void(const CloudGameUser::Ptr&)> callback, Callback onError);
    // Deletes the stored value of every synced profile field; "_Change" entries and other keys stay.
    void ClearLocalProgress();

private:
    std::map<std::string, CloudGameUser::Ptr> m_otherUserMap;
};

// The social friends import hooks: nothing is imported.
class CloudSocialLoginManager {
public:
    static void ImportSocialDatas(const std::function<void()>&) {}
    static void ImportSocialDatas(const std::function<void()>&, int) {}
};
