#include "hud/HudManager.h"

#include "player/HudLink.h"

#include "hud/pages/HudSocialPages.h"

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
#include "economy/GameRewardManager.h"
#include "economy/HeartManager.h"
#include "economy/offers/BeginnerAdsGiftManager.h"
#include "economy/offers/BeginnerMoneyGiftManager.h"
#include "economy/offers/PiggyBankManager.h"
#include "economy/offers/SubscribeManager.h"
#include "engine/ui/Graphic.h"
#include "events/LiveEvents.h"
#include "framework/tools/time/Timer.h"
#include "framework/tools/text/StringHelper.h"
#include "framework/kernel/App.h"
#include "player/LocalUser.h"
#include "services/Analytics.h"
#include "presentation/windows/UIWindows.h"
#include "ui/economy/RewardHudLink.h"
#include "ui/home/HomeHudLink.h"
#include "home/UserRoomManager.h"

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
    HudLink::Install({[] { HudManager::Show(nullptr); }, [] { HudManager::RefreshData(); },
                      [](int money, int coin) { HudManager::SetGameWinReward(money, coin); },
                      [] { return HudManager::HudShopBoard::IsGetDailyGift; }});
    return true;
}();

// The reward window reaches the HUD's page, its landing targets and its show through its link.
[[maybe_unused]] const bool kRewardHudLinkInstalled = [] {
    // A HUD that is shown already stays as it is (no second arrival on its main page).
    RewardHudLink::Install({[](std::function<void()> onShown) {
                                if (HudManager::IsAcitve()) HudManager::RunNextFrame(std::move(onShown));
                                else HudManager::Show(std::move(onShown));
                            },
                            [] {
                                PageView* view = HudManager::pageView();
                                return view && HudManager::IsCreate() ? view->curIndex : -1;
                            },
                            [] {
                                RewardHudLink::Targets t;
                                t.heartIcon = HudManager::heartIcon.get();
                                t.moneyIcon = HudManager::moneyIcon.get();
                                t.coinIcon = HudManager::coinIcon.get();
                                engine::Button* start = HudManager::StartButton();
                                t.startBtn = start ? start->gameObject() : nullptr;
                                t.itemPos = HudManager::itemPos;
                                t.heartPos = HudManager::heartPos;
                                t.moneyPos = HudManager::moneyPos;
                                t.coinPos = HudManager::coinPos;
                                return t;
                            }});
    return true;
}();

// The room windows reach the HUD's show, hide, coin button and build button through their link.
[[maybe_unused]] const bool kHomeHudLinkInstalled = [] {
    HomeHudLink::Install({[](std::function<void()> onShown) { HudManager::Show(std::move(onShown)); },
                          [](std::function<void()> onHidden) { HudManager::Hide(std::move(onHidden)); },
                          [] { return HudManager::IsAcitve(); },
                          [](bool active) { HudManager::SetCoinButtonActive(active); },
                          [] { HudManager::RefreshBuildBtn(); }});
    return true;
}();

void SetText(engine::Transform* parent, const char* name, const std::string& text) {
    engine::Transform* t = parent ? AppExtensions::FindTransform(parent, name) : nullptr;
    if (auto* label = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr) label->text = text;
}

void SetChildSprite(engine::Transform* parent, const char* name, const std::string& sprite) {
    engine::Transform* t = parent ? AppExtensions::FindTransform(parent, name) : nullptr;
    if (auto* image = t ? t->gameObject()->GetComponent<engine::Image>() : nullptr) AppExtensions::SetSprite(image, sprite);
}

