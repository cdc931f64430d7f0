/*
 * Collects the shared parts of a simulator report as ordered JSON, reading the preference store,
 * the SDK log, the hearts and the purchase state at the moment of the call. The functions do not
 * depend on each other, so a report can take them in any order.
 */
#include "tools/simkit/SimReport.h"

#include <limits>
#include <string>

#include "economy/HeartManager.h"
#include "economy/purchase/PurchaseManager.h"
#include "engine/sdk/SdkLog.h"
#include "engine/sdk/StoreService.h"
#include "engine/store/PlayerPrefs.h"
#include "services/WrenfoldPlugin.h"

namespace simkit {

namespace {

// The match is a case-sensitive substring test, so a key such as "authToken" or "tokenCount"
// counts as secret wherever the word stands in it.
bool IsSecretKey(const std::string& key) {
    for (const char* word : {"Secret", "secret", "Token", "token", "Password", "password"}) {
        if (key.find(word) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

engine::OrderedJson StoreContent() {
    engine::OrderedJson store = engine::OrderedJson::object();
    // Returned as the default when a key holds no string. An empty default would not do, since a
    // stored empty string could not be told from a missing one.
    static const std::string kAbsent = "\x7f<absent>";
    for (const std::string& key : engine::PlayerPrefs::Keys()) {
        // Secrets and tokens are shown as present only, never in the clear.
        if (IsSecretKey(key)) {
            store[key] = "(secret)";
            continue;
        }
        const std::string text = engine::PlayerPrefs::GetString(key, kAbsent);
        if (text != kAbsent) {
            store[key] = text;
            continue;
        }
        // The int is read twice with opposite defaults. A stored 5 gives 5 both times; a key
        // without an int gives the smallest and then the largest int, which differ, so it is read
        // as a float.
        const int low = engine::PlayerPrefs::GetInt(key, std::numeric_limits<int>::min());
        if (low == engine::PlayerPrefs::GetInt(key, std::numeric_limits<int>::max())) store[key] = low;
        else store[key] = engine::PlayerPrefs::GetFloat(key);
    }
    return store;
}

engine::OrderedJson SdkLog() {
    engine::OrderedJson sdk = engine::OrderedJson::array();
    for (const auto& entry : engine::SdkLog::Entries()) sdk.push_back(entry.service + ": " + entry.action);
    return sdk;
}

engine::OrderedJson Hearts() {
    engine::OrderedJson hearts = engine::OrderedJson::object();
    hearts["count"] = HeartManager::GetHeartCount();
    hearts["max"] = HeartManager::MaxHeartCount;
    return hearts;
}

engine::OrderedJson Purchases() {
    engine::OrderedJson purchases = engine::OrderedJson::object();
    const PurchaseManager* manager = WrenfoldPlugin::Purchase();
    purchases["totalPurchase"] = PurchaseManager::TotalPurchase();
    // Without a purchase manager the two values read from it become 0 and an empty text, so the
    // report keeps the same fields either way.
    purchases["totalPayByConfigPrice"] = manager ? manager->TotalPayByConfigPrice() : 0.0f;
    purchases["purchaseCount"] = PurchaseManager::PurchaseCount();
    purchases["lastPurchaseItem"] = manager ? manager->LastPurchaseItem() : std::string();
    engine::OrderedJson pending = engine::OrderedJson::array();
    engine::OrderedJson granted = engine::OrderedJson::array();
    // The two tests are separate, so one order can appear in both lists or in neither.
    for (const std::string& id : PurchaseManager::JournalOrderIds()) {
        if (PurchaseManager::HasPendingRecord(id)) pending.push_back(id);
        if (PurchaseManager::HasGrantedMark(id)) granted.push_back(id);
    }
    purchases["pending"] = pending;
    purchases["granted"] = granted;
    engine::OrderedJson ledger = engine::OrderedJson::array();
    for (const auto& order : engine::StoreService::Ledger()) {
        ledger.push_back({{"orderId", order.orderId}, {"productId", order.productId}, {"finishes", order.finishes}});
    }
    purchases["ledger"] = ledger;
    return purchases;
}

}  // namespace simkit
