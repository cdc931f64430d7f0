/*
 * Turns game moments into typed events and user properties for the analytics service and writes a
 * record of them as it goes. Events go through Track straight to the service, while most user
 * properties pass through Set and UserSet into one shared pending map that UserSetCommit empties
 * in a single call. Larger moments such as login or a purchase are built from these small
 * operations, reading their figures from AnalyticsFacts and the preference store. InitSDK must
 * succeed before the purchase hook and the per-event properties are in place. The pending map and
 * the start flag are static, so they are shared by the whole run.
 */
#include "services/VerovArozizizAnalytics.h"

#include <cstdio>

#include "engine/core/Time.h"
#include "engine/json/Json.h"
#include "engine/sdk/SdkLog.h"
#include "engine/sdk/UserAnalytics.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/text/DotNet.h"
#include "framework/settings/records/OtherSettings.h"
#include "services/WrenfoldPlugin.h"

namespace {

using engine::AnalyticsProperties;
using engine::AnalyticsValue;

// False while no DebugSwitch instance exists, so early calls stay silent instead of dereferencing
// null.
bool ShowLog() { return DebugSwitch::Instance() && DebugSwitch::Instance()->ShowThinkAnalyticsLog; }

// Gives the property variant an exact 64-bit integer, so the choice between its number types is
// never left to an implicit conversion from int.
std::int64_t I(long long v) { return static_cast<std::int64_t>(v); }

// The record's text form of a value: lists as a JSON array.
std::string RecordText(const AnalyticsValue& value) {
    // Lists and doubles are picked out first, because the log text is formatted here differently
    // from the general AnalyticsValueText; a list of a and b becomes ["a","b"].
    if (const auto* list = std::get_if<std::vector<std::string>>(&value)) return engine::Json(*list).dump();
    if (const auto* d = std::get_if<double>(&value)) return FormatDouble(*d);
    return engine::AnalyticsValueText(value);
}

// Flattens typed properties to name and text pairs for the record; the typed originals still go to
// the service.
AnalyticsParams RecordParams(const AnalyticsProperties& properties) {
    AnalyticsParams out;
    for (const auto& [name, value] : properties) out.emplace_back(name, RecordText(value));
    return out;
}

// Uses the live switches when they exist and the default instance otherwise, so the question can
// be answered before ModuleSwitch has been created.
bool ThinkingAnalyticsOn() {
    const ModuleSwitch* switches = ModuleSwitch::Instance();
    return switches ? switches->ThinkingAnalytics.IsActive() : ModuleSwitch::InstanceOrDefault().ThinkingAnalytics.IsActive();
}

}  // namespace

// Constructing the builder is what triggers the start; the work is in a static method guarded by
// s_started, so constructing again after a successful start changes nothing.
VerovArozizizAnalytics::VerovArozizizAnalytics() { InitSDK(); }

// The stored key outlives develop mode: a device that ran once with it on still answers true after
// it is turned off.
bool VerovArozizizAnalytics::HasOpenDev() { return App::DevelopMode() || DB::HasKey(kDevKey); }

// Runs its steps once per device, since the stored key ends later calls at the first line. The
// order matters: the mark is committed from the pending map and flushed before tracking stops, as
// a commit after the stop would come too late. Whatever else is pending goes out in the same
// batch.
void VerovArozizizAnalytics::OnOpenDev() {
    if (DB::HasKey(kDevKey)) return;
    DB::SetInt(kDevKey, 1);
    Set("IsDev", true);
    UserSetCommit();
    engine::UserAnalytics::Flush();
    engine::UserAnalytics::StopTracking();
}

