/*
 * Decides which pop-up opens on the map, one at a time. The AddPop methods and the links register
 * entries, each with a condition and an action; CheckPopWindow asks the conditions and gathers the
 * due entries into a sorted queue; NeedPopWindow says whether the screen is free for one;
 * PopWindow asks the front entry again, runs its action and drops it. Registry and queue share the
 * same entry objects, and an entry stays registered until its turn in the queue comes, whether or
 * not it then opens anything.
 */
#include "shell/MapPopManager.h"

#include <algorithm>

#include "economy/offers/BeginnerMoneyGiftManager.h"
#include "economy/offers/PiggyBankManager.h"
#include "economy/offers/SubscribeManager.h"
#include "events/achievement/AchievementPointManager.h"
#include "events/battlepass/BattlePassManager.h"
#include "events/championleague/ChampionLeagueManager.h"
#include "events/collectelement/CollectElementManager.h"
#include "events/settingsail/SettingSailManager.h"
#include "events/sevendayreward/SevenDayRewardManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/tools/logging/GameDebug.h"
#include "home/UserRoomManager.h"
#include "services/AdsAdapter.h"
#include "services/WrenfoldPlugin.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "shell/FtueManager.h"
#include "player/PopQueueLink.h"
#include "shell/UIMainLoading.h"
#include "social/TeamManager.h"
#include "ui/account/UIAchievementMail.h"
#include "ui/account/UIChangeName.h"
#include "ui/common/UIRateUs.h"
#include "ui/common/UISmallWindows.h"

namespace {

constexpr std::string_view kTag = "MapPopManager";

// The link is filled in whenever the queue's code is part of the program, from the start of the
// run; the shell installs it again at start.
[[maybe_unused]] const bool kMapPopQueueLinkInstalled = (InstallMapPopQueueLink(), true);

void LogNoCondition(const std::string& name) {
    GameDebug::LogError(kTag, name + ":弹出项没有设置弹出条件，调用SetCondition设置弹出条件");
}

// A window of that name is registered and shown or showing.
bool WindowActive(const std::string& name) {
    // Without a window manager the answer is false, so a missing manager never holds the queue
    // back in NeedPopWindow.
    UIWindowManager* manager = UIWindowManager::Instance();
    return manager && manager->IsActive(name);
}

// Opens a window of the map as a pop-up. The window must be registered with the window manager
// (its screen is on this build); otherwise the entry's turn is spent with one error line.
void PopNamed(const std::string& name) {
    UIWindowManager* manager = UIWindowManager::Instance();
    UIWindowManager::UIWindow* window = manager ? manager->TryGetWindow(name) : nullptr;
    if (!window) {
        GameDebug::LogError(kTag, "the window " + name + " is not on this build; its pop-up is skipped");
        return;
    }
    UIWindowManager::Pop<UIWindowManager::UIWindow>(window);
}

// The closure owns its copy of the name because it runs much later, from PopWindow. The window is
// looked up at that moment, not when the entry is registered.
std::function<void()> PopOf(std::string name) {
    return [name = std::move(name)] { PopNamed(name); };
}

// The window can be opened by PopNamed.
bool OnThisBuild(const std::string& name) {
    // Makes the same lookup as PopNamed, so an entry wrapped in DueWith is due only when its
    // action can find the window.
    UIWindowManager* manager = UIWindowManager::Instance();
    return manager && manager->TryGetWindow(name) != nullptr;
}

// An entry that opens a window this build does not have is never due: its turn would open
// nothing, and since one entry opens per arrival on the map, it would hold back every entry
// behind it. It stays registered, so a build that has the window opens it. The condition is
// asked first, so whatever it does on the way happens as before.
std::function<bool()> DueWith(std::string window, std::function<bool()> due) {
    return [window = std::move(window), due = std::move(due)] { return due() && OnThisBuild(window); };
}

// Missing debug settings count as the switch being off. While it is on, both AddPop methods return
// before registering anything; entries already registered are left alone.
bool AutoTest() {
    const DebugSwitch* debug = DebugSwitch::Instance();
    return debug && debug->AutoTest;
}

// Opens a window this build makes from its template, made on first use.
template <class T>
void PopMade() {
    if (!UIWindowManager::Instance()) {
        GameDebug::LogError(kTag, std::string("no window manager; ") + T::kClassName + " is skipped");
        return;
    }
    // A standard exception is stopped here so that PopWindow still reaches its Remove call. If it
    // escaped, the entry would stay at the front of the queue and be tried again on the next turn.
    try {
        UIWindowManager::Pop<T>();
    } catch (const std::exception& e) {
        GameDebug::LogError(kTag, std::string(T::kClassName) + " cannot be made: " + e.what());
    }
}

// Hands out a const pointer, so a condition written with it can call only const members. Entries
// that need more, such as the action of PopSubscribeDailyReward, use Instance() directly.
template <class T>
const T* Manager() {
    return T::Instance();
}

}  // namespace

