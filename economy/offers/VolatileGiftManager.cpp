/*
 * Loads the configured gift packages, decides which one is open now and carries out the purchase
 * of its gifts. InitData or SetConfig has to fill the configuration before DetectActive can turn
 * the manager on; RefreshGiftPackage then runs the packages through IsActivePackage and leaves the
 * winner in currentPackage, which the countdown, window and bundle queries read. Window starts,
 * cycle counts and purchase counts live in the key-value store under keys made from package or
 * gift ids, so changing an id starts its history anew. A completed purchase raises the gift's
 * count and refreshes again, which can close the package just bought from.
 */
#include "economy/offers/VolatileGiftManager.h"

#include <cstdio>

#include "economy/GameRewardManager.h"
#include "economy/purchase/PurchaseManager.h"
#include "economy/purchase/ShopManager.h"
#include "economy/offers/OfferRewards.h"
#include "framework/data/CountDownManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/AssetLookup.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/tools/json/WFJson.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/kernel/GameSingleton.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "presentation/windows/UIWindows.h"

namespace {

constexpr const char* kTag = "VolatileGiftManager";
constexpr const char* kConfigTag = "GiftPackage";
// The widest numbers a package may carry: ten years of hours and of days.
constexpr int kMaxHours = 87600;
constexpr int kMaxLeaveDays = 3650;

std::string ActiveDateKey(const std::string& id) { return "Active_Date_" + id; }
std::string ActiveTimesKey(const std::string& id) { return "Active_Times_" + id; }
// Keyed by the gift id alone, so a gift id that appears in two packages shares one purchase count.
std::string BuyTimesKey(const std::string& id) { return "Buy_Times_" + id; }

DateTime Now() { return GlobalVars::TimeNow(); }
DateTime Today() { return GlobalVars::TimeNow().Date(); }

int ReachedStage() { return LocalUser::Current()->AvailabeStage; }

// The range errors of a package's numbers, or an empty text.
std::string ShapeError(const VolatileGiftManager::PackageItem& p) {
    if (p.duration < 0 || p.duration > kMaxHours) return "duration " + std::to_string(p.duration) + " h is outside 0.." + std::to_string(kMaxHours);
    // There is no lower bound here, because an interval of 0 or less has a meaning of its own: no
    // further cycle.
    if (p.interval > kMaxHours) return "interval " + std::to_string(p.interval) + " h is above " + std::to_string(kMaxHours);
    if (p.leaveDays < 0 || p.leaveDays > kMaxLeaveDays)
        return "leaveDays " + std::to_string(p.leaveDays) + " is outside 0.." + std::to_string(kMaxLeaveDays);
    return {};
}

// "{0:00}" of a whole number.
std::string TwoDigits(long long value) {
    // The longest long long takes 20 characters with its sign, plus the terminator, so 24 bytes
    // hold any value. Two digits are a minimum: 5 gives "05" and 120 stays "120".
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", value);
    return text;
}

}  // namespace

VolatileGiftManager::VolatileGiftManager() {
    if (!s_instance) s_instance = this;
    CreationLog::Record(kClassName);
    // A static grant works from the order's record alone, so the purchase layer keeps no pointer
    // to this object.
    PurchaseManager::RegisterGrant(ShopManager::kKindVolatileGift, &VolatileGiftManager::GrantGiftOrder);
}

VolatileGiftManager::~VolatileGiftManager() {
    // Only the registered instance clears the pointer; destroying a later one leaves Instance as
    // it was.
    if (s_instance == this) s_instance = nullptr;
}

VolatileGiftManager::GiftPackageConfig VolatileGiftManager::ParseConfig(const std::string& text) {
    std::optional<GiftPackageConfig> parsed = WFJson::FromEngineJson<GiftPackageConfig>(text);
    // A blank text yields no value and no exception, so it is turned into one here; callers then
    // have a single failure path to catch.
    if (!parsed) throw std::invalid_argument("the text is blank");
    for (PackageItem& p : parsed->package) {
        for (GiftItem& g : p.gifts) offers::CheckRewards(g.rewards, std::string(kConfigName) + " gift " + g.id);
    }
    return std::move(*parsed);
}

