// Executing an accepted swap: what two specials do together, what a special swapped with a plain
// piece does, the step it costs; and the board-wide effects of specials (line sweeps, bomb areas,
// rainbow sweeps, the double rainbow), all made as timed eat commands whose start delays come
// from the match setting record.

#include <array>
#include <cmath>
#include <cstdlib>

#include "board/BoardGeometry.h"
#include "board/GameArea.h"
#include "board/GameRule.h"
#include "board/GameUitil.h"
#include "board/obstacles/ObstacleTable.h"
#include "framework/settings/records/MatchConfig.h"

namespace {

using E = GameElements;

// ProcessExchange moves the two pieces, picks one effect from their elements and then spends the
// step. The effects work through eat commands with start delays; when such a command sets off a
// special, ProcessBomb runs that special's own effect, which queues further commands, and so a
// chain grows. Each command carries an action position that tells which action it belongs to.
// Sweeps and the double bomb raise m_bowTieDelayTime to their last hit and do not lower it, which
// holds back the timed checks that OnExchangeSuccess arms.
const MatchConfig& Config() { return MatchConfig::InstanceOrDefault(); }

bool IsLine(GameElements e) { return e == E::LineHorizontal || e == E::LineVertical; }

// The angle in degrees (0 to 360) of the direction between two cells as drawn: views negate y.
float DrawnAngle(const Position& from, const Position& to) {
    // Rows grow downwards on the board, so dy is negated to match the picture. A step to the right
    // gives 0, one row up gives 90, left gives 180, and one row down gives -90, which becomes 270.
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = -(static_cast<double>(to.y) - from.y);
    double deg = std::atan2(dy, dx) * 180.0 / 3.14159265358979323846;
    if (deg < 0.0) deg += 360.0;
    return static_cast<float>(deg);
}

}  // namespace

// ---- Executing a swap ----

void GameArea::ProcessExchange(const ExchangeReslut& r) {
    ProcessExchange(r.p1, r.p2, r.p1Element, r.p2Element, r.action, r.result, r.helplist, r.gen);
}