// The feature switch is tested before develop mode, so with the switch off a develop device is not
// marked either. Each early return leaves s_started false, which lets a later call try again.
void VerovArozizizAnalytics::InitSDK() {
    if (s_started) return;
    if (!ThinkingAnalyticsOn()) return;
    if (HasOpenDev()) {
        OnOpenDev();
        return;
    }
    // The flag is set only after a successful start; from then on the first line of this method
    // keeps the hooks below from being installed twice.
    if (!engine::UserAnalytics::Start(APPID, SERVER)) return;
    s_started = true;
    engine::UserAnalytics::EnableLog(ShowLog());
    // The function itself is handed over, not its result, so values such as coins are read at the
    // time of asking. It is registered before automatic events are enabled, so that those find it
    // in place.
    engine::UserAnalytics::SetDynamicSuperProperties(&VerovArozizizAnalytics::GetDynamicSuperProperties);
    engine::UserAnalytics::EnableAutoTrack(engine::UserAnalytics::AppStart | engine::UserAnalytics::AppEnd |
                                           engine::UserAnalytics::AppInstall);
    // The facts source has to be installed before the start: without it no purchase hook is made,
    // and s_started then keeps a later call from adding one.
    if (AnalyticsFacts* facts = AnalyticsFacts::Installed())
        facts->SubscribePurchases([](const PurchaseNotice& order) { OnBuyAnalytics(order); });
}

// The flag makes repeated calls harmless; a second listener would record both source properties
// twice for each notice.
void VerovArozizizAnalytics::AddOnLoadAFInstallDataListener() {
    if (s_afListening) return;
    s_afListening = true;
    WrenfoldPlugin::OnLoadAFInstallData.AddListener(
        [](const std::string& media, const std::string& campaign, const std::string& id, const std::string& state) {
            OnLoadAFInstallData(media, campaign, id, state);
        });
}

// Only the media source and the campaign are used; both wait in the pending map for the next
// commit.
void VerovArozizizAnalytics::OnLoadAFInstallData(const std::string& mediaSource, const std::string& campaign,
                                                 const std::string&, const std::string&) {
    SetUser_User_source(mediaSource);
    SetUser_User_source_campaign(campaign);
}

// Incomplete orders leave no trace here. One time text is taken for both properties, so on a first
// purchase the first and last pay times are identical to the millisecond. The first goes out at
// once through UserSetOnce, the last waits for the commit.
void VerovArozizizAnalytics::OnBuyAnalytics(const PurchaseNotice& order) {
    if (!order.complete) return;
    const std::string time = TimeText();
    SetUser_first_pay_time(time);
    SetUser_last_pay_time(time);
    const AnalyticsFacts& facts = AnalyticsFacts::Get();
    SetUser_total_pay(facts.TotalPurchase());
    // The first-purchase test relies on the facts having counted this order already: the first
    // order gives a count of 1 and true, the second gives 2 and false.
    Track_Purchase(order.purchaseId, facts.PurchaseCount() < 2, order.price, order.currencyCode);
}

// Kinds other than Insert and Video send no event, and the media name is not used.
void VerovArozizizAnalytics::OnCompleteShowAds(AdKind type, std::string_view logicPoint, double revenue, std::string_view) {
    if (type == AdKind::Insert) Track_ads_insert(logicPoint, revenue);
    else if (type == AdKind::Video) Track_ads_reward(logicPoint, revenue);
}

// Fills the pending map with a full picture of the player and sends the login event, preceded by a
// register event on a fresh install. The events leave during this call, the properties with the
// next commit, so the service gets the events first.
void VerovArozizizAnalytics::OnLogin() {
    const std::string time = TimeText();
    SetUser_device_id(WrenfoldPlugin::GetDeviceId());
    SetUser_client_version(App::Version());
    SetUser_player_name(AnalyticsFacts::Get().NickName());
    // Without a stored RegDay neither the register time nor the first login is set.
    const bool hasRegDay = DB::HasKey("RegDay");
    if (hasRegDay) {
        SetUser_register_time();
        SetUser_first_login(time);
    }
    SetUser_last_login(time);
    SetUser_series_login();
    SetUser_total_login();
    SetUser_WatchAdTimes();
    const bool fresh = App::installState == App::InstallState::Install;
    if (fresh) {
        Track_register();
        SetUser_register_version(App::Version());
    }
    Track_login(time, fresh);
    // Runs after the fresh-install case on purpose of order: both write register_version, and the
    // later value wins in the pending map. A stored first version of 10203 thus replaces the
    // current version with "1.2.3"; zero or less leaves it alone.
    if (App::FirstVersionNum > 0) SetUser_register_version(ConvertToVersionString(App::FirstVersionNum));
    const AnalyticsFacts& facts = AnalyticsFacts::Get();
    SetUser_total_pay(facts.TotalPurchase());
    SetUser_add_step_times(DB::GetInt("TotalAddStepCount", 0));
    SetUser_curr_level(facts.CurStageNum());
    SetUser_total_get_coins(DB::GetInt("TotalAddCoin", 0));
    SetUser_total_get_diamond(DB::GetInt("TotalAddDiamond", 0));
    SetUser_data_ver(facts.DataVersion());
    SetUser_AD_Add_Steps(facts.Before100HappenedPurchase());
    SetUser_power();
    SetUser_coins();
    SetUser_diamond();
}