void VolatileGiftManager::InitData() {
    if (m_isInit) return;
    config.reset();
    currentPackage = nullptr;
    auto local = [this] {
        try {
            const std::optional<std::string> text = AssetLookup::GetBundleText(AssetLookup::kGameDataBundle, kConfigName);
            if (!text) throw std::runtime_error("the asset is missing");
            // The assignment happens only once ParseConfig has returned, so a failed parse leaves
            // config empty and the next source gets its turn.
            config = ParseConfig(*text);
        } catch (const std::exception& e) {
            GameDebug::LogError(kConfigTag, std::string("GiftPackageConfig is null in local (") + e.what() + ")");
        }
    };
    // 1. The packaged text while the first-day offer is available or not yet decided.
    if (IsFirstDayGiftAvaliable(false)) local();
    // 2. The remote flag.
    if (!config) {
        const std::string remote = CloudFlag::GetString(kConfigName);
        // An empty flag is passed over without an error line; a text that fails to parse logs one
        // and still falls through to the packaged text.
        if (!remote.empty()) {
            try {
                config = ParseConfig(remote);
            } catch (const std::exception& e) {
                GameDebug::LogError(kConfigTag, std::string("GiftPackageConfig is null in cloud (") + e.what() + ")");
            }
        }
    }
    // 3. The packaged text as the fallback.
    if (!config) local();
    // Set even when no source gave a configuration, so later calls return at once and the manager
    // works with an empty package list.
    m_isInit = true;
    CheckPackages();
}

void VolatileGiftManager::SetConfig(std::optional<GiftPackageConfig> value) {
    // Replacing the configuration destroys the packages that currentPackage and results of
    // FindGift point into. The member is cleared right below; pointers kept by callers must be
    // dropped as well.
    config = std::move(value);
    currentPackage = nullptr;
    m_isInit = true;
    CheckPackages();
}

const std::vector<VolatileGiftManager::PackageItem>& VolatileGiftManager::Packages() const {
    // A reference is returned, so the empty list has to be static to outlive the call.
    static const std::vector<PackageItem> none;
    return config ? config->package : none;
}

void VolatileGiftManager::CheckPackages() {
    for (const PackageItem& p : Packages()) {
        const std::string error = ShapeError(p);
        if (!error.empty()) GameDebug::LogError(kTag, "gift package " + p.id + ": " + error + "; it never opens");
    }
}

void VolatileGiftManager::DetectActive() {
    // Reads m_isInit at this moment, so a configuration loaded afterwards makes the manager active
    // only at the next call.
    m_isActive = ModuleSwitch::InstanceOrDefault().VolatileGift.IsActive() && m_isInit;
}

// Asking can start the offer: the first call for a new-version user at stage 5 or above sets the
// mark and starts the countdown. Below stage 5 the answer depends on the caller: InitData passes
// false and gets true, since the offer is still undecided, while IsActivePackage passes true and
// gets false.
bool VolatileGiftManager::IsFirstDayGiftAvaliable(bool checkStage) {
    if (DB::GetInt(kHasBuyFirstGiftBag, 0) == 1) return false;
    CountDownManager* countdowns = CountDownManager::Instance();
    // Once the mark is set, or for a user who is not new, only an existing countdown keeps the
    // offer open. The mark stays after the countdown has gone, so the window cannot start twice.
    if (DB::GetInt(kSetFirstDayGift, 0) != 0 || !App::isVersionNewUser)
        return countdowns && countdowns->HasCountDown(kFirstDayCountDown, CountDownManager::CountDownType::Local);
    if (ReachedStage() < 5) return !checkStage;
    DB::SetInt(kSetFirstDayGift, 1);
    if (countdowns) countdowns->StartCountDown(kFirstDayCountDown, 86400, CountDownManager::CountDownType::Local);
    else GameDebug::LogError(kTag, "no countdown manager: the first-day window cannot start");
    return true;
}

