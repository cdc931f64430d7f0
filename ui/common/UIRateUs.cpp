/*
 * Picks one of three boards before each showing, from the module switches and the saved RateStar.
 * The boards do not lead into each other directly: a rating on the first one is stored and closes
 * the window, and a later showing finds RateStar set and opens the second or third. The star
 * presses and the first board's buttons share m_clickedStar and m_currentStar, which InitStar
 * resets whenever that board is chosen.
 */
#include "ui/common/UIRateUs.h"

#include <string>

#include "economy/GameRewardManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Animation.h"
#include "engine/sdk/UrlOpener.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/data/DB.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/WFProject.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "presentation/agile/AgileManager.h"
#include "services/AdsAdapter.h"
#include "services/WrenfoldPlugin.h"
#include "player/LocalUser.h"

namespace {

// The project codes whose first board carries the rating effect.
bool HasRateEffect() {
    const WFProject* project = MasterProjectSetting::GetCurrent();
    return project && (project->code == 109 || project->code == 1092);
}

}  // namespace

void UIRateUs::OnCreate() {
    UIWindow::OnCreate();
    closeBtn1 = GetChildComponent<engine::Button>("CloseBtn1");
    closeBtn2 = GetChildComponent<engine::Button>("CloseBtn2");
    closeBtn3 = GetChildComponent<engine::Button>("CloseBtn3");
    rateBtn1 = GetChildComponent<engine::Button>("RateBtn1");
    rateBtn2 = GetChildComponent<engine::Button>("RateBtn2");
    rateBtn3 = GetChildComponent<engine::Button>("RateBtn3");
    if (rateBtn1) rateText1 = GetChildComponent<engine::Text>("RateText1", rateBtn1->transform());
    // Star and background with the same index, 0 to 4, share one handler. The star's image sits on
    // its button's own object, so a star hidden by OnClickStar takes no more presses; the
    // background then lets the player raise the rating again.
    for (int i = 0; i < 5; ++i) {
        starBtns[i] = GetChildComponent<engine::Button>("Star" + std::to_string(i));
        starBgs[i] = GetChildComponent<engine::Button>("starbg" + std::to_string(i));
        starImgs[i] = starBtns[i] ? starBtns[i]->gameObject()->GetComponent<engine::Image>() : nullptr;
        if (starBtns[i]) AddClickEvent(starBtns[i], [this, i] { OnClickStar(i); });
        if (starBgs[i]) AddClickEvent(starBgs[i], [this, i] { OnClickStar(i); });
    }
    engine::Transform* root = transform();
    firstBoard = AppExtensions::FindTransform(root, "FirstBoard");
    secondBoard = AppExtensions::FindTransform(root, "SecondBoard");
    thirdBoard = AppExtensions::FindTransform(root, "ThirdBoard");
    if (!firstBoard || !secondBoard || !thirdBoard) LogError("a board is missing (FirstBoard, SecondBoard, ThirdBoard)");
    if (firstBoard) {
        m_firstIdleAnim = firstBoard->gameObject()->GetComponent<engine::Animation>();
        m_hand = AppExtensions::FindTransform(firstBoard.get(), "Hand");
        if (HasRateEffect()) effect = AppExtensions::FindTransform(firstBoard.get(), "UIEffect_RateUs");
    }
    if (rateBtn1) AddClickEvent(rateBtn1, [this] { OnFirstClickRate(); });
    // The first board's close button confirms just as its rate button does: it stores the stars
    // chosen so far, and without a star it also needs a second press.
    if (closeBtn1) AddClickEvent(closeBtn1, [this] { OnFirstClickRate(); });
    if (rateBtn2) AddClickEvent(rateBtn2, [this] { OnSecondClickRate(); });
    if (rateBtn3) AddClickEvent(rateBtn3, [this] { OnThirdClickRate(); });
    // Closing the second board leaves RatedUser as it was, while closing the third sets it to 1.
    if (closeBtn2) AddClickEvent(closeBtn2, [] { UIWindowManager::ClosePop(); });
    if (closeBtn3) {
        AddClickEvent(closeBtn3, [] {
            DB::SetInt("RatedUser", 1);
            UIWindowManager::ClosePop();
        });
    }
}

void UIRateUs::ShowBoard(engine::Transform* board, bool on) {
    if (board) board->gameObject()->SetActive(on);
}

