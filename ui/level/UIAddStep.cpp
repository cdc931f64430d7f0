/*
 * Offers more steps to a player who has run out: for money, for an ad or through a draw, with the
 * loss of the level as the way out. Open records the pop and shows the window when it can;
 * OnPreShow picks the paid offer and sets up the buttons. A paid purchase charges and closes
 * first, and its steps are granted in OnHideOver, while an ad grants them in its own callback.
 * GameLogic's HasPopUI is raised from OnPreShow until the window has hidden. Buy and Decline do
 * the same work through the pop record, with or without a window on screen.
 */
#include "ui/level/UIAddStep.h"

#include <set>
#include <string>

#include "board/GameArea.h"
#include "board/GameUitil.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/localization/GameLanguage.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/WFProject.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/time/Timer.h"
#include "framework/tools/text/StringHelper.h"
#include "match/GameLogic.h"
#include "presentation/GameAudioManager.h"
#include "presentation/windows/NumberEffect.h"
#include "services/AdsAdapter.h"
#include "services/WrenfoldPlugin.h"
#include "services/Analytics.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "ui/economy/UIShop.h"
#include "ui/level/LevelWindowSupport.h"
#include "ui/level/LevelWindows.h"
#include "ui/level/UIAddStepDraw.h"

namespace {

// With no current project the code is 0, which takes the general branch wherever a build is told
// apart below.
int ProjectCode() {
    const WFProject* project = MasterProjectSetting::GetCurrent();
    return project ? project->code : 0;
}

// A problem with the window's data is written once per run, not at every opening.
void LogOnce(const std::string& message) {
    static std::set<std::string> logged;
    if (logged.insert(message).second) GameDebug::LogError(UIAddStep::kClassName, message);
}

void SetActive(engine::Transform* t, bool on) {
    if (t) t->gameObject()->SetActive(on);
}

// Either an already loaded window or a template in a loaded bundle will do; a missing manager
// rules out both.
bool WindowAvailable() {
    return UIWindowManager::Instance() &&
           (UIWindowManager::HasLoad<UIAddStep>() || LevelWindowSupport::HasTemplate(UIAddStep::kClassName));
}

}  // namespace

void UIAddStep::Open() {
    // Recorded even when no window can be shown, so that Buy and Decline can still answer the
    // offer.
    UIWindows::Pop(kClassName);
    if (WindowAvailable()) UIWindowManager::Pop<UIAddStep>();
}

// Takes the offer without charging for it. It is refused unless the offer is the current pop and
// at least one step is asked for, so a second call for the same offer returns false once the
// record is closed.
bool UIAddStep::Buy(int steps, bool byAds) {
    GameLogic* logic = GameLogic::Instance();
    if (!logic || UIWindows::Current() != kClassName || steps < 1) return false;
    UIWindows::Close(kClassName);
    // m_useMoney is not set on this path, so the OnHideOver that follows the closing grants
    // nothing on top of the steps added below.
    if (UIWindowManager::IsActive<UIAddStep>()) UIWindowManager::ClosePop();
    AddStepConfig config;
    config.step = steps;
    // Ads count toward the limit for a game and move the next ad on to the next step count.
    if (byAds) ++m_AdsAddStepCount;
    logic->AddStepExtras(config, byAds, false, false);
    return true;
}

bool UIAddStep::Decline() {
    GameLogic* logic = GameLogic::Instance();
    if (!logic || UIWindows::Current() != kClassName) return false;
    if (UIWindowManager::IsActive<UIAddStep>()) {
        // OnClose already closes the record and fails the level, so the lines below must not run
        // as well.
        UIWindowManager::Get<UIAddStep>()->OnClose();
        return true;
    }
    UIWindows::Close(kClassName);
    logic->GameReallyFail();
    return true;
}

// Each purchase moves on to the next offer and the last one repeats. With 3 offers, 0 purchases
// give index 0, 2 give 2 and 7 still give 2. A negative count gives the first offer, and -1 means
// there is none.
int UIAddStep::OfferIndex(int paidPurchases, int offers) {
    if (offers < 1) return -1;
    if (paidPurchases < 0) return 0;
    return paidPurchases < offers ? paidPurchases : offers - 1;
}