// An entry without a condition logs an error and counts as not due, so it never enters the queue.
bool MapPopManager::PopItem::Condition() const {
    if (!m_condition) {
        LogNoCondition(m_name);
        return false;
    }
    return m_condition();
}

// Without an action this only logs; PopWindow still removes the entry and ends its turn.
void MapPopManager::PopItem::Pop() const {
    if (!m_pop) {
        GameDebug::LogError(kTag, m_name + ":弹出项没有具体的弹出逻辑，调用SetPop设置具体的弹出逻辑");
        return;
    }
    m_pop();
}

// Returns the new entry for the chained setters. If the name is already registered, the chain
// writes to the shared m_emptyItem instead, which is in neither list, so the first registration
// keeps its order, condition and action.
MapPopManager::PopItem& MapPopManager::Add(const std::string& name) {
    if (IsRegistered(name)) return *m_emptyItem;
    m_allPopItems.push_back(std::make_shared<PopItem>(name));
    return *m_allPopItems.back();
}

bool MapPopManager::IsRegistered(std::string_view name) {
    return std::any_of(m_allPopItems.begin(), m_allPopItems.end(),
                       [&](const ItemPtr& item) { return item->GetName() == name; });
}

// Lists the queue in opening order as the last check or SetPopImmediatily left it; no condition is
// asked again here.
std::vector<std::string> MapPopManager::ReadyNames() {
    std::vector<std::string> names;
    names.reserve(m_needPopItems.size());
    for (const ItemPtr& item : m_needPopItems) names.push_back(item->GetName());
    return names;
}

void MapPopManager::SortDic() {
    // High before Normal, then the larger order first; equal entries keep their place.
    std::stable_sort(m_needPopItems.begin(), m_needPopItems.end(), [](const ItemPtr& a, const ItemPtr& b) {
        // Order only decides between entries of equal priority: a High entry of order -10 goes
        // ahead of a Normal one of order 5, and between two Normal entries -9 goes ahead of -10.
        if (a->GetPriority() != b->GetPriority()) return a->GetPriority() > b->GetPriority();
        return a->GetOrder() > b->GetOrder();
    });
}

void MapPopManager::CheckPopWindow() {
    // The queue is rebuilt from nothing, so an entry that was due at the last check and no longer
    // is drops out but stays registered. Clearing comes before the early return so that an empty
    // registry also leaves an empty queue.
    m_needPopItems.clear();
    if (m_allPopItems.empty()) return;
    // A condition may register entries; walk a copy so the registry can grow meanwhile.
    const std::vector<ItemPtr> items = m_allPopItems;
    for (const ItemPtr& item : items) {
        if (item->Condition()) m_needPopItems.push_back(item);
    }
    SortDic();
}

// Despite the name, this opens nothing: it asks one entry's condition and, if due, puts it in the
// sorted queue without a full check. PopWindow opens it later, after any entry that sorts ahead of
// it.
void MapPopManager::SetPopImmediatily(const std::string& name) {
    if (m_allPopItems.empty()) return;
    const auto it = std::find_if(m_allPopItems.begin(), m_allPopItems.end(),
                                 [&](const ItemPtr& item) { return item->GetName() == name; });
    if (it == m_allPopItems.end()) {
        GameDebug::LogError(kTag, "SetPopImmediatily: no entry named " + name);
        return;
    }
    // Takes a share of the entry rather than keeping the iterator, because Condition may register
    // entries, and a growing vector would leave the iterator dangling.
    const ItemPtr item = *it;
    if (std::find(m_needPopItems.begin(), m_needPopItems.end(), item) != m_needPopItems.end()) return;
    if (item->Condition()) m_needPopItems.push_back(item);
    SortDic();
}

