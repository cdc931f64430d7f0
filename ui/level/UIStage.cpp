/*
 * Runs the stage window, both before a level and as the retry after a lost one. PopStageInfo or
 * PopSubStageInfo sets isRetry and pops the window; OnPreShow then chooses the stage and fills in
 * skin, targets, ad offer, boosters and streak. The start button, or a watched ad, leads to
 * StartGame, which checks for a life, enters or restarts the level and only then spends the life.
 * Chosen boosters travel in GameLogic::StartStageItemList. The slots, rings and target cells bind
 * their nodes in OnCreate and draw themselves from then on.
 */
#include "ui/level/UIStage.h"

#include <string>
#include <vector>

#include "board/GameUitil.h"
#include "economy/Economy.h"
#include "economy/purchase/PurchaseManager.h"
#include "engine/core/GameObject.h"
#include "engine/render/Animation.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "events/championleague/ChampionLeagueManager.h"
#include "events/settingsail/SettingSailManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/kernel/StateWindows.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/WFProject.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/settings/records/MatchConfig.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/time/Timer.h"
#include "framework/tools/text/StringHelper.h"
#include "match/GameLogic.h"
#include "match/LevelAppLink.h"
#include "presentation/GameAudioManager.h"
#include "presentation/effects/AnimationExtensions.h"
#include "presentation/effects/EffectManager.h"
#include "services/AdsAdapter.h"
#include "services/WrenfoldPlugin.h"
#include "services/Analytics.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "ui/level/LevelWindowSupport.h"
#include "ui/level/LevelWindows.h"
#include "ui/level/UIBuyItem.h"
#include "ui/level/UIGameTop.h"
#include "ui/level/UIGetMoreHeart.h"

namespace {

using Difficuty = StageData::StageDifficuty;

void ShowNode(engine::Transform* t, bool on) {
    if (t) t->gameObject()->SetActive(on);
}

int ProjectCode() {
    const WFProject* project = MasterProjectSetting::GetCurrent();
    return project ? project->code : 0;
}

// A default record is returned while the settings are not loaded, so callers need no null check.
// Ask again rather than keep the reference: a later call may return the loaded record instead.
const HollowtopSettingData& Setting() {
    static const HollowtopSettingData fallback;
    const HollowtopSettingData* s = HollowtopSettingData::Instance();
    return s ? *s : fallback;
}

const MatchConfig& Match() {
    static const MatchConfig fallback;
    const MatchConfig* s = MatchConfig::Instance();
    return s ? *s : fallback;
}

std::string Localized0(const char* key, int value) {
    return StringHelper::Format(LocalizationManager::GetLocalizationStr(key), std::to_string(value));
}

bool HasDoubleBonus() { return InfiniteItemManager::HasInfiniteItem(GameItem::Item_CollectDouble); }

bool TimeRewardStage() {
    return GlobalVars::CurStageData && GlobalVars::CurStageData->Type == StageData::StageType::TimeReward;
}

// The state's own window record: each state keeps its own copy of the window.
StateUI* CurrentStateUI() {
    // Each link of the chain may be missing, be it the app, the state or the companion set; the
    // null result tells Acquire to use the window manager itself.
    App* app = App::Instance();
    State* state = app ? app->CurentState() : nullptr;
    StateCompanionSet* companions = state ? StateCompanionSet::Of(*state) : nullptr;
    return companions ? &companions->UI : nullptr;
}

// Looks for projects 109 and 1092, indexed by difficulty 0 to 2. The height is that of BoardBg,
// larger for entries 1 and 2 (1293 against 1245).
struct StageSkin {
    const char* board;
    const char* inside;
    const char* head;
    const char* close;
    const char* collect;
    const char* start;
    const char* star;
    const char* bottom;
    engine::Color caption;
    float height;
    // Suffix of the font material of the titles.
    const char* font;
};

const StageSkin kSkins[] = {
    {"c_board1_1", "c_board2_1", "c_boardbanner1", "c_close_btn1", "c_board3_1", "c_btn_green_blue", "c_board_decorate1",
     "c_board6", {0.1372549f, 0.4627451f, 0.6666667f, 1.0f}, 1245.0f, "-blue"},
    {"c_board1_2", "c_board2_2", "c_boardbanner2", "c_close_btn2", "c_board3_2", "c_btn_green_red", "c_board_decorate1_1",
     "c_board6_1", {0.8f, 0.1529412f, 0.2705882f, 1.0f}, 1293.0f, "-red"},
    {"c_board1_3", "c_board2_3", "c_boardbanner3", "c_close_btn3", "c_board3_3", "c_btn_green_purple",
     "c_board_decorate1_2", "c_board6_2", {0.6f, 0.1607843f, 0.8039216f, 1.0f}, 1293.0f, "-purple"}};

// Looks for projects 113 and 1132, indexed the same way. The height is applied in project 113
// only.
struct AltSkin {
    const char* board;
    const char* collect;
    const char* progress;
    const char* bottom;
    float height;
    const char* font;
};

const AltSkin kAltSkins[] = {{"c_board1_1", "c_board3_1", "progress_bg_blue", "c_board6", 1300.0f, "-purple"},
                             {"c_board1_2", "c_board3_2", "progress_bg_purple", "c_board6_1", 1400.0f, "-pink"},
                             {"c_board1_3", "c_board3_3", "progress_bg_red", "c_board6_2", 1400.0f, "-red"}};

// The stage the windows play, and the one before it (a level still bound to it may be tearing
// down while the next one is loaded).
std::unique_ptr<StageData> s_currentStage;
// With one older stage held, a stage pointer stays valid across one load but not two: the second
// LoadCurrentStage after it frees the stage.
std::unique_ptr<StageData> s_previousStage;

}  // namespace

// ---- Entry points -------------------------------------------------------------------------------

const StageData* UIStage::LoadCurrentStage(int stage) {
    // The new stage is loaded before the two owners shift, and the shift frees the stage that was
    // the previous one. If LoadStage gives null, the current stage becomes null, which OnPreShow
    // and StartGame test for.
    std::unique_ptr<StageData> loaded = StageData::LoadStage(stage, 0);
    s_previousStage = std::move(s_currentStage);
    s_currentStage = std::move(loaded);
    return s_currentStage.get();
}

bool UIStage::WindowAvailable() {
    return UIWindowManager::Instance() && (UIWindowManager::HasLoad<UIStage>() || LevelWindowSupport::HasTemplate(kClassName));
}

UIStage* UIStage::Acquire() {
    StateUI* ui = CurrentStateUI();
    return ui ? ui->Get<UIWindowManager, UIStage>() : UIWindowManager::Create<UIStage>();
}