// The count is held within the list in the same way: with two entries, the second ad and every
// later one give the second entry. An empty list gives 0.
int UIAddStep::AdSteps(const std::vector<int>& stepCount, int adsTaken) {
    if (stepCount.empty()) return 0;
    const int last = static_cast<int>(stepCount.size()) - 1;
    const int i = adsTaken < 0 ? 0 : (adsTaken > last ? last : adsTaken);
    return stepCount[static_cast<std::size_t>(i)];
}

bool UIAddStep::AdButtonAllowed(int adsTaken, int curStageNum, int projectCode, bool earlyBuyer) {
    if (adsTaken >= m_eachGameAdsAddStep) return false;
    // The limit itself is still excluded: the button can first appear at stage 41 for code 1092
    // and at stage 81 for the others.
    if (curStageNum <= (projectCode == 1092 ? 40 : 80)) return false;
    return !earlyBuyer;
}

// Null when there is no manager, no such window or one of another type, so callers have to test
// it.
UIAddStep* UIAddStep::Current() {
    UIWindowManager* manager = UIWindowManager::Instance();
    return manager ? dynamic_cast<UIAddStep*>(manager->TryGetWindow(kClassName)) : nullptr;
}

// Falls back to the zero vector when the window has no such button.
engine::Vector3 UIAddStep::AddStepBtnPos() const {
    engine::Transform* button = transform() ? AppExtensions::FindTransform(transform(), "Add5StepBtn") : nullptr;
    return button ? button->position() : engine::Vector3{};
}

UIAddStep::AddStepType UIAddStep::LayoutOfGroup(int group) {
    switch (group) {
        case 0: return AddStepType::AUser;
        case 1: return AddStepType::BUser;
        case 2: return AddStepType::CUser;
        default: break;
    }
    // An unknown group still gets a working layout, and the message names the group so that the
    // settings can be checked.
    LogOnce("ad-button test group " + std::to_string(group) + " has no layout; the A layout is used");
    return AddStepType::AUser;
}

UIAddStep::AddStepType UIAddStep::RefreshAddStepType() {
    // Only the 113 build runs the ad-button test, and only for English devices; a player outside
    // it never has a group drawn.
    m_curAddStepType = AddStepType::AUser;
    if (ProjectCode() == 113 && DeviceLanguage::Get() == SystemLanguage::English &&
        ABTestManager::IsABTesting<ABTest_AdsAddStep>())
        m_curAddStepType = LayoutOfGroup(ABTestManager::GetABTestGroup<ABTest_AdsAddStep>());
    return m_curAddStepType;
}

void UIAddStep::OnCreate() {
    for (int i = 0; i < 4; ++i) {
        CollectTargetItem& row = collectTargetItems[static_cast<std::size_t>(i)];
        // The template's names count from 1, so row 0 binds "CollectTarget1". A missing row keeps
        // a null trans, which RefreshTargets skips.
        row.trans = AppExtensions::FindTransform(transform(), "CollectTarget" + std::to_string(i + 1));
        if (!row.trans) continue;
        row.count = GetChildComponent<engine::Text>("Count", row.trans.get());
        row.img = GetChildComponent<engine::Image>("Icon", row.trans.get());
    }
    m_tipReturn = AppExtensions::FindTransform(transform(), "Text_Tip_Return");
    m_buttonMask = AppExtensions::FindTransform(transform(), "ButtonMask");
    m_effect = AppExtensions::FindTransform(transform(), "Effect_UIStage_AdsBtn");
    m_diamondText = GetChildComponent<engine::Text>("DiamondTotalCount");
    AddClickEvent("Add5StepBtn", [this] { AddStep(); });
    AddClickEvent("AddStepAdsBtn", [this] { AddStepByVideo(); });
    AddClickEvent("AddStepDrawBtn", [this] { DrawStepByVideo(); });
    AddClickEvent("CloseBtn", [this] { OnClose(); });
    AddClickEvent("ButtonMask", [this] {
        // One tap fades the window out to let the player look at the board and the next brings it
        // back. The present alpha decides which: 0.5 or more fades to 0, less returns to 1.
        auto* group = transform()->gameObject()->GetComponent<engine::CanvasGroup>();
        SetColor(group && group->alpha < 0.5f ? 1.0f : 0.0f);
    });
    RefreshAddStepType();
    // Read once, before any show has moved the button. The B layout adds its offset to this value,
    // not to the current position, which would climb by 130 at each opening.
    if (auto* b = dynamic_cast<engine::RectTransform*>(AppExtensions::FindTransform(transform(), "Add5StepBtn")))
        m_add5StepBtnPos = b->anchoredPosition;
}

