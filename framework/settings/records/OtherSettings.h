#pragma once
// Setting records of teams, leaderboards, the piggy bank, the shop's daily gift, the room order,
// the A/B tests and the web build. Each is read from the asset of its class name in the game's
// data bundle.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/settings/WFSetting.h"
#include "framework/settings/records/RewardRecords.h"
#include "framework/tools/json/SerializableContainers.h"

// Team rules.
class TeamConfig : public GameSetting<TeamConfig> {
public:
    static constexpr const char* kClassName = "TeamConfig";
    int teamOpenLevel = 21;
    int teamCapacity = 20;
    int teamListLength = 15;
    // Money paid for creating a team.
    int createTeamPrice = 50;
    // Minutes between two lives requests; received lives allowed to wait before a new request.
    int livesInterval = 240;
    int livesLimit = 10;
    CommonReward joinReward{ResType::Coin, GameItem::ItemPreGame_Rainbow, 50, 0};
    CommonReward helpReward{ResType::Coin, GameItem::ItemPreGame_Rainbow, 5, 0};
    CommonReward battlePassGift{ResType::Money, GameItem::ItemPreGame_Rainbow, 10, 0};
    // Emblem sprites are logoHead + 0 .. logoCount - 1.
    std::string logoHead = "team_logo_";
    int logoCount = 10;

    // A capacity, list length or emblem count below 1 (a query limit of 0 would be refused).
    std::string ShapeError() const;
    // An asset that fails the check reads those fields as their defaults, one error line each.
    void OnRuntimeLoadComplete() override;
};

// Leaderboard limits.
class RankConfig : public GameSetting<RankConfig> {
public:
    static constexpr const char* kClassName = "RankConfig";
    int openLevel = 0;
    int limitCapacity = 10;
    int rankModifiedDay = 3;
    int teamWorldRankCapacity = 100;
    int teamLocalRankCapacity = 100;
    int playerWorldRankCapacity = 300;
    int playerLocalRankCapacity = 300;
    int playerCityRankCapacity = 100;
    int countryWorldRankCapacity = 300;
    int countryLocalRankCapacity = 100;
    int limitRankLevel = 20;

    // The sizes a list or a query limit takes that are below 1 (a query refuses such a limit);
    // empty when every one is at least 1.
    std::string ShapeError() const;

protected:
    // A loaded record with such a size reads that size as its default, one line each.
    void OnRuntimeLoadComplete() override;
};

// The piggy bank: opening stage, the fill fraction from which it can be bought, and per bank
// level its capacity in money and the won stages that fill it.
class PiggyBankConfig : public GameSetting<PiggyBankConfig> {
public:
    static constexpr const char* kClassName = "PiggyBankConfig";
    int openLevel = 30;
    float buyPercent = 0.6f;
    std::vector<int> maxReward{1000, 2000, 6000};
    std::vector<int> needLevel{20, 25, 40};

    // Why the record cannot drive the bank (arrays empty or of unequal length, an entry below 1,
    // buyPercent outside (0, 1]); empty when it can.
    std::string ShapeError() const;

protected:
    // A loaded record of a bad shape gives way to the packaged asset's, and to the defaults when
    // that one is bad too.
    void OnRuntimeLoadComplete() override;
};

// The shop's free daily gift: index = day of the week (Sunday 0) in even weeks, + 7 in odd weeks.
class ShopDailyGiftConfig : public GameSetting<ShopDailyGiftConfig> {
public:
    static constexpr const char* kClassName = "ShopDailyGiftConfig";
    // A fortnight of gifts.
    static constexpr std::size_t kGiftCount = 14;
    int openLevel = 0;
    std::vector<CommonReward> rewards = std::vector<CommonReward>(7);

    // The record holds one gift for every day of the fortnight; without it the gift stays off.
    bool HasEveryGift() const { return rewards.size() == kGiftCount; }

protected:
    // A loaded record without 14 gifts gives way to the packaged asset's; when that one lacks
    // them too, the record stays as read and the gift stays off.
    void OnRuntimeLoadComplete() override;
};

// A room order: room ids in opening order; position = room index.
struct RoomOrder {
    std::vector<int> orders;
};

