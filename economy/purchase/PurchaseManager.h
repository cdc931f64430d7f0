#pragma once
// The game-facing purchase facade over the store: it turns orders into store purchases, hands the
// finished order back to the feature that asked, keeps the purchase totals and the price texts,
// and makes every paid order grant exactly once.
//
// Exactly once: the feature grants inside its completion callback, which lives in memory, while
// the store keeps the payment. So a pending-order record (the order with what its grant reads) is
// written before the order goes to the store; each feature kind registers one grant function
// that grants from that record without a window; and on completion one write batch holds the
// grant, the totals, the removal of the record and the order's granted mark. Only then is the
// store asked to finish the order, and its confirmation drops the mark. At start the store's
// unfinished paid orders are settled: a granted one is only finished, a pending one is granted by
// its kind's function and finished, an unknown one stays unfinished (logged). A kill at any point
// thus neither loses nor repeats a grant.
//
// The one instance is made by the platform layer's start and reached as
// WrenfoldPlugin::Purchase() or Instance(). Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "framework/settings/records/RewardRecords.h"
#include "framework/tools/text/DotNet.h"

class PurchaseManager {
public:
    static constexpr const char* TAG = "PurchaseManager";

    enum class OrderState { None = 0, Waiting = 1, Complete = 2, Cancel = 3, Error = 4 };
    enum class OrderType { Normal = 0, Subscription = 1 };
    // The store's initialisation as the game sees it.
    enum class PurchaseApiState { None = 0, Initing = 1, InitSuccess = 2, InitFailue = 3 };

    // The few values a feature's grant reads besides `gives`; fixed when the order is made.
    struct GrantValues {
        int shopItemId = 0;
        // The shop entry's order: its purchase counter is "BuyCount" + order.
        int shopOrder = 0;
        bool isDouble = false;
        std::int64_t piggyAmount = 0;
        int piggyLevel = 0;
        int giftIndex = -1;
        std::string giftId;
        std::string giftSource;
        // An endless step: the end of the window it was bought in (ticks) and its chain
        // position (group, index).
        std::int64_t endlessEndTicks = 0;
        int endlessGroup = 0;
        int endlessIndex = -1;
        // The battle pass period the ticket was bought for.
        int battlePassId = 0;
    };

    struct PurchaseOrder {
        std::string title;
        std::string orderId;
        std::string purchaseId;
        std::vector<CommonReward> gives;
        OrderState state = OrderState::None;
        OrderType type = OrderType::Normal;
        float price = 0.0f;
        // Filled by a store; the game does not read them.
        bool isSupplement = false;
        std::string stateCode;
        std::string currencyCode;
        std::string transactionID;
        std::string purchaseSource;
        // The feature that sells it ("Shop", "Subscription", "PiggyBank", ...): its grant function.
        std::string kind;
        GrantValues values;
        // Set once the kind's grant has run for this order.
        bool granted = false;

        // The US-dollar estimate of the price for the player's country.
        float GetUSDPrice() const;
    };

    using CompleteCallback = std::function<void(PurchaseOrder&)>;
    using GrantFunction = std::function<void(const PurchaseOrder&)>;

    // The handle of one request: the order and its completion callback.
    class PurchasePrepare {
    public:
        PurchasePrepare& OnComplete(CompleteCallback callback);
        // Starts the purchase; the callback runs once with the order in Complete, Cancel or Error.
        void Start();
        PurchaseOrder& Order();

    private:
        friend class PurchaseManager;
        struct Request;
        std::shared_ptr<Request> m_request;
    };

    PurchaseManager();
    ~PurchaseManager();
    PurchaseManager(const PurchaseManager&) = delete;
    PurchaseManager& operator=(const PurchaseManager&) = delete;
    static PurchaseManager* Instance() { return s_instance; }

    // The grant of a feature kind, run from the order's record without any window. One per kind;
    // a second registration replaces the first. Registrations outlive the instance.
    static void RegisterGrant(const std::string& kind, GrantFunction grant);
    static bool HasGrant(std::string_view kind);
    // Runs the kind's grant for the order once; false when it already ran or the kind has none.
    // A live completion calls it and then presents.
    static bool Grant(PurchaseOrder& order);