void UIStage::PopStageInfo(bool retry) {
    UIWindows::Pop(kClassName);
    if (!WindowAvailable()) return;
    UIStage* w = Acquire();
    // A window already up keeps its form: a pop with another retry value is ignored rather than
    // switching the form while it shows.
    if (w->Activite()) return;
    w->isRetry = retry;
    UIWindowManager::Pop<UIStage>(w);
}

void UIStage::PopSubStageInfo(bool retry) {
    UIWindows::Pop(kClassName);
    if (!WindowAvailable()) return;
    UIStage* w = Acquire();
    if (w->Activite()) return;
    w->isRetry = retry;
    UIWindowManager::PopSub<UIStage>(w);
}

// Kept in DB under one key per slot, such as UseRecommedBooster0, so a mark outlasts the window
// and holds until it is set to false, as a deselecting tap does.
void UIStage::SetRecommedBooster(int index, bool open) {
    DB::SetInt("UseRecommedBooster" + std::to_string(index), open ? 1 : 0);
}

bool UIStage::UsingRecommedBooster(int index) { return DB::GetInt("UseRecommedBooster" + std::to_string(index), 0) == 1; }

// Only a level that waits for the player and already has a result can be retried this way;
// otherwise false comes back and the window record is left alone.
bool UIStage::Retry() {
    GameLogic* logic = GameLogic::Instance();
    if (!logic || logic->GetGameFlow() != TGameFlow::EGameState_WaittingUserAction || !logic->HasResult()) {
        return false;
    }
    UIWindows::CloseCurrent();
    return logic->RetryInPlace();
}

// From 8 losses on the placement stays the same: 3 gives ItemHelp3, while 8 and 12 both give
// ItemHelp8.
std::string UIStage::RetryAdsPlacement(int loseCount) { return "ItemHelp" + std::to_string(loseCount < 8 ? loseCount : 8); }

// Added steps count as one more icon, however many steps there are: two items and 5 steps need 3
// icons. The total is cut to kMaxAdsIcons, and capped, which may be null, tells whether anything
// was cut.
int UIStage::RetryRewardIconCount(const RetryAdsRewardConfig::RetryAdsRewardItem& reward, bool* capped) {
    const std::size_t items = reward.items.size();
    const std::size_t total = items + (reward.step > 0 ? 1 : 0);
    if (capped) *capped = total > kMaxAdsIcons;
    return static_cast<int>(total > kMaxAdsIcons ? kMaxAdsIcons : total);
}

bool UIStage::SameRetryReward(const RetryAdsRewardConfig::RetryAdsRewardItem& a,
                              const RetryAdsRewardConfig::RetryAdsRewardItem& b) {
    return a.step == b.step && a.items == b.items;
}

// ---- Creation -----------------------------------------------------------------------------------

void UIStage::OnCreate() {
    engine::Transform* root = transform();
    const HollowtopSettingData& setting = Setting();
    for (int k = 0; k < kSlotCount; ++k) {
        const std::string name = "ButtonPregameItem" + std::to_string(k + 1);
        engine::Transform* t = AppExtensions::FindTransform(root, name);
        if (!t) LogError("cloud not found " + name);
        const GameItem item = k < static_cast<int>(setting.PreGameBoosters.size())
                                  ? setting.PreGameBoosters[static_cast<std::size_t>(k)]
                                  : GameItem::None;
        pregameItemObjs[static_cast<std::size_t>(k)].Bind(this, t, item, k);
        if (t) AddClickEvent(name, [this, k] { pregameItemObjs[static_cast<std::size_t>(k)].OnClickSelect(); });
    }
    m_ringN.Bind(AppExtensions::FindTransform(root, "RingN"), Difficuty::Normal);
    m_ringH.Bind(AppExtensions::FindTransform(root, "RingH"), Difficuty::Hard);
    m_ringVH.Bind(AppExtensions::FindTransform(root, "RingVH"), Difficuty::SuperHard);
    // The rings use the same child names, so the buttons are searched under each ring's root and
    // not under the window.
    for (RingObj* ring : {&m_ringN, &m_ringH, &m_ringVH}) {
        engine::Transform* r = ring->Root();
        if (!r) continue;
        if (auto* info = AppExtensions::FindTransform(r, "ButtonInfo"))
            AddClickEvent(info->gameObject()->GetComponent<engine::Button>(), [ring] { ring->ShowInfo(true); });
        if (auto* close = AppExtensions::FindTransform(r, "CloseInfoBtn"))
            AddClickEvent(close->gameObject()->GetComponent<engine::Button>(), [ring] { ring->ShowInfo(false); });
    }
    for (int i = 0; i < kCollectCount; ++i) {
        const std::string name = "Collect" + std::to_string(i + 1);
        engine::Transform* t = AppExtensions::FindTransform(root, name);
        if (!t) LogError("cloud not found " + name);
        collectObj[static_cast<std::size_t>(i)].Bind(t);
    }
    // The offer has two sets of icon groups: ShowGroup for the current reward and AnimationGroup
    // for the previous one, used by the upgrade animation. Group TypeN is the layout for N icons
    // and is stored at index N - 1.
    engine::Transform* adsGroup = AppExtensions::FindTransform(root, "AdsGroup");
    engine::Transform* showGroup = adsGroup ? AppExtensions::FindTransform(adsGroup, "ShowGroup") : nullptr;
    engine::Transform* fadeGroup = adsGroup ? AppExtensions::FindTransform(adsGroup, "AnimationGroup") : nullptr;
    for (int k = 0; k < kMaxAdsIcons; ++k) {
        const std::string name = "Type" + std::to_string(k + 1);
        adsContains[static_cast<std::size_t>(k)] = showGroup ? AppExtensions::FindTransform(showGroup, name) : nullptr;
        adsContainsForFade[static_cast<std::size_t>(k)] = fadeGroup ? AppExtensions::FindTransform(fadeGroup, name) : nullptr;
    }
    if (engine::Transform* ads = AppExtensions::FindTransform(root, "AdsBtn")) m_adsClip = ads->gameObject()->GetComponent<engine::Animation>();
    m_sailProgress = GetChildComponent<engine::Image>("Progress");
    // A tap beside the board closes only the form shown before a level; in a retry it does nothing
    // and the player has to use one of the buttons.
    AddClickEvent("UnderBtn", [this] {
        if (!isRetry) {
            UIWindows::Close(kClassName);
            UIWindowManager::ClosePop();
        }
    });
    AddClickEvent("CloseBtn", [this] { OnClickClose(false); });
    // CloseBtn1 differs from CloseBtn only in a retry, where it hides the play area whatever the
    // project.
    AddClickEvent("CloseBtn1", [this] { OnClickClose(true); });
    for (const char* start : {"StartBtn", "StartBtnSmall", "BonusPlayBtn"}) AddClickEvent(start, [this] { StartGame(); });
    AddClickEvent("AdsBtn", [this] { OnClickAds(); });
    AddClickEvent("InfoBtn", [this] { ShowSettingSail(); });
}

