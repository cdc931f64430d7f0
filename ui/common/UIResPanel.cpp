/*
 * Shows the money, heart and coin counters and stages the flights that go with them. Diamond
 * flights share the bar through showCount: the first one shows it, each landing gives its share
 * back after kHideDelay, and the last share hides it. Money and coins follow messages between
 * OnPreShow and OnHideOver, while the hearts are read afresh in OnUpdate. Callbacks that run later
 * hold engine::Ref handles or look the bar up again, because what they touch may be gone by then.
 */
#include "ui/common/UIResPanel.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "economy/GameRewardManager.h"
#include "economy/HeartManager.h"
#include "economy/InfiniteItemManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/time/Timer.h"
#include "player/LocalUser.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/EffectManager.h"
#include "presentation/windows/GameExtensions.h"

namespace {

constexpr const char* kListener = "UIResPanel.Counters";

int Coins() {
    const LocalUser* user = LocalUser::Current();
    return user ? static_cast<int>(user->Coins) : 0;
}

int Money() {
    const LocalUser* user = LocalUser::Current();
    return user ? static_cast<int>(user->Money) : 0;
}

void SetActive(engine::Component* part, bool on) {
    if (part) part->gameObject()->SetActive(on);
}

void SetText(engine::Text* text, const std::string& value) {
    if (text) text->text = value;
}

}  // namespace

void UIResPanel::PlayDiamondToPanel(engine::Transform* panelParent, engine::Transform* from, std::function<void()> onComplete) {
    // Counts requests, so one that finds no bar is counted too.
    ++s_flights;
    UIResPanel* panel = nullptr;
    if (UIWindowManager::Instance()) {
        try {
            // Get may throw; the catch leaves panel null, and the request goes on to the fallback
            // below instead of failing in the presenter.
            panel = UIWindowManager::Get<UIResPanel>();
        } catch (const std::runtime_error&) {
            // A bar without its template: the line below says so.
        }
    }
    if (!panel || !panel->transform()) {
        // The presenter expects the landing on a later frame, as a flight gives it.
        GameDebug::LogError(kClassName, "no resource bar to fly diamonds into; the flight lands on the next frame");
        // The condition asks for a time strictly later than this one, so onComplete cannot run
        // inside this call, even if the timer tests the condition at once.
        auto asked = std::make_shared<float>(Timer::s_currentTime);
        Timer::AddDelayFunc([asked] { return Timer::s_currentTime > *asked; }, [done = std::move(onComplete)] {
            if (done) done();
        });
        return;
    }
    panel->PlayDiamond(panelParent, from, std::move(onComplete));
}