// Answers from the screen's state and the queue alone, without asking conditions. True therefore
// means that an entry is waiting, not that PopWindow will open one, since the condition may have
// lapsed since the check.
bool MapPopManager::NeedPopWindow() {
    if (FtueManager::Working()) return false;
    if (UIWindowManager::CurrentPop() != nullptr) return false;
    // A boot screen that has no instance counts as gone and does not block.
    if (const UIMainLoading* boot = UIMainLoading::Instance(); boot != nullptr && boot->IsShow()) return false;
    if (WindowActive("UILoading")) return false;
    if (WindowActive("UINewItem")) return false;
    return !m_needPopItems.empty();
}

// Matches by entry object, not by name. The argument must not refer to an element of either list,
// because erasing shifts the elements under it; PopWindow passes its own copy.
void MapPopManager::Remove(const ItemPtr& item) {
    m_allPopItems.erase(std::remove(m_allPopItems.begin(), m_allPopItems.end(), item), m_allPopItems.end());
    m_needPopItems.erase(std::remove(m_needPopItems.begin(), m_needPopItems.end(), item), m_needPopItems.end());
}

// Runs at most one action per call. Entries no longer due are discarded on the way to the first
// one that is, and each pass removes the front entry, which is what ends the loop.
void MapPopManager::PopWindow() {
    while (!m_needPopItems.empty()) {
        // Held here so the entry outlives its own removal while its action runs.
        const ItemPtr item = m_needPopItems.front();
        if (item->Condition()) {
            item->Pop();
            // Removal follows the action, so the name is still taken while the action runs: an Add
            // of the same name from inside it gets the placeholder, not a new entry.
            Remove(item);
            return;
        }
        // A lapsed entry leaves the registry too, unlike one that merely fails in CheckPopWindow,
        // so it must be registered again before it can ever open.
        Remove(item);
    }
}

bool MapPopManager::LogEventToday(const UIWindowManager::UIWindow& window) { return LogEventToday(window.Name()); }

// Only the day of the year is kept and compared, so the same day a year later also counts as
// today; the stored form is the one earlier installs wrote.
bool MapPopManager::LogEventToday(std::string_view windowName) {
    // Asking also records: the first call on a day stores that day and returns false, later calls
    // on the same day return true. For UIBattlePass the key is "UIBattlePassLogEventToday"; on day
    // 45 a stored 44 gives false and becomes 45.
    const std::string key = std::string(windowName) + "LogEventToday";
    const int today = GlobalVars::TimeNow().DayOfYear();
    if (DB::GetInt(key, 0) == today) return true;
    DB::SetInt(key, today);
    return false;
}