// ---- Showing ------------------------------------------------------------------------------------

void UIStage::OnPreShow() {
    // These flags start anew with the show; RefreshBottomButtons and OnClickAds raise
    // FirstTimeStage, HasRetryAds and HasWatchedRetryAds again when they apply.
    GameLogic::HasRetryAds = false;
    GameLogic::HasWatchedAddStepAds = false;
    GameLogic::FirstTimeStage = false;
    GameLogic::HasWatchedRetryAds = false;
    m_toMapAfterHide = false;
    if (GameLogic* logic = GameLogic::Instance()) logic->HasPopUI = true;
    // Must come before the skin and the rings, which ask GameLogic for the stage's difficulty, and
    // before the reads of CurStageData and CurStageNum below.
    ChooseStage();
    const StageData* stage = GlobalVars::CurStageData;
    SetActive("Image_Champion", GameLogic::Instance() && GameLogic::Instance()->GetGameMode() == GameMode::League);
    RefreshDifficutyColor(static_cast<int>(GameLogic::GetStageDifficuty()));
    // The picks of an earlier show never reach this level unless shown and chosen again.
    GameLogic::StartStageItemList.clear();
    if (TimeRewardStage()) {
        SetActive("BoardLevel", false);
        SetActive("TimeStageBoard", true);
        SetText("TitleText", Localized0("UIStage_Title", GlobalVars::CurStageNum));
        // Only its own board and start button: no targets, no ring, no offer, no boosters.
        for (const char* hidden : {"FailedText", "CollectHor", "CollectText", "SettingSailBoard", "SettingSailBoardBottom",
                                   "AdsBtn", "AdsGroup", "StartBtn", "PregameItemText", "PregameItemPlate"})
            SetActive(hidden, false);
        for (PregameItemObj& slot : pregameItemObjs) ShowNode(slot.Root(), false);
        for (RingObj* ring : {&m_ringN, &m_ringH, &m_ringVH}) ring->Refresh();
        return;
    }
    SetActive("BoardLevel", true);
    SetActive("TimeStageBoard", false);
    SetActive("PregameItemText", true);
    SetActive("PregameItemPlate", true);
    SetText("Level", Localized0("UIStage_Title", GlobalVars::CurStageNum));
    // The window still shows when the stage failed to load; it is StartGame that later refuses to
    // start it.
    if (!stage) LogError("stage " + std::to_string(GlobalVars::CurStageNum) + " could not be loaded; no targets to show");
    RefreshMiddleBoard();
    RefreshBottomButtons();
    // Runs after the list was cleared, because OnSelect puts the kept picks back in, and before
    // RecommedSelect below, since it unselects the slots that are not kept.
    RefreshItemsAtShow();
    SetText("TextStart", LocalizationManager::GetLocalizationStr(isRetry ? "UI_Btn_Retry" : "UIStage_Btn_Start"));
    // These ads run only on a retry, for a player without purchases, from the stage number stored
    // under ADS_V_COUNT on. With nothing stored the limit is 0, so stage 1 already qualifies.
    if (isRetry && PurchaseManager::TotalPurchase() <= 0 && GlobalVars::CurStageNum >= DB::GetInt("ADS_V_COUNT", 0)) {
        for (const std::string& insert : ad_stageInserts) WrenfoldPlugin::Ads().ShowAds(insert);
    }
    // A lost streak is first drawn at its old level, and OnShowOver then starts its fall. With a
    // loseProgress of 2 the strip opens at 2/3.
    const int lose = SettingSailManager::loseProgress;
    RefreshSettingSailBottom(isRetry && SettingSailManager::IsActive() && lose >= 1 ? lose : 0);
    for (RingObj* ring : {&m_ringN, &m_ringH, &m_ringVH}) ring->Refresh();
    for (PregameItemObj& slot : pregameItemObjs) slot.RecommedSelect();
}

// Makes GlobalVars hold the stage to play: the user's AvailabeStage, or 1 without a user. A stage
// already loaded under that number is kept, so showing the window again does not load it anew and
// pointers to it stay valid.
void UIStage::ChooseStage() {
    LocalUser* user = LocalUser::Current();
    const int reached = user ? user->AvailabeStage : 1;
    // While the league runs, the stage its window drew stays the current one.
    if (ChampionLeagueManager* league = ChampionLeagueManager::Instance()) {
        league->DetectActive();
        if (league->IsActive()) return;
    }
    const StageData* current = GlobalVars::CurStageData;
    if (current && current->StageNum == reached) return;
    GlobalVars::CurStageNum = reached;
    GlobalVars::CurStageData = LoadCurrentStage(reached);
}

void UIStage::RefreshMiddleBoard() {
    // Everything is hidden first, then one of three layouts is switched on: the result of a lost
    // attempt, the streak board or the plain target list.
    for (const char* hidden : {"FailedText", "CollectHor", "CollectText", "SettingSailBoard", "SettingSailBoardBottom"})
        SetActive(hidden, false);
    if (isRetry) {
        SetActive("FailedText", true);
        SetActive("CollectHor", true);
        RefreshTargets(true);
        return;
    }
    if (SettingSailManager::IsActive()) {
        SetActive("SettingSailBoard", true);
        // Clamped to the three steps: 5 counts as 3 and fills the bar, -1 counts as 0. The same
        // value picks the sprite, a_sail0 to a_sail3.
        const int p = SettingSailManager::TmpProgress < 0 ? 0 : SettingSailManager::TmpProgress > 3 ? 3 : SettingSailManager::TmpProgress;
        SetActive("Effect_SailconGlow", p > 0);
        if (auto* fill = GetChildComponent<engine::Image>("EnergyProgress")) fill->fillAmount = static_cast<float>(p) / 3.0f;
        SetText("EnergyText", std::to_string(p) + "/3");
        SetActive("SailIcon", true);
        AppExtensions::SetSprite(GetChildComponent<engine::Image>("SailIcon"), "a_sail" + std::to_string(p));
        for (CollectObj& c : collectObj) c.Hide();
        return;
    }
    SetActive("CollectHor", true);
    SetActive("CollectText", true);
    RefreshTargets(false);
}

