/*
 * Keeps the player's profile in memory and in DB, and reports its changes. LoadUserDatas fills the
 * object from the stored keys, correcting values out of range; after that the setters change
 * memory and storage together and send messages to whoever shows the value. Coins and money pass
 * through StoreBalance, which also records unconfirmed changes for the cloud merge. SyncTags and
 * SyncFields describe the synced fields to that merge. Load first: the room, stage and purchase
 * rules work on the loaded values.
 */
#include "player/LocalUser.h"

#include <climits>
#include <cmath>
#include <fmt/format.h>

#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/kernel/State.h"
#include "framework/settings/WFProject.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/tools/logging/GameDebug.h"
#include "player/GlobalVars.h"
#include "player/ProfileLink.h"
#include "services/Analytics.h"

namespace {

constexpr const char* kTag = "LocalUser";
using Mode = CloudSyncMode;
// The purchase service keeps the running total of the player's purchases under this key.
constexpr const char* kTotalPurchaseKey = "TotalPurchase";

int SaturatingAdd(int a, int b) {
    // Tests against INT_MAX - b before adding, because signed overflow is undefined. With a =
    // 2147483600 and b = 100 the limit is 2147483547, so the result is INT_MAX. Just the upper end
    // is guarded; the callers here pass no negative b.
    if (b > 0 && a > INT_MAX - b) return INT_MAX;
    return a + b;
}

// A stored int that must be at least `minimum`; a smaller one is refused with one error line
// and read as `fallback`.
int ReadAtLeast(const char* key, int fallback, int minimum) {
    const int value = DB::GetInt(key, fallback);
    // The refused value stays in storage and just the returned one is replaced, so the error line
    // comes back on the next load until something writes the key. The fallback is not itself
    // checked against the minimum.
    if (value < minimum) {
        GameDebug::LogError(kTag, std::string(key) + " " + std::to_string(value) + " is below " +
                                      std::to_string(minimum) + "; read as " + std::to_string(fallback));
        return fallback;
    }
    return value;
}

std::string SourceOrEmpty(std::string_view source) {
    // A blank source becomes "Empty", so that an event name built from it does not end in a bare
    // colon.
    return source.find_first_not_of(" \t\r\n") == std::string_view::npos ? std::string("Empty") : std::string(source);
}

bool InGameState() {
    App* app = App::Instance();
    // Compares the state's class name as text, so renaming that state would quietly stop
    // MoneyUseInGame from counting.
    return app && app->CurentState() && app->CurentState()->ClassName() == "GameState";
}

// Any purchase made, as the stored running total says; a total that is not a sum of prices is
// refused and read as none.
bool HasPurchased() {
    const float total = DB::GetFloat(kTotalPurchaseKey, 0.0f);
    // The finite test is needed beside the sign test: infinity is not below 0 and would otherwise
    // pass as a purchase.
    if (!std::isfinite(total) || total < 0.0f) {
        GameDebug::LogError(kTag, std::string(kTotalPurchaseKey) + " is not a sum of prices; read as 0");
        return false;
    }
    return total > 0.0f;
}

void Earn(const char* currency, int count) {
    FireBaseDimension::LogEvent(FireBaseDimension::Earn_Virtual_Currency,
                                {{"virtual_currency_name", currency}, {"value", AnalyticsLog::Int(count)}});
    GA::LogResource(true, currency, count, currency, currency);
}

void Spend(const char* currency, int count) {
    FireBaseDimension::LogEvent(FireBaseDimension::Spend_Virtual_Currency,
                                {{"virtual_currency_name", currency}, {"value", AnalyticsLog::Int(count)}});
    GA::LogResource(false, currency, count, currency, currency);
}

// Stores a balance. Every change but the defaults a fresh profile grants is first added to the
// key's unconfirmed change (key + "_Change"), which the cloud merge adds to the server's value
// until the server has confirmed it.
void StoreBalance(const char* key, int value, std::string_view source) {
    // Receives the new balance and not the difference, and runs before SetInt overwrites the key.
    // Keep this order.
    if (source != "Default") DB::SaveIntChanges(key, value);
    DB::SetInt(key, value);
}

}  // namespace

LocalUser* LocalUser::Current() {
    // Built on the first call and kept until the program ends, so the pointer is not null and the
    // caller does not own it.
    static LocalUser user;
    return &user;
}

