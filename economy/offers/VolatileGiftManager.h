#pragma once
// The time-limited gift packages: paid packages of gifts described by the JSON text asset
// "GiftPackageConfig" (or the remote flag of that name). Each package opens under a rule of its
// own (a yearly date, days of the week, repeating cycles, the player's return after some days
// away) or is the first-day package of a new player; each gift has a purchase limit. On every map
// entry the manager evaluates every package, picks the active one with the lowest priority value
// and announces it as "ON_VOLATILE_GIFT_REFRESH".
//
// The configuration is read once, at the map's first load (InitData); until then no package is
// evaluated. Every date is the local clock's (GlobalVars::TimeNow), "today" its midnight.
// Package ids and gift ids are outside input; they only ever reach the store as bound keys.
// Main thread only.

#include <optional>
#include <string>
#include <vector>

#include "economy/purchase/PurchaseManager.h"
#include "engine/json/Json.h"
#include "framework/settings/records/RewardRecords.h"
#include "framework/tools/text/DotNet.h"

class VolatileGiftManager {
public:
    static constexpr const char* kClassName = "VolatileGiftManager";
    // The countdown of the first-day window, and the keys of the first-day offer.
    static constexpr const char* kFirstDayCountDown = "ShowingFirstDayGift";
    static constexpr const char* kHasBuyFirstGiftBag = "HasBuyFirstGiftBag";
    static constexpr const char* kSetFirstDayGift = "SetFirstDayGift";
    // The configuration's asset and remote flag.
    static constexpr const char* kConfigName = "GiftPackageConfig";

    enum class PackageType { Normal = 0, Christmas = 1, ComeBack = 2, FirstDay = 3 };
    enum class OpenCondition { ByDate = 0, ByWeek = 1, ByTimes = 2, ByComeBack = 3 };

    struct GiftItem {
        // Store-key suffix and the purchase order's title.
        std::string id;
        std::string name;
        int purchaseTimes = 1;
        // Price in dollars: the product is the catalogue's first item of exactly this price.
        float price = 0.0f;
        // In tenths: 3 means 30 %.
        float discount = 0.0f;
        std::vector<CommonReward> rewards;
    };

    struct PackageItem {
        std::string id;
        // Localisation key of the window title; blank for none.
        std::string name;
        PackageType type = PackageType::Normal;
        bool showIcon = true;
        // Lower wins.
        int priority = 0;
        OpenCondition openCondition = OpenCondition::ByDate;
        int month = 0;
        int day = 0;
        // Days of the week, Sunday 0 to Saturday 6.
        std::vector<int> weeks;
        // ByTimes: further cycles that may start (0 or less: no limit), and the gap in hours after
        // a cycle before the next may start (0 or less: one cycle only).
        int times = 0;
        int interval = 0;
        // ByComeBack: the shortest absence in days.
        int leaveDays = 0;
        // Length of an opening window in hours.
        int duration = 0;
        int level = 0;
        // User-type bits; 0 is any player.
        int user = 0;
        float totalPurchase = 0.0f;
        std::vector<GiftItem> gifts;
    };

    struct GiftPackageConfig {
        std::vector<PackageItem> package;
    };

    // The first construction becomes Instance; a later one leaves it in place.
    VolatileGiftManager();
    ~VolatileGiftManager();
    VolatileGiftManager(const VolatileGiftManager&) = delete;
    VolatileGiftManager& operator=(const VolatileGiftManager&) = delete;
    static VolatileGiftManager* Instance() { return s_instance; }

    // Reads the configuration once: the packaged text while the first-day offer is available,
    // else the remote flag, else the packaged text.
    void InitData();
    void DetectActive();
    bool IsActive() const { return m_isActive; }
    // Selects the current package and announces it (every map entry, after a purchase).
    void RefreshGiftPackage();
    bool IsActivePackage(const PackageItem* p);
    bool IsFirstDayGiftAvaliable(bool checkStage);
    // The current package while active, else none.
    const PackageItem* GetCurrentPackage() const { return m_isActive ? currentPackage : nullptr; }
    static bool CanPurchaseGift(const GiftItem& gift);
    // Buys the gift with the source ("VolatileGift", "FirstDayGiftA", "FirstDayGiftB"): the
    // order carries the gift's rewards and completes with OnBuyGiftPackage.
    void BuyGift(const GiftItem& gift, const std::string& source);
    // The completion of a gift purchase: the grant and the reward window, or the box.
    void OnBuyGiftPackage(PurchaseManager::PurchaseOrder& order, const std::string& source);
    // A configured gift by its package and gift ids, or null.
    const GiftItem* FindGift(const std::string& packageId, const std::string& giftId) const;
    // Records the days away of a new login day. The come-back rule is applied at once when the
    // manager is active and configured, else at its first evaluation.
    void SetUserLeaveDays(int spaceDays);
    // Time left in the current package's window.
    std::string GetPackageCountDownStr() const;
    // The window of the current package ("UIFirstDayGift" or "UIVolatileGift"), or null.
    const char* GetPackageWindow() const;
    void PopGiftPackage();
    bool NeedLoadChristmasGift();
    bool NeedLoadNormalGift();
    // The manager's state for tools and tests: activity, the current package and its countdown,
    // the days away and the configured package ids.
    engine::OrderedJson State() const;

    // What a completed gift purchase grants, without any window: the gift's rewards with the
    // source `source` + "_" + the gift id, the gift's purchase count, and the first-day marks for
    // a first-day source. The live completion presents the haul after it.
    static void GrantGift(const std::string& giftId, const std::string& source, const std::vector<CommonReward>& rewards);
    // The grant of a gift order from its record (the kind "VolatileGift").
    static void GrantGiftOrder(const PurchaseManager::PurchaseOrder& order);

    // The configured packages (empty until configured or without a configuration).
    const std::vector<PackageItem>& Packages() const;
    // Installs a configuration as InitData would have read it (tests and tools).
    void SetConfig(std::optional<GiftPackageConfig> config);

    // Reads a configuration text; throws on a text that is not a configuration. Rewards that are
    // not valid are dropped with an error line.
    static GiftPackageConfig ParseConfig(const std::string& text);

    std::optional<GiftPackageConfig> config;
    const PackageItem* currentPackage = nullptr;
    int userLeaveDays = 0;
    bool m_isActive = false;
    bool m_isInit = false;
    bool m_isInitedNormalBundle = false;
    bool m_isInitedChrismasBundle = false;

private:
    // The start of a ByDate package's window around now; none for a date that does not exist.
    static std::optional<DateTime> DateWindowStart(const PackageItem& p, DateTime now);
    // The stored start of a package's window ("Active_Date_" + id), none when absent or unreadable.
    static std::optional<DateTime> StoredStart(const PackageItem& p);
    void ApplyLeaveDays(int spaceDays);
    // Logs the packages whose numbers are out of range; they never open.
    void CheckPackages();

    static inline VolatileGiftManager* s_instance = nullptr;
    // Days away reported before the manager could apply the come-back rule.
    std::optional<int> m_pendingLeaveDays;
};

HT_JSON_FIELDS(VolatileGiftManager::GiftItem, id, name, purchaseTimes, price, discount, rewards)
HT_JSON_FIELDS(VolatileGiftManager::PackageItem, id, name, type, showIcon, priority, openCondition, month, day, weeks,
               times, interval, leaveDays, duration, level, user, totalPurchase, gifts)
HT_JSON_FIELDS(VolatileGiftManager::GiftPackageConfig, package)
