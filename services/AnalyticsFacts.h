#pragma once
// What the platform services read of the floors above them: the purchase service's totals, the
// player's profile and hearts, the stage data version, and the completed-purchase and
// completed-ad notices. The shell installs one implementation at start; until then (and in tests
// that install none) every read answers its empty default and no notice is ever raised.

#include <functional>
#include <memory>
#include <optional>
#include <string>

struct PurchaseNotice {
    bool complete = false;  // the order's state is Complete
    std::string purchaseId;  // the product code
    float price = 0.0f;
    std::string currencyCode;
};

enum class AdKind { Insert, Video, Banner, Native };

struct AdNotice {
    AdKind kind = AdKind::Video;
    std::string logicPoint;
    double revenue = 0.0;
    std::string media;
};

class AnalyticsFacts {
public:
    virtual ~AnalyticsFacts() = default;

    // The store purchase service.
    virtual float TotalPurchase() const { return 0.0f; }
    virtual int PurchaseCount() const { return 0; }
    virtual bool IsEarlyPurchaseUser() const { return false; }
    // The player.
    virtual int ReachedStage() const { return 0; }
    virtual int CurStageNum() const { return 0; }
    virtual int Coins() const { return 0; }
    virtual int Money() const { return 0; }
    virtual int HeartCount() const { return 0; }
    virtual int RoomIndex() const { return 0; }
    virtual std::string NickName() const { return {}; }
    virtual bool Before100HappenedPurchase() const { return false; }
    virtual int DataVersion() const { return 0; }
    // The dynamic step adjustment; none while its manager does not exist.
    virtual std::optional<int> DynamicStep() const { return std::nullopt; }
    // Subscribes a handler to the completed-order notice.
    virtual void SubscribePurchases(std::function<void(const PurchaseNotice&)>) {}

    static void Install(std::unique_ptr<AnalyticsFacts> facts) { Slot() = std::move(facts); }
    static const AnalyticsFacts& Get() {
        static const AnalyticsFacts empty;
        return Slot() ? *Slot() : empty;
    }
    static AnalyticsFacts* Installed() { return Slot().get(); }

private:
    static std::unique_ptr<AnalyticsFacts>& Slot() {
        static std::unique_ptr<AnalyticsFacts> slot;
        return slot;
    }
};