void MapPopManager::AddPopInMapState() {
    if (AutoTest()) return;
    // Stands before the one-time guard, so each call puts this entry back once its turn has been
    // spent. While it is still registered, the chain lands on the placeholder and changes nothing
    // in the registry.
    Add("PopDailyAdsReward")
        .SetOrder(-10)
        .SetCondition(DueWith("UIDailyReward",
                              [] {
                                  return GlobalVars::NeedPopUIDailyReward() &&
                                         WrenfoldPlugin::Ads().IsActive("DailyAds") &&
                                         LocalUser::Current()->IsNeedWatchAds();
                              }))
        .SetPop(PopOf("UIDailyReward"));
    // The entries below are registered once until Reset. The name check in Add could not ensure
    // this, because PopWindow removes spent entries and their names would be free again at the
    // next call.
    if (addPopInMapState) return;
    addPopInMapState = true;
    Add("PopCollectElement")
        .SetCondition(DueWith(
            "UICollectElementHelp",
            [] { return CollectElementManager::IsActive() && !CollectElementManager::HasFirstShow(); }))
        .SetPop(PopOf("UICollectElementHelp"));
    Add("PopSubscribe")
        .SetCondition(DueWith(
            "UISubscription",
            [] { return SubscribeManager::Instance() && SubscribeManager::Instance()->NeedPopTipWindow(); }))
        .SetPop(PopOf("UISubscription"));
    // Not wrapped in DueWith, since the action goes through the manager and names no window. It
    // fetches the manager again because it runs later than the condition.
    Add("PopSubscribeDailyReward")
        .SetPriority(PopPriority::High)
        .SetCondition(
            [] { return Manager<SubscribeManager>() && Manager<SubscribeManager>()->NeedSendDailyReward(); })
        .SetPop([] {
            if (SubscribeManager* subscription = SubscribeManager::Instance()) subscription->PopDailyReward();
        });
    Add("PopSettingSail")
        .SetCondition(DueWith("UISettingSail",
                              [] {
                                  return Manager<SettingSailManager>() &&
                                         Manager<SettingSailManager>()->NeedPopTipWindow();
                              }))
        .SetPop(PopOf("UISettingSail"));
    Add("PopBattlePass")
        .SetCondition(DueWith(
            "UIBattlePass",
            [] { return Manager<BattlePassManager>() && Manager<BattlePassManager>()->NeedPopTipWindow(); }))
        .SetPop(PopOf("UIBattlePass"));
    Add("PopPiggyBank")
        .SetCondition(DueWith(
            "UIPiggyBank",
            [] { return PiggyBankManager::Instance() && PiggyBankManager::Instance()->NeedPopTipWindow(); }))
        .SetPop(PopOf("UIPiggyBank"));
    // Shares its window with PopPiggyBank but has its own name, so both can be registered and
    // queued, each taking a separate turn.
    Add("PopPiggyBankFull")
        .SetCondition(DueWith("UIPiggyBank",
                              [] {
                                  return PiggyBankManager::Instance() &&
                                         PiggyBankManager::Instance()->NeedPopFullTipWindow();
                              }))
        .SetPop(PopOf("UIPiggyBank"));
    Add("PopSevenDayReward")
        .SetCondition(DueWith(
            "UISevenDayReward",
            [] { return Manager<SevenDayRewardManager>() && Manager<SevenDayRewardManager>()->NeedPop(); }))
        .SetPop(PopOf("UISevenDayReward"));
    Add("UIChampionTips")
        .SetCondition(DueWith("UIChampionTips",
                              [] {
                                  return Manager<ChampionLeagueManager>() &&
                                         Manager<ChampionLeagueManager>()->NeedPopChampionTips();
                              }))
        .SetPop(PopOf("UIChampionTips"));
    // PopMade makes this window from its template, so no check for a registered window is needed.
    // Order -9 puts it just ahead of PopDailyAdsReward at -10, which has the same priority.
    Add("UIFinishAllStage")
        .SetOrder(-9)
        .SetCondition([] { return GlobalVars::NeedPopUIFinishAllStage(); })
        .SetPop([] { PopMade<UIFinishAllStage>(); });
}

// There is no one-time guard here: each call registers again whichever of these entries have been
// spent, while those still waiting are kept as they are.
void MapPopManager::AddPopAfterGameState() {
    if (AutoTest()) return;
    Add("PopUIBuild")
        .SetPriority(PopPriority::High)
        .SetCondition(DueWith("UIBuild",
                              [] {
                                  const LocalUser* user = LocalUser::Current();
                                  UserRoomManager* rooms = UserRoomManager::Instance();
                                  // Both stage bounds are included, so stages 3 and 10 qualify and
                                  // 11 does not. The player must also be viewing the newest
                                  // available room, and that room must have something that can be
                                  // built.
                                  return user->AvailabeStage >= 3 && user->AvailabeStage <= 10 &&
                                         user->CurrentViewRoomIndex == user->AvailableRoomIndex && rooms &&
                                         rooms->GetCanBuildCount(user->AvailableRoomIndex) > 0;
                              }))
        .SetPop(PopOf("UIBuild"));
    Add("PopUIRateUs")
        .SetCondition([] { return GlobalVars::m_needPopRateUsFirst || GlobalVars::m_needPopRateUsSecond; })
        .SetPop([] { PopMade<UIRateUs>(); });
    Add("UIBeginnerMoneyGift")
        .SetPriority(PopPriority::High)
        .SetCondition(DueWith("UIBeginnerMoneyGift",
                              [] {
                                  return Manager<BeginnerMoneyGiftManager>() &&
                                         Manager<BeginnerMoneyGiftManager>()->NeedPop();
                              }))
        .SetPop(PopOf("UIBeginnerMoneyGift"));
}