// Gathers the targets into one list, then fills the cells in order. The retry form takes the
// board's list when a board is available and otherwise the stage's own, so it still has something
// to show. Cells left over are hidden, and so are those whose target is None or whose count is
// zero or less.
void UIStage::RefreshTargets(bool retryForm) {
    const StageData* stage = GlobalVars::CurStageData;
    // A retry shows how far the lost attempt got: the board's counts.
    GameLogic* logic = GameLogic::Instance();
    std::vector<StageData::CollectItem> shown;
    if (retryForm && logic && logic->Available()) shown.assign(logic->Board().CollectTargets.begin(), logic->Board().CollectTargets.end());
    else if (stage) shown = stage->CollectTargets;
    const std::vector<StageData::CollectItem>* targets = retryForm || stage ? &shown : nullptr;
    for (int i = 0; i < kCollectCount; ++i) {
        CollectObj& cell = collectObj[static_cast<std::size_t>(i)];
        if (!targets || i >= static_cast<int>(targets->size())) {
            cell.Hide();
            continue;
        }
        const StageData::CollectItem& t = (*targets)[static_cast<std::size_t>(i)];
        if (t.target == GameElements::None || t.targetNum <= 0) {
            cell.Hide();
            continue;
        }
        const std::string icon = GameUitil::GetCollectIcon(t.target, t.color);
        // The two overloads differ by the type of the first argument: the bool draws done or not
        // done, the int draws the number to collect.
        if (retryForm) cell.Refresh(t.currentNum >= t.targetNum, icon);
        else cell.Refresh(t.targetNum, icon);
    }
    // The shown cells stand side by side in the middle of the target board, whatever their count.
    std::vector<engine::RectTransform*> cells;
    for (CollectObj& cell : collectObj) {
        auto* rect = dynamic_cast<engine::RectTransform*>(cell.Root());
        if (rect && rect->gameObject()->activeSelf()) cells.push_back(rect);
    }
    // The row is centred on zero: one cell sits at 0, two at -95 and 95, three at -190, 0 and 190.
    constexpr float kCellSpacing = 190.0f;
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i]->anchoredPosition.x = (static_cast<float>(i) - static_cast<float>(cells.size() - 1) * 0.5f) * kCellSpacing;
}

// Decides between the plain start button and the ad offer. An offer needs at least one failure on
// this stage, an active placement for that count, a configured reward with an icon to show and, if
// there is a user, one for whom IsNeedWatchAds holds. If any of these is lacking, StartBtn is
// shown and AdsBtn is hidden; with an offer it is the other way round.
void UIStage::RefreshBottomButtons() {
    GameLogic* logic = GameLogic::Instance();
    const int n = logic ? logic->SameStageFailCount() : DB::GetInt("SameStageFailCount", 0);
    engine::RectTransform* start = GetChildComponent<engine::RectTransform>("StartBtn");
    const int code = ProjectCode();
    bool offer = false;
    if (n < 1) {
        GameLogic::FirstTimeStage = true;
    } else {
        m_adsUnitId = RetryAdsPlacement(n);
        WrenfoldPlugin::Ads().TrackLogicPoint(m_adsUnitId);
        const LocalUser* user = LocalUser::Current();
        offer = WrenfoldPlugin::Ads().IsActive(m_adsUnitId) && (!user || user->IsNeedWatchAds());
    }
    std::optional<RetryAdsRewardConfig::RetryAdsRewardItem> reward;
    if (offer) {
        const RetryAdsRewardConfig* config = RetryAdsRewardConfig::Instance();
        if (config) reward = config->GetItem(n);
        else LogError("RetryAdsRewardConfig is not loaded; no retry offer");
        // Without a reward there is nothing to offer.
        offer = reward.has_value() && RetryRewardIconCount(*reward) > 0;
    }
    if (!offer) {
        SetActive("AdsBtn", false);
        if (code == 113 && start) start->anchoredPosition = {0.0f, -900.0f};
        SetActive("StartBtn", true);
        SetActive("AdsGroup", false);
        return;
    }
    GameLogic::HasRetryAds = true;
    SetActive("AdsBtn", true);
    SetActive("StartBtn", false);
    SetActive("AdsGroup", true);
    // Both sets are hidden first, because the number of icons may differ from the last show and
    // LayoutReward only turns a group on.
    for (const auto& groups : {adsContains, adsContainsForFade})
        for (const auto& g : groups) ShowNode(g.get(), false);
    LayoutReward(*reward, adsContains);
    SetActive("Effect_UIStage_AdsBtn", true);
    if (m_adsClip) AnimationExtensions::CustomPlay(m_adsClip.get(), "AniUIStage_AdsBtn")->Start();
    // The upgrade animation is tried once per failure count: showing the window again at the same
    // count skips it. At n = 3 the reward for 2 is looked up and the animation plays only if it
    // differs; n = 1 has nothing before it.
    if (n != m_playedUpgradeTime) {
        m_playedUpgradeTime = n;
        if (n > 1) {
            const RetryAdsRewardConfig* config = RetryAdsRewardConfig::Instance();
            std::optional<RetryAdsRewardConfig::RetryAdsRewardItem> previous = config ? config->GetItem(n - 1) : std::nullopt;
            if (previous && !SameRetryReward(*previous, *reward)) PlayUpgradeAnimation(*previous);
        }
    }
    if (start && code == 113) start->anchoredPosition = {0.0f, -900.0f};
    if (start && (code == 109 || code == 1092)) start->anchoredPosition = {0.0f, -868.0f};
}

// Shows the one group made for the number of icons and fills it. Three items and 5 steps take four
// places: AdsItemImg1 to AdsItemImg3 hold the items, AdsItemImg4 the sprite c_moves_add5. When the
// total is cut, the steps keep their place and the last items drop out. Returns the number of
// icons, 0 when there is nothing to show.
int UIStage::LayoutReward(const RetryAdsRewardConfig::RetryAdsRewardItem& reward,
                          const std::array<engine::Ref<engine::Transform>, kMaxAdsIcons>& groups) {
    bool capped = false;
    const int c = RetryRewardIconCount(reward, &capped);
    if (capped) LogError("过多的重试广告奖励，仅显示前四个！");
    if (c < 1) return 0;
    engine::Transform* group = groups[static_cast<std::size_t>(c - 1)].get();
    if (!group) {
        LogError("cloud not found Type" + std::to_string(c));
        return c;
    }
    ShowNode(group, true);
    const bool withStep = reward.step > 0;
    // The step icon takes the last place when steps are given; the items fill the rest in order.
    const int itemIcons = withStep ? c - 1 : c;
    for (int j = 1; j <= c; ++j) {
        engine::Transform* t = AppExtensions::FindTransform(group, "AdsItemImg" + std::to_string(j));
        auto* image = t ? t->gameObject()->GetComponent<engine::Image>() : nullptr;
        if (!image) continue;
        const bool stepIcon = j > itemIcons;
        if (stepIcon) AppExtensions::SetSprite(image, "c_moves_add" + std::to_string(reward.step));
        else AppExtensions::SetSprite(image, GameUitil::GetPurchasedItemImg(reward.items[static_cast<std::size_t>(j - 1)]));
        // Four icons are drawn narrower, 100 for an item and 71.7 for the steps, than a row of one
        // to three with 124.8 and 92.4.
        const float width = stepIcon ? (c == 4 ? 71.7f : 92.4f) : (c == 4 ? 100.0f : 124.8f);
        if (auto* rect = dynamic_cast<engine::RectTransform*>(t)) rect->sizeDelta = {width, 138.2f};
    }
    return c;
}