void UIAddStep::OnPreShow() {
    if (GameLogic* logic = GameLogic::Instance()) logic->HasPopUI = true;
    // The last show may have ended while the window was faded out, so the alpha, the tip and the
    // masks all go back to their starting state, without animation.
    if (auto* group = transform()->gameObject()->GetComponent<engine::CanvasGroup>()) group->alpha = 1.0f;
    if (m_tipReturn)
        if (auto* tip = m_tipReturn->gameObject()->GetComponent<engine::CanvasGroup>()) tip->alpha = 0.0f;
    HideBoardMask(false);
    // The paid offer: the shown group carries the price and steps that the purchase charges.
    const MatchConfig* config = MatchConfig::Instance();
    const int offers = config ? static_cast<int>(config->addStepConfig.size()) : 0;
    const GameLogic* logic = GameLogic::Instance();
    // AddStepTimes sets how far along the offers the player is. Without a GameLogic the first
    // offer is shown.
    const int index = OfferIndex(logic ? logic->AddStepTimes() : 0, offers);
    m_hasConfig = index >= 0;
    // A copy is kept until the window has hidden, so that the price charged and the steps granted
    // come from the same offer.
    currentConfig = m_hasConfig ? config->addStepConfig[static_cast<std::size_t>(index)] : AddStepConfig{};
    if (!m_hasConfig) LogOnce("MatchConfig.addStepConfig holds no offer; the paid offer is off");
    // Offers beyond the last group share it: if kGroupCount were 3, index 4 would use group 2,
    // named "AddStepGroup3". Its price and steps are still those of offer 4.
    const int group = index < 0 ? -1 : (index < kGroupCount ? index : kGroupCount - 1);
    // Runs over every group, since the ones not chosen must be hidden after an earlier show.
    for (int g = 0; g < kGroupCount; ++g) {
        engine::Transform* t = AppExtensions::FindTransform(transform(), "AddStepGroup" + std::to_string(g + 1));
        SetActive(t, g == group);
        if (g != group || !t) continue;
        if (auto* price = GetChildComponent<engine::Text>("Price", t)) price->text = std::to_string(currentConfig.price);
        if (auto* steps = GetChildComponent<engine::Text>("Step", t)) steps->text = "+" + std::to_string(currentConfig.step);
    }
    // Hidden along with the groups when there is no offer; AddStep tests m_hasConfig too.
    SetActive(AppExtensions::FindTransform(transform(), "Add5StepBtn"), m_hasConfig);
    // The callback captures nothing, so it does not depend on the window still being open when it
    // fires.
    Timer::AddDelayFunc(3.0f, [] { GameAudioManager::UnPause(0.5f); });
    OnMoneyChange();
    Skin();
    RefreshTargets();
    SetActive(m_effect.get(), true);
    // Layouts matter to the 113 build alone. A shows the button row and fills it; B hides the row
    // and lifts the paid button. Other builds go straight to filling the buttons.
    if (ProjectCode() == 113) {
        switch (m_curAddStepType) {
            case AddStepType::AUser:
                SetActive(AppExtensions::FindTransform(transform(), "AddStepBtns"), true);
                RefreshStepBtns();
                break;
            case AddStepType::BUser:
                SetActive(AppExtensions::FindTransform(transform(), "AddStepBtns"), false);
                // 130 up from where the template puts it, however often the offer shows.
                if (auto* b = dynamic_cast<engine::RectTransform*>(AppExtensions::FindTransform(transform(), "Add5StepBtn")))
                    b->anchoredPosition = m_add5StepBtnPos + engine::Vector2{0.0f, 130.0f};
                break;
            case AddStepType::CUser: break;
        }
    } else {
        RefreshStepBtns();
    }
}

