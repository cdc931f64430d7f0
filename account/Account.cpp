/*
 * Keeps the account signed out on the device: AutoLogin writes one log line, and upload requests
 * are counted without being sent. CloudLoginManager listens for ON_SYNC_DATA_CHANGE while it lives
 * and gives the economy a way to ask for uploads. HollowtopSyncAdapter lists the fields and room
 * groups a sync covers, and translates the stored item data between its local and its cloud form.
 */
#include "account/CloudLoginManager.h"
#include "account/CloudSyncManager.h"
#include "account/RoomSyncLink.h"
#include "account/SocialLoginManager.h"
#include "economy/EconomyLink.h"
#include "economy/GameUserItemManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/tools/logging/GameDebug.h"
#include "player/ProfileLink.h"

#include <memory>

namespace {

// The profile asks whether a social account is signed in, from the start of the run.
[[maybe_unused]] const bool kSocialLoginLinked = [] {
    ProfileLink::InstallSocialLogin([] { return SocialLoginManager::HasLogined(); });
    return true;
}();

}  // namespace

CloudLoginManager::CloudLoginManager() {
    MessageCenter::AddListener(MessageName::ON_SYNC_DATA_CHANGE,
                               MessageCenter::MessageNoParam(this, &CloudLoginManager::OnSyncDataChange));
    // The economy's item saves ask the account for an upload; the answer reads the instance.
    EconomyLink::InstallUploadUserData([] {
        if (CloudLoginManager* login = Instance()) login->UploadUserData();
    });
}

// The listener is bound to this object, so it has to go before the object does.
CloudLoginManager::~CloudLoginManager() {
    MessageCenter::RemoveListener(MessageName::ON_SYNC_DATA_CHANGE,
                                  MessageCenter::MessageNoParam(this, &CloudLoginManager::OnSyncDataChange));
}

void CloudLoginManager::AutoLogin() {
    // A second call does nothing, so the line is logged once per manager.
    if (m_loggedOnce) return;
    m_loggedOnce = true;
    GameDebug::Log(kClassName, "AutoLogin: no cloud service is connected; the device stays signed out");
}

void CloudLoginManager::UploadUserData(std::function<void()>, std::function<void()>) {
    // Signed out: an upload is never armed.
    ++m_uploadRequests;
}

std::string CloudLoginManager::Account() {
    if (CloudLoginManager* manager = Instance()) return manager->CurrentUser().Account().value_or(std::string());
    return std::string();
}

// The static pointer owns the manager made here. One that already answers Instance() is returned
// as it is, and nothing is built.
CloudSyncManager* CloudSyncManager::GetOrCreate() {
    static std::unique_ptr<CloudSyncManager> made;
    if (!Instance()) made = std::make_unique<CloudSyncManager>();
    return Instance();
}

HollowtopSyncAdapter::HollowtopSyncAdapter()
    : m_converters{"AvailabeStage", "AvailableRoomIndex", "DisplayName", "HeadUrl",  "HeadFrame",
                   "TeamId",        "UserItemData",       "FinishedFtue", "UserBattlePassData", "RemoveADS"} {
    // The number of groups follows the settings' room count; with 3 groups the list ends in
    // RoomGroup1, RoomGroup2 and RoomGroup3.
    const int groups = RoomSyncLink::RegisteredGroups(HollowtopSettingData::InstanceOrDefault().maxRoomCount());
    for (int i = 1; i <= groups; ++i) m_converters.push_back("RoomGroup" + std::to_string(i));
}

std::string HollowtopSyncAdapter::UserItemDataToCloud() const {
    const std::string local = DB::GetString(GameUserItemManager::kStoreKey);
    if (local.empty()) return std::string();
    return GameUserItemManager::ConvertToCloudData(local);
}

void HollowtopSyncAdapter::UserItemDataToClient(std::string_view cloudText) {
    // Local items win: cloud data is taken only when the device has none stored.
    if (!DB::GetString(GameUserItemManager::kStoreKey).empty()) return;
    if (cloudText.empty()) return;
    const std::string converted = GameUserItemManager::ConverToClientData(cloudText);
    // A conversion that yields nothing leaves the store untouched.
    if (converted.empty()) return;
    DB::SetString(GameUserItemManager::kStoreKey, converted);
    // A running item manager gets the same text that was just stored, so its memory and the store
    // agree.
    if (GameUserItemManager* items = GameUserItemManager::Instance()) items->ReloadItemData(converted);
}

void UIContactUs::OnClickSubmit() { GameDebug::Log("UIContactUs", "OnClickSubmit: the support mail is not sent on this build"); }
