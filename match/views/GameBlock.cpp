/*
 * Ties a board piece to the scene object that draws it, which is borrowed from the board view's
 * pool and goes back there when the piece is freed. RefreshTemplate picks the object for the
 * current element and Bind looks up its parts. The drawing, animation, masking and bump methods
 * then work on those cached pointers, so they show nothing until a view is bound. Most calls go
 * through BoardView::Current(), and without a board view no object can be taken. MakeFree undoes
 * all of this and leaves the piece ready for MakeActive and another RefreshTemplate.
 */
#include "match/views/GameBlock.h"

#include <cmath>
#include <functional>

#include "board/BoardGeometry.h"
#include "board/GameArea.h"
#include "board/GameRule.h"
#include "board/GameUitil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Animation.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/kernel/StateWindows.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/time/Timer.h"
#include "match/views/BoardView.h"
#include "presentation/GameAudioManager.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/agile/UIAgileObject.h"
#include "presentation/effects/EffectManager.h"

namespace {

using E = GameElements;
using CacheLevel = StateObjectPool::CacheLevel;
using BackPoolMode = StateObjectPool::BackPoolMode;

// Where a freshly bound view waits until the drawing places it, and where a freed one is parked.
const engine::Vector3 kParkedPos{1000.0f, 1000.0f, 0.0f};
// Much further out than the waiting place, so a freed view is told apart from one that has not
// been placed yet.
const engine::Vector3 kFreedPos{10000.0f, 10000.0f, 0.0f};

engine::SpriteRenderer* Child(engine::Transform* root, const char* name) {
    return AppExtensions::FindComponent<engine::SpriteRenderer>(root, name);
}

// Sets the child to exactly `shown`, so one call per variant with an hp test leaves just the
// matching picture visible. A view without that child is left as it is.
void ShowOnlyAt(engine::Transform* root, const char* name, bool shown) {
    if (engine::Transform* t = AppExtensions::FindTransform(root, name)) AppExtensions::SetActive(t->gameObject(), shown);
}

}  // namespace

// A new piece counts as in use from the start, so it has to pass through MakeFree before
// MakeActive will accept it.
GameBlock::GameBlock() {
    usedColorList.clear();
    m_using = true;
    hp = 1;
    SetElement(E::Block, true);
}

// m_blockTransform is not handed back itself: it is an alias of the special or the normal view,
// and BackToPool clears it along with the one it points to. The mirror and the view copies were
// made with Instantiate, not taken from the pool, so they are destroyed. After MakeFree all of
// these are already empty and nothing is left to do here.
GameBlock::~GameBlock() {
    // Views belong to the state's pool; a piece outliving its board view only forgets them.
    if (BoardView::Current() == nullptr) {
        m_blockTransform = m_normalTrans = m_specialTrans = m_mirrorTrans = nullptr;
        m_viewCopies.clear();
        return;
    }
    DestroyMirror();
    DestroyViewCopies();
    BackToPool(m_specialTrans, true);
    BackToPool(m_normalTrans, true);
}

// The board's own clock, on which bumps are timed. A piece without an area reads 0.
float GameBlock::BoardTime() const { return area ? area->CurTime : 0.0f; }

// Returns null when there is no board view or the pool cannot make the template, and callers store
// that null as "no view". The object is parented, parked and scaled before it is activated, so it
// never shows at the place where its last user left it.
engine::Transform* GameBlock::TakeView(const std::string& templateName) {
    BoardView* view = BoardView::Current();
    if (!view) return nullptr;
    engine::GameObject* made = view->Pool().CreateTemplate(templateName, CacheLevel::NoRelease, true);
    if (!made) return nullptr;
    engine::Transform* t = made->transform();
    t->SetParent(view->m_capsNode, false);
    t->localPosition = kParkedPos;
    t->localScale = BLOCK_SCALE;
    made->SetActive(true);
    return t;
}

// Takes the pointer by reference so that the caller's field is emptied too. The comparison with
// m_blockTransform has to come before that, or the alias would keep pointing at an object the pool
// may give to another piece. Without a board view the pointer is only forgotten.
void GameBlock::BackToPool(engine::Transform*& view, bool reset) {
    if (!view) return;
    if (view == m_blockTransform) m_blockTransform = nullptr;
    if (BoardView* board = BoardView::Current())
        board->Pool().BackToPool(view->gameObject(), reset ? BackPoolMode::HideReset : BackPoolMode::Hide);
    view = nullptr;
}