void SetChildShown(engine::Transform* parent, const std::string& name, bool on) {
    engine::Transform* t = parent ? AppExtensions::FindTransform(parent, name) : nullptr;
    if (t) t->gameObject()->SetActive(on);
}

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
            // Clicks while the HUD is locked or not shown, or while rewards fly, do nothing.
            if (!ClickAllowed()) return;
            UIStage::PopStageInfo(false);
        });
        engine::Transform* text = button->Find(kStartText);
        m_startText = text ? text->GetComponent<engine::Text>() : nullptr;
    }
    if (!m_startText) GameDebug::LogError(kTag, std::string("the HUD has no text \"") + kStartText + "\"");
    // The paged main view, when the HUD's template has one; windows turn its pages. It starts on
    // the main page without raising a page change.
    if (engine::Transform* pages = AppExtensions::FindTransform(hud->transform(), "HUDUIWindow")) {
        PageView* view = pages->gameObject()->GetComponent<PageView>();
        PageView::SetHudPageView(view);
        s_ownsPageView = view != nullptr;
        if (view) view->SetDefaultIndex(kMainPage);
    } else {
        GameDebug::LogError(kTag, "the HUD has no paged view \"HUDUIWindow\"");
    }
    BindMainBoard(hud->transform());
    // The post-game chain's parts.
    BindEffectParts(hud->transform());
    BindBuildButton();
    // The HUD's settings page, on "SettingBoard".
    SettingBoard::OnCreate(hud->transform());
    // The HUD's shop page, hosted on "ShopBoard".
    HudShopBoard::OnCreate(hud->transform());
    // The leaderboard and team pages.
    HudSocialPages::OnCreate();
}

engine::GameObject* HudManager::Child(const char* name) {
    engine::Transform* t = m_hud ? AppExtensions::FindTransform(m_hud->transform(), name) : nullptr;
    if (!t) GameDebug::LogError(kTag, std::string("the HUD has no \"") + name + "\"");
    return t ? t->gameObject() : nullptr;
}

void HudManager::BindMainBoard(engine::Transform*) {
    heartIcon = Child("ImageHeartIcon");
    moneyIcon = Child("ImageMoneyIcon");
    coinIcon = Child("ImageCoinIcon");
    engine::GameObject* coin = Child("ButtonCoin");
    coinBtn = coin ? coin->GetComponent<engine::Button>() : nullptr;
    // The offer buttons open their windows by class name; each starts hidden until RefreshData.
    const std::pair<const char*, const char*> offers[] = {{kSubscriptionButton, "UISubscription"},
                                                          {kPiggyBankButton, "UIPiggyBank"},
                                                          {kBeginnerAdsGiftButton, "UIBeginnerAdsGift"},
                                                          {kBeginnerMoneyGiftButton, "UIBeginnerMoneyGift"},
                                                          {kEndlessRewardsButton, "UIEndlessRewards"}};
    for (const auto& [name, window] : offers) {
        engine::GameObject* o = Child(name);
        if (!o) continue;
        o->SetActive(false);
        auto* button = o->GetComponent<engine::Button>();
        if (!button) continue;
        const char* target = window;
        const bool adsGift = std::string_view(name) == kBeginnerAdsGiftButton;
        button->onClick.AddListener([target, adsGift] {
            if (!ClickAllowed()) return;
            if (adsGift && App::StartPerDayLogic("NewcommerAdsGift:Click")) GA::LogEvent("NewcommerAdsGift:Click");
            OnClickOffer(target);
        });
    }
}

void HudManager::OnClickOffer(const char* window) {
    if (!UIWindows::HasOpener(window)) {
        GameDebug::LogError(kTag, std::string("no window \"") + window + "\" to open");
        return;
    }
    UIWindows::Pop(window);
}

bool HudManager::ClickAllowed() {
    if (s_locked || !IsAcitve()) return false;
    const GameRewardManager* rewards = GameRewardManager::Instance();
    return !rewards || rewards->Flow() != RewardFlow::PlayAnimation;
}

void HudManager::RefreshData() {
    ++s_refreshData;
    RefreshButtons();
}

void HudManager::RefreshButtons() {
    RefreshSubscription();
    RefreshPiggyBank();
    RefreshBeginnerAdsGiftBtn();
    RefreshBeginnerMoneyGiftButton();
    RefreshEndlessButton();
}

