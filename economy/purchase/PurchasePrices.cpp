// The price texts of buy buttons: the store's localised text, and the crossed-out price before a
// discount computed from it with the store's currency symbol and spacing kept.

#include <cctype>
#include <cmath>
#include <optional>
#include <regex>

#include "economy/purchase/PurchaseManager.h"
#include "engine/sdk/StoreService.h"
#include "framework/settings/records/PurchaseSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "services/Analytics.h"
#include "services/WrenfoldPlugin.h"

namespace {

constexpr const char* kTag = PurchaseManager::TAG;
constexpr const char* kConvertError = "折扣价格转换错误：";

bool Blank(const std::string& text) {
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    return true;
}

const PurchaseSetting::PurchaseItem* Product(int purchaseCode) {
    PurchaseSetting* catalogue = PurchaseSetting::Instance();
    const PurchaseSetting::PurchaseItem* item = catalogue ? catalogue->GetPurchaseItem(purchaseCode) : nullptr;
    if (!item) GameDebug::LogError(kTag, "the catalogue has no product of code " + std::to_string(purchaseCode) + "; no price text");
    return item;
}

// Every run of digits (with one decimal point) of the text, joined: "1,234.56" gives "1234.56".
std::string Digits(const std::string& text) {
    static const std::regex number(R"(\d+\.?\d*)");
    std::string out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
        out += it->str();
    return out;
}

// The price before a discount in the store text's own form; none (with the reason) when the text
// holds no usable number. `discount` divides the rounded-up price in single precision, as the
// price texts always have; 0 doubles it instead.
std::optional<std::string> BeforeDiscount(const std::string& storeText, float discount, std::string& why) {
    const std::string digits = Digits(storeText);
    const std::optional<float> price = ParseFloat(digits);
    if (!price) {
        why = "no number in \"" + storeText + "\"";
        return std::nullopt;
    }
    // A price beyond an int cannot come from a store; the conversions would be undefined.
    const float rounded = std::ceil(*price);
    if (!(rounded >= 0.0f && rounded <= 1.0e9f)) {
        why = "price " + digits + " out of range";
        return std::nullopt;
    }
    const int ceiled = static_cast<int>(rounded);
    const double full = discount > 0.0f ? double(float(ceiled) / discount) : 2.0 * double(ceiled);
    if (!std::isfinite(full) || full > 2147483647.0) {
        why = "price " + digits + " out of range";
        return std::nullopt;
    }
    const int whole = static_cast<int>(std::trunc(full));
    const std::string newPrice = FormatFloat(float(whole) - 0.01f);
    const std::string shown = PurchaseManager::FormatMoney(digits);
    std::string out = storeText;
    if (const auto at = out.find(shown); at != std::string::npos) {
        out.replace(at, shown.size(), PurchaseManager::FormatMoney(newPrice));
        return out;
    }
    if (const auto at = out.find(digits); at != std::string::npos) {
        out.replace(at, digits.size(), newPrice);
        return out;
    }
    why = "\"" + digits + "\" is not in \"" + storeText + "\"";
    return std::nullopt;
}

void ReportOncePerDay(const std::string& why, const std::string& storeText) {
    if (!WrenfoldPlugin::StartPerDayLogic("LogFormAtError")) return;
    GA::LogEvent("FormAtError");
    GameDebug::LogError(kTag, kConvertError + why + " real str = " + storeText);
}

}  // namespace

std::string PurchaseManager::GetStorePurchaseString(int purchaseCode) const {
    const PurchaseSetting::PurchaseItem* item = Product(purchaseCode);
    if (!item) return {};
    if (ApiState() == PurchaseApiState::InitSuccess) {
        std::string text = engine::StoreService::PriceText(item->purchaseId);
        if (!Blank(text)) return text;
    }
    return item->priceStr;
}

std::string PurchaseManager::GetStoreBeforeDiscountString(int purchaseCode, float discount) const {
    const PurchaseSetting::PurchaseItem* item = Product(purchaseCode);
    if (!item) return {};
    const std::string storeText = GetStorePurchaseString(purchaseCode);
    // A discount of 0 (a gift without one) would divide by zero: the plain price is shown.
    if (!(discount > 0.0f) || !std::isfinite(discount)) {
        GameDebug::LogError(kTag, "discount " + FormatFloat(discount) + " of product " + std::to_string(purchaseCode) +
                                      " is not above 0; the store price is shown");
        return storeText;
    }
    std::string why;
    if (auto text = BeforeDiscount(storeText, discount, why)) return *text;
    GameDebug::LogError(kTag, kConvertError + why);
    ReportOncePerDay(why, storeText);
    return FormatFixed2(GetRealUSDPrice(item->price) / discount);
}

std::string PurchaseManager::GetStoreBeforeDiscountString(int purchaseCode) const {
    const PurchaseSetting::PurchaseItem* item = Product(purchaseCode);
    if (!item) return {};
    const std::string storeText = GetStorePurchaseString(purchaseCode);
    std::string why;
    if (auto text = BeforeDiscount(storeText, 0.0f, why)) return *text;
    ReportOncePerDay(why, storeText);
    return FormatFixed2(GetRealUSDPrice(item->price) * 2.0f);
}

std::string PurchaseManager::FormatMoney(const std::string& money) {
    std::string sign;
    std::string text = money;
    if (text.find('-') != std::string::npos) {
        sign = "-";
        text = text.substr(1);
    }
    const std::size_t dot = text.find('.');
    const std::string integer = text.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot);
    if (integer.size() < 4) return sign + integer + fraction;
    const std::string head = integer.substr(0, integer.size() - 3);
    return sign + (head.size() > 3 ? FormatMoney(head) : head) + "," + integer.substr(integer.size() - 3) + fraction;
}
