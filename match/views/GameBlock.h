#pragma once
// The view side of a board piece. GameBlock fills the view operations of LogicBlock: it binds a
// pooled view object made from the template its element names, picks the sprites of the element,
// colour and hp, plays the piece's clips, runs the small bump a nearby explosion gives its
// picture, clips itself to the board mask while it enters the board and shows a masked mirror
// copy of itself while it travels through a portal.
//
// Views come from the current board view's object pool (BoardView::Current()); without a board
// view a GameBlock behaves as the rule side alone, so a board is the same with and without views.

#include <functional>
#include <string>
#include <vector>

#include "board/LogicBlock.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Animation;
class GameObject;
class SortingGroup;
class SpriteRenderer;
class Transform;
}  // namespace engine

class UIAgileObject;

class GameBlock : public LogicBlock {
public:
    // The local scale of every piece view, layer view, border piece and floor tile, and the world
    // size of one cell.
    static inline const engine::Vector3 BLOCK_SCALE{100.0f, 100.0f, 1.0f};
    static constexpr float blockSize = 110.0f;
    // The paint can's lid and where it flies to from the can, in world units.
    static constexpr const char* kCreamCanLid = "Effect_CreamCanOpen";
    static inline const engine::Vector3 kCreamCanLidFlight{70.0f, 260.0f, 0.0f};

    // A piece is born in use, as a plain block with its plain view bound.
    GameBlock();
    ~GameBlock() override;

    // ---- View operations of the rule side ----
    void PlayAnimation(const std::string& animName) override;
    void RefreshBlockSprite() override;
    void RefreshOrder(int y, int plus) override;
    void PlayEatAnimation(int x, int y) override;
    void SetSortOrder(int order) override;
    void SetIcon(const std::string& icon) override;
    void EmitAttachedParticle() override {}
    void SetVisible(bool val) override;
    void SetTransPosition(engine::Vector3 pos) override;
    void SetTransScale(engine::Vector3 scale) override;
    void SetTransRotation(engine::Vector3 rotation) override;
    void StopAnim() override;
    bool MakeFree() override;
    void MakeActive() override;
    void RefreshTemplate() override;
    void PlayIdleAnimation() override;
    void AddImpact(engine::Vector2 bombSpeed, float delay, float power) override;
    void CreateMirror() override;
    void ResetScale() override;
    engine::GameObject* CloneView(int sortingOrder) override;

    // ---- The view's own operations ----
    void RestartAnim() { m_stopAnim = false; }
    void ResetAnimation();
    void RefreshPosition(int x, int y);
    bool IsImpacting() const { return m_impactStartTime > 0.0f; }
    // Advances the bump; the per-frame drawing calls it for every placed piece.
    void Update();
    void PlayOutLineAnimation();
    void StopOutLineAnimation();
    void DestroyMirror();
    void SetMaskAble(bool enable);
    // The birth effect of a special; returns the delay after which `callBack` runs.
    float PlayGenerateEffect(GameElements special, std::function<void()> callBack);

    // ---- What the drawing and the tests read ----
    engine::Transform* m_blockTransform = nullptr;
    engine::Transform* m_normalTrans = nullptr;
    engine::Transform* m_specialTrans = nullptr;
    engine::SpriteRenderer* mainIcon = nullptr;
    engine::SpriteRenderer* outLine = nullptr;
    engine::SpriteRenderer* subIcon = nullptr;
    engine::Transform* m_mirrorTrans = nullptr;
    engine::SortingGroup* sort = nullptr;
    engine::Animation* m_animation = nullptr;
    UIAgileObject* m_animAgile = nullptr;
    UIAgileObject* m_agileBlock = nullptr;
    engine::Transform* picNode = nullptr;
    engine::Transform* effectNode = nullptr;
    GameElements lastTemplateElement = GameElements::None;
    bool m_stopAnim = false;
    // Whether the picture is clipped to the board mask (SetMaskAble).
    bool m_masked = false;

    // The bump.
    bool bImpactEnd = false;
    float passTime = 0.0f;
    engine::Vector2 m_impactMove;
    engine::Vector2 m_impactMoveSpeed;
    engine::Vector2 m_impactMoveAcc;
    float m_impactStartTime = 0.0f;
    float m_impactEndTime = 0.0f;
    engine::Vector2 m_impactStartPos;

private:
    // Takes a pooled instance of a template under the caps node, parked off the board.
    engine::Transform* TakeView(const std::string& templateName);
    void BackToPool(engine::Transform*& view, bool reset);
    // Destroys the copies of CloneView still on the board: a level cleared in the middle of a
    // flight drops the flight, and its copy would stay behind on the pooled board.
    void DestroyViewCopies();
    void Bind();
    // The board clock the bump runs on.
    float BoardTime() const;

    // The copies made by CloneView; each reads null once its flight destroyed it.
    std::vector<engine::Ref<engine::GameObject>> m_viewCopies;
};