void UIResPanel::PlayDiamond(engine::Transform* panelParent, engine::Transform* from, std::function<void()> onComplete) {
    // Only the first of several overlapping flights shows the bar and chooses its parent. Two
    // flights together bring showCount to 2, and the bar stays until both have landed and both
    // delays have ended.
    if (showCount == 0) ShowPanel(true, true, true, true, panelParent);
    ++showCount;
    // Without the money icon the diamond heads for the bar itself, and without a start it begins
    // at its target. The bar must have a transform here; PlayDiamondToPanel checks that before it
    // calls.
    const engine::Vector3 target = imageMoneyIcon ? imageMoneyIcon->transform()->position() : transform()->position();
    const engine::Vector3 start = from ? from->position() : target;
    const GameRewardManager* rewards = GameRewardManager::Instance();
    // The label shows all the money still pending: with 300 waiting it reads "+300", and with no
    // reward builder "+0".
    const int amount = rewards ? rewards->PendingMoney() : 0;

    // The amount floats at the button while the diamond flies.
    if (engine::GameObject* count = countFly ? AgileManager::Pool().CreateObject(countFly, SceneObjectPool::CacheLevel::NoRelease) : nullptr) {
        count->SetActive(true);
        if (auto* text = count->GetComponent<engine::Text>()) text->text = "+" + std::to_string(amount);
        const engine::Ref<engine::GameObject> floating(count);
        // Both end points are the same, so the move places the label at the start without carrying
        // it towards the bar.
        AgileManager::Mode2(kCountAgile, count)
            .MoveFromTo(start, start)
            .OnAllComplete([floating] {
                if (engine::GameObject* c = floating.get()) AgileManager::Pool().BackToPool(c, SceneObjectPool::BackPoolMode::Hide);
            })
            .Play();
    }

    engine::GameObject* diamond = diamondFly ? AgileManager::Pool().CreateObject(diamondFly, SceneObjectPool::CacheLevel::NoRelease) : nullptr;
    if (diamond) diamond->SetActive(true);
    const engine::Ref<engine::GameObject> flying(diamond);
    // onComplete runs at the landing and does not wait for the hide delay. If it starts another
    // flight, showCount goes from 1 to 2, and this landing's delay brings it back to 1, so the bar
    // stays up.
    auto landed = [flying, done = std::move(onComplete)] {
        if (engine::GameObject* d = flying.get()) AgileManager::Pool().BackToPool(d, SceneObjectPool::BackPoolMode::Hide);
        if (done) done();
        // The bar is looked up again when the delay ends: the state may have disposed it.
        Timer::AddDelayFunc(kHideDelay, [] {
            UIWindowManager* manager = UIWindowManager::Instance();
            auto* bar = manager ? dynamic_cast<UIResPanel*>(manager->TryGetWindow(kClassName)) : nullptr;
            // A bar created again after a disposal starts with no share from this flight; the test
            // keeps a leftover delay from taking its count below 0.
            if (!bar || bar->showCount <= 0) return;
            if (--bar->showCount == 0) bar->HidePanel();
        });
    };
    AgileManager::BaseMode& flight = AgileManager::Mode2(kDiamondAgile, diamond).MoveFromTo(start, target);
    if (imageMoneyIcon) flight.OpenEndTrigger().SetTriggers(kLandTrigger, imageMoneyIcon->gameObject());
    // This completion is what calls onComplete and gives the share in showCount back, so each
    // flight that raised the count must reach it.
    flight.OnAllComplete(std::move(landed)).Play();
}

void UIResPanel::OnCreate() {
    imageBG = GetChildComponent<engine::Image>("ImageBG");
    buttonMoney = GetChildComponent<engine::Button>("ButtonMoney");
    buttonHeart = GetChildComponent<engine::Button>("ButtonHeart");
    buttonCoin = GetChildComponent<engine::Button>("ButtonCoin");
    imageMoneyIcon = GetChildComponent<engine::Image>("ImageMoneyIcon");
    textMoneyCount = GetChildComponent<engine::Text>("TextMoneyCount");
    imageHeartIcon = GetChildComponent<engine::Image>("ImageHeartIcon");
    textHeartCount = GetChildComponent<engine::Text>("TextHeartCount");
    infiniteImg = GetChildComponent<engine::Image>("InfiniteImg");
    textHeartTime = GetChildComponent<engine::Text>("TextHeartTime");
    textHeartFull = GetChildComponent<engine::Text>("TextHeartFull");
    imageCoinIcon = GetChildComponent<engine::Image>("ImageCoinIcon");
    textCoinCount = GetChildComponent<engine::Text>("TextCoinCount");
    // The flying templates stay hidden under the bar; only the coin flight's pooled copies fly.
    for (auto [name, slot] : {std::pair{"CountFly", &countFly}, std::pair{"DiamondFly", &diamondFly}, std::pair{"CoinFly", &coinFly}}) {
        // A missing child leaves its slot null, which PlayDiamond tests before it asks the pool
        // for a copy.
        engine::Transform* t = transform() ? transform()->Find(name) : nullptr;
        *slot = t ? t->gameObject() : nullptr;
        if (*slot) (*slot)->SetActive(false);
    }
}