// Refreshes the three balances in the pending map; nothing is sent until a commit follows.
void VerovArozizizAnalytics::OnGamePause() {
    SetUser_power();
    SetUser_coins();
    SetUser_diamond();
}

// The record is written before the service is called, so it shows the event even when the service
// drops it. With logging on, the dynamic properties are computed once more just for the log line.
void VerovArozizizAnalytics::Track(std::string_view eventName, AnalyticsProperties properties) {
    AnalyticsLog::Write("Verov", eventName, RecordParams(properties));
    if (ShowLog()) {
        GameDebug::Log("VerovArozizizAnalytics.Track", std::string(eventName) + " ## " + ParseStr(properties));
        GameDebug::Log("VerovArozizizAnalytics.Super", ParseStr(GetDynamicSuperProperties()));
    }
    engine::UserAnalytics::Track(eventName, properties);
}

// Takes the pair at begin() and no other, so a caller must pass one property per call, as Set
// does; an empty map is ignored. Each call adds a record line even if its value is replaced before
// the commit: coins set to 50 and then 80 give two lines, but 80 alone is sent.
void VerovArozizizAnalytics::UserSet(const AnalyticsProperties& properties) {
    if (properties.empty()) return;
    const auto& [name, value] = *properties.begin();
    AnalyticsLog::Write("Verov", "user_property", {{name, RecordText(value)}});
    s_userSetDic[name] = value;
}

// Bypasses the pending map and goes to the service at once, so a later Set of the same name cannot
// replace it before it leaves.
void VerovArozizizAnalytics::UserSetOnce(const AnalyticsProperties& properties) {
    if (ShowLog()) GameDebug::Log("VerovArozizizAnalytics.UserSetOnce", ParseStr(properties));
    AnalyticsLog::Write("Verov", "user_property_once", RecordParams(properties));
    engine::UserAnalytics::UserSetOnce(properties);
}

// Returns early on an empty map, which keeps the call made every frame from sending empty updates.
void VerovArozizizAnalytics::UserSetCommit() {
    if (s_userSetDic.empty()) return;
    if (ShowLog()) GameDebug::Log("VerovArozizizAnalytics.UserSetCommit", ParseStr(s_userSetDic));
    // The batch is moved out before the service is called, so a property set during that call
    // lands in the next batch. The clear is needed because a moved-from map is valid but not
    // guaranteed to be empty.
    AnalyticsProperties batch = std::move(s_userSetDic);
    s_userSetDic.clear();
    engine::UserAnalytics::UserSet(batch);
}

// Built from the facts on each call, with no cached state. The level here is the reached stage,
// whereas the user property curr_level set at login comes from CurStageNum, so the two may differ.
AnalyticsProperties VerovArozizizAnalytics::GetDynamicSuperProperties() {
    const AnalyticsFacts& facts = AnalyticsFacts::Get();
    AnalyticsProperties out{
        {"curr_pay", static_cast<double>(facts.TotalPurchase())},
        {"pay_times", I(facts.PurchaseCount())},
        {"curr_level", I(facts.ReachedStage())},
        {"curr_energy", I(facts.HeartCount())},
        {"curr_coin", I(facts.Coins())},
        {"curr_diamond", I(facts.Money())},
        {"total_room", I(facts.RoomIndex())},
        {"data_ver", I(facts.DataVersion())},
    };
    // The last two entries are optional: without a dynamic step or any test groups the name is
    // left out rather than sent as zero or an empty list.
    if (auto step = facts.DynamicStep()) out["dynamic_step"] = I(*step);
    auto events = ABTestManager::GetEventTestListToTA();
    if (!events.empty()) out["ab_event_text"] = std::move(events);
    return out;
}

