#pragma once
// A purchase facade for tests that only need the totals or its order events: made on first use
// (unless the platform layer's start made one) and dropped by Reset.

#include <memory>

#include "economy/purchase/PurchaseManager.h"

namespace purchase_test {

inline std::unique_ptr<PurchaseManager>& Owned() {
    static std::unique_ptr<PurchaseManager> owned;
    return owned;
}

inline PurchaseManager& Ensure() {
    if (!PurchaseManager::Instance()) Owned() = std::make_unique<PurchaseManager>();
    return *PurchaseManager::Instance();
}

inline void SetTotal(float total) { Ensure().SetTotalPurchaseForTests(total); }

// Sends a finished order to the order listeners, as the store's answer does.
inline void ReportOrder(PurchaseManager::OrderState state) {
    PurchaseManager::PurchaseOrder order;
    order.purchaseId = "pack";
    order.state = state;
    Ensure().OnBuyAnalytics.Invoke(order, std::string());
}

inline void Reset() { Owned().reset(); }

}  // namespace purchase_test
