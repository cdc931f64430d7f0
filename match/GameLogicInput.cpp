// Touch input, the swap animation and the hint timing.

#include <cmath>
#include <string>

#include "board/GameRule.h"
#include "board/GameUitil.h"
#include "engine/input/GestureService.h"
#include "engine/render/Camera.h"
#include "player/GlobalVars.h"
#include "board/GameArea.h"
#include "match/GameLogic.h"
#include "match/views/BoardView.h"
#include "presentation/GameAudioManager.h"
#include "player/LocalUser.h"
#include "match/GameTopLink.h"
#include "player/TutorialLink.h"

namespace {

using E = GameElements;

bool Cleared(const Position& p) { return !p.IsAvailable(); }

// Squared distance in cells: 0 is the same cell, 1 a direct neighbour, 2 a diagonal one. That is
// why the handlers test for adjacency with 1 and no square root.
int CellDistance(const Position& a, const Position& b) {
    const int dx = a.x - b.x;
    const int dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The scale a piece rests at. The swap animation swings slightly around 100 and must end here.
const engine::Vector3 kBlockScale{100.0f, 100.0f, 1.0f};

}  // namespace

// ---- Screen and cells ----

// The board camera: one world unit per pixel, centred on the match root, kCameraAboveBoard above
// the board node. Screen points count from the bottom-left corner, as the engine's input gives
// them.
engine::Vector2 GameLogic::WorldToScreen(const engine::Vector3& world) {
    return {world.x - GameAreaOffetset.x + kScreenWidth * 0.5f,
            world.y - GameAreaOffetset.y - kCameraAboveBoard + kScreenHeight * 0.5f};
}

engine::Vector2 GameLogic::CellToScreen(const Position& cell) {
    // The column is added and the row subtracted, because rows count downward while screen points
    // count upward.
    return {GetXPos(static_cast<float>(cell.x)) + kScreenWidth * 0.5f,
            kScreenHeight * 0.5f - kCameraAboveBoard - GetYPos(static_cast<float>(cell.y))};
}

// Turns a touch into board-local coordinates with y growing downward, drops it if it lies outside
// the board's rectangle, then picks the cell whose centre is nearest. The answer for a miss is
// (-1,-1), which callers test with Cleared.
Position GameLogic::GetBlockByTouch(const engine::Vector2& touch) const {
    // A window of another size than the design screen shows the board through a camera the screen
    // adaptation has fitted to it, so a touch reaches the board's world through that camera and is
    // measured from there as a point of the design screen.
    engine::Vector2 screen = touch;
    if (const engine::Camera* camera = GlobalVars::cameraGame)
        screen = WorldToScreen(camera->ScreenToWorldPoint(engine::Vector3(touch.x, touch.y, 0.0f)));
    // Screen y grows upward (the engine's input); board rows grow downward.
    const float wx = GameAreaOffetset.x + screen.x - kScreenWidth * 0.5f;
    const float wy = GameAreaOffetset.y + kCameraAboveBoard + (screen.y - kScreenHeight * 0.5f);
    const float x = wx - GameAreaOffetset.x;
    const float y = -(wy - GameAreaOffetset.y);
    // The far edges are inclusive, so a touch exactly on them yields column 9 or row 11; the range
    // checks further down keep either from becoming a cell outside the board.
    if (x < gameAreaX || y < gameAreaY || x > gameAreaX + BLOCKWIDTH * 9.0f || y > gameAreaY + BLOCKHEIGHT * 11.0f) {
        return Position(-1, -1);
    }
    // Only a first guess. The rectangle test has made both differences non-negative, so the cast
    // rounds down, and the search around this cell settles the result.
    const int cx = static_cast<int>((x - gameAreaX) / BLOCKWIDTH);
    const int cy = static_cast<int>((y - gameAreaY) / BLOCKHEIGHT);
    if (cy < 0 || cy >= BlockCountY) return Position(-1, -1);
    Position best(-1, -1);
    float bestDist = 0.0f;
    for (int i = cx - 1; i <= cx + 1; ++i) {
        for (int j = cy - 1; j <= cy + 1; ++j) {
            if (i < 0 || i >= BlockCountX || j < 0 || j >= BlockCountY) continue;
            const float dx = GetXPos(static_cast<float>(i)) - x;
            const float dy = GetYPos(static_cast<float>(j)) - y;
            const float d = dx * dx + dy * dy;
            // The first candidate is taken because best is still empty, so the starting bestDist
            // of 0 is never compared. On a tie the earlier cell stays, the one with the lower
            // column, then the lower row.
            if (Cleared(best) || d < bestDist) {
                best = Position(i, j);
                bestDist = d;
            }
        }
    }
    return best;
}

bool GameLogic::CanTouch() const { return m_bAvailable; }

// ---- Touch handlers ----

void GameLogic::OnTouchBegin(const engine::Gesture& g) {
    if (g.isOverGui || g.fingerIndex != 0 || !CanTouch()) return;
    // Cleared before the remaining checks, so a touch they refuse does not leave the previous
    // drag's start cell behind.
    touchBeginPos = Position(-1, -1);
    if (const_cast<GameLogic*>(this)->IsStageFinish() || !IsMoveAble()) return;
    const Position cell = GetBlockByTouch(g.position);
    if (Cleared(cell)) return;
    if (gameArea->CheckGridExchangeAble(cell.x, cell.y)) {
        touchBeginPos = cell;
        m_touchMoveSelectPos = cell;
        m_isValidUserAction = true;
    } else {
        ClearSelected();
    }
}

// Turns a drag into a swap with the direct neighbour. The direction comes from the cell where the
// touch began, and m_isValidUserAction is dropped after the swap, so further movement of the same
// finger starts no second one.
void GameLogic::OnTouchMove(const engine::Gesture& g) {
    if (g.isOverGui || g.fingerIndex != 0 || !CanTouch()) return;
    if (IsStageFinish() || !IsMoveAble() || UsingItem != GameItem::None) return;
    const Position cell = GetBlockByTouch(g.position);
    if (Cleared(cell)) {
        // Clearing the select cell afterwards keeps the nudge from repeating while the finger
        // stays outside, as PlayCantExchangeAnim returns at once for a negative cell.
        PlayCantExchangeAnim(m_touchMoveSelectPos, Position(-1, -1));
        m_touchMoveSelectPos = Position(-1, -1);
        return;
    }
    if (!m_isValidUserAction) return;
    // A drag that left the board and came back has lost its cell, so the first exchangeable cell
    // under the finger becomes the new start. The distance is then 0 and the swap waits for a
    // later move.
    if (Cleared(m_touchMoveSelectPos) || Cleared(touchBeginPos)) {
        if (!gameArea->CheckGridExchangeAble(cell.x, cell.y)) return;
        m_touchMoveSelectPos = cell;
        touchBeginPos = cell;
    }
    if (CellDistance(cell, touchBeginPos) < 1) return;
    const int dx = cell.x - touchBeginPos.x;
    const int dy = cell.y - touchBeginPos.y;
    TDirection dir;
    // The longer axis wins and a tie goes to the vertical one: dx -2 with dy 1 gives Left, dx 1
    // with dy 1 gives Down.
    if (std::abs(dx) > std::abs(dy)) {
        dir = dx > 0 ? TDirection::EDir_Right : TDirection::EDir_Left;
    } else {
        dir = dy > 0 ? TDirection::EDir_Down : TDirection::EDir_Up;
    }
    // One step whatever the drag's length, so a fast finger that skips three cells still swaps
    // with the direct neighbour.
    const Position target = GoTo(m_touchMoveSelectPos, dir, 1);
    if (!GameArea::CheckPosAvailable(target)) {
        PlayCantExchangeAnim(m_touchMoveSelectPos, target);
        m_touchMoveSelectPos = Position(-1, -1);
        return;
    }
    // A refused neighbour leaves the start and the flag as they are, so the same drag can still
    // turn to another side.
    if (!gameArea->CheckGridExchangeAble(target.x, target.y)) {
        PlayCantExchangeAnim(m_touchMoveSelectPos, target);
        return;
    }
    // Drops the cell an earlier tap picked, so that a later tap is not paired with it after this
    // swap.
    SetClickMoveSelectedPos(Position::UnAvailablePos);
    MoveSelected(m_touchMoveSelectPos, target);
    m_touchMoveSelectPos = Position(-1, -1);
    // This also makes OnTouchEnd return early, so lifting the finger after a swap does not count
    // as a tap.
    m_isValidUserAction = false;
}

void GameLogic::OnTouchEnd(const engine::Gesture& g) {
    if (g.isOverGui || g.fingerIndex != 0 || !CanTouch()) return;
    if (!m_isValidUserAction) return;
    const Position cell = GetBlockByTouch(g.position);
    // Lifting the finger in another cell is no tap. Outside the board the cell is (-1,-1), so a
    // start at (3,4) gives 16 + 25 = 41 and ends here; the Cleared test below is reached only when
    // the start was empty too.
    if (CellDistance(cell, touchBeginPos) >= 1) {
        PlayCantExchangeAnim(m_clickMoveSelectPos, cell);
        SetClickMoveSelectedPos(Position::UnAvailablePos);
        m_isValidUserAction = false;
        return;
    }
    if (Cleared(cell)) {
        SetClickMoveSelectedPos(Position::UnAvailablePos);
        return;
    }
    if (UsingItem != GameItem::None) {
        // With a booster armed, ItemInGame_EatLineHor alone keeps the cell as the pick; with
        // another booster the pick is dropped.
        SetClickMoveSelectedPos(UsingItem == GameItem::ItemInGame_EatLineHor ? cell : Position::UnAvailablePos);
        return;
    }
    ClickCell(cell);
}

// Decides what a tap does, in this order: the tutorial's veto, a special that fires in place, a
// swap with the neighbour picked before, or a new pick.
void GameLogic::ClickCell(const Position& cell) {
    GameArea& board = *gameArea;
    if (TutorialLink::Working()) {
        // A running tutorial lets through only the tap on the object its step waits for.
        engine::GameObject* object = GetFtueObj(cell.x, cell.y);
        const TutorialLink::Objects objects{object};
        if (!object || TutorialLink::GetState() != TutorialLink::State::WaitingAction || !TutorialLink::IsFtueObj(objects) ||
            !TutorialLink::IsAction(TutorialLink::ContinueType::ClickObj)) {
            SetClickMoveSelectedPos(Position::UnAvailablePos);
            return;
        }
        TutorialLink::OnEventTrigger(objects);
    }
    LogicBlock* piece = board.GetBlock(cell);
    if (piece && GameRule::ClickAble(piece->element) && !piece->IsEating()) {
        // The special fires in place for one step (a rainbow without a colour to take costs
        // nothing); the tap pick is dropped either way.
        if (IsMoveAble() && TapSpecial(cell)) ++m_acceptedMoves;
        SetClickMoveSelectedPos(Position::UnAvailablePos);
        return;
    }
    // With (4,4) picked, a tap on (4,5) is at distance 1 and swaps; a tap on (5,5) is at distance
    // 2 and only moves the pick there.
    if (!Cleared(m_clickMoveSelectPos) && CellDistance(m_clickMoveSelectPos, cell) == 1) {
        // Copied first, because SetClickMoveSelectedPos overwrites the member before MoveSelected
        // needs the old cell.
        const Position pick = m_clickMoveSelectPos;
        SetClickMoveSelectedPos(Position::UnAvailablePos);
        MoveSelected(pick, cell);
    } else {
        SetClickMoveSelectedPos(cell);
    }
    m_isValidUserAction = false;
}

// Does not pick or swap by itself: that is left to OnTouchEnd and ClickCell. It marks the touch as
// a valid action and hands the cell to an armed booster.
void GameLogic::OnTap(const engine::Gesture& g) {
    if (g.isOverGui || g.fingerIndex != 0 || !CanTouch()) return;
    if (IsStageFinish() || !IsMoveAble()) return;
    const Position cell = GetBlockByTouch(g.position);
    if (Cleared(cell)) return;
    // The WaitingAction state is let through here, as ClickCell judges such a tap against the
    // object its step waits for.
    if (TutorialLink::GetState() == TutorialLink::State::Playing || TutorialLink::GetState() == TutorialLink::State::Pause) return;
    if (UsingItem != GameItem::None) {
        // An armed booster takes the tapped cell as its target.
        SetClickMoveSelectedPos(Position::UnAvailablePos);
        GameTopLink::SelectTarget(cell.x, cell.y);
    }
    m_isValidUserAction = true;
}

void GameLogic::SetClickMoveSelectedPos(const Position& pos) {
    // While the tutorial leads, the pick is not kept and no frame shows.
    if (TutorialLink::GetState() == TutorialLink::State::Playing || TutorialLink::GetState() == TutorialLink::State::Pause) {
        if (m_view) m_view->ShowSelectFrame(false, pos);
        return;
    }
    m_clickMoveSelectPos = pos;
    // A position off the board is how callers drop the pick: it is stored like any other, and the
    // frame is hidden because onBoard is false.
    const bool onBoard = pos.x >= 0 && pos.y >= 0 && gameArea && gameArea->CellExists(pos.x, pos.y);
    if (m_view) m_view->ShowSelectFrame(onBoard, pos);
}

// Nudges a plain piece toward the side where the move failed. It does nothing when no direction
// can be found, which makes it harmless to call with an empty start cell.
void GameLogic::PlayCantExchangeAnim(const Position& blockPos, const Position& toPos) {
    if (blockPos.x < 0 || blockPos.y < 0) return;
    TDirection dir = TDirection::None;
    // For cell (0,0) the off-board mark (-1,-1) is also within one step, so that corner gets its
    // direction from GetDirFromPos and not from the edge tests below.
    if (std::abs(blockPos.x - toPos.x) <= 1 && std::abs(blockPos.y - toPos.y) <= 1) {
        dir = GameUitil::GetDirFromPos(blockPos, toPos);
    } else if (toPos.x == -1 && toPos.y == -1) {
        // The off-board mark no longer tells where the finger left, so the edge the piece stands
        // on stands in for it. At a corner the first match counts, in the order left, top, right,
        // bottom; an inner cell gets no direction.
        if (blockPos.x == BlockXStart) {
            dir = TDirection::EDir_Left;
        } else if (blockPos.y == BlockYStart) {
            dir = TDirection::EDir_Up;
        } else if (blockPos.x == BlockXEnd) {
            dir = TDirection::EDir_Right;
        } else if (blockPos.y == BlockYEnd) {
            dir = TDirection::EDir_Down;
        }
    }
    const char* suffix = nullptr;
    switch (dir) {
        case TDirection::EDir_Up: suffix = "Top"; break;
        case TDirection::EDir_Right: suffix = "Right"; break;
        case TDirection::EDir_Down: suffix = "Down"; break;
        case TDirection::EDir_Left: suffix = "Left"; break;
        default: return;
    }
    LogicBlock* piece = gameArea->GetBlock(blockPos);
    // Pieces of another element give no clip and no sound.
    if (!piece || piece->element != E::Block) return;
    piece->SetTransScale(kBlockScale);
    piece->PlayAnimation(std::string("Fankui_") + suffix);
    GameAudioManager::PlaySound("sound_changefurniture");
}

// ---- The swap animation ----

void GameLogic::ClearSelected() {
    // The y values stay as they were, so a cleared pair has to be recognised by its x.
    m_selectedPos[0].x = -1;
    m_selectedPos[1].x = -1;
}

// Starts the swing only; the board is not asked here. True means the animation began, not that the
// swap is accepted: ProcessMoveBlock finds that out when the time is up and then commits the swap
// or swings back.
bool GameLogic::MoveSelected(const Position& p1, const Position& p2) {
    GameArea& board = *gameArea;
    if (IsStageFinish()) return false;
    // The step count limits Normal stages alone; other stage types pass with no steps left.
    if (board.StageType == stagedata::StageType::Normal && board.leftSteps < 1) return false;
    if (!GameArea::CheckPosAvailable(p1) || !GameArea::CheckPosAvailable(p2)) return false;
    if (TutorialLink::Working()) {
        // A running tutorial lets through only the swap of the two objects its step waits for.
        engine::GameObject* first = GetFtueObj(p1.x, p1.y);
        engine::GameObject* second = GetFtueObj(p2.x, p2.y);
        const TutorialLink::Objects objects{first, second};
        if (!first || !second || TutorialLink::GetState() != TutorialLink::State::WaitingAction ||
            !TutorialLink::IsFtueObj(objects)) {
            return false;
        }
        TutorialLink::OnEventTrigger(objects);
    }
    // One empty side is allowed, as the animation copes with a missing piece. Two empty cells have
    // nothing to move.
    if (!board.GetBlock(p1) && !board.GetBlock(p2)) return false;
    m_selectedPos[0] = p1;
    m_selectedPos[1] = p2;
    timerMoveBlock.Play();
    // Read once per swap, so the way out and a possible way back run over the same length.
    m_exchangeMoveTime = MatchConfig::InstanceOrDefault().MoveTime;
    m_changeBack = false;
    // Reset so that the answer of the previous swap cannot be read as this one's while the pieces
    // are still moving.
    m_lastSwapAnswer = ExchangeReslut::UnAvailableResult;
    PlayExchangeSpeedLine(p1, p2);
    ClearHelpPointOnSwitch(p1, p2);
    return true;
}

// Places both pieces for time t within the swing, from 0 at their own cells to the full length at
// each other's. It only shifts the drawing; the board still holds each piece in its old cell. The
// way back uses the same code with t running down.
void GameLogic::ProcessMoveBlock(const Position& from, const Position& to, float t) {
    GameArea& board = *gameArea;
    // A length of 0 would divide by zero, so 1 second takes its place.
    const float T = m_exchangeMoveTime > 0.0f ? m_exchangeMoveTime : 1.0f;
    const float f = t / T;
    LogicBlock* a = board.GetBlock(from);
    LogicBlock* b = board.GetBlock(to);
    const float mx = static_cast<float>(to.x - from.x) * f * BLOCKWIDTH;
    const float my = static_cast<float>(to.y - from.y) * f * BLOCKHEIGHT;
    const bool firstHalf = f < 0.5f;
    if (a) {
        a->x_move = static_cast<int>(mx);
        a->y_move = static_cast<int>(my);
        // The first piece shrinks a little and recovers: 100 at the start, 99.7 halfway, where
        // both formulas meet, and 100 at the end. The second piece mirrors it with 100.3 halfway.
        const float s = firstHalf ? 100.0f - 0.6f * f : 100.0f - 0.6f + 0.6f * f;
        a->SetTransScale({s, s, 1.0f});
    }
    // The second piece moves the opposite way, but only when both exist and NeedPlayMoveBlock
    // agrees for their elements; otherwise it stays still while the first one moves.
    if (a && b && GameUitil::NeedPlayMoveBlock(a->element, b->element)) {
        b->x_move = -static_cast<int>(mx);
        b->y_move = -static_cast<int>(my);
        const float s = firstHalf ? 100.0f + 0.6f * f : 100.0f + 0.6f - 0.6f * f;
        b->SetTransScale({s, s, 1.0f});
    }
}

// Drives the swing that MoveSelected starts. While time is left it only places the pieces;
// afterwards it asks the board about the swap and either commits it or runs the same swing
// backwards.
void GameLogic::ProcessMoveBlock() {
    if (timerMoveBlock.GetState()) return;
    // The timer counts milliseconds and the config seconds: 250 becomes 0.25.
    const float t = static_cast<float>(timerMoveBlock.GetTime()) * 0.001f;
    const float T = m_exchangeMoveTime;
    const Position p1 = m_selectedPos[0];
    const Position p2 = m_selectedPos[1];
    if (t <= T) {
        if (GameArea::CheckPosAvailable(p1) && GameArea::CheckPosAvailable(p2)) {
            // On the way back the time is mirrored: with a length of 0.3, 0.1 seconds in shows the
            // pieces as they stood at 0.2 on the way out.
            ProcessMoveBlock(p1, p2, m_changeBack ? T - t : t);
        }
        return;
    }
    // Stopped before the checks, so an early return below leaves no finished swing to be handled
    // again. A refused swap starts it anew.
    timerMoveBlock.Stop();
    GameArea& board = *gameArea;
    if (!GameArea::CheckPosAvailable(p1) || !GameArea::CheckPosAvailable(p2)) return;
    LogicBlock* a = board.GetBlock(p1);
    LogicBlock* b = board.GetBlock(p2);
    if (!a && !b) return;
    // Puts a piece exactly on its cell. The last animated step may fall short of the end, and an
    // offset left over would draw the piece beside its cell.
    const auto rest = [](LogicBlock* piece) {
        if (!piece) return;
        piece->x_move = 0;
        piece->y_move = 0;
        piece->SetTransScale(kBlockScale);
    };
    // The swing back is over. The board has already refused this swap, so it is not asked again.
    if (m_changeBack) {
        m_changeBack = false;
        rest(a);
        rest(b);
        ClearSelected();
        return;
    }
    board.CurTime = Timer::s_currentGameTime;
    ExchangeReslut r = board.CanExchange(p1, p2, false);
    m_lastSwapAnswer = r;
    // The game may have left the Playing state during the swing, so an allowed swap is still
    // turned back then; the same goes for an answer with the direction EDir_InSitu.
    if (r.result && r.GetDir() != TDirection::EDir_InSitu && m_gameFlow == TGameFlow::EGameState_Playing) {
        // The offsets go before ProcessExchange, since they were measured from the old cells.
        rest(a);
        rest(b);
        ++m_acceptedMoves;
        board.ProcessExchange(r);
        ClearSelected();
        return;
    }
    // Refused: the same timer runs again with the pair still selected, because the way back needs
    // both cells. No move is counted.
    timerMoveBlock.Play();
    PlayExchangeSpeedLine(p1, p2);
    m_changeBack = true;
    GameAudioManager::PlaySound("sound_exchange_faile");
}

// ---- Hint timing ----

void GameLogic::PlayIdleHelpAnimation() {
    // A last hint time of exactly 0 keeps the hint from showing.
    if (m_gameFlow != TGameFlow::EGameState_Playing || m_lastHelpTime == 0.0f) return;
    if (!IsNothingMoving(false) || !IsMoveAble()) return;
    const MatchConfig& cfg = MatchConfig::InstanceOrDefault();
    // The clip's own length is added to the pause, since m_lastHelpTime marks the start of the
    // last hint: a pause of 5 and a clip of 2 bring the next one after 7 seconds.
    if (Timer::s_currentGameTime <= m_lastHelpTime + cfg.ShowHelpTimeInterval + cfg.ShowHelpAnimDuration) return;
    if (UsingItem != GameItem::None || !m_help.result) return;
    m_lastHelpTime = Timer::s_currentGameTime;
    ShowHelpAnim();
}

void GameLogic::ShowHelpAnim() {
    if (!m_help.result || !m_help.helplist) return;
    ++m_helpAnimCount;
    Position moving(-1, -1);
    if (m_help.action == ExchangeReslut::ExchangeAction::P1_To_P2) moving = m_help.p2;
    if (m_help.action == ExchangeReslut::ExchangeAction::P2_To_P1) moving = m_help.p1;
    const TDirection dir = m_help.GetDir();
    // A copy, because ClearHelpPointOnSwitch may reset m_help before the delayed function below
    // runs with these cells.
    const std::vector<Position> cells = *m_help.helplist;
    for (const Position& c : cells) {
        LogicBlock* piece = GameArea::CheckPosAvailable(c) ? gameArea->GetBlock(c) : nullptr;
        if (!piece) continue;
        piece->PlayAnimation("OutLine");
        if (c == moving) {
            switch (dir) {
                case TDirection::EDir_Up: piece->PlayAnimation("Help_Up"); break;
                case TDirection::EDir_Right: piece->PlayAnimation("Help_Right"); break;
                case TDirection::EDir_Down: piece->PlayAnimation("Help_Down"); break;
                case TDirection::EDir_Left: piece->PlayAnimation("Help_Left"); break;
                default: break;
            }
        } else {
            piece->PlayAnimation("Help_Scale");
        }
    }
    const float duration = MatchConfig::InstanceOrDefault().ShowHelpAnimDuration;
    Timer::AddDelayFunc(duration, [this, cells] {
        for (const Position& c : cells) {
            // The pieces are looked up again by cell, as the ones that played the hint may have
            // moved or gone by now.
            LogicBlock* piece = GameArea::CheckPosAvailable(c) ? gameArea->GetBlock(c) : nullptr;
            if (piece && piece->element != E::Cage && piece->element != E::GrowGrass) piece->PlayAnimation("Idle");
        }
    });
}

// Called when a swap starts. If the swap touches one of the two cells the hint wants exchanged,
// the hint's clips are stopped on all its pieces. The hint itself is forgotten after any swap.
void GameLogic::ClearHelpPointOnSwitch(const Position& p1, const Position& p2) {
    if (m_help.result && m_help.helplist) {
        const auto& list = *m_help.helplist;
        const auto inList = [&list](const Position& p) { return std::find(list.begin(), list.end(), p) != list.end(); };
        const auto isPair = [this](const Position& p) { return p == m_help.p1 || p == m_help.p2; };
        if ((inList(p1) && isPair(p1)) || (inList(p2) && isPair(p2))) {
            for (const Position& c : list) {
                LogicBlock* piece = GameArea::CheckPosAvailable(c) ? gameArea->GetBlock(c) : nullptr;
                if (!piece) continue;
                piece->StopAnim();
                // Cage and GrowGrass are left out here as they are when ShowHelpAnim returns its
                // pieces to Idle.
                if (piece->element != E::Cage && piece->element != E::GrowGrass) piece->RefreshOrder(c.y, 0);
            }
        }
    }
    if (m_help.result) {
        // The waiting time starts over with the swap, and no hint shows until m_help holds a new
        // result.
        m_lastHelpTime = Timer::s_currentGameTime;
        m_help = ExchangeReslut::UnAvailableResult;
    }
}
