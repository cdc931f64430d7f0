// Boosters aimed at a cell and the pre-game items placed before the first move.

#include <algorithm>
#include <string>
#include <vector>

#include "board/GameRule.h"
#include "board/GameUitil.h"
#include "economy/Economy.h"
#include "events/settingsail/SettingSailManager.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/data/DB.h"
#include "engine/core/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/settings/WFProject.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/tools/screen/ScreenAdaption.h"
#include "framework/tools/logging/GameDebug.h"
#include "match/GameLogic.h"
#include "match/views/BoardView.h"
#include "match/views/ViewComponents.h"
#include "presentation/GameAudioManager.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/EffectManager.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "match/GameTopLink.h"

namespace {

using E = GameElements;

constexpr int kTop = ToInt(GameLayer::Layer10);
constexpr int kBottom = ToInt(GameLayer::Layer1);
const engine::Vector3 kEffectScale{100.0f, 100.0f, 1.0f};
// When the hammer's strike shakes the board.
constexpr float kHammerShakeDelay = 0.5833f;
// The default form of the column booster starts its saw and its band this much later, and shows
// the bottom bar again this far into the saw's run.
constexpr float kSawDelay = 0.165f;
constexpr float kShowBottomAfter = 0.8f;
// How far the drill's and the saw's centres trail the cell their tip reaches.
constexpr float kDrillTrail = 90.0f;
// The setting-sail boat: the stage-window items wait for it this long; its rewards leave it
// this far into its run; it reaches the board and sets off again at these times, sailing this
// far from and on past the board.
constexpr float kSailItemsFirst = 2.0f;
constexpr float kSailItemsLeave = 1.0f;
constexpr float kBoatArrives = 0.6f;
constexpr float kBoatLeaves = 1.6f;
constexpr float kBoatSailDistance = 1400.0f;
constexpr float kSawTrail = 70.0f;

// The build variants 109 (built in) and 1092 saw a column from its top down with the saw alone;
// the others saw it from the bottom up, under a band at the top of the screen, with the bottom
// bar out of the way.
bool SawsDownward() {
    const WFProject* project = MasterProjectSetting::GetCurrent();
    const std::int64_t code = project ? project->Code() : 109;
    return code == 109 || code == 1092;
}

// The path of a tool that comes from `from` to `in` as the first cell of its line is hit, `hit`
// seconds into its run of `length` seconds, then runs on at one cell `pitch` (a signed distance
// along `axis`) per `interval` seconds, with the hits, for `cells` cells and on past the line
// until the run ends. A run that ends before the line does cuts the path short, never the pace.
struct ToolPath {
    std::vector<engine::Vector3> points;
    std::vector<float> arrivals;
};
ToolPath LinePath(engine::Vector3 from, engine::Vector3 in, engine::Vector3 axis, float pitch, float hit, float interval,
                  int cells, float length) {
    ToolPath path;
    if (!(length > 0.0f)) return path;
    const float enter = std::clamp(hit, 0.0f, length);
    const float leave = std::clamp(hit + interval * static_cast<float>(cells + 2), enter, length);
    const float run = interval > 0.0f ? (leave - enter) / interval : 0.0f;
    path.points = {from, in, in + axis * (pitch * run)};
    path.arrivals = {0.0f, enter / length, leave / length};
    return path;
}

}  // namespace

engine::Vector3 GameLogic::ParticleNodePosition() const {
    if (m_view && m_view->m_particleNode) return m_view->m_particleNode->position();
    return GameAreaOffetset;
}

void GameLogic::PlayBigResortEffect() {
    const engine::Vector3 at = ParticleNodePosition();
    if (m_view)
        m_view->PlayTimedEffect("Effect_BigResort", engine::Vector3::zero(), 0.0f, kEffectScale, 0.0f,
                                AgileManager::Length("Effect_BigResort"), "AniBigResort");
    AgileManager::Mode1("Effect_BigResort").SetFrom(at).Depth(1002).Play();
    AgileManager::Mode1("Effect_BigResortGlow").SetFrom(at).Depth(1001).Play();
}