void UIRateUs::OnPreShow() {
    UIWindow::OnPreShow();
    const ModuleSwitch& switches = ModuleSwitch::InstanceOrDefault();
    // Cleared before any board is chosen, so a countdown left from an earlier showing cannot run
    // on behind another board.
    m_countDown = false;
    // With RateUs off the second board shows at once, whatever RateStar and GoldRate say.
    if (!switches.RateUs.IsActive()) {
        ShowBoard(firstBoard.get(), false);
        ShowBoard(secondBoard.get(), true);
        ShowBoard(thirdBoard.get(), false);
        return;
    }
    // 0 means not rated. It is also what a confirmation without a star stores, so such a player
    // meets the first board again.
    if (DB::GetInt("RateStar", 0) != 0) {
        const bool gold = switches.GoldRate.IsActive();
        ShowBoard(firstBoard.get(), false);
        ShowBoard(secondBoard.get(), !gold);
        ShowBoard(thirdBoard.get(), gold);
        return;
    }
    ShowBoard(firstBoard.get(), true);
    if (closeBtn1) closeBtn1->gameObject()->SetActive(false);
    m_countDown = true;
    // A deadline in real time, which a paused or slowed game clock does not stretch: a board shown
    // at 20.0 gets its close button on the first update at or after 23.0.
    m_time = engine::Time::realtimeSinceStartup() + kCloseDelay;
    ShowBoard(secondBoard.get(), false);
    ShowBoard(thirdBoard.get(), false);
    InitStar();
}

void UIRateUs::OnShowOver() {
    UIWindow::OnShowOver();
    // Waits for the end of the show, and the active test keeps the animation still when OnPreShow
    // chose another board.
    if (firstBoard && firstBoard->gameObject()->activeInHierarchy() && m_firstIdleAnim) m_firstIdleAnim->Play();
}

void UIRateUs::OnUpdate() {
    UIWindow::OnUpdate();
    if (!m_countDown || engine::Time::realtimeSinceStartup() < m_time) return;
    m_countDown = false;
    if (!closeBtn1) return;
    closeBtn1->gameObject()->SetActive(true);
    AgileManager::Mode2("ShowBlock", closeBtn1->gameObject()).Play();
}

// Lights all five stars although no rating is held yet; m_currentStar 0 means that none was
// chosen, not that none is lit.
void UIRateUs::InitStar() {
    for (engine::Image* star : starImgs)
        if (star) star->gameObject()->SetActive(true);
    m_clickedStar = false;
    m_currentStar = 0;
}

void UIRateUs::OnClickStar(int index) {
    if (index < 0 || index > 4) return;
    if (m_firstIdleAnim && m_firstIdleAnim->isPlaying()) {
        m_firstIdleAnim->Stop();
        if (effect) effect->gameObject()->SetActive(false);
        if (m_hand) m_hand->gameObject()->SetActive(false);
    }
    // A stopped animation may leave a star partly faded, so full alpha is set by hand.
    for (engine::Image* star : starImgs)
        if (star) star->SetAlpha(1.0f);
    m_clickedStar = true;
    if (rateText1) rateText1->color = engine::Color::white();
    // Index 2 lights stars 0, 1 and 2, hides 3 and 4, and gives a rating of 3.
    for (int k = 0; k < 5; ++k)
        if (starImgs[k]) starImgs[k]->gameObject()->SetActive(k <= index);
    m_currentStar = index + 1;
}

void UIRateUs::OnFirstClickRate() {
    // A first press without a star only arms the button; the next one confirms with no star.
    if (!m_clickedStar) {
        m_clickedStar = true;
        return;
    }
    DB::SetInt("RateStar", m_currentStar);
    // Five stars leave RatedUser alone and note the stage reached, or 0 without a user. Fewer
    // stars, none included, set RatedUser to 1.
    if (m_currentStar == 5) {
        DB::SetInt("FirstRateStage", LocalUser::Current() ? LocalUser::Current()->AvailabeStage : 0);
        // No interstitial right after a rating.
        WrenfoldPlugin::Ads().ExtendInsertAdPlayTime();
    } else {
        DB::SetInt("RatedUser", 1);
    }
    UIWindowManager::ClosePop();
}

void UIRateUs::OpenRatingPage() {
    const WFProject* project = MasterProjectSetting::GetCurrent();
    const std::string url = project ? project->rateUs_Url : std::string();
    // A missing project and an empty address both stop before the opener and end in the same log
    // line.
    if (url.empty() || !engine::UrlOpener::Open(url))
        GameDebug::LogError(kClassName, "the project has no rating page that can be opened: \"" + url + "\"");
}

void UIRateUs::OnSecondClickRate() {
    // The flag is stored before the page is opened, so the player counts as rated even when the
    // link fails.
    DB::SetInt("RatedUser", 1);
    UIWindowManager::ClosePop();
    OpenRatingPage();
}

void UIRateUs::OnThirdClickRate() {
    // This call reports no result, so the gift below is granted whether or not the page opened. It
    // has also closed this window, which is why the gift can come up as a pop window of its own.
    OnSecondClickRate();
    GameRewardManager* rewards = GameRewardManager::Instance();
    if (!rewards) {
        GameDebug::LogError(kClassName, "no reward builder; the rating gift is not granted");
        return;
    }
    rewards->AppendMoney(kGoldRateMoney, "GoldRate").RefreshResources(true).Show(UIWindowManager::WindowMode::Pop);
}
