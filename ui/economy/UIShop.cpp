/*
 * Hosts the shared shop page in a pop-up and forwards creation, refresh and per-frame updates to
 * it. PopSub picks the window instance and records the pop, and OnHideOver reports the close. In a
 * level, the reward time is paused before the show and resumed once the window is hidden.
 */
#include "ui/economy/UIShop.h"

#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/App.h"
#include "framework/kernel/State.h"
#include "framework/kernel/StateWindows.h"
#include "framework/tools/scene/AppExtensions.h"
#include "match/GameLogic.h"
#include "presentation/windows/UIWindows.h"
#include "ui/level/LevelWindowSupport.h"

namespace {

// Null when there is no application, no current state or no companion set for it; PopSub then
// creates the window directly.
StateCompanionSet* CurrentCompanions() {
    App* app = App::Instance();
    State* state = app ? app->CurentState() : nullptr;
    return state ? StateCompanionSet::Of(*state) : nullptr;
}

// The level state is current; without the application's states (tools), a level in play is.
bool InLevelState() {
    App* app = App::Instance();
    if (app && app->CurentState()) return app->CurentState()->ClassName() == "GameState";
    return GameLogic::Instance() != nullptr;
}

}  // namespace

bool UIShop::WindowAvailable() {
    // Either an existing window or a loaded template is enough, but a window manager is needed in
    // both cases.
    return UIWindowManager::Instance() && (UIWindowManager::HasLoad<UIShop>() || LevelWindowSupport::HasTemplate(kClassName));
}

UIShop* UIShop::PopSub() {
    UIWindows::Pop(kClassName);
    if (!WindowAvailable()) return nullptr;
    StateCompanionSet* companions = CurrentCompanions();
    // With a companion set the window comes from the current state's set, otherwise from the
    // window manager.
    UIShop* shop = companions ? companions->UI.Get<UIWindowManager, UIShop>() : UIWindowManager::Create<UIShop>();
    return UIWindowManager::PopSub<UIShop>(shop);
}

void UIShop::OnCreate() {
    GameBundleManager::LoadBundleSpriteAtlas(kAtlasBundle);
    closeBtn = GetChildComponent<engine::Button>("BtnClose");
    if (closeBtn) AddClickEvent(closeBtn.get(), [] { UIWindowManager::ClosePop(); });
    else LogError("the shop has no \"BtnClose\"");
    engine::Transform* page = AppExtensions::FindTransform(transform(), "UIShopView");
    if (!page) LogError("the shop has no page \"UIShopView\"");
    // The page binds its buttons through this callback, so their clicks go through the window's
    // own AddClickEvent. Init runs even when the page was not found, with a null transform.
    m_shopView->Init(UIShopView::PopFrom::UIShop, page,
                     [this](engine::Button* button, std::function<void()> action) { AddClickEvent(button, std::move(action)); });
}

void UIShop::OnPreShow() {
    if (InLevelState())
        if (GameLogic* logic = GameLogic::Instance()) logic->PauseRewardTime();
    m_shopView->Refresh(false);
}

void UIShop::OnUpdate() { m_shopView->Update(); }

void UIShop::OnHideOver() {
    UIWindows::Close(kClassName);
    // Counterpart of the pause in OnPreShow, under the same level test.
    if (InLevelState())
        if (GameLogic* logic = GameLogic::Instance()) logic->ResumeRewardTime();
}

void UIShop::OnBackKey() { UIWindowManager::ClosePop(); }