    // Reads the totals, starts the store on the data folder (empty: in memory) and sends the daily
    // total event.
    void Load(const std::string& storeFolder = {});
    // The per-frame step: reports the store's initialisation and settles once it can.
    void Update();
    // The managers exist (after the hearts have loaded): paid orders may be settled now.
    void SetManagersReady();
    // Whether the start's settling has run.
    bool Settled() const { return m_settled; }

    // Wraps a ready order in a request.
    PurchasePrepare Buy(PurchaseOrder order);
    // An order from the catalogue product of a purchase code.
    PurchasePrepare Buy(int purchaseCode, const std::string& purchaseSource);
    // A request that ends with Error as soon as it starts: what the Buy operations give for a
    // product the catalogue lacks. `why` is logged.
    static PurchasePrepare Refused(PurchaseOrder order, const std::string& why);

    PurchaseApiState ApiState() const;
    // The store reports an active subscription (at once from its ledger, also while starting).
    bool HasActiveSubscription() const;

    // Totals.
    static float TotalPurchase() { return s_instance ? s_instance->m_totalPurchase : 0.0f; }
    static int PurchaseCount() { return s_instance ? s_instance->m_purchaseCount : 0; }
    // Overwrites the total purchase amount and stores it ("TotalPurchase"): the developer
    // panel's test of the paying-player rules. A value that is not finite is refused (logged).
    void SetTotalPurchase(float total);
    // Tests: the total that IsDoubleItem and the ad rules read.
    void SetTotalPurchaseForTests(float total) { m_totalPurchase = total; }
    float TotalPayByConfigPrice() const { return m_totalPayByConfigPrice; }
    const std::string& LastPurchaseItem() const { return m_lastPurchaseItem; }
    DateTime LastPurchaseTime() const { return m_lastPurchaseTime; }
    DateTime FirstPurchaseTime() const { return m_firstPurchaseTime; }
    // How often a store product was bought ("PurchasedOrders").
    int PurchasedCount(std::string_view purchaseId) const;
    bool IsEarlyPurchaseUser() const;
    static std::int64_t GetFirstPurchaseTime();

    // Price texts of buy buttons; empty for a product the catalogue lacks (logged).
    std::string GetStorePurchaseString(int purchaseCode) const;
    std::string GetStoreBeforeDiscountString(int purchaseCode) const;
    std::string GetStoreBeforeDiscountString(int purchaseCode, float discount) const;
    static std::string FormatMoney(const std::string& money);
    static float GetRealUSDPrice(float sourcePrice);

    // The journal as stored (tests and tools).
    static std::vector<std::string> JournalOrderIds();
    static bool HasPendingRecord(std::string_view orderId);
    static bool HasGrantedMark(std::string_view orderId);

    engine::Event<const PurchaseOrder&, const std::string&> OnBuyAnalytics;
    engine::Event<PurchaseApiState> OnOrderStart;
    engine::Event<const PurchaseOrder&> OnBuyStart;
    engine::Event<PurchaseApiState> OnInitComplete;
    engine::Event<const PurchaseOrder&> OnBuyComplete;
    engine::Event<const PurchaseOrder&> OnAfterBuySuccess;

private:
    void StartRequest(const std::shared_ptr<PurchasePrepare::Request>& request);
    void OnStoreAnswer(const std::shared_ptr<PurchasePrepare::Request>& request, int outcome, const std::string& receipt);
    // The batch of a completed order: `body` (the callback or the settling grant), the totals,
    // the record's removal and the granted mark. False when it did not commit.
    bool CommitCompleted(PurchaseOrder& order, const std::function<void()>& body);
    void WriteTotals(const PurchaseOrder& order);
    void FinishOrder(const std::string& orderId);
    void Settle();
    void ReadTotals();

    static inline PurchaseManager* s_instance = nullptr;

    float m_totalPurchase = 0.0f;
    float m_totalPayByConfigPrice = 0.0f;
    int m_purchaseCount = 0;
    std::string m_lastPurchaseItem;
    DateTime m_lastPurchaseTime{};
    DateTime m_firstPurchaseTime{};
    std::map<std::string, int, std::less<>> m_purchasedOrders;
    bool m_loaded = false;
    bool m_managersReady = false;
    bool m_settled = false;
    bool m_reportedInit = false;
};

const char* EnumName(PurchaseManager::OrderState state);
const char* EnumName(PurchaseManager::PurchaseApiState state);
