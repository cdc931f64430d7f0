// Collect flights with their own paths: the hat's bird, the bow-tie box's pearl, the curtain's
// own collect item, the rainbow's special-birth wait and the flight that turns a cell's piece
// into another element. Each is a timed animation on the engine clock, so a headless level
// waits for them exactly as one on screen; the flight counter keeps the level from ending
// while one is in the air.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "board/GameRule.h"
#include "board/GameUitil.h"
#include "board/obstacles/GroupObstacleRules.h"
#include "engine/core/Time.h"
#include "framework/settings/WFProject.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/settings/records/MatchConfig.h"
#include "match/GameLogic.h"
#include "match/GameTopLink.h"
#include "match/views/BoardView.h"
#include "match/views/GameBlock.h"
#include "presentation/GameAudioManager.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/EffectManager.h"

namespace {
using E = GameElements;

// The build variants 109 and 1092 play the hat's eat effect in place of its layer clip.
bool HatEatByEffect() {
    const WFProject* project = MasterProjectSetting::GetCurrent();
    const std::int64_t code = project ? project->Code() : 0;
    return code == 109 || code == 1092;
}
}  // namespace

// The end point of a collect flight to a top-bar slot. Without the top bar's icons (headless)
// the flight ends at the board node, so its timing is the real one.
// Collected elements fly to the top bar's slot icon; without a bar, to the board's origin.
engine::Vector3 GameLogic::CollectSlotPosition(int slot) const {
    if (GameTopLink::GetCollectTrans(slot)) return GameTopLink::GetCollectPosition(slot);
    return GameAreaOffetset;
}

// The top bar keeps the displayed counts when there is one; without it (headless) the rule
// side keeps them.
void GameLogic::RefreshCollectTarget(int collectIndex, bool arrived) {
    if (!GameTopLink::HasBar()) {
        GameLogicCore::RefreshCollectTarget(collectIndex, arrived);
        return;
    }
    if (collectIndex < 0 || collectIndex >= StageLayout::CollectTargetCount) {
        GameDebug::LogError("GameLogic", "RefreshCollectTarget: no collect target " + std::to_string(collectIndex));
        return;
    }
    Trace("collect", arrived ? "arrived" : "needed", Position(-1, -1), 1, 0.0f, "slot " + std::to_string(collectIndex));
    GameTopLink::RefreshCollectTarget(collectIndex, arrived);
}

void GameLogic::FlyCollect(const std::string& agile, const engine::Vector3& from, const engine::Vector3& to,
                           const std::string& sound, float delay, std::function<void()> onStart,
                           std::function<void()> onLanded) {
    FlightStarted();
    AgileManager::Mode1(agile)
        .SetFrom(from)
        .SetTo(to)
        .SetSound(sound)
        .Delay(delay)
        .SetTimeScale(MatchConfig::InstanceOrDefault().CollectAnimationTimeScale)
        .OnStart(std::move(onStart))
        .OnAllComplete([this, onLanded = std::move(onLanded)] {
            FlightLanded();
            if (onLanded) onLanded();
        })
        .Play();
}

bool GameLogic::AddHatCollect(int x, int y) {
    const int slot = gameArea->GetCollectTargetIndex(E::Hat, TBlockColor::None);
    if (slot >= 0) {
        // On screen the hat's bird flaps its way to the slot for as long as its play lasts.
        if (m_view)
            m_view->FlyObject("HatBird", "HatBirdFly", {}, GetTransPos(x, y), CollectSlotPosition(slot),
                              engine::Time::time(), AgileManager::Length("HatBird_Fly"));
        FlyCollect("HatBird_Fly", GetTransPos(x, y), CollectSlotPosition(slot), GameUitil::GetEatAudioStr(E::Hat, 1),
                   0.0f, nullptr, [this, slot] {
                       OnAddCollectEnd(slot);
                       RefreshCollectTarget(slot, true);
                   });
    }
    // The hat's layer view plays its eat clip, which no headless cell has; the variants that
    // show the eat effect instead play it.
    if (HatEatByEffect()) {
        const std::string effect = GameUitil::GetEatEffectStr(E::Hat, TBlockColor::None, 1);
        if (!effect.empty()) EffectManager::CreateEffect(effect, GetTransPos(x, y));
        GameAudioManager::PlaySound(GameUitil::GetEatAudioStr(E::Hat, 1));
    }
    return true;
}

bool GameLogic::AddBowTieBoxCollect(int x, int y) {
    const int slot = gameArea->GetCollectTargetIndex(E::BowTieBox, TBlockColor::None);
    if (slot < 0) return true;
    ShowFlight("CollectElement", 0.0f, "pearloysterCollect", GetTransPos(x, y), CollectSlotPosition(slot));
    FlyCollect("CollectElement", GetTransPos(x, y), CollectSlotPosition(slot),
               GameUitil::GetEatAudioStr(E::BowTieBox, 1), 0.0f, nullptr, [this, slot] {
                   OnAddCollectEnd(slot);
                   RefreshCollectTarget(slot, true);
               });
    return true;
}