// Lays the previous reward into the fade groups, plays the fade clip and starts an effect on the
// ads button. The normal button clip starts again 1.1 seconds after that effect has completed.
void UIStage::PlayUpgradeAnimation(const RetryAdsRewardConfig::RetryAdsRewardItem& previous) {
    ++m_upgradePlays;
    LayoutReward(previous, adsContainsForFade);
    if (m_adsClip) AnimationExtensions::CustomPlay(m_adsClip.get(), "AniUIStage_AdsBtnFade")->Start();
    engine::Transform* ads = AppExtensions::FindTransform(transform(), "AdsBtn");
    const engine::Vector3 at = ads ? ads->position() : engine::Vector3::zero();
    GameAudioManager::PlaySound("sound_rewardup");
    // The lambdas hold this Ref by value instead of the window and test it before use, so they do
    // not need the window when the delay ends.
    engine::Ref<engine::Animation> clip = m_adsClip;
    EffectManager::CreateEffect("UIEffect_UIStage_RewardUp", at, {200.0f, 200.0f, 1.0f}).OnComplete([clip] {
        Timer::AddDelayFunc(1.1f, [clip] {
            if (clip) AnimationExtensions::CustomPlay(clip.get(), "AniUIStage_AdsBtn")->Start();
        });
    });
}

// Rebuilds the selection for a new show. m_keepItem holds the picks saved around a purchase; each
// is used once and cleared. The other slots are unselected with skipRecommed true, so that their
// recommended marks are still there for RecommedSelect.
void UIStage::RefreshItemsAtShow() {
    for (int i = 0; i < kSlotCount; ++i) {
        PregameItemObj& slot = pregameItemObjs[static_cast<std::size_t>(i)];
        ShowNode(slot.Root(), slot.InRecord());
        bool& keep = m_keepItem[static_cast<std::size_t>(i)];
        if (keep) {
            keep = false;
            slot.OnSelect();
        } else {
            slot.OnUnSelect(true);
        }
    }
}

// Draws the streak strip of the retry form: level 2 gives a fill of about 0.667, the text 2/3 and
// the sprite a_sail2. Outside a retry or the event the strip is hidden.
void UIStage::RefreshSettingSailBottom(int level) {
    const bool shown = isRetry && SettingSailManager::IsActive();
    SetActive("SettingSailBoardBottom", shown);
    if (!shown) return;
    if (m_sailProgress) m_sailProgress->fillAmount = static_cast<float>(level) / 3.0f;
    SetText("ProgressText", std::to_string(level) + "/3");
    AppExtensions::SetSprite(GetChildComponent<engine::Image>("SettingSailIcon"), "a_sail" + std::to_string(level));
    SetActive("Light", level > 0);
}

void UIStage::OnShowOver() {
    if (GameLogic::DebugAutoTest()) {
        // The developer's auto-test starts at once, with no life check.
        UIWindows::Close(kClassName);
        UIWindowManager::ClosePop();
        if (App::Instance()) LevelAppLink::ChangeToGame();
        return;
    }
    if (isRetry && SettingSailManager::IsActive() && SettingSailManager::loseProgress >= 1) {
        // The level is copied and loseProgress cleared here, so the fall plays once and a later
        // show opens at 0.
        progressStartLevel = SettingSailManager::loseProgress;
        progressDownTotalTime = progressDownTime = 0.7f;
        SettingSailManager::loseProgress = 0;
    }
}

void UIStage::OnUpdate() {
    for (PregameItemObj& slot : pregameItemObjs) slot.UpdateTime();
    for (RingObj* ring : {&m_ringN, &m_ringH, &m_ringVH}) ring->Update();
    // Zero means that no fall is under way; OnShowOver starts one by setting the time to 0.7.
    if (progressDownTime <= 0.0f) return;
    progressDownTime -= Timer::s_deltaTime;
    if (progressDownTime > 0.0f) {
        // The fill falls evenly: from level 2, with 0.35 of the 0.7 seconds left, it is 0.5 times
        // 2/3, about 0.333.
        if (m_sailProgress)
            m_sailProgress->fillAmount = progressDownTime / progressDownTotalTime * (static_cast<float>(progressStartLevel) / 3.0f);
        return;
    }
    // Set to exactly zero so that the next frames stop above and the effect is made once. The
    // strip is redrawn empty a moment after the effect, if the window is still up.
    progressDownTime = 0.0f;
    engine::Transform* icon = AppExtensions::FindTransform(transform(), "SettingSailIcon");
    const engine::Vector3 at = icon ? icon->position() : engine::Vector3::zero();
    EffectManager::CreateEffect("Effect_SailLose", at, {100.0f, 100.0f, 1.0f}).OnComplete([this] {
        Timer::AddDelayFunc(0.13f, [this] {
            if (Activite()) RefreshSettingSailBottom(0);
        });
    });
}

void UIStage::OnPreHide() {
    SetActive("SailIcon", false);
    const int code = ProjectCode();
    if (code == 109 || code == 1092) SetActive("Effect_UIStage_AdsBtn", false);
}

void UIStage::OnHideOver() {
    if (GameLogic* logic = GameLogic::Instance()) logic->HasPopUI = false;
    // The map change waits for the end of the hide when OnClickClose asked for it in a retry. The
    // flag is cleared first, so it serves one close only.
    if (!m_toMapAfterHide) return;
    m_toMapAfterHide = false;
    BackToMap();
}

// ---- Skin ---------------------------------------------------------------------------------------