// With purchaseTimes 1 a missing count of 0 allows the purchase and a count of 1 refuses it; a
// limit of 0 or less can never be bought.
bool VolatileGiftManager::CanPurchaseGift(const GiftItem& gift) { return DB::GetInt(BuyTimesKey(gift.id), 0) < gift.purchaseTimes; }

// The year is chosen by month alone, so a window can run across New Year: for a package of 20
// December, 5 January 2024 gives 20 December 2023, while 10 December 2024 gives 20 December 2024,
// still ahead, and the caller finds it closed. The month must already be known to lie in 1..12,
// which both callers test first.
std::optional<DateTime> VolatileGiftManager::DateWindowStart(const PackageItem& p, DateTime now) {
    const int year = now.Month() < p.month ? now.Year() - 1 : now.Year();
    // A day its month lacks in that year (30 February, 29 February outside a leap year) would
    // be moved to the month's end by the calendar; such a package never opens instead.
    if (year < 1 || p.day > DaysInMonth(year, p.month)) return std::nullopt;
    return DateTime::FromParts(year, p.month, p.day);
}

std::optional<DateTime> VolatileGiftManager::StoredStart(const PackageItem& p) {
    const std::string key = ActiveDateKey(p.id);
    if (!DB::HasKey(key)) return std::nullopt;
    const std::int64_t ticks = DB::GetLong(key, -1);
    // Checked before the conversion, so FromTicks gets only counts inside the calendar. An
    // unreadable start counts as none, and a ByTimes package then overwrites it with today.
    if (ticks < 0 || ticks > DateTime::MaxTicks) {
        GameDebug::LogError(kTag, "the stored " + key + " is not a date; it reads as absent");
        return std::nullopt;
    }
    return DateTime::FromTicks(ticks);
}

