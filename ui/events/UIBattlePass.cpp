/*
 * Runs the battle pass window, its help page and its end notice. Creation clones one row per
 * level; each show then fills header, rows and list place from BattlePassManager. When a level-up
 * run is due, the shown level starts at the older tmp_level and tmp_exp, and after the show has
 * ended OnUpdate steps through bar, line, scroll and unlock phases up to the current values. A tap
 * on a cell goes to one claim routine, which takes the reward or explains with a bubble or the
 * ticket window why it can't. Rows count from 0 and levels from 1, so row i holds level i + 1.
 */
#include "ui/events/UIBattlePass.h"

#include <algorithm>
#include <string>

#include "economy/GameRewardManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "events/battlepass/BattlePassManager.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/App.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/screen/ScreenAdaption.h"
#include "framework/tools/text/StringHelper.h"
#include "framework/tools/time/Timer.h"
#include "player/HudLink.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/EffectManager.h"
#include "presentation/effects/GameAudioManager.h"
#include "ui/events/UIBattlePassTicket.h"
#include "ui/level/LevelWindowSupport.h"

namespace {

using Ref = engine::Ref<engine::GameObject>;

// Yields null when the parent is null or the lookup finds nothing, so a layout that lacks a
// control just leaves its Ref empty; Shown and SetText then pass over it.
engine::GameObject* Obj(engine::Transform* parent, std::string_view name) {
    engine::Transform* t = parent ? AppExtensions::FindTransform(parent, name) : nullptr;
    return t ? t->gameObject() : nullptr;
}

template <class T>
T* Comp(engine::Transform* parent, std::string_view name) {
    engine::GameObject* o = Obj(parent, name);
    return o ? o->GetComponent<T>() : nullptr;
}

// Places a bubble over a control: a rectangle keeps its place by its anchored position, so the
// control's point is given in the bubble's parent's space.
void MoveOver(engine::Transform* bubble, engine::Transform* target) {
    engine::Transform* parent = bubble->parent();
    auto* rect = dynamic_cast<engine::RectTransform*>(bubble);
    // Without a parent or a rectangle there is no anchored space to convert into, so the world
    // position is copied as it is.
    if (!parent || !rect) {
        bubble->SetPosition(target->position());
        return;
    }
    const engine::Vector3 local = parent->InverseTransformPoint(target->position());
    rect->anchoredPosition = {local.x, local.y};
}

void Shown(engine::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

void SetText(engine::Text* t, const std::string& value) {
    if (t) t->text = value;
}

// Can be null. Callers ask for it anew and fall back to plain values: level 1, exp 0, an empty
// time text, no glows.
BattlePassManager* Pass() { return BattlePassManager::Instance(); }

// Skips a window whose template is not there, so Prepare can still create the others.
template <class T>
void MakeWhenLoaded() {
    if (LevelWindowSupport::HasTemplate(T::kClassName)) UIWindowManager::Create<T>();
}

}  // namespace

void UIBattlePass::Prepare() {
    if (!UIWindowManager::Instance() || !GameBundleManager::HasLoaded(kBundle)) return;
    MakeWhenLoaded<UIBattlePass>();
    MakeWhenLoaded<UIBattlePassInfo>();
    MakeWhenLoaded<UIBattlePassEnd>();
}

// A due run is tested first, so even level 1 then gets one row height minus 110 instead of 0, the
// place the run later scrolls on from. Otherwise level 5 gives five row heights minus 110, or
// minus 360 when a reward waits, which keeps 250 more units of the earlier rows in view.
float UIBattlePass::ListPosition(int shownLevel, bool effectDue, int collectable) {
    const float row = static_cast<float>(shownLevel) * kRowHeight;
    if (effectDue) return row - 110.0f;
    if (shownLevel <= 1) return 0.0f;
    return collectable > 0 ? row - 360.0f : row - 110.0f;
}

// Both tracks count separately: a level whose free and paid rewards both wait adds 2. The list
// position only needs to know whether the sum is above zero.
int UIBattlePass::CollectableCount(const BattlePassData& data) {
    int count = 0;
    for (int lv = 1; lv <= BattlePassData::kLevels; ++lv) {
        if (data.IsCanCollectReward(lv, true, false)) ++count;
        if (data.IsCanCollectReward(lv, false, false)) ++count;
    }
    return count;
}

// ---- creation ----

void UIBattlePass::OnCreate() {
    UIWindow::OnCreate();
    engine::Transform* root = transform();
    m_timeText = GetChildComponent<engine::Text>("TimeText");
    m_lvText = GetChildComponent<engine::Text>("LvText");
    m_expText = GetChildComponent<engine::Text>("ExpText");
    m_id = GetChildComponent<engine::Text>("BattlePassId");
    m_progressImg = GetChildComponent<engine::Image>("LvProgress");
    m_purchaseBtn = Obj(root, "ButtonPurchase");
    m_purchasedImg = Obj(root, "Purchased");
    effectTrans = Obj(root, "Effect_Battle_Show");
    m_glow = Obj(root, "Effect_UIBattlePassGlow");
    m_scroll = GetChildComponent<engine::ScrollRect>("ScrollRect");
    // The layout's own height is kept as the base for OnPreShow, which adds the extra screen
    // height to it on each show.
    if (engine::ScrollRect* scroll = m_scroll.get())
        if (auto* rt = dynamic_cast<engine::RectTransform*>(scroll->transform())) m_scrollHeight = rt->sizeDelta.y;
    m_content = dynamic_cast<engine::RectTransform*>(AppExtensions::FindTransform(root, "Content"));
    m_rowTemplate = m_content ? Obj(m_content.get(), "RewardObj") : nullptr;
    TipsRoot = Obj(root, "TipsRoot");
    TipsReward = Obj(root, "TipsReward");
    TipsAdd = Obj(root, "TipsAdd");
    TipsTextRoot = Obj(root, "TipsTextRoot");
    // Missing controls are logged and creation goes on; the code that uses these Refs checks them
    // for null.
    if (!m_lvText || !m_expText || !m_progressImg || !m_content || !m_rowTemplate || !TipsRoot || !TipsTextRoot)
        LogError("the pass window lacks one of LvText, ExpText, LvProgress, Content/RewardObj, TipsRoot, TipsTextRoot");
    Shown(m_rowTemplate.get(), false);
    Shown(TipsReward.get(), false);
    Shown(TipsAdd.get(), false);
    AddClickEvent("ButtonClose", [] { UIWindowManager::ClosePop(); });
    for (const char* name : {"ButtonHelp", "LevelBarBg"})
        AddClickEvent(name, [] { UIWindowManager::PopSub<UIBattlePassInfo>(); });
    AddClickEvent("ButtonPurchase", [] { UIWindowManager::PopSub<UIBattlePassTicket>(); });
    AddClickEvent("Premium", [] {
        const BattlePassManager* pass = Pass();
        if (pass && !pass->IsPaidUser()) UIWindowManager::PopSub<UIBattlePassTicket>();
    });
    AddClickEvent("TipsButton", [this] { Shown(TipsRoot.get(), false); });
    AddClickEvent("TipsTextButton", [this] { Shown(TipsTextRoot.get(), false); });
    // Has to come after the lookups above, since it clones the row template into the content.
    BuildRows();
}

void UIBattlePass::BuildRows() {
    const BattlePassManager* pass = Pass();
    if (!m_rowTemplate || !m_content) return;
    // One row per free reward set of a valid configuration, never more than the 30 levels the
    // claim states and glows exist for.
    const int rows = pass && pass->Config ? std::min<int>(kRows, static_cast<int>(pass->Config->freeRewards.size())) : kRows;
    for (int i = 0; i < rows; ++i) {
        engine::GameObject* object = engine::GameObject::Instantiate(m_rowTemplate.get(), m_content.get());
        object->SetName("RewardObj" + std::to_string(i));
        object->SetActive(true);
        engine::Transform* t = object->transform();
        // Row 2 lands 2.5 row heights below the content's anchor point: two full rows plus half of
        // its own.
        if (auto* rt = dynamic_cast<engine::RectTransform*>(t)) rt->anchoredPosition = {0.0f, -(static_cast<float>(i) + 0.5f) * kRowHeight};
        Row row;
        row.root = object;
        row.line = Obj(t, "Line");
        row.selectedBg = Obj(t, "SelectedBg");
        row.level = Comp<engine::Image>(t, "Level");
        row.progress = Comp<engine::Image>(t, "Progress");
        // The label is the row index, not the level of its rewards: the first row reads 0 and
        // holds the rewards of level 1. The label matches the shown level on the row that carries
        // the line.
        SetText(Comp<engine::Text>(t, "RewardLvText"), std::to_string(i));
        const int lv = i + 1;
        for (bool freeTrack : {true, false}) {
            engine::Transform* cellT = AppExtensions::FindTransform(t, freeTrack ? "Free" : "Paid");
            Cell& cell = freeTrack ? row.free : row.paid;
            // A row without this cell keeps empty Refs for it, and later refreshes pass over them.
            if (!cellT) continue;
            cell.root = cellT->gameObject();
            cell.rewardImg = Obj(cellT, "RewardImg");
            cell.count = Comp<engine::Text>(cellT, "RewardCount");
            cell.collectBtn = Obj(cellT, "CollectBtn");
            cell.collect = Obj(cellT, "Collect");
            cell.collectedIcon = Obj(cellT, "CollectedIcon");
            cell.mask = Obj(cellT, "MaskImg");
            cell.lock = Obj(cellT, "Lock");
            cell.glow = Obj(cellT, "Effect_BattlePassIGlow");
            if (const CommonRewards* set = pass ? pass->GetRewardByLv(lv, freeTrack) : nullptr) {
                if (engine::GameObject* img = cell.rewardImg.get())
                    AppExtensions::SetSprite(img->GetComponent<engine::Image>(), GetIconStr(*set));
                SetText(cell.count.get(), GetCountStr(*set));
            }
            // The handler keeps the level and the track, not the address of a row, because
            // rewardObjs may move its rows while it grows in this loop.
            if (auto* button = cellT->gameObject()->GetComponent<engine::Button>())
                AddClickEvent(button, [this, lv, freeTrack] { freeTrack ? OnClickFree(lv) : OnClickPaid(lv); });
        }
        // Only the glow of the paid cell goes into this array; RefreshGlows and OnPreHide switch
        // it from there.
        if (i < kRows) boardEffects[static_cast<std::size_t>(i)] = row.paid.glow;
        rewardObjs.push_back(row);
    }
}

// ---- show and hide ----

int UIBattlePass::ShownLevel() const {
    // While a run is due or playing, the window stays at tmp_level, where the run starts. Giving
    // CurrentData.level early would move the line and the reached rows to the end before the bar
    // has climbed there.
    const BattlePassManager* pass = Pass();
    if (!pass) return 1;
    return m_needPlayEffect || Animating() ? pass->tmp_level : pass->CurrentData.level;
}

int UIBattlePass::ShownExp() const {
    // Uses the same condition as ShownLevel, so the header pairs a level with the exp that belongs
    // to it.
    const BattlePassManager* pass = Pass();
    if (!pass) return 0;
    return m_needPlayEffect || Animating() ? pass->tmp_exp : pass->CurrentData.exp;
}

void UIBattlePass::OnPreShow() {
    UIWindow::OnPreShow();
    BattlePassManager* pass = Pass();
    if (pass) pass->OnPopTipWindow();
    m_lastTip.clear();
    // Header, list place and rows all depend on m_needPlayEffect, which therefore has to keep its
    // value through this method; OnShowOver clears it.
    RefreshTop(ShownLevel(), ShownExp());
    RefreshListPosition();
    RefreshRows();
    BattlePassManager::lastAddExp = 0;
    if (engine::Text* id = m_id.get()) {
        id->gameObject()->SetActive(App::DevelopMode());
        id->text = StringHelper::Format("ID:{0}", std::to_string(pass ? pass->GetCurrentID() : -1));
    }
    // A screen taller than the design gives the list the extra height.
    const ScreenAdaption* screen = ScreenAdaption::Instance();
    if (screen && screen->Aspect > 0.0f && m_scroll) {
        // With a game size of 1080 by 1920 and an aspect of 0.5, the height is 1080 / 0.5 = 2160,
        // so the list gains 240. The result is set from m_scrollHeight, not added to the present
        // size, so repeated shows don't make the list grow.
        const float extra = screen->GameWidth / screen->Aspect - screen->GameHeight;
        if (auto* rt = dynamic_cast<engine::RectTransform*>(m_scroll->transform()))
            rt->sizeDelta.y = extra > 0.0f ? m_scrollHeight + extra : m_scrollHeight;
    }
    Shown(m_glow.get(), true);
    // Writes the remaining time now, so that the window doesn't open with an old text.
    OnUpdate();
}

void UIBattlePass::OnShowOver() {
    UIWindow::OnShowOver();
    Shown(effectTrans.get(), true);
    RefreshGlows();
    if (m_needPlayEffect) {
        // Cleared before the run starts so that the next show doesn't repeat it. From here the
        // phase set by StartLevelUp keeps ShownLevel at the old level.
        m_needPlayEffect = false;
        ++m_levelUpShows;
        StartLevelUp();
    }
}

void UIBattlePass::OnPreHide() {
    UIWindow::OnPreHide();
    Shown(effectTrans.get(), false);
    // Switched off as the window starts to leave; RefreshGlows decides again which ones to light
    // when the next show is over.
    for (auto& glow : boardEffects) Shown(glow.get(), false);
    Shown(m_glow.get(), false);
    HudLink::RefreshData();
}

void UIBattlePass::OnHideOver() {
    UIWindow::OnHideOver();
    HideTips();
}

void UIBattlePass::OnBackKey() {
    UIWindow::OnBackKey();
    // The run holds the event lock until EndLevelUp releases it, so the back key does nothing
    // while it plays.
    if (Animating()) return;
    UIWindowManager::ClosePop();
}

// The top level, or a missing manager, gives the maximum text and a full bar. Below it, exp 30 of
// 120 gives "30/120" and a fill of 0.25. A next value of 0 or less fills the bar without dividing.
void UIBattlePass::RefreshTop(int level, int exp) {
    const BattlePassManager* pass = Pass();
    SetText(m_lvText.get(), std::to_string(level));
    if (level >= BattlePassData::kLevels || !pass) {
        SetText(m_expText.get(), LocalizationManager::GetLocalizationStr("Hud_Max"));
        if (m_progressImg) m_progressImg->fillAmount = 1.0f;
    } else {
        const int next = pass->GetNextLevelExp(level);
        SetText(m_expText.get(), std::to_string(exp) + "/" + std::to_string(next));
        if (m_progressImg) m_progressImg->fillAmount = next > 0 ? std::clamp(static_cast<float>(exp) / static_cast<float>(next), 0.0f, 1.0f) : 1.0f;
    }
    const bool paid = pass && pass->IsPaidUser();
    Shown(m_purchaseBtn.get(), !paid);
    Shown(m_purchasedImg.get(), paid);
}

void UIBattlePass::RefreshListPosition() {
    const BattlePassManager* pass = Pass();
    if (!m_content) return;
    // Leftover scroll speed would carry the list away from the position set below.
    if (m_scroll) m_scroll->StopMovement();
    const int collectable = pass ? CollectableCount(pass->CurrentData) : 0;
    m_content->anchoredPosition.y = ListPosition(ShownLevel(), m_needPlayEffect, collectable);
    // Switched off and on, the content lays its rows out again.
    m_content->gameObject()->SetActive(false);
    m_content->gameObject()->SetActive(true);
}

// Two sources meet here: the line and the reached look follow ShownLevel, while claims follow
// CurrentData. At shown level 5, rows 0 to 4 look reached and row 5 carries the line. When the
// shown level equals the number of rows, no row carries it.
void UIBattlePass::RefreshRows() {
    const BattlePassManager* pass = Pass();
    if (!pass) return;
    const BattlePassData& data = pass->CurrentData;
    const int shown = ShownLevel();
    const bool running = m_needPlayEffect || Animating();
    for (std::size_t i = 0; i < rewardObjs.size(); ++i) {
        Row& row = rewardObjs[i];
        const int idx = static_cast<int>(i);
        const int lv = idx + 1;
        Shown(row.line.get(), idx == shown);
        Shown(row.selectedBg.get(), idx == shown);
        const bool freeTaken = data.IsCollectedReward(lv, true);
        const bool paidTaken = data.IsCollectedReward(lv, false);
        const bool reached = shown >= lv;
        if (engine::Image* level = row.level.get()) AppExtensions::SetSprite(level, reached ? "a_pass_level_bg1" : "a_pass_level_bg2");
        if (engine::Image* progress = row.progress.get()) progress->fillAmount = reached ? 1.0f : 0.0f;
        const bool freeCan = data.IsCanCollectReward(lv, true, false);
        Shown(row.free.collectBtn.get(), freeCan);
        Shown(row.free.collect.get(), !freeCan && freeTaken);
        if (data.paid) {
            const bool paidCan = data.IsCanCollectReward(lv, false, false);
            Shown(row.paid.lock.get(), false);
            Shown(row.paid.collectBtn.get(), paidCan);
            Shown(row.paid.collect.get(), !paidCan && paidTaken);
        } else {
            Shown(row.paid.lock.get(), true);
            Shown(row.paid.collectBtn.get(), false);
            Shown(row.paid.collect.get(), false);
        }
        Shown(row.free.collectedIcon.get(), freeTaken);
        Shown(row.paid.collectedIcon.get(), paidTaken);
        // CurrentData already counts these levels, so their buttons would appear too early. With
        // tmp_level 3 and level 5, rows 3 and 4 are held back, the rewards of levels 4 and 5. This
        // has to follow the lines above, which may have switched the same objects on.
        if (running && idx < data.level && idx >= pass->tmp_level) {
            // Just reached: the unlock at the end of the run reveals the buttons.
            Shown(row.free.collectedIcon.get(), false);
            Shown(row.paid.collectedIcon.get(), false);
            Shown(row.free.collectBtn.get(), false);
            Shown(row.paid.collectBtn.get(), false);
        }
        Shown(row.free.mask.get(), freeTaken);
        Shown(row.paid.mask.get(), paidTaken);
    }
}

// A paid reward glows until it is taken, whether or not its level is reached or the pass is paid.
// Without a manager all glows go dark.
void UIBattlePass::RefreshGlows() {
    const BattlePassManager* pass = Pass();
    for (std::size_t i = 0; i < boardEffects.size(); ++i)
        Shown(boardEffects[i].get(), pass && !pass->CurrentData.IsCollectedReward(static_cast<int>(i) + 1, false));
}

void UIBattlePass::OnUpdate() {
    const BattlePassManager* pass = Pass();
    SetText(m_timeText.get(), pass ? pass->GetDeltaTime(true) : std::string());
    if (!Animating()) return;
    // Each phase counts from its own zero: the time is reset on the way into the next one, and
    // what a long frame ran over is dropped.
    m_phaseTime += Timer::s_deltaTime;
    switch (m_phase) {
        case Phase::Bar: {
            const Segment& s = m_segments[m_segment];
            const float k = std::clamp(m_phaseTime / kSegmentSeconds, 0.0f, 1.0f);
            // From 20 to 100 at half time this shows 60. The text is cut to whole exp, while the
            // bar below uses the fraction and moves smoothly.
            const int shownExp = s.from + static_cast<int>(static_cast<float>(s.to - s.from) * k);
            if (s.total > 0) {
                SetText(m_expText.get(), std::to_string(shownExp) + "/" + std::to_string(s.total));
                if (m_progressImg)
                    m_progressImg->fillAmount = std::clamp((static_cast<float>(s.from) + static_cast<float>(s.to - s.from) * k) / static_cast<float>(s.total), 0.0f, 1.0f);
            }
            // Tested after drawing, so the last frame has k = 1 and the exact end values are on
            // screen before the run moves on.
            if (m_phaseTime < kSegmentSeconds) return;
            if (!s.last) {
                // The level goes up by one and the bar empties for the next segment.
                SetText(m_lvText.get(), std::to_string(s.level + 1));
                if (m_progressImg) m_progressImg->fillAmount = 0.0f;
                // Stays inside the list, because StartLevelUp ends it with a segment marked last
                // and that one doesn't get here.
                ++m_segment;
                StartSegment();
                return;
            }
            GameAudioManager::PlaySound("sound_progress");
            GameAudioManager::PlaySound("sound_battlepass_newlevel");
            // Row m_fromLevel is where RefreshRows drew the line for the old level. At a level
            // equal to the number of rows there is no such row.
            if (static_cast<std::size_t>(m_fromLevel) < rewardObjs.size())
                PlayOn("UIBattlePass_Line_Hide", rewardObjs[static_cast<std::size_t>(m_fromLevel)].line.get());
            m_phase = Phase::LineHide;
            m_phaseTime = 0.0f;
            return;
        }
        case Phase::LineHide:
            if (m_phaseTime < kLineSeconds) return;
            m_phase = Phase::Scroll;
            m_phaseTime = 0.0f;
            // The start is read once, because the scroll below is worked out from it and not from
            // the previous frame.
            m_scrollFrom = m_content ? m_content->anchoredPosition.y : 0.0f;
            return;
        case Phase::Scroll: {
            const float k = std::clamp(m_phaseTime / kScrollSeconds, 0.0f, 1.0f);
            // From level 3 to 5 the content ends two row heights further on, whatever the frame
            // rate. Starting from the place ListPosition gives a due run, that is the same offset
            // from the new level's row.
            if (m_content)
                m_content->anchoredPosition.y = m_scrollFrom + static_cast<float>(m_toLevel - m_fromLevel) * kRowHeight * k;
            if (m_phaseTime < kScrollSeconds) return;
            // The rows just reached unlock their buttons.
            const BattlePassManager* p = Pass();
            // These are the rows RefreshRows held back: from level 3 to 5, rows 3 and 4. The line
            // then belongs to row 5, which is why the line animation further down uses m_toLevel
            // as its index.
            for (int i = m_fromLevel; i < m_toLevel && static_cast<std::size_t>(i) < rewardObjs.size(); ++i) {
                Row& row = rewardObjs[static_cast<std::size_t>(i)];
                const bool freeCan = p && p->CurrentData.IsCanCollectReward(i + 1, true, false);
                const bool paidCan = p && p->CurrentData.IsCanCollectReward(i + 1, false, false);
                Shown(row.free.collectBtn.get(), freeCan);
                if (freeCan) PlayOn("UIBattlePass_Unlock", row.free.collectBtn.get());
                Shown(row.paid.collectBtn.get(), paidCan);
                if (paidCan) PlayOn("UIBattlePass_Unlock", row.paid.collectBtn.get());
            }
            // At the top level there is no next row for the line to appear on, so the run ends
            // without the LineShow phase.
            if (m_toLevel >= BattlePassData::kLevels) {
                EndLevelUp();
                return;
            }
            GameAudioManager::PlaySound("sound_battlepass_newlevel");
            if (static_cast<std::size_t>(m_toLevel) < rewardObjs.size())
                PlayOn("UIBattlePass_Line_Show", rewardObjs[static_cast<std::size_t>(m_toLevel)].line.get());
            m_phase = Phase::LineShow;
            m_phaseTime = 0.0f;
            return;
        }
        case Phase::LineShow:
            if (m_phaseTime < kLineSeconds) return;
            EndLevelUp();
            return;
        case Phase::None:
            return;
    }
}

// ---- the level-up run ----

void UIBattlePass::StartLevelUp() {
    const BattlePassManager* pass = Pass();
    if (!pass) return;
    // The start is at least 1 and the end is never below the start, so the list built below has at
    // least its closing segment even if the current level is lower than tmp_level.
    m_fromLevel = std::clamp(pass->tmp_level, 1, BattlePassData::kLevels);
    m_toLevel = std::clamp(pass->CurrentData.level, m_fromLevel, BattlePassData::kLevels);
    m_segments.clear();
    int exp = std::max(0, pass->tmp_exp);
    // One segment fills the bar for each level passed, then a last one stops at the current exp.
    // From level 3 with 40 exp to level 5 with 10, and needs of 100, 120 and 150, this gives 40 to
    // 100, 0 to 120 and 0 to 10 of 150. Only the first segment starts from the old exp.
    for (int lv = m_fromLevel; lv < m_toLevel; ++lv) {
        const int total = pass->GetNextLevelExp(lv);
        m_segments.push_back({lv, std::min(exp, total), total, total, false});
        exp = 0;
    }
    // A total of 0 stands for the top level, where no further exp is needed; StartSegment and
    // OnUpdate both test for it.
    const int total = m_toLevel >= BattlePassData::kLevels ? 0 : pass->GetNextLevelExp(m_toLevel);
    m_segments.push_back({m_toLevel, exp, total > 0 ? std::min(pass->CurrentData.exp, total) : 0, total, true});
    // Paired with UnLockEvent in EndLevelUp. A new way out of the run has to go through that
    // method, or the lock stays held.
    LockEvent();
    m_segment = 0;
    m_phase = Phase::Bar;
    StartSegment();
}

// Also resets the phase time, so it has to be called for the first segment as well as after each
// step of m_segment. Segments that pass a level get the progress sound; the last one gets the
// level-up effect at the bar.
void UIBattlePass::StartSegment() {
    m_phaseTime = 0.0f;
    const Segment& s = m_segments[m_segment];
    if (!s.last) {
        GameAudioManager::PlaySound("sound_battlepass_progress");
    } else if (m_progressImg) {
        EffectManager::CreateEffect("UIEffect_BattlePassLevelUp", m_progressImg->transform()->position(), {100.0f, 100.0f, 1.0f});
    }
    // OnUpdate leaves text and bar alone for such a segment, so the maximum look is set once here.
    if (s.total <= 0) {
        SetText(m_expText.get(), LocalizationManager::GetLocalizationStr("Hud_Max"));
        if (m_progressImg) m_progressImg->fillAmount = 1.0f;
    }
}

// The phase goes back to None before the refreshes. ShownLevel then gives the current level and
// RefreshRows no longer holds back the new rows, so this also puts right whatever the animations
// left behind.
void UIBattlePass::EndLevelUp() {
    m_phase = Phase::None;
    m_segments.clear();
    UnLockEvent();
    const BattlePassManager* pass = Pass();
    if (pass) RefreshTop(pass->CurrentData.level, pass->CurrentData.exp);
    RefreshRows();
}

void UIBattlePass::PlayOn(const char* agile, engine::GameObject* target) {
    if (!target) return;
    AgileManager::Mode2(agile, target).Play();
}

// ---- claims and tips ----

void UIBattlePass::OnClickFree(int lv) { Claim(lv, true); }
void UIBattlePass::OnClickPaid(int lv) { Claim(lv, false); }

// Takes the reward if it can be collected, and otherwise explains why not. Levels start at 1, so
// the cell comes from row lv - 1. A level without a row is ignored, and so is a tap during a
// level-up run.
void UIBattlePass::Claim(int lv, bool freeTrack) {
    BattlePassManager* pass = Pass();
    if (!pass || lv < 1 || lv > static_cast<int>(rewardObjs.size()) || Animating()) return;
    const Cell& cell = freeTrack ? rewardObjs[static_cast<std::size_t>(lv - 1)].free : rewardObjs[static_cast<std::size_t>(lv - 1)].paid;
    GameRewardManager* rewards = GameRewardManager::Instance();
    if (pass->CurrentData.IsCanCollectReward(lv, freeTrack, false)) {
        // AcceptReward runs first and changes the pass data; the refreshes below then show the
        // cell as taken. The success path needs both an accepted claim and something held by
        // GameRewardManager.
        if (pass->AcceptReward(lv, freeTrack) && rewards && rewards->HasReward()) {
            RefreshRows();
            RefreshGlows();
            // A copy of the reward's picture flies off where the reward was.
            if (engine::GameObject* img = cell.rewardImg.get()) {
                // Made under the same parent, so the copy keeps the picture's scale, while the
                // original stays in the row for later refreshes.
                engine::GameObject* copy = engine::GameObject::Instantiate(img, img->transform()->parent());
                copy->transform()->SetPosition(img->transform()->position());
                // The row may be gone when the animation ends, so the callback goes through the
                // Ref and checks it before destroying the copy.
                const engine::Ref<engine::GameObject> held(copy);
                AgileManager::Mode2("UIBattlePass_ClaimReward", copy).OnAllComplete([held] {
                    if (engine::GameObject* o = held.get()) engine::Object::Destroy(o);
                }).Play();
            }
            rewards->Finished();
            GameAudioManager::PlaySound("sound_battlepass_getitem");
            return;
        }
        // A grant that left nothing to show falls through to the tips once it is taken.
        if (pass->CurrentData.IsCanCollectReward(lv, freeTrack, false)) return;
    }
    const CommonRewards* set = pass->GetRewardByLv(lv, freeTrack);
    if (!set) return;
    const bool paid = pass->IsPaidUser();
    const bool taken = pass->CurrentData.IsCollectedReward(lv, freeTrack);
    const std::string reachKey = taken ? "UIBattlePass_RewardGot" : "UIBattlePass_RewardLowLevel";
    const auto shake = [&] {
        ++m_lockShakes;
        PlayOn("UIBattlePass_Locked", cell.lock.get());
    };
    // A set without an icon id gets a text bubble. On the paid track without a paid pass, the text
    // about the ticket comes before the level text, and the lock shakes.
    if (set->iconId < 1) {
        if (freeTrack || paid) {
            ShowTextTip(cell, freeTrack, reachKey);
        } else {
            ShowTextTip(cell, freeTrack, "UIBattlePass_RewardVip");
            shake();
        }
        return;
    }
    // The first paid reward has no bubble of its own: without a paid pass the tap opens the ticket
    // window, and with one it does nothing.
    if (!freeTrack && lv == 1) {
        if (!paid) UIWindowManager::PopSub<UIBattlePassTicket>();
        return;
    }
    ShowRewardTip(cell, freeTrack, *set);
    if (!freeTrack && !paid) shake();
}

// Moves the bubble over the cell and shows one of its four corner variants. Returns the variant's
// "Root", or the bubble itself if the chosen variant doesn't exist. The result can be null, so
// both callers check it.
engine::Transform* UIBattlePass::PlaceTip(engine::Transform* root, const Cell& cell, bool freeTrack) {
    GameAudioManager::PlaySound("sound_window_show");
    if (m_scroll) m_scroll->StopMovement();
    engine::GameObject* at = cell.root.get();
    if (!root || !at) return nullptr;
    MoveOver(root, at->transform());
    // The bubble opens away from the screen's edge nearest the cell.
    const bool low = at->transform()->position().y < -0.5f;
    // The free track uses the L variants and the paid track the R ones; a cell below -0.5 takes T,
    // any other B. A free cell at y = -2 gets "LT", a paid one at y = 1 gets "RB". The loop hides
    // the other three, which an earlier tip may have left on.
    const char* chosen = freeTrack ? (low ? "LT" : "LB") : (low ? "RT" : "RB");
    engine::Transform* picked = nullptr;
    for (const char* name : {"LB", "RB", "LT", "RT"}) {
        engine::Transform* variant = AppExtensions::FindTransform(root, name);
        if (!variant) continue;
        variant->gameObject()->SetActive(std::string_view(name) == chosen);
        if (std::string_view(name) == chosen) picked = variant;
    }
    return picked ? AppExtensions::FindTransform(picked, "Root") : root;
}

void UIBattlePass::ShowTextTip(const Cell& cell, bool freeTrack, const std::string& key) {
    engine::GameObject* root = TipsTextRoot.get();
    if (!root) return;
    m_lastTip = key;
    root->SetActive(true);
    engine::Transform* inner = PlaceTip(root->transform(), cell, freeTrack);
    // The bubble leans toward the middle of the screen, away from the cell's edge of it.
    if (auto* bubble = dynamic_cast<engine::RectTransform*>(AppExtensions::FindTransform(root->transform(), "Bubble")))
        bubble->anchoredPosition.x = freeTrack ? 150.0f : -150.0f;
    // Falls back to the whole bubble when PlaceTip gives no inner part, so the text is still
    // looked for.
    SetText(Comp<engine::Text>(inner ? inner : root->transform(), "TipsText"), LocalizationManager::GetLocalizationStr(key));
    // Switched off and on a moment later, the bubble plays its appearing again.
    const engine::Ref<engine::GameObject> held(root);
    // The window may be destroyed before the delay is over, so the callback keeps a Ref and checks
    // it.
    Timer::AddDelayFunc(0.05f, [held] {
        if (engine::GameObject* o = held.get()) {
            o->SetActive(false);
            o->SetActive(true);
        }
    });
}

// Lists the rewards of a set as icons with counts, joined by copies of TipsAdd. Needs both item
// templates and does nothing without them.
void UIBattlePass::ShowRewardTip(const Cell& cell, bool freeTrack, const CommonRewards& rewards) {
    engine::GameObject* root = TipsRoot.get();
    if (!root || !TipsReward || !TipsAdd) return;
    m_lastTip = "reward";
    root->SetActive(true);
    engine::Transform* inner = PlaceTip(root->transform(), cell, freeTrack);
    if (!inner) return;
    const std::vector<CommonReward>& list = rewards.commonReward;
    // Up to four rewards share one line. From five on, the first line takes three and the second
    // the rest: five become 3 and 2, seven become 3 and 4.
    const bool twoLines = list.size() >= 5;
    engine::Transform* one = AppExtensions::FindTransform(inner, "ItemsRoot_OneLine");
    engine::Transform* two = AppExtensions::FindTransform(inner, "ItemsRoot_TwoLine");
    if (one) one->gameObject()->SetActive(!twoLines);
    if (two) two->gameObject()->SetActive(twoLines);
    const auto fill = [&](engine::Transform* line, std::size_t from, std::size_t to) {
        if (!line) return;
        // The bubble is used again for each tip, so the items of the last one have to go first.
        AppExtensions::DestroyChildren(line);
        for (std::size_t i = from; i < to && i < list.size(); ++i) {
            // The separator goes before each item except the first of its line: three rewards get
            // two of them, and the second line doesn't open with one.
            if (i > from) engine::GameObject::Instantiate(TipsAdd.get(), line)->SetActive(true);
            engine::GameObject* item = engine::GameObject::Instantiate(TipsReward.get(), line);
            item->SetActive(true);
            AppExtensions::SetSprite(Comp<engine::Image>(item->transform(), "RewardIcon"), GetIconStr(list[i], false));
            SetText(Comp<engine::Text>(item->transform(), "RewardCount"), GetCountStr(list[i]));
        }
        // Items were just added and removed, so the line is laid out now and not left with its old
        // arrangement.
        AppExtensions::ForceRebuildLayout(line);
    };
    if (!twoLines) {
        fill(one ? AppExtensions::FindTransform(one, "LineOne") : nullptr, 0, list.size());
    } else {
        fill(two ? AppExtensions::FindTransform(two, "LineOne") : nullptr, 0, 3);
        fill(two ? AppExtensions::FindTransform(two, "LineTwo") : nullptr, 3, list.size());
    }
}

void UIBattlePass::HideTips() {
    Shown(TipsRoot.get(), false);
    Shown(TipsTextRoot.get(), false);
}

// ---- the help page and the end notice ----

void UIBattlePassInfo::OnCreate() {
    UIWindow::OnCreate();
    AddClickEvent("UnderBtn", [] { UIWindowManager::ClosePop(); });
}

void UIBattlePassInfo::OnPreShow() {
    UIWindow::OnPreShow();
    // The animation repeats, so starting it on each show would stack several on the same hint. The
    // flag is set only once the hint is found, so a show that misses it leaves the next one free
    // to try.
    if (m_blinking) return;
    // The continue hint blinks from the first show on.
    if (engine::Transform* hint = AppExtensions::FindTransform(transform(), "Continue")) {
        m_blinking = true;
        AgileManager::Mode2("UIGameWin_TextAlpha", hint->gameObject()).EnableRepeat().Play();
    }
}

void UIBattlePassInfo::OnBackKey() {
    UIWindow::OnBackKey();
    UIWindowManager::ClosePop();
}

void UIBattlePassEnd::OnCreate() {
    UIWindow::OnCreate();
    AddClickEvent("CollectBtn", [this] { Collect(); });
}

// With nothing left to grant, the notice just closes. Otherwise the pending rewards are shown as a
// pop window, with their flight switched off.
void UIBattlePassEnd::Collect() {
    GameRewardManager* rewards = GameRewardManager::Instance();
    if (!rewards || !rewards->HasReward()) {
        UIWindowManager::ClosePop();
        return;
    }
    rewards->DisableFly().Show(UIWindowManager::WindowMode::Pop);
}

void UIBattlePassEnd::OnBackKey() {
    UIWindow::OnBackKey();
    // The back key takes the same way as the button, so leaving the notice doesn't pass over
    // pending rewards.
    Collect();
}