void GameArea::ProcessExchange(const Position& p1, const Position& p2, GameElements p1Element,
                               GameElements p2Element, ExchangeReslut::ExchangeAction /*action*/, bool result,
                               const std::optional<std::vector<Position>>& /*helplist*/, GameElements /*gen*/) {
    // A refused swap or an unavailable cell ends here, before the pieces move and before a step is
    // spent.
    if (!result) return;
    if (!CheckPosAvailable(p1) || !CheckPosAvailable(p2)) return;
    const GameElements a = p1Element;
    const GameElements b = p2Element;
    const MatchConfig& cfg = Config();
    BoardPlayHost& play = PlayHost();

    // Stays set until OnDropEnd settles the board in play, so the once-per-step work there is done
    // for this swap after all its cascades.
    m_stepChange = true;
    TryExchange(p1, p2);
    // From here p1 holds b's piece and p2 holds a's piece.
    LogicBlock* atP1 = GetBlock(p1);
    LogicBlock* atP2 = GetBlock(p2);

    // A rainbow makes a combination with any partner, a bomb only with another special. Later
    // choices must use a and b, because both pieces read as Block once they have been disarmed.
    const bool combination = a == E::Rainbow || b == E::Rainbow || (GameRule::IsBomb(a) && GameRule::IsBomb(b));
    if (combination) {
        StopDropping = true;
        // Hitting the pair later fires nothing: the combination's own effect does the work.
        if (atP1) atP1->SetElement(E::Block, false);
        if (atP2) atP2->SetElement(E::Block, false);
    }

    if (a == E::Rainbow || b == E::Rainbow) {
        play.AddRainbowToSpecialCount();
        // The rainbow's cell after the swap, and its partner's.
        const Position rainbowCell = a == E::Rainbow ? p2 : p1;
        const Position otherCell = a == E::Rainbow ? p1 : p2;
        const GameElements other = a == E::Rainbow ? b : a;
        LogicBlock* otherPiece = GetBlock(otherCell);
        TBlockColor c = TBlockColor::None;
        if (a == E::Rainbow && b == E::Rainbow) {
            if (atP1) atP1->SetVisible(false);
            if (atP2) atP2->SetVisible(false);
            CreateEatCommand(p1, p1, E::None).SetHitBy(HitType::DoubleRainbow).StartDelay(cfg.RainbowEatDelayTime).Start();
            DoubleRainbowEat(p2, p1, false);
        } else if (GameRule::IsBomb(other)) {
            c = GetMaxColor();
            // The partner is a plain Block by now. Painting it with the chosen colour before
            // RainbowEat scans the board lets it become one of the targets that turn into the
            // special.
            if (otherPiece) otherPiece->color = c;
            RainbowEat(c, rainbowCell, other, 0.0f);
        } else {
            c = otherPiece ? otherPiece->color : TBlockColor::None;
            RainbowEat(c, rainbowCell, E::None, 0.0f);
        }
        if (LogicBlock* rainbow = GetBlock(rainbowCell)) {
            rainbow->SetVisible(false);
            // Coloured only after RainbowEat has chosen its targets; as a Block of colour c the
            // rainbow's piece could otherwise be picked as a target too.
            rainbow->color = c;
        }
        CreateEatCommand(rainbowCell, rainbowCell, E::None)
            .SetHitBy(HitType::Rainbow)
            .StartDelay(cfg.RainbowEatDelayTime)
            .Start();
    } else if (GameRule::IsBomb(a) && GameRule::IsBomb(b)) {
        // The hit types are crossed because the pieces have changed places: p1 now holds b's
        // piece. Both commands share p1 as their action position.
        CreateEatCommand(p1, p1, E::None).SetHitBy(GameRule::GetHitType(b)).Start();
        CreateEatCommand(p2, p1, E::None).SetHitBy(GameRule::GetHitType(a)).Start();
        if (atP1) atP1->SetVisible(false);
        if (atP2) atP2->SetVisible(false);
        const bool vertical = p1.x == p2.x;
        // The fly bomb is tested first, so paired with a bomb or a line it carries that element
        // and does not reach the branches below. With two fly bombs carried is FlyBomb itself, and
        // three are collected where other pairs collect one.
        if (a == E::FlyBomb || b == E::FlyBomb) {
            const GameElements carried = a == E::FlyBomb ? b : a;
            play.StartFlyBombs(p2, 0.0f, true, carried);
            play.CollectImmediate(p2.x, p2.y, carried == E::FlyBomb ? 3 : 1, E::FlyBomb, TBlockColor::None, 0.0f);
        } else if (a == E::Bomb && b == E::Bomb) {
            play.PlayBoardEffect("Effect_DoubleBomb_Ani", p2, "sound_bombbomb", 0.0f, 0.0f);
            // Range 4 as a square reaches up to 9 by 9 cells around p2. The returned time of the
            // last hit makes the timed checks wait for the whole blast.
            const float last = BombSquare("Effect_DoubleBomb", p2, p2, 4, 8, 1.5f, 0.0f, true, true);
            m_bowTieDelayTime = std::max(m_bowTieDelayTime, last);
        } else if (a == E::Bomb || b == E::Bomb) {
            std::string name;
            // The name depends on which piece came from p1 and on the line's direction. A vertical
            // line at p1 swapped downwards with a bomb gives Effect_attack_BombLineVAndBomb and
            // then the ending _V.
            if (b == E::Bomb) {
                name = a == E::LineVertical ? "Effect_attack_BombLineVAndBomb" : "Effect_attack_BombLineHAndBomb";
            } else {
                name = b == E::LineVertical ? "Effect_attack_BombAndBombLineV" : "Effect_attack_BombAndBombLineH";
            }
            const TDirection dir = GameUitil::GetDirFromPos(p1, p2);
            if (dir == TDirection::EDir_Up || dir == TDirection::EDir_Down) name += "_V";
            play.PlayBoardEffect(name, p2, "sound_bombline", 0.0f, 0.0f);
            play.PlayBoardEffect("Effect_BombAndBombLine_Exchange", p2, "", vertical ? 90.0f : 0.0f, 0.0f);
            EatALLDirLine(p2, 0.58f);
        } else if (IsLine(a) && IsLine(b)) {
            // Two lines clear one row and one column through p2 whatever their own directions, so
            // two horizontal ones still make a cross.
            LineCross1(p2, 0.0f);
        }
    } else if (GameRule::IsBomb(a) || GameRule::IsBomb(b)) {
        // The special fires in the cell it moved to; the plain piece may match where it arrived.
        const GameElements special = GameRule::IsBomb(a) ? a : b;
        const Position specialCell = GameRule::IsBomb(a) ? p2 : p1;
        const Position plainCell = GameRule::IsBomb(a) ? p1 : p2;
        // This hit is what sets the special off, through ProcessBomb. The action position is p1 in
        // both cases, so it differs from the hit cell only when the special moved to p2.
        CreateEatCommand(specialCell, p1, E::None).SetHitBy(GameRule::GetHitType(special)).Start();
        Match3(plainCell);
    } else {
        // Both ends are tried, since one swap can complete a line at each.
        Match3(p1);
        Match3(p2);
    }

    // Compared before the step is taken off, so it holds for a swap made with the full count of
    // steps.
    if (leftSteps == TotalStep) play.ResetStandard();
    LeftSteps(leftSteps - 1);
    if (combination) play.PlayStepEffect();
    // Update lets pieces fall only while both of these flags are clear, so they are released after
    // all the commands of the swap are queued.
    StartWithoutDrop = false;
    StopDropping = false;
    if (a == E::None || b == E::None) {
        TryEatFruit(p1.x, p1.y);
        TryEatFruit(p2.x, p2.y);
    }
    OnExchangeSuccess();
}

