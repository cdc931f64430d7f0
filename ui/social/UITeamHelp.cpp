/*
 * Shows one of two panels depending on the join reward flag, chosen again at each show, and plays
 * a sound.
 */
#include "ui/social/UITeamHelp.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/tools/scene/AppExtensions.h"
#include "presentation/effects/GameAudioManager.h"
#include "social/TeamManager.h"

void UITeamHelp::OnCreate() {
    UIWindow::OnCreate();
    m_underBtn = GetChildComponent<engine::Button>("UnderBtn");
    // The backdrop goes through the back key handler, so both ways out share one closing path.
    if (m_underBtn) AddClickEvent(m_underBtn, [this] { OnBackKey(); });
    engine::Transform* coin = AppExtensions::FindTransform(transform(), "InfoTip1");
    engine::Transform* join = AppExtensions::FindTransform(transform(), "InfoTip2");
    gropCoin = coin ? coin->gameObject() : nullptr;
    gropJoin = join ? join->gameObject() : nullptr;
    if (!gropCoin || !gropJoin) LogError("the window lacks \"InfoTip1\" or \"InfoTip2\"");
}

void UITeamHelp::OnPreShow() {
    UIWindow::OnPreShow();
    const TeamManager* teams = TeamManager::Instance();
    // Without a team manager the reward counts as unclaimed, so the first panel is the default and
    // the two flags are always opposite.
    const bool claimed = teams && teams->claimedJoinReward;
    if (gropCoin) gropCoin->SetActive(!claimed);
    if (gropJoin) gropJoin->SetActive(claimed);
    GameAudioManager::PlayMultipleSound(kShowSound, 3, 0.25f, 0.15f);
}

void UITeamHelp::OnBackKey() {
    UIWindow::OnBackKey();
    UIWindowManager::ClosePop();
}
