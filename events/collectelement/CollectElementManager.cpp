/*
 * Runs a weekly event in which collected board elements climb a ladder of rewards. DetectActive
 * opens one of two kinds and keeps or creates the record CurrentData for its window. During a
 * level the board hooks raise the shared tally m_cacheCount, which CollectTaskTarget turns into
 * ladder progress through AddExp. Most hooks go through Counting, so they do nothing while the
 * event is off, has no record or is finished. The lastShow fields trail the record so the display
 * can move from the old state to the new one, until SyncShowToCurrent closes the gap.
 */
#include "events/collectelement/CollectElementManager.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "board/GameUitil.h"
#include "economy/GameRewardManager.h"
#include "economy/InfiniteItemManager.h"
#include "economy/Saturate.h"
#include "economy/offers/OnceMark.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/tools/json/WFJson.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/text/StringHelper.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "services/FireBaseDimension.h"
#include "services/GA.h"

namespace {

constexpr const char* kTag = CollectElementManager::TAG;
constexpr const char* kOverlap = "活动开启时间配置重叠了！";
// The same ten seconds IsThisWeek allows, expressed in ticks; DetectActive uses it to tell a
// record from a later window from one of the current window.
constexpr std::int64_t kSameWeekTicks = 10 * DateTime::TicksPerSecond;

const char* KindText(int type) { return type == 1 ? "flybomb" : "purple"; }

// Selects the levels AddExp reports to analytics; payment does not depend on it. Level 16 counts
// for fly bombs only, level 17 for the other kind only.
bool IsMilestone(int type, int level) {
    static const std::set<int> purple{1, 4, 8, 12, 17, 20, 23, 25};
    static const std::set<int> flyBomb{1, 4, 8, 12, 16, 19, 20};
    return (type == 1 ? flyBomb : purple).count(level) > 0;
}

bool IsDebugDouble() {
    const DebugSwitch* debug = DebugSwitch::Instance();
    return App::DevelopMode() && debug && debug->IsDebugDouble;
}

}  // namespace

// ---- The stored record -------------------------------------------------------------------------

std::optional<CollectElementManager::CollectElementData> CollectElementManager::CollectElementData::Load() {
    // No text means no record yet and is not logged. Text that does not parse or has an unknown
    // type also gives no record, with an error line, and the stored text stays until a later save
    // or delete.
    const std::string text = DB::GetString(DB_CollectElementData, "");
    if (text.empty()) return std::nullopt;
    CollectElementData record;
    std::string error;
    if (!engine::ParseRecord(text, record, &error)) {
        GameDebug::LogError("CollectBlockData", "stored " + std::string(DB_CollectElementData) + " cannot be read: " + error);
        return std::nullopt;
    }
    // The type selects the settings everywhere else, and GetSettingByType knows just these two
    // values.
    if (record.type != 0 && record.type != 1) {
        GameDebug::LogError("CollectBlockData", "stored " + std::string(DB_CollectElementData) + " has the type " +
                                                    std::to_string(record.type) + ", neither 0 nor 1; dropped");
        return std::nullopt;
    }
    return record;
}

void CollectElementManager::CollectElementData::Save() const {
    DB::SetString(DB_CollectElementData, WFJson::ToOrderedEngineJson(*this));
}

// ---- Making the manager --------------------------------------------------------------------------

CollectElementManager::CollectElementManager() {
    // An empty ladder is reported here but does not stop construction; CheckOpen and DetectActive
    // decide later whether a kind can run.
    const auto check = [](const CollectElementSetting* setting, const char* kind) {
        if (!setting || setting->m_rewardConfig.empty())
            GameDebug::LogError(kTag, std::string("奖励配置错误: ") + kind);
    };
    check(GetSettingByType(0), "CollectPurple");
    check(GetSettingByType(1), "CollectFlyBomb");
    // The active flag and the tally are static and outlive an instance, so both the constructor
    // and the destructor clear them; otherwise a new manager would start with the old one's
    // values.
    m_isActive = false;
    m_cacheCount = 0;
    InitData();
}

CollectElementManager::~CollectElementManager() {
    m_isActive = false;
    m_cacheCount = 0;
}