// Assigns over the object in place, so pointers from Current stay valid. Stored keys are not
// touched.
void LocalUser::ResetForTests() { *Current() = LocalUser(); }

const std::vector<CloudSyncTag>& LocalUser::SyncTags() {
    static const std::vector<CloudSyncTag> tags = [] {
        // The order is a contract with SyncFields, which pairs tags and fields by position. A tag
        // inserted here needs its field inserted at the same place there, or later keys would be
        // bound to the wrong fields.
        std::vector<CloudSyncTag> t{
            {"HeadUrl", Mode::Customer, Mode::Customer},
            {"HeadFrame", Mode::Customer, Mode::Customer},
            {"DisplayName", Mode::Customer, Mode::Customer},
            {"AvailabeStage", Mode::Customer, Mode::Customer},
            {"PiggyLevel", Mode::UseBetter, Mode::UseBetter},
            {"PiggyPassStage", Mode::UseClient, Mode::UseBetter},
            {"SevenDayProgress", Mode::UseBetter, Mode::UseBetter, {}, "7DayRewardProgress"},
            {"UserCoin", Mode::UseClient, Mode::Mix},
            {"UserMoney", Mode::UseClient, Mode::Mix},
            {"AchievementPoint", Mode::UseClient, Mode::UseBetter},
            {"StoryId", Mode::UseBetter, Mode::UseBetter},
            {"RemoveADS", Mode::Customer, Mode::Customer},
            {"TeamId", Mode::Customer, Mode::Customer},
            {"UserItemData", Mode::Customer, Mode::Customer},
            {"FinishedFtue", Mode::Customer, Mode::Customer},
            {"GotLoginCoin", Mode::UseBetter, Mode::UseBetter},
            {"UserBattlePassData", Mode::Customer, Mode::Customer},
            {"AvailableRoomIndex", Mode::Customer, Mode::Customer},
            // A marker only: a synced "DevUser" never turns develop mode on.
            {"DevUser", Mode::UseBetter, Mode::UseBetter},
        };
        // The room groups follow the 19 named tags, so "RoomGroup1" has index 19 and pairs with
        // the first element of RoomGroups.
        for (int i = 1; i <= 11; ++i) t.push_back({"RoomGroup" + std::to_string(i), Mode::Customer, Mode::Customer});
        return t;
    }();
    return tags;
}

std::vector<CloudSyncTag> LocalUser::SyncFields() {
    // Works on a copy, so the shared static list stays unbound.
    std::vector<CloudSyncTag> tags = SyncTags();
    // These point into this object, so the returned tags must not outlive it. Coins and Money give
    // the address of their inner m_value, because the variant holds plain int pointers.
    std::vector<CloudSyncField> fields{&HeadUrl,       &HeadFrame,      &NickName,         &AvailabeStage,
                                       &PiggyLevel,    &PiggyPassStage, &SevenDayProgress, &Coins.m_value,
                                       &Money.m_value, &AchievementPoint, &StoryId,        &RemoveADS,
                                       &teamId,        &UserItemData,   &FinishedFtue,     &GotLoginCoin,
                                       &UserBattlePassData, &AvailableRoomIndex, &DevUser};
    for (std::string& group : RoomGroups) fields.push_back(&group);
    // Stops at the shorter list; a tag without a partner keeps its empty field.
    for (std::size_t i = 0; i < tags.size() && i < fields.size(); ++i) tags[i].CacheField = fields[i];
    return tags;
}

