/*
 * Connects the shop view to the HUD: finds or makes its page, filters its button clicks and keeps
 * the daily gift dot up to date. OnCreate builds the view, and Tick, given the page control and
 * whether the HUD is shown, then refreshes it each time page 0 comes into view and updates it
 * while it stays there. Most methods test the view or dot for null, so they do nothing harmful
 * before OnCreate or after Reset.
 */
#include "hud/pages/HudShopBoard.h"

#include <string>
#include <utility>

#include "economy/GameRewardManager.h"
#include "economy/offers/ShopDailyGiftManager.h"
#include "engine/ui/Controls.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "hud/pages/PageSupport.h"
#include "player/GlobalVars.h"
#include "presentation/GameAudioManager.h"
#include "presentation/windows/PageView.h"

namespace {

constexpr const char* kTag = "HudShopBoard";
// The sound of a HUD button.
constexpr const char* kClickSound = "sound_button1";

// The page under the board: the HUD template's own, or one made from the page's template.
engine::Transform* FindOrMakePage(engine::Transform* hudRoot) {
    engine::Transform* board = hudRoot ? AppExtensions::FindTransform(hudRoot, HudManager::HudShopBoard::kBoard) : nullptr;
    if (!board) {
        GameDebug::LogError(kTag, std::string("the HUD has no \"") + HudManager::HudShopBoard::kBoard + "\"; its shop page is empty");
        return nullptr;
    }
    // A page that is already under the board is used again, so the template is copied only when
    // there is none.
    if (engine::Transform* page = AppExtensions::FindTransform(board, HudManager::HudShopBoard::kPage)) return page;
    engine::GameObject* source = GameBundleManager::GetTemplate(HudManager::HudShopBoard::kPage);
    if (!source) {
        GameDebug::LogError(kTag, std::string("no template \"") + HudManager::HudShopBoard::kPage + "\"; the HUD's shop page is empty");
        return nullptr;
    }
    engine::GameObject* page = engine::GameObject::Instantiate(source, board);
    // The copy is given the page's own name, which lets a later search by that name find it
    // instead of making a second one.
    page->SetName(HudManager::HudShopBoard::kPage);
    page->SetActive(true);
    return page->transform();
}

}  // namespace

void HudManager::HudShopBoard::OnCreate(engine::Transform* hudRoot) {
    GameBundleManager::LoadBundleSpriteAtlas(kAtlasBundle);
    s_shopView = std::make_unique<UIShopView>();
    // The page's buttons obey the HUD's lock, wait while rewards fly, and play the click sound.
    auto addClick = [](engine::Button* button, std::function<void()> action) {
        AppExtensions::AddListener(button, [action = std::move(action)] {
            // These tests run at each click, not when the button is bound, so a lock or reward
            // animation that starts later still blocks it. A blocked click plays no sound either.
            if (HudManager::IsLocked() || !HudManager::IsAcitve()) return;
            if (const GameRewardManager* rewards = GameRewardManager::Instance();
                rewards && rewards->Flow() == RewardFlow::PlayAnimation)
                return;
            GameAudioManager::PlaySound(kClickSound);
            action();
        });
    };
    s_shopView->Init(UIShopView::PopFrom::HUDShopBoard, FindOrMakePage(hudRoot), addClick);
    // Claiming the gift refreshes the view and the dot. The flag then stays true until OnShowPage
    // or Reset clears it.
    s_shopView->onDailyGiftClaimed = [] {
        Refresh();
        IsGetDailyGift = true;
    };
    engine::Transform* dot = hudRoot ? HudPages::Find(hudRoot, "ShopDot", kTag) : nullptr;
    s_shopDot = dot ? dot->gameObject() : nullptr;
    s_textShopDot = dot ? HudPages::FindComponent<engine::Text>(dot, "TextShopDot", kTag) : nullptr;
}

void HudManager::HudShopBoard::Refresh() {
    GlobalVars::PurchaseSource = kPurchaseSource;
    if (s_shopView) s_shopView->Refresh(true);
    RefreshDot(true);
}

void HudManager::HudShopBoard::RefreshDot(bool show) {
    engine::GameObject* dot = s_shopDot.get();
    if (!dot) return;
    const ShopDailyGiftManager* gifts = ShopDailyGiftManager::Instance();
    // The dot needs all of these: show is true, the gift manager exists and is active, and today's
    // gift is not claimed yet.
    const bool due = show && gifts && gifts->IsActive() && !gifts->ClaimedToday();
    dot->SetActive(due);
    // One gift waits. The text is swapped in: GCC 12 gives a false restrict warning for a literal
    // assigned here.
    if (due && s_textShopDot) {
        std::string one(1, '1');
        s_textShopDot->text.swap(one);
    }
}

void HudManager::HudShopBoard::OnUpdate() {
    if (s_shopView) s_shopView->Update();
}

void HudManager::HudShopBoard::OnShowPage() { IsGetDailyGift = false; }

void HudManager::HudShopBoard::ResetContent() {
    ++s_resets;
    if (s_shopView) s_shopView->ResetContent();
}

void HudManager::HudShopBoard::Tick(const PageView* pages, bool hudShown) {
    // A hidden HUD or a missing page control counts as page -1, so showing the HUD again on page 0
    // is a new entry.
    const int page = pages && hudShown ? pages->curIndex : -1;
    // Runs only on the change to page 0: for the pages -1, 0, 0, 1, 0 it refreshes at the second
    // and the fifth tick.
    if (page == 0 && s_lastPage != 0) {
        Refresh();
        OnShowPage();
    }
    // Stored on each tick, also for other pages, or a return to page 0 would go unnoticed.
    s_lastPage = page;
    if (page == 0) OnUpdate();
}

void HudManager::HudShopBoard::Reset() {
    s_shopView.reset();
    s_shopDot = nullptr;
    s_textShopDot = nullptr;
    s_resets = 0;
    // Back to the value for no page, so the first tick that shows page 0 refreshes the new view.
    s_lastPage = -1;
    IsGetDailyGift = false;
}
