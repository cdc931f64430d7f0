#include "presentation/effects/EffectManager.h"

#include <algorithm>

#include "presentation/agile/AgileManager.h"

EffectManager::Effect& EffectManager::Effect::OnComplete(std::function<void()> action) {
    // The effect's animation is the Agile of its template name; without data it ends at once.
    std::weak_ptr<Effect> self = weak_from_this();
    AgileManager::Mode2(name).OnAllComplete([self, action = std::move(action)] {
        if (auto e = self.lock()) e->live = false;
        if (action) action();
    }).Play();
    return *this;
}

EffectManager::Effect& EffectManager::CreateEffect(std::string_view name, const engine::Vector3& position,
                                                   const engine::Vector3& scale) {
    auto effect = std::make_shared<Effect>();
    effect->name = std::string(name);
    effect->position = position;
    effect->scale = scale;
    s_records.push_back({effect->name, position});
    s_effects.push_back(std::move(effect));
    return *s_effects.back();
}

void EffectManager::RecoveryEffect() {
    for (auto& e : s_effects) e->live = false;
}

int EffectManager::LiveCount() {
    return static_cast<int>(std::count_if(s_effects.begin(), s_effects.end(), [](const auto& e) { return e->live; }));
}

void EffectManager::Reset() {
    s_effects.clear();
    s_records.clear();
}