void LocalUser::LoadUserDatas() {
    const HollowtopSettingData& settings = HollowtopSettingData::InstanceOrDefault();
    HeadUrl = DB::GetString("HeadUrl", "");
    HeadFrame = DB::GetString("HeadFrame", "");
    NickName = DB::GetString("DisplayName", "");

    FinishAllStage = DB::GetInt("FinishAllStage", 0) == 1;
    AvailabeStage = ReadAtLeast("AvailabeStage", 1, 1);
    // A content release reopens play for a player who had finished every stage.
    if (FinishAllStage && AvailabeStage < settings.TotalStageCount()) {
        // Finished at stage 200 with 250 stages now released, the player moves on to 201. The
        // setter also stores the stage and announces it, so listeners can be called while the rest
        // of the profile is not loaded yet.
        SetAvailabeStage(AvailabeStage + 1);
        DB::SetInt("FinishAllStage", 0);
        DB::SetInt("FinishedChapterStageCount", 0);
        FinishAllStage = false;
    }
    // Needed on the ordinary path too, where the stage was read straight into the field and
    // SetAvailabeStage did not run.
    GlobalVars::CurStageNum = AvailabeStage;

    // A first run has no stored balance: the defaults are earned, so the earn events and the
    // running totals count them.
    if (!DB::HasKey(kCoinKey)) AddCoin(settings.DefaultCoin, "Default", true);
    if (!DB::HasKey(kMoneyKey)) AddMoney(settings.DefaultMoney, "Default");
    LoadBalances();
    // Without the key the value in memory is kept, not set to 0.
    if (DB::HasKey("AchievementPoint")) AchievementPoint = ReadAtLeast("AchievementPoint", 0, 0);

    AvailableRoomIndex = ReadAtLeast("AvailableRoomIndex", 0, 0);
    // Room indexes start at 0, so five rooms end at index 4 and a stored 7 is pulled back to 4.
    const int lastRoom = settings.maxRoomCount() - 1;
    if (AvailableRoomIndex > lastRoom) {
        // With no released room the index stays at the first room rather than at -1.
        SetAvailableRoomIndex(lastRoom < 0 ? 0 : lastRoom, true);
    }

    FixedRoomOrder = ReadAtLeast("FixedRoomOrder", -1, -1);
    // Must come before the next line, which overwrites the viewed room. A fixed order of -1 means
    // none, and the view then opens on the newest available room.
    LastRoomOrder = CurrentViewRoomIndex;
    CurrentViewRoomIndex = FixedRoomOrder >= 0 ? FixedRoomOrder : AvailableRoomIndex;

    if (DB::HasKey("EntryDate")) {
        entryDate = DB::GetString("EntryDate", "");
    } else {
        // On a first run the date is set back by App::LT days: with LT at 3 the entry date is
        // three days before today. It is stored at once, so later loads read the same date.
        entryDate = App::LocalNow().AddDays(-App::LT).ToDottedDate();
        DB::SetString("EntryDate", entryDate);
    }

    FinishedChapterStageCount = ReadAtLeast("FinishedChapterStageCount", 0, 0);
    PiggyLevel = ReadAtLeast("PiggyLevel", 0, 0);
    PiggyPassStage = ReadAtLeast("PiggyPassStage", 0, 0);
    SevenDayProgress = ReadAtLeast("7DayRewardProgress", 0, 0);
    // Seven days are all there are: a larger stored count reads as the event completed.
    if (SevenDayProgress > 7) {
        GameDebug::LogError(kTag, "7DayRewardProgress " + std::to_string(SevenDayProgress) + " is above 7; read as 7");
        SevenDayProgress = 7;
    }
    // Anything but a stored 1 reads as 0, so the field is 0 or 1 here.
    GotLoginCoin = DB::GetInt("GotLoginCoin", 0) == 1 ? 1 : 0;
    teamId = DB::GetString("TeamId", "");

    // A player who is not new to this version and has logged in counts as having had the login
    // coins.
    if (!App::isVersionNewUser && ProfileLink::HasLogined()) {
        GotLoginCoin = 1;
        DB::SetInt("GotLoginCoin", 1);
    }

    // "DevUser" marks a player who played a develop build; it never turns develop mode on.
    DevUser = DB::GetInt("DevUser", 0) == 1 ? 1 : 0;
    if (DevUser == 0 && App::DevelopMode()) {
        DevUser = 1;
        DB::SetInt("DevUser", 1);
    }

    // The stored purchase total is looked at last, so its error line can appear here just for this
    // build on an upgrade. The mark is set and not cleared here.
    if (App::BuildVersionNum() == 10500 && App::installState == App::InstallState::Upgrade && HasPurchased()) {
        DB::SetInt("IsOldPurchaseUser", 1);
    }

    // Completed purchases count from here on (the purchase service reports them).
    m_listeningPurchases = true;
}

