/*
 * Queues mails and shows one at a time: SetConfig fills the queue, OnPreShow moves its head into
 * m_currentConfig and fills the matching board, and OnBackKey settles that mail and empties
 * m_currentConfig. Whether the current mail has rewards decides the board, the moment it is marked
 * read and what closing does. The "Mail_" keys in DB link the two ends, since SetConfig reads what
 * the show or the reward presentation wrote.
 */
#include "ui/account/UIMail.h"

#include "board/GameUitil.h"
#include "economy/GameRewardManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/kernel/StateWindows.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"

namespace {

void SetShown(engine::Transform* t, bool on) {
    if (t) t->gameObject()->SetActive(on);
}

// Null when there is no application, no current state or no companion set for it; callers then
// fall back to the global window manager or the scene's object pool.
StateCompanionSet* CurrentCompanions() {
    App* app = App::Instance();
    State* state = app ? app->CurentState() : nullptr;
    return state ? StateCompanionSet::Of(*state) : nullptr;
}

}  // namespace

void UIMail::OnCreate() {
    m_underBtn = GetChildComponent<engine::Button>("UnderBtn");
    m_buttonClose = GetChildComponent<engine::Button>("ButtonClose");
    // The backdrop and the close button share OnBackKey, so rewards are granted whichever one the
    // player taps.
    if (m_underBtn) AddClickEvent(m_underBtn.get(), [this] { OnBackKey(); });
    if (m_buttonClose) AddClickEvent(m_buttonClose.get(), [this] { OnBackKey(); });
    m_normalTitle = GetChildComponent<engine::Text>("NormalTitle");
    m_normalTip = GetChildComponent<engine::Text>("NormalTip");
    m_rewardTitle = GetChildComponent<engine::Text>("RewardTitle");
    m_rewardTip = GetChildComponent<engine::Text>("RewardTip");
    m_normalBoard = AppExtensions::FindTransform(transform(), "NormalBoard");
    m_rewardBoard = AppExtensions::FindTransform(transform(), "RewardBoard");
    engine::Transform* entry = AppExtensions::FindTransform(transform(), "RewardObj");
    if (entry) {
        m_rewardObj = entry->gameObject();
        // RewardObj is the template for the entries; it stays hidden and ShowRewards activates the
        // copies.
        entry->gameObject()->SetActive(false);
    }
    if (!m_underBtn || !m_buttonClose || !m_normalTitle || !m_normalTip || !m_rewardTitle || !m_rewardTip || !m_normalBoard ||
        !m_rewardBoard || !m_rewardObj)
        LogError("a child is missing (UnderBtn, ButtonClose, the titles and tips, NormalBoard, RewardBoard, RewardObj)");
}

UIMail* UIMail::SetConfig(const UIMailData& config) {
    // Set even when the mail is not queued, so SetConfig followed by PopImmediately shows a mail
    // that is already read or outside its period.
    m_currentConfig = config;
    // The key counts only for popOnce mails: with id "a1" and Mail_a1 at 1, a popOnce mail is left
    // out while a repeating one is queued again. Nothing looks for duplicates, so two calls with
    // the same unread mail queue it twice.
    const bool read = config.popOnce && DB::GetInt("Mail_" + config.id, 0) != 0;
    if (config.IsAvailable() && !read) m_configs.push_back(config);
    return this;
}

void UIMail::PopImmediately() {
    // Set before the pop, because OnPreShow reads it to keep m_currentConfig instead of taking the
    // queue's head.
    popImmediately = true;
    if (StateCompanionSet* companions = CurrentCompanions()) companions->UI.Pop<UIWindowManager, UIMail>(this);
    else UIWindowManager::Pop<UIMail>(this);
}