// Evaluating is not a pure query: it can store a window's start, count a cycle or clear purchase
// limits. The opening rule runs first and the conditions common to the packages last, so a ByTimes
// window begins at its first evaluation even if the player's stage is still too low.
bool VolatileGiftManager::IsActivePackage(const PackageItem* p) {
    if (!p) return false;
    // A first-day package is decided by the first-day state alone; its opening rule, level and
    // purchase limits are not consulted.
    if (p->type == PackageType::FirstDay) return IsFirstDayGiftAvaliable(true);
    // Tested again at each evaluation, because CheckPackages only logs and leaves the package in
    // the list.
    if (!ShapeError(*p).empty()) return false;
    const DateTime now = Now();
    const double durationSeconds = double(p->duration) * 3600.0;
    switch (p->openCondition) {
        case OpenCondition::ByDate: {
            if (p->month < 1 || p->month > 12 || p->day < 1 || p->day > 31) {
                GameDebug::LogError(kTag, "礼包日期配置错误：" + p->id);
                return false;
            }
            const std::optional<DateTime> start = DateWindowStart(*p, now);
            if (!start) {
                GameDebug::LogError(kTag, "礼包日期配置错误：" + p->id + " (" + std::to_string(p->month) + "-" +
                                              std::to_string(p->day) + " is not a day of its year)");
                return false;
            }
            // Both ends are inclusive: 48 hours from 20 December 00:00 stay open up to and
            // including 22 December 00:00.
            if (now < *start || now > start->AddSeconds(durationSeconds)) return false;
            break;
        }
        case OpenCondition::ByWeek: {
            const int today = static_cast<int>(now.DayOfWeek());
            bool open = false;
            // The day alone decides, so the package is open from midnight to midnight of each
            // listed day, and an empty list never opens.
            for (int d : p->weeks) open = open || d == today;
            if (!open) return false;
            break;
        }
        case OpenCondition::ByTimes: {
            std::optional<DateTime> start = StoredStart(*p);
            if (!start) {
                // The window starts at midnight, not at the moment of evaluation: first seen at
                // 15:00 with a duration of 24 hours, it has 9 hours left.
                start = Today();
                DB::SetLong(ActiveDateKey(p->id), start->Ticks);
            }
            // With a duration of 48 and an interval of 24, a start on Monday 00:00 is open until
            // Wednesday 00:00 and closed until Thursday 00:00; the first evaluation after that
            // starts the next cycle at that day's midnight. With an interval below 1 this branch
            // is never taken and the package stays closed after its one window.
            if (p->interval >= 1 && now > start->AddSeconds(durationSeconds + double(p->interval) * 3600.0)) {
                // A new cycle is due: only while every gift can still be bought and cycles are left.
                for (const GiftItem& g : p->gifts) {
                    if (!CanPurchaseGift(g)) return false;
                }
                if (p->times >= 1) {
                    // The first window is not counted, so times 2 allows three windows in all: the
                    // count goes from 0 to 1 to 2 and then refuses.
                    const int started = DB::GetInt(ActiveTimesKey(p->id), 0);
                    if (started >= p->times) return false;
                    DB::SetInt(ActiveTimesKey(p->id), started + 1);
                }
                // Written only after every refusal above has been passed, so a refused cycle keeps
                // its old start and is judged the same way next time.
                DB::SetLong(ActiveDateKey(p->id), Today().Ticks);
            } else if (now > start->AddSeconds(durationSeconds)) {
                return false;
            }
            break;
        }
        case OpenCondition::ByComeBack: {
            // An absence of 10 days meets a leaveDays of 7 and opens a new window, even if an
            // earlier one is still stored.
            if (userLeaveDays >= p->leaveDays) {
                // A new window with fresh purchase limits.
                DB::SetLong(ActiveDateKey(p->id), Today().Ticks);
                for (const GiftItem& g : p->gifts) DB::DeleteKey(BuyTimesKey(g.id));
                // The absence is used up here; otherwise the next evaluation would restart the
                // window and wipe the purchase counts again.
                userLeaveDays = 0;
            }
            // Without a stored start the earliest date stands in, whose window ended long ago, so
            // the package reads as closed.
            const DateTime start = StoredStart(*p).value_or(DateTime{});
            if (now < start || now > start.AddSeconds(durationSeconds)) {
                // With the start gone, only another long enough absence opens the package again.
                DB::DeleteKey(ActiveDateKey(p->id));
                return false;
            }
            break;
        }
        default: break;
    }
    // Common conditions.
    if (ReachedStage() < p->level) return false;
    if (p->user != 0 && !App::IsUserType(p->user)) return false;
    if (PurchaseManager::TotalPurchase() < p->totalPurchase) return false;
    int buyable = 0;
    for (const GiftItem& g : p->gifts) buyable += CanPurchaseGift(g) ? 1 : 0;
    // A Christmas package needs two gifts left to buy: with three single-purchase gifts it closes
    // after the second purchase, not the third.
    return p->type == PackageType::Christmas ? buyable >= 2 : buyable >= 1;
}

void VolatileGiftManager::RefreshGiftPackage() {
    // Cleared before the checks, so a switched-off feature is left without a current package; that
    // early return also sends no message.
    currentPackage = nullptr;
    if (!ModuleSwitch::InstanceOrDefault().VolatileGift.IsActive() || !m_isInit) return;
    // The waiting days have to be applied before the loop, because IsActivePackage reads
    // userLeaveDays, and they are dropped so they count once.
    if (m_pendingLeaveDays) {
        const int days = *m_pendingLeaveDays;
        m_pendingLeaveDays.reset();
        ApplyLeaveDays(days);
    }
    for (const PackageItem& p : Packages()) {
        if (!IsActivePackage(&p)) continue;
        // The loop does not stop at the first hit, because evaluating a package can also advance
        // its stored window. The strict comparison gives a tie to the earlier package: priorities
        // 5, 3, 3 select the second.
        if (!currentPackage || p.priority < currentPackage->priority) currentPackage = &p;
    }
    // Sent with a null package too when nothing is open, so listeners have to handle null.
    MessageCenter::SendMessage("ON_VOLATILE_GIFT_REFRESH", {currentPackage});
}

