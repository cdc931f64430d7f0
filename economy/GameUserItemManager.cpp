/*
 * Keeps the player's item stock and converts it between its stored and cloud texts. The record
 * userItemDatas holds normal stacks, timed entries and background ids, while a separate temporary
 * list stays out of the store. Construction loads the record from DB, and the static calls read or
 * change it through the one instance. Changes to the record ask for a save, which Update writes
 * later so that a burst of changes costs one write, followed by the cloud upload. Update also
 * removes timed entries whose end has passed. The cloud converters at the end share the entry
 * checks used by the load.
 */
#include "economy/GameUserItemManager.h"

#include <array>
#include <cctype>

#include "economy/EconomyLink.h"
#include "economy/Saturate.h"
#include "engine/core/Time.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/kernel/State.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/time/Timer.h"
#include "services/Analytics.h"
#include "player/GlobalVars.h"

namespace {

constexpr const char* kTag = "GameUserItemManager";
// The real items are numbered below None, so this is both their count and the first number that is
// refused. An item inserted before None widens the range checks here, and the name table in
// ItemName must then grow at the same place.
constexpr int kItemCount = static_cast<int>(GameItem::None);

bool IsCatalogueItem(GameItem item) {
    const int i = static_cast<int>(item);
    return i >= 0 && i < kItemCount;
}

bool IsBlank(std::string_view text) {
    for (char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// Analytics event names are built by joining parts with colons, so a blank source is replaced by a
// word instead of leaving the last part empty.
std::string SourceOr(std::string_view source, const char* empty) {
    return IsBlank(source) ? std::string(empty) : std::string(source);
}

// Both the app and its current state may be null, for instance in a tool, and either one counts as
// being outside a level.
bool InLevelState() {
    App* app = App::Instance();
    return app && app->CurentState() && app->CurentState()->ClassName() == "GameState";
}

// An entry read from outside (the store or the cloud) is used only when its item and type are
// known, its count is not negative and its end time lies in the calendar.
bool UsableEntry(int item, int type, int count, std::int64_t endTicks, std::string& why) {
    // The values are checked as plain numbers, before anything relies on them as an item or a
    // type. FreeBox serves as the highest known type, so a type added after it would be refused
    // until this bound moves. The reason is written only on failure, and the first failing check
    // decides it.
    if (item < 0 || item >= kItemCount) {
        why = "item " + std::to_string(item) + " is not in the catalogue";
    } else if (type < 0 || type > static_cast<int>(GameUserItemManager::UserItemType::FreeBox)) {
        why = "type " + std::to_string(type) + " is not an item type";
    } else if (count < 0) {
        why = "count " + std::to_string(count) + " is negative";
    } else if (endTicks < 0 || endTicks > DateTime::MaxTicks) {
        why = "end time " + std::to_string(endTicks) + " is outside the calendar";
    } else {
        return true;
    }
    return false;
}

// Drops the entries of a list read from outside that are not usable, with one line each.
void DropUnusable(std::vector<GameUserItemManager::GameUserItem>& list, const char* where) {
    // Usable entries are copied in their order and swapped in at the end, so one damaged entry
    // costs only itself and the log can give its position in the list as it was read.
    std::vector<GameUserItemManager::GameUserItem> kept;
    kept.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& e = list[i];
        std::string why;
        if (UsableEntry(static_cast<int>(e.Item), static_cast<int>(e.Type), e.Count, e.EndTime.Ticks, why)) {
            kept.push_back(e);
        } else {
            GameDebug::LogError(kTag, std::string(where) + " entry " + std::to_string(i) + ": " + why + "; dropped");
        }
    }
    list.swap(kept);
}

// The stored text read into a record; none (with the reason) when it does not parse.
std::optional<GameUserItemManager::UserItemData> ParseStored(std::string_view text, std::string& error) {
    GameUserItemManager::UserItemData data;
    // Blank text is a valid record with no items, not a parse failure. ReloadItemData relies on
    // this: after it has set aside a bad text it stores an empty one, which the next load accepts
    // without an error.
    if (IsBlank(text)) return data;
    if (!engine::ParseRecord(text, data, &error)) return std::nullopt;
    // Only the two item lists are filtered. Background ids are plain numbers and are kept as read.
    DropUnusable(data.m_normalItems, "\"UserItemData\" m_normalItems");
    DropUnusable(data.m_timerItems, "\"UserItemData\" m_timerItems");
    return data;
}

std::string ToStoredText(const GameUserItemManager::UserItemData& data) {
    engine::Json json;
    to_json(json, data);
    return json.dump();
}

// Used by the calls that add something, where a lost grant should leave a trace in the log. The
// reads call Instance() directly and answer null or 0 without a line.
GameUserItemManager* RequireManager(const char* operation) {
    GameUserItemManager* manager = GameUserItemManager::Instance();
    if (!manager) GameDebug::LogError(kTag, std::string(operation) + ": no item manager exists; refused");
    return manager;
}

}  // namespace

// ---- Stored form --------------------------------------------------------------------------

void to_json(engine::Json& json, const GameUserItemManager::GameUserItem& item) {
    // Enums are stored as their numbers and the end time as ticks. Renumbering an item or type, or
    // renaming a key, would change the meaning of records that players have already saved.
    json = engine::Json::object();
    json["Item"] = static_cast<int>(item.Item);
    json["Count"] = item.Count;
    json["Type"] = static_cast<int>(item.Type);
    json["EndTime"] = item.EndTime.Ticks;
}

void from_json(const engine::Json& json, GameUserItemManager::GameUserItem& item) {
    using engine::json_detail::ReadMember;
    // The fallback values come from a fresh entry, so they follow the initialisers of the struct
    // and need no second list here.
    const GameUserItemManager::GameUserItem defaults{};
    ReadMember(json, "Item", item.Item, defaults.Item);
    ReadMember(json, "Count", item.Count, defaults.Count);
    ReadMember(json, "Type", item.Type, defaults.Type);
    ReadMember(json, "EndTime", item.EndTime.Ticks, defaults.EndTime.Ticks);
}

void to_json(engine::Json& json, const GameUserItemManager::UserItemData& data) {
    json = engine::Json::object();
    json["m_normalItems"] = data.m_normalItems;
    json["m_timerItems"] = data.m_timerItems;
    json["m_backGroundIds"] = data.m_backGroundIds;
}

void from_json(const engine::Json& json, GameUserItemManager::UserItemData& data) {
    using engine::json_detail::ReadMember;
    const GameUserItemManager::UserItemData defaults{};
    ReadMember(json, "m_normalItems", data.m_normalItems, defaults.m_normalItems);
    ReadMember(json, "m_timerItems", data.m_timerItems, defaults.m_timerItems);
    ReadMember(json, "m_backGroundIds", data.m_backGroundIds, defaults.m_backGroundIds);
}

// ---- Entries ------------------------------------------------------------------------------

double GameUserItemManager::GameUserItem::LeftTimeSeconds() const {
    // A result of 0 has two meanings: the entry is not timed, or its time is up. With an end at
    // 12:30:00 the answer is 45 at 12:29:15, and 0 instead of -60 at 12:31:00.
    if (Type != UserItemType::Time) return 0.0;
    const double left = EndTime.SecondsSince(GlobalVars::TimeUtcNow());
    return left > 0.0 ? left : 0.0;
}

std::string GameUserItemManager::ItemName(GameItem item) {
    // The position in the table is the item's number, so the order must follow the enum: 13 gives
    // "Item_AddStep". These names become parts of analytics event names, so a changed spelling
    // starts a new series there. A number outside the table reads as "None".
    static constexpr std::array<const char*, 23> kNames = {
        "ItemPreGame_Rainbow",   "ItemPreGame_Bomb",      "ItemPreGame_Line",     "ItemInGame_Hammer",
        "ItemInGame_EatLineVer", "ItemInGame_EatLineHor", "ItemInGame_Resort",    "Item_AddStep_LineBomb",
        "Item_AddStep_Bomb",     "Item_AddStep_FlyBomb",  "Item_AddStep_Rainbow", "Item_InfiniteRainbow",
        "Item_InfiniteHeart",    "Item_AddStep",          "Item_InfiniteBomb",    "Item_InfiniteLine",
        "Item_AddOneHeart",      "Item_MaxHeart3",        "Item_GoldProfile",     "Item_GiftForTeam",
        "Item_CollectDouble",    "Item_TeamLive",         "None"};
    const int i = static_cast<int>(item);
    return i >= 0 && i < static_cast<int>(kNames.size()) ? kNames[static_cast<std::size_t>(i)] : "None";
}

// ---- Life cycle ---------------------------------------------------------------------------

GameUserItemManager::GameUserItemManager() { ReloadItemData(); }

void GameUserItemManager::ReloadItemData() {
    // Starts from an empty record, so a missing key and a text that does not parse both end with
    // no items. The temporary list is not touched.
    userItemDatas = UserItemData{};
    if (DB::HasKey(kStoreKey)) {
        const std::string text = DB::GetString(kStoreKey);
        std::string error;
        if (auto data = ParseStored(text, error)) {
            userItemDatas = std::move(*data);
        } else {
            GameDebug::LogError(kTag, "stored \"UserItemData\" does not parse (" + error +
                                          "); moved to \"UserItemData_Bad\", starting with no items");
            // The bad text is copied to its own key before the main key is emptied, so it can
            // still be inspected. Without the emptying, the same error would come back at each
            // start until the next save.
            DB::SetString(kBadStoreKey, text);
            DB::SetString(kStoreKey, "");
        }
    }
    // Opens Update, which does nothing before the first load has finished.
    isLoaded = true;
}

void GameUserItemManager::ReloadItemData(std::string_view data) {
    if (IsBlank(data)) return;
    std::string error;
    // Parses into a separate record first, so a text that fails leaves the current items as they
    // are. On success the whole record is replaced, not merged, and the requested save writes the
    // new one back and uploads it.
    auto parsed = ParseStored(data, error);
    if (!parsed) {
        GameDebug::LogError(kTag, "ReloadItemData: the item record does not parse (" + error + "); kept the current one");
        return;
    }
    userItemDatas = std::move(*parsed);
    RequestSave();
}

void GameUserItemManager::ClearUserItem() {
    // Empties the saved record only; temporary items have their own ClearTemporaryItem.
    userItemDatas.m_normalItems.clear();
    userItemDatas.m_timerItems.clear();
    userItemDatas.m_backGroundIds.clear();
    RequestSave();
}

// ---- Reads --------------------------------------------------------------------------------

GameUserItemManager::GameUserItem* GameUserItemManager::GetItem(GameItem item) {
    // Picks the entry to spend first: a temporary one, then the timed one that ends soonest, then
    // the normal stack. Entries with a count of 0 are skipped. The pointer aims into one of the
    // manager's vectors, so adding or removing items can invalidate it; use it at once and do not
    // keep it.
    GameUserItemManager* self = Instance();
    if (!self) return nullptr;
    for (GameUserItem& e : self->m_temporaryItem) {
        if (e.Item == item && e.Count > 0) return &e;
    }
    GameUserItem* timed = nullptr;
    double timedLeft = 0.0;
    for (GameUserItem& e : self->userItemDatas.m_timerItems) {
        if (e.Item != item || e.Count <= 0) continue;
        const double left = e.LeftTimeSeconds();
        // With 300 and 120 seconds left the second entry wins, so the time that would run out
        // first is used first. On a tie the earlier entry stays.
        if (!timed || left < timedLeft) {
            timed = &e;
            timedLeft = left;
        }
    }
    if (timed) return timed;
    for (GameUserItem& e : self->userItemDatas.m_normalItems) {
        if (e.Item == item && e.Count > 0) return &e;
    }
    return nullptr;
}

int GameUserItemManager::GetItemCount(GameItem item) {
    GameUserItemManager* self = Instance();
    if (!self) return 0;
    // The sum is kept in 64 bits because several entries can each be near the int limit; it is
    // clamped only at the end.
    std::int64_t total = 0;
    for (const GameUserItem& e : self->userItemDatas.m_normalItems) {
        if (e.Item == item) total += e.Count;
    }
    for (const GameUserItem& e : self->userItemDatas.m_timerItems) {
        if (e.Item == item) total += e.Count;
    }
    // Temporary items count only while the level state runs, so a screen outside a level shows
    // what the player owns.
    if (InLevelState()) {
        for (const GameUserItem& e : self->m_temporaryItem) {
            if (e.Item == item) total += e.Count;
        }
    }
    return economy::ClampToInt(total);
}

std::vector<int>* GameUserItemManager::GetBackGroundList() {
    // Hands out the live list, not a copy. A caller's change goes straight into the record, but
    // nothing here requests a save for it.
    GameUserItemManager* self = Instance();
    return self ? &self->userItemDatas.m_backGroundIds : nullptr;
}

int GameUserItemManager::GetNormalItemCount() {
    // Covers the items from ItemPreGame_Rainbow to ItemInGame_Resort, numbers 0 to 6. "Normal"
    // refers to these items and not to the entry type: timed entries count too, and so do
    // temporary ones inside a level.
    std::int64_t total = 0;
    for (int i = static_cast<int>(GameItem::ItemPreGame_Rainbow); i <= static_cast<int>(GameItem::ItemInGame_Resort); ++i)
        total += GetItemCount(static_cast<GameItem>(i));
    return economy::ClampToInt(total);
}

int GameUserItemManager::GetTotalItemCount() {
    GameUserItemManager* self = Instance();
    if (!self) return 0;
    // Sums the normal stacks of all items and leaves out timed and temporary entries, unlike
    // GetNormalItemCount.
    std::int64_t total = 0;
    for (const GameUserItem& e : self->userItemDatas.m_normalItems) total += e.Count;
    return economy::ClampToInt(total);
}

// ---- Changes ------------------------------------------------------------------------------

void GameUserItemManager::AddTemporaryItem(GameItem item, int count) {
    GameUserItemManager* self = RequireManager("AddTemporaryItem");
    if (!self) return;
    if (!IsCatalogueItem(item) || count < 1) {
        GameDebug::LogError(kTag, "AddTemporaryItem of item " + std::to_string(static_cast<int>(item)) + " count " +
                                      std::to_string(count) + " refused");
        return;
    }
    // The temporary list keeps one entry per item: adding 2 and then 3 leaves a single entry of 5.
    for (GameUserItem& e : self->m_temporaryItem) {
        if (e.Item == item) {
            e.Count = economy::SaturatingAdd(e.Count, count);
            return;
        }
    }
    // The FreeBox type is what later tells UseItem that spending this entry needs no save, no
    // change message and no analytics.
    self->m_temporaryItem.push_back(GameUserItem{item, count, UserItemType::FreeBox, DateTime{}});
}

void GameUserItemManager::ClearTemporaryItem() {
    if (GameUserItemManager* self = Instance()) self->m_temporaryItem.clear();
}

void GameUserItemManager::AddItem(GameItem item, int count, int timeLimit, std::string_view source) {
    GameUserItemManager* self = RequireManager("AddItem");
    if (!self) return;
    // Refused before any list is touched, so a count of 0 or less can never lower a stack through
    // this call.
    if (!IsCatalogueItem(item) || count < 1) {
        GameDebug::LogError(kTag, "AddItem of item " + std::to_string(static_cast<int>(item)) + " count " +
                                      std::to_string(count) + " from \"" + std::string(source) + "\" refused");
        return;
    }
    // A limit below 1 minute means the item does not expire, and the count joins the existing
    // stack. Otherwise the grant becomes a timed entry.
    if (timeLimit < 1) {
        bool added = false;
        for (GameUserItem& e : self->userItemDatas.m_normalItems) {
            if (e.Item == item && e.Count > 0) {
                e.Count = economy::SaturatingAdd(e.Count, count);
                added = true;
                break;
            }
        }
        if (!added) self->userItemDatas.m_normalItems.push_back(GameUserItem{item, count, UserItemType::Normal, DateTime{}});
    } else {
        // Timed grants are not merged, because each has its own end. A 30-minute grant at 10:00
        // and a 60-minute grant at 10:10 end at 10:30 and 11:10, and GetItem spends from the first
        // one first.
        const DateTime end = GlobalVars::TimeUtcNow().AddMinutes(static_cast<double>(timeLimit));
        self->userItemDatas.m_timerItems.push_back(GameUserItem{item, count, UserItemType::Time, end});
    }
    // Sent after the list has changed, so a listener that asks for the count gets the new one. The
    // same holds for the balance that LogAddItemEvent reports.
    MessageCenter::SendMessage(MessageName::ON_USER_ITEM_CHANGE, {});
    LogAddItemEvent(item, count, timeLimit, source);
    self->RequestSave();
}

void GameUserItemManager::AddBackGround(int id, std::string_view source) {
    GameUserItemManager* self = RequireManager("AddBackGround");
    if (!self) return;
    // The id is appended as given, with no check for one already in the list, so adding the same
    // id twice stores it twice.
    self->userItemDatas.m_backGroundIds.push_back(id);
    MessageCenter::SendMessage(MessageName::ON_USER_ITEM_CHANGE, {});
    const std::string idText = std::to_string(id);
    FireBaseDimension::LogEvent(FireBaseDimension::Earn_Virtual_Currency, {{"virtual_currency_name", "BackGround" + idText}});
    GA::LogResource(true, "BackGround", 1, "BackGround", idText);
    GA::LogEvent("Resources:Get:BackGround", 1);
    GA::LogEvent("Item:Normal:Get:BackGround" + idText, 1);
    GA::LogEvent(IsBlank(source) ? std::string("Resources:Get:Item:Empty") : "Resources:Get:BackGround:" + std::string(source), 1);
    self->RequestSave();
}

bool GameUserItemManager::UseItem(GameItem item, int count, std::string_view source) {
    if (item == GameItem::None) return false;
    if (count < 1) {
        GameDebug::LogError(kTag, "UseItem of item " + std::to_string(static_cast<int>(item)) + " count " +
                                      std::to_string(count) + " refused");
        return false;
    }
    GameUserItemManager* self = Instance();
    if (!self) return false;
    GameUserItem* entry = GetItem(item);
    // The whole count must come from the one entry that GetItem picked: an entry of 3 refuses a
    // request for 4. The checks above and here come before any change, so a refusal leaves stock
    // and counters untouched.
    if (!entry || entry->Count < count) return false;
    if (source == "PreGame") {
        // The counter is read before it is raised. The first use reads 0 and stores 1; the second
        // reads 1, adds the score and stores 2; later uses read 2 or more, so the score is added
        // once.
        const int used = DB::GetInt("TotalUsedPreGameItemCount", 0);
        if (used == 1) App::AddHighValueUserScore("UseBooster");
        DB::SetInt("TotalUsedPreGameItemCount", economy::SaturatingAdd(used, 1));
    }
    entry->Count -= count;
    // The type is copied while the entry pointer is still good. A listener of the message below
    // may add an item, which can move the vector and leave the pointer dangling.
    const UserItemType type = entry->Type;
    // Spending a temporary item skips this block, since the saved record has not changed.
    if (type == UserItemType::Normal || type == UserItemType::Time) {
        self->RequestSave();
        MessageCenter::SendMessage(MessageName::ON_USER_ITEM_CHANGE, {});
        LogUseItemEvent(item, count, source, type);
    }
    return true;
}

// ---- Frame tick and saves -----------------------------------------------------------------

void GameUserItemManager::Update() {
    if (!isLoaded) return;
    // Two clocks are used: the system time since start-up paces the expiry check, and the engine's
    // time paces the saves.
    const float clock = Timer::GetSysTimeSinceStartUp();
    if (clock - lastUpdateTime > 60.0f) {
        lastUpdateTime = clock;
        for (const GameUserItem& e : userItemDatas.m_timerItems) {
            // An end of 0 ticks means that no end was set, so such an entry is kept and not
            // treated as long expired.
            if (e.EndTime.Ticks != 0 && e.LeftTimeSeconds() <= 0.0) m_removeItems.push_back(e);
        }
        if (!m_removeItems.empty()) {
            // Listeners receive copies and run before the erase, so during the call the expired
            // entries are still in the stored list.
            OnItemTimeOut.Invoke(m_removeItems);
            std::erase_if(userItemDatas.m_timerItems, [](const GameUserItem& e) {
                return e.EndTime.Ticks != 0 && e.LeftTimeSeconds() <= 0.0;
            });
            m_removeItems.clear();
            RequestSave();
        }
    }
    const float now = engine::Time::time();
    // Requests are gathered while less than a second has passed since the last write. If that
    // write was at 9.8 and five changes follow between 10.0 and 10.5, one save covers them all in
    // the first frame past 10.8. The counter is zeroed before Save, so a request raised during it
    // is kept for the next round.
    if (m_saveRequestCount >= 1 && now - m_saveTime > 1.0f) {
        m_saveRequestCount = 0;
        m_saveTime = now;
        Save();
    }
}

// The store is written and flushed before the upload is asked for, so the upload comes after the
// new record is in place. Where no upload is installed, the last call does nothing.
void GameUserItemManager::Save() {
    DB::SetString(kStoreKey, ToStoredText(userItemDatas));
    DB::Save();
    EconomyLink::UploadUserData();
}

void GameUserItemManager::WritePendingSave() {
    // Writes without waiting for the one-second gap, but only when a save is pending. The save
    // time is renewed too, so Update waits a full second again before its next write.
    if (m_saveRequestCount < 1) return;
    m_saveRequestCount = 0;
    m_saveTime = engine::Time::time();
    Save();
}

// ---- Analytics ----------------------------------------------------------------------------

void GameUserItemManager::LogAddItemEvent(GameItem item, int count, int timeLimit, std::string_view source) {
    const bool timed = timeLimit != 0;
    const std::string number = std::to_string(static_cast<int>(item));
    const std::string name = ItemName(item);
    FireBaseDimension::LogEvent(FireBaseDimension::Earn_Virtual_Currency,
                                {{"virtual_currency_name", "Item" + number}, {"value", AnalyticsLog::Int(count)}});
    GA::LogResource(true, "Item", count, name, number);
    GA::LogEvent(timed ? "Resources:Get:TotalTimeLimitItem" : "Resources:Get:TotalItem", count);
    GA::LogEvent((timed ? "Item:TimeLimit:Get:" : "Item:Normal:Get:") + name, count);
    GA::LogEvent((timed ? "Resources:Get:TimeLimitItem:" : "Resources:Get:Item:") + SourceOr(source, "Empty"), count);
    // Resource tracking covers only items 0 to 2 and Item_AddStep. The balance sent with it is
    // read after the grant: 4 owned plus 2 added reports 6.
    if (static_cast<int>(item) < 3 || item == GameItem::Item_AddStep) {
        VerovArozizizAnalytics::Track_resource_change(name, source, "Add", count, GetItemCount(item));
    }
}

void GameUserItemManager::LogUseItemEvent(GameItem item, int count, std::string_view source, UserItemType userItemType) {
    // UseItem calls this only for normal and timed entries, so "not Normal" means timed here. The
    // stock has already been reduced by then, and the balance sent below is what remains.
    const bool timed = userItemType != UserItemType::Normal;
    const std::string number = std::to_string(static_cast<int>(item));
    const std::string name = ItemName(item);
    FireBaseDimension::LogEvent(FireBaseDimension::Spend_Virtual_Currency,
                                {{"virtual_currency_name", "Item" + number}, {"value", AnalyticsLog::Int(count)}});
    GA::LogResource(false, "Item", count, name, number);
    if (timed) {
        GA::LogEvent("Item:TimeLimit:Cost:" + name, count);
        GA::LogEvent("Resources:Cost:TotalTimeLimitItem", count);
    } else {
        GA::LogEvent("Resources:Cost:TotalItem", count);
        GA::LogEvent("Item:Normal:Cost:" + name, count);
    }
    GA::LogEvent((timed ? "Resources:Cost:TimeLimitItem:" : "Resources:Cost:Item:") + SourceOr(source, "Empty"), count);
    if (static_cast<int>(item) >= 0 && (static_cast<int>(item) < 3 || item == GameItem::Item_AddStep)) {
        VerovArozizizAnalytics::Track_resource_change(name, source, "Use", count, GetItemCount(item));
    }
}

// ---- Cloud form ---------------------------------------------------------------------------

std::string GameUserItemManager::ConvertToCloudData(std::string_view data) {
    std::string error;
    if (IsBlank(data)) return {};
    // Parsing goes through ParseStored, so entries that the game could not use are dropped here
    // and do not reach the cloud text. Blank input and input that does not parse both give an
    // empty result; only the second is logged.
    auto parsed = ParseStored(data, error);
    if (!parsed) {
        GameDebug::LogError(kTag, "ConvertToCloudData: the stored item record does not parse (" + error + ")");
        return {};
    }
    // The compact form keeps its key order (n, t, b; t1, t2, c, e), so it is written ordered.
    const auto entry = [](const GameUserItem& e, bool withEnd) {
        engine::OrderedJson j = engine::OrderedJson::object();
        j["t1"] = static_cast<int>(e.Item);
        j["t2"] = static_cast<int>(e.Type);
        j["c"] = e.Count;
        // Only timed entries carry their end; a normal one is written with 0. Two hammers on a
        // normal stack therefore give "t1":3, "c":2 and "e":0.
        j["e"] = withEnd ? e.EndTime.Ticks : std::int64_t{0};
        return j;
    };
    engine::OrderedJson out = engine::OrderedJson::object();
    // The three arrays are created first, so an empty list appears as [] and its key is not
    // missing from the text.
    out["n"] = engine::OrderedJson::array();
    out["t"] = engine::OrderedJson::array();
    out["b"] = engine::OrderedJson::array();
    for (const GameUserItem& e : parsed->m_normalItems) out["n"].push_back(entry(e, false));
    for (const GameUserItem& e : parsed->m_timerItems) out["t"].push_back(entry(e, true));
    for (int id : parsed->m_backGroundIds) out["b"].push_back(id);
    return out.dump();
}

std::string GameUserItemManager::ConverToClientData(std::string_view data) {
    if (IsBlank(data)) return {};
    auto json = engine::ParseJson(data);
    // The opposite direction: compact cloud text in, stored form out. Damage is handled at two
    // levels: a bad entry is dropped alone, while a list that is not an array rejects the whole
    // text.
    if (!json || !json->is_object()) {
        GameDebug::LogError(kTag, "ConverToClientData: the cloud item text is not a JSON object");
        return {};
    }
    UserItemData out;
    bool shapeOk = true;
    const auto readList = [&](const char* key, std::vector<GameUserItem>& list) {
        const auto it = json->find(key);
        // A missing key is accepted as an empty list and does not count as a wrong shape.
        if (it == json->end()) return;
        if (!it->is_array()) {
            shapeOk = false;
            return;
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            const engine::Json& e = (*it)[i];
            I rec;
            // A member of the wrong kind can make the read throw. The catch sits inside the loop,
            // so the remaining entries of the list are still read.
            try {
                if (!e.is_object()) throw std::invalid_argument("not an object");
                using engine::json_detail::ReadMember;
                const I defaults{};
                ReadMember(e, "t1", rec.t1, defaults.t1);
                ReadMember(e, "t2", rec.t2, defaults.t2);
                ReadMember(e, "c", rec.c, defaults.c);
                ReadMember(e, "e", rec.e, defaults.e);
            } catch (const std::exception& ex) {
                GameDebug::LogError(kTag, std::string("cloud item list \"") + key + "\" entry " + std::to_string(i) +
                                              ": " + ex.what() + "; dropped");
                continue;
            }
            std::string why;
            // Runs before the casts below, so that only known item and type numbers become enum
            // values and only an end within the calendar becomes a DateTime.
            if (!UsableEntry(rec.t1, rec.t2, rec.c, rec.e, why)) {
                GameDebug::LogError(kTag, std::string("cloud item list \"") + key + "\" entry " + std::to_string(i) +
                                              ": " + why + "; dropped");
                continue;
            }
            // The end time is taken only in the timed list; in the normal list any value of "e" is
            // dropped, matching the 0 written by ConvertToCloudData.
            const bool timedList = std::string_view(key) == "t";
            list.push_back(GameUserItem{static_cast<GameItem>(rec.t1), rec.c, static_cast<UserItemType>(rec.t2),
                                        timedList ? DateTime::FromTicks(rec.e) : DateTime{}});
        }
    };
    readList("n", out.m_normalItems);
    readList("t", out.m_timerItems);
    if (const auto b = json->find("b"); b != json->end()) {
        if (!b->is_array()) {
            shapeOk = false;
        } else {
            for (const engine::Json& id : *b) {
                // The kind is tested first because get throws on a value that is not a number. The
                // comparison is made in 64 bits before narrowing, so 3000000000 is dropped and
                // does not wrap to a negative id.
                if (id.is_number_integer() && id.get<std::int64_t>() >= INT_MIN && id.get<std::int64_t>() <= INT_MAX)
                    out.m_backGroundIds.push_back(static_cast<int>(id.get<std::int64_t>()));
                else
                    GameDebug::LogError(kTag, "cloud background id " + id.dump() + " is not a 32-bit number; dropped");
            }
        }
    }
    // Checked after all three lists have been read. An empty answer is given instead of a partial
    // record, so a caller cannot take a half-read stock for the full one.
    if (!shapeOk) {
        GameDebug::LogError(kTag, "ConverToClientData: a list of the cloud item text is not a list");
        return {};
    }
    // The result has the same form as the text in the store, so ReloadItemData can take it as it
    // is.
    return ToStoredText(out);
}