// Empties both lists and gives the placeholder a fresh entry, dropping whatever ignored Add chains
// had written to it.
void MapPopManager::Reset() {
    m_allPopItems.clear();
    m_needPopItems.clear();
    *m_emptyItem = PopItem("Null");
    // Has to be cleared together with the lists; otherwise the next AddPopInMapState would
    // register only the daily reward.
    addPopInMapState = false;
}

// The achievement points' pop-up and country table: the points mail, after the name window when
// the player still has the default name.
void InstallAchievementPointLinks() {
    AchievementPointManager::links.availableCountry = [](const std::string& code) {
        const RankManager* ranks = RankManager::Instance();
        return ranks && ranks->AvailableCountry(code);
    };
    AchievementPointManager::links.armPopup = [](std::function<bool()> condition) {
        // Arming again while the entry waits keeps the first condition and drops the new one. Once
        // its turn is spent the name is free, and the next arming registers with its own
        // condition.
        if (!MapPopManager::IsRegistered(AchievementPointManager::kPopName)) {
            MapPopManager::Add(AchievementPointManager::kPopName)
                .SetPriority(MapPopManager::PopPriority::High)
                .SetOrder(-10)
                .SetCondition(std::move(condition))
                .SetPop([] {
                    if (UIChangeName::NeedsName()) {
                        if (UIChangeName* name = UIChangeName::Acquire()) {
                            // The mail is chained to the end of the name window, because this
                            // entry's turn is already used up by opening that window. If the name
                            // window cannot be acquired, the mail opens directly below.
                            name->SetOnFinish([] { PopMade<UIAchievementMail>(); });
                            UIWindowManager::Pop<UIWindowManager::UIWindow>(name);
                            return;
                        }
                    }
                    PopMade<UIAchievementMail>();
                });
        }
        MapPopManager::SetPopImmediatily(AchievementPointManager::kPopName);
    };
}

// Also runs during static initialisation, through kMapPopQueueLinkInstalled. The lambdas touch the
// registry only when they are called, so installing them does not depend on its lists having been
// constructed.
void InstallMapPopQueueLink() {
    InstallAchievementPointLinks();
    PopQueueLink::Install(PopQueueLink::MapPopQueue{
        [] { return MapPopManager::NeedPopWindow(); },
        [] { MapPopManager::PopWindow(); },
        [](std::string_view name, int order, std::function<void()> pop) {
            // False tells the caller that the name is taken and its action was dropped. True means
            // registered, not queued: with a condition that always holds, the entry joins the
            // queue at the next CheckPopWindow.
            if (MapPopManager::IsRegistered(name)) return false;
            MapPopManager::Add(std::string(name))
                .SetPriority(MapPopManager::PopPriority::High)
                .SetOrder(order)
                .SetCondition([] { return true; })
                .SetPop(std::move(pop));
            return true;
        },
        [] { MapPopManager::CheckPopWindow(); },
        [](std::string_view name, int order, bool (*condition)(), std::function<void()> pop) {
            // Same contract as above, but with the caller's own condition. A null condition still
            // registers and returns true, yet the entry is never due.
            if (MapPopManager::IsRegistered(name)) return false;
            MapPopManager::Add(std::string(name))
                .SetPriority(MapPopManager::PopPriority::High)
                .SetOrder(order)
                .SetCondition([condition] { return condition && condition(); })
                .SetPop(std::move(pop));
            return true;
        },
    });
}