void CollectElementManager::InitData() {
    CurrentData = CollectElementData::Load();
    // Clamping comes before the shown values are copied, so the display starts from the repaired
    // record and has nothing to animate after a load.
    if (CurrentData) ClampToLadder(*CurrentData);
    lastShowLevel = lastShowExp = lastElementCount = 0;
    isShowDouble = false;
    if (CurrentData) SetShowTo(*CurrentData);
}

// Brings a record back inside its ladder, for instance after the configured ladder got shorter.
// Only memory changes here; saving is left to others. Without settings there is nothing to measure
// against, so the record is left alone.
void CollectElementManager::ClampToLadder(CollectElementData& record) const {
    const CollectElementSetting* setting = GetSettingByType(record.type);
    if (!setting) return;
    const int levels = static_cast<int>(setting->m_rewardConfig.size());
    // A level equal to the ladder size is valid and means finished; with 25 levels the range is 0
    // to 25. Progress belongs to a particular level, so it is dropped when the level is corrected.
    if (record.currentLevel < 0 || record.currentLevel > levels) {
        GameDebug::LogError("CollectBlockData", "stored currentLevel " + std::to_string(record.currentLevel) +
                                                    " is outside 0 to " + std::to_string(levels) + "; read as " +
                                                    (record.currentLevel < 0 ? "0" : "finished"));
        record.currentLevel = record.currentLevel < 0 ? 0 : levels;
        record.currentExp = 0;
    }
    const int need = record.currentLevel < levels ? setting->m_rewardConfig[std::size_t(record.currentLevel)].m_count : 0;
    // Progress that reaches the count would already have raised the level, so the highest value
    // allowed is one less: a level needing 20 holds 0 to 19. A finished record has no next level
    // and holds 0.
    const int top = need > 0 ? need - 1 : 0;
    if (record.currentExp < 0 || record.currentExp > top) {
        GameDebug::LogError("CollectBlockData", "stored currentExp " + std::to_string(record.currentExp) +
                                                    " is outside 0 to " + std::to_string(top) + "; clamped");
        record.currentExp = std::clamp(record.currentExp, 0, top);
    }
}

void CollectElementManager::SetShowTo(const CollectElementData& record) {
    lastShowLevel = record.currentLevel;
    lastShowExp = record.currentExp;
}

// ---- Settings ------------------------------------------------------------------------------------

const CollectElementSetting* CollectElementManager::GetSettingByType(int type) {
    // A kind whose settings object is not there gives null, as does an unknown type, so callers
    // test the result before using it.
    if (type == 0) return CollectBlueBlockSetting::Instance() ? &CollectBlueBlockSetting::Instance()->collectInfo : nullptr;
    if (type == 1) return CollectFlyBombSetting::Instance() ? &CollectFlyBombSetting::Instance()->collectInfo : nullptr;
    return nullptr;
}

const CollectElementSetting* CollectElementManager::GetCurrentSetting() const {
    return CurrentData ? GetSettingByType(CurrentData->type) : nullptr;
}

GameElements CollectElementManager::GetElement() {
    const CollectElementManager* self = Instance();
    const CollectElementSetting* setting = self ? self->GetCurrentSetting() : nullptr;
    // Without a record or settings the answer is None, so it can be called at any time.
    return setting ? static_cast<GameElements>(setting->m_element) : GameElements::None;
}

TBlockColor CollectElementManager::GetColor() {
    const CollectElementManager* self = Instance();
    const CollectElementSetting* setting = self ? self->GetCurrentSetting() : nullptr;
    return setting ? static_cast<TBlockColor>(setting->m_color) : TBlockColor::None;
}

int CollectElementManager::GetRewardFlowMulti() const {
    const CollectElementSetting* setting = GetCurrentSetting();
    // The fallback is 1 so that multiplying by it leaves a count unchanged.
    return setting ? setting->m_rewardFlowMulti : 1;
}

int CollectElementManager::GetTotalLevel() const {
    const CollectElementSetting* setting = GetCurrentSetting();
    return setting ? static_cast<int>(setting->m_rewardConfig.size()) : 0;
}

std::string CollectElementManager::GetElementStr() {
    return "element_" + GameUitil::GetElementImgStr(GetElement(), GetColor(), 1);
}

// ---- The weekly windows --------------------------------------------------------------------------

