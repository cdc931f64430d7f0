#pragma once
// The product catalogue of the store (PurchaseSetting) and the per-country price ratios
// (CurrencyPriceConfig): two records among the built-in resources, loaded by the platform layer's
// start (not by the game's record loader), each replaceable by a remote flag of its name.
//
// Products are named everywhere by their purchase code; the store knows them by purchaseId,
// which may hold "{Package}": the first read of the product list puts the platform's package
// name in its place once (SetPackageName gives it before that read).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Json.h"
#include "framework/settings/WFSetting.h"

class PurchaseSetting : public BuiltInSetting<PurchaseSetting> {
public:
    static constexpr const char* kClassName = "PurchaseSetting";
    static constexpr const char* kPackagePlaceholder = "{Package}";

    enum class PurchaseItemType { Consumable = 0, NonConsumable = 1, Subscription = 2 };

    struct PurchaseItem {
        int code = 0;
        std::string purchaseId;
        // Localisation key of the product's name.
        std::string name;
        // Shown before the store reports its own price text.
        std::string priceStr;
        // List price in US dollars.
        float price = 0.0f;
        PurchaseItemType type = PurchaseItemType::Consumable;
        std::string itemImgPath;
    };

    // One list per store; this build sells through the Android store only.
    std::vector<PurchaseItem> GooglePlay;
    std::vector<PurchaseItem> AppleStore;
    std::vector<PurchaseItem> WeChat;
    // True until the first read of the list has put the package name into the product ids.
    bool m_isFirest = true;

    // The package name that replaces "{Package}"; set by the loader before the first read.
    void SetPackageName(std::string name) { m_packageName = std::move(name); }

    // The product list in use (GooglePlay), its ids rewritten at the first call.
    const std::vector<PurchaseItem>& GetPurchaseItems();
    // The first product of that code, price (compared exactly) or store id; none without one.
    const PurchaseItem* GetPurchaseItem(int purchaseCode);
    const PurchaseItem* GetPurchaseItem(float price);
    const PurchaseItem* GetPurchaseItem(std::string_view purchaseId);
    bool HasPurchaseId(std::string_view purchaseId) { return GetPurchaseItem(purchaseId) != nullptr; }

private:
    std::string m_packageName;
};

class CurrencyPriceConfig : public BuiltInSetting<CurrencyPriceConfig> {
public:
    static constexpr const char* kClassName = "CurrencyPriceConfig";

    struct CurrencyPriceItem {
        std::string countryCode;
        float ratio = 1.0f;
    };

    // Only CurrencyPrice is read; a record without it has an empty list.
    std::vector<CurrencyPriceItem> CurrencyPrice;
    std::vector<CurrencyPriceItem> CurrencyPriceIOS;

    const std::vector<CurrencyPriceItem>& Config() const { return CurrencyPrice; }
    // The ratio of the first entry whose country code equals `countryCode` in upper case; none
    // for a blank code or a country the list lacks.
    std::optional<float> RatioOf(std::string_view countryCode) const;
};

HT_JSON_FIELDS(PurchaseSetting::PurchaseItem, code, purchaseId, name, priceStr, price, type, itemImgPath)
HT_JSON_FIELDS(PurchaseSetting, GooglePlay, AppleStore, WeChat)
HT_JSON_FIELDS(CurrencyPriceConfig::CurrencyPriceItem, countryCode, ratio)
HT_JSON_FIELDS(CurrencyPriceConfig, CurrencyPrice, CurrencyPriceIOS)