// The packaged room order (also the rooms whose bundles ship with the game) and the user's order.
class RoomOrderConfig : public GameSetting<RoomOrderConfig> {
public:
    static constexpr const char* kClassName = "RoomOrderConfig";
    std::vector<int> roomIndexA;
    RoomOrder localRoomOrder;

    // A configured room as the top-up weighs it.
    struct RoomScore {
        int id = 0;
        int roomScore = 0;
    };

    // The player's room order: the stored "UserLocalRoomOrder" when it holds one, else the
    // packaged order; an order without entries takes the packaged rooms in order. A stored
    // order that does not parse is logged and the packaged one is used. Then the order is
    // topped up to the released room count from the configured rooms (CheckLocalRoomCount).
    void Init(int maxRoomCount, const std::vector<RoomScore>& configuredRooms);
    // Drops repeated ids (the first stays); when the order is shorter than maxRoomCount, appends
    // the configured rooms not in it whose score is 1 or more, highest score first, and stores
    // the order (also when too few rooms could be appended, which is logged).
    void CheckLocalRoomCount(int maxRoomCount, const std::vector<RoomScore>& configuredRooms);
    // The room id at a position of the player's order; an index outside the released rooms
    // (maxRoomCount) or past the order logs and gives the first room's id (1 when the order is
    // empty).
    int GetRoomId(int index) const;
    // The position of the first occurrence of a room id in the order; -1 (logged) when absent.
    int GetRoomIndex(int roomId) const;
    // The index is inside the released rooms and the order, so GetRoomId answers its own room.
    bool HasRoomIndex(int index) const;
    // The room ships with the application (its bundles are in the package).
    bool IsInPackageRoom(int roomId) const;
};

// The A/B test registry: each player's group in every running test, drawn the first time it is
// asked for, kept for good in the store ("UserTestDic", "EventTestDic") and reported to the
// second event-analytics service. The descriptor types live here beside the record that lists
// them; the operations are the game's platform services (services/ABTestManager.cpp), which
// store the groups and report them.
//
// Callers ask IsABTesting<T>() first and GetABTestGroup<T>() only when it is true, so that a
// player outside a test never has a group drawn.
class ABTestManager {
public:
    // User: the group is kept for good. Event: it is dropped when the test leaves the settings.
    enum class TestType { User = 0, Event = 1 };

    // One running test: its name (the key of the stored group), kind, number of groups and the
    // first build whose players take part.
    class ABTestHelper {
    public:
        virtual ~ABTestHelper() = default;
        // The class name that a settings text gives for the descriptor.
        virtual const char* ClassName() const = 0;

        std::string TestName;
        ABTestManager::TestType TestType = ABTestManager::TestType::User;
        int GroupCount = 2;
        int FirstVersion = 0;

    protected:
        ABTestHelper() = default;
        ABTestHelper(const ABTestHelper&) = default;
        ABTestHelper& operator=(const ABTestHelper&) = default;
    };

    // Test name -> group; stored as {"keys": [...], "values": [...]}.
    class UserTestDic : public SerializableDictionary<std::string, int> {
    public:
        UserTestDic() = default;
    };
    class EventTestDic : public SerializableDictionary<std::string, int> {
    public:
        EventTestDic() = default;
    };

    // At game start, once the setting records have loaded: drops the stored event-test groups
    // whose test has left the settings.
    static void Init();

    // By test class T (derived from ABTestHelper).
    // A descriptor of class T runs and the player's first installed build is at least its
    // FirstVersion.
    template <class T>
    static bool IsABTesting() { return Takes(GetConfig<T>()); }
    // The player's group in T's test, drawn and stored first when there is none; 0 without a
    // descriptor of class T.
    template <class T>
    static int GetABTestGroup() { return GroupOf(GetConfig<T>()); }
    template <class T>
    static int GetUserTestGroup() { return UserGroupOf(GetConfig<T>()); }
    template <class T>
    static int GetEventTestGroup() { return EventGroupOf(GetConfig<T>()); }
    // The first descriptor of class T in the settings, or null.
    template <class T>
    static const T* GetConfig();

