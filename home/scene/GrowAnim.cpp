/*
 * Shows a furniture object by hiding its marked sprites and playing an appear animation on each in
 * turn. The maker sorts the selectors and spaces their delays, while each selector switches its
 * own object on when its play starts. The caller's start callback travels with the first selector
 * and the completion with the last.
 */
#include "home/scene/GrowAnim.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/tools/logging/GameDebug.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/EffectManager.h"

const char* GrowAnimSelector::GetAgileName() const { return agile == SelectAgile::BasicAgile ? kGrowAnim : ""; }

void GrowAnimSelector::Play(float delay, std::function<void()> onStart, std::function<void()> callBack) {
    const bool basic = agile == SelectAgile::BasicAgile;
    // Rotation and colour do not count for the basic kind, so a basic selector with only those
    // switched on is reported. The play goes on regardless, as its callbacks are still expected.
    if (!alpha && !scale && !position && !(rotation && !basic) && !(color && !basic))
        GameDebug::LogError(kTag, "至少要勾选一个动画播放类型!");
    // The animation system skips the start callback of a play it cannot start (a missing
    // animation, a missing object) and only completes it. The start here is guarded so it runs
    // exactly once either way, and the object is shown even then.
    auto started = std::make_shared<bool>(false);
    // The callbacks may run after the object is gone, so they hold a Ref and test it instead of
    // keeping a raw pointer.
    engine::Ref<engine::GameObject> self(gameObject());
    auto start = [started, self, onStart]() {
        if (*started) return;
        *started = true;
        if (engine::GameObject* o = self.get()) o->SetActive(true);
        if (onStart) onStart();
    };
    auto complete = [started, start, callBack]() {
        // When no start came, it is made up here first, so onStart still runs before callBack.
        if (!*started) start();
        if (callBack) callBack();
    };
    AgileManager::Mode2(GetAgileName(), gameObject())
        .Ignore(!position, !scale, !alpha, !rotation, !color)
        .OnStart(std::function<void()>(start))
        .OnAllComplete(complete)
        .Delay(delay)
        .Play();
}

bool GrowAnimMaker::PlayGrowAgile(float delay, std::function<void()> onStart, std::function<void()> onComplete,
                                  bool needEndEffect) {
    std::function<void()> complete = onComplete;
    if (needEndEffect) {
        engine::Ref<GrowAnimMaker> self(this);
        complete = [onComplete, self]() {
            if (onComplete) onComplete();
            if (GrowAnimMaker* maker = self.get()) maker->PlayEndEffect();
        };
    }
    // Tree order, parent before children, inactive ones included.
    std::vector<GrowAnimSelector*> selectors = gameObject()->GetComponentsInChildren<GrowAnimSelector>(true);
    // Hiding comes before any play, so a sprite waiting for its delay does not show early.
    for (GrowAnimSelector* s : selectors) s->gameObject()->SetActive(false);
    if (selectors.empty()) return false;
    if (selectors.size() == 1) {
        selectors.front()->Play(delay, std::move(onStart), std::move(complete));
        return true;
    }
    auto orderOf = [](const GrowAnimSelector* s) {
        const auto* renderer = s->gameObject()->GetComponent<engine::SpriteRenderer>();
        return renderer ? renderer->sortingOrder : 0;
    };
    // Drawing order can tie, and the stable sort then keeps the tree order.
    std::stable_sort(selectors.begin(), selectors.end(),
                     [&](const GrowAnimSelector* a, const GrowAnimSelector* b) { return orderOf(a) < orderOf(b); });
    for (std::size_t k = 0; k < selectors.size(); ++k) {
        // With a delay of 0.5, three selectors start at 0.5, 0.75 and 1.0. Completion follows the
        // last one started, even if an earlier one runs longer.
        const float at = delay + kSelectorStep * float(k);
        const bool last = k + 1 == selectors.size();
        selectors[k]->Play(at, k == 0 ? onStart : nullptr, last ? complete : nullptr);
    }
    return true;
}

void GrowAnimMaker::PlayEndEffect() {
    auto effect = EffectManager::CreateEffect<ParticleEffect>(kEndEffect);
    if (!effect->EffectObj()) return;
    effect->SetTarget(transform(), true, false);
    effect->EffectObj()->transform()->localScale = {1.0f, 1.0f, 1.0f};
    effect->EffectObj()->transform()->localPosition = {0.0f, 0.0f, 0.0f};
    effect->Play();
}