void HudManager::RefreshSubscription() {
    engine::Transform* hud = m_hud ? m_hud->transform() : nullptr;
    if (!hud) return;
    const SubscribeManager* sub = SubscribeManager::Instance();
    const bool on = sub && sub->IsActive();
    SetChildShown(hud, kSubscriptionButton, on);
    if (!on) return;
    SetText(hud, "SubscriptionText",
            LocalizationManager::GetLocalizationStr(sub->IsSubscribed() ? "UISubscription_Privilege" : "UISubscription_FreeTrail"));
}

void HudManager::RefreshPiggyBank() {
    engine::Transform* hud = m_hud ? m_hud->transform() : nullptr;
    engine::Transform* button = hud ? AppExtensions::FindTransform(hud, kPiggyBankButton) : nullptr;
    if (!button) return;
    const PiggyBankManager* piggy = PiggyBankManager::Instance();
    const bool on = piggy && piggy->IsActive();
    button->gameObject()->SetActive(on);
    if (!on) return;
    const LocalUser* user = LocalUser::Current();
    const int level = user ? user->PiggyLevel : 0;
    SetChildSprite(button, "Icon", "a_bank_piggy_big" + std::to_string(level + 1));
    // Before the post-game chain plays the addition, the values before the last stage show.
    int count = piggy->CurDiamondCount();
    if (piggy->needPlayAddAnimWhenHudShow) count -= piggy->CurAddCount();
    if (engine::Transform* fill = AppExtensions::FindTransform(button, "Progress"))
        if (auto* image = fill->gameObject()->GetComponent<engine::Image>()) image->fillAmount = piggy->CurProgress();
    SetText(button, "ProgressText", std::to_string(count));
}

void HudManager::RefreshBeginnerAdsGiftBtn() {
    engine::Transform* hud = m_hud ? m_hud->transform() : nullptr;
    engine::Transform* button = hud ? AppExtensions::FindTransform(hud, kBeginnerAdsGiftButton) : nullptr;
    if (!button) return;
    const BeginnerAdsGiftManager* gift = BeginnerAdsGiftManager::Instance();
    const bool on = gift && gift->IsActive();
    button->gameObject()->SetActive(on);
    if (!on) return;
    SetText(button, "Text",
            StringHelper::Format(LocalizationManager::GetLocalizationStr("HUD_BeginnerAdsBtn"),
                                 std::to_string(BeginnerAdsGiftManager::GetDeltaStage() + 1)));
    const int progress = BeginnerAdsGiftManager::CurProgress();
    for (int i = 0; i < 3; ++i) SetChildShown(button, "Lock" + std::to_string(i + 1), i >= progress);
    const bool red = BeginnerAdsGiftManager::IsRedAlert();
    SetChildSprite(button, "Flag", red ? "c_icon_time_1" : "c_icon_time");
    SetChildSprite(button, "bg", red ? "c_normal_icon_bg_1" : "c_normal_icon_bg");
}

void HudManager::RefreshBeginnerMoneyGiftButton() {
    engine::Transform* hud = m_hud ? m_hud->transform() : nullptr;
    engine::Transform* button = hud ? AppExtensions::FindTransform(hud, kBeginnerMoneyGiftButton) : nullptr;
    if (!button) return;
    const BeginnerMoneyGiftManager* gift = BeginnerMoneyGiftManager::Instance();
    const bool on = gift && gift->IsActive();
    button->gameObject()->SetActive(on);
    if (!on) return;
    const bool second = BeginnerMoneyGiftManager::GetCurGiftIndex() == 2;
    SetChildShown(button, "Icon_1", !second);
    SetChildShown(button, "Icon_2", second);
    SetChildSprite(button, "bg", second ? "c_normal_icon_bg_2" : "c_normal_icon_bg_3");
    SetText(button, "Text", gift->GetCdStr());
}

void HudManager::RefreshEndlessButton() {
    engine::Transform* hud = m_hud ? m_hud->transform() : nullptr;
    if (!hud) return;
    const EndlessRewardsManager* endless = EndlessRewardsManager::Instance();
    SetChildShown(hud, kEndlessRewardsButton, endless && endless->m_isActive);
}

