// Boosters aimed at a cell and the pre-game items placed before the first move.

#include <algorithm>
#include <string>

#include "board/GameRule.h"
#include "board/GameUitil.h"
#include "economy/Economy.h"
#include "framework/data/DB.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "match/GameLogic.h"
#include "presentation/GameAudioManager.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/EffectManager.h"
#include "shell/LocalUser.h"
#include "ui/level/LevelWindows.h"

namespace {

using E = GameElements;

constexpr int kTop = ToInt(GameLayer::Layer10);
constexpr int kBottom = ToInt(GameLayer::Layer1);

}  // namespace

// ---- In-level boosters ----

bool GameLogic::HammerEat(int x, int y) {
    GameArea& board = *gameArea;
    if (!board.HasGridDatas(x, y, false)) return false;
    const E top = board.GetElementPriority(x, y, kTop, kBottom, false);
    if (top == E::None) return false;
    if (!GameRule::IsGridElement(top, &board) && GameRule::InvincibleBlock(top, 1)) return false;
    board.CurTime = Timer::s_currentGameTime;
    GridEatingCommand& cmd = board.CreateEatCommand(Position(x, y), Position(x, y), E::None)
                                 .SetHitBy(HitType::Item)
                                 .StartDelay(AgileManager::Length("AniBigHammer") * 0.5f);
    // The shared unavailable command stands for a hit the cell refused: nothing was made, so
    // nothing is spent.
    if (!cmd.InUse()) return false;
    cmd.Start();
    EffectManager::CreateEffect("Effect_BigHammer", GetTransPos(x, y), {100.0f, 100.0f, 1.0f});
    AgileManager::Mode2("BombShake").Delay(0.5833f).Play();
    ++m_useItemCount;
    return true;
}

bool GameLogic::InGameBoosterLineHorEat(int x, int y) {
    GameArea& board = *gameArea;
    if (!board.HasGridDatas(x, y, false)) return false;
    Position start(x, y);
    for (int i = 0; i < BlockXEnd; ++i) {
        if (board.HasGridDatas(i, y, false)) {
            start = Position(i, y);
            break;
        }
    }
    const MatchConfig& cfg = MatchConfig::InstanceOrDefault();
    const float d = cfg.Line_Bomb_EffectStartDelay + cfg.Line_Bomb_EffectInterval * static_cast<float>(start.x - BlockXStart) + 0.65f;
    board.CurTime = Timer::s_currentGameTime;
    board.CreateEatCommand(start, start, E::None).SetHitBy(HitType::LineBomb).StartDelay(d).Start();
    board.EatDirLine(start, start, d, cfg.EatLineEffectInterval, TDirection::EDir_Right);
    AgileManager::Mode1("Drill_Move").SetFrom(GetTransPos(start.x, start.y)).Play();
    ++m_useItemCount;
    return true;
}

bool GameLogic::InGameBoosterLineVerEat(int x, int y) {
    GameArea& board = *gameArea;
    if (!board.HasGridDatas(x, y, false)) return false;
    const MatchConfig& cfg = MatchConfig::InstanceOrDefault();
    // The built-in project (109) and its sibling 1092 eat the column downward from its top.
    const long long code = stepContext.projectCode;
    const bool downward = code == 0 || code == 109 || code == 1092;
    Position start(x, y);
    if (downward) {
        for (int j = BlockYStart; j <= BlockYEnd; ++j) {
            if (board.HasGridDatas(x, j, false)) {
                start = Position(x, j);
                break;
            }
        }
    } else {
        for (int j = BlockYEnd; j >= BlockYStart; --j) {
            if (board.HasGridDatas(x, j, false)) {
                start = Position(x, j);
                break;
            }
        }
    }
    const int offset = downward ? start.y - BlockYStart : BlockYEnd - start.y;
    const float d = cfg.Line_Bomb_EffectStartDelay + cfg.Line_Bomb_EffectInterval * static_cast<float>(offset) + 0.65f;
    board.CurTime = Timer::s_currentGameTime;
    board.CreateEatCommand(start, start, E::None).SetHitBy(HitType::LineBomb).StartDelay(d).Start();
    board.EatDirLine(start, start, d, cfg.EatLineEffectInterval, downward ? TDirection::EDir_Down : TDirection::EDir_Up);
    AgileManager::Mode1("Saw_Move").SetFrom(GetTransPos(start.x, start.y)).Delay(downward ? 0.0f : 0.165f).Play();
    if (!downward) AgileManager::Mode1("Saw_Mask").Delay(0.165f).Play();
    ++m_useItemCount;
    return true;
}