void GameArea::OnExchangeSuccess() {
    if (m_stepChange) {
        // Counting afresh on each step also arms again the mechanisms that Update disarmed after
        // their last check.
        obstacles::ObstacleRules<StageData::NeonBox>::SetChangeColor(*this, NeonBoxes);
        hasChess = GetElementCount(E::Chess, TBlockColor::None) > 0;
        hasBowTie = GetElementCount(E::BowTieBox, TBlockColor::None) > 0;
        hasLantern = GetElementCount(E::Lantern, TBlockColor::None) > 0;
        hasMoleBox = GetElementCount(E::MoleBox, TBlockColor::None) > 0;
    }
    if (hasLantern) {
        for (int x = 0; x < kCountX; ++x) {
            for (int y = 0; y < kCountY; ++y) {
                LogicBlock* piece = m_blocks[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
                if (piece && piece->element == E::Lantern) piece->hasinStep = false;
            }
        }
        // A countdown of 2 lets one eligible frame of Update pass, going from 2 to 1, and runs the
        // check on the next.
        checkLantern = 2;
    }
    if (hasMoleBox) {
        obstacles::ObstacleRules<StageData::MoleBox>::ChangeMoleBox(*this, moleBox);
        checkMoleBox = 2;
    }
    if (hasChess) checkChessStep = 2;
    if (hasBowTie) checkBowTie = 2;
}

// ---- Special effects ----

void GameArea::EatDirLine(const Position& eatPos, const Position& actionPos, float startDelay, float intervalTime,
                          TDirection dir) {
    // Number of cells between eatPos and the board's edge, with eatPos itself left out. With 3
    // cells to the right, a start delay of 0.1 and an interval of 0.05, the hits start at 0.15,
    // 0.2 and 0.25.
    int a = 0;
    switch (dir) {
        case TDirection::EDir_Down: a = BoardArea::BlockYEnd - eatPos.y; break;
        case TDirection::EDir_Up: a = eatPos.y - BoardArea::BlockYStart; break;
        case TDirection::EDir_Left: a = eatPos.x - BoardArea::BlockXStart; break;
        case TDirection::EDir_Right: a = BoardArea::BlockXEnd - eatPos.x; break;
        default: a = 0; break;
    }
    // A start beyond the edge gives a negative distance, which is turned into no cells at all.
    a = std::max(a, 0);
    for (int i = 1; i <= a; ++i) {
        const Position cell = BoardGeometry::GoTo(eatPos, dir, i);
        CreateEatCommand(cell, actionPos, E::None)
            .SetHitBy(HitType::LineBomb)
            .SetFromPos(eatPos)
            .StartDelay(startDelay + static_cast<float>(i) * intervalTime)
            .EndDelay(0.2f)
            .Start();
    }
    // The maximum keeps a longer wait that another sweep has already asked for.
    m_bowTieDelayTime = std::max(m_bowTieDelayTime, startDelay + static_cast<float>(a) * intervalTime);
}

// Sends no command for eatPos itself. ProcessBomb calls this for a line piece that is already
// being eaten, so its own cell needs no second hit.
void GameArea::EatLineHorizontal(const Position& eatPos, const Position& actionPos, float delay) {
    const float interval = Config().EatLineEffectInterval;
    EatDirLine(eatPos, actionPos, delay, interval, TDirection::EDir_Left);
    EatDirLine(eatPos, actionPos, delay, interval, TDirection::EDir_Right);
    PlayHost().LineBombEffect(E::LineHorizontal, GameUitil::GetEatAudioStr(E::LineHorizontal, 1), eatPos.x, eatPos.y,
                              delay);
}

void GameArea::EatLineVertical(const Position& eatPos, const Position& actionPos, float delay) {
    const float interval = Config().EatLineEffectInterval;
    EatDirLine(eatPos, actionPos, delay, interval, TDirection::EDir_Up);
    EatDirLine(eatPos, actionPos, delay, interval, TDirection::EDir_Down);
    PlayHost().LineBombEffect(E::LineVertical, GameUitil::GetEatAudioStr(E::LineVertical, 1), eatPos.x, eatPos.y,
                              delay);
}

void GameArea::LineCross1(const Position& startPos, float dely) {
    const float interval = Config().EatLineEffectInterval;
    for (TDirection dir : {TDirection::EDir_Right, TDirection::EDir_Left, TDirection::EDir_Up, TDirection::EDir_Down}) {
        EatDirLine(startPos, startPos, dely, interval, dir);
    }
    // The four sweeps begin one cell away from the centre, so the centre needs this hit of its
    // own.
    CreateEatCommand(startPos, startPos, E::None).SetHitBy(HitType::LineBomb).StartDelay(dely).Start();
    PlayHost().LineBombEffect(E::LineHorizontal, GameUitil::GetEatAudioStr(E::LineHorizontal, 1), startPos.x,
                              startPos.y, dely);
    PlayHost().LineBombEffect(E::LineVertical, GameUitil::GetEatAudioStr(E::LineVertical, 1), startPos.x, startPos.y,
                              dely);
}

// Sweeps up to three rows and three columns around eatPos. A lane is skipped whole when its middle
// cell is unavailable, so fewer lanes run beside the board's edge or a gap.
void GameArea::EatALLDirLine(const Position& eatPos, float delay) {
    const MatchConfig& cfg = Config();
    const float d = cfg.Line_Bomb_EffectStartDelay + delay;
    const float interval = cfg.Line_Bomb_EffectInterval;
    BoardPlayHost& play = PlayHost();
    for (int i = -1; i <= 1; ++i) {
        const Position row(eatPos.x, eatPos.y + i);
        if (CheckPosAvailable(row)) {
            play.AddGridFlash(row.x, row.y, d);
            EatDirLine(row, row, d, interval, TDirection::EDir_Right);
            EatDirLine(row, row, d, interval, TDirection::EDir_Left);
            CreateEatCommand(row, row, E::None).StartDelay(d).Start();
            play.LineBombEffect(E::LineHorizontal, "sound_bombandline", row.x, row.y, d);
        }
        const Position column(eatPos.x + i, eatPos.y);
        if (CheckPosAvailable(column)) {
            play.AddGridFlash(column.x, column.y, d);
            EatDirLine(column, column, d, interval, TDirection::EDir_Up);
            EatDirLine(column, column, d, interval, TDirection::EDir_Down);
            // The centre was hit by its row lane already.
            if (i != 0) CreateEatCommand(column, column, E::None).StartDelay(d).Start();
            play.LineBombEffect(E::LineVertical, "", column.x, column.y, d);
        }
    }
}

// Hits cells in rings, one interval apart. With square the distance is the larger of dx and dy,
// otherwise their sum, which gives a diamond. At range 2 the offset (2, 1) has distance 2 in the
// square and is hit after two intervals; in the diamond it has distance 3 and is left out.
float GameArea::BombSquare(const std::string& effect, const Position& eatPos, const Position& actionPos, int eatRange,
                           int impactRange, float startDelay, float endDelay, bool eatSelf, bool square) {
    const float interval = Config().BombEffectInterval;
    if (eatSelf) {
        CreateEatCommand(eatPos, actionPos, E::None)
            .SetHitBy(HitType::Bomb)
            .StartDelay(startDelay)
            .EndDelay(endDelay)
            .Start();
    }
    float latest = startDelay;
    for (int i = eatPos.x - eatRange; i <= eatPos.x + eatRange; ++i) {
        for (int j = eatPos.y - eatRange; j <= eatPos.y + eatRange; ++j) {
            const Position cell(i, j);
            if (cell == eatPos || !cell.IsRealAvailable()) continue;
            const int dx = std::abs(i - eatPos.x);
            const int dy = std::abs(j - eatPos.y);
            const int distance = square ? std::max(dx, dy) : dx + dy;
            const float at = startDelay + interval * static_cast<float>(distance);
            // Taken before the diamond test, so for a diamond the returned time also covers
            // available corners that are not hit: at range 2 the offset (2, 2) counts as 4
            // intervals.
            latest = std::max(latest, at);
            if (!square && distance > eatRange) continue;
            CreateEatCommand(cell, actionPos, E::None)
                .SetHitBy(HitType::Bomb)
                .SetFromPos(eatPos)
                .StartDelay(at)
                .EndDelay(endDelay)
                .Start();
        }
    }
    std::string sound;
    if (effect == "Effect_DoubleBomb") {
        sound = "sound_bigbomb";
    } else if (effect == "EatEffect_Bomb") {
        sound = "sound_bomb";
    } else if (effect == "Effect_FlyBomb_Start") {
        sound = "sound_bomb_fly";
    }
    PlayHost().BombExplodeEffect(effect, sound, eatPos.x, eatPos.y, eatRange, impactRange, startDelay);
    return latest;
}

// Counts only pieces that can match, and ties go to the lowest number because the comparison is
// strict: 7 pieces each of colours 2 and 4 give 2. With nothing to count the result is the colour
// of value 0.
TBlockColor GameArea::GetMaxColor() {
    std::array<int, ToInt(TBlockColor::MaxCount)> count{};
    for (int x = BoardArea::BlockXStart; x <= BoardArea::BlockXEnd; ++x) {
        for (int y = BoardArea::BlockYStart; y <= BoardArea::BlockYEnd; ++y) {
            const LogicBlock* piece = GetBlock(x, y);
            if (!piece || !piece->MatchAble(x, y)) continue;
            const int c = ToInt(piece->color);
            // Keeps the index inside the array, whose last slot is MaxCount - 1.
            if (c >= 1 && c < ToInt(TBlockColor::MaxCount)) ++count[static_cast<std::size_t>(c)];
        }
    }
    int best = 0;
    int bestCount = 0;
    for (int c = 1; c <= ColorCount && c < ToInt(TBlockColor::MaxCount); ++c) {
        if (count[static_cast<std::size_t>(c)] > bestCount) {
            best = c;
            bestCount = count[static_cast<std::size_t>(c)];
        }
    }
    // Preset colour-6 pieces on a stage of five colours or fewer win only when strictly more.
    if (ColorCount <= 5 && count[6] > bestCount) best = 6;
    return static_cast<TBlockColor>(best);
}

void GameArea::RainbowEffect(const Position& startPos, float delay) {
    PlayHost().PlayBoardEffect("Effect_Rainbow_Icon", startPos, GameUitil::GetEatAudioStr(E::Rainbow, 1), 0.0f, delay);
}

// Works in two passes. The first fires a line at each target and learns when it arrives; the
// second turns those times into hits. The target list is complete before any piece is changed, so
// changes made by the second pass cannot alter the choice.
void GameArea::RainbowEat(TBlockColor color, const Position& startPos, GameElements special, float startDelay) {
    const MatchConfig& cfg = Config();
    RainbowEffect(startPos, startDelay);

    // Targets, columns outer and rows inner, and the hit delay of each.
    std::array<Position, StageLayout::CellCount> targets{};
    std::array<float, StageLayout::CellCount> hitDelay{};
    std::array<float, StageLayout::CellCount> collectDelay{};
    int n = 0;
    if (color != TBlockColor::None) {
        for (int x = BoardArea::BlockXStart; x <= BoardArea::BlockXEnd; ++x) {
            for (int y = BoardArea::BlockYStart; y <= BoardArea::BlockYEnd; ++y) {
                const LogicBlock* piece = GetBlock(x, y);
                if (piece && piece->MatchAble(x, y) && piece->color == color && n < StageLayout::CellCount) {
                    targets[static_cast<std::size_t>(n++)] = Position(x, y);
                }
            }
        }
    }
    const bool makesSpecial = special != E::None;
    float lastS = 0.0f;
    for (int k = 0; k < n; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // The lines are spread over RainbowLineFireTime however many there are: at 0.6 with three
        // targets they leave at 0, 0.2 and 0.4 after the first delay. Without targets the loop
        // does not run, so n is not 0 in the division.
        const float f = cfg.RainbowLineFireDelay + cfg.RainbowLineFireTime / static_cast<float>(n) * static_cast<float>(k) +
                        startDelay;
        const float g = PlayHost().PlayRainbowLineEffect(startPos, targets[i], makesSpecial, f, startDelay);
        lastS = g + cfg.RainbowEatDelayTime;
        hitDelay[i] = lastS;
        collectDelay[i] = f + cfg.RainbowLineFireDelay;
    }
    for (int k = 0; k < n; ++k) {
        const auto i = static_cast<std::size_t>(k);
        GameElements specialK = special;
        // Plain hits and bombs wait for the final target's time and go off together, which is why
        // this needs a second loop after lastS is known. Lines and fly bombs go off one after
        // another instead, each at its own arrival plus k intervals.
        float delay = lastS;
        if (IsLine(special)) {
            // Targets alternate between the two directions, starting with a vertical line,
            // whichever line the rainbow was swapped with.
            specialK = k % 2 == 0 ? E::LineVertical : E::LineHorizontal;
            delay = hitDelay[i] + cfg.RainbowToLineBombInterval * static_cast<float>(k);
        } else if (special == E::FlyBomb) {
            delay = hitDelay[i] + cfg.RainbowToFlyBombInterval * static_cast<float>(k);
        }
        RainbowEatBlock(targets[i], startPos, specialK, delay, collectDelay[i]);
    }
    const float duration = (n > 0 ? lastS : 0.0f) + startDelay + cfg.EatTime;
    PlayHost().SetSpecialEffectState(TSpecialEffect::EEatAColor, duration, 0.0f);
}

void GameArea::RainbowEatBlock(const Position& pos, const Position& startPos, GameElements special, float delay,
                               float collectDelay) {
    if (special != E::None) {
        if (LogicBlock* piece = GetBlock(pos)) {
            if (piece->element == E::Block) {
                // The plain piece has to be collected here, because it becomes a special on the
                // spot and the later hit will find that special instead of a Block.
                PlayHost().CollectImmediate(pos.x, pos.y, 1, E::Block, piece->color, delay);
                Host().AddCollect(pos.x, pos.y, E::Block, piece->color, collectDelay, {});
            }
            piece->SetElement(special, false);
        }
    }
    // The bombs one rainbow makes share its action position, so each cell is hit once by them.
    const Position action = special == E::Bomb ? startPos : pos;
    CreateEatCommand(pos, action, E::None).SetHitBy(HitType::Rainbow).SetFromPos(startPos).StartDelay(delay).Start();
}

// Sends a wave over every cell with grid data, whether or not it holds a piece. For a swap the
// centre is the midpoint: (4, 5) and (5, 5) give (4.5, 5), so cell (7, 5) waits the base delay
// plus 2.5 intervals. With doubleCauseSuper the wave starts at startPos and the swap's own effect
// is not played.
void GameArea::DoubleRainbowEat(const Position& startPos, const Position& exchangePos, bool doubleCauseSuper) {
    const MatchConfig& cfg = Config();
    double cx = startPos.x;
    double cy = startPos.y;
    if (!doubleCauseSuper) {
        PlayHost().PlayBoardEffect("Effect_DoubleRainbow", startPos, "sound_doublerainbow",
                                   DrawnAngle(startPos, exchangePos) + 90.0f, 0.0f);
        cx = (startPos.x + exchangePos.x) / 2.0;
        cy = (startPos.y + exchangePos.y) / 2.0;
    }
    float latest = 0.0f;
    for (int x = BoardArea::BlockXStart; x <= BoardArea::BlockXEnd; ++x) {
        for (int y = BoardArea::BlockYStart; y <= BoardArea::BlockYEnd; ++y) {
            if (!HasGridDatas(x, y, false)) continue;
            const double distance = std::hypot(x - cx, y - cy);
            const float delay = cfg.DoubleRainbowEatDelay + static_cast<float>(distance) * cfg.DoubleRainbowEatInterval;
            latest = std::max(latest, delay);
            CreateEatCommand(Position(x, y), startPos, E::None)
                .SetHitBy(HitType::DoubleRainbow)
                .StartDelay(delay)
                .Start();
        }
    }
    PlayHost().SetSpecialEffectState(TSpecialEffect::EEatAColor, latest + cfg.EatTime, 0.0f);
}

// ---- Firing an eaten special ----

void GridEatingCommand::ProcessBomb() {
    if (!IsUnAvailable() && m_area) m_area->ProcessBomb(*this);
}

void GameArea::ProcessBomb(GridEatingCommand& cmd) {
    const LogicBlock* block = cmd.Block();
    if (!block) return;
    const Position eat = cmd.GetEatPos();
    const bool byRainbow = cmd.GetHitBy() == HitType::Rainbow;
    // The piece's present element decides, so a combined pair that ProcessExchange turned into
    // Block ends in the default case and fires nothing.
    switch (block->element) {
        case E::LineHorizontal: EatLineHorizontal(eat, eat, 0.0f); break;
        case E::LineVertical: EatLineVertical(eat, eat, 0.0f); break;
        case E::Bomb:
            // A bomb made by a rainbow passes on the action position that RainbowEatBlock gave it,
            // shared with its sister bombs, and returns without a command for what lies under it.
            // The bomb's own cell is left out of the blast because it is already being eaten.
            BombSquare("EatEffect_Bomb", eat, byRainbow ? cmd.GetActionPos() : eat, 2, 2, 0.1f, 0.0f, false, true);
            if (byRainbow) return;
            break;
        case E::Rainbow: RainbowEat(GetMaxColor(), eat, E::None, 0.0f); break;
        case E::FlyBomb: PlayHost().StartFlyBombs(eat, 0.0f, !byRainbow, E::None); break;
        default: return;
    }
    // The special's own explosion also hits what lies under it, as an action of its own.
    if (eat != cmd.GetActionPos()) cmd.SendUnderGridCommand(eat);
}