void UIAddStep::OnMoneyChange() {
    const LocalUser* user = LocalUser::Current();
    // Without a user the number runs to 0.
    if (m_diamondText) NumberEffect::DONumber(m_diamondText.get(), static_cast<float>(user ? user->Money : 0), 0.5f);
}

void UIAddStep::Skin() {
    const int d = static_cast<int>(GameLogic::GetStageDifficuty());
    // The difficulty serves as an index into three-entry tables, so any other value leaves the
    // template's look.
    if (d < 0 || d > 2) return;
    const std::size_t i = static_cast<std::size_t>(d);
    static constexpr const char* title[] = {"c_boardbanner1", "c_boardbanner2", "c_boardbanner3"};
    static constexpr const char* mid[] = {"g_bar5_1", "g_bar5_2", "g_bar5_3"};
    static constexpr const char* board[] = {"c_board1_1", "c_board1_2", "c_board1_3"};
    static constexpr const char* close[] = {"c_close_btn1", "c_close_btn2", "c_close_btn3"};
    // A null first entry means that the lowest difficulty does not touch the sprite; the tests
    // before SetSprite rely on it.
    static constexpr const char* buy[] = {nullptr, "c_btn_green_red", "c_btn_green_purple"};
    static constexpr const char* draw[] = {nullptr, "c_btn_yellow_red", "c_btn_yellow_purple"};
    static constexpr engine::Color tip[] = {{35 / 255.0f, 118 / 255.0f, 170 / 255.0f, 1.0f},
                                            {204 / 255.0f, 39 / 255.0f, 69 / 255.0f, 1.0f},
                                            {153 / 255.0f, 41 / 255.0f, 205 / 255.0f, 1.0f}};
    AppExtensions::SetSprite(GetChildComponent<engine::Image>("TitleBoard"), title[i]);
    AppExtensions::SetSprite(GetChildComponent<engine::Image>("MidBoard"), mid[i]);
    // Only this build changes the board and the close button with the difficulty.
    if (ProjectCode() == 109) {
        AppExtensions::SetSprite(GetChildComponent<engine::Image>("Board"), board[i]);
        AppExtensions::SetSprite(GetChildComponent<engine::Image>("CloseBtn"), close[i]);
    }
    if (buy[i]) AppExtensions::SetSprite(GetChildComponent<engine::Image>("Add5StepBtn"), buy[i]);
    if (draw[i]) AppExtensions::SetSprite(GetChildComponent<engine::Image>("AddStepDrawBtn"), draw[i]);
    if (auto* text = GetChildComponent<engine::Text>("AddStepTip")) text->color = tip[i];
}

void UIAddStep::RefreshTargets() {
    GameLogic* logic = GameLogic::Instance();
    for (int i = 0; i < 4; ++i) {
        CollectTargetItem& row = collectTargetItems[static_cast<std::size_t>(i)];
        if (!row.trans) continue;
        const StageData::CollectItem* item = logic ? &logic->Board().CollectTargets[static_cast<std::size_t>(i)] : nullptr;
        // A row shows while its target is still open: 12 of 20 is shown and 20 of 20 is hidden. A
        // target number of 0 never counts as reached, so such a row stays. Element None marks an
        // unused entry.
        const bool open = item && item->target != GameElements::None && !(item->targetNum > 0 && item->currentNum >= item->targetNum);
        SetActive(row.trans.get(), open);
        if (!open) continue;
        AppExtensions::SetSprite(row.img.get(), GameUitil::GetCollectIcon(item->target, item->color));
        // The count so far stands out from the target in a deep amber that still reads on the
        // light target board.
        if (row.count)
            row.count->text = "<color=#7A3E00>" + std::to_string(item->currentNum) + "</color>/" + std::to_string(item->targetNum);
    }
}