engine::Vector3 GameLogic::ScreenTopCentre() const {
    // The board camera sees the screen's top centre there; without one, the design screen above
    // the board node.
    engine::Vector3 top = GameAreaOffetset + engine::Vector3(0.0f, kCameraAboveBoard + kScreenHeight / 2.0f, 0.0f);
    engine::Camera* camera = GlobalVars::cameraGame;
    if (camera) {
        // An orthographic camera shows its size above its centre.
        top = camera->transform()->position() + engine::Vector3(0.0f, camera->orthographicSize, 0.0f);
        // A screen narrower than the design one shows more board height than the camera's size
        // counts; the band keeps to the design screen's top.
        const ScreenAdaption* screen = ScreenAdaption::Instance();
        const float aspect = BoardAspect();
        if (screen && aspect < screen->DefaultAspect)
            top.y = top.y + screen->GameWidth / aspect * 0.5f - camera->orthographicSize;
    }
    top.z = 0.0f;
    return top;
}

// ---- In-level boosters ----

bool GameLogic::HammerEat(int x, int y) {
    GameArea& board = *gameArea;
    if (!board.HasGridDatas(x, y, false)) return false;
    const E top = board.GetElementPriority(x, y, kTop, kBottom, false);
    if (top == E::None) return false;
    if (!GameRule::IsGridElement(top, &board) && GameRule::InvincibleBlock(top, 1)) return false;
    board.CurTime = Timer::s_currentGameTime;
    // The hammer effect's clip lasts as long as the animation table's entry of the same name, so
    // the hit lands mid-swing with and without views.
    const float strike = AgileManager::Length("AniBigHammer");
    GridEatingCommand& cmd = board.CreateEatCommand(Position(x, y), Position(x, y), E::None)
                                 .SetHitBy(HitType::Item)
                                 .StartDelay(strike * 0.5f);
    // The shared unavailable command stands for a hit the cell refused: nothing was made, so
    // nothing is spent.
    if (!cmd.InUse()) return false;
    cmd.Start();
    EffectManager::CreateEffect("Effect_BigHammer", GetTransPos(x, y), kEffectScale);
    if (m_view) {
        m_view->PlayTimedEffect("Effect_BigHammer", BoardView::EffectPoint(x, y), 0.0f, kEffectScale, 0.0f, strike,
                                "AniBigHammer");
        m_view->PlayGameAreaShakeAgile("BombShake", kHammerShakeDelay);
    } else {
        AgileManager::Mode2("BombShake").Delay(kHammerShakeDelay).Play();
    }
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
    const engine::Vector3 cell = GetTransPos(start.x, start.y);
    const engine::Vector3 from(ParticleNodePosition().x, cell.y, 0.0f);
    AgileManager::Mode1("Drill_Move").SetFrom(from).Play();
    if (m_view) {
        // The drill drives to the row's first cell as its hit starts, then runs along the row with
        // the hits and out past its end.
        const float length = AgileManager::Length("Drill_Move");
        const ToolPath path = LinePath(from, {cell.x - kDrillTrail, cell.y, 0.0f}, {1.0f, 0.0f, 0.0f},
                                       GetXPos(1.0f) - GetXPos(0.0f), d, cfg.EatLineEffectInterval,
                                       BlockXEnd - start.x + 1, length);
        m_view->FlyAlong("Effect_BigDrill", {}, path.points, path.arrivals, engine::Time::time(), length);
    }
    ++m_useItemCount;
    return true;
}

