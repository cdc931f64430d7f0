#pragma once
// The rule side of a board piece: whatever stands in the block layer of a cell (a plain block, a
// special, or an obstacle that lives in the block layer). The board keeps at most one piece per
// cell and recycles pieces through its pool.
//
// LogicBlock holds everything the board rules read and write about a piece: element, colour,
// state, hp, the hit that is eating it, the drawing offsets of a fall, the element caged inside
// it, its identity and whether it is in use. Its view operations are virtual and do nothing
// here; the piece view class derives from it, fills them and, in its own MakeFree and
// MakeActive, releases or prepares its view before calling the versions here.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "level/LevelTypes.h"
#include "level/Position.h"

class GameArea;

namespace engine {
class GameObject;
}  // namespace engine

enum class BlockState : int {
    Normal = 0,
    Moving = 1,
    MovingEnd = 2,
    Eating = 3,
    GenerateBomb = 4,
    Merging = 5,
    ChangingElement = 6,
    Destorying = 7,
    Destory = 8,
};

class LogicBlock {
public:
    LogicBlock();
    virtual ~LogicBlock() = default;
    LogicBlock(const LogicBlock&) = delete;
    LogicBlock& operator=(const LogicBlock&) = delete;

    // The last identity handed out; a piece gets a new one each time it is freed.
    static inline int CurBlockID = 1;

    GameArea* area = nullptr;
    BlockState m_state = BlockState::Normal;
    TBlockColor color = TBlockColor::None;
    GameElements element = GameElements::Block;
    HitType hitBy = HitType::None;
    int targetY = -1;
    int hp = 1;
    float eatDuration = 0.0f;
    Position droppingFrom = Position::UnAvailablePos;
    float dropingStartTime = 0.0f;
    int x_move = 0;
    int y_move = 0;
    bool fixedColor = false;
    int genStep = -1;
    int hitStep = -1;

    // Identity, renewed each time the piece is freed; eat commands compare it to notice reuse.
    int id = 0;
    // The element waiting inside this one (the content of an ice cage), its hp and colour.
    GameElements subElement = GameElements::None;
    int subElementHp = 0;
    TBlockColor subElementColor = TBlockColor::None;
    bool hasCollectItem = false;
    // Lantern flag owned by the board rules.
    bool hasinStep = false;
    std::vector<TBlockColor> usedColorList;
    // The element the piece had before its last TryChangeElement.
    GameElements m_changedElement = GameElements::None;
    // In play: between MakeActive and MakeFree.
    bool m_using = true;

    BlockState curState() const { return m_state; }
    void curState(BlockState state) { m_state = state; }
    GameElements Element() const { return element; }
    // Sets the element; with `refresh` the view is rebuilt for it.
    void SetElement(GameElements value, bool refresh);

    bool IsEating() const { return m_state == BlockState::Eating; }
    bool IsDroping() const { return m_state == BlockState::Moving || m_state == BlockState::MovingEnd; }
    bool IsChanging() const { return m_state == BlockState::ChangingElement; }

    // Questions about the piece standing in (x, y) of its board; false without a board.
    bool DropDownAble(int x, int y) const;
    bool ExchangeAble(int x, int y) const;
    bool MatchAble(int x, int y) const;

    // Once hp is gone, the piece becomes its caged element (new view, the caged colour and hp);
    // true when it changed.
    bool TryChangeElement();
    GameElements GetChangedElement() const { return m_changedElement; }

    // View operations; they do nothing on the rule side.
    virtual void PlayAnimation(const std::string& animName) {}
    virtual void RefreshBlockSprite() {}
    virtual void RefreshOrder(int y, int plus) {}
    virtual void PlayEatAnimation(int x, int y) {}
    virtual void SetSortOrder(int order) {}
    virtual void SetIcon(const std::string& icon) {}
    virtual void EmitAttachedParticle() {}
    virtual void SetVisible(bool val) {}
    virtual void SetTransPosition(engine::Vector3 pos) {}
    virtual void SetTransScale(engine::Vector3 scale) {}
    virtual void SetTransRotation(engine::Vector3 rotation) {}
    virtual void StopAnim() {}
    // Takes the piece out of play and resets its rule side; a new identity is handed out. A piece
    // not in use is refused with an error line (false) and nothing changes.
    virtual bool MakeFree();
    // Brings a free piece back into play: state Normal, element None, no view until the next
    // SetElement with refresh. A piece in use is refused with an error line.
    virtual void MakeActive();
    virtual void RefreshTemplate() {}
    // View operations of play (gravity, hits, settling); they do nothing on the rule side.
    virtual void PlayIdleAnimation() {}
    virtual void AddImpact(engine::Vector2 bombSpeed, float delay, float power) {}
    virtual void CreateMirror() {}
    virtual void ResetScale() {}
    // A free-standing copy of the piece's picture as it is drawn now, on the board's node and
    // drawn above the board at `sortingOrder`, hidden until its caller shows it; the caller
    // destroys it. The rule side draws nothing and has none to give.
    virtual engine::GameObject* CloneView(int sortingOrder) { return nullptr; }
};