void UIAddStep::RefreshStepBtns() {
    SetActive(AppExtensions::FindTransform(transform(), "AddStepDrawBtn"), UIAddStepDraw::Available());
    // Sets the draw button's price part before the ad button is handled, because the code below
    // can return early.
    RefreshAddStep();
    engine::Transform* adsBtn = AppExtensions::FindTransform(transform(), "AddStepAdsBtn");
    const LocalUser* user = LocalUser::Current();
    // The game's limit, the stage and early purchases are settled first; the ad service is not
    // asked about a button that may not appear.
    const bool allowed = AdButtonAllowed(m_AdsAddStepCount, GlobalVars::CurStageNum, ProjectCode(), LocalUser::Before100HappenedPurchase());
    if (!allowed) {
        SetActive(adsBtn, false);
        return;
    }
    const AddStepSettingData* steps = AddStepSettingData::Instance();
    if (!steps || steps->StepCount.empty()) {
        LogOnce("AddStepSettingData.StepCount is empty; no steps are offered for an ad");
        SetActive(adsBtn, false);
        return;
    }
    // Stored because AddStepByVideo grants this number, the same one the label shows.
    m_CurrentStepCount = AdSteps(steps->StepCount, m_AdsAddStepCount);
    
    // Reported before the test, so the point is tracked whether or not the button ends up shown.
    WrenfoldPlugin::Ads().TrackLogicPoint("AddStepB");
    const bool shown = WrenfoldPlugin::Ads().IsActive("AddStepB") && user && user->IsNeedWatchAds();
    SetActive(adsBtn, shown);
    if (!shown || !adsBtn) return;
    if (auto* label = GetChildComponent<engine::Text>("AddStepText", adsBtn))
        label->text = StringHelper::Format(LocalizationManager::GetLocalizationStr("UI_Btn_AdsAddStep"), std::to_string(m_CurrentStepCount));
    SetActive(AppExtensions::FindTransform(adsBtn, "bg"), true);
    AppExtensions::SetSprite(GetChildComponent<engine::Image>("Step1", adsBtn), AdBadge(m_AdsAddStepCount));
}

// Chooses between the ad part and the price part of the draw button. It uses the ad point
// "AddStep", separate from the "AddStepB" of the ad button.
void UIAddStep::RefreshAddStep() {
    engine::Transform* drawBtn = AppExtensions::FindTransform(transform(), "AddStepDrawBtn");
    if (!drawBtn) return;
    
    WrenfoldPlugin::Ads().TrackLogicPoint("AddStep");
    const LocalUser* user = LocalUser::Current();
    const bool byAd = WrenfoldPlugin::Ads().IsActive("AddStep") && user && user->IsNeedWatchAds();
    SetActive(AppExtensions::FindTransform(drawBtn, "AdsPart"), byAd);
    SetActive(AppExtensions::FindTransform(drawBtn, "MoneyPart"), !byAd);
    if (!byAd)
        if (auto* cost = GetChildComponent<engine::Text>("DrawCost", drawBtn))
            cost->text = std::to_string(MatchConfig::Instance() ? MatchConfig::Instance()->addStepDrawConfig : 400);
}

void UIAddStep::AddStep() {
    if (!m_hasConfig) return;
    LocalUser* user = LocalUser::Current();
    // A failed payment leaves the offer open and leads to the shop, with the source noted for the
    // purchase that may follow.
    if (!user || !user->UseMoney(currentConfig.price, "AddStep")) {
        GlobalVars::PurchaseSource = "AddStep";
        UIShop::PopSub();
        return;
    }
    LocalUser::RefreshUseMoney(currentConfig.price);
    // Set before ClosePop, since OnHideOver reads it to know that steps are owed. They are added
    // there, once the window is out of the way.
    m_useMoney = true;
    UIWindows::Close(kClassName);
    UIWindowManager::ClosePop();
    const int before = DB::GetInt("TotalAddStepTime", 0);
    DB::SetInt("TotalAddStepTime", before + 1);
    // The test uses the count from before this purchase, so the score is given at the second one
    // ever: the first reads 0, the second 1 and the third 2.
    if (before == 1) App::AddHighValueUserScore("AddStep");
}