bool GameLogic::InGameBoosterLineVerEat(int x, int y) {
    GameArea& board = *gameArea;
    if (!board.HasGridDatas(x, y, false)) return false;
    const MatchConfig& cfg = MatchConfig::InstanceOrDefault();
    const bool downward = SawsDownward();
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
    const engine::Vector3 cell = GetTransPos(start.x, start.y);
    const engine::Vector3 from(cell.x, ParticleNodePosition().y, 0.0f);
    const float sawDelay = downward ? 0.0f : kSawDelay;
    AgileManager::BaseMode& saw = AgileManager::Mode1("Saw_Move").SetFrom(from).Delay(sawDelay);
    if (!downward) saw.Depth(-1);
    saw.Play();
    if (!downward && GameTopLink::HasBar()) {
        // The bottom bar makes way for the saw coming up from below, and is back once it passed.
        GameTopLink::PlayHideBottom();
        Timer::AddDelayFunc(sawDelay + kShowBottomAfter, [] { GameTopLink::PlayShowBottom(); });
    }
    const engine::Vector3 bandAt = ScreenTopCentre();
    if (!downward) AgileManager::Mode1("Saw_Mask").SetFrom(bandAt).Depth(-1).Delay(kSawDelay).Play();
    if (m_view) {
        // The saw comes to the column's first cell as its hit starts, runs along the column with
        // the hits and out past its end.
        const float length = AgileManager::Length("Saw_Move");
        const int cells = downward ? BlockYEnd - start.y + 1 : start.y - BlockYStart + 1;
        // View y grows upward: the downward saw enters above its first cell.
        const float toward = downward ? -1.0f : 1.0f;
        const ToolPath path = LinePath(from, {cell.x, cell.y - toward * kSawTrail, 0.0f}, {0.0f, toward, 0.0f},
                                       GetYPos(1.0f) - GetYPos(0.0f), d - sawDelay, cfg.EatLineEffectInterval, cells,
                                       length);
        const float now = engine::Time::time();
        m_view->FlyAlong("Effect_BigSaw", {}, path.points, path.arrivals, now + sawDelay, length);
        if (!downward)
            m_view->FlyObject("Effect_BigSawMask", {}, {}, bandAt, bandAt, now + kSawDelay, AgileManager::Length("Saw_Mask"));
    }
    ++m_useItemCount;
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
    // The setting-sail rewards of the streak the last result left; the stored streak is 0 until
    // this stage is won.
    const DebugSwitch* debug = DebugSwitch::Instance();
    SettingSailManager* sail = SettingSailManager::Instance();
    if (sail && SettingSailManager::IsActive() && !(debug && debug->EditStageMode())) {
        for (const CommonReward& reward : sail->GetReward()) {
            AddPrePlayingItem(reward.gameItem, PrePlayingItems::Type::SettingSail);
            SettingSailManager::StatisticsItem(reward.gameItem);
        }
        sail->OnGameStart();
    }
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
    // The boat comes first: the other items wait until its rewards are under way.
    const float sailWait = HasSettingSailItem() ? kSailItemsFirst : 0.0f;
    const std::vector<PrePlayingItems> queue = m_prePlayingItem;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const PrePlayingItems item = queue[i];
        if (item.type == PrePlayingItems::Type::SettingSail) continue;
        const E special = GameUitil::GetItemToGameElements(item.item, board.m_gameRandom);
        // An item without a special, or one that finds no cell with a piece, leaves the queue at
        // once (a booster goes back to the inventory), so the placement always ends.
        const Position cell = special == E::None ? Position::UnAvailablePos : GetPrePlayingItemPosition(special == E::Rainbow);
        LogicBlock* piece = GameArea::CheckPosAvailable(cell) ? board.GetBlock(cell) : nullptr;
        const auto leave = [this, item] { RemovePrePlayingItem(item.item, item.type); };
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
        const float delay = sailWait + 0.2f * static_cast<float>(i);
        ShowSpecialPlacement(special, cell, delay);
        AgileManager::Mode1("PreGameItem")
            .SetTo(GetTransPos(cell.x, cell.y))
            .SetSound(GameUitil::GetGenSpecialAudioStr(special))
            .Delay(delay)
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
    PlaySettingSailPregameItemAnim();
    m_settingSailCount = SettingSailManager::IsActive() ? SettingSailManager::TmpProgress : 0;
    if (m_addStepCount >= 1) {
        GameTopLink::LockStepNum();
        board.LeftSteps(board.leftSteps + m_addStepCount);
        m_extraSteps += m_addStepCount;
        m_extraSteps_PreGame += m_addStepCount;
        TotalAddStep(m_totalAddStep + m_addStepCount);
        PlayAddStepEffect(engine::Vector3(0.0f, 0.0f, 0.0f));
        m_addStepCount = 0;
    }
}

