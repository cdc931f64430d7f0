/*
 * Shows the result of a won stage: the level number, the money won, the streak board, and buttons
 * that go on to the map or offer a larger reward for an ad. OnPreShow picks the ad placement and
 * button layout, fills in and skins the board, then fits it to the visible blocks; OnShowOver
 * starts the streak effect and the sweeping pointer. OnUpdate drives the streak bar's fill and
 * follows the pointer's zone, which sets the multiplier. Both ad buttons end in GrantAdReward,
 * which credits the money and then leaves through OnClickContinue. Timers and ad callbacks can
 * outlive the window, so they test a captured transform reference before touching it.
 */
#include "ui/level/UIGameWin.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "board/BoardHost.h"
#include "economy/Saturate.h"
#include "economy/offers/SubscribeManager.h"
#include "economy/purchase/PurchaseManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "events/settingsail/SettingSailManager.h"
#include "framework/data/DB.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/WFProject.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/text/DotNet.h"
#include "framework/tools/time/Timer.h"
#include "framework/tools/text/StringHelper.h"
#include "player/HudLink.h"
#include "level/StageData.h"
#include "match/GameLogic.h"
#include "match/LevelAppLink.h"
#include "presentation/GameAudioManager.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/agile/UIAgileObject.h"
#include "presentation/effects/EffectManager.h"
#include "presentation/windows/NumberEffect.h"
#include "services/AdsAdapter.h"
#include "services/WrenfoldPlugin.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "ui/level/LevelWindowSupport.h"
#include "ui/level/LevelWindows.h"
#include "ui/level/LevelWindows.h"

namespace {
// The level windows join the record of pops as soon as the result window is in the program: a
// pop of the result window by name opens it.
[[maybe_unused]] const bool kLevelWindowsInstalled = (InstallLevelWindows(), true);
}  // namespace

namespace {

// Zero stands for no project record; it matches none of the codes compared in this file, so the
// general layout and skin are used.
int ProjectCode() {
    const WFProject* project = MasterProjectSetting::GetCurrent();
    return project ? project->code : 0;
}

bool Subscribed() { return SubscribeManager::Instance() && SubscribeManager::Instance()->isSubscribed; }

// A null transform is skipped, so the layout code can switch parts that a template lacks without
// testing them one by one.
void SetShown(engine::Transform* t, bool on) {
    if (t) t->gameObject()->SetActive(on);
}

engine::Image* ImageOf(engine::Transform* t) { return t ? t->gameObject()->GetComponent<engine::Image>() : nullptr; }

// The pointer's motion: a sweep over the bar and back, looping, authored in the animation tables.
constexpr const char* kLineAgile = "UIGameWin_LittleGame";

}  // namespace

// Needs a window manager and either a loaded window class or a template under the class name;
// otherwise the call does nothing.
void UIGameWin::Open() {
    if (!UIWindowManager::Instance() || (!UIWindowManager::HasLoad<UIGameWin>() && !LevelWindowSupport::HasTemplate(kClassName)))
        return;
    UIWindowManager::Pop<UIGameWin>();
}

// Maps the pointer's place to a level, rising to 3 in the middle zone and falling again: 1, 2, 3,
// 2, 1. The bounds must ascend, since the first one above x decides. A bound belongs to the zone
// on its right: x equal to lineInterval[1] gives 3, and x equal to lineInterval[3] gives 1.
int UIGameWin::ZoneLevel(float x) {
    if (x < lineInterval[0]) return 1;
    if (x < lineInterval[1]) return 2;
    if (x < lineInterval[2]) return 3;
    if (x < lineInterval[3]) return 2;
    return 1;
}

// Both conditions must hold, and equal counts still pass: with no purchases, stage 12 with a count
// of 12 gives true and a count of 13 gives false. A positive purchase total gives false whatever
// the counts are.
bool UIGameWin::MayShowInterstitial(double totalPurchase, int curStageNum, int adsWatched) {
    return totalPurchase <= 0.0 && curStageNum >= adsWatched;
}