void UIMail::OnPreShow() {
    if (!popImmediately && !m_configs.empty()) {
        m_currentConfig = m_configs.front();
        m_configs.pop_front();
    }
    const bool reward = m_currentConfig.rewards.has_value();
    SetShown(m_normalBoard.get(), !reward);
    SetShown(m_rewardBoard.get(), reward);
    engine::Text* tip = reward ? m_rewardTip.get() : m_normalTip.get();
    engine::Text* title = reward ? m_rewardTitle.get() : m_normalTitle.get();
    if (tip) tip->text = m_currentConfig.content;
    if (title) title->text = m_currentConfig.title;
    // A plain mail counts as read once it shows. The id can be empty here, since only queued mails
    // have passed IsAvailable, and then no key is written.
    if (!reward) {
        if (!m_currentConfig.id.empty()) DB::SetInt("Mail_" + m_currentConfig.id, 1);
        return;
    }
    ShowRewards(*m_currentConfig.rewards);
}

void UIMail::ShowRewards(const CommonRewards& rewards) {
    if (!m_rewardObj) return;
    StateCompanionSet* companions = CurrentCompanions();
    engine::Transform* parent = m_rewardObj->transform()->parent();
    for (const CommonReward& r : rewards.commonReward) {
        engine::GameObject* entry = companions ? companions->Pool.CreateObject(m_rewardObj.get(), StateObjectPool::CacheLevel::NoRelease)
                                               : SceneObjectPool::Instance().CreateObject(m_rewardObj.get(), SceneObjectPool::CacheLevel::NoRelease);
        // The loop stops at the first failure and keeps the entries already made. What the player
        // receives is unaffected, because OnBackKey grants from the mail's data and not from these
        // entries.
        if (!entry) {
            LogError("a reward entry cannot be made");
            return;
        }
        entry->transform()->SetParent(parent, false);
        // Copies come from a pool, so scale and active state are set explicitly for each one.
        entry->transform()->localScale = engine::Vector3(1, 1, 1);
        entry->SetActive(true);
        m_entries.emplace_back(entry);
        // The entry's picture is its "Icon" child, else its own image.
        engine::Transform* icon = AppExtensions::FindTransform(entry->transform(), "Icon");
        engine::Image* image = icon ? icon->gameObject()->GetComponent<engine::Image>() : entry->GetComponent<engine::Image>();
        if (image) {
            const bool money = r.type == ResType::Money;
            // Money uses one fixed sprite at 150 by 150; another reward uses its item's sprite at
            // 110 by 110.
            image->sprite = GameBundleManager::GetSprite(money ? "c_item_gems" : GameUitil::GetPurchasedItemImg(r.gameItem));
            const float side = money ? 150.0f : 110.0f;
            if (auto* rect = dynamic_cast<engine::RectTransform*>(image->transform())) rect->sizeDelta = engine::Vector2(side, side);
        }
        if (engine::Transform* count = AppExtensions::FindTransform(entry->transform(), "Count"))
            if (auto* text = count->gameObject()->GetComponent<engine::Text>()) text->text = "x" + std::to_string(r.count);
    }
}

void UIMail::OnBackKey() {
    UIWindow::OnBackKey();
    if (m_currentConfig.rewards) {
        // Copied because the reset of m_currentConfig below destroys the originals.
        const CommonRewards rewards = *m_currentConfig.rewards;
        const std::string id = m_currentConfig.id;
        // The mail is empty from here on, so a second close on this window only closes it.
        m_currentConfig = UIMailData{};
        GameRewardManager* manager = GameRewardManager::Instance();
        // No key is written on this path, so the mail still counts as unread for a later
        // SetConfig.
        if (!manager) {
            LogError("no reward builder; the mail's rewards are not granted");
            UIWindowManager::ClosePop();
            return;
        }
        Accept(rewards, "Mail");
        // The handler holds only a copy of the id, not this, so it does not depend on the window
        // still existing. It is registered before Show, so even a presentation that ends at once
        // finds it.
        manager->OnAllComplete([id] {
                   if (!id.empty()) DB::SetInt("Mail_" + id, 1);
               })
            .Show(UIWindowManager::WindowMode::Pop);
        return;
    }
    m_currentConfig = UIMailData{};
    UIWindowManager::ClosePop();
}
