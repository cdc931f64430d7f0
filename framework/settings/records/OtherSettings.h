#pragma once
// Setting records of teams, leaderboards, the piggy bank, the shop's daily gift, the room order,
// the A/B tests and the web build. Each is read from the asset of its class name in the game's
// data bundle.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "framework/settings/WFSetting.h"
#include "framework/settings/records/RewardRecords.h"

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

    // The player's room order: the stored "UserLocalRoomOrder" when it holds one, else the
    // packaged order; an order without entries takes the packaged rooms in order. A stored
    // order that does not parse is logged and the packaged one is used.
    void Init();
    // The room id at a position of the player's order; an index outside the order logs and
    // gives the first room's id (1 when the order is empty).
    int GetRoomId(int index) const;
    // The room ships with the application (its bundles are in the package).
    bool IsInPackageRoom(int roomId) const;
};

// The A/B test descriptors' types. The registry's operations come with the A/B tests themselves.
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