// Meant for log lines: each pair is followed by ", ", the last one included, and an empty map
// gives empty text.
std::string VerovArozizizAnalytics::ParseStr(const AnalyticsProperties& properties) {
    std::string out;
    for (const auto& [name, value] : properties) out += name + ": " + engine::AnalyticsValueText(value) + ", ";
    return out;
}

// Splits a packed number into major, minor and patch, with two decimal digits for each of the
// lower parts: 123456 gives "12.34.56" and 10005 gives "1.0.5", without zero padding. Minor and
// patch must therefore stay below 100.
std::string VerovArozizizAnalytics::ConvertToVersionString(int n) {
    return std::to_string(n / 10000) + "." + std::to_string((n / 100) % 100) + "." + std::to_string(n % 100);
}

// Milliseconds are padded to three digits, so 7 becomes ".007" and texts keep the same width; four
// characters and the terminator fit the buffer.
std::string VerovArozizizAnalytics::TimeText() {
    const DateTime now = App::LocalNow();
    char ms[8];
    std::snprintf(ms, sizeof ms, ".%03d", now.Millisecond());
    return now.ToString() + ms;
}

// The single-property way into the pending map. The value is owned by the variant, which is why
// the callers below copy their string views into std::string: the view may be gone by the time of
// the commit.
void VerovArozizizAnalytics::Set(std::string name, AnalyticsValue value) { UserSet({{std::move(name), std::move(value)}}); }