DateTime CollectElementManager::GetStartTime(EType kind) {
    const CollectElementSetting* setting = GetSettingByType(static_cast<int>(kind));
    const int startDay = setting ? setting->m_startDay : 0;
    const DateTime today = GlobalVars::TimeNow().Date();
    // Counts the days since the last start day. With a start day of 5 and today 2, -3 % 7 is -3 in
    // C++, so adding 7 and taking the remainder again gives 4 days back; on the start day itself
    // it is 0. The window thus starts at a midnight within the last seven days.
    const int back = ((static_cast<int>(today.DayOfWeek()) - startDay) % 7 + 7) % 7;
    return DateTime{today.Ticks - std::int64_t(back) * DateTime::TicksPerDay};
}

DateTime CollectElementManager::GetEndTime(EType kind) {
    const CollectElementSetting* setting = GetSettingByType(static_cast<int>(kind));
    // The clamp bounds the tick product. Zero days ends the window at its start, so the kind is
    // not open. With seven or more the window does not close, yet its start still moves on each
    // week, and CheckOpen then begins a new record.
    const int days = setting ? std::clamp(setting->m_totalDays, 0, 3650) : 0;
    return DateTime{GetStartTime(kind).Ticks + std::int64_t(days) * DateTime::TicksPerDay};
}

// The end is exclusive: at the exact end tick the difference is 0 and the kind is closed.
bool CollectElementManager::IsOpenTime(EType kind) { return GetEndTime(kind).Ticks - GlobalVars::TimeNow().Ticks > 0; }

bool CollectElementManager::IsThisWeek(const CollectElementData& record) {
    // The start time identifies the week. Comparing with a tolerance in both directions accepts a
    // stored start a few seconds off the computed one, while neighbouring windows lie days apart.
    const float seconds =
        static_cast<float>(double(record.startTime - GetStartTime(static_cast<EType>(record.type)).Ticks) / DateTime::TicksPerSecond);
    return std::fabs(seconds) < 10.0f;
}

bool CollectElementManager::CheckOpen(EType kind) {
    // A kind whose record is unusable (the loader said why) never opens.
    const CollectElementSetting* setting = GetSettingByType(static_cast<int>(kind));
    if (!setting || !setting->ShapeError().empty()) return false;
    // Returns before the record is touched. DetectActive asks about both kinds in turn, so a
    // closed kind must not discard the progress of the open one.
    if (!IsOpenTime(kind)) return false;
    if (CurrentData) {
        // The same kind in the same week goes on with its progress. A record of another week or
        // kind is dropped, and a new one starts at level 0 below.
        if (CurrentData->type == static_cast<int>(kind) && IsThisWeek(*CurrentData)) {
            CurrentData->Save();
            return true;
        }
        CurrentData.reset();
    }
    CollectElementData record;
    record.startTime = GetStartTime(kind).Ticks;
    record.type = static_cast<int>(kind);
    CurrentData = record;
    // The display fields follow the new record at once, or NeedShowAnim would see a move from the
    // old week's level to the new one.
    SetShowTo(record);
    lastElementCount = 0;
    isShowDouble = false;
    record.Save();
    return true;
}

bool CollectElementManager::CheckOpen() {
    // Both kinds are asked before the answers are combined, since an overlap can only be seen from
    // both. Each call may create or save the record, so this is more than a query.
    const bool a = CheckOpen(EType::CollectPurple);
    const bool b = CheckOpen(EType::CollectFlyBomb);
    if (a && b) {
        GameDebug::LogError(kTag, kOverlap);
        return false;
    }
    return a || b;
}

void CollectElementManager::DetectActive() {
    // Starts from inactive, so every early return below leaves the event off.
    m_isActive = false;
    const ModuleSwitch* modules = ModuleSwitch::Instance();
    const HollowtopSettingData* settings = HollowtopSettingData::Instance();
    const LocalUser* user = LocalUser::Current();
    if (!modules || !modules->CollectElement.IsActive() || !user || !settings ||
        user->AvailabeStage < settings->OpenCollectElementLevel)
        return;
    // The clock set back before the stored window's start: the record is kept as it is (a fresh
    // one would lose its progress, and the real week would pay its levels twice) and the event
    // waits for the run in which the clock is right again.
    if (!m_heldForRun && CurrentData && GetSettingByType(CurrentData->type) &&
        CurrentData->startTime - GetStartTime(static_cast<EType>(CurrentData->type)).Ticks >= kSameWeekTicks) {
        // Stays set on this manager, so later detections also stop at the check below, even after
        // the clock is put right.
        m_heldForRun = true;
        GameDebug::LogError(kTag, "the stored record starts at " + CurrentData->GetStartTime().ToString() +
                                      ", after this week's window; the clock was set back, so the event waits");
    }
    if (m_heldForRun) return;
    const bool a = CheckOpen(EType::CollectPurple);
    const bool b = CheckOpen(EType::CollectFlyBomb);
    if (a && b) {
        GameDebug::LogError(kTag, kOverlap);
        return;
    }
    // A kind without its ladder never runs (its queries would have nothing to read).
    if ((a || b) && GetTotalLevel() == 0) {
        GameDebug::LogError(kTag, std::string("the ") + KindText(CurrentData ? CurrentData->type : 0) +
                                      " kind has no reward ladder; the event stays inactive");
        return;
    }
    m_isActive = a || b;
}

