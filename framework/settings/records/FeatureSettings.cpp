/*
 * Turns loaded setting records into answers for the game and checks that their data can be used.
 * Each ShapeError returns the first problem it meets as text. GetItem and TryGetRemoteConfig both
 * parse the JSON of a remote flag and refuse it with an error line when ShapeError finds a
 * problem; the first uses the result for one call, while the second copies it into the loaded
 * record, where later GetConfig calls read it. The shop methods join an entry to its stored
 * purchase counter and its catalogue product.
 */
#include "framework/settings/records/FeatureSettings.h"

#include <cmath>
#include <utility>

#include "framework/data/DB.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/records/PurchaseSettings.h"

std::optional<RetryAdsRewardConfig::RetryAdsRewardItem> RetryAdsRewardConfig::GetItem(int loseTime) const {
    // The remote list is read again at every call, so a changed flag applies at once.
    const std::string remote = CloudFlag::GetString(kRemoteFlag);
    std::optional<RetryAdsRewardConfig> remoteRecord;
    if (!remote.empty()) {
        try {
            // An exception or a parse that yields no record both leave remoteRecord empty, so the
            // lookup goes on with the record's own list; only the exception is logged.
            remoteRecord = WFJson::FromEngineJson<RetryAdsRewardConfig>(remote);
        } catch (const std::exception& e) {
            GameDebug::LogError(kClassName, std::string("the remote flag ") + kRemoteFlag + " does not parse (" +
                                                e.what() + "); the record's own list is used");
        }
    }
    if (remoteRecord) {
        const std::string error = remoteRecord->ShapeError();
        if (!error.empty()) {
            GameDebug::LogError(kClassName, std::string("the remote flag ") + kRemoteFlag + " is refused: " + error +
                                                "; the record's own list is used");
            remoteRecord.reset();
        }
    }
    // Binds to one of the two vectors without a copy. remoteRecord lives until the method returns
    // and a match is returned by value, so the caller holds nothing that points into it.
    const std::vector<RetryAdsRewardItem>& list = remoteRecord ? remoteRecord->config : config;
    for (const RetryAdsRewardItem& item : list) {
        if (item.loseTime == loseTime) return item;
    }
    // The fallback comes from the record's own list even when the remote one was searched. With
    // remote entries for 2 and 4 failures and own entries for 3 and 5, loseTime 3 finds no match
    // and gives the own entry for 5. That entry is the last by position, whatever its loseTime;
    // calling back() on an empty vector would be undefined.
    if (config.empty()) {
        GameDebug::LogError(kClassName, "no entry for " + std::to_string(loseTime) +
                                            " failures and the record's list is empty");
        return std::nullopt;
    }
    return config.back();
}

std::string RetryAdsRewardConfig::ShapeError() const {
    if (config.empty()) return "config holds no reward";
    for (const RetryAdsRewardItem& item : config) {
        const std::string which = "the reward for " + std::to_string(item.loseTime) + " failures";
        // A step of 0 passes. Repeated loseTime values pass too, and GetItem then takes the first
        // of them.
        if (item.step < 0) return which + " has a negative step";
    }
    return {};
}

std::string AddStepSettingData::ShapeError() const {
    // Tested apart because the loop below would let an empty list through. With {3, 0} the loop
    // reports entry 1, counting from 0.
    if (StepCount.empty()) return "StepCount holds no entry";
    for (std::size_t i = 0; i < StepCount.size(); ++i)
        if (StepCount[i] < 1) return "StepCount entry " + std::to_string(i) + " is below one step";
    return {};
}

std::string AddStepDrawSetting::ShapeError() const {
    for (const auto* table : {&m_configs, &m_adsConfigs}) {
        // The address tells which table is being checked, so the message can name it.
        const char* name = table == &m_configs ? "m_configs" : "m_adsConfigs";
        if (table->size() != kSectorCount)
            return std::string(name) + " holds " + std::to_string(table->size()) + " sectors, not " +
                   std::to_string(kSectorCount);
        // Negative weights count as 0, so they can't cancel positive ones: weights 5 and -10 total
        // 5 and pass. The wide type keeps eight large int weights from overflowing the sum.
        long long total = 0;
        for (const RandomCommonReward& sector : *table) total += sector.weight > 0 ? sector.weight : 0;
        if (total <= 0) return std::string(name) + " has no sector with a weight above 0";
    }
    return {};
}

std::string GameWinLittleGameConfig::ShapeError() const {
    // Holds pointers to the members, so no array is copied for the check.
    const std::pair<const char*, const std::vector<float>*> arrays[] = {
        {"normalConfig", &normalConfig},   {"vipNormalConfig", &vipNormalConfig},
        {"hardConfig", &hardConfig},       {"vipHardConfig", &vipHardConfig},
        {"veryHardConfig", &veryHardConfig}, {"vipVeryHardConfig", &vipVeryHardConfig}};
    for (const auto& [name, values] : arrays) {
        if (values->size() != 3)
            return std::string(name) + " holds " + std::to_string(values->size()) + " multipliers, not 3";
        // NaN compares false with 0.0f, so the sign test alone would let it through; isfinite
        // refuses it, and infinity as well. A multiplier of 0 passes.
        for (float v : *values)
            if (!std::isfinite(v) || v < 0.0f) return std::string(name) + " holds a multiplier that is negative or not a number";
    }
    return {};
}