void VerovArozizizAnalytics::Track_register() { Track("register"); }
void VerovArozizizAnalytics::Track_login(const std::string& timeStr, bool isFirst) {
    Track("login", {{"last_login_time", timeStr}, {"is_first", isFirst}});
}
// The duration is the time since startup at the moment of the call, not the time since the login
// event.
void VerovArozizizAnalytics::Track_logout() {
    Track("logout", {{"#duration", static_cast<double>(engine::Time::realtimeSinceStartup())}});
}
void VerovArozizizAnalytics::Track_stage_start(int stage_num, int try_times) {
    Track("stage_start", {{"stage_num", I(stage_num)}, {"try_times", I(try_times)}});
}
void VerovArozizizAnalytics::Track_stage_failed(int stage_num, int try_times) {
    Track("stage_failed", {{"stage_num", I(stage_num)}, {"try_times", I(try_times)}});
}
void VerovArozizizAnalytics::Track_stage_win(int stage_num, int try_times, bool if_addStep, int pre_reward_level,
                                             int left_steps) {
    Track("stage_win", {{"stage_num", I(stage_num)},
                        {"try_times", I(try_times)},
                        {"if_addStep", if_addStep},
                        {"pre_reward_level", I(pre_reward_level)},
                        {"left_steps", I(left_steps)}});
}
// Sends the figures as given, with no check that the left, used and added steps agree with each
// other; the caller answers for that.
void VerovArozizizAnalytics::Track_stage_end(int stage_num, int step_num, int pre_reward_level, std::string_view end_type,
                                             int try_count, bool if_use_item, int time_sec, int left_steps, int use_steps,
                                             int add_steps) {
    Track("stage_end", {{"stage_num", I(stage_num)},
                        {"step_num", I(step_num)},
                        {"pre_reward_level", I(pre_reward_level)},
                        {"end_type", std::string(end_type)},
                        {"try_count", I(try_count)},
                        {"if_use_item", if_use_item},
                        {"time_sec", I(time_sec)},
                        {"left_steps", I(left_steps)},
                        {"use_steps", I(use_steps)},
                        {"add_steps", I(add_steps)}});
}
void VerovArozizizAnalytics::Track_add_step(int use_diamond_num, bool if_use_item) {
    Track("add_step", {{"use_diamond_num", I(use_diamond_num)}, {"if_use_item", if_use_item}});
}
void VerovArozizizAnalytics::Track_out_of_step(int stage_num) { Track("out_of_step", {{"stage_num", I(stage_num)}}); }
void VerovArozizizAnalytics::Track_decor_room(int use_coins_num) { Track("decor_room", {{"use_coins_num", I(use_coins_num)}}); }
// The capital letter is part of the event name that is sent; changing it would start a separate
// event on the service.
void VerovArozizizAnalytics::Track_Unlock_room(int room_num) { Track("Unlock_room", {{"room_num", I(room_num)}}); }
void VerovArozizizAnalytics::Track_bp_progress(std::string_view type, int progress_num) {
    Track("bp_progress", {{"bp_progress_type", std::string(type)}, {"progress_num", I(progress_num)}});
}
void VerovArozizizAnalytics::Track_champion_progress(int progress_num, std::string_view progress_type,
                                                     std::string_view use_item) {
    Track("champion_progress", {{"progress_num", I(progress_num)},
                                {"progress_type", std::string(progress_type)},
                                {"use_item", std::string(use_item)}});
}
void VerovArozizizAnalytics::Track_outof_heart(std::string_view type) { Track("outof_heart", {{"type", std::string(type)}}); }
// The float price is widened to double so that it is stored as a fractional number; 4.99f arrives
// as about 4.98999977, not exactly 4.99.
void VerovArozizizAnalytics::Track_Purchase(std::string_view goods_id, bool if_first, float pay_amount,
                                            std::string_view pay_currency) {
    Track("Purchase", {{"goods_id", std::string(goods_id)},
                       {"if_first", if_first},
                       {"pay_amount", static_cast<double>(pay_amount)},
                       {"pay_currency", std::string(pay_currency)}});
}
void VerovArozizizAnalytics::Track_ads_reward(std::string_view ads_type, double revenue) {
    Track("ads_reward", {{"ads_type", std::string(ads_type)}, {"revenue", revenue}});
}
void VerovArozizizAnalytics::Track_ads_insert(std::string_view ads_type, double revenue) {
    Track("ads_insert", {{"ads_type", std::string(ads_type)}, {"revenue", revenue}});
}
// Passes the id straight to the service's login, outside the pending map; the record gets the word
// "set" in place of the id.
void VerovArozizizAnalytics::Track_first_check_id(std::string_view player_uid) {
    AnalyticsLog::Write("Verov", "login", {{"account", "set"}});
    engine::UserAnalytics::Login(player_uid);
}

