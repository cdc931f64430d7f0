#pragma once
// Setting records of the game's features outside the live events: the add-steps offers, the shop
// catalogue, the offers, the room-building rewards, the notice and the level-win mini-game.
// Each is read from the asset of its class name in the game's data bundle.

#include <optional>
#include <string>
#include <vector>

#include "framework/settings/WFSetting.h"
#include "framework/settings/records/RewardRecords.h"

// Steps granted by the out-of-steps window's ad offer: entry k for the (k+1)-th ad of the level,
// the last entry for every later one.
class AddStepSettingData : public GameSetting<AddStepSettingData> {
public:
    static constexpr const char* kClassName = "AddStepSettingData";
    std::vector<int> StepCount;

    // What makes the record unusable (no entry, or an entry below one step), or an empty text.
    std::string ShapeError() const;
};

// The step wheel: the sectors of spins paid with money and of spins paid by an ad. Entry 0 of
// m_configs is also the prize once the wheel's spin counter has reached its maximum.
class AddStepDrawSetting : public GameSetting<AddStepDrawSetting> {
public:
    static constexpr const char* kClassName = "AddStepDrawSetting";
    // The wheel has eight sectors.
    static constexpr std::size_t kSectorCount = 8;
    std::vector<RandomCommonReward> m_configs;
    std::vector<RandomCommonReward> m_adsConfigs;

    // What makes the record unusable (a table of other than eight sectors, or one whose weights
    // add up to 0), or an empty text.
    std::string ShapeError() const;
};

// Help after repeated failures of one stage: extra steps and boosters at the next start.
class RetryAdsRewardConfig : public GameSetting<RetryAdsRewardConfig> {
public:
    static constexpr const char* kClassName = "RetryAdsRewardConfig";
    // The remote flag that may carry a whole replacement list, read at every GetItem.
    static constexpr const char* kRemoteFlag = "RetryAdsRewardCloudConfig";

    struct RetryAdsRewardItem {
        int loseTime = 0;
        int step = 0;
        std::vector<GameItem> items;
    };
    std::vector<RetryAdsRewardItem> config;

    // The entry for a number of failures in a row: the first of the remote list (when the remote
    // flag holds a record that passes ShapeError) or of this record's list whose loseTime
    // matches; else the last entry of this record's list. None, with an error line, when nothing
    // matches and this list is empty.
    std::optional<RetryAdsRewardItem> GetItem(int loseTime) const;
    // What makes the record unusable (an empty list, or an entry with a negative step), or an
    // empty text.
    std::string ShapeError() const;
};

class ShopItemConfig : public GameSetting<ShopItemConfig> {
public:
    static constexpr const char* kClassName = "ShopItemConfig";
    // The shop id of the subscription entry.
    static constexpr int kSubscribeItemId = 13;

    // None: a single product; Shop: a package row; Gift: sold elsewhere, never listed.
    enum class PackageType { None = 0, Shop = 1, Gift = 2 };

    struct ShopItem {
        std::string editorName;
        int shopItemId = 0;
        int purchaseCode = 0;
        std::string headImgResName;
        // Purchase limit; 0 is unlimited.
        int buyCount = 0;
        // Suffix of the purchase counter key "BuyCount" + order; 0 keeps the entry out of the shop.
        int order = 0;
        bool displayDefault = false;
        PackageType packageType = PackageType::None;
        int bgType = 0;
        // Granted with the purchase, before the contents.
        std::vector<CommonReward> present;
        CommonRewards contents;

        // The stored purchase count "BuyCount" + order (0 when absent).
        int GetBuyCount() const;
        // Whether the purchase limit is reached; never for an unlimited entry.
        bool LimitCheck() const;
        // The localised name of the catalogue product of purchaseCode; empty without one.
        std::string GetItemName() const;
    };

    std::vector<ShopItem> ShopItems;
    std::vector<ShopItem> ShopItemsTest;

    // The first entry of the loaded catalogue with that id; none without one or without a
    // loaded catalogue.
    static const ShopItem* GetShopItem(int shopItemId);
    static const ShopItem* GetSubscribeItem() { return GetShopItem(kSubscribeItemId); }
};

// The beginner ad gift's rewards.
class BeginnerAdsGiftConfig : public GameSetting<BeginnerAdsGiftConfig> {
public:
    static constexpr const char* kClassName = "BeginnerAdsGiftConfig";
    CommonRewards commonRewards;
};

// The beginner money gift: its opening stage and the chain of packs.
class BeginnerGiftRewardsSettingData : public GameSetting<BeginnerGiftRewardsSettingData> {
public:
    static constexpr const char* kClassName = "BeginnerGiftRewardsSettingData";
    struct RewardItem {
        int discount = 0;
        float oldPrice = 0.0f;
        int purchaseCode = 0;
        std::vector<CommonReward> rewards;
    };
    // The chain needs its three packs: the first, the one after a purchase and the one after
    // the first ran out.
    static constexpr std::size_t kPackCount = 3;
    int openLevel = 0;
    std::vector<RewardItem> purchaseData;