void VolatileGiftManager::ApplyLeaveDays(int spaceDays) {
    userLeaveDays = 0;
    for (const PackageItem& p : Packages()) {
        // The days count only if some come-back package accepts them: after 5 days away,
        // thresholds of 7 and 3 keep the 5, while a lone 7 leaves 0. The package type is tested
        // here but the open condition in IsActivePackage, so at least one package must carry the
        // type.
        if (p.type != PackageType::ComeBack || p.leaveDays > spaceDays) continue;
        userLeaveDays = spaceDays;
        break;
    }
}

void VolatileGiftManager::SetUserLeaveDays(int spaceDays) {
    if (m_isActive && config) {
        // A newer report replaces one still waiting, which would otherwise overwrite it at the
        // next refresh.
        m_pendingLeaveDays.reset();
        ApplyLeaveDays(spaceDays);
        return;
    }
    // The day change arrives at start, before the first map entry configures the manager: the
    // days are kept and the rule runs at the first evaluation.
    userLeaveDays = 0;
    m_pendingLeaveDays = spaceDays;
}

std::string VolatileGiftManager::GetPackageCountDownStr() const {
    if (!currentPackage) return {};
    const PackageItem& p = *currentPackage;
    // The first-day window is kept by the countdown manager, not by a start date and a duration,
    // so its time is read from there.
    if (p.type == PackageType::FirstDay) {
        const CountDownManager* countdowns = CountDownManager::Instance();
        return countdowns ? countdowns->GetCountDownStandardStr(kFirstDayCountDown, CountDownManager::CountDownType::Local)
                          : "00:00:00";
    }
    const DateTime now = Now();
    std::optional<DateTime> start;
    switch (p.openCondition) {
        case OpenCondition::ByDate:
            if (p.month >= 1 && p.month <= 12 && p.day >= 1 && p.day <= 31) start = DateWindowStart(p, now);
            break;
        // Counted from today's midnight: with a duration of 24 hours, 20:30 shows "03:30:00".
        case OpenCondition::ByWeek: start = Today(); break;
        case OpenCondition::ByTimes:
        case OpenCondition::ByComeBack: start = StoredStart(p).value_or(Today()); break;
        default: break;
    }
    if (!start) return {};
    std::int64_t left = start->AddSeconds(double(p.duration) * 3600.0).Ticks - now.Ticks;
    // A window that has just closed shows zero until the next evaluation drops the package.
    if (left < 0) left = 0;
    const long long seconds = left / DateTime::TicksPerSecond;
    const long long days = seconds / 86400;
    // From three full days on only the day count is shown. Below that the hours are not reduced to
    // a day, so 2 days and 23 hours read "71:00:00".
    if (days >= 3) return std::to_string(days) + LocalizationManager::GetLocalizationStr("Text_Day");
    return TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" + TwoDigits(seconds % 60);
}

const char* VolatileGiftManager::GetPackageWindow() const {
    if (!m_isActive || !currentPackage) return nullptr;
    return currentPackage->type == PackageType::FirstDay ? "UIFirstDayGift" : "UIVolatileGift";
}

void VolatileGiftManager::PopGiftPackage() {
    if (!m_isActive) return;
    // Without a current package the call only evaluates again and opens nothing itself. Past this
    // point the manager is active with a package selected, so GetPackageWindow cannot return null.
    if (!currentPackage) {
        RefreshGiftPackage();
        return;
    }
    UIWindows::Pop(GetPackageWindow());
}

engine::OrderedJson VolatileGiftManager::State() const {
    engine::OrderedJson state;
    state["active"] = m_isActive;
    state["init"] = m_isInit;
    const PackageItem* current = GetCurrentPackage();
    // An inactive manager reports null here even if a package is still selected.
    state["current"] = current ? engine::OrderedJson(current->id) : engine::OrderedJson();
    state["countdown"] = GetPackageCountDownStr();
    state["userLeaveDays"] = userLeaveDays;
    engine::OrderedJson ids = engine::OrderedJson::array();
    for (const PackageItem& p : Packages()) ids.push_back(p.id);
    state["packages"] = std::move(ids);
    return state;
}