// Swaps the view only when the element has changed since the last Bind; otherwise it just shows
// the present one. A colour or hp change therefore does not come through here but through
// RefreshBlockSprite.
void GameBlock::RefreshTemplate() {
    if (element == lastTemplateElement) {
        SetVisible(true);
        return;
    }
    const std::string name = GameUitil::GetElementTemplateName(element);
    // Elements are compared by template name, so any element that shares the template of Block
    // uses the normal view. Going to a special template gives both views back. Going to the normal
    // one returns the special view and keeps an existing normal view.
    if (name != GameUitil::GetElementTemplateName(E::Block)) {
        BackToPool(m_specialTrans, true);
        BackToPool(m_normalTrans, true);
        m_specialTrans = TakeView(name);
        m_blockTransform = m_specialTrans;
    } else {
        BackToPool(m_specialTrans, false);
        if (!m_normalTrans) m_normalTrans = TakeView(name);
        m_blockTransform = m_normalTrans;
    }
    Bind();
    SetVisible(true);
    PlayAnimation(GameUitil::GetIdleAnima(element, hp));
}

// Clears every cached part first, so a template that lacks one leaves null instead of a pointer
// into the previous view. lastTemplateElement is recorded even when no view was obtained, so
// RefreshTemplate does not ask the pool again until the element changes or MakeFree resets it.
void GameBlock::Bind() {
    sort = nullptr;
    m_animation = nullptr;
    m_animAgile = nullptr;
    mainIcon = outLine = subIcon = nullptr;
    picNode = effectNode = nullptr;
    m_agileBlock = nullptr;
    if (!m_blockTransform) {
        lastTemplateElement = element;
        return;
    }
    engine::Transform* root = m_blockTransform;
    sort = root->GetComponent<engine::SortingGroup>();
    if (engine::Transform* ani = AppExtensions::FindTransform(root, "Ani")) {
        m_animation = ani->GetComponent<engine::Animation>();
        m_animAgile = ani->GetComponent<UIAgileObject>();
    }
    mainIcon = Child(root, "Icon");
    outLine = Child(root, "OutLine");
    picNode = root->Find("Ani/G-PIC");
    effectNode = root->Find("Ani/G-VFX");
    root->localScale = BLOCK_SCALE;
    m_agileBlock = root->GetComponent<UIAgileObject>();
    // PlayGenerateEffect hides this node for a while, and a view may have gone back to the pool in
    // that state, so each binding turns it on again.
    if (picNode) picNode->gameObject()->SetActive(true);
    lastTemplateElement = element;
}

void GameBlock::PlayAnimation(const std::string& animName) {
    // After StopAnim nothing plays until MakeFree clears m_stopAnim.
    if (m_stopAnim || !m_animation || animName.empty()) return;
    // The landing clip gives way to any clip already running, while other clips may interrupt.
    if (animName == "DropDown" && m_animation->isPlaying()) return;
    if (!m_animation->GetClip(animName) || m_animation->IsPlaying(animName)) return;
    // A clip cut off halfway leaves its offset, turn and scale on the node, and the next clip may
    // not drive all three, so the pose is set to neutral first.
    ResetAnimation();
    // StopAnim and ResetScale leave the component disabled, so it has to be enabled before a clip
    // can run.
    m_animation->SetEnabled(true);
    m_animation->Play(animName);
}

void GameBlock::ResetAnimation() {
    if (!m_animation) return;
    engine::Transform* t = m_animation->transform();
    t->localPosition = engine::Vector3::zero();
    t->SetLocalEulerAngles(engine::Vector3::zero());
    t->localScale = engine::Vector3::one();
}

// The flag is set even when the view has no animation, so a view bound later in the same life
// stays still as well.
void GameBlock::StopAnim() {
    m_stopAnim = true;
    if (!m_animation) return;
    m_animation->Stop();
    m_animation->SetEnabled(false);
    ResetAnimation();
}

// The component is disabled first so that a running clip cannot write its scale again over the
// reset. The next PlayAnimation that starts a clip enables it again.
void GameBlock::ResetScale() {
    if (!m_animation) return;
    m_animation->SetEnabled(false);
    m_animation->transform()->localScale = engine::Vector3::one();
}