void GameLogic::RemovePrePlayingItem(GameItem item, PrePlayingItems::Type type) {
    auto it = std::find_if(m_prePlayingItem.begin(), m_prePlayingItem.end(),
                           [&](const PrePlayingItems& q) { return q.item == item && q.type == type; });
    if (it != m_prePlayingItem.end()) m_prePlayingItem.erase(it);
}

bool GameLogic::HasSettingSailItem() const {
    return SettingSailManager::IsActive() &&
           std::any_of(m_prePlayingItem.begin(), m_prePlayingItem.end(),
                       [](const PrePlayingItems& i) { return i.type == PrePlayingItems::Type::SettingSail; });
}

void GameLogic::PlaySettingSailPregameItemAnim() {
    if (!SettingSailManager::IsActive()) return;
    std::vector<GameItem> items;
    for (const PrePlayingItems& i : m_prePlayingItem)
        if (i.type == PrePlayingItems::Type::SettingSail) items.push_back(i.item);
    if (items.empty()) return;
    GameArea& board = *gameArea;
    const int p = SettingSailManager::TmpProgress;
    if (p < 1) {
        // No boat sails at streak 0, yet the streak-0 rewards of the setting record are queued
        // (or a stored streak above the shown one chose them): they pop in at their cells like
        // the other pre-game items, so the placement ends and none is lost.
        GameDebug::Log("GameLogic", "setting-sail rewards at streak 0 are placed without a boat");
        for (std::size_t k = 0; k < items.size(); ++k)
            FlySettingSailItem(items[k], GameUitil::GetItemToGameElements(items[k], board.m_gameRandom),
                               -1, nullptr);
        return;
    }
    const int boatLevel = std::min(p, SettingSailManager::kMaxProgress);
    std::vector<E> specials;
    for (GameItem item : items) specials.push_back(GameUitil::GetItemToGameElements(item, board.m_gameRandom));
    const engine::Vector3 root = GameAreaOffetset;
    const std::string boatAgile = "SailBoat_" + std::to_string(boatLevel);
    GameAudioManager::PlaySound("sound_settingsailshow");
    AgileManager::Mode1(boatAgile).SetFrom(root).Play();
    engine::Ref<engine::GameObject> boat;
    if (m_view) {
        // The boat sails in from the left, lies at the board while its rewards leave, and sails on.
        const float length = AgileManager::Length(boatAgile);
        const float arrive = length > 0.0f ? std::min(1.0f, kBoatArrives / length) : 1.0f;
        const float leave = length > 0.0f ? std::min(1.0f, kBoatLeaves / length) : 1.0f;
        const engine::Vector3 offstage(kBoatSailDistance, 0.0f, 0.0f);
        boat = m_view->FlyAlongObject("Sail" + std::to_string(boatLevel), {}, {root - offstage, root, root, root + offstage},
                                      {0.0f, arrive, leave, 1.0f}, engine::Time::time(), length);
        if (boat) {
            for (int k = 1;; ++k) {
                engine::Transform* child = AppExtensions::FindTransform(boat->transform(), "Item" + std::to_string(k));
                if (!child) break;
                const bool used = k <= static_cast<int>(specials.size());
                child->gameObject()->SetActive(used);
                if (!used) continue;
                const E special = specials[static_cast<std::size_t>(k - 1)];
                const std::string sprite = special == E::LineVertical     ? "bomb_vertical"
                                           : special == E::LineHorizontal ? "bomb_horizontal"
                                                                          : GameUitil::GetElementImgStr(special, TBlockColor::None, 1);
                if (auto* renderer = child->gameObject()->GetComponent<engine::SpriteRenderer>())
                    AppExtensions::SetSprite(renderer, sprite);
            }
        }
    }
    for (std::size_t k = 0; k < items.size(); ++k) {
        const GameItem item = items[k];
        const E special = specials[k];
        const int index = static_cast<int>(k) + 1;
        // The rewards leave the boat as it lies at the board. A cleared level drops the action
        // with the plays.
        AgileManager::TimeAction leave;
        leave.execTime = Timer::s_currentTime + kSailItemsLeave;
        leave.action = [this, item, special, index, boat](engine::GameObject*) {
            FlySettingSailItem(item, special, index, boat.get());
        };
        AgileManager::AddTimeAction(std::move(leave));
    }
}

