#include "hud/HudManager.h"

#include "player/HudLink.h"

#include "engine/core/Transform.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/logging/GameDebug.h"
#include "presentation/windows/UIWindowManager.h"
#include "player/GlobalVars.h"
#include "player/PopQueueLink.h"
#include "player/TutorialLink.h"
#include "ui/level/UIStage.h"

namespace {

constexpr const char* kTag = "HudManager";

engine::Transform* NormalLayer() {
    engine::GameObject* ui = engine::GameObject::Find("UI");
    engine::Transform* normal = ui ? ui->transform()->Find("Normal") : nullptr;
    if (!normal) GameDebug::LogError(kTag, "the scene has no \"UI/Normal\"; the HUD sits on the scene root");
    return normal;
}

// The state loading window is up (shown, showing or hiding).
bool LoadingWindowUp() {
    UIWindowManager* manager = UIWindowManager::Instance();
    return manager && manager->IsActive("UILoading");
}

// The HUD's operations reach the floors below it through the link, from the start of the run.
[[maybe_unused]] const bool kHudLinkInstalled = [] {
    HudLink::Install({[] { HudManager::Show(); }, [] { HudManager::RefreshData(); },
                      [](int money, int coin) { HudManager::SetGameWinReward(money, coin); },
                      [] { return HudManager::HudShopBoard::IsGetDailyGift; }});
    return true;
}();

}  // namespace

void HudManager::Create() {
    if (s_isCreate) return;
    s_isCreate = true;
    engine::GameObject* source = GameBundleManager::GetTemplate(kTemplate);
    if (!source) {
        GameDebug::LogError(kTag, std::string("the HUD template \"") + kTemplate + "\" is missing; the map has no HUD");
        return;
    }
    engine::GameObject* hud = engine::GameObject::Instantiate(source, NormalLayer());
    hud->SetName(kTemplate);
    hud->SetActive(false);
    m_hud = hud;
    engine::Transform* button = hud->transform()->Find(kStartButton);
    startBtn = button ? button->GetComponent<engine::Button>() : nullptr;
    if (!startBtn) {
        GameDebug::LogError(kTag, std::string("the HUD has no button \"") + kStartButton + "\"");
    } else {
        startBtn->onClick.AddListener([] {
            // Clicks while the HUD is locked or not shown do nothing.
            if (s_locked || !IsAcitve()) return;
            UIStage::PopStageInfo(false);
        });
        engine::Transform* text = button->Find(kStartText);
        m_startText = text ? text->GetComponent<engine::Text>() : nullptr;
    }
    if (!m_startText) GameDebug::LogError(kTag, std::string("the HUD has no text \"") + kStartText + "\"");
    // The paged main view, when the HUD's template has one; windows turn its pages.
    if (engine::Transform* pages = AppExtensions::FindTransform(hud->transform(), "HUDUIWindow"))
        PageView::SetHudPageView(pages->gameObject()->GetComponent<PageView>());
    // The shop page on the board "ShopBoard".
    HudShopBoard::OnCreate(hud->transform());
}

std::string HudManager::StartTitle() {
    std::string title = LocalizationManager::GetLocalizationStr("UIStage_Title");
    const std::string number = std::to_string(GlobalVars::CurStageNum);
    const auto at = title.find("{0}");
    if (at != std::string::npos) title.replace(at, 3, number);
    return title;
}

void HudManager::OnStageChange() {
    if (m_startText) m_startText->text = StartTitle();
}

engine::Button* HudManager::StartButton() { return startBtn.get(); }

void HudManager::Show() {
    s_hudState = HudState::Show;
    if (m_hud) m_hud->SetActive(true);
    OnStageChange();
    s_waitArrive = true;
}

void HudManager::Hide(const std::function<void()>& onHide) {
    s_hudState = HudState::Hide;
    s_waitArrive = false;
    if (m_hud) m_hud->SetActive(false);
    if (onHide) onHide();
}

void HudManager::Update() {
    HudShopBoard::Tick(pageView(), IsAcitve());
    if (!s_waitArrive) return;
    // A hide before the wait ended drops it; the loading window must have hidden first, since
    // before that the map's ready list is not built yet.
    if (!IsAcitve()) {
        s_waitArrive = false;
        return;
    }
    if (LoadingWindowUp()) return;
    s_waitArrive = false;
    OnArriveMainPage();
}

void HudManager::OnArriveMainPage() {
    ++s_arrivals;
    if (PopQueueLink::NeedPopWindow()) PopQueueLink::PopWindow();
    else TutorialLink::Start(TutorialLink::TriggerType::ShowHUD);
}

void HudManager::OnClosePopWindow() {
    if (IsAcitve() && !s_waitArrive && PopQueueLink::NeedPopWindow()) PopQueueLink::PopWindow();
}

void HudManager::Reset() {
    if (engine::GameObject* hud = m_hud.get()) engine::Object::Destroy(hud);
    m_hud = nullptr;
    startBtn = nullptr;
    m_startText = nullptr;
    HudShopBoard::Reset();
    s_hudState = HudState::Noane;
    s_isCreate = false;
    s_locked = false;
    s_waitArrive = false;
    s_arrivals = 0;
    rewardMoney = 0;
    rewardCoin = 0;
}
