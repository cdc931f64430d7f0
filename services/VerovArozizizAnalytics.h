#pragma once
// The builder of the game's events for the second event-analytics service: one Track_ operation
// per event with its typed properties (sent at once), one SetUser_ operation per user property
// (recorded, and committed once a frame by Update in one user-set call, a later value of a name
// replacing an earlier one), the properties the service attaches to every event (computed afresh
// whenever it asks), and the account id. The service starts, once, when the application makes
// the one builder, unless its feature switch is off or the device has ever run in develop mode.
// The builder never checks whether the service started: an unstarted service drops what it gets.
// Every call is also recorded in AnalyticsLog ("Verov") as made.

#include <string>
#include <string_view>
#include <vector>

#include "engine/sdk/AnalyticsValue.h"
#include "framework/kernel/GameSingleton.h"
#include "services/AnalyticsFacts.h"
#include "services/AnalyticsLog.h"

class VerovArozizizAnalytics : public GameSingleton<VerovArozizizAnalytics> {
public:
    static constexpr const char* kClassName = "VerovArozizizAnalytics";
    static constexpr const char* APPID = "9a8b7f6e5d4c3b2a1f0e9d8c7b6a5f4e";
    // Our own endpoint under the reserved ".invalid" domain: the stand-in connects nowhere.
    static constexpr const char* SERVER = "https://receiver.hollowtop.invalid";
    static constexpr const char* kDevKey = "VerovArozizizAnalyticsDEV";

    // Makes the one builder and starts the service.
    VerovArozizizAnalytics();

    static void InitSDK();
    static bool HasOpenDev();
    static void OnOpenDev();
    // Whether this run started the service and installed its hooks.
    static bool Started() { return s_started; }

    static void AddOnLoadAFInstallDataListener();
    static void OnLoadAFInstallData(const std::string& mediaSource, const std::string& campaign,
                                    const std::string& campaignId, const std::string& afState);
    static void OnBuyAnalytics(const PurchaseNotice& order);
    static void OnCompleteShowAds(AdKind type, std::string_view logicPoint, double revenue, std::string_view media);
    static void OnLogin();
    static void OnGamePause();
    // Commits the recorded user properties (once a frame).
    static void Update() { UserSetCommit(); }

    static void Track(std::string_view eventName, engine::AnalyticsProperties properties = {});
    static void UserSet(const engine::AnalyticsProperties& properties);
    static void UserSetOnce(const engine::AnalyticsProperties& properties);
    static void UserSetCommit();
    static engine::AnalyticsProperties GetDynamicSuperProperties();
    static std::string ParseStr(const engine::AnalyticsProperties& properties);
    static std::string ConvertToVersionString(int versionNumber);
    // "yyyy-MM-dd HH:mm:ss.fff" of the local clock.
    static std::string TimeText();
    static const engine::AnalyticsProperties& PendingUserProperties() { return s_userSetDic; }

    static void Track_register();
    static void Track_login(const std::string& timeStr, bool isFirst);
    static void Track_logout();
    static void Track_stage_start(int stage_num, int try_times);
    static void Track_stage_failed(int stage_num, int try_times);
    static void Track_stage_win(int stage_num, int try_times, bool if_addStep, int pre_reward_level, int left_steps);
    static void Track_stage_end(int stage_num, int step_num, int pre_reward_level, std::string_view end_type,
                                int try_count, bool if_use_item, int time_sec, int left_steps, int use_steps,
                                int add_steps);
    static void Track_add_step(int use_diamond_num, bool if_use_item);
    static void Track_out_of_step(int stage_num);
    static void Track_decor_room(int use_coins_num);
    static void Track_Unlock_room(int room_num);
    static void Track_bp_progress(std::string_view bp_progress_type, int progress_num);
    static void Track_champion_progress(int progress_num, std::string_view progress_type, std::string_view use_item);
    static void Track_outof_heart(std::string_view type);
    static void Track_Purchase(std::string_view goods_id, bool if_first, float pay_amount, std::string_view pay_currency);
    static void Track_ads_reward(std::string_view ads_type, double revenue);
    static void Track_ads_insert(std::string_view ads_type, double revenue);
    // Files the player under the account's number id (the service's login).
    static void Track_first_check_id(std::string_view player_uid);
    // Called on every resource change; sends nothing.
    static void Track_resource_change(std::string_view resource_type, std::string_view change_reason,
                                      std::string_view change_type, int change_num, int change_after) {}

    static void SetUser_device_id(std::string_view device_id);
    static void SetUser_client_version(std::string_view version);
    static void SetUser_player_name(std::string_view name);
    static void SetUser_register_time();
    static void SetUser_first_login(const std::string& timeStr);
    static void SetUser_last_login(const std::string& timeStr);
    static void SetUser_series_login();
    static void SetUser_total_login();
    static void SetUser_WatchAdTimes();
    static void SetUser_register_version(std::string_view register_version);
    static void SetUser_total_pay(float money);
    static void SetUser_add_step_times(int times);
    static void SetUser_curr_level(int curr_level);
    static void SetUser_total_get_coins(int count);
    static void SetUser_total_get_diamond(int count);
    static void SetUser_data_ver(int version);
    static void SetUser_AD_Add_Steps(bool b);
    static void SetUser_power();
    static void SetUser_coins();
    static void SetUser_diamond();
    static void SetUser_player_id(std::string_view player_id);
    static void SetUser_player_uid(std::string_view player_uid);
    static void SetUser_AB(int ab);
    static void SetUser_User_source(std::string_view media);
    static void SetUser_User_source_campaign(std::string_view campaign);
    static void SetUser_first_pay_time(const std::string& timeStr);
    static void SetUser_last_pay_time(const std::string& timeStr);
    static void SetUser_ab_user_text(const std::vector<std::string>& groups);
    static void SetUser_ab_event_text(const std::vector<std::string>& groups);

    // A fresh run (tests): nothing pending, the service not started.
    static void ResetForTests();

private:
    static void Set(std::string name, engine::AnalyticsValue value);

    static inline engine::AnalyticsProperties s_userSetDic;
    static inline bool s_started = false;
    static inline bool s_afListening = false;
};