void GameLogic::FlySettingSailItem(GameItem item, E special, int index, engine::GameObject* boat) {
    GameArea& board = *gameArea;
    const PrePlayingItems::Type type = PrePlayingItems::Type::SettingSail;
    const Position cell = special == E::None ? Position::UnAvailablePos : GetPrePlayingItemPosition(special == E::Rainbow);
    LogicBlock* piece = GameArea::CheckPosAvailable(cell) ? board.GetBlock(cell) : nullptr;
    if (!piece) {
        GameDebug::Log("GameLogic", "setting-sail item " + std::to_string(static_cast<int>(item)) + " not placed");
        RemovePrePlayingItem(item, type);
        return;
    }
    AddCollect(cell.x, cell.y, piece->element, piece->color, -1.0f, nullptr);
    piece->SetElement(special, false);
    piece->color = TBlockColor::None;
    const int id = piece->id;
    const engine::Vector3 to = GetTransPos(cell.x, cell.y);
    const auto land = [this, piece, id, special, cell, item, type, to] {
        ShowSpecialPlacement(special, cell, 0.0f);
        AgileManager::Mode1("PreGameItem")
            .SetTo(to)
            .SetSound(GameUitil::GetGenSpecialAudioStr(special))
            .OnStart([piece, id] {
                if (piece->id == id) piece->RefreshTemplate();
            })
            .OnAllComplete([this, piece, id, item, type] {
                if (piece->id == id) piece->RefreshBlockSprite();
                RemovePrePlayingItem(item, type);
            })
            .Play();
    };
    if (index < 1) {
        // No boat: the reward pops in at its cell.
        land();
        return;
    }
    engine::Vector3 from = GameAreaOffetset;
    if (boat) {
        if (engine::Transform* child = AppExtensions::FindTransform(boat->transform(), "Item" + std::to_string(index))) {
            from = child->position();
            child->gameObject()->SetActive(false);
        }
    }
    if (m_view)
        m_view->FlyIcon(GameUitil::GetElementImgStr(special, TBlockColor::None, 1), from, to, engine::Time::time(),
                        AgileManager::Length("Sail_ItemFly"));
    AgileManager::Mode1("Sail_ItemFly").SetFrom(from).SetTo(to).Depth(1000).OnAllComplete(land).Play();
}

void GameLogic::PlayAddStepEffect(engine::Vector3 from) {
    // Without a bar (a windowless run) the steps fly to the board node, so the timing stays.
    const engine::Vector3 to = GameTopLink::StepTransformPos().value_or(GameAreaOffetset);
    ShowFlight("AddStep_Effect_Fly", 0.0f, "Effect_AddStepFly", {}, from, to);
    AgileManager::Mode1("AddStep_Effect_Fly").SetFrom(from).SetTo(to).OnAllComplete([] {
        GameTopLink::PlayStepEffect();
        GameTopLink::UnlockStepNum();
        const GameLogic* logic = GameLogic::Instance();
        if (logic && logic->Available())
            MessageCenter::SendMessage(MessageName::ON_STEPS_CHANGE,
                                       MessageCenter::Values{std::any(logic->gameArea->leftSteps)});
    }).Play();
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