// Reads the balances alone, without granting defaults or sending messages. A missing key leaves
// the balance in memory as it is.
void LocalUser::LoadBalances() {
    if (DB::HasKey(kCoinKey)) Coins = ReadAtLeast(kCoinKey, 0, 0);
    if (DB::HasKey(kMoneyKey)) Money = ReadAtLeast(kMoneyKey, 0, 0);
}

void LocalUser::OnCompletedPurchase() {
    // Before the profile is loaded AvailabeStage is not yet the player's, so a purchase reported
    // then is not judged.
    if (!m_listeningPurchases) return;
    const WFProject* project = MasterProjectSetting::GetCurrent();
    // The limit is exclusive: a purchase at stage 79 counts as early and one at 80 does not. Under
    // project code 1092 the limit is 40.
    const int early = project && project->code == 1092 ? 40 : 80;
    if (AvailabeStage < early) {
        DB::SetInt("Before100HappenedPurchase", 1);
        VerovArozizizAnalytics::SetUser_AD_Add_Steps(true);
    }
}

// Takes the stage as given, so the caller must pass at least 1. The message goes out last, when
// field, storage and GlobalVars agree.
void LocalUser::SetAvailabeStage(int stage) {
    AvailabeStage = stage;
    DB::SetInt("AvailabeStage", stage);
    GlobalVars::CurStageNum = stage;
    MessageCenter::SendMessage(MessageName::ON_STAGE_NUMBER_CHANGE, {});
}

void LocalUser::SetAvailableRoomIndex(int roomIndex, bool sync) {
    // Saved before the view moves, so LastRoomOrder holds the room seen until now. The viewed room
    // follows the available one at once.
    LastRoomOrder = CurrentViewRoomIndex;
    AvailableRoomIndex = roomIndex;
    CurrentViewRoomIndex = roomIndex;
    DB::SetInt("AvailableRoomIndex", roomIndex);
    if (sync) MessageCenter::SendMessage(MessageName::ON_SYNC_DATA_CHANGE, {});
}

// Changes just the view and stores nothing; the next load chooses the viewed room afresh.
void LocalUser::SetCurrentViewRoomIndex(int roomIndex) {
    LastRoomOrder = CurrentViewRoomIndex;
    CurrentViewRoomIndex = roomIndex;
}

// Does not move the current view; LoadUserDatas applies the order the next time it runs.
void LocalUser::SetFixedRoomOrder(int roomOrder) {
    FixedRoomOrder = roomOrder;
    DB::SetInt("FixedRoomOrder", roomOrder);
}

void LocalUser::SetNickName(const std::string& name) {
    // Compared before the field is overwritten; afterwards the two names would be equal and the
    // message would not go out.
    const bool changed = NickName != name;
    NickName = name;
    DB::SetString("DisplayName", name);
    VerovArozizizAnalytics::SetUser_player_name(name);
    // The team's member row carries the name; its listener copies a new one there.
    if (changed) MessageCenter::SendMessage(MessageName::ON_NAME_CHANGE, {});
}

void LocalUser::SetHeadUrl(const std::string& url) {
    HeadUrl = url;
    DB::SetString("HeadUrl", url);
}

void LocalUser::SetHeadFrame(const std::string& frame) {
    HeadFrame = frame;
    DB::SetString("HeadFrame", frame);
}

void LocalUser::SetTeamId(const std::string& id) {
    teamId = id;
    DB::SetString("TeamId", id);
    MessageCenter::SendMessage(MessageName::ON_SYNC_DATA_CHANGE, {});
    // A blank id is still stored and announced, but the test stops before StartPerDayLogic, so it
    // neither logs the event nor starts that day's check.
    if (id.find_first_not_of(" \t\r\n") != std::string::npos && App::StartPerDayLogic("LogTeamDAU")) {
        GA::LogEvent("Team_DAU");
    }
}

void LocalUser::RefreshTodayAdsCount() {
    DB::SetInt("LocalUserAdsCount", 0);
    // The condition is the whole "or": 4 ads while App::LT is below 3 or once a purchase was made,
    // otherwise no practical limit. At LT 5 without a purchase the maximum is INT_MAX.
    DB::SetInt("LocalUserAdsMaxCount", App::LT < 3 || HasPurchased() ? 4 : INT_MAX);
}