void GameBlock::PlayIdleAnimation() { PlayAnimation(GameUitil::GetIdleAnima(element, hp)); }

void GameBlock::RefreshBlockSprite() {
    // `sort` is set only while a view with a sorting group is bound, so this also keeps SetIcon
    // from running without a view.
    if (sort) SetIcon(GameUitil::GetElementImgStr(element, color, hp));
}

// A bomb is drawn just under the depth of the next layer index, and `plus` does not apply to it.
// On layer index 3 a bomb gets GetLayerDepth(4) - 1, while a plain piece gets GetLayerDepth(3) +
// plus.
void GameBlock::RefreshOrder(int /*y*/, int plus) {
    const int b = GameRule::IsBomb(element) ? 1 : 0;
    const int layer = area ? area->GetElementLayerIndex(element) : 0;
    SetSortOrder(BoardGeometry::GetLayerDepth(b + layer) + (b == 1 ? -1 : plus));
}

void GameBlock::SetSortOrder(int order) {
    if (sort && sort->sortingOrder != order) sort->sortingOrder = order;
}

void GameBlock::SetVisible(bool val) {
    if (m_blockTransform) AppExtensions::SetActive(m_blockTransform->gameObject(), val);
}

// Moves shorter than 0.00001 units (squared length under 1e-10) are skipped to spare the transform
// a write. The comparison is with the position actually set, so tiny steps add up until they pass
// the limit and no drift builds up.
void GameBlock::SetTransPosition(engine::Vector3 pos) {
    if (!m_blockTransform) return;
    const engine::Vector3 d = m_blockTransform->localPosition - pos;
    if (d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f) return;
    m_blockTransform->localPosition = pos;
}

void GameBlock::SetTransScale(engine::Vector3 scale) {
    if (m_blockTransform) m_blockTransform->localScale = scale;
}

void GameBlock::SetTransRotation(engine::Vector3 rotation) {
    if (m_blockTransform) m_blockTransform->SetLocalEulerAngles(rotation);
}

// Board y grows downward and scene y upward, so the row position and its offset are added first
// and then negated together. Where GetYPos gives 250 and y_move is 10, the view goes to -260.
void GameBlock::RefreshPosition(int x, int y) {
    SetTransPosition({BoardGeometry::GetXPos(static_cast<float>(x)) + static_cast<float>(x_move),
                      -(BoardGeometry::GetYPos(static_cast<float>(y)) + static_cast<float>(y_move)), 0.0f});
}

