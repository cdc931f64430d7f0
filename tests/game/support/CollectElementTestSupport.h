#pragma once
// The collect element event running in a test: the kind's setting record with a window open all
// week and a ladder, and the manager made with a record of this week.

#include <memory>
#include <vector>

#include "events/collectelement/CollectElementManager.h"
#include "framework/settings/records/EventSettings.h"

namespace collect_test {

// A ladder of the given level needs, each paying nothing.
inline CollectElementSetting Setting(GameElements element, TBlockColor color, std::vector<int> needs) {
    CollectElementSetting setting;
    setting.m_startDay = 0;
    setting.m_totalDays = 7;
    setting.m_element = static_cast<int>(element);
    setting.m_color = static_cast<int>(color);
    for (int need : needs) setting.m_rewardConfig.push_back({need, {}});
    return setting;
}

class Event {
public:
    using Manager = CollectElementManager;
    // The kind's event, running (active) or made but inactive.
    Event(Manager::EType kind, CollectElementSetting setting, bool running = true) {
        if (kind == Manager::EType::CollectFlyBomb) {
            auto record = std::make_unique<CollectFlyBombSetting>();
            record->collectInfo = std::move(setting);
            CollectFlyBombSetting::SetInstance(std::move(record));
        } else {
            auto record = std::make_unique<CollectBlueBlockSetting>();
            record->collectInfo = std::move(setting);
            CollectBlueBlockSetting::SetInstance(std::move(record));
        }
        manager = std::make_unique<Manager>();
        Manager::CollectElementData data;
        data.startTime = Manager::GetStartTime(kind).Ticks;
        data.type = static_cast<int>(kind);
        manager->CurrentData = data;
        Manager::m_isActive = running;
    }
    ~Event() {
        manager.reset();
        Manager::popups.clear();
        CollectFlyBombSetting::SetInstance(nullptr);
        CollectBlueBlockSetting::SetInstance(nullptr);
    }
    // The fly-bomb kind with one long level.
    static std::unique_ptr<Event> FlyBomb(bool running = true) {
        return std::make_unique<Event>(Manager::EType::CollectFlyBomb, Setting(GameElements::FlyBomb, TBlockColor::None, {1000}),
                                       running);
    }
    std::unique_ptr<Manager> manager;
};

}  // namespace collect_test