void UIStage::RefreshDifficutyColor(int difficuty) {
    if (difficuty < 0 || difficuty > 2) return;
    const int code = ProjectCode();
    const auto image = [this](const char* name) { return GetChildComponent<engine::Image>(name); };
    const auto height = [this](float h) {
        if (auto* bg = GetChildComponent<engine::RectTransform>("BoardBg")) bg->sizeDelta = {bg->sizeDelta.x, h};
    };
    SetActive("HGroup", difficuty == 1);
    SetActive("VHGroup", difficuty == 2);
    if (code == 109 || code == 1092) {
        const StageSkin& s = kSkins[difficuty];
        height(s.height);
        AppExtensions::SetSprite(image("BoardBg"), s.board);
        AppExtensions::SetSprite(image("InsideBg"), s.inside);
        AppExtensions::SetSprite(image("Head"), s.head);
        AppExtensions::SetSprite(image("CloseBtn"), s.close);
        AppExtensions::SetSprite(image("CollectHor"), s.collect);
        AppExtensions::SetSprite(image("SettingSailBoard"), s.collect);
        AppExtensions::SetSprite(image("StartBtn"), s.start);
        AppExtensions::SetSprite(image("AdsBtn"), s.start);
        AppExtensions::SetSprite(image("star1"), s.star);
        AppExtensions::SetSprite(image("star"), s.star);
        AppExtensions::SetSprite(image("SettingSailBoardBottom"), s.bottom);
        for (const char* caption : {"PregameItemText", "CollectText"})
            if (auto* text = GetChildComponent<engine::Text>(caption)) text->color = s.caption;
        for (const char* title : {"SettingSailTip", "Level"})
            LevelWindowSupport::SetFontMaterial(GetChildComponent<engine::Text>(title), s.font);
        return;
    }
    // Projects in neither group keep the template's sprites and sizes; for them only the HGroup
    // and VHGroup switches above take effect.
    if (code == 113 || code == 1132) {
        const AltSkin& s = kAltSkins[difficuty];
        if (code == 113) height(s.height);
        AppExtensions::SetSprite(image("BoardBg"), s.board);
        AppExtensions::SetSprite(image("CollectHor"), s.collect);
        AppExtensions::SetSprite(image("SettingSailBoard"), s.collect);
        AppExtensions::SetSprite(image("EnergyBg"), s.progress);
        AppExtensions::SetSprite(image("ProgressBg"), s.progress);
        AppExtensions::SetSprite(image("SettingSailBoardBottom"), s.bottom);
        for (const char* title : {"SettingSailTitle", "SettingSailTip"})
            LevelWindowSupport::SetFontMaterial(GetChildComponent<engine::Text>(title), s.font);
    }
}

// ---- Buttons ------------------------------------------------------------------------------------

void UIStage::SelectAfterPurchase(int index) {
    if (index < 0 || index >= kSlotCount) return;
    // The purchase window may finish hiding before or after this window shows again: the slot is
    // kept for the show, and selected at once when the window is already up.
    m_keepItem[static_cast<std::size_t>(index)] = true;
    if (!Activite()) return;
    m_keepItem[static_cast<std::size_t>(index)] = false;
    pregameItemObjs[static_cast<std::size_t>(index)].OnSelect();
}

// Remembers the current picks, because after a purchase this window may show again and
// RefreshItemsAtShow would otherwise drop them.
void UIStage::SaveSelectBoosters() {
    for (int i = 0; i < kSlotCount; ++i) m_keepItem[static_cast<std::size_t>(i)] = pregameItemObjs[static_cast<std::size_t>(i)].selected;
}

// The order matters: the life is checked before anything starts but spent only after the level was
// entered or restarted, so the early returns cost no life. Without a usable life the lives window
// is laid over this one, and nothing starts until the player presses again.
void UIStage::StartGame() {
    LevelAppLink::OnceStepTracker("Stage2Start");
    if (!HeartManager::CanUseHeart()) {
        UIGetMoreHeart::PopSub();
        return;
    }
    if (isRetry) {
        GameLogic* logic = GameLogic::Instance();
        if (!logic || !GlobalVars::CurStageData) {
            LogError("no level to restart");
            return;
        }
        RetryInPlace();
        // RetryInPlace returns nothing, so a refused stage is recognised here; the return leaves
        // the window up and the life unspent.
        if (logic->Refused()) {
            LogError("stage " + std::to_string(GlobalVars::CurStageNum) + " cannot be played; the retry is refused");
            return;
        }
    } else {
        // A stage that is missing or refused at load is never entered: the heart stays.
        if (!GlobalVars::CurStageData) {
            LogError("stage " + std::to_string(GlobalVars::CurStageNum) + " cannot be loaded; the level is not started");
            UIWindows::Close(kClassName);
            UIWindowManager::ClosePop();
            return;
        }
        if (!App::Instance()) {
            LogError("no application to change to the game state");
            return;
        }
        LevelAppLink::ChangeToGame();
    }
    HeartManager::EnterStageUseHeart();
    UIWindows::Close(kClassName);
    UIWindowManager::ClearWindowStack();
    UIWindowManager::ClosePop();
    if (GameLogic* logic = GameLogic::Instance(); logic && logic->GetGameMode() == GameMode::League) {
        GA::LogEvent("StartChampion");
        FireBaseDimension::LogEvent("StartChampion");
    }
}

// Needs a GameLogic, which StartGame has checked. The flow is set back and the old game cleared
// before Init builds the new one; when Init fails, the top bar and the start effect are skipped
// and the caller finds out through Refused.
void UIStage::RetryInPlace() {
    GameLogic* logic = GameLogic::Instance();
    logic->SetGameFlow(TGameFlow::EGameState_UnStart);
    logic->ClearGame();
    if (!logic->Init(-1)) return;
    if (UIWindowManager::HasLoad<UIGameTop>()) UIWindowManager::Get<UIGameTop>()->RefreshGameInfo();
    logic->PlayStartEffect();
}

// The life is checked before the ad, so that nobody watches one and is then stopped for lack of a
// life. The callback raises HasWatchedRetryAds and UseAdsItem before StartGame, so both are set
// when the level starts.
void UIStage::OnClickAds() {
    if (!HeartManager::CanUseHeart()) {
        UIGetMoreHeart::PopSub();
        return;
    }
    WrenfoldPlugin::Ads().ShowAds(m_adsUnitId, [this] {
        LocalUser::AdsCountToday(LocalUser::AdsCountToday() + 1);
        GameLogic::HasWatchedRetryAds = true;
        GameLogic::UseAdsItem = true;
        StartGame();
    });
}

// Before a level this just closes the pop-up. In a retry the map follows, but through
// m_toMapAfterHide, so the hide is played out first; in projects 109 and 1092 either close button
// also hides the play area.
void UIStage::OnClickClose(bool hideLevel) {
    UIWindows::Close(kClassName);
    if (isRetry) {
        const int code = ProjectCode();
        if (hideLevel || code == 109 || code == 1092) {
            UIGameTop::SetShown(false);
            if (GameLogic* logic = GameLogic::Instance()) logic->HideGameArea();
        }
        m_toMapAfterHide = true;
    }
    UIWindowManager::ClosePop();
}