bool GameLogic::SelectTarget(GameItem booster, const Position& cell) {
    if (GameUserItemManager::GetItemCount(booster) < 1) return false;
    ClearHelpPoint();
    bool done = false;
    const char* sound = "";
    switch (booster) {
        case GameItem::ItemInGame_Hammer:
            done = HammerEat(cell.x, cell.y);
            sound = "sound_usehammer";
            break;
        case GameItem::ItemInGame_EatLineHor:
            done = InGameBoosterLineHorEat(cell.x, cell.y);
            sound = "sound_useeatlinehor";
            break;
        case GameItem::ItemInGame_EatLineVer:
            done = InGameBoosterLineVerEat(cell.x, cell.y);
            sound = "sound_useeatlinever";
            break;
        default: return false;
    }
    if (!done) return false;
    GameAudioManager::PlaySound(sound);
    GameUserItemManager::UseItem(booster);
    UsingItem = GameItem::None;
    return true;
}

// ---- Pre-game items ----

void GameLogic::RandomDistanceForRainbow() {
    // The spacing only changes looks; it draws from the controller's own generator so the
    // board's draws stay the board's.
    m_randomKeepDistanceForRainbow = std::uniform_int_distribution<int>(0, 99)(m_ownRandom) > 19;
}

void GameLogic::AddPrePlayingItem(GameItem item, PrePlayingItems::Type type) {
    m_prePlayingItem.push_back({item, type, 0});
    ++m_useItemCount;
    if (type == PrePlayingItems::Type::PreGameItem) m_usePreGameItem = true;
}

void GameLogic::SetPrePlayingData() {
    for (GameItem item : StartStageItemList) {
        if (item == GameItem::None) continue;
        AddPrePlayingItem(item, PrePlayingItems::Type::PreGameItem);
        GameUserItemManager::UseItem(item, 1, "PreGame");
    }
    // The retry watched by ad: the reward for the losses in a row on this stage.
    if (UseAdsItem) {
        const int losses = SameStageFailCount();
        if (losses > 0) {
            if (const auto reward = RetryAdsRewardConfig::InstanceOrDefault().GetItem(losses)) {
                if (reward->step > 0) {
                    m_addStepCount = reward->step;
                    ++m_useItemCount;
                }
                for (GameItem item : reward->items) AddPrePlayingItem(item, PrePlayingItems::Type::PreGameItem);
            }
        }
    }
    StartStageItemList.clear();
    UseAdsItem = false;
}

std::vector<Position> GameLogic::GetItemCanUsePos(bool) const {
    std::vector<Position> out;
    for (int x = BlockXStart; x <= BlockXEnd; ++x) {
        for (int y = BlockYStart; y <= BlockYEnd; ++y) {
            const LogicBlock* p = gameArea->GetBlock(x, y);
            if (p && p->element == E::Block && p->ExchangeAble(x, y)) out.emplace_back(x, y);
        }
    }
    return out;
}

int GameLogic::GetItemNeedPosCount() const {
    return static_cast<int>(std::count_if(m_prePlayingItem.begin(), m_prePlayingItem.end(),
                                          [](const PrePlayingItems& i) { return i.item != GameItem::Item_AddStep; }));
}