std::string CollectElementManager::GetDeltaTime(bool) const {
    std::int64_t ticks = 0;
    // Counts down to the end of the window that is current for the record's kind, whatever week
    // the record started in. A window that is over, or no record, shows zero rather than a
    // negative time.
    if (CurrentData) ticks = GetEndTime(static_cast<EType>(CurrentData->type)).Ticks - GlobalVars::TimeNow().Ticks;
    return StringHelper::GetTimeCountDownString(StringHelper::TimeSpan{ticks > 0 ? ticks : 0});
}

// ---- The ladder ----------------------------------------------------------------------------------

int CollectElementManager::GetTotalExp(int level) const {
    const CollectElementSetting* setting = GetCurrentSetting();
    // Levels count from 0, so a finished record's level lies one past the end; it gets 0 here and
    // null from GetRewards instead of reading outside the ladder.
    if (!setting || level < 0 || level >= static_cast<int>(setting->m_rewardConfig.size())) return 0;
    return setting->m_rewardConfig[std::size_t(level)].m_count;
}

const CommonRewards* CollectElementManager::GetRewards(int level) const {
    const CollectElementSetting* setting = GetCurrentSetting();
    if (!setting || level < 0 || level >= static_cast<int>(setting->m_rewardConfig.size())) return nullptr;
    return &setting->m_rewardConfig[std::size_t(level)].m_rewards;
}

const CommonRewards* CollectElementManager::GetCurrentReward() const {
    return IsCurrentFinished() ? nullptr : GetRewards(GetCurrentLevel());
}

const CommonRewards* CollectElementManager::GetLastShowReward() const {
    return IsLastShowFinished() ? nullptr : GetRewards(lastShowLevel);
}

bool CollectElementManager::NeedShowAnim() const {
    // Both fields are needed: progress within a level changes just the experience, while a step
    // from 0 in one level to 0 in the next changes just the level.
    return CurrentData && (lastShowLevel != CurrentData->currentLevel || lastShowExp != CurrentData->currentExp);
}

void CollectElementManager::SyncShowToCurrent() {
    if (!CurrentData) return;
    SetShowTo(*CurrentData);
    // The count and the double mark describe the last credit, so they are cleared once the display
    // has caught up.
    lastElementCount = 0;
    isShowDouble = false;
}

bool CollectElementManager::HasFirstShow() {
    const CollectElementManager* self = Instance();
    return self && self->CurrentData && self->CurrentData->hasFirstShow;
}

void CollectElementManager::SetFirstShow() {
    if (!CurrentData) return;
    // Saved at once, so the mark survives a restart; a new window's record replaces it.
    CurrentData->hasFirstShow = true;
    CurrentData->Save();
}

// ---- Icons and texts -----------------------------------------------------------------------------

std::string CollectElementManager::GetRewardsIcon(const CommonRewards& rewards) {
    // An icon set for the whole bundle wins; otherwise the first reward stands for all of them,
    // and an empty bundle has no icon.
    if (rewards.iconId > 0) return GetIconStr(rewards);
    return rewards.commonReward.empty() ? std::string() : GetRewardIcon(rewards.commonReward.front());
}

