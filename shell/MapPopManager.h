#pragma once
// The map's pop-up queue. Features register named entries (a due-condition and an action that
// opens a window); at each map load the queue collects the due ones into a ready list sorted by
// priority and order, and the HUD opens them one at a time, never while a tutorial, a loading
// screen or another pop-up is up. An entry lives in the registry until it is opened or dropped.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "presentation/windows/UIWindowManager.h"

class MapPopManager {
public:
    enum class PopPriority : std::uint8_t { Normal = 0, High = 1 };

    class PopItem {
    public:
        explicit PopItem(std::string name) : m_name(std::move(name)) {}

        const std::string& GetName() const { return m_name; }
        PopPriority GetPriority() const { return m_priority; }
        int GetOrder() const { return m_order; }

        PopItem& SetPriority(PopPriority priority) {
            m_priority = priority;
            return *this;
        }
        PopItem& SetOrder(int order) {
            m_order = order;
            return *this;
        }
        PopItem& SetCondition(std::function<bool()> condition) {
            m_condition = std::move(condition);
            return *this;
        }
        PopItem& SetPop(std::function<void()> pop) {
            m_pop = std::move(pop);
            return *this;
        }

        // The condition's answer; an entry without one logs and is never due.
        bool Condition() const;
        // Runs the action; an entry without one logs.
        void Pop() const;

    private:
        std::string m_name;
        PopPriority m_priority = PopPriority::Normal;
        int m_order = 0;
        std::function<bool()> m_condition;
        std::function<void()> m_pop;
    };

    // Registers a new entry. A name already registered gets the shared empty item back, so the
    // caller's chained setters leave the registered entry as it was: the first registration wins.
    static PopItem& Add(const std::string& name);
    // Rebuilds the ready list from the registry: every entry whose condition holds, sorted.
    static void CheckPopWindow();
    // Makes one registered entry ready (when due) without rebuilding the list.
    static void SetPopImmediatily(const std::string& name);
    // Whether a pop-up may open now: nothing else is on screen and the ready list is not empty.
    static bool NeedPopWindow();
    // Opens the first entry of the ready list that is still due; entries no longer due are
    // dropped for good on the way. At most one action runs per call.
    static void PopWindow();

    // The standard entries of a map load: "PopDailyAdsReward" on every call, the others once
    // per run. Nothing in the developer switches' auto-test mode.
    static void AddPopInMapState();
    // The standard entries of a map load after a level: "PopUIBuild", "PopUIRateUs" and
    // "UIBeginnerMoneyGift". Nothing in auto-test mode.
    static void AddPopAfterGameState();

    // A once-a-day guard: false (and today remembered) on the first call of a day for that
    // window, true on later calls the same day.
    static bool LogEventToday(const UIWindowManager::UIWindow& window);
    static bool LogEventToday(std::string_view windowName);

    // What the queue holds, for the HUD's logs and for tests.
    static bool IsRegistered(std::string_view name);
    static std::vector<std::string> ReadyNames();
    static const PopItem& EmptyItem() { return *m_emptyItem; }
    static bool AddedPopInMapState() { return addPopInMapState; }
    // Empties the registry, the ready list and the once-per-run flag (a new run; tests).
    static void Reset();

private:
    using ItemPtr = std::shared_ptr<PopItem>;
    static void SortDic();
    static void Remove(const ItemPtr& item);

    // Registration order is kept, so entries equal in both keys come in that order.
    static inline std::vector<ItemPtr> m_allPopItems;
    static inline std::vector<ItemPtr> m_needPopItems;
    static inline ItemPtr m_emptyItem = std::make_shared<PopItem>("Null");
    static inline bool addPopInMapState = false;
};

// Installs the queue's operations in its link (player/PopQueueLink.h), where the HUD reaches
// them. Idempotent; the shell runs it at start.
void InstallMapPopQueueLink();
