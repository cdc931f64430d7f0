#pragma once
// The store purchase service as the profile meets it: the running total of the player's
// purchases (none are made on this build) and the callback of completed orders.

#include <functional>
#include <string>
#include <vector>

class PurchaseService {
public:
    enum class OrderState { None = 0, Purchasing = 1, Complete = 2, Failed = 3, Cancel = 4 };
    struct Order {
        std::string productId;
        OrderState state = OrderState::None;
    };

    // The total of the player's completed purchases.
    static double TotalPurchase() { return s_total; }
    // Adds a listener of finished orders.
    static void AddOrderListener(std::function<void(const Order&)> listener) { s_listeners.push_back(std::move(listener)); }
    // Reports a finished order to every listener (the store's answer; tests).
    static void ReportOrder(const Order& order) {
        if (order.state == OrderState::Complete) s_total += 1.0;
        for (auto& listener : s_listeners) listener(order);
    }
    static void SetTotalForTests(double total) { s_total = total; }
    static void Reset() {
        s_total = 0.0;
        s_listeners.clear();
    }

private:
    static inline double s_total = 0.0;
    static inline std::vector<std::function<void(const Order&)>> s_listeners;
};