// Each element draws its hp in its own way: by switching children, playing clips or swapping
// sprites. `icon` is used only by IceCage and by the default case. The help outline is hidden
// whenever the picture changes.
void GameBlock::SetIcon(const std::string& icon) {
    if (outLine) AppExtensions::SetActive(outLine->gameObject(), false);
    engine::Transform* root = m_blockTransform;
    switch (element) {
        case E::Vase:
            AppExtensions::SetAlpha(mainIcon, 0.0f);
            ShowOnlyAt(root, "Sprite2", hp == 2);
            ShowOnlyAt(root, "Sprite1", hp == 1);
            break;
        case E::Cake:
            AppExtensions::SetAlpha(mainIcon, 0.0f);
            if (hp == 1) {
                // The last layer opens the cake's door, drawn on the board where the cake stands.
                BoardView* view = BoardView::Current();
                if (view && root) {
                    auto fx = EffectManager::CreateEffect<AnimationEffect>("Effect_CakeDoor");
                    fx->SetTarget(view->m_particleNode, true, false);
                    if (engine::GameObject* o = fx->EffectObj()) o->transform()->SetPosition(root->position());
                    fx->SetScale(100.0f, 100.0f, 1.0f);
                    fx->Play();
                }
            } else if (hp == 3) {
                // Play, Sample and Stop in a row put the cake into the pose at the start of the
                // clip and hold it there without animating.
                if (m_animation && m_animation->GetClip("Ani_Cake3")) {
                    m_animation->Stop();
                    m_animation->Play("Ani_Cake3");
                    m_animation->Sample();
                    m_animation->Stop();
                }
                AppExtensions::SetAlpha(Child(root, "cake2_1"), 1.0f);
            }
            break;
        case E::IceCage:
            subIcon = Child(root, "Color");
            // The cage takes over the colour of its content, but only when that content is a
            // matchable element.
            if (color != subElementColor && GameRule::IsMatchElement(subElement)) color = subElementColor;
            AppExtensions::SetSprite(subIcon, GameUitil::GetElementImgStr(subElement, subElementColor, subElementHp));
            AppExtensions::SetSprite(mainIcon, icon);
            AppExtensions::SetSprite(Child(root, "IconBack"), icon + "_back");
            break;
        case E::UnderCreamCan:
            if (hp == 2) {
                ShowOnlyAt(root, "Open", false);
                ShowOnlyAt(root, "Close", true);
            } else {
                ShowOnlyAt(root, "Open", true);
                AppExtensions::SetAlpha(Child(root, "Open"), 1.0f);
                ShowOnlyAt(root, "Close", false);
            }
            ShowOnlyAt(root, "None", false);
            break;
        case E::BowTieBox:
            // This view is animated on its root, so m_animation now means the root's player
            // instead of the one on "Ani", until the next Bind.
            if (root) m_animation = root->GetComponent<engine::Animation>();
            if (m_animation) {
                if (!m_animation->enabled()) m_animation->SetEnabled(true);
                if (m_animation->isPlaying()) m_animation->Stop();
            }
            if (hp == 2) {
                GameAudioManager::PlaySound("sound_pearloyster_close");
                if (m_animation) m_animation->Play("Ani_PearloysterClose");
            } else if (hp == 1) {
                GameAudioManager::PlaySound("sound_pearloyster_open");
                if (m_animation) m_animation->Play("Ani_PearloysterOpen");
            }
            break;
        case E::Pumpkin:
            AppExtensions::SetAlpha(mainIcon, 0.0f);
            ShowOnlyAt(root, "SpriteHp2", hp == 2);
            ShowOnlyAt(root, "SpriteHp1", hp == 1);
            break;
        case E::Fukubukuro: {
            static const char* const bags[] = {"luckybag1", "luckybag2", "luckybag3"};
            // The range check guards the index into `bags`, since hp 1 to 3 maps to entries 0 to
            // 2. mainIcon is pointed at the bag being shown, so later changes to the icon reach
            // the visible picture.
            if (hp >= 1 && hp <= 3)
                if (engine::SpriteRenderer* bag = Child(root, bags[hp - 1])) mainIcon = bag;
            ShowOnlyAt(root, "lid6", hp == 1);
            ShowOnlyAt(root, "lid5", hp == 1);
            ShowOnlyAt(root, "luckybag1", hp == 1);
            ShowOnlyAt(root, "luckybag2", hp == 2);
            ShowOnlyAt(root, "luckybag3", hp == 3);
            break;
        }
        case E::GameAreaSeed: break;
        default:
            AppExtensions::SetSprite(mainIcon, icon);
            if (element == E::Block && outLine && !icon.empty()) AppExtensions::SetSprite(outLine, icon + "_color");
            break;
    }
}