void UIStage::ShowSettingSail() {
    // The setting-sail window stacks over this one when the state's window manager holds it.
    UIWindowManager* manager = UIWindowManager::Instance();
    UIWindowManager::UIWindow* sail = manager ? manager->TryGetWindow(kSettingSailWindow) : nullptr;
    if (!sail) {
        LogError(std::string("the window ") + kSettingSailWindow + " is not on this build; the info button does nothing");
        return;
    }
    UIWindowManager::PopSub<UIWindowManager::UIWindow>(sail);
}

// Unlike OnClickClose, the back key asks for the map at once in a retry and does not wait for the
// hide.
void UIStage::OnBackKey() {
    UIWindows::Close(kClassName);
    if (isRetry) BackToMap();
    UIWindowManager::ClosePop();
}

// The flow goes to unstarted before the map is asked for, so the lost level no longer counts as
// waiting for the player. Without a user the room index is -1.
void UIStage::BackToMap() {
    if (GameLogic* logic = GameLogic::Instance()) logic->SetGameFlow(TGameFlow::EGameState_UnStart);
    const LocalUser* user = LocalUser::Current();
    LevelWindowSupport::ChangeToMap(user ? user->CurrentViewRoomIndex : -1);
}

void UIStage::SetActive(std::string_view child, bool on) {
    engine::Transform* t = transform() ? AppExtensions::FindTransform(transform(), child) : nullptr;
    if (!t) {
        LogError("cloud not found " + std::string(child));
        return;
    }
    t->gameObject()->SetActive(on);
}

void UIStage::SetText(std::string_view child, const std::string& value) {
    if (auto* text = GetChildComponent<engine::Text>(child)) text->text = value;
}

// ---- Booster slot -------------------------------------------------------------------------------

void UIStage::PregameItemObj::Bind(UIStage* owner, engine::Transform* root, GameItem item, int index) {
    m_owner = owner;
    m_root = root;
    m_gameItem = item;
    itemIndex = index;
    const HollowtopSettingData& setting = Setting();
    // A slot needs both a booster and an unlock stage: with three boosters but only two levels,
    // the slot at index 2 is out and hides. Locked relies on this flag before it indexes
    // PreGameBoosterLevel.
    m_inRecord = index < static_cast<int>(setting.PreGameBoosters.size()) &&
                 index < static_cast<int>(setting.PreGameBoosterLevel.size());
    if (!root) return;
    const auto find = [root](const char* name) { return AppExtensions::FindTransform(root, name); };
    const auto image = [&find](const char* name) {
        engine::Transform* t = find(name);
        return t ? t->gameObject()->GetComponent<engine::Image>() : nullptr;
    };
    const auto text = [&find](const char* name) {
        engine::Transform* t = find(name);
        return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
    };
    m_background = image("Background");
    m_item = image("Item");
    m_countBg = find("ImageCountBg");
    m_count = text("LabelCount");
    m_check = find("CheckMark");
    m_add = find("ImageAdd");
    m_lock = find("LockImg");
    m_lockItem = image("LockItem");
    m_infinite = find("ImageInfinite");
    m_time = text("Time");
    if (!m_inRecord) {
        GameDebug::LogError(kClassName, "HollowtopSettingData gives slot " + std::to_string(index + 1) +
                                            " no booster or unlock stage; the slot hides");
        root->gameObject()->SetActive(false);
        return;
    }
    AppExtensions::SetSprite(m_item.get(), GameUitil::GetPurchasedItemImg(item));
    // A locked slot still shows which booster it will hold, dimmed under its lock.
    AppExtensions::SetSprite(m_lockItem.get(), GameUitil::GetPurchasedItemImg(item));
}

// A slot outside the record counts as locked, which also keeps the index below in range. With an
// unlock stage of 8, a player at stage 7 is locked out and one at 8 is not.
bool UIStage::PregameItemObj::Locked() const {
    if (!m_inRecord) return true;
    const LocalUser* user = LocalUser::Current();
    return (user ? user->AvailabeStage : 1) < Setting().PreGameBoosterLevel[static_cast<std::size_t>(itemIndex)];
}

// The item joins the start list only if it is absent, so a slot selected twice, as a kept pick and
// then by RecommedSelect, still counts once.
void UIStage::PregameItemObj::OnSelect() {
    if (!m_inRecord) return;
    selected = true;
    std::vector<GameItem>& list = GameLogic::StartStageItemList;
    if (std::find(list.begin(), list.end(), m_gameItem) == list.end()) list.push_back(m_gameItem);
    Refresh();
}

// skipRecommed tells a reset from a choice: the reset at show keeps the stored mark, while a tap
// by the player clears it, so the booster is not pre-selected next time.
void UIStage::PregameItemObj::OnUnSelect(bool skipRecommed) {
    selected = false;
    std::vector<GameItem>& list = GameLogic::StartStageItemList;
    list.erase(std::remove(list.begin(), list.end(), m_gameItem), list.end());
    if (!skipRecommed) SetRecommedBooster(itemIndex, false);
    Refresh();
}

// A tap goes through the cases in order: a locked slot gives a tip, an infinite booster ignores
// the tap, an owned one toggles, and with none owned the buying window opens. The picks are saved
// before that, as this window may have to show again afterwards.
void UIStage::PregameItemObj::OnClickSelect() {
    if (!m_inRecord) return;
    if (Locked()) {
        LevelWindowSupport::ShowTips(LocalizationManager::GetLocalizationStr("Tip_BoosterLocked"), 2.0f);
        return;
    }
    if (InfiniteItemManager::HasInfiniteItem(m_gameItem)) return;
    if (GameUserItemManager::GetItemCount(m_gameItem) >= 1) {
        if (selected) OnUnSelect(false);
        else OnSelect();
        return;
    }
    if (m_owner) m_owner->SaveSelectBoosters();
    UIStage* owner = m_owner;
    const int index = itemIndex;
    UIBuyItem::ShowBuyItem(m_gameItem, [owner, index] {
        if (owner) owner->SelectAfterPurchase(index);
    });
}

// Pre-selects only a slot that is unlocked and marked, whose booster is not infinite and of which
// at least one is owned. The mark itself stays stored.
void UIStage::PregameItemObj::RecommedSelect() {
    if (!m_inRecord || Locked() || !UsingRecommedBooster(itemIndex)) return;
    if (InfiniteItemManager::HasInfiniteItem(m_gameItem) || GameUserItemManager::GetItemCount(m_gameItem) < 1) return;
    OnSelect();
}

