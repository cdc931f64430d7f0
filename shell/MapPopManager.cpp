#include "shell/MapPopManager.h"

#include <algorithm>

#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/tools/logging/GameDebug.h"
#include "shell/LocalUser.h"

namespace {

constexpr std::string_view kTag = "MapPopManager";

void LogNoCondition(const std::string& name) {
    GameDebug::LogError(kTag, name + ":弹出项没有设置弹出条件，调用SetCondition设置弹出条件");
}

// A window of that name is registered and shown or showing.
bool WindowActive(const std::string& name) {
    UIWindowManager* manager = UIWindowManager::Instance();
    return manager && manager->IsActive(name);
}

}  // namespace

bool MapPopManager::PopItem::Condition() const {
    if (!m_condition) {
        LogNoCondition(m_name);
        return false;
    }
    return m_condition();
}

void MapPopManager::PopItem::Pop() const {
    if (!m_pop) {
        GameDebug::LogError(kTag, m_name + ":弹出项没有具体的弹出逻辑，调用SetPop设置具体的弹出逻辑");
        return;
    }
    m_pop();
}

MapPopManager::PopItem& MapPopManager::Add(const std::string& name) {
    if (IsRegistered(name)) return *m_emptyItem;
    m_allPopItems.push_back(std::make_shared<PopItem>(name));
    return *m_allPopItems.back();
}

bool MapPopManager::IsRegistered(std::string_view name) {
    return std::any_of(m_allPopItems.begin(), m_allPopItems.end(),
                       [&](const ItemPtr& item) { return item->GetName() == name; });
}

std::vector<std::string> MapPopManager::ReadyNames() {
    std::vector<std::string> names;
    names.reserve(m_needPopItems.size());
    for (const ItemPtr& item : m_needPopItems) names.push_back(item->GetName());
    return names;
}

void MapPopManager::SortDic() {
    // High before Normal, then the larger order first; equal entries keep their place.
    std::stable_sort(m_needPopItems.begin(), m_needPopItems.end(), [](const ItemPtr& a, const ItemPtr& b) {
        if (a->GetPriority() != b->GetPriority()) return a->GetPriority() > b->GetPriority();
        return a->GetOrder() > b->GetOrder();
    });
}

void MapPopManager::CheckPopWindow() {
    m_needPopItems.clear();
    if (m_allPopItems.empty()) return;
    // A condition may register entries; walk a copy so the registry can grow meanwhile.
    const std::vector<ItemPtr> items = m_allPopItems;
    for (const ItemPtr& item : items) {
        if (item->Condition()) m_needPopItems.push_back(item);
    }
    SortDic();
}

void MapPopManager::SetPopImmediatily(const std::string& name) {
    if (m_allPopItems.empty()) return;
    const auto it = std::find_if(m_allPopItems.begin(), m_allPopItems.end(),
                                 [&](const ItemPtr& item) { return item->GetName() == name; });
    if (it == m_allPopItems.end()) {
        GameDebug::LogError(kTag, "SetPopImmediatily: no entry named " + name);
        return;
    }
    const ItemPtr item = *it;
    if (std::find(m_needPopItems.begin(), m_needPopItems.end(), item) != m_needPopItems.end()) return;
    if (item->Condition()) m_needPopItems.push_back(item);
    SortDic();
}

bool MapPopManager::NeedPopWindow() {
    if (FtueManager::Working()) return false;
    if (UIWindowManager::CurrentPop() != nullptr) return false;
    if (WindowActive("UILoading")) return false;
    if (WindowActive("UINewItem")) return false;
    return !m_needPopItems.empty();
}

void MapPopManager::Remove(const ItemPtr& item) {
    m_allPopItems.erase(std::remove(m_allPopItems.begin(), m_allPopItems.end(), item), m_allPopItems.end());
    m_needPopItems.erase(std::remove(m_needPopItems.begin(), m_needPopItems.end(), item), m_needPopItems.end());
}

void MapPopManager::PopWindow() {
    while (!m_needPopItems.empty()) {
        // Held here so the entry outlives its own removal while its action runs.
        const ItemPtr item = m_needPopItems.front();
        if (item->Condition()) {
            item->Pop();
            Remove(item);
            return;
        }
        Remove(item);
    }
}

bool MapPopManager::LogEventToday(const UIWindowManager::UIWindow& window) { return LogEventToday(window.Name()); }

// Only the day of the year is kept and compared, so the same day a year later also counts as
// today; the stored form is the one earlier installs wrote.
bool MapPopManager::LogEventToday(std::string_view windowName) {
    const std::string key = std::string(windowName) + "LogEventToday";
    const int today = App::LocalNow().DayOfYear();
    if (DB::GetInt(key, 0) == today) return true;
    DB::SetInt(key, today);
    return false;
}

void MapPopManager::Reset() {
    m_allPopItems.clear();
    m_needPopItems.clear();
    *m_emptyItem = PopItem("Null");
    addPopInMapState = false;
}