void UIAddStep::AddStepByVideo() {
    // The ad may end after the window is gone. This reference then turns null, and the callback
    // tests it before it touches any member.
    engine::Ref<engine::Transform> self = transform();
    // Copied at the click, so the reward is the number the player was offered even if the member
    // changes while the ad plays.
    const int steps = m_CurrentStepCount;
    WrenfoldPlugin::Ads().ShowAds("AddStepB", [this, self, steps] {
        GameLogic* logic = GameLogic::Instance();
        if (!self || !logic || !Activite()) return;
        AddStepConfig config;
        config.step = steps;
        // Granted right here. m_useMoney stays false, so OnHideOver does not add the paid offer's
        // steps as well.
        logic->AddStepExtras(config, true, false, false);
        LocalUser::AdsCountToday(LocalUser::AdsCountToday() + 1);
        ++m_AdsAddStepCount;
        GameLogic::HasWatchedAddStepAds = true;
        UIWindows::Close(kClassName);
        UIWindowManager::ClosePop();
    });
}

void UIAddStep::DrawStepByVideo() {
    
    const LocalUser* user = LocalUser::Current();
    // The same condition as in RefreshAddStep, which decides what the button shows; a change to
    // one has to be made in the other.
    if (WrenfoldPlugin::Ads().IsActive("AddStep") && user && user->IsNeedWatchAds()) {
        engine::Ref<engine::Transform> self = transform();
        WrenfoldPlugin::Ads().ShowAds("AddStep", [this, self] {
            if (!self || !Activite()) return;
            LocalUser::AdsCountToday(LocalUser::AdsCountToday() + 1);
            GameLogic::HasWatchedAddStepAds = true;
            // Counted for each draw, paid or by ad, before the draw opens.
            DB::SetInt("UIAddStepDraw_Count", DB::GetInt("UIAddStepDraw_Count", 0) + 1);
            UIAddStepDraw::Open(true);
        });
        return;
    }
    const int price = MatchConfig::Instance() ? MatchConfig::Instance()->addStepDrawConfig : 400;
    LocalUser* payer = LocalUser::Current();
    if (!payer || !payer->UseMoney(price, "StepDraw")) {
        GlobalVars::PurchaseSource = "StepDraw";
        UIShop::PopSub();
        return;
    }
    LocalUser::RefreshUseMoney(price);
    DB::SetInt("UIAddStepDraw_Count", DB::GetInt("UIAddStepDraw_Count", 0) + 1);
    // The flag tells the draw how it was obtained: true after an ad, false after a payment.
    UIAddStepDraw::Open(false);
    GA::LogEvent("StepDraw");
}

// Fades the window to the given alpha. A value below 0.5 also brings in the tip and the board
// masks; any other takes them away.
void UIAddStep::SetColor(float alpha) {
    auto* group = transform()->gameObject()->GetComponent<engine::CanvasGroup>();
    // Input is locked for the length of the fade, so a second tap cannot start an opposite one.
    // Every path must reach done once; without a canvas group that happens at once.
    LockEvent();
    engine::Ref<engine::Transform> self = transform();
    const auto done = [this, self] {
        if (self) UnLockEvent();
    };
    if (group) {
        engine::Ref<engine::CanvasGroup> g = group;
        engine::Tweens::To([g] { return g ? g->alpha : 0.0f; }, [g](float a) { if (g) g->alpha = a; }, alpha, 0.3f)
            .OnComplete(done);
    } else {
        done();
    }
    engine::CanvasGroup* tip = m_tipReturn ? m_tipReturn->gameObject()->GetComponent<engine::CanvasGroup>() : nullptr;
    engine::Ref<engine::CanvasGroup> tipRef = tip;
    const auto fadeTip = [tipRef](float to, std::function<void()> then) {
        // Without a tip the follow-up still runs, because the reordering of the mask button hangs
        // on it.
        if (!tipRef) {
            if (then) then();
            return;
        }
        engine::Tweens::To([tipRef] { return tipRef ? tipRef->alpha : 0.0f; }, [tipRef](float a) { if (tipRef) tipRef->alpha = a; },
                           to, 0.3f)
            .OnComplete([then] {
                if (then) then();
            });
    };
    if (alpha < 0.5f) {
        fadeTip(1.0f, [this, self] {
            // As the last sibling the mask button lies over the others and catches the tap that
            // brings the window back. It moves there only when the tip has faded in.
            if (self && m_buttonMask) m_buttonMask->SetAsLastSibling();
        });
        ShowBoardMask();
    } else {
            // Moved to the back at once, so that it no longer covers the window's own buttons.
            if (m_buttonMask) m_buttonMask->SetAsFirstSibling();
        fadeTip(0.0f, nullptr);
        HideBoardMask(true);
    }
}

