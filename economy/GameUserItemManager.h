#pragma once
// The player's items: permanent stacks per item, timed entries that end at a UTC time,
// temporary entries of the level in play (never stored) and the list of background ids.
//
// The one manager is made by the start state and lives for the run. Its record is stored as
// one JSON text under "UserItemData"; changes only raise a save request, and the frame tick
// writes at most once per second of game clock. A save still pending is written at pause and at
// quit (WritePendingSave), so an item bought just before the application stops is not lost.
// The cloud copy is the compact form of ConvertToCloudData.
//
// The item operations are static and act on the one manager, so callers write
// GameUserItemManager::GetItemCount(item) or go through Instance(); without a manager reads give
// nothing and changes are refused with an error line.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/json/Json.h"
#include "framework/settings/records/GameEnums.h"
#include "framework/tools/text/DotNet.h"
#include "framework/kernel/GameSingleton.h"

class GameUserItemManager : public GameSingleton<GameUserItemManager> {
public:
    static constexpr const char* kClassName = "GameUserItemManager";
    static constexpr const char* kStoreKey = "UserItemData";
    // Where a stored record that cannot be read is moved, so nothing of it is lost.
    static constexpr const char* kBadStoreKey = "UserItemData_Bad";

    enum class UserItemType : int { Normal = 0, Time = 1, FreeBox = 2 };

    struct GameUserItem {
        GameItem Item = GameItem::None;
        int Count = 0;
        UserItemType Type = UserItemType::Normal;
        // UTC end of a Time entry; the minimum date-time (0 ticks) on other entries.
        DateTime EndTime{};
        // Time left on a Time entry (zero once its end has passed); zero for other entries.
        double LeftTimeSeconds() const;
    };

    struct UserItemData {
        std::vector<GameUserItem> m_normalItems;
        std::vector<GameUserItem> m_timerItems;
        std::vector<int> m_backGroundIds;
    };

    // The compact cloud form: one I per entry, t1 item, t2 type, c count, e end time in ticks.
    struct I {
        int t1 = 0;
        int t2 = 0;
        int c = 0;
        std::int64_t e = 0;
    };
    struct D {
        std::vector<I> n;
        std::vector<I> t;
        std::vector<int> b;
    };

    GameUserItemManager();

    // Reads the stored record (an empty one when the key is absent or empty). A text that does not
    // parse is moved to "UserItemData_Bad" and the key left empty, so a cloud copy can restore it.
    void ReloadItemData();
    // Replaces the record with the one in the text (the cloud's, converted) and requests a save;
    // an empty text does nothing, a text that does not parse is refused with an error line.
    void ReloadItemData(std::string_view data);
    void ClearUserItem();

    // The entry a use would take from: a temporary one first, then the timed one with the least
    // time left (earlier on ties; an expired, not yet swept entry counts as none left), then the
    // normal stack; null when the item has no entry with a count above 0.
    static GameUserItem* GetItem(GameItem item);
    static void AddTemporaryItem(GameItem item, int count = 1);
    static void ClearTemporaryItem();
    // Adds to the normal stack (timeLimit below 1) or appends a timed entry ending timeLimit
    // minutes from now. A count below 1, or an item outside the catalogue, is refused.
    static void AddItem(GameItem item, int count = 1, int timeLimit = 0, std::string_view source = "");
    // Normal plus timed counts, plus temporary ones while the level state is current.
    static int GetItemCount(GameItem item);
    static void AddBackGround(int id, std::string_view source = "");
    static std::vector<int>* GetBackGroundList();
    static int GetNormalItemCount();
    static int GetTotalItemCount();
    // Takes `count` from the entry GetItem chooses; false (nothing changed) when that entry holds
    // fewer. A count below 1 is refused.
    static bool UseItem(GameItem item, int count = 1, std::string_view source = "");

    // Once a frame: the expiry sweep every 60 s of the Timer clock and the throttled save.
    void Update();
    void Save();
    // Writes a pending save now (pause, quit, and a write batch that must hold the change).
    void WritePendingSave();

    static void LogAddItemEvent(GameItem item, int count, int timeLimit, std::string_view source);
    static void LogUseItemEvent(GameItem item, int count, std::string_view source, UserItemType userItemType);

    // Stored text to compact cloud text; empty when the stored text gives no record.
    static std::string ConvertToCloudData(std::string_view data);
    // Compact cloud text to stored text; empty when it gives no record. Entries with an unknown
    // item or type, a negative count or an end time outside the calendar are dropped.
    static std::string ConverToClientData(std::string_view data);

    // The enumeration name of an item ("ItemPreGame_Bomb"); "None" outside the catalogue.
    static std::string ItemName(GameItem item);

    engine::Event<const std::vector<GameUserItem>&> OnItemTimeOut;
    UserItemData userItemDatas;
    std::vector<GameUserItem> m_temporaryItem;
    std::vector<GameUserItem> m_removeItems;
    float lastUpdateTime = 0.0f;
    bool isLoaded = false;
    int m_saveRequestCount = 0;
    float m_saveTime = 0.0f;

private:
    void RequestSave() { ++m_saveRequestCount; }
};

// The stored form: {"m_normalItems": [...], "m_timerItems": [...], "m_backGroundIds": [...]},
// each entry {"Item", "Count", "Type", "EndTime"} with the end time in ticks.
void to_json(engine::Json& json, const GameUserItemManager::GameUserItem& item);
void from_json(const engine::Json& json, GameUserItemManager::GameUserItem& item);
void to_json(engine::Json& json, const GameUserItemManager::UserItemData& data);
void from_json(const engine::Json& json, GameUserItemManager::UserItemData& data);