std::string CollectElementManager::GetRewardIcon(const CommonReward& reward) {
    if (reward.type == ResType::Money) return GetRewardMoney(reward.count);
    if (reward.type != ResType::Item) return "";
    // The pre-game item and its infinite form share one icon. An item not listed gives an empty
    // name.
    switch (reward.gameItem) {
    case GameItem::ItemPreGame_Rainbow:
    case GameItem::Item_InfiniteRainbow: return "c_flag_rainbow";
    case GameItem::ItemPreGame_Bomb:
    case GameItem::Item_InfiniteBomb: return "c_flag_bomb_big";
    case GameItem::ItemPreGame_Line:
    case GameItem::Item_InfiniteLine: return "c_flag_bomb";
    case GameItem::ItemInGame_Hammer: return "c_flag_hammer";
    case GameItem::ItemInGame_EatLineVer: return "c_flag_saw";
    case GameItem::ItemInGame_EatLineHor: return "c_flag_dril";
    case GameItem::ItemInGame_Resort: return "c_flag_resort";
    case GameItem::Item_InfiniteHeart: return "c_flag_heart";
    case GameItem::Item_CollectDouble: return "c_flag_double";
    default: return "";
    }
}

std::string CollectElementManager::GetRewardMoney(int count) {
    // The lower bound of each band belongs to it: 999 shows gem1, 1000 shows gem2 and 5000 shows
    // gem3.
    if (count < 1000) return "c_collect_gem1";
    if (count < 5000) return "c_collect_gem2";
    return "c_collect_gem3";
}

std::string CollectElementManager::GetRewardsIcon(int level) const {
    const CommonRewards* rewards = GetRewards(level);
    return rewards ? GetRewardsIcon(*rewards) : std::string();
}

std::string CollectElementManager::GetRewardsCount(int level) const {
    const CommonRewards* rewards = GetRewards(level);
    return rewards ? GetCountStr(*rewards) : std::string();
}

std::string CollectElementManager::GetCurrentRewardsIcon() const {
    return IsCurrentFinished() ? "c_flag_finish" : GetRewardsIcon(GetCurrentLevel());
}

std::string CollectElementManager::GetCurrentRewardsCount() const {
    // Finished gives an empty text here, whereas GetLastShowRewardsCount shows the localized
    // finish text.
    return IsCurrentFinished() ? std::string() : GetRewardsCount(GetCurrentLevel());
}

std::string CollectElementManager::GetLastShowRewardsIcon() const {
    // Reads the trailing level, so the icon stays on the old reward until the display is
    // synchronized.
    return IsLastShowFinished() ? "c_flag_finish" : GetRewardsIcon(lastShowLevel);
}

std::string CollectElementManager::GetLastShowRewardsCount() const {
    return IsLastShowFinished() ? LocalizationManager::GetLocalizationStr("UI_Finish") : GetRewardsCount(lastShowLevel);
}

// ---- In the level --------------------------------------------------------------------------------

CollectElementManager* CollectElementManager::Counting() {
    CollectElementManager* self = Instance();
    // The common gate of the level hooks. A non-null result guarantees a record with levels left,
    // so callers may use CurrentData without testing it.
    if (!self || !m_isActive || !self->CurrentData || self->IsCurrentFinished()) return nullptr;
    return self;
}

bool CollectElementManager::Matches(GameElements element, TBlockColor color) const {
    const TBlockColor wanted = GetColor();
    // A configured colour of None accepts the element in any colour; otherwise both must agree.
    return element == GetElement() && (wanted == TBlockColor::None || color == wanted);
}

void CollectElementManager::FlyPopup(const Position& cell, int count, float delay) const {
    const Popup popup{cell, "+" + std::to_string(count), delay};
    // Bounded: a level's popups are kept for its end only.
    if (popups.size() < 4096) popups.push_back(popup);
    // The popup is played even when the kept list is full; the limit applies to the list alone.
    if (links.playPopup) links.playPopup(popup);
}

void CollectElementManager::ListenActionPos(const Position& actionPos, GameElements element, TBlockColor color) {
    CollectElementManager* self = Counting();
    if (!self || !links.countingFlow || !links.countingFlow() || !self->Matches(element, color)) return;
    // Each cell keeps two counts: Num1 is the number the popup will show and Num2 the effects
    // still to finish. The tally rises here, at the hit, so progress does not depend on the
    // effects being played.
    CountItem& item = self->m_displayCollectMap[actionPos.ToInt()];
    item.Num1 = economy::SaturatingAdd(item.Num1, 1);
    item.Num2 = economy::SaturatingAdd(item.Num2, 1);
    m_cacheCount = economy::SaturatingAdd(m_cacheCount, 1);
}