void LocalUser::AddCoin(int count, std::string_view source, bool refresh) {
    if (count < 1) return;
    // The balance is capped but the reports below carry the full count, so near INT_MAX they can
    // exceed the real change.
    Coins = SaturatingAdd(Coins, count);
    // Stored before the message, so a listener that reads the balance finds the new one.
    StoreBalance(kCoinKey, Coins, source);
    if (refresh) MessageCenter::SendMessage(MessageName::ON_COIN_ADD, {0});
    Earn("Coins", count);
    GA::LogEvent("Resources:Get:TotalCoins", count);
    GA::LogEvent("Resources:Get:Coins:" + SourceOrEmpty(source), count);
    DB::SetInt("TotalAddCoin", SaturatingAdd(TotalAddCoin(), count));
    VerovArozizizAnalytics::Track_resource_change("Coin", std::string(source), "Add", count, Coins);
}

// Sends no message, unlike AddCoin with refresh; a caller that wants the display updated uses
// RefreshAddMoney.
void LocalUser::AddMoney(int count, std::string_view source) {
    if (count < 1) return;
    Money = SaturatingAdd(Money, count);
    StoreBalance(kMoneyKey, Money, source);
    Earn("Money", count);
    GA::LogEvent("Resources:Get:TotalMoney", count);
    GA::LogEvent("Resources:Get:Money:" + SourceOrEmpty(source), count);
    DB::SetInt("TotalAddDiamond", SaturatingAdd(TotalAddDiamond(), count));
    VerovArozizizAnalytics::Track_resource_change("Money", std::string(source), "Add", count, Money);
}

bool LocalUser::UseMoney(int count, std::string_view source) {
    // A count of 0 passes: it returns true and is still reported. On refusal nothing has been
    // changed or logged.
    if (count < 0 || count > Money) return false;
    Money = Money - count;
    StoreBalance(kMoneyKey, Money, source);
    Spend("Money", count);
    GA::LogEvent("Resources:Cost:TotalMoney", count);
    GA::LogEvent("Resources:Cost:Money:" + SourceOrEmpty(source), count);
    // Adds up what is spent during play, so spending in other states stays out of the figure.
    if (InGameState()) GlobalVars::MoneyUseInGame = SaturatingAdd(GlobalVars::MoneyUseInGame, count);
    VerovArozizizAnalytics::Track_resource_change("Money", std::string(source), "Use", count, Money);
    return true;
}

bool LocalUser::UseCoin(int count, std::string_view source) {
    if (Coins < count) return false;
    // A negative count adds coins, for the developer panel only.
    if (count < 0 && !App::DevelopMode()) return false;
    // With 200 coins, a count of 50 leaves 150 and -50 gives 250. INT_MIN has no positive
    // counterpart in an int, so it is replaced by INT_MAX before the capped addition.
    Coins = count < 0 ? SaturatingAdd(Coins, count == INT_MIN ? INT_MAX : -count) : Coins - count;
    StoreBalance(kCoinKey, Coins, source);
    Spend("Coins", count);
    GA::LogEvent("Resources:Cost:TotalCoins", count);
    MessageCenter::SendMessage(MessageName::ON_COIN_USE, {0});
    GA::LogEvent("Resources:Cost:Coins:" + SourceOrEmpty(source), count);
    VerovArozizizAnalytics::Track_resource_change("Coin", std::string(source), "Use", count, Coins);
    return true;
}

// These four just send messages and leave the balances alone. The amount they pass differs from
// AddCoin and UseCoin, which send 0.
void LocalUser::RefreshAddCoin(int addCount) { MessageCenter::SendMessage(MessageName::ON_COIN_ADD, {addCount}); }
void LocalUser::RefreshUseCoin(int useCount) { MessageCenter::SendMessage(MessageName::ON_COIN_USE, {useCount}); }
void LocalUser::RefreshAddMoney(int addCount) { MessageCenter::SendMessage(MessageName::ON_MONEY_ADD, {addCount}); }
void LocalUser::RefreshUseMoney(int useCount) { MessageCenter::SendMessage(MessageName::ON_MONEY_USE, {useCount}); }

void LocalUser::CompleteAllStage() {
    FinishAllStage = true;
    DB::SetInt("FinishAllStage", 1);
    GA::LogEvent("CompleteAllStage");
}

void LocalUser::CompleteAllRoom() { FireBaseDimension::LogEvent("CompleteAllChapter"); }

