/*
 * Looks up store products and per-country price ratios in lists that come from JSON records. Every
 * product lookup goes through GetPurchaseItems, so the package name is already in the ids when
 * they are compared, whichever lookup runs first. The pointers handed out point into the
 * GooglePlay vector and hold only until that list is changed.
 */
#include "framework/settings/records/PurchaseSettings.h"

#include <cctype>

#include "framework/tools/logging/GameDebug.h"

namespace {

constexpr const char* kTag = "PurchaseSetting";

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool Blank(std::string_view text) {
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

const std::vector<PurchaseSetting::PurchaseItem>& PurchaseSetting::GetPurchaseItems() {
    if (m_isFirest) {
        const std::string placeholder = kPackagePlaceholder;
        for (PurchaseItem& item : GooglePlay) {
            // The search goes on behind the inserted name, so text that came from the name is not
            // replaced again. With "a.b" as the name, "{Package}.coins" becomes "a.b.coins" and
            // the search resumes at index 3.
            for (std::size_t at = item.purchaseId.find(placeholder); at != std::string::npos;
                 at = item.purchaseId.find(placeholder, at + m_packageName.size())) {
                item.purchaseId.replace(at, placeholder.size(), m_packageName);
            }
            GameDebug::Log(kTag, "product " + std::to_string(item.code) + " = " + item.purchaseId);
        }
        m_isFirest = false;
    }
    return GooglePlay;
}

const PurchaseSetting::PurchaseItem* PurchaseSetting::GetPurchaseItem(int purchaseCode) {
    for (const PurchaseItem& item : GetPurchaseItems())
        if (item.code == purchaseCode) return &item;
    return nullptr;
}

const PurchaseSetting::PurchaseItem* PurchaseSetting::GetPurchaseItem(float price) {
    for (const PurchaseItem& item : GetPurchaseItems())
        if (item.price == price) return &item;
    return nullptr;
}

const PurchaseSetting::PurchaseItem* PurchaseSetting::GetPurchaseItem(std::string_view purchaseId) {
    for (const PurchaseItem& item : GetPurchaseItems())
        if (item.purchaseId == purchaseId) return &item;
    return nullptr;
}

std::optional<float> CurrencyPriceConfig::RatioOf(std::string_view countryCode) const {
    // Without this test an empty code would match a list entry whose own country code is empty.
    if (Blank(countryCode)) return std::nullopt;
    const std::string wanted = Upper(countryCode);
    for (const CurrencyPriceItem& item : CurrencyPrice)
        if (Upper(item.countryCode) == wanted) return item.ratio;
    return std::nullopt;
}