void CollectElementManager::PlayCollectElementEffect(const Position& actionPos) {
    CollectElementManager* self = Counting();
    if (!self) return;
    auto it = self->m_displayCollectMap.find(actionPos.ToInt());
    if (it == self->m_displayCollectMap.end() || it->second.Num2 <= 0) return;
    CountItem& item = it->second;
    // Several hits on one cell end in a single popup. Three hits make both counts 3; the first two
    // effects lower Num2 to 1 and return, and the third shows \"+3\" and clears the cell for later
    // hits.
    if (--item.Num2 > 0) return;
    if (item.Num1 >= 1) self->FlyPopup(actionPos, item.Num1, 0.0f);
    item = CountItem{};
}

void CollectElementManager::CollectImmediate(int x, int y, int count, GameElements element, TBlockColor color, float delay) {
    CollectElementManager* self = Counting();
    // Goes straight to the tally and a popup, without the per-cell counts, so no effect has to
    // finish first.
    if (!self || count < 1 || !links.countingFlow || !links.countingFlow() || !self->Matches(element, color)) return;
    // The tally grows by what the popup shows (3 for two fly bombs swapped together).
    m_cacheCount = economy::SaturatingAdd(m_cacheCount, count);
    self->FlyPopup(Position(x, y), count, delay);
}

void CollectElementManager::CollectTaskTarget() {
    CollectElementManager* self = Instance();
    if (!self || !m_isActive) return;
    // Clearing the tally after crediting keeps a second call from paying it again. A finished
    // ladder makes AddExp return early, and the tally is still cleared.
    self->AddExp(m_cacheCount);
    m_cacheCount = 0;
}

void CollectElementManager::ResetTaskTempTarget() {
    CollectElementManager* self = Instance();
    if (!self || !m_isActive) return;
    m_cacheCount = 0;
    // Cell counts left from effects that did not finish would otherwise be added to the next popup
    // on the same cell.
    self->m_displayCollectMap.clear();
    popups.clear();
}

bool CollectElementManager::IsFlyBombActive() {
    const CollectElementManager* self = Counting();
    return self && self->CurrentData->type == static_cast<int>(EType::CollectFlyBomb);
}

bool CollectElementManager::IsEndStepColletElement(GameElements element, TBlockColor color) {
    const CollectElementManager* self = Counting();
    if (!self) return false;
    // For the fly bomb kind an ordinary block of any colour counts in the end step, instead of the
    // configured element; the other kind keeps its normal match.
    if (self->CurrentData->type == static_cast<int>(EType::CollectFlyBomb)) return element == GameElements::Block;
    return self->Matches(element, color);
}

void CollectElementManager::AddEndStepRewardingCount(int count) {
    const CollectElementManager* self = Counting();
    if (!self || count < 1) return;
    // The product is formed in 64 bits before the saturating add. A count of 4 with a multiplier
    // of 3 adds 12, and PlayRewardFlowEffect shows \"+3\" for each effect.
    m_cacheCount = economy::SaturatingAdd(m_cacheCount, std::int64_t(count) * self->GetRewardFlowMulti());
}

void CollectElementManager::PlayRewardFlowEffect(const Position& actionPos) {
    const CollectElementManager* self = Counting();
    if (!self || !links.endStepRewarding || !links.endStepRewarding()) return;
    self->FlyPopup(actionPos, self->GetRewardFlowMulti(), 0.0f);
}

// ---- Crediting -----------------------------------------------------------------------------------

int CollectElementManager::GetMultiple() const {
    int base = 1;
    // The item and the debug switch do not stack: either one gives 2. Stage difficulty multiplies
    // on top, so a doubled stage of difficulty 2 gives 2 * 5 = 10.
    if (InfiniteItemManager::HasInfiniteItem(GameItem::Item_CollectDouble)) base = 2;
    else if (IsDebugDouble()) base = 2;
    // Without the link the difficulty is taken as 0 and adds no factor.
    const int difficulty = links.stageDifficulty ? links.stageDifficulty() : 0;
    if (difficulty == 1) return base * 3;
    if (difficulty == 2) return base * 5;
    return base;
}

