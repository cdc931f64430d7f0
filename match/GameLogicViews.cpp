// The controller's side of the board views: the board view it draws through, the layout of a
// bound board and the per-frame placement of the pieces.

#include "board/GameArea.h"
#include "board/GameUitil.h"
#include "framework/settings/records/MatchConfig.h"
#include "presentation/GameAudioManager.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/EffectManager.h"
#include "engine/core/Time.h"
#include "framework/tools/logging/GameDebug.h"
#include "match/GameLogic.h"
#include "match/views/BoardView.h"
#include "match/views/GameBlock.h"

void GameLogic::AttachView(std::unique_ptr<BoardView> view) { m_view = std::move(view); }

void GameLogic::HideGameArea() {
    if (m_view && m_view->Root()) m_view->Root()->gameObject()->SetActive(false);
}

void GameLogic::LayoutViews() {
    if (!m_view || !m_view->Loaded()) return;
    m_view->ReleaseAll();
    // The run's pieces are made once, by the first board; pieces made without views cannot be
    // drawn, which is said once.
    for (int x = 0; x < GameArea::kCountX; ++x) {
        for (int y = 0; y < GameArea::kCountY; ++y) {
            LogicBlock* piece = gameArea->m_blocks[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            if (!piece) continue;
            if (!dynamic_cast<GameBlock*>(piece)) {
                if (!m_viewlessPieceLogged) {
                    m_viewlessPieceLogged = true;
                    GameDebug::LogError("GameLogic", "the piece pool handed out a piece without a view");
                }
                continue;
            }
            piece->RefreshOrder(y, 0);
        }
    }
    m_view->Layout(*gameArea);
    DrawGraphics();
}

void GameLogic::ProcessGridSprites(int x, int y) {
    GameLogicCore::ProcessGridSprites(x, y);
    if (m_view) m_view->ProcessGridSprites(*gameArea, x, y);
}

void GameLogic::DrawGraphics() {
    if (!m_view || !m_view->Loaded()) return;
    m_view->DrawGraphics(*gameArea);
    // The board's own looks that run while it is played: the smoke along drop paths and the
    // glow of the last ice.
    const bool playing = GetGameFlow() == TGameFlow::EGameState_Playing;
    m_view->PlayPathEffect(*gameArea, playing);
    m_view->ShowIceEffect(*gameArea, playing, [this] { return IsNothingMoving(true); });
}

// ---- Board effects ----

namespace {

// How long the board's one-shot effects stay on screen.
constexpr float kLineBlastSeconds = 0.45f;
constexpr float kBurstSeconds = 0.5f;
const engine::Vector3 kEffectScale{100.0f, 100.0f, 1.0f};

}  // namespace

void GameLogic::LineBombEffect(GameElements element, const std::string& audio, int x, int y, float delay) {
    GameLogicCore::LineBombEffect(element, audio, x, y, delay);
    if (!m_view) return;
    const float rotation = element == GameElements::LineVertical ? 90.0f : 180.0f;
    const engine::Vector3 at = BoardView::EffectPoint(x, y);
    m_view->PlayTimedEffect("EatEffect_LineBomb", at, rotation, kEffectScale, delay, kBurstSeconds);
    m_view->PlayTimedEffect("EatEffect_LineWhole", at, rotation, kEffectScale, delay, kLineBlastSeconds);
    if (!audio.empty()) GameAudioManager::PlaySound(audio);
}

void GameLogic::BombExplodeEffect(const std::string& effect, const std::string& audio, int x, int y, int eatRange,
                                  int impactRange, float delay) {
    GameLogicCore::BombExplodeEffect(effect, audio, x, y, eatRange, impactRange, delay);
    if (!m_view) return;
    if (!effect.empty()) m_view->PlayTimedEffect(effect, BoardView::EffectPoint(x, y), 0.0f, kEffectScale, delay, kBurstSeconds);
    if (!audio.empty()) GameAudioManager::PlaySound(audio);
    const auto canDrop = [this](int i, int j) {
        const LogicBlock* piece = gameArea->GetBlock(i, j);
        return piece && piece->DropDownAble(i, j);
    };
    for (const BoardView::Bump& b : BoardView::BumpRing(x, y, eatRange, impactRange, delay,
                                                        MatchConfig::InstanceOrDefault().BombEffectInterval, canDrop)) {
        if (LogicBlock* piece = gameArea->GetBlock(b.cell)) piece->AddImpact(b.speed, b.delay, 1.0f);
    }
    m_view->PlayGameAreaShakeAgile(BoardView::ShakeFor(effect), delay + 0.1f);
}

void GameLogic::PlayEatEffect(GameElements element, int x, int y, int hp, TBlockColor color) {
    GameLogicCore::PlayEatEffect(element, x, y, hp, color);
    if (!m_view) return;
    const std::string name = GameUitil::GetEatEffectStr(element, color, hp);
    if (name.find_first_not_of(" \t") == std::string::npos) return;
    m_view->PlayTimedEffect(name, BoardView::EffectPoint(x, y), 0.0f, kEffectScale, 0.0f, kBurstSeconds);
    const std::string sound = GameUitil::GetEatAudioStr(element, hp);
    if (!sound.empty()) GameAudioManager::PlaySound(sound);
}

void GameLogic::ShowIceEffect(int x, int y) {
    GameLogicCore::ShowIceEffect(x, y);
    if (m_view) m_view->PlayTimedEffect("Effect_IcecubeGlow", BoardView::EffectPoint(x, y), 0.0f, kEffectScale, 0.0f, kBurstSeconds);
}

// ---- The swap's speed lines ----

void GameLogic::PlayExchangeSpeedLine(const Position& from, const Position& to) {
    if (!gameArea->GetBlock(from) && !gameArea->GetBlock(to)) return;
    const bool vertical = from.x == to.x;
    // At the lower cell of a vertical pair, the right cell of a horizontal one; the lines reach
    // back over the other cell.
    const Position at = vertical ? (from.y > to.y ? from : to) : (from.x > to.x ? from : to);
    const char* name = vertical ? "Effect_SpeedlineY" : "Effect_SpeedlineX";
    EffectManager::CreateEffect(name, GetTransPos(at.x, at.y), kEffectScale);
    // The lines show while the pieces move.
    if (m_view)
        m_view->PlayTimedEffect(name, BoardView::EffectPoint(at.x, at.y), 0.0f, kEffectScale, 0.0f,
                                MatchConfig::InstanceOrDefault().MoveTime);
}

// ---- Reshuffle and placement flights ----

void GameLogic::ShowResortFlight(const LogicBlock& piece, engine::Vector3 from, engine::Vector3 to) {
    ShowFlight("ResortEffect", 0.0f, "Effect_ResortFly", GameUitil::GetElementImgStr(piece.element, piece.color, piece.hp),
               from, to);
}

void GameLogic::LandResortFlight(LogicBlock& piece, int id) {
    // A piece eaten or reused during the flight is no longer the one that flew.
    if (piece.id != id) return;
    piece.SetVisible(true);
    // The picture stands at rest on its cell and plays its clips again (landing, eating, idling).
    if (auto* view = dynamic_cast<GameBlock*>(&piece)) {
        view->ResetAnimation();
        view->RestartAnim();
        view->PlayIdleAnimation();
    }
}

void GameLogic::ShowSpecialPlacement(GameElements special, const Position& cell, float delay) {
    const engine::Vector3 at = GetTransPos(cell.x, cell.y);
    ShowFlight("PreGameItem", delay, "Effect_PreGameItem", GameUitil::GetElementImgStr(special, TBlockColor::None, 1), at,
               at);
}

// ---- Collect flights ----

void GameLogic::ShowFlight(const std::string& agile, float delay, const std::string& icon, engine::Vector3 from,
                           engine::Vector3 to) {
    if (!m_view || icon.empty()) return;
    // The flight shows for as long as the play that times it (played at time scale 1), on the same
    // engine clock.
    const float length = AgileManager::Length(agile);
    m_view->FlyIcon(icon, from, to, engine::Time::time() + std::max(0.0f, delay), length);
}

void GameLogic::ShowFlight(const std::string& agile, float delay, const std::string& templ, const std::string& icon,
                           engine::Vector3 from, engine::Vector3 to) {
    if (!m_view) return;
    m_view->FlyObject(templ, {}, icon, from, to, engine::Time::time() + std::max(0.0f, delay), AgileManager::Length(agile));
}

BoardHost::CollectResult GameLogic::CountCollect(int x, int y, GameElements element, TBlockColor color, float startDelay) {
    if (m_view) {
        const int slot = gameArea->GetCollectTargetIndex(element, color);
        if (slot >= 0 && GameUitil::GetCollectEffectType(element) == CollectEffectType::FlyEffect)
            m_pendingFlight = PendingFlight{GameUitil::GetCollectIcon(element, color), GetTransPos(x, y),
                                                       CollectSlotPosition(slot)};
    }
    const CollectBurst burst = NoteCollectBurst(element, color, startDelay);
    const CollectResult result = GameLogicCore::CountCollect(x, y, element, color, startDelay);
    m_pendingFlight.reset();
    return result;
}

bool GameLogic::AddCollect(int x, int y, GameElements element, TBlockColor color, float startDelay,
                           std::function<void()> onStart) {
    if (m_view) {
        const int slot = gameArea->GetCollectTargetIndex(element, color);
        if (slot >= 0 && GameUitil::GetCollectEffectType(element) == CollectEffectType::FlyEffect)
            m_pendingFlight = PendingFlight{GameUitil::GetCollectIcon(element, color), GetTransPos(x, y),
                                                       CollectSlotPosition(slot)};
    }
    const CollectBurst burst = NoteCollectBurst(element, color, startDelay);
    const bool answer = GameLogicCore::AddCollect(x, y, element, color, startDelay, std::move(onStart));
    m_pendingFlight.reset();
    return answer;
}