// Locked comes first, then infinite, then the player's own stock. With 3 owned and the slot not
// selected the count badge shows; once selected, the check mark takes its place. With 0 owned the
// plus sign shows. A locked slot hides the normal item image along with all of these.
void UIStage::PregameItemObj::Refresh() {
    if (!m_root || !m_inRecord) return;
    const bool locked = Locked();
    const bool infinite = !locked && InfiniteItemManager::HasInfiniteItem(m_gameItem);
    const int owned = GameUserItemManager::GetItemCount(m_gameItem);
    ShowNode(m_infinite.get(), infinite);
    ShowNode(m_add.get(), !locked && !infinite && owned < 1);
    ShowNode(m_lock.get(), locked);
    ShowNode(m_countBg.get(), !locked && !infinite && owned >= 1 && !selected);
    ShowNode(m_check.get(), !locked && !infinite && selected);
    if (m_item) m_item->gameObject()->SetActive(!locked);
    if (m_count) m_count->text = std::to_string(owned);
    const int code = ProjectCode();
    if (code == 109 || code == 1092)
        AppExtensions::SetSprite(m_background.get(), infinite || (!locked && selected) ? "c_itemingame_light" : "c_itemingame");
}

void UIStage::PregameItemObj::UpdateTime() {
    if (m_time && m_infinite && m_infinite->gameObject()->activeSelf())
        m_time->text = InfiniteItemManager::GetInfiniteItemTimeString(m_gameItem);
}

// ---- Reward ring --------------------------------------------------------------------------------

void UIStage::RingObj::Bind(engine::Transform* root, StageData::StageDifficuty d) {
    m_root = root;
    difficuty = d;
    if (!root) {
        GameDebug::LogError(kClassName, "cloud not found a reward ring");
        return;
    }
    const auto find = [root](const char* name) { return AppExtensions::FindTransform(root, name); };
    const auto text = [&find](const char* name) {
        engine::Transform* t = find(name);
        return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
    };
    m_diamond = find("Diamond");
    m_diamondCount = text("DiamondCount");
    m_rewardBonus = text("RewardBonus");
    m_double = find("Double");
    m_doubleTime = text("DoubleTime");
    m_infoBoard = find("InfoBoard");
    m_closeInfo = find("CloseInfoBtn");
    m_tips = text("TextTips");
    m_element = text("TextElement");
    m_battlePass = text("TextBattlePass");
}

// At most one ring stays visible, the one of the stage's difficulty. On a normal stage even that
// one shows only while the double bonus runs. The info board is closed at each refresh.
void UIStage::RingObj::Refresh() {
    if (!m_root) return;
    ShowNode(m_infoBoard.get(), false);
    ShowNode(m_closeInfo.get(), false);
    if (TimeRewardStage() || difficuty != GameLogic::GetStageDifficuty()) {
        ShowNode(m_root.get(), false);
        return;
    }
    const bool doubled = HasDoubleBonus();
    const MatchConfig& match = Match();
    int m = 0;
    if (difficuty == Difficuty::Normal) {
        if (!doubled) {
            ShowNode(m_root.get(), false);
            return;
        }
        ShowNode(m_diamond.get(), false);
        // The factor 2 is built in here, since a normal ring gets this far only with the bonus
        // running; the other two double further down. With a hard multiplier of 2 the text is x2,
        // or x4 with the bonus.
        m = 2 * match.ActivityRewardMultipleN;
    } else {
        ShowNode(m_diamond.get(), true);
        const int diamonds = difficuty == Difficuty::Hard ? match.FinishRewardHard : match.FinishRewardSuperHard;
        if (m_diamondCount) m_diamondCount->text = "+" + std::to_string(diamonds);
        m = difficuty == Difficuty::Hard ? match.ActivityRewardMultipleH : match.ActivityRewardMultipleVH;
        if (doubled) m *= 2;
    }
    ShowNode(m_root.get(), true);
    const std::string times = "x" + std::to_string(m);
    if (m_rewardBonus) m_rewardBonus->text = times;
    if (m_tips) m_tips->text = Localized0(doubled ? "UI_StageRewardTip2" : "UI_StageRewardTip1", m);
    // The two event texts wear their gradient exactly while the bonus is doubled.
    for (engine::Text* t : {m_element.get(), m_battlePass.get()}) {
        if (!t) continue;
        t->text = times;
        t->gradient.enabled = doubled;
    }
    Update();
}

// Runs with the window's update because the bonus can end while the window is up: the double badge
// then goes, and a normal ring hides as a whole.
void UIStage::RingObj::Update() {
    if (!m_root || !m_root->gameObject()->activeSelf()) return;
    if (HasDoubleBonus()) {
        ShowNode(m_double.get(), true);
        if (m_doubleTime) m_doubleTime->text = InfiniteItemManager::GetInfiniteItemTimeString(GameItem::Item_CollectDouble);
        return;
    }
    ShowNode(m_double.get(), false);
    if (difficuty == Difficuty::Normal) ShowNode(m_root.get(), false);
}

void UIStage::RingObj::ShowInfo(bool on) {
    ShowNode(m_closeInfo.get(), on);
    ShowNode(m_infoBoard.get(), on);
}

// ---- Target cell --------------------------------------------------------------------------------

void UIStage::CollectObj::Bind(engine::Transform* root) {
    m_root = root;
    if (!root) return;
    m_icon = root->gameObject()->GetComponent<engine::Image>();
    m_finish = AppExtensions::FindTransform(root, "FinishIcon");
    m_unfinish = AppExtensions::FindTransform(root, "UnFinishIcon");
    engine::Transform* count = AppExtensions::FindTransform(root, "Count");
    m_count = count ? count->gameObject()->GetComponent<engine::Text>() : nullptr;
}

void UIStage::CollectObj::Hide() { ShowNode(m_root.get(), false); }

// The form after a lost attempt: the number is hidden and one of the two marks shows. Both
// overloads set every part, because a cell serves both forms.
void UIStage::CollectObj::Refresh(bool collectFinish, const std::string& iconStr) {
    if (!m_root) return;
    ShowNode(m_root.get(), true);
    AppExtensions::SetSprite(m_icon.get(), iconStr);
    if (m_count) m_count->gameObject()->SetActive(false);
    ShowNode(m_finish.get(), collectFinish);
    ShowNode(m_unfinish.get(), !collectFinish);
}

// The form before a level: the number shows, and both marks are turned off, as an earlier retry
// may have left one on.
void UIStage::CollectObj::Refresh(int count, const std::string& iconStr) {
    if (!m_root) return;
    ShowNode(m_root.get(), true);
    AppExtensions::SetSprite(m_icon.get(), iconStr);
    if (m_count) {
        m_count->gameObject()->SetActive(true);
        m_count->text = std::to_string(count);
    }
    ShowNode(m_finish.get(), false);
    ShowNode(m_unfinish.get(), false);
}