void UIResPanel::OnPreShow() {
    // Keeps a repeated OnPreShow with no OnHideOver between from adding the handlers twice, which
    // would start each counter roll twice.
    if (!m_listening) {
        m_listening = true;
        for (const char* name : {MessageName::ON_MONEY_ADD, MessageName::ON_MONEY_USE})
            MessageCenter::AddListener(name, MessageCenter::MessageNoParam(this, kListener, [this] { OnMoneyChange(); }));
        for (const char* name : {MessageName::ON_COIN_ADD, MessageName::ON_COIN_USE})
            MessageCenter::AddListener(name, MessageCenter::MessageNoParam(this, kListener, [this] { OnCoinChange(); }));
    }
    // Money about to fly in with the reward being presented is not shown yet.
    const GameRewardManager* rewards = GameRewardManager::Instance();
    // With a balance of 500 and 200 pending the counter starts at 300; the next money message
    // rolls it to the full balance.
    SetText(textMoneyCount, std::to_string(Money() - (rewards ? rewards->PendingMoney() : 0)));
    SetCoinText(Coins());
    // Fills the heart part at once, so the bar does not open with stale hearts.
    OnUpdate();
}

void UIResPanel::OnHideOver() {
    if (!m_listening) return;
    m_listening = false;
    // Built from the same target and listener name as the added handlers, with no function, since
    // it serves only to name what is to be removed.
    const MessageCenter::MessageNoParam handler(this, kListener, nullptr);
    for (const char* name : {MessageName::ON_MONEY_ADD, MessageName::ON_MONEY_USE, MessageName::ON_COIN_ADD, MessageName::ON_COIN_USE})
        MessageCenter::RemoveListener(name, handler);
}

void UIResPanel::OnUpdate() {
    // Infinite hearts borrow the time label for their own remaining time. The early return
    // matters: the code below would turn the count on again and the infinite picture off.
    if (InfiniteItemManager::HasInfiniteItem(GameItem::Item_InfiniteHeart)) {
        SetText(textHeartTime, InfiniteItemManager::GetInfiniteItemTimeString(GameItem::Item_InfiniteHeart));
        SetActive(infiniteImg, true);
        SetActive(textHeartCount, false);
        SetActive(textHeartTime, true);
        SetActive(textHeartFull, false);
        return;
    }
    SetActive(infiniteImg, false);
    SetActive(textHeartCount, true);
    SetText(textHeartCount, std::to_string(HeartManager::heartCount));
    const bool full = HeartManager::IsFullHeart();
    // The time is left alone at full hearts because its label is about to be hidden. The full
    // label and the time label get opposite states, so they never show together.
    if (!full) SetText(textHeartTime, HeartManager::GetHeartTimeStr());
    SetActive(textHeartFull, full);
    SetActive(textHeartTime, !full);
}

void UIResPanel::OnMoneyChange() {
    // Rolls to the whole balance read at this moment; unlike OnPreShow, it takes no pending money
    // off.
    if (textMoneyCount) GameExtensions::DONumber(textMoneyCount, static_cast<float>(Money()), 0.5f);
}

void UIResPanel::OnCoinChange() {
    if (textCoinCount) GameExtensions::DONumber(textCoinCount, static_cast<float>(Coins()), 0.5f);
}

void UIResPanel::SetCoinText(int value) { SetText(textCoinCount, std::to_string(value)); }

void UIResPanel::ShowPanel(bool showMoney, bool showHeart, bool showCoin, bool showBG, engine::Transform* parent) {
    SetActive(buttonMoney, showMoney);
    SetActive(buttonHeart, showHeart);
    SetActive(buttonCoin, showCoin);
    SetActive(imageBG, showBG);
    // A null parent leaves the bar where it is, which is how a caller shows it without moving it.
    if (parent && transform() && transform()->parent() != parent) transform()->SetParent(parent, false);
    UIWindowManager::Show<UIResPanel>(this);
}