// Effect, sound and clip are chosen from the hp the piece has at the time of the call, so the
// caller must call this with the hp that the pictures are meant for.
void GameBlock::PlayEatAnimation(int x, int y) {
    // A plain block taken by a merged bomb shows nothing of its own, and eatDuration keeps its
    // earlier value.
    if (element == E::Block && hitBy == HitType::MergeBomb) return;
    if (element == E::UnderCreamCan && hp == 1) RefreshOrder(y, 100);
    const std::string sound = GameUitil::GetEatAudioStr(element, hp);
    const std::string effect = GameUitil::GetEatEffectStr(element, color, hp);
    const std::string clip = GameUitil::GetEatAnimStr(element, hp);
    const float delay = GameUitil::GetEatEffectDelay(element, hp);
    eatDuration = GameUitil::GetEatDuration(element, 1);
    if (!clip.empty()) {
        PlayAnimation(clip);
    } else if (hp == 1) {
        // Without an eat clip, the last hit simply hides the piece while the effect plays in its
        // place.
        SetVisible(false);
    }
    BoardView* view = BoardView::Current();
    // A name of only spaces or tabs counts as no effect. The eat sound goes with the effect, so
    // such an element, like a bomb, makes no sound at this point.
    const bool blank = effect.find_first_not_of(" \t") == std::string::npos;
    if (view && !blank && !GameRule::IsBomb(element)) {
        auto fx = EffectManager::CreateEffect<ParticleEffect>(effect);
        fx->SetTarget(view->m_particleNode, true, false);
        if (engine::GameObject* o = fx->EffectObj()) {
            // Truncated to whole units toward zero before the sign flip, so a centre at (62.5,
            // 62.5) gives (62, -62).
            o->transform()->localPosition = {std::trunc(BoardGeometry::GetXPos(static_cast<float>(x))),
                                             -std::trunc(BoardGeometry::GetYPos(static_cast<float>(y))), 0.0f};
        }
        fx->SetScale(100.0f, 100.0f, 1.0f).SetDelay(delay);
        fx->Play();
        if (!sound.empty()) GameAudioManager::PlaySound(sound);
    }
    if (element == E::UnderCreamCan && hp == 2 && view && picNode) {
        auto fx = EffectManager::CreateEffect<ParticleEffect>("Effect_CanOpen");
        fx->SetTarget(picNode, true, false).SetDelay(0.35f);
        fx->Play();
        // The lid comes off: a pooled lid flies up and away from the can for as long as its play.
        const engine::Vector3 from = m_blockTransform ? m_blockTransform->position() : picNode->position();
        view->FlyObject(kCreamCanLid, {}, {}, from, from + kCreamCanLidFlight, engine::Time::time(),
                        AgileManager::Length("CreamCanTop"));
        GameAudioManager::PlaySound(GameUitil::GetEatAudioStr(E::UnderCreamCan, 2));
    }
    if (element == E::Cake) GameAudioManager::PlaySound("sound_fourflowerhpdown");
}

// ---- The bump ----

void GameBlock::AddImpact(engine::Vector2 bombSpeed, float delay, float power) {
    // A start time above 0 marks a bump as pending or running, and further ones are ignored until
    // Update or MakeFree sets it back to 0.
    if (m_impactStartTime > 0.0f) return;
    m_impactMoveSpeed = m_impactMoveSpeed + bombSpeed;
    m_impactMoveAcc = m_impactMoveSpeed * (-2.5f * power);
    m_impactStartTime = BoardTime() + delay + 0.05f;
    const float speed = std::sqrt(m_impactMoveSpeed.x * m_impactMoveSpeed.x + m_impactMoveSpeed.y * m_impactMoveSpeed.y);
    const float acc = std::sqrt(m_impactMoveAcc.x * m_impactMoveAcc.x + m_impactMoveAcc.y * m_impactMoveAcc.y);
    // A bump without speed (0 / 0) or without power (an infinite length) ends at once.
    const float length = 2.0f * speed / acc;
    m_impactEndTime = std::isfinite(length) ? m_impactStartTime + length : m_impactStartTime;
    m_impactStartPos = engine::Vector2::zero();
}

void GameBlock::Update() {
    // True only for the one Update in which a bump ends, so whoever needs it has to read it before
    // the next call.
    bImpactEnd = false;
    if (m_impactStartTime <= 0.0f) return;
    const float now = BoardTime();
    passTime = now - m_impactStartTime;
    const float t = passTime;
    // Until the delay has run out t is not positive, and the offset stays at zero.
    if (t > 0.0f) m_impactMove = m_impactMoveSpeed * t + m_impactMoveAcc * (0.5f * t * t);
    // A bump of no length has its end equal to its start and is finished on the next Update, even
    // if its delay is still running. On ending, the offset is set to exactly zero, so no remainder
    // of the last step stays on the picture.
    if (now > m_impactEndTime || std::isnan(m_impactEndTime) || m_impactEndTime <= m_impactStartTime) {
        if (now >= m_impactStartTime || m_impactEndTime <= m_impactStartTime) {
            m_impactStartTime = 0.0f;
            m_impactMove = m_impactMoveSpeed = m_impactStartPos = engine::Vector2::zero();
            bImpactEnd = true;
        }
    }
    // Only the picture node moves, so the piece's own position stays with the board. The offset is
    // divided by 100 and y is flipped: a push of (20, 20) becomes (0.2, -0.2).
    if (picNode) picNode->localPosition = {m_impactMove.x / 100.0f, -m_impactMove.y / 100.0f, 0.0f};
}

// ---- Outline, mirror and mask ----

void GameBlock::PlayOutLineAnimation() {
    if (!outLine) return;
    AppExtensions::SetActive(outLine->gameObject(), true);
    if (auto* anim = outLine->GetComponent<engine::Animation>()) anim->Play("Help_OutLine");
}