void VerovArozizizAnalytics::SetUser_device_id(std::string_view device_id) {
    // The identifier reaches the service only; the record and the logs name it as "set". It is
    // marked private before it is recorded, so a service that drops it (stopped on a develop
    // device, or never started) logs it the same way.
    engine::UserAnalytics::MarkPrivate("device_id");
    // Written here by hand instead of through Set, because UserSet would put the value itself into
    // the record; the pending map below still receives the real id.
    AnalyticsLog::Write("Verov", "user_property", {{"device_id", engine::SecretText(device_id)}});
    s_userSetDic["device_id"] = std::string(device_id);
}
void VerovArozizizAnalytics::SetUser_client_version(std::string_view version) { Set("client_version", std::string(version)); }
void VerovArozizizAnalytics::SetUser_player_name(std::string_view name) { Set("player_name", std::string(name)); }
// RegDay is stored as a tick count in text form. Text that is no number, a negative count or one
// above MaxTicks ends the method with nothing set, so FromTicks gets only values in its range.
void VerovArozizizAnalytics::SetUser_register_time() {
    const auto ticks = ParseLong(DB::GetString("RegDay"));
    if (!ticks || *ticks < 0 || *ticks > DateTime::MaxTicks) return;
    const DateTime reg = DateTime::FromTicks(*ticks);
    char ms[8];
    std::snprintf(ms, sizeof ms, ".%03d", reg.Millisecond());
    Set("register_time", reg.ToString() + ms);
}
void VerovArozizizAnalytics::SetUser_first_login(const std::string& timeStr) { Set("first_login", timeStr); }
void VerovArozizizAnalytics::SetUser_last_login(const std::string& timeStr) { Set("last_login", timeStr); }
// This and the next two read counters from the preference store; a counter that was never written
// is reported as 0.
void VerovArozizizAnalytics::SetUser_series_login() { Set("series_login", I(DB::GetInt("ContinuousLoginCount", 0))); }
void VerovArozizizAnalytics::SetUser_total_login() { Set("total_login", I(DB::GetInt("TotalLoginCount", 0))); }
void VerovArozizizAnalytics::SetUser_WatchAdTimes() { Set("WatchAdTimes", I(DB::GetInt("ADS_V_COUNT", 0))); }
void VerovArozizizAnalytics::SetUser_register_version(std::string_view v) { Set("register_version", std::string(v)); }
void VerovArozizizAnalytics::SetUser_total_pay(float money) { Set("total_pay", static_cast<double>(money)); }
void VerovArozizizAnalytics::SetUser_add_step_times(int times) { Set("add_step_times", I(times)); }
void VerovArozizizAnalytics::SetUser_curr_level(int curr_level) { Set("curr_level", I(curr_level)); }
void VerovArozizizAnalytics::SetUser_total_get_coins(int count) { Set("total_get_coins", I(count)); }
void VerovArozizizAnalytics::SetUser_total_get_diamond(int count) { Set("total_get_diamond", I(count)); }
void VerovArozizizAnalytics::SetUser_data_ver(int version) { Set("data_ver", I(version)); }
void VerovArozizizAnalytics::SetUser_AD_Add_Steps(bool b) { Set("AD_Add_Steps", b); }
// The balance is read when this is called, not at the commit, so a change in between needs another
// call to be reported.
void VerovArozizizAnalytics::SetUser_power() { Set("power", I(AnalyticsFacts::Get().HeartCount())); }
void VerovArozizizAnalytics::SetUser_coins() { Set("coins", I(AnalyticsFacts::Get().Coins())); }
void VerovArozizizAnalytics::SetUser_diamond() { Set("diamond", I(AnalyticsFacts::Get().Money())); }
void VerovArozizizAnalytics::SetUser_player_id(std::string_view id) { Set("player_id", std::string(id)); }
void VerovArozizizAnalytics::SetUser_player_uid(std::string_view id) { Set("player_uid", std::string(id)); }
void VerovArozizizAnalytics::SetUser_AB(int ab) { Set("AB", I(ab)); }
void VerovArozizizAnalytics::SetUser_User_source(std::string_view media) { Set("User_source_media", std::string(media)); }
void VerovArozizizAnalytics::SetUser_User_source_campaign(std::string_view campaign) {
    Set("User_source_campaign", std::string(campaign));
}
// The one setter here that uses UserSetOnce: later purchases call it again with a new time, and
// keeping the first value is left to the service.
void VerovArozizizAnalytics::SetUser_first_pay_time(const std::string& timeStr) { UserSetOnce({{"first_pay_time", timeStr}}); }
void VerovArozizizAnalytics::SetUser_last_pay_time(const std::string& timeStr) { Set("last_pay_time", timeStr); }
void VerovArozizizAnalytics::SetUser_ab_user_text(const std::vector<std::string>& groups) { Set("ab_user_text", groups); }
// Shares its name with an event property from GetDynamicSuperProperties, but this one belongs to
// the user and does not alter what events carry.
void VerovArozizizAnalytics::SetUser_ab_event_text(const std::vector<std::string>& groups) { Set("ab_event_text", groups); }

// Pending properties are dropped, not sent. The install-data flag is kept on purpose of the
// listener, which stays registered: clearing the flag would let a second one be added.
void VerovArozizizAnalytics::ResetForTests() {
    s_userSetDic.clear();
    s_started = false;
}