// Outside a league the number shown is one behind the reached stage, unless all stages are
// finished, when there is no further stage to step back from. A reached stage of 25 shows 24, or
// 25 with finishAll; a league shows its own stage unchanged.
int UIGameWin::LevelNumber(bool league, int leagueStage, int reachedStage, bool finishAll) {
    if (league) return leagueStage;
    return finishAll ? reachedStage : reachedStage - 1;
}

int UIGameWin::DoubleAmount(int base, bool subscribed) {
    // The product is formed in 64 bits before it is clamped. A base of 1,500,000,000 doubled is
    // 3,000,000,000, which would overflow an int. In the ordinary case 40 becomes 80, or 120 for a
    // subscriber.
    return economy::ClampToInt(static_cast<std::int64_t>(base) * (subscribed ? 3 : 2));
}

// Fractions round up in the player's favour: 1.5 times 25 is 37.5 and pays 38.
int UIGameWin::LittleGameAmount(float multiplier, int base) {
    const double amount = std::ceil(static_cast<double>(multiplier) * base);
    // A broken multiplier (not a number, infinite or negative) gives the base alone; a product
    // beyond the largest balance gives that balance.
    if (!std::isfinite(amount) || amount < 0.0) return base;
    // This test has to come before the cast, because converting a double outside int's range is
    // undefined behaviour.
    if (amount >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(amount);
}

// Finds the window's parts by name, wires the buttons and records the authored layout. A part the
// template lacks stays null, which is why the other methods test their references before use.
void UIGameWin::OnCreate() {
    const auto find = [this](const char* name) { return AppExtensions::FindTransform(transform(), name); };
    continueBtn = find("ContinueBtn");
    doubleBtn = find("DoubleBtn");
    noAdsBtn = find("NoAdsBtn");
    tribleBtn = find("TribleBtn");
    newDoubleBtn = find("NewDoubleBtn");
    levelNum = GetChildComponent<engine::Text>("LevelText");
    settingSailLv = GetChildComponent<engine::Text>("ProgressText");
    midDiamondCount = GetChildComponent<engine::Text>("DiamondCount");
    midDiamondGreen = GetChildComponent<engine::Text>("DiamondGreen");
    settingSailTitle = GetChildComponent<engine::Text>("SettingSailTitle");
    m_diamondCount = GetChildComponent<engine::Text>("TextMoneyCount");
    settingSailBoard = find("SettingSailBoard");
    // The streak parts are looked up below their own board, so children of the same name elsewhere
    // in the window are not picked up.
    if (settingSailBoard) {
        settingSailProgress = GetChildComponent<engine::Image>("Progress", settingSailBoard.get());
        settingSailIcon = GetChildComponent<engine::Image>("SettingSailIcon", settingSailBoard.get());
        settingSailProgressBg = GetChildComponent<engine::Image>("ProgressBg", settingSailBoard.get());
    }
    m_head = GetChildComponent<engine::Image>("Head");
    m_midBg = GetChildComponent<engine::Image>("Bg");
    m_midBoard = GetChildComponent<engine::Image>("BoardMid");
    m_littleGamePart = find("LittleGamePart");
    for (int i = 0; i < 5; ++i) m_littleGameText[static_cast<std::size_t>(i)] = GetChildComponent<engine::Text>("PText" + std::to_string(i + 1));
    if (newDoubleBtn) m_littleGameDiamondCount = GetChildComponent<engine::Text>("Txt", newDoubleBtn.get());
    m_line = dynamic_cast<engine::RectTransform*>(find("Line"));
    if (m_line) {
        engine::GameObject* line = m_line->gameObject();
        UIAgileObject* agile = line->GetComponent<UIAgileObject>();
        // The player component is added when the template has none, so m_loopAgile is set whenever
        // the line itself was found.
        m_loopAgile = agile ? agile : line->AddComponent<UIAgileObject>();
    }
    if (m_littleGamePart) m_vipTag = AppExtensions::FindTransform(m_littleGamePart.get(), "VipTag");
    // Keeps the authored place of the board and its direct children. RefreshBtn and FitBoard start
    // from these values on every showing; working from the current positions would add one
    // showing's shifts to the next.
    if (auto* board = m_midBoard ? dynamic_cast<engine::RectTransform*>(m_midBoard->transform()) : nullptr) {
        m_boardY = board->anchoredPosition.y;
        m_boardHeight = board->sizeDelta.y;
        for (engine::Transform* child : board->children())
            if (auto* block = dynamic_cast<engine::RectTransform*>(child)) m_blockY.emplace_back(block, block->anchoredPosition.y);
    }
    // The two ways onward differ: ContinueBtn, shown beside an offer, may bring up an
    // interstitial, while NoAdsBtn, shown without one, goes straight to the map.
    AddClickEvent("ContinueBtn", [this] { OnShowInsertAds(); });
    AddClickEvent("NoAdsBtn", [this] { OnClickContinue(); });
    AddClickEvent("DoubleBtn", [this] { OnClickDouble(); });
    // Shares the double button's handler; the factor of two or three is chosen from the
    // subscription when the reward is granted, not by the button pressed.
    AddClickEvent("TribleBtn", [this] { OnClickDouble(); });
    AddClickEvent("NewDoubleBtn", [this] { OnClickNewDouble(); });
}

// The order matters: RefreshBtn reads m_littleGame and m_curRewardAds, so both are set first, and
// FitBoard measures the active blocks, so it comes after the buttons and the streak board have
// been switched.
void UIGameWin::OnPreShow() {
    GameAudioManager::Pause(0.5f);
    // The delayed call captures nothing from the window, so it needs no check that the window is
    // still open.
    Timer::AddDelayFunc(0.5f, [] { GameAudioManager::PlaySound("sound_gamewin"); });
    LevelAppLink::OnceStepTracker("GameWin");
    m_littleGame = GlobalVars::IsGameWinBUser();
    // The little game has one placement per difficulty, numbered from one: difficulty 0 asks for
    // GameWinNew1. The plain layout uses GameWin for all of them.
    m_curRewardAds = m_littleGame ? "GameWinNew" + std::to_string(static_cast<int>(GameLogic::GetStageDifficuty()) + 1) : "GameWin";
    RefreshBtn();
    const LocalUser* user = LocalUser::Current();
    GameLogic* logic = GameLogic::Instance();
    const bool league = logic && logic->GetGameMode() == GameMode::League;
    const int shown = LevelNumber(league, GlobalVars::CurStageNum, user ? user->AvailabeStage : 1, user && user->FinishAllStage);
    if (levelNum) levelNum->text = StringHelper::Format(LocalizationManager::GetLocalizationStr("UIStage_Title"), std::to_string(shown));
    RefreshSettingSail();
    // GrantAdReward hides this text and shows the green one in its place, so a new showing has to
    // put both back.
    if (midDiamondCount) {
        midDiamondCount->gameObject()->SetActive(true);
        midDiamondCount->text = std::to_string(BaseAmount());
    }
    if (midDiamondGreen) midDiamondGreen->gameObject()->SetActive(false);
    Skin();
    // Prepared even when there is no offer; OnShowOver starts the pointer only when both flags are
    // set.
    if (m_littleGame) SetupLittleGame();
    if (m_diamondCount) m_diamondCount->text = std::to_string(user ? user->Money : 0);
    if (logic) logic->HasPopUI = true;
    FitBoard();
}

// The board holds the banner, the money won, the streak board while that event runs, the little
// game and the buttons of the layout chosen. It is authored for the tallest of those layouts; for
// the others it would stand half empty. So the blocks above the streak board close up over it
// while it is hidden, and the board is cut to its blocks: from the banner's top to the lowest
// shown block, with a margin. Every block keeps its place relative to the others, and the buttons
// keep the places the layout gives them.
void UIGameWin::FitBoard() {
    // Must follow RefreshBtn, once per call. The continue button is not reset here, so a second
    // run on its own would apply the centre shift to it again.
    auto* board = m_midBoard ? dynamic_cast<engine::RectTransform*>(m_midBoard->transform()) : nullptr;
    if (!board || m_blockY.empty()) return;
    constexpr float kMargin = 64.0f;
    // Edges follow from the pivot: a block at y 100, 80 high, with pivot 0.5 has its top at 140
    // and its bottom at 60.
    const auto top = [](const engine::RectTransform* r) { return r->anchoredPosition.y + r->sizeDelta.y * (1.0f - r->pivot.y); };
    const auto bottom = [](const engine::RectTransform* r) { return r->anchoredPosition.y - r->sizeDelta.y * r->pivot.y; };
    auto* sail = dynamic_cast<engine::RectTransform*>(settingSailBoard.get());
    const bool sailShown = sail && sail->gameObject()->activeSelf();
    float sailTop = 0.0f, drop = 0.0f;
    for (auto& [block, y] : m_blockY) {
        if (!block) continue;
        // The buttons' places were set by the layout just chosen; the rest start as authored.
        if (block.get() != continueBtn.get()) block->anchoredPosition.y = y;
        // Measured after the block is back at its authored place, so an earlier showing's shift
        // does not enter the comparison below.
        if (block.get() == sail) sailTop = top(block.get());
    }
    if (sail && !sailShown) {
        // The banner and the money board move down by the streak board's height.
        drop = sail->sizeDelta.y - 20.0f;
        // Only blocks lying wholly at or above the streak board's top move; whatever is beside or
        // below it, such as the buttons, keeps its place.
        for (auto& [block, y] : m_blockY)
            if (block && block.get() != sail && bottom(block.get()) >= sailTop) block->anchoredPosition.y -= drop;
    }
    // Edges are measured from the board's authored centre. With a height of 1000 and a drop of 180
    // the top is at 320. If the lowest shown block ends at -300, the bottom is -364, the new
    // height 684 and the new centre -22.
    const float boardTop = m_boardHeight * 0.5f - drop;
    float lowest = boardTop;
    for (auto& [block, y] : m_blockY)
        if (block && block->gameObject()->activeSelf()) lowest = std::min(lowest, bottom(block.get()));
    // The margin may not push the board below its authored bottom edge.
    const float boardBottom = std::max(lowest - kMargin, -m_boardHeight * 0.5f);
    const float centre = (boardTop + boardBottom) * 0.5f;
    board->sizeDelta.y = boardTop - boardBottom;
    // The board moves by the new centre and the blocks move back by the same amount, so they stay
    // where they were on screen while the board shrinks around them.
    board->anchoredPosition.y = m_boardY + centre;
    for (auto& [block, y] : m_blockY)
        if (block) block->anchoredPosition.y -= centre;
}

// The sum won before an ad multiplies it. It is read afresh from the current stage on every call,
// including when an ad's callback runs; without a stage or match, or for other stage types, it is
// 0.
int UIGameWin::BaseAmount() const {
    const GameLogic* logic = GameLogic::Instance();
    const StageData* stage = GlobalVars::CurStageData;
    if (!logic || !stage) return 0;
    if (stage->Type == stagedata::StageType::Normal) return logic->GetFinishRewardCoin();
    if (stage->Type == stagedata::StageType::TimeReward) return logic->GetStageRewardCoin();
    return 0;
}

// Chooses one of three layouts: little game with continue, double or triple with continue, or the
// no-ads button alone. An offer needs a normal stage, an active placement and a user who still
// needs to watch ads.
void UIGameWin::RefreshBtn() {
    const StageData* stage = GlobalVars::CurStageData;
    m_hasOffer = false;
    if (stage && stage->Type == stagedata::StageType::Normal) {
        
        // The point is tracked for a normal stage before availability is asked, so it counts even
        // when no offer follows.
        WrenfoldPlugin::Ads().TrackLogicPoint(m_curRewardAds);
        const LocalUser* user = LocalUser::Current();
        m_hasOffer = WrenfoldPlugin::Ads().IsActive(m_curRewardAds) && user && user->IsNeedWatchAds();
    }
    // The continue button starts each showing where it was authored; the layout may move it.
    for (auto& [block, y] : m_blockY)
        if (block && block.get() == continueBtn.get()) block->anchoredPosition.y = y;
    const int code = ProjectCode();
    const auto anchor = [](engine::Transform* t, engine::Vector2 at) {
        if (auto* rect = dynamic_cast<engine::RectTransform*>(t)) rect->anchoredPosition = at;
    };
    if (m_hasOffer && m_littleGame) {
        // For other project codes the continue button keeps the authored place restored just
        // above.
        if (code == 109 || code == 1092) anchor(continueBtn.get(), {0.0f, -461.0f});
        SetShown(m_littleGamePart.get(), true);
        SetShown(newDoubleBtn.get(), true);
        SetShown(doubleBtn.get(), false);
        SetShown(tribleBtn.get(), false);
        SetShown(continueBtn.get(), true);
        SetShown(noAdsBtn.get(), false);
        // Without this return the code below would hide the little game again and move the
        // continue button.
        return;
    }
    SetShown(m_littleGamePart.get(), false);
    SetShown(newDoubleBtn.get(), false);
    anchor(continueBtn.get(), {0.0f, -159.0f});
    const bool subscribed = Subscribed();
    // Double and triple exclude each other through the subscription, and the no-ads button shows
    // exactly when there is no offer, so one way onward is always switched on.
    SetShown(doubleBtn.get(), m_hasOffer && !subscribed);
    SetShown(tribleBtn.get(), m_hasOffer && subscribed);
    SetShown(continueBtn.get(), m_hasOffer);
    SetShown(noAdsBtn.get(), !m_hasOffer);
}

void UIGameWin::RefreshSettingSail() {
    if (!settingSailBoard) return;
    if (!SettingSailManager::IsActive()) {
        SetShown(settingSailBoard.get(), false);
        return;
    }
    SetShown(settingSailBoard.get(), true);
    const int p = SettingSailManager::TmpProgress;
    if (SettingSailManager::needPlayWinEffect) {
        // With the win effect pending, the board opens one step behind and OnShowOver fills it up:
        // progress 2 opens at 1/3 and then grows to 2/3.
        ShowProgress(p - 1, 0.0f);
    } else {
        ShowProgress(p, 0.0f);
        if (settingSailIcon)
            EffectManager::CreateEffect("Effect_SailconGlow", settingSailIcon->transform()->position(), {100.0f, 100.0f, 1.0f});
    }
}

// The text, icon and light change at once; only the bar can lag. A fillTime of 0 sets the bar
// here, while a positive one leaves it to OnUpdate.
void UIGameWin::ShowProgress(int progress, float fillTime) {
    progressEndLevel = progress;
    if (fillTime <= 0.0f && settingSailProgress) settingSailProgress->fillAmount = static_cast<float>(progress) / 3.0f;
    if (settingSailLv) settingSailLv->text = std::to_string(progress) + "/3";
    AppExtensions::SetSprite(settingSailIcon.get(), "a_sail" + std::to_string(progress));
    if (settingSailBoard) SetShown(AppExtensions::FindTransform(settingSailBoard.get(), "Light"), progress > 0);
    // Both times are set together because OnUpdate divides one by the other; a fillTime of 0 also
    // ends a fill still running.
    progressDownTime = progressDownTotalTime = fillTime;
}

void UIGameWin::Skin() {
    const int d = static_cast<int>(GameLogic::GetStageDifficuty());
    // The tables below hold three entries, indexed by difficulty. A value outside 0 to 2 leaves
    // the sprites as they are rather than reading past the tables.
    if (d < 0 || d > 2) return;
    const std::size_t i = static_cast<std::size_t>(d);
    const int code = ProjectCode();
    // These two project codes have art for the banner and buttons as well; the others change only
    // the backgrounds, the streak board and the title font.
    if (code == 109 || code == 1092) {
        static constexpr const char* head[] = {"c_boardbanner1", "c_boardbanner2", "c_boardbanner3"};
        static constexpr const char* bg[] = {"g_bar3_1", "g_bar3_2", "g_bar3_3"};
        static constexpr const char* mid[] = {"c_board1_1", "c_board1_2", "c_board1_3"};
        static constexpr const char* noAds[] = {"c_btn_green_blue", "c_btn_green_red", "c_btn_green_purple"};
        static constexpr const char* dbl[] = {"c_btn_blue_blue", "c_btn_blue_red", "c_btn_blue_purple"};
        static constexpr const char* cont[] = {"c_btn_red_blue", "c_btn_red_red", "c_btn_red_purple"};
        static constexpr const char* board[] = {"c_board6", "c_board6_1", "c_board6_2"};
        AppExtensions::SetSprite(m_head.get(), head[i]);
        AppExtensions::SetSprite(m_midBg.get(), bg[i]);
        AppExtensions::SetSprite(m_midBoard.get(), mid[i]);
        AppExtensions::SetSprite(ImageOf(noAdsBtn.get()), noAds[i]);
        AppExtensions::SetSprite(ImageOf(doubleBtn.get()), dbl[i]);
        AppExtensions::SetSprite(ImageOf(tribleBtn.get()), dbl[i]);
        AppExtensions::SetSprite(ImageOf(continueBtn.get()), cont[i]);
        AppExtensions::SetSprite(ImageOf(settingSailBoard.get()), board[i]);
        static constexpr const char* levelFont[] = {"-blue", "-red", "-purple"};
        LevelWindowSupport::SetFontMaterial(levelNum.get(), levelFont[i]);
        return;
    }
    static constexpr const char* bg[] = {"c_bar4", "c_bar4_1", "c_bar4_2"};
    static constexpr const char* mid[] = {"c_board1_1", "c_board1_2", "c_board1_3"};
    static constexpr const char* board[] = {"c_board6", "c_board6_1", "c_board6_2"};
    static constexpr const char* progressBg[] = {"progress_bg_blue", "progress_bg_purple", "progress_bg_red"};
    AppExtensions::SetSprite(m_midBg.get(), bg[i]);
    AppExtensions::SetSprite(m_midBoard.get(), mid[i]);
    AppExtensions::SetSprite(ImageOf(settingSailBoard.get()), board[i]);
    AppExtensions::SetSprite(settingSailProgressBg.get(), progressBg[i]);
    static constexpr const char* titleFont[] = {"-purple", "-pink", "-red"};
    LevelWindowSupport::SetFontMaterial(settingSailTitle.get(), titleFont[i]);
}

float UIGameWin::Multiplier(int level) const {
    const GameWinLittleGameConfig* config = GameWinLittleGameConfig::Instance();
    // Without a configuration the factor is 1, so the little game pays the base amount.
    if (!config) return 1.0f;
    return config->GetConfig(static_cast<int>(GameLogic::GetStageDifficuty()), level, Subscribed());
}

void UIGameWin::SetupLittleGame() {
    for (int i = 0; i < 5; ++i)
        if (engine::Text* t = m_littleGameText[static_cast<std::size_t>(i)].get()) t->text = "x" + FormatFloat(Multiplier(i + 1));
    // A pointer left sweeping by an earlier showing stops before it is put back in the middle.
    if (m_loopAgile) m_loopAgile->Stop(false);
    m_playingGame = false;
    SetPointer(0.0f);
    // Matches the pointer's start in the middle. The level is set directly instead of through
    // UpdateLevel, so no scale animation plays, and the amount is written here.
    m_curLevel = 3;
    if (m_littleGameDiamondCount)
        m_littleGameDiamondCount->text = std::to_string(LittleGameAmount(Multiplier(3), BaseAmount()));
    SetShown(m_vipTag.get(), Subscribed());
}

void UIGameWin::SetPointer(float x) {
    if (!m_line) return;
    // The pointer's player moves its local position; that move is taken into the anchored
    // position first, so the new place is not offset by it at the next layout.
    m_line->ApplyLayout();
    m_line->anchoredPosition = {x, m_line->anchoredPosition.y};
    m_line->ApplyLayout();
}

float UIGameWin::PointerX() const {
    if (!m_line) return 0.0f;
    // The animation moves the local position, so it is first taken into the anchored position;
    // reading without this would give a stale place and the wrong zone.
    m_line->ApplyLayout();
    return m_line->anchoredPosition.x;
}

void UIGameWin::OnShowOver() {
    if (SettingSailManager::IsActive() && SettingSailManager::needPlayWinEffect) {
        // Copied so that the delayed call shows the progress of this win, even if the manager's
        // value changes in the meantime.
        const int p = SettingSailManager::TmpProgress;
        progressEndLevel = p;
        if (settingSailIcon)
            EffectManager::CreateEffect("Effect_SailWIn", settingSailIcon->transform()->position(), {100.0f, 100.0f, 1.0f});
        engine::Ref<engine::Transform> self = transform();
        Timer::AddDelayFunc(0.16f, [this, self, p] {
            // The reference is tested first, so Activite() is not called on a window whose
            // transform is gone. The fill then runs for 0.7 seconds from the step shown by
            // RefreshSettingSail.
            if (self && Activite()) ShowProgress(p, 0.7f);
        });
        // Cleared at once and not in the timer, so closing the window early still uses up the
        // effect and it does not play again next time.
        SettingSailManager::needPlayWinEffect = false;
    }
    if (m_littleGame && m_hasOffer) StartLittleGame();
}

void UIGameWin::StartLittleGame() {
    m_playingGame = true;
    if (!m_loopAgile) return;
    m_loopAgile->SetTimeScale(GlobalVars::GetNewGameWinTimeScale());
    m_loopAgile->Play(kLineAgile);
}

// Clears the flag so OnUpdate no longer changes the level, then settles the zone that decides the
// payout.
void UIGameWin::StopLittleGame() {
    m_playingGame = false;
    if (m_loopAgile) m_loopAgile->Stop(false);
    // The zone is the one the pointer stopped in, even when it moved after this frame's check.
    if (m_line) {
        const int level = ZoneLevel(PointerX());
        if (level != m_curLevel) UpdateLevel(level);
    }
}

void UIGameWin::OnUpdate() {
    const float dt = Timer::s_deltaTime;
    if (progressDownTime > 0.0f) {
        progressDownTime -= dt;
        float fill = static_cast<float>(progressEndLevel) / 3.0f;
        // The last step fills evenly with time: for end level 2 with 0.35 of 0.7 seconds left, the
        // fill is (2 - 0.5) / 3 = 0.5. Once the time runs out, the exact end value set above is
        // used.
        if (progressDownTime > 0.0f && progressDownTotalTime > 0.0f)
            fill = (static_cast<float>(progressEndLevel) - progressDownTime / progressDownTotalTime) / 3.0f;
        if (settingSailProgress) settingSailProgress->fillAmount = fill;
    }
    if (!m_playingGame || !m_line) return;
    const int level = ZoneLevel(PointerX());
    if (level != m_curLevel) UpdateLevel(level);
}

void UIGameWin::UpdateLevel(int level) {
    const int old = m_curLevel;
    // Stored before the text is tested, because the payout depends on the level even when there is
    // no text to update.
    m_curLevel = level;
    if (!m_littleGameDiamondCount) return;
    // Each level adds 0.2 to the text's scale, so going from level 1 to level 3 grows it from 1.0
    // to 1.4.
    const float from = 1.0f + static_cast<float>(old - 1) * 0.2f;
    const float to = 1.0f + static_cast<float>(level - 1) * 0.2f;
    AgileManager::Mode2("UIGameWin_TextScale", m_littleGameDiamondCount->gameObject())
        .ScaleFromTo({from, from, 1.0f}, {to, to, 1.0f})
        .SetTimeScale(GlobalVars::GetNewGameWinTimeScale())
        .Play();
    m_littleGameDiamondCount->text = std::to_string(LittleGameAmount(Multiplier(level), BaseAmount()));
}

// The common way out, for the buttons and for the wait after an ad reward. Without a user the map
// opens at room 0.
void UIGameWin::OnClickContinue() {
    LockEvent();
    UIWindows::Close(kClassName);
    UIWindowManager::ClosePop();
    LevelWindowSupport::ChangeToMap(LocalUser::Current() ? LocalUser::Current()->CurrentViewRoomIndex : 0);
}

void UIGameWin::OnShowInsertAds() {
    OnClickContinue();
    if (!MayShowInterstitial(PurchaseManager::TotalPurchase(), GlobalVars::CurStageNum, DB::GetInt("ADS_V_COUNT", 0))) return;
    // Placements are tried in list order until one reports that its ad was shown, so a single
    // press brings up no more than one.
    for (const char* placement : ad_stageInserts) {
        if (WrenfoldPlugin::Ads().ShowAds(placement)) return;
    }
}

void UIGameWin::OnClickDouble() {
    engine::Ref<engine::Transform> self = transform();
    WrenfoldPlugin::Ads().ShowAds(m_curRewardAds, [this, self] {
        if (!self) return;
        // The amount is worked out when the reward callback runs, so the subscription state at
        // that moment decides between double and triple.
        GrantAdReward(DoubleAmount(BaseAmount(), Subscribed()), "GameWinAds", 1.0f, false);
    });
}

void UIGameWin::OnClickNewDouble() {
    // Stopping before the ad fixes m_curLevel, which the callback reads to choose the multiplier.
    StopLittleGame();
    engine::Ref<engine::Transform> self = transform();
    // Copied so that the money is booked under the placement the ad was requested for, even if a
    // later showing changes m_curRewardAds.
    const std::string placement = m_curRewardAds;
    WrenfoldPlugin::Ads().ShowAds(placement, [this, self, placement] {
        if (!self) return;
        GrantAdReward(LittleGameAmount(Multiplier(m_curLevel), BaseAmount()), placement, 0.2f, true);
    });
}

// The credit does not wait for the animation: the money is added in this call, while the counting
// text and the delayed exit are only for show. The window closes about a second plus continueDelay
// later: 2 seconds for the double button, 1.2 for the little game.
void UIGameWin::GrantAdReward(int amount, const std::string& source, float continueDelay, bool countDownTxt) {
    LocalUser::AdsCountToday(LocalUser::AdsCountToday() + 1);
    GameAudioManager::PlaySound("sound_ads_adddiamond");
    LockEvent();
    if (midDiamondCount) midDiamondCount->gameObject()->SetActive(false);
    engine::Ref<engine::Transform> self = transform();
    if (midDiamondGreen) {
        midDiamondGreen->gameObject()->SetActive(true);
        // The green text starts at the base amount and counts up to the full reward, for example
        // from 40 to 80.
        midDiamondGreen->text = std::to_string(BaseAmount());
        NumberEffect::DONumber(midDiamondGreen.get(), static_cast<float>(amount), 1.0f, [this, self, continueDelay] {
            Timer::AddDelayFunc(continueDelay, [this, self] {
                // The window may have closed during the wait; leaving a second time would send the
                // player to the map again.
                if (self && Activite()) OnClickContinue();
            });
        });
    } else {
        // Without the text there is nothing to count: the window goes on after the same wait.
        Timer::AddDelayFunc(1.0f + continueDelay, [this, self] {
            if (self && Activite()) OnClickContinue();
        });
    }
    // In the little game the button's amount runs down to zero while the green text counts up.
    if (countDownTxt && m_littleGameDiamondCount) NumberEffect::DONumber(m_littleGameDiamondCount.get(), 0.0f, 1.0f);
    HudLink::SetGameWinReward(amount, 1);
    if (LocalUser* user = LocalUser::Current()) user->AddMoney(amount, source);
}