void UIResPanel::HidePanel() {
    UIWindowManager* manager = UIWindowManager::Instance();
    engine::Transform* normal = manager ? manager->layerNormal() : nullptr;
    // Moves the bar back to the normal layer before the hide, so it does not stay under a borrowed
    // panel and get destroyed along with it.
    if (normal && transform() && transform()->parent() != normal) transform()->SetParent(normal, false);
    UIWindowManager::Hide<UIResPanel>(this);
}

void UIResPanel::PlayUseCoin(float toX, float toY, float toZ, int count, std::function<void()> onAllComplete) {
    // Nothing flies and onAllComplete is not called, so a caller that waits for it must pass at
    // least 1.
    if (count < 1) return;
    // One coin flies per coin paid; a count from content is bounded so a wrong cost cannot flood
    // the screen. The counter steps stay relative to the coins that fly, so it still ends at the
    // balance.
    if (count > kMaxUseCoins) {
        GameDebug::LogError(kClassName, "a flight of " + std::to_string(count) + " coins flies " + std::to_string(kMaxUseCoins));
        count = kMaxUseCoins;
    }
    const engine::Vector3 to(toX, toY, toZ);
    // All the coins' callbacks share this one function, so a single landing can call it and clear
    // it for the rest.
    auto done = std::make_shared<std::function<void()>>(std::move(onAllComplete));
    const engine::Ref<engine::Text> counter(textCoinCount);
    for (int i = 0; i < count; ++i) {
        engine::GameObject* coin =
            AgileManager::Pool().CreateTemplate(kCoinTemplate, transform(), SceneObjectPool::CacheLevel::NoRelease, true);
        // Switched off at creation, so a coin does not lie visible on the icon before its flight
        // takes it over.
        if (coin) coin->SetActive(false);
        const engine::Ref<engine::GameObject> flying(coin);
        const engine::Vector3 from = imageCoinIcon ? imageCoinIcon->transform()->position()
                                                   : (transform() ? transform()->position() : engine::Vector3::zero());
        AgileManager::Mode1Agile& mode = AgileManager::Mode1(kCoinAgile);
        if (coin) mode.Object(coin);
        AgileManager::BaseMode& flight = mode.MoveFromTo(from, to).Delay(kCoinSpacing * static_cast<float>(i)).Sound(kCoinSound);
        if (buttonCoin) flight.OpenStartTrigger().SetTriggers(kCoinStartTrigger, buttonCoin->gameObject());
        // Expects the payment to be taken from the balance already. With 70 left after paying 3,
        // coins 0, 1 and 2 roll the counter to 72, 71 and 70 as they start.
        const int shown = Coins() + count - 1 - i;
        flight
            .OnStart([counter, shown] {
                if (engine::Text* text = counter.get()) GameExtensions::DONumber(text, static_cast<float>(shown), 0.2f);
            })
            .OnAllComplete([flying, to, i, done] {
                if (engine::GameObject* c = flying.get()) AgileManager::Pool().BackToPool(c, SceneObjectPool::BackPoolMode::Hide);
                UIWindowManager* manager = UIWindowManager::Instance();
                UIWindowManager::UIWindow* owner = manager ? manager->TryGetWindow(kEffectParentWindow) : nullptr;
                // Each landing plays the effect, but only while the window that carries it exists;
                // the coin goes back to the pool either way.
                if (owner && owner->transform()) {
                    auto effect = EffectManager::CreateEffect<ParticleEffect>(kLandingEffect);
                    effect->SetTarget(owner->transform(), true, false).SetPosition(to.x, to.y, to.z).SetScale(50.0f, 50.0f, 1.0f);
                    effect->Play();
                }
                // Coin 0 starts with no delay, so the balance refresh and the caller's function
                // hang on its landing and do not wait for the coins still in the air.
                if (i != 0) return;
                LocalUser::RefreshUseCoin(0);
                if (*done) {
                    // Moved out and cleared before the call, so it cannot run a second time, and
                    // what it holds is released here although later coins still share the pointer.
                    auto call = std::move(*done);
                    *done = nullptr;
                    call();
                }
            })
            .Play();
    }
}