std::string BeginnerGiftRewardsSettingData::ShapeError() const {
    // Extra packs are accepted; only a shorter chain is refused.
    if (purchaseData.size() >= kPackCount) return {};
    return "purchaseData holds " + std::to_string(purchaseData.size()) + " packs, fewer than " +
           std::to_string(kPackCount);
}

// The counter is keyed by order and not by shopItemId, so entries with the same order share one
// count, and changing an entry's order makes it read another counter.
int ShopItemConfig::ShopItem::GetBuyCount() const { return DB::GetInt("BuyCount" + std::to_string(order), 0); }

bool ShopItemConfig::ShopItem::LimitCheck() const {
    // Without this exit an unlimited entry would compare its count with 0 and look sold out at
    // once. With buyCount 2, a stored count of 1 is still open and 2 is at the limit.
    if (buyCount == 0) return false;
    return GetBuyCount() >= buyCount;
}

std::string ShopItemConfig::ShopItem::GetItemName() const {
    PurchaseSetting* catalogue = PurchaseSetting::Instance();
    // A catalogue that is not loaded and an unknown purchaseCode both end as a null product, so
    // one error path covers them.
    const PurchaseSetting::PurchaseItem* product = catalogue ? catalogue->GetPurchaseItem(purchaseCode) : nullptr;
    if (!product) {
        GameDebug::LogError("ShopItemConfig", "shop entry " + std::to_string(shopItemId) + " has no catalogue product " +
                                                  std::to_string(purchaseCode) + "; no name");
        return {};
    }
    return LocalizationManager::GetLocalizationStr(product->name);
}

const ShopItemConfig::ShopItem* ShopItemConfig::GetShopItem(int shopItemId) {
    const ShopItemConfig* catalogue = Instance();
    if (!catalogue) return nullptr;
    // The result points into the loaded record, so it must not be kept past a reload or a change
    // of ShopItems. ShopItemsTest is not searched.
    for (const ShopItem& item : catalogue->ShopItems) {
        if (item.shopItemId == shopItemId) return &item;
    }
    return nullptr;
}

float GameWinLittleGameConfig::GetConfig(int difficuty, int level, bool isVip) const {
    const std::vector<float>* values = nullptr;
    // Difficulty and isVip pick the array, then the position picks the entry: difficulty 1, vip,
    // position 4 reads vipHardConfig[1].
    switch (difficuty) {
        case 0: values = isVip ? &vipNormalConfig : &normalConfig; break;
        case 1: values = isVip ? &vipHardConfig : &hardConfig; break;
        case 2: values = isVip ? &vipVeryHardConfig : &veryHardConfig; break;
        default: return 1.0f;
    }
    // The bar's five positions mirror around the middle: 1 and 5, 2 and 4, then 3.
    int index = -1;
    if (level == 1 || level == 5) index = 0;
    if (level == 2 || level == 4) index = 1;
    if (level == 3) index = 2;
    if (index < 0) return 1.0f;
    // ShapeError is not run here, so an array shorter than three values is caught at this point
    // instead of being read past its end.
    if (std::size_t(index) >= values->size()) {
        GameDebug::LogError(kClassName, "the multiplier array of difficulty " + std::to_string(difficuty) +
                                            " holds fewer than three values; 1 is used");
        return 1.0f;
    }
    return (*values)[std::size_t(index)];
}

void GameWinLittleGameConfig::TryGetRemoteConfig() {
    // The values are written into the shared loaded record, so without one there is nothing to
    // update. A flag that is empty at a later call leaves the values copied earlier in place.
    GameWinLittleGameConfig* loaded = Instance();
    const std::string remote = CloudFlag::GetString(kRemoteFlag);
    if (!loaded || remote.empty()) return;
    try {
        auto parsed = WFJson::FromEngineJson<GameWinLittleGameConfig>(remote);
        if (!parsed) return;
        // The window indexes three multipliers per array: a remote record of any other shape is
        // refused whole, so the bar never mixes remote and asset values.
        const std::string error = parsed->ShapeError();
        if (!error.empty()) {
            GameDebug::LogError(kClassName, std::string("the remote flag ") + kRemoteFlag + " is refused: " + error +
                                                "; the multipliers stay as they are");
            return;
        }
        // Copying starts only after the whole record has passed, which is why no earlier step
        // writes to loaded.
        loaded->normalConfig = parsed->normalConfig;
        loaded->vipNormalConfig = parsed->vipNormalConfig;
        loaded->hardConfig = parsed->hardConfig;
        loaded->vipHardConfig = parsed->vipHardConfig;
        loaded->veryHardConfig = parsed->veryHardConfig;
        loaded->vipVeryHardConfig = parsed->vipVeryHardConfig;
    } catch (const std::exception& e) {
        GameDebug::LogError(kClassName, std::string("the remote flag ") + kRemoteFlag + " does not parse (" +
                                            e.what() + "); the multipliers stay as they are");
    }
}