void GameBlock::StopOutLineAnimation() {
    if (!outLine) return;
    if (auto* anim = outLine->GetComponent<engine::Animation>()) anim->Stop();
    AppExtensions::SetActive(outLine->gameObject(), false);
}

// Keeps an existing mirror. The copy hangs on the same node as the view, so local position and
// scale can be taken over unchanged. Every sprite in it, inactive ones included, is clipped to the
// inside of the board mask.
void GameBlock::CreateMirror() {
    BoardView* view = BoardView::Current();
    if (m_mirrorTrans || !m_blockTransform || !view) return;
    engine::GameObject* copy = engine::GameObject::Instantiate(m_blockTransform->gameObject(), view->m_capsNode);
    if (!copy) return;
    copy->transform()->localPosition = m_blockTransform->localPosition;
    copy->transform()->localScale = m_blockTransform->localScale;
    for (auto* sprite : copy->GetComponentsInChildren<engine::SpriteRenderer>(true))
        sprite->maskInteraction = engine::SpriteMaskInteraction::VisibleInsideMask;
    m_mirrorTrans = copy->transform();
}

void GameBlock::DestroyMirror() {
    if (!m_mirrorTrans) return;
    // Hidden first, so the copy is out of sight whether or not Destroy takes effect at once.
    m_mirrorTrans->gameObject()->SetActive(false);
    engine::Object::Destroy(m_mirrorTrans->gameObject());
    m_mirrorTrans = nullptr;
}

// The copy is handed over inactive and the caller shows it when needed. The piece remembers it and
// destroys it in MakeFree or in its destructor, so a caller must not count on it outliving the
// piece's current life.
engine::GameObject* GameBlock::CloneView(int sortingOrder) {
    BoardView* view = BoardView::Current();
    if (!m_blockTransform || !view || !view->m_particleNode) return nullptr;
    // A copy of the whole view keeps every part of the picture as it stands: the element's
    // children, the icon's sprite and colour, the clip's current pose. It lives under the board's
    // particle node, where the board camera draws the board's flights, at the piece's world place
    // and world size.
    engine::Transform* parent = view->m_particleNode;
    engine::GameObject* copy = engine::GameObject::Instantiate(m_blockTransform->gameObject(), parent);
    if (!copy) return nullptr;
    engine::Transform* t = copy->transform();
    copy->SetName(m_blockTransform->gameObject()->name() + "_Copy");
    t->SetPosition(m_blockTransform->position());
    const engine::Vector3 world = m_blockTransform->lossyScale();
    const engine::Vector3 under = parent->lossyScale();
    // Dividing by the parent's world scale keeps the copy the size of the piece: a world scale of
    // 2 under a parent of 4 gives a local scale of 0.5. A zero parent axis falls back to the
    // piece's own scale to avoid dividing by zero.
    const auto ratio = [](float a, float b) { return b != 0.0f ? a / b : a; };
    t->localScale = {ratio(world.x, under.x), ratio(world.y, under.y), ratio(world.z, under.z)};
    auto* group = copy->GetComponent<engine::SortingGroup>();
    if (!group) group = copy->AddComponent<engine::SortingGroup>();
    if (sort) group->sortingLayerID = sort->sortingLayerID;
    group->sortingOrder = sortingOrder;
    copy->SetActive(false);
    // Copies that have already been destroyed elsewhere leave empty references, which are dropped
    // here so that the list does not grow with every clone.
    std::erase_if(m_viewCopies, [](const engine::Ref<engine::GameObject>& c) { return !c; });
    m_viewCopies.emplace_back(copy);
    return copy;
}

void GameBlock::DestroyViewCopies() {
    for (engine::Ref<engine::GameObject>& c : m_viewCopies) {
        if (engine::GameObject* o = c.get()) {
            o->SetActive(false);
            engine::Object::Destroy(o);
        }
    }
    m_viewCopies.clear();
}

void GameBlock::SetMaskAble(bool enable) {
    m_masked = enable;
    std::vector<engine::SpriteRenderer*> sprites;
    AppExtensions::FindComponents(picNode, sprites);
    AppExtensions::FindComponents(effectNode, sprites);
    // A clipped piece is drawn one step lower than an unclipped one; for bombs RefreshOrder
    // ignores this step.
    RefreshOrder(0, enable ? -1 : 0);
    const auto want = enable ? engine::SpriteMaskInteraction::VisibleInsideMask : engine::SpriteMaskInteraction::None;
    for (engine::SpriteRenderer* s : sprites)
        if (s->maskInteraction != want) s->maskInteraction = want;
}