    // By test name.
    static const ABTestHelper* GetConfig(std::string_view testName);
    // The stored group of the named test; nothing is drawn. 0 without a descriptor or a group.
    static int GetABTestGroup(std::string_view testName);
    // Developer override: a user test changes only an already drawn group to another valid one;
    // an event test takes any valid group. Whether a group was set.
    static bool SetABTestGroup(std::string_view testName, int group);
    static std::vector<std::string> GetUserTestList();
    static std::vector<std::string> GetEventTestList();
    // The reported form of the event groups: "name_group" per entry.
    static std::vector<std::string> GetEventTestListToTA();
    // A uniform group in [0, groupCount); 0 for a count below 1 (logged).
    static int CreateRandomGroup(int groupCount);
    static void CheckClearEventTest();

    // The stored dictionaries, read from the store on first use in a run and written back on
    // every change.
    static UserTestDic& userTestDic();
    static EventTestDic& eventTestDic();
    static void LoadUserTestDic();
    static void SaveUserTestDic();
    static void LoadEventTestDic();
    static void SaveEventTestDic();
    static void SetUserTestToTA();
    static void SetEventTestToTA();
    // Forgets the cached dictionaries, so that the next use reads the store as a new run does.
    static void ResetCache();

private:
    static bool Takes(const ABTestHelper* config);
    static int GroupOf(const ABTestHelper* config);
    static int UserGroupOf(const ABTestHelper* config);
    static int EventGroupOf(const ABTestHelper* config);
};

// The add-step offer's test.
class ABTest_AdsAddStep final : public ABTestManager::ABTestHelper {
public:
    static constexpr const char* kClassName = "ABTest_AdsAddStep";
    ABTest_AdsAddStep() { GroupCount = 2; }
    const char* ClassName() const override { return kClassName; }
};

// The A/B tests that run. In its text each descriptor names its class in a "$type" member
// ({"$type": "ABTest_AdsAddStep", "TestName": ..., ...}); a descriptor of a class that the
// program does not know is left out with an error line.
class ABTestSettingData : public GameSetting<ABTestSettingData> {
public:
    static constexpr const char* kClassName = "ABTestSettingData";

    ABTestSettingData() = default;
    ABTestSettingData(const ABTestSettingData& other);
    ABTestSettingData& operator=(const ABTestSettingData& other);
    ABTestSettingData(ABTestSettingData&&) = default;
    ABTestSettingData& operator=(ABTestSettingData&&) = default;

    std::vector<std::unique_ptr<ABTestManager::ABTestHelper>> ABTests;
};

void to_json(engine::Json& j, const ABTestSettingData& value);
void from_json(const engine::Json& j, ABTestSettingData& value);

template <class T>
const T* ABTestManager::GetConfig() {
    const ABTestSettingData* settings = ABTestSettingData::Instance();
    if (!settings) return nullptr;
    for (const auto& test : settings->ABTests) {
        if (const auto* typed = dynamic_cast<const T*>(test.get())) return typed;
    }
    return nullptr;
}

// Settings of a web build; nothing reads them on this platform.
class WebGLSettingData : public GameSetting<WebGLSettingData> {
public:
    static constexpr const char* kClassName = "WebGLSettingData";
    std::string WeChatAppId;
    std::string WeChatAppSecret;
};

HT_JSON_FIELDS(TeamConfig, teamOpenLevel, teamCapacity, teamListLength, createTeamPrice, livesInterval, livesLimit,
               joinReward, helpReward, battlePassGift, logoHead, logoCount)
HT_JSON_FIELDS(RankConfig, openLevel, limitCapacity, rankModifiedDay, teamWorldRankCapacity, teamLocalRankCapacity,
               playerWorldRankCapacity, playerLocalRankCapacity, playerCityRankCapacity, countryWorldRankCapacity,
               countryLocalRankCapacity, limitRankLevel)
HT_JSON_FIELDS(PiggyBankConfig, openLevel, buyPercent, maxReward, needLevel)
HT_JSON_FIELDS(ShopDailyGiftConfig, openLevel, rewards)
HT_JSON_FIELDS(RoomOrder, orders)
HT_JSON_FIELDS(RoomOrderConfig, roomIndexA, localRoomOrder)
HT_JSON_FIELDS(WebGLSettingData, WeChatAppId, WeChatAppSecret)