void HudManager::RefreshCounts() {
    const LocalUser* user = LocalUser::Current();
    const int counts[3] = {HeartManager::hearts, user ? static_cast<int>(user->Money) : 0, user ? static_cast<int>(user->Coins) : 0};
    const char* names[3] = {"TextHeartCount", "TextMoneyCount", "TextCoinCount"};
    engine::Transform* hud = m_hud ? m_hud->transform() : nullptr;
    for (int i = 0; i < 3; ++i) {
        if (counts[i] == s_shownCounts[i]) continue;
        s_shownCounts[i] = counts[i];
        SetText(hud, names[i], std::to_string(counts[i]));
    }
}

void HudManager::InitPos() {
    s_initedPos = true;
    Timer::AddDelayFunc(0.01f, [] {
        if (coinIcon) coinPos = coinIcon->transform()->position();
        if (heartIcon) heartPos = heartIcon->transform()->position();
        if (moneyIcon) moneyPos = moneyIcon->transform()->position();
        if (startBtn) itemPos = startBtn->transform()->position();
    });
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

void HudManager::Show(std::function<void()> onShown) {
    s_hudState = HudState::Show;
    if (m_hud) m_hud->SetActive(true);
    OnStageChange();
    RefreshButtons();
    RefreshBuildBtn();
    RefreshCounts();
    s_waitArrive = true;
    if (!s_initedPos) InitPos();
    RunNextFrame(std::move(onShown));
}

void HudManager::RunNextFrame(std::function<void()> callback) {
    if (!callback) return;
    s_nextFrame.push_back(std::move(callback));
    s_callbackFrame = s_frame;
}

void HudManager::Hide(std::function<void()> onHide) {
    const bool wasShown = IsAcitve();
    s_hudState = HudState::Hide;
    s_waitArrive = false;
    if (m_hud) m_hud->SetActive(false);
    if (!onHide) return;
    if (!wasShown) {
        onHide();
        return;
    }
    RunNextFrame(std::move(onHide));
}

void HudManager::Update() {
    HudShopBoard::Tick(pageView(), IsAcitve());
    // The leaderboard and team pages.
    HudSocialPages::Tick(pageView(), IsAcitve());
    ++s_frame;
    // Show and hide callbacks asked for in an earlier frame run now, in order; one asked for by a
    // callback waits for the frame after.
    if (!s_nextFrame.empty() && s_callbackFrame < s_frame) {
        std::vector<std::function<void()>> due;
        due.swap(s_nextFrame);
        for (auto& callback : due)
            if (callback) callback();
    }
    if (IsAcitve()) RefreshCounts();
    if (engine::Transform* button = m_hud && IsAcitve() ? AppExtensions::FindTransform(m_hud->transform(), kBeginnerMoneyGiftButton) : nullptr) {
        const BeginnerMoneyGiftManager* gift = BeginnerMoneyGiftManager::Instance();
        if (button->gameObject()->activeSelf() && gift) SetText(button, "Text", gift->GetCdStr());
    }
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
    // The post-game chain flies what the last level won, then runs the HUD's tutorial and opens
    // the first due map pop-up.
    ShowHudPlayingFlow();
}

void HudManager::OnClosePopWindow() {
    // The post-game chain waiting for the pop-up goes on first.
    if (ResumeEffectChain()) return;
    if (IsAcitve() && !s_waitArrive && PopQueueLink::NeedPopWindow()) PopQueueLink::PopWindow();
}

void HudManager::Reset() {
    if (engine::GameObject* hud = m_hud.get()) engine::Object::Destroy(hud);
    m_hud = nullptr;
    startBtn = nullptr;
    buildBtn = nullptr;
    LockRefreshBuildProgress = false;
    m_startText = nullptr;
    HudShopBoard::Reset();
    HudSocialPages::Reset();
    SettingBoard::Reset();
    heartIcon = nullptr;
    moneyIcon = nullptr;
    coinIcon = nullptr;
    coinBtn = nullptr;
    itemPos = heartPos = moneyPos = coinPos = engine::Vector3::zero();
    s_initedPos = false;
    s_shownCounts = {-1, -1, -1};
    s_nextFrame.clear();
    // The page view goes with the screen object; one set by someone else stays.
    if (s_ownsPageView) PageView::SetHudPageView(nullptr);
    s_ownsPageView = false;
    s_hudState = HudState::Noane;
    s_isCreate = false;
    s_locked = false;
    s_waitArrive = false;
    s_arrivals = 0;
    // The post-game chain's parts and stash.
    ResetEffectChain();
}

// ---- The build button -------------------------------------------------------------------------

void HudManager::BindBuildButton() {
    engine::GameObject* button = Child(kBuildButton);
    buildBtn = button ? button->GetComponent<engine::Button>() : nullptr;
    if (!buildBtn) return;
    buildBtn->onClick.AddListener([] {
        if (!ClickAllowed()) return;
        OnClickBuild();
    });
}

void HudManager::SetCoinButtonActive(bool active) {
    if (coinBtn) coinBtn->gameObject()->SetActive(active);
}

const char* HudManager::BuildButtonTarget() {
    const LocalUser* user = LocalUser::Current();
    const UserRoomManager* rooms = UserRoomManager::Instance();
    if (user && rooms && user->CurrentViewRoomIndex == user->AvailableRoomIndex && rooms->IsFinishedRoom(user->AvailableRoomIndex) &&
        rooms->CheckNewRoomUnlock())
        return kNextRoomWindow;
    return kBuildWindow;
}

void HudManager::OnClickBuild() {
    const std::string target = BuildButtonTarget();
    UIWindowManager* manager = UIWindowManager::Instance();
    UIWindowManager::UIWindow* window = manager ? manager->TryGetWindow(target) : nullptr;
    if (!window) {
        GameDebug::LogError(kTag, "no window \"" + target + "\" to open");
        return;
    }
    UIWindowManager::Pop<UIWindowManager::UIWindow>(window);
}

void HudManager::RefreshBuildBtn() {
    engine::Transform* button = buildBtn ? buildBtn->transform() : nullptr;
    const LocalUser* user = LocalUser::Current();
    UserRoomManager* rooms = UserRoomManager::Instance();
    if (!button || !user || !rooms) return;
    const int room = user->AvailableRoomIndex;
    // The bar's fill sits inside the bar object, which shows and hides as a whole.
    engine::Transform* fill = AppExtensions::FindTransform(button, "Progress");
    auto* fillImage = fill ? fill->gameObject()->GetComponent<engine::Image>() : nullptr;
    auto progressBar = [fill](bool on) {
        if (fill && fill->parent()) fill->parent()->gameObject()->SetActive(on);
    };
    auto parts = [button, &progressBar](bool newRoom, bool finished, bool allBuilt, bool build) {
        SetChildShown(button, "UIEffect_UnlockNewRoom", newRoom);
        SetChildShown(button, "FinishText", finished);
        SetChildShown(button, "CompleteFlag", allBuilt);
        SetChildShown(button, "BuildText", build);
        progressBar(build);
    };
    if (LockRefreshBuildProgress) {
        LockRefreshBuildProgress = false;
        parts(false, false, false, true);
        SetText(button, "ProgressText", rooms->GetLastBuildProgressStr(room));
        if (fillImage) fillImage->fillAmount = rooms->GetLastBuildCountProgress(room);
    } else if (rooms->IsFinishedRoom(room)) {
        const bool next = rooms->CheckNewRoomUnlock();
        parts(next, true, !next, false);
        SetText(button, "FinishText", LocalizationManager::GetLocalizationStr(next ? "UI_BtnUnlockNewRoom" : "UI_BtnViewAreaList"));
        SetChildShown(button, "RedDot", next);
        if (next) SetText(button, "CanBuildCount", "!");
        return;
    } else {
        parts(false, false, false, true);
        SetText(button, "ProgressText", rooms->GetCurrentBuildProgressStr(room));
        if (fillImage) fillImage->fillAmount = rooms->GetCurrentBuildCountProgress(room);
    }
    const int count = rooms->GetCanBuildCount(room);
    SetChildShown(button, "RedDot", count > 0);
    if (count > 0) SetText(button, "CanBuildCount", std::to_string(count));
}
