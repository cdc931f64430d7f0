// The coin flight out of the map HUD's coin counter: the resource bar's flight started from the
// HUD coin icon's remembered position, with the HUD's coin text counting down and the landing
// effects in the room's effect layer.

#include <memory>
#include <string>

#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "home/RoomManager.h"
#include "hud/HudManager.h"
#include "player/LocalUser.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/EffectManager.h"
#include "presentation/windows/GameExtensions.h"
#include "ui/common/UIResPanel.h"

namespace {

constexpr const char* kTag = "HudManager";

// Runs a one-shot callback once: the slot is emptied before the call.
void CallOnce(const std::shared_ptr<std::function<void()>>& slot) {
    if (!slot || !*slot) return;
    auto call = std::move(*slot);
    *slot = nullptr;
    call();
}

}  // namespace

void HudManager::PlayUseCoin(float toX, float toY, float toZ, int count, std::function<void()> onLastStart,
                             std::function<void()> onAllComplete) {
    if (count < 1) return;
    // The bound the resource bar keeps: a wrong cost cannot flood the screen, and the counter
    // steps stay relative to the coins that fly, so it still ends at the balance.
    if (count > UIResPanel::kMaxUseCoins) {
        GameDebug::LogError(kTag, "a flight of " + std::to_string(count) + " coins flies " + std::to_string(UIResPanel::kMaxUseCoins));
        count = UIResPanel::kMaxUseCoins;
    }
    const engine::Vector3 to(toX, toY, toZ);
    auto lastStart = std::make_shared<std::function<void()>>(std::move(onLastStart));
    auto allComplete = std::make_shared<std::function<void()>>(std::move(onAllComplete));
    engine::Transform* hud = Screen() ? Screen()->transform() : nullptr;
    engine::Transform* text = hud ? AppExtensions::FindTransform(hud, "TextCoinCount") : nullptr;
    const engine::Ref<engine::Text> counter(text ? text->GetComponent<engine::Text>() : nullptr);
    const LocalUser* user = LocalUser::Current();
    const long long balance = user ? static_cast<long long>(user->Coins) : 0;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* coin = AgileManager::Pool().CreateTemplate(UIResPanel::kCoinTemplate, hud,
                                                                       SceneObjectPool::CacheLevel::NoRelease, true);
        if (coin) coin->SetActive(false);
        const engine::Ref<engine::GameObject> flying(coin);
        AgileManager::Mode1Agile& mode = AgileManager::Mode1(UIResPanel::kCoinAgile);
        if (coin) mode.Object(coin);
        AgileManager::BaseMode& flight =
            mode.MoveFromTo(coinPos, to).Delay(UIResPanel::kCoinSpacing * static_cast<float>(i)).Sound(UIResPanel::kCoinSound);
        if (coinIcon) flight.OpenStartTrigger().SetTriggers(UIResPanel::kCoinStartTrigger, coinIcon.get());
        const float shown = static_cast<float>(balance + count - 1 - i);
        const bool last = i == count - 1;
        flight
            .OnStart([counter, shown, last, lastStart] {
                if (engine::Text* t = counter.get()) GameExtensions::DONumber(t, shown, 0.2f);
                if (last) CallOnce(lastStart);
            })
            .OnAllComplete([flying, to, i, allComplete] {
                if (engine::GameObject* c = flying.get()) AgileManager::Pool().BackToPool(c, SceneObjectPool::BackPoolMode::Hide);
                if (engine::Transform* layer = RoomManager::GetEffectDepthLayer()) {
                    auto effect = EffectManager::CreateEffect<ParticleEffect>(UIResPanel::kLandingEffect);
                    effect->SetTarget(layer, true, false).SetPosition(to.x, to.y, to.z).SetScale(50.0f, 50.0f, 1.0f);
                    effect->Play();
                }
                // The first coin lands first: the use is told and the caller goes on while the
                // later coins still fly.
                if (i != 0) return;
                LocalUser::RefreshUseCoin(0);
                CallOnce(allComplete);
            })
            .Play();
    }
}
