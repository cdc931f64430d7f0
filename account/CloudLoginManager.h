#pragma once
// The cloud account as this build knows it: nothing connects, so the device stays signed out.
// AutoLogin says so once in the log, uploads are ignored while signed out, and the server's
// values are never taken into the profile.

#include <functional>
#include <string>

#include "cloud/CloudUser.h"
#include "framework/kernel/GameSingleton.h"

class CloudLoginManager : public GameSingleton<CloudLoginManager> {
public:
    static constexpr const char* kClassName = "CloudLoginManager";
    // Listens to the profile's changes of synced fields (ON_SYNC_DATA_CHANGE) while it exists:
    // each one asks for an upload.
    CloudLoginManager();
    ~CloudLoginManager();

    // The account record of the device (not signed in: no id).
    const CloudUser& CurrentUser() const { return *m_user; }
    bool IsLogined() const { return false; }
    void AutoLogin();
    // Ignored while signed out; the callbacks do not run.
    void UploadUserData(std::function<void()> onSuccess = {}, std::function<void()> onError = {});
    void Update() {}
    // Nobody is signed in, so there is nothing to take from the server: false, unless a test
    // has given the server's answer (serverSync), which applies once, as a real sync does.
    bool SyncDataToClient() {
        if (!serverSync) return false;
        auto sync = std::move(serverSync);
        serverSync = nullptr;
        return sync();
    }
    // A test's stand-in for the server's values: takes them into the profile and answers true.
    std::function<bool()> serverSync;
    // The signed-in account's name; empty while nobody is signed in.
    static std::string Account();

    int UploadRequests() const { return m_uploadRequests; }

private:
    void OnSyncDataChange() { UploadUserData(); }

    CloudUser::Ptr m_user = CloudUser::Create();
    bool m_loggedOnce = false;
    int m_uploadRequests = 0;
};

// The cloud object store of the game's records (nothing is stored while signed out).
class CloudStore : public GameSingleton<CloudStore> {
public:
    static constexpr const char* kClassName = "CloudStore";
};