// Multiplies the count once and spends it level by level. With levels needing 10 and 20, a
// progress of 4 and a count of 30, the first takes 6 and the second 20, and the remaining 4 become
// progress in the third level.
void CollectElementManager::AddExp(int count) {
    if (!CurrentData || IsCurrentFinished()) return;
    const CollectElementSetting* setting = GetCurrentSetting();
    if (!setting) return;
    // A negative count becomes 0, and the 64-bit product is saturated back to int.
    count = economy::SaturatingAdd(0, std::int64_t(count < 0 ? 0 : count) * GetMultiple());
    // Taken before any reward is paid, because a level may itself grant the double item. Such an
    // item does not raise the count multiplied above, and the comparison at the end detects it.
    const bool doubleBefore = InfiniteItemManager::HasInfiniteItem(GameItem::Item_CollectDouble);
    isShowDouble = doubleBefore;
    lastElementCount = count;
    const int levels = static_cast<int>(setting->m_rewardConfig.size());
    // Each level paid and the record that says so are written in one batch: a kill between them
    // neither repeats nor loses a level.
    while (count >= 1 && CurrentData->currentLevel < levels) {
        const auto& level = setting->m_rewardConfig[std::size_t(CurrentData->currentLevel)];
        const int need = level.m_count - CurrentData->currentExp;
        // Not enough for the level: the rest is kept as progress, which stays below the level's
        // count as ClampToLadder expects.
        if (count < need) {
            CurrentData->currentExp += count;
            count = 0;
            break;
        }
        count -= need;
        offers::GrantWithMark(
            kTag,
            [&] {
                Accept(level.m_rewards, "CollectElement");
                // The map title presents these rewards itself.
                if (GameRewardManager* rewards = GameRewardManager::Instance()) rewards->Finished();
            },
            [&] {
                CurrentData->currentLevel += 1;
                CurrentData->currentExp = 0;
                CurrentData->Save();
            });
        // Read after the grant, so it is the number of levels completed: paying the first level
        // reports 1.
        const int n = CurrentData->currentLevel;
        if (IsMilestone(CurrentData->type, n)) {
            const std::string design = std::string("collectelement:levelup:") + KindText(CurrentData->type) + ":" + std::to_string(n);
            GA::LogEvent(design);
            FireBaseDimension::LogEvent("collectelement_levelup",
                                        {{"type", KindText(CurrentData->type)}, {"level", std::to_string(n)}});
            GameDebug::DebugTrace("AnalyticsLog", design);
        }
    }
    // A count left over at the top is dropped, and a finished record holds no progress.
    if (CurrentData->currentLevel >= levels) {
        CurrentData->currentLevel = levels;
        CurrentData->currentExp = 0;
    }
    // The batches above saved only completed levels, so this save is the one that keeps the
    // partial progress.
    CurrentData->Save();
    // Runs only when the double item appeared during this call, not when it was already active.
    if (!doubleBefore && InfiniteItemManager::HasInfiniteItem(GameItem::Item_CollectDouble) && links.setDelayShowDouble)
        links.setDelayShowDouble();
}

void CollectElementManager::DevAddExp(int count) {
    if (!App::DevelopMode()) {
        GameDebug::LogError(kTag, "DevAddExp is a developer operation; ignored outside develop mode");
        return;
    }
    if (!CurrentData) {
        GameDebug::Log(kTag, "DevAddExp without a record does nothing");
        return;
    }
    AddExp(count);
}

void CollectElementManager::DevClear() {
    if (!App::DevelopMode()) {
        GameDebug::LogError(kTag, "DevClear is a developer operation; ignored outside develop mode");
        return;
    }
    lastShowLevel = lastShowExp = lastElementCount = 0;
    CurrentData.reset();
    // The record and its key go before DetectActive, which may create and save a fresh record for
    // an open window; deleting afterwards would remove that one. The HUD link comes last, so it
    // sees the new state.
    DB::DeleteKey(DB_CollectElementData);
    DetectActive();
    if (links.refreshHud) links.refreshHud();
}

engine::OrderedJson CollectElementManager::State() const {
    engine::OrderedJson state = engine::OrderedJson::object();
    state["active"] = m_isActive;
    // Null tells a missing record apart from kind 0.
    state["type"] = CurrentData ? engine::OrderedJson(CurrentData->type) : engine::OrderedJson(nullptr);
    state["currentLevel"] = GetCurrentLevel();
    state["currentExp"] = GetCurrentExp();
    return state;
}