    // What makes the record unusable (fewer than three packs), or an empty text.
    std::string ShapeError() const;
};

// Booster packages sold for money.
class BoosterPriceConfig : public GameSetting<BoosterPriceConfig> {
public:
    static constexpr const char* kClassName = "BoosterPriceConfig";
    enum class PackageType { Single = 0, Double = 1 };
    struct BoosterItem {
        GameItem item = GameItem::ItemPreGame_Rainbow;
        int count = 1;
    };
    struct BoosterPackage {
        int id = 0;
        std::string name;
        int price = 100;
        PackageType type = PackageType::Single;
        std::vector<BoosterItem> items;
    };
    std::vector<BoosterPackage> configList;
};

// Rewards of finishing a room: per room id, with a default.
class BuildProgressRewardSetting : public GameSetting<BuildProgressRewardSetting> {
public:
    static constexpr const char* kClassName = "BuildProgressRewardSetting";
    struct BuildProgressData {
        int roomId = 0;
        CommonRewards targets;
    };
    BuildProgressData DefaultData;
    std::vector<BuildProgressData> Datas;
};

// The subscription: hearts added to the maximum while subscribed, and the daily rewards.
class SubscriptionConfig : public GameSetting<SubscriptionConfig> {
public:
    static constexpr const char* kClassName = "SubscriptionConfig";
    int MaxHeartAdd = 1;
    CommonRewards DailyRewards;
};

// The notice window's title and text (isOpen and rewards are read by nothing).
class NoticeSettingData : public GameSetting<NoticeSettingData> {
public:
    static constexpr const char* kClassName = "NoticeSettingData";
    bool isOpen = false;
    std::string title;
    std::string noticeContent;
    std::vector<CommonReward> rewards;
};

// Multipliers of the level-win mini-game, by difficulty, with the vip arrays for subscribers.
class GameWinLittleGameConfig : public GameSetting<GameWinLittleGameConfig> {
public:
    static constexpr const char* kClassName = "GameWinLittleGameConfig";
    // The remote flag that may replace the six arrays each time a level loads.
    static constexpr const char* kRemoteFlag = "UIGameWinGameConfig";

    std::vector<float> normalConfig{0.0f, 0.0f, 0.0f};
    std::vector<float> vipNormalConfig{0.0f, 0.0f, 0.0f};
    std::vector<float> hardConfig{0.0f, 0.0f, 0.0f};
    std::vector<float> vipHardConfig{0.0f, 0.0f, 0.0f};
    std::vector<float> veryHardConfig{0.0f, 0.0f, 0.0f};
    std::vector<float> vipVeryHardConfig{0.0f, 0.0f, 0.0f};

    // The multiplier at a bar position 1 to 5 (mirrored around position 3) for a difficulty 0 to
    // 2; 1 for any other difficulty, for a position outside 1 to 5 and for an array too short.
    float GetConfig(int difficuty, int level, bool isVip) const;
    // Replaces the six arrays of the loaded record with those of the remote flag's record, when
    // the flag holds one that parses and passes ShapeError; otherwise nothing changes.
    static void TryGetRemoteConfig();
    // What makes the record unusable (an array of other than three multipliers, or a multiplier
    // that is negative or not a number), or an empty text.
    std::string ShapeError() const;
};

HT_JSON_FIELDS(AddStepSettingData, StepCount)
HT_JSON_FIELDS(AddStepDrawSetting, m_configs, m_adsConfigs)
HT_JSON_FIELDS(RetryAdsRewardConfig::RetryAdsRewardItem, loseTime, step, items)
HT_JSON_FIELDS(RetryAdsRewardConfig, config)
HT_JSON_FIELDS(ShopItemConfig::ShopItem, editorName, shopItemId, purchaseCode, headImgResName, buyCount, order,
               displayDefault, packageType, bgType, present, contents)
HT_JSON_FIELDS(ShopItemConfig, ShopItems, ShopItemsTest)
HT_JSON_FIELDS(BeginnerAdsGiftConfig, commonRewards)
HT_JSON_FIELDS(BeginnerGiftRewardsSettingData::RewardItem, discount, oldPrice, purchaseCode, rewards)
HT_JSON_FIELDS(BeginnerGiftRewardsSettingData, openLevel, purchaseData)
HT_JSON_FIELDS(BoosterPriceConfig::BoosterItem, item, count)
HT_JSON_FIELDS(BoosterPriceConfig::BoosterPackage, id, name, price, type, items)
HT_JSON_FIELDS(BoosterPriceConfig, configList)
HT_JSON_FIELDS(BuildProgressRewardSetting::BuildProgressData, roomId, targets)
HT_JSON_FIELDS(BuildProgressRewardSetting, DefaultData, Datas)
HT_JSON_FIELDS(SubscriptionConfig, MaxHeartAdd, DailyRewards)
HT_JSON_FIELDS(NoticeSettingData, isOpen, title, noticeContent, rewards)
HT_JSON_FIELDS(GameWinLittleGameConfig, normalConfig, vipNormalConfig, hardConfig, vipHardConfig, veryHardConfig,
               vipVeryHardConfig)