bool VolatileGiftManager::NeedLoadChristmasGift() {
    const bool need = m_isActive && currentPackage && currentPackage->type == PackageType::Christmas;
    // The flag only goes up here; a later false answer leaves it set.
    if (need) m_isInitedChrismasBundle = true;
    return need;
}

bool VolatileGiftManager::NeedLoadNormalGift() {
    // True for any package type, Christmas included, so for a Christmas package both queries
    // answer yes.
    const bool need = m_isActive && currentPackage;
    if (need) m_isInitedNormalBundle = true;
    return need;
}

void VolatileGiftManager::BuyGift(const GiftItem& gift, const std::string& source) {
    GlobalVars::PurchaseSource = source;
    // The completion runs later, so the source is captured by copy; the manager is captured by
    // pointer and must outlive the order.
    ShopManager::BuyVolatileGift(gift.id, gift.price, gift.rewards, source)
        .OnComplete([this, source](PurchaseManager::PurchaseOrder& order) { OnBuyGiftPackage(order, source); })
        .Start();
}

void VolatileGiftManager::OnBuyGiftPackage(PurchaseManager::PurchaseOrder& order, const std::string& source) {
    switch (order.state) {
        case PurchaseManager::OrderState::Complete:
            // An order started elsewhere carries no gift id of its own: its title is the gift id.
            if (order.values.giftId.empty()) order.values.giftId = order.title;
            // Filled in before the grant, because GrantGift builds the reward source from it and
            // recognises a first-day purchase by it.
            if (order.values.giftSource.empty()) order.values.giftSource = source;
            // The grant runs once per order, also when the order was settled before.
            PurchaseManager::Grant(order);
            if (GameRewardManager* rewards = GameRewardManager::Instance()) rewards->Show(1);
            // Must follow the grant: the raised purchase count may have closed the package or let
            // another one win.
            RefreshGiftPackage();
            break;
        case PurchaseManager::OrderState::Cancel:
        case PurchaseManager::OrderState::Error: ShopManager::ShowPurchaseResultBox(order.state); break;
        default: break;
    }
}

// The result points into config and is valid only until that is replaced. If several packages
// share the id, each is searched until one holds the gift.
const VolatileGiftManager::GiftItem* VolatileGiftManager::FindGift(const std::string& packageId,
                                                                  const std::string& giftId) const {
    for (const PackageItem& p : Packages()) {
        if (p.id != packageId) continue;
        for (const GiftItem& g : p.gifts) {
            if (g.id == giftId) return &g;
        }
    }
    return nullptr;
}

void VolatileGiftManager::GrantGiftOrder(const PurchaseManager::PurchaseOrder& order) {
    // Falls back to the title just as OnBuyGiftPackage does, so an order granted straight from its
    // record finds the same gift id.
    GrantGift(order.values.giftId.empty() ? order.title : order.values.giftId, order.values.giftSource, order.gives);
}

// Works from ids and the order's own rewards, so the gift no longer has to be in the current
// configuration.
void VolatileGiftManager::GrantGift(const std::string& giftId, const std::string& source,
                                    const std::vector<CommonReward>& rewards) {
    offers::AcceptRewards(rewards, source + "_" + giftId);
    const std::string key = BuyTimesKey(giftId);
    const int bought = DB::GetInt(key, 0);
    // The count stops at its maximum; one more would overflow the int, and a negative count would
    // pass the limit in CanPurchaseGift.
    DB::SetInt(key, bought >= INT32_MAX ? bought : bought + 1);
    if (source == "FirstDayGiftA" || source == "FirstDayGiftB") {
        if (CountDownManager* countdowns = CountDownManager::Instance())
            countdowns->RemoveCountDown(kFirstDayCountDown, CountDownManager::CountDownType::Local);
        // This mark closes the offer for good: IsFirstDayGiftAvaliable tests it before the
        // countdown, so the offer ends even when no countdown manager was there to remove the
        // timer.
        DB::SetInt(kHasBuyFirstGiftBag, 1);
    }
}
