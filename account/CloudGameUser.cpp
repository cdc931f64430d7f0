/*
 * Sends the account record to the server and asks the server to clear accounts. Save stamps the
 * device and content version, applies the name rule and releases the login manager's upload flag
 * when the answer arrives. Both clears run a server entry and log out once it succeeds.
 */
#include "account/CloudGameUser.h"

#include "account/CloudLoginManager.h"
#include "cloud/CloudServerCodeEntry.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/tools/logging/GameDebug.h"

void CloudUserUseCode::SetUseDate(DateTime v) { SetItem("Value2", FormatInvariantGeneralDate(v)); }

// The bucket is set first because CreatePublicData takes the new record's address and body from
// it.
void CloudGameUser::SetShareDataBucket(const CloudBucket::Ptr& bucket) {
    m_shareBucket = bucket;
    PublicData = CreatePublicData<CloudUserPublicData>();
}

const char* CloudGameUser::DeviceName() { return "LinuxPlayer"; }

std::string CloudGameUser::UploadName(const std::string& name, std::int64_t numberId) {
    // The match is anywhere in the name: with number id 42, both "User001" and "MyUser7" become
    // "User42". Without a positive id the name stays.
    if (name.find("User") != std::string::npos && numberId > 0) return "User" + std::to_string(numberId);
    return name;
}

void CloudGameUser::Save(std::function<void()> onSuccess, std::function<void()> onError,
                         std::function<void(bool)> onAnswer) {
    SetItem("Device", DeviceName());
    SetItem("ConfigVersion", GameBundleManager::LocalBundleVersionNum());
    const std::string name = DisplayName();
    const std::string upload = UploadName(name, NumberId());
    if (upload != name) SetDisplayName(upload);
    // One closure handles both outcomes. The callbacks run before the upload flag is released, so
    // an upload requested inside them is still turned away by UploadUserData.
    auto finish = [onSuccess, onError, onAnswer](bool success) {
        if (success) {
            GameDebug::Log("Cloud", "upload user data to server complete!");
            if (onSuccess) onSuccess();
        } else if (onError) {
            onError();
        }
        if (onAnswer) onAnswer(success);
        // Whatever the answer, the pump is free for the next upload.
        if (CloudLoginManager* login = CloudLoginManager::Instance()) login->IsUploadingUserData = false;
    };
    Update([finish](const CloudUser::Ptr&, const CloudRequestState& state) {
        finish(state.Result == CloudRequestResult::Success);
    });
}

// The log-out waits for the server's success, while the local record is emptied without waiting
// for the answer.
void CloudGameUser::Clear(std::function<void()> onSuccess, std::function<void()> onFailed) {
    CloudServerCodeEntry entry;
    engine::OrderedJson parameters = engine::OrderedJson::object();
    parameters["userid"] = UserId().value_or("");
    entry.Execute("clear_user", parameters, [onSuccess, onFailed](const auto&, const CloudRequestState& state) {
        if (state.Result == CloudRequestResult::Success) {
            if (CloudLoginManager* login = CloudLoginManager::Instance()) login->LogOut();
            if (onSuccess) onSuccess();
        } else if (onFailed) {
            onFailed();
        }
    });
    ClearCustomerData(true);
}

// Differs from Clear in naming the account by its login name, so the entry does not depend on this
// record's user id.
void CloudGameUser::Clear1(const std::string& loginName, std::function<void()> onSuccess,
                           std::function<void()> onFailed) {
    CloudServerCodeEntry entry;
    engine::OrderedJson parameters = engine::OrderedJson::object();
    parameters["loginName"] = loginName;
    GameDebug::Log("CloudData", "Delete:" + loginName);
    entry.Execute("clear_user1", parameters, [onSuccess, onFailed](const auto&, const CloudRequestState& state) {
        if (state.Result == CloudRequestResult::Success) {
            if (CloudLoginManager* login = CloudLoginManager::Instance()) login->LogOut();
            if (onSuccess) onSuccess();
        } else if (onFailed) {
            onFailed();
        }
    });
    ClearCustomerData(true);
}