bool LocalUser::FinishAllRoom() const {
    // Being done with the last room is not enough: a newly unlockable room makes this false again.
    return ProfileLink::IsFinishedRoom(AvailableRoomIndex) && !ProfileLink::CheckNewRoomUnlock();
}

void LocalUser::LogFinishedChapterPlayStageCount() {
    FinishedChapterStageCount = SaturatingAdd(FinishedChapterStageCount, 1);
    DB::SetInt("FinishedChapterStageCount", FinishedChapterStageCount);
}

int LocalUser::GetStageSection(int& space) const {
    // Sections are 10 stages wide below stage 100 and 50 wide from there. Stage 37 gives space 10
    // and section 3; stage 137 gives space 50 and section 2. The caller needs both values to find
    // the range.
    space = AvailabeStage < 100 ? 10 : 50;
    return AvailabeStage / space;
}

void LocalUser::LogStageSection() {
    int size = 0;
    const int section = GetStageSection(size);
    const int start = section * size;
    // The end belongs to the next section: stage 37 gives 30 to 40, and stage 40 gives 40 to 50.
    const int end = start + size;
    const std::string name = fmt::format("StageSection_{}_{:04d}-{}", App::isVersionNewUser ? "New" : "Upgrade", start, end);
    // Uses the name with underscores as its key; the colons are put in afterwards for the event
    // alone. A new user at stage 37 logs "StageSection:New:0030-0040".
    if (!App::StartPerDayLogic(name)) return;
    std::string event = name;
    for (char& c : event) {
        if (c == '_') c = ':';
    }
    GA::LogEvent(event);
}

void LocalUser::LogChapterSection() {
    // The room index is part of the key, so moving to another room on the same day has a check of
    // its own.
    if (App::StartPerDayLogic("StaticsUserRoom" + std::to_string(AvailableRoomIndex))) {
        GA::LogEvent("Room:" + std::to_string(AvailableRoomIndex));
    }
}

int LocalUser::TotalAddCoin() { return DB::GetInt("TotalAddCoin", 0); }
int LocalUser::TotalAddDiamond() { return DB::GetInt("TotalAddDiamond", 0); }
int LocalUser::AdsCountToday() { return DB::GetInt("LocalUserAdsCount", 0); }
void LocalUser::AdsCountToday(int value) { DB::SetInt("LocalUserAdsCount", value); }
// The default of 4 holds until RefreshTodayAdsCount or the setter has stored a maximum.
int LocalUser::MaxAdsCountToday() { return DB::GetInt("LocalUserAdsMaxCount", 4); }
void LocalUser::MaxAdsCountToday(int value) { DB::SetInt("LocalUserAdsMaxCount", value); }
std::string LocalUser::teamName() { return DB::GetString("LocalUserTeamName", ""); }
void LocalUser::teamName(std::string_view value) { DB::SetString("LocalUserTeamName", value); }
std::string LocalUser::teamLogo() { return DB::GetString("LocalUserTeamLogo", ""); }
void LocalUser::teamLogo(std::string_view value) { DB::SetString("LocalUserTeamLogo", value); }

std::string LocalUser::currentMapMusic() {
    std::string music = DB::GetString("CurrentMapMusic", "sound_inmap");
    // The default in GetString covers a missing key; this covers a key stored empty. The setter
    // makes the same replacement, so callers get a usable name either way.
    return music.empty() ? std::string("sound_inmap") : music;
}

void LocalUser::currentMapMusic(std::string_view value) {
    DB::SetString("CurrentMapMusic", value.empty() ? std::string_view("sound_inmap") : value);
}

bool LocalUser::Before100HappenedPurchase() { return DB::GetInt("Before100HappenedPurchase", 0) == 1; }
// Writes just the stored flag; the analytics property that OnCompletedPurchase sets along with it
// is not updated here.
void LocalUser::Before100HappenedPurchase(bool value) { DB::SetInt("Before100HappenedPurchase", value ? 1 : 0); }
bool LocalUser::IsOldPurchaseUser() { return DB::GetInt("IsOldPurchaseUser", 0) == 1; }
void LocalUser::IsOldPurchaseUser(bool value) { DB::SetInt("IsOldPurchaseUser", value ? 1 : 0); }