bool GameLogic::AddCurtainCollect(int x, int y, GameElements element, TBlockColor color, float startDelay,
                                  std::function<void()> onStart) {
    StageData::Curtain* curtain = obstacles::CurtainRules::WantedBy(gameArea->Curtains, element, color);
    if (!curtain) return false;
    curtain->collectItem.currentNum += 1;
    const float stagger = StaggerDelay(element, m_curtainCollectDely, m_lastCurtainCollectTime);
    const float delay = startDelay <= 0.0f ? stagger : startDelay;
    // The icon flies to the curtain's own target, at its start cell.
    const Position at = curtain->pointStart;
    FlyCollect("CollectElement", GetTransPos(x, y), GetTransPos(at.x, at.y), GameUitil::GetEatAudioStr(element, 1),
               delay, std::move(onStart), [this, at] {
                   StageData::Curtain* c = gameArea->Curtains.GetBlock(at.x, at.y);
                   if (c) obstacles::CurtainRules::OnCollect(*gameArea, *c);
               });
    return true;
}

float GameLogic::PlayRainbowLineEffect(const Position& start, const Position& end, bool genSpecial, float startDelay,
                                       float rainbowDelay) {
    if (m_view) {
        // The beam from the rainbow to its target, and the burst on the target while it is eaten.
        const auto [angle, length] = BoardView::RainbowBeam(start, end);
        const float eatTime = MatchConfig::InstanceOrDefault().RainbowEatDelayTime + rainbowDelay - startDelay;
        m_view->PlayTimedEffect("Effect_Rainbow_Line", BoardView::EffectPoint(start.x, start.y), angle,
                                {100.0f, length, 1.0f}, startDelay, eatTime);
        m_view->PlayTimedEffect("Effect_Rainbow_Blocks", BoardView::EffectPoint(end.x, end.y), 0.0f,
                                {100.0f, 100.0f, 1.0f}, startDelay, eatTime);
    }
    if (!genSpecial) return 0.0f;
    const float fireDelay = MatchConfig::InstanceOrDefault().RainbowLineFireDelay;
    LogicBlock* piece = gameArea->GetBlock(end);
    const int id = piece ? piece->id : -1;
    // The new special pops on its piece's picture; the piece rebuilds its view when the play
    // starts, so the play moves over to the rebuilt picture then.
    const auto picture = [](LogicBlock* p) -> engine::GameObject* {
        auto* block = dynamic_cast<GameBlock*>(p);
        return block && block->picNode ? block->picNode->gameObject() : nullptr;
    };
    AgileManager::Mode2Agile& play = AgileManager::Mode2("RainbowGenSpecial", picture(piece));
    play.Delay(fireDelay + startDelay);
    play.OnStart([this, &play, picture, end, id] {
        LogicBlock* p = gameArea->GetBlock(end);
        if (!p || p->id != id) return;
        p->RefreshTemplate();
        if (auto* block = dynamic_cast<GameBlock*>(p)) block->RefreshPosition(end.x, end.y);
        if (engine::GameObject* pic = picture(p)) play.ChangeTarget(pic);
    });
    play.OnAllComplete([this, end, id] {
        LogicBlock* p = gameArea->GetBlock(end);
        if (p && p->id == id) p->RefreshBlockSprite();
    });
    // The extra time the caller waits: the play's length beyond its delay.
    const float wait = play.GetDuration() - (fireDelay + startDelay);
    play.Play();
    return wait;
}

void GameLogic::EatBlockFlyCreationElement(const Position& from, const Position& to, GameElements elements,
                                           TBlockColor color, const std::string& sprite, const std::string& agile,
                                           std::function<void()> action) {
    EatBlockFlyCreationElement(GetTransPos(from.x, from.y), GetTransPos(to.x, to.y), to.x, to.y, elements, color, sprite,
                               agile, std::move(action));
}

void GameLogic::EatBlockFlyCreationElement(const engine::Vector3& from, const engine::Vector3& to, int eatPos_x,
                                           int eatPos_y, GameElements elements, TBlockColor color,
                                           const std::string& sprite, const std::string& agile,
                                           std::function<void()> action) {
    LogicBlock* piece = gameArea->GetBlock(eatPos_x, eatPos_y);
    if (!piece) return;
    const TBlockColor oldColor = piece->color;
    const int id = piece->id;
    piece->SetElement(E::None, true);
    m_flyCreationSprites.push_back(sprite);
    FlyCollect(agile, from, to, std::string(), 0.0f, nullptr,
               [this, eatPos_x, eatPos_y, id, oldColor, elements, color, action = std::move(action)] {
                   LandFlyCreation(Position(eatPos_x, eatPos_y), id, oldColor, elements, color, action);
               });
}