void UIAddStep::ShowBoardMask() {
    engine::Transform* mask = AppExtensions::FindTransform(transform(), "Mask");
    // Two masks work together, one in the window and one under the match root; without a match
    // root only the first is used.
    engine::Transform* boardMask = GlobalVars::matchRoot ? AppExtensions::FindTransform(GlobalVars::matchRoot, "Mask") : nullptr;
    for (engine::Transform* m : {mask, boardMask}) {
        if (!m) continue;
        m->localPosition = {0.0f, -100.0f, 0.0f};
        m->gameObject()->SetActive(true);
        if (auto* g = m->gameObject()->GetComponent<engine::CanvasGroup>()) {
            engine::Ref<engine::CanvasGroup> ref = g;
            engine::Tweens::To([ref] { return ref ? ref->alpha : 0.0f; }, [ref](float a) { if (ref) ref->alpha = a; }, 0.6f, 0.3f);
        }
    }
    SetActive(AppExtensions::FindTransform(transform(), "Board"), false);
}

void UIAddStep::HideBoardMask(bool withAnim) {
    SetActive(AppExtensions::FindTransform(transform(), "Board"), true);
    engine::Transform* mask = AppExtensions::FindTransform(transform(), "Mask");
    engine::Transform* boardMask = GlobalVars::matchRoot ? AppExtensions::FindTransform(GlobalVars::matchRoot, "Mask") : nullptr;
    for (engine::Transform* m : {mask, boardMask}) {
        if (!m) continue;
        auto* g = m->gameObject()->GetComponent<engine::CanvasGroup>();
        // Without an animation or a canvas group there is no fade to wait for, so the mask goes
        // off directly.
        if (!withAnim || !g) {
            if (g) g->alpha = 0.0f;
            m->gameObject()->SetActive(false);
            continue;
        }
        engine::Ref<engine::CanvasGroup> ref = g;
        engine::Ref<engine::Transform> t = m;
        engine::Tweens::To([ref] { return ref ? ref->alpha : 0.0f; }, [ref](float a) { if (ref) ref->alpha = a; }, 0.0f, 0.3f)
            .OnComplete([t] {
                // Switched off only after the fade, as doing it earlier would cut the fade short.
                // The reference covers a mask destroyed meanwhile.
                if (t) t->gameObject()->SetActive(false);
            });
    }
}

void UIAddStep::OnClose() {
    GameAudioManager::UnPause(0.5f);
    // The offer leaves the record and the screen before the loss is reported, so whatever the loss
    // opens does not find it as the current pop.
    UIWindows::Close(kClassName);
    UIWindowManager::ClosePop();
    if (GameLogic* logic = GameLogic::Instance()) logic->GameReallyFail();
}

void UIAddStep::OnBackKey() { OnClose(); }

void UIAddStep::OnPreHide() {
    GameAudioManager::PlaySound("sound_changefurniture");
    SetActive(m_effect.get(), false);
}

void UIAddStep::OnHideOver() {
    GameLogic* logic = GameLogic::Instance();
    // The wheel or the shop may have replaced the offer; the level is free only without them.
    if (logic && (!UIWindowManager::CurrentPop() || UIWindowManager::CurrentPop() == this)) logic->HasPopUI = false;
    if (!m_useMoney) return;
    // Cleared before the steps are added, so one payment grants them once even if the window hides
    // again.
    m_useMoney = false;
    // HasPopUI has been dealt with above, before the level gets its steps from the offer copied in
    // OnPreShow.
    if (logic) logic->AddStepExtras(currentConfig, false, false, false);
}