// Returns the waiting time in seconds, which is also when `callBack` runs, so the caller can time
// its next step.
float GameBlock::PlayGenerateEffect(GameElements special, std::function<void()> callBack) {
    std::string name;
    float delay = 0.0f;
    if (special == E::Bomb) {
        name = "Effect_SpecialBomb";
        delay = 1.3f;
    } else if (special == E::FlyBomb) {
        name = "Effect_SpecialBombFly";
        delay = 2.0f;
    }
    if (picNode) picNode->gameObject()->SetActive(false);
    auto fx = EffectManager::CreateEffect<ParticleEffect>(name);
    if (effectNode) fx->SetTarget(effectNode, true, false);
    fx->SetScale(100.0f, 100.0f, 1.0f);
    fx->Play();
    // The picture comes back when the effect is over, on the game clock; a piece freed and
    // reused meanwhile (a new identity) is left alone.
    engine::Transform* pic = picNode;
    const int bornId = id;
    Timer::AddDelayFunc(delay, [this, pic, bornId, callBack = std::move(callBack)]() {
        // When the view was swapped meanwhile, picNode differs and the old node is left alone,
        // since Bind has already turned the new picture on. The callback below runs in either
        // case.
        if (id == bornId && pic == picNode && pic) pic->gameObject()->SetActive(true);
        if (callBack) callBack();
    });
    return delay;
}

// ---- Free and active ----

bool GameBlock::MakeFree() {
    if (!m_using) {
        GameDebug::LogError("GameBlock", "MakeFree error! id = " + std::to_string(id));
        return false;
    }
    m_using = false;
    if (m_animation) {
        if (m_animAgile) m_animAgile->Stop();
        StopAnim();
    }
    if (m_agileBlock) m_agileBlock->Stop();
    // The icon goes back to the pool with its view, so a tint, size or draw mode left on it would
    // show up on the next piece that takes it.
    if (mainIcon) {
        mainIcon->color = engine::Color::white();
        mainIcon->size = {1.1f, 1.1f};
        mainIcon->drawMode = engine::SpriteDrawMode::Simple;
    }
    if (outLine) AppExtensions::SetActive(outLine->gameObject(), false);
    BackToPool(m_specialTrans, true);
    BackToPool(m_normalTrans, true);
    DestroyMirror();
    DestroyViewCopies();
    if (m_blockTransform) {
        m_blockTransform->gameObject()->SetActive(false);
        SetTransPosition(kFreedPos);
        m_blockTransform = nullptr;
    }
    sort = nullptr;
    m_animation = nullptr;
    m_animAgile = m_agileBlock = nullptr;
    mainIcon = outLine = subIcon = nullptr;
    picNode = effectNode = nullptr;
    // The rule side's reset, which also hands out the new identity.
    m_using = true;
    LogicBlock::MakeFree();
    m_using = false;
    // Forces the next RefreshTemplate to take a view even when the piece comes back as the same
    // element.
    lastTemplateElement = E::None;
    m_masked = false;
    subElement = E::None;
    subElementHp = 0;
    subElementColor = TBlockColor::None;
    hasCollectItem = false;
    usedColorList = {};
    m_changedElement = E::None;
    // StopAnim above has set this flag; without clearing it the piece could play no clip in its
    // next life.
    m_stopAnim = false;
    hasinStep = false;
    // Drops a bump still in progress, which would otherwise go on in the next life and make
    // AddImpact refuse new ones.
    m_impactStartTime = 0.0f;
    m_impactMove = m_impactMoveSpeed = m_impactStartPos = engine::Vector2::zero();
    return true;
}

// The counterpart of MakeFree, refused with an error line for a piece still in use. MakeFree gave
// the view away, so SetVisible has an effect only if one has been bound again by then.
void GameBlock::MakeActive() {
    if (m_using) {
        GameDebug::LogError("GameBlock", "MakeActive error! id = " + std::to_string(id));
        return;
    }
    LogicBlock::MakeActive();
    SetVisible(true);
}