Position GameLogic::GetPrePlayingItemPosition(bool isRainbow) {
    std::vector<Position> candidates = m_PrePlayingItemValidatePos;
    if (isRainbow && m_randomKeepDistanceForRainbow) {
        std::erase_if(candidates, [this](const Position& c) {
            return std::any_of(m_usedPrePlayingItemPos.begin(), m_usedPrePlayingItemPos.end(), [&c](const Position& u) {
                return std::abs(u.x - c.x) + std::abs(u.y - c.y) == 1;
            });
        });
        if (candidates.empty()) candidates = m_PrePlayingItemValidatePos;
    }
    if (candidates.empty()) return Position::UnAvailablePos;
    const Position cell = candidates[static_cast<std::size_t>(gameArea->m_gameRandom.Range(0, static_cast<int>(candidates.size())))];
    m_usedPrePlayingItemPos.push_back(cell);
    std::erase(m_PrePlayingItemValidatePos, cell);
    return cell;
}

void GameLogic::PlayPrePlayingItemAnim() {
    if (m_prePlayingItem.empty() && m_addStepCount < 1) return;
    GameArea& board = *gameArea;
    if (m_randomKeepDistanceForRainbow) {
        std::stable_partition(m_prePlayingItem.begin(), m_prePlayingItem.end(), [&board](const PrePlayingItems& i) {
            return GameUitil::GetItemToGameElements(i.item, board.m_gameRandom) != E::Rainbow;
        });
    }
    const std::vector<PrePlayingItems> queue = m_prePlayingItem;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const PrePlayingItems item = queue[i];
        if (item.type == PrePlayingItems::Type::SettingSail) continue;
        const E special = GameUitil::GetItemToGameElements(item.item, board.m_gameRandom);
        // An item without a special, or one that finds no cell with a piece, leaves the queue at
        // once (a booster goes back to the inventory), so the placement always ends.
        const Position cell = special == E::None ? Position::UnAvailablePos : GetPrePlayingItemPosition(special == E::Rainbow);
        LogicBlock* piece = GameArea::CheckPosAvailable(cell) ? board.GetBlock(cell) : nullptr;
        const auto leave = [this, item] {
            auto it = std::find_if(m_prePlayingItem.begin(), m_prePlayingItem.end(), [&item](const PrePlayingItems& q) {
                return q.item == item.item && q.type == item.type;
            });
            if (it != m_prePlayingItem.end()) m_prePlayingItem.erase(it);
        };
        if (special == E::None || !piece) {
            GameDebug::Log("GameLogic", "pre-game item " + std::to_string(static_cast<int>(item.item)) + " not placed");
            if (item.type == PrePlayingItems::Type::AddStep) GameUserItemManager::AddItem(item.item, 1, 0, "AddStep");
            leave();
            continue;
        }
        AddCollect(cell.x, cell.y, piece->element, piece->color, -1.0f, nullptr);
        piece->SetElement(special, false);
        piece->color = TBlockColor::None;
        const int id = piece->id;
        AgileManager::Mode1("PreGameItem")
            .SetTo(GetTransPos(cell.x, cell.y))
            .SetSound(GameUitil::GetGenSpecialAudioStr(special))
            .Delay(0.2f * static_cast<float>(i))
            .OnStart([piece, id] {
                if (piece->id != id) return;
                piece->RefreshTemplate();
                piece->SetVisible(false);
            })
            .OnAllComplete([piece, id, leave] {
                if (piece->id == id) {
                    piece->RefreshBlockSprite();
                    piece->SetVisible(true);
                }
                leave();
            })
            .Play();
    }
    if (m_addStepCount >= 1) {
        UIGameTop::LockStepNum();
        board.LeftSteps(board.leftSteps + m_addStepCount);
        m_extraSteps += m_addStepCount;
        m_extraSteps_PreGame += m_addStepCount;
        TotalAddStep(m_totalAddStep + m_addStepCount);
        AgileManager::Mode1("AddStep_Effect_Fly").OnAllComplete([] { UIGameTop::UnlockStepNum(); }).Play();
        m_addStepCount = 0;
    }
}

void GameLogic::StatePrePlaying() {
    if (!m_prePlayingItem.empty()) return;
    m_usedPrePlayingItemPos.clear();
    SetGameFlow(TGameFlow::EGameState_Playing);
    if (DebugAutoPass()) {
        needCheckStage = true;
        AutoPassMode = true;
    }
    gameArea->MatchGameZone();
}
