/*
 * Draws the larger obstacles: lines that grow or shrink, curtains, 2 x 2 boxes and machines, the
 * neon box, the rocket and the soft sweets. Constructors look up the template's named child nodes;
 * RefreshGraphics then mostly reads the obstacle's record from the bound board and shows, hides or
 * swaps those nodes, while PlayAnimation runs clips and slides. The record must hold the new state
 * before a refresh is asked for, since several views compare it with what they last drew to decide
 * on sounds and effects.
 */
#include "match/views/layers/LayerItemsMulti.h"

#include <stdexcept>

#include "board/BoardGeometry.h"
#include "board/GameArea.h"
#include "board/GameUitil.h"
#include "engine/core/Transform.h"
#include "engine/render/Animation.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "match/views/layers/LayerParts.h"
#include "presentation/GameAudioManager.h"
#include "presentation/agile/AgileManager.h"

using namespace layerparts;
using engine::Vector3;

namespace {
constexpr float kCell = BoardGeometry::BLOCKSIZE;  // one cell in a view's local units

std::string N(int n) { return std::to_string(n); }

// The world point of a cell's centre under the grid node.
Vector3 CellWorld(const Position& p) {
    // Same formula as LayerItem::CellCentre, which is protected and so out of reach for a free
    // function.
    const Vector3 local(BoardGeometry::GetXPos(static_cast<float>(p.x)), -BoardGeometry::GetYPos(static_cast<float>(p.y)),
                        0.0f);
    engine::Transform* grid = LayerViewContext::Current().gridNode;
    return grid ? grid->TransformPoint(local) : local;
}

// The number a rule passes as text; -1 (logged) when it is not one.
int ParseCount(const std::string& text, const char* view) {
    // Bad text makes ToInt throw, and catching that here keeps it from leaving the animation call.
    // The line views stop at a negative count; the explode box just plays no candle.
    try {
        return AppExtensions::ToInt(text);
    } catch (const std::exception&) {
        GameDebug::LogError(view, "not a length: \"" + text + "\"");
        return -1;
    }
}

void SetText(engine::Text* text, const std::string& value) {
    if (text) text->text = value;
}

// The angle of a line obstacle's bend by its direction.
float BendAngle(TDirection dir) {
    // Degrees about z. Up falls to the default, which also serves an obstacle without a record, as
    // its direction is set to Up.
    switch (dir) {
        case TDirection::EDir_Down: return -90.0f;
        case TDirection::EDir_Left: return 180.0f;
        case TDirection::EDir_Right: return 0.0f;
        default: return 90.0f;
    }
}
}  // namespace

// ---- Line obstacles -----------------------------------------------------------------------------

engine::Transform* LayerItemLine::Segment(int i) const {
    // A null result replaces a read past leafImg when a caller asks for a segment that was not
    // built.
    if (i < 0 || i >= SegmentCount()) return nullptr;
    return leafImg[static_cast<std::size_t>(i)].get();
}

// Uses a node of this name if there is one and otherwise copies the model under the segment group.
// m_leaf and leafGroup must be set before the first call, or nothing can be copied and the null
// result ends the caller's loop.
engine::Transform* LayerItemLine::FindOrCopySegment(const std::string& name) {
    if (engine::Transform* found = Child(item.get(), name)) return found;
    engine::Transform* model = m_leaf.get();
    engine::Transform* group = leafGroup.get();
    if (!model || !group) return nullptr;
    engine::GameObject* copy = engine::GameObject::Instantiate(model->gameObject(), group);
    if (!copy) return nullptr;
    copy->SetName(name);
    // The constructor hid the model and a copy takes over that state, so it has to be switched on.
    copy->SetActive(true);
    return copy->transform();
}

// The cover length counts the head's cell too, so the body has one segment fewer: a length of 4
// shows segments 0, 1 and 2. Lengths of 1 and 0 hide the whole body.
void LayerItemLine::ShowSegmentsFor(int coverLength) {
    for (int i = 0; i < SegmentCount(); ++i) Show(Segment(i), i < coverLength - 1);
}

float LayerItemLine::SlideBody(const std::string& agile, Position anchor, TDirection dir, int n,
                               std::function<void()> onDone) {
    // The slide goes from n steps along the line to n - 1 steps. For n = 4 the group comes to rest
    // at 3 * kCell, where the constructors put it for a cover length of 3, so n matches the length
    // before a cell was lost.
    const Vector3 from = CellWorld(BoardGeometry::GoTo(anchor, dir, n));
    const Vector3 to = CellWorld(BoardGeometry::GoTo(anchor, dir, n - 1));
    engine::Ref<engine::Transform> group = leafGroup;
    auto& mode = AgileManager::Mode2(agile, group ? group->gameObject() : nullptr);
    mode.SetFrom(from).SetTo(to);
    const float rest = static_cast<float>(n - 1) * kCell;
    // The handler holds the group through a Ref and not through this, because the slide can end
    // after the view is gone.
    mode.OnAllComplete([group, rest, onDone = std::move(onDone)] {
        // The body rests exactly one cell nearer to the head, wherever the slide left it.
        if (engine::Transform* g = group.get()) g->localPosition.x = rest;
        if (onDone) onDone();
    });
    const float duration = mode.GetDuration();
    mode.Play();
    return duration;
}

void LayerItemHardPipe::HardPipeLeaf::SetPosition(const Vector3& pos) { SetLocal(m_trans.get(), pos); }
void LayerItemHardPipe::HardPipeLeaf::SetShadowActive(bool active) { Show(m_shadow.get(), active); }
void LayerItemHardPipe::HardPipeLeaf::SetStar(bool aType) {
    for (const auto& s : m_starA) Show(s.get(), aType);
    for (const auto& s : m_starB) Show(s.get(), !aType);
}
void LayerItemHardPipe::HardPipeLeaf::SetActive(bool active) { Show(m_trans.get(), active); }
void LayerItemHardPipe::HardPipeLeaf::PlayAnimation() {
    // Segments already taken off the pipe get no clip.
    if (Shown(m_trans.get())) PlayClip(m_anim.get(), "Ani_HardPipeStar");
}

LayerItemHardPipe::LayerItemHardPipe(Position position) : LayerItemLine(GameElements::HardPipe, position) {
    const GameArea* board = Board();
    const StageData::HardPipe* record = board ? board->HardPipes.GetBlock(position.x, position.y) : nullptr;
    // The record's own point is kept as the anchor, and later lookups and slides start from it
    // instead of the cell passed in. Without a record the pipe has length 0 and therefore no
    // segments.
    m_anchor = record ? record->point : position;
    m_dir = record ? record->growDir : TDirection::EDir_Up;
    const int length = record ? record->coverLength : 0;
    const bool sideways = m_dir == TDirection::EDir_Left || m_dir == TDirection::EDir_Right;
    engine::GameObject* root = item.get();
    animation = Child(root, "");
    engine::Transform* head = Child(root, "Hp0");
    m_hp1 = SpriteAt(head);
    SetLocal(head, Vector3(-0.26f, 0.0f, 0.0f));
    Show(Child(head, "Shadow"), sideways);
    m_leaf = Child(root, "LengthIcon");
    // The model serves for copying and is not drawn itself.
    Show(m_leaf.get(), false);
    leafGroup = Child(root, "LengthGroup");
    LeafUnder = Child(root, "LeafUnder");
    maskScale = Child(root, "MaskScale");
    // Segment i is the node Leaf(i + 2): a length of 4 gives i = 0 to 2, so Leaf2, Leaf3 and
    // Leaf4. Stopping at the first node that can't be had keeps the indexes of leafImg and
    // m_leaves free of gaps and equal to each other.
    for (int i = 0; i <= length - 2 && i < kMaxSegments; ++i) {
        engine::Transform* node = FindOrCopySegment("Leaf" + N(i + 2));
        if (!node) break;
        HardPipeLeaf leaf;
        leaf.m_trans = node;
        leaf.m_starA = {Child(node, "Star1"), Child(node, "Star3")};
        leaf.m_starB = {Child(node, "Star2"), Child(node, "Star4")};
        leaf.m_anim = node;
        leaf.m_shadow = Child(node, "Shadow");
        // Segments run back from the group's origin at -1, -2, -3 cells and so on, each shifted by
        // a further 0.1.
        leaf.SetPosition(Vector3(-(static_cast<float>(i) + 1.0f) * kCell - 0.1f, 0.0f, 0.0f));
        leaf.SetShadowActive(sideways);
        // Neighbours alternate: even i shows Star1 and Star3, odd i shows Star2 and Star4.
        leaf.SetStar(i % 2 == 0);
        leafImg.emplace_back(node);
        m_leaves.push_back(leaf);
    }
    // The group stands length cells out and the segments under it hang back from there. With
    // length 4, Leaf2 comes to about 3 cells from the root and Leaf4 to about 1, so the last
    // segment is the first to reach the root when the group slides in.
    SetLocal(leafGroup.get(), Vector3(static_cast<float>(length) * kCell, 0.0f, 0.0f));
    FitMask(length);
    SetAngleZ(LeafUnder.get(), BendAngle(m_dir));
    // For Left, the half turn and the flip in y together make a mirror image of the Right bend
    // instead of one standing on its head.
    SetScale(LeafUnder.get(), m_dir == TDirection::EDir_Left ? Vector3(1.0f, -1.0f, 1.0f) : Vector3(1.0f, 1.0f, 1.0f));
}

// Stretches the mask over the cells besides the head's own: a length of 4 gives a scale of 3 at x
// = 0.55 - 4 * kCell. The end handler in PlayAnimation repeats both formulas, so the two places
// have to change together.
void LayerItemHardPipe::FitMask(int coverLength) {
    SetLocal(maskScale.get(), Vector3(0.55f - static_cast<float>(coverLength) * kCell, 0.0f, 0.0f));
    SetScale(maskScale.get(), Vector3(static_cast<float>(coverLength - 1), 1.0f, 1.0f));
}

// Switches segments the constructor built and makes no new ones. Where the body lies is left to
// the slide, and a pipe whose record is gone loses its whole body.
void LayerItemHardPipe::RefreshGraphics(GameElements, TBlockColor, int) {
    const GameArea* board = Board();
    const StageData::HardPipe* record = board ? board->HardPipes.GetBlock(m_anchor.x, m_anchor.y) : nullptr;
    ShowSegmentsFor(record ? record->coverLength : 0);
}

// Expects the length as decimal text. The callback is not used; the caller gets the slide's
// duration as the result instead.
float LayerItemHardPipe::PlayAnimation(const std::string& animaName, std::function<void()>) {
    if (!item) return 0.0f;
    PlayClip(animation.get(), "Ani_HardPipe");
    const int n = ParseCount(animaName, "LayerItemHardPipe");
    // The root's clip has already started, so text that is no number still gives the clip, but no
    // slide.
    if (n < 0) return 0.0f;
    for (HardPipeLeaf& leaf : m_leaves) leaf.PlayAnimation();
    // For n = 4 this hides m_leaves[2], which is Leaf4, the segment nearest the root, after 0.4 s.
    // The test for n >= 2 keeps the index from going negative; the one inside covers a pipe with
    // fewer segments than n asks for.
    if (n >= 2) {
        AfterDelay(0.4f, [this, n] {
            if (n - 2 < static_cast<int>(m_leaves.size())) m_leaves[static_cast<std::size_t>(n - 2)].SetActive(false);
        });
    }
    // The end handler can't use this, as the slide may outlive the view, so it gets copies and
    // handles. It reads the record again at that moment, which fits the mask to the length the
    // pipe has then, not to the one at the start.
    const Position anchor = m_anchor;
    layerviews::ARef root = animation;
    engine::Ref<engine::Transform> mask = maskScale;
    return SlideBody("HardPipe_Move", m_anchor, m_dir, n, [root, mask, anchor] {
        StopClips(root.get());
        const GameArea* board = LayerViewContext::Current().board;
        const StageData::HardPipe* record = board ? board->HardPipes.GetBlock(anchor.x, anchor.y) : nullptr;
        const int length = record ? record->coverLength : 0;
        SetLocal(mask.get(), Vector3(0.55f - static_cast<float>(length) * kCell, 0.0f, 0.0f));
        SetScale(mask.get(), Vector3(static_cast<float>(length - 1), 1.0f, 1.0f));
    });
}

// Laid out like the hard pipe: anchor and direction from the record, body nodes from Leaf2
// onwards, the group placed length cells out. Here the segments lie on whole cell steps and there
// is no mask.
LayerItemBandTape::LayerItemBandTape(Position position) : LayerItemLine(GameElements::BandTape, position) {
    const GameArea* board = Board();
    const StageData::BandTape* record = board ? board->BandTapes.GetBlock(position.x, position.y) : nullptr;
    m_anchor = record ? record->point : position;
    m_dir = record ? record->growDir : TDirection::EDir_Up;
    const int length = record ? record->coverLength : 0;
    engine::GameObject* root = item.get();
    animation = Child(root, "");
    engine::Transform* head = Child(root, "Hp0");
    m_hp1 = SpriteAt(head);
    SetLocal(head, Vector3::zero());
    m_leaf = Child(root, "LengthIcon");
    Show(m_leaf.get(), false);
    leafGroup = Child(root, "LengthGroup");
    Under = Child(root, "Under");
    Turn = Child(root, "Turn");
    Off = Child(root, "Off");
    LeafUnder = Child(root, "LeafUnder");
    for (int i = 0; i <= length - 2 && i < kMaxSegments; ++i) {
        engine::Transform* node = FindOrCopySegment("Leaf" + N(i + 2));
        if (!node) break;
        SetLocal(node, Vector3(-(static_cast<float>(i) + 1.0f) * kCell, 0.0f, 0.0f));
        // A node that was found and not copied may be hidden, so it is switched on here.
        Show(node, true);
        leafImg.emplace_back(node);
    }
    SetLocal(leafGroup.get(), Vector3(static_cast<float>(length) * kCell, 0.0f, 0.0f));

    // The bend is dressed by direction.
    std::string suffix = "";
    float underAngle = 0.0f;
    Vector3 underScale(1.0f, 1.0f, 1.0f);
    Vector3 underPos = Vector3::zero();
    Vector3 bendScale(1.0f, 1.0f, 1.0f);
    // Sideways tapes use the plain sprite names, such as tapeline_1_1, and upright ones add the
    // direction, such as tapeline_1_up_1. Up is the default case and so also serves a tape without
    // a record.
    switch (m_dir) {
        case TDirection::EDir_Down: suffix = "_down"; break;
        case TDirection::EDir_Left:
            // A half turn plus a flip in y equals a mirror in x, so Left shows the Right bend
            // mirrored, and the offset of 0.11 changes its sign to match.
            bendScale = Vector3(1.0f, -1.0f, 1.0f);
            underAngle = 180.0f;
            underScale = Vector3(1.0f, -1.0f, 1.0f);
            underPos = Vector3(0.11f, 0.0f, 0.0f);
            break;
        case TDirection::EDir_Right: underPos = Vector3(-0.11f, 0.0f, 0.0f); break;
        default:
            suffix = "_up";
            // Together with the turn of 90 degrees, where Down has -90, this flip gives the Down
            // bend mirrored from top to bottom.
            bendScale = Vector3(1.0f, -1.0f, 1.0f);
            break;
    }
    SetAngleZ(LeafUnder.get(), BendAngle(m_dir));
    SetScale(LeafUnder.get(), bendScale);
    SetSprite(SpriteAt(Under.get()), "tapeline_1" + suffix + "_1");
    SetSprite(SpriteAt(Turn.get()), "tapeline_1" + suffix + "_2");
    SetSprite(SpriteAt(Off.get()), "tapeline_1" + suffix + "_3");
    SetAngleZ(Under.get(), underAngle);
    SetScale(Under.get(), underScale);
    SetLocal(Under.get(), underPos);
}

// Changes only how much of the body is visible; direction and bend stay as the constructor set
// them.
void LayerItemBandTape::RefreshGraphics(GameElements, TBlockColor, int) {
    const GameArea* board = Board();
    const StageData::BandTape* record = board ? board->BandTapes.GetBlock(m_anchor.x, m_anchor.y) : nullptr;
    ShowSegmentsFor(record ? record->coverLength : 0);
}

float LayerItemBandTape::PlayAnimation(const std::string& animaName, std::function<void()>) {
    if (!item) return 0.0f;
    const bool vertical = m_dir == TDirection::EDir_Up || m_dir == TDirection::EDir_Down;
    PlayClip(animation.get(), vertical ? "AniBandTape_Down" : "AniBandTape_Left");
    const LayerViewContext& context = LayerViewContext::Current();
    const Vector3 world = itemTransform()->position();
    // The effect hangs under a different parent than the tape, so the tape's world point is first
    // turned into that node's own space.
    const Vector3 local = context.particleNode ? context.particleNode->InverseTransformPoint(world) : world;
    PlayEffect("Effect_BandTape", context.particleNode, true, Vector3(100.0f, 100.0f, 1.0f), local);
    const int n = ParseCount(animaName, "LayerItemBandTape");
    // Clip and effect have started before the text is checked, so only the slide depends on a
    // valid number.
    if (n < 0) return 0.0f;
    return SlideBody("BandTape_Move", m_anchor, m_dir, n, nullptr);
}

LayerItemGrowGrass::LayerItemGrowGrass(Position position) : LayerItemLine(GameElements::GrowGrass, position) {
    engine::GameObject* root = item.get();
    animation = Child(root, "");
    m_hp1 = SpriteAt(Child(root, "Hp0"));
    m_leaf = Child(root, "LengthIcon");
    Show(m_leaf.get(), false);
    leafGroup = Child(root, "LengthGroup");
    // The grass can get longer later, so up to kMaxSegments segments are prepared now and
    // RefreshGraphics merely switches them. Names start at Leaf0, not at Leaf2 as for the pipe,
    // because this cover length does not count the root's cell.
    for (int p = 0; p < kMaxSegments; ++p) {
        engine::Transform* node = Child(root, "Leaf" + N(p));
        if (!node && m_leaf && leafGroup) {
            engine::GameObject* copy = engine::GameObject::Instantiate(m_leaf->gameObject(), leafGroup.get());
            copy->SetName("Leaf" + N(p));
            node = copy->transform();
            // Copies stand in a row along local y, segment p being p + 1 cells out, and
            // RefreshGraphics turns the whole group. They stay hidden like their model until a
            // refresh shows them.
            SetLocal(node, Vector3(0.0f, (static_cast<float>(p) + 1.0f) * kCell, 0.0f));
        }
        if (!node) break;
        // Segments nearer to the root get the higher order and draw over those further out.
        if (engine::SpriteRenderer* s = SpriteAt(node)) s->sortingOrder = kMaxSegments - p;
        leafImg.emplace_back(node);
    }
}

void LayerItemGrowGrass::RefreshGraphics(GameElements, TBlockColor, int) {
    const GameArea* board = Board();
    const Position anchor = m_position;
    const StageData::GrowGrass* record = board ? board->GrowGrasses.GetBlock(anchor.x, anchor.y) : nullptr;
    const int length = record ? record->coverLength : 0;
    // With length 3, segments 0 and 1 are shown and those from 3 on are hidden. Segment 2, the
    // tip, is left as it is: it appears later with the effect and must not blink if it is already
    // there.
    for (int j = 0; j < SegmentCount(); ++j) {
        if (j < length - 1) Show(Segment(j), true);
        if (j >= length) Show(Segment(j), false);
    }
    if (length >= 1 && length - 1 < SegmentCount()) {
        const int j = length - 1;
        engine::Transform* last = Segment(j);
        PlayEffect("Effect_VineGrow", leafGroup.get(), true, Vector3(1.0f, 1.0f, 1.0f),
                   last ? last->localPosition : Vector3::zero());
        engine::Ref<engine::Transform> segment = last;
        // The tip appears 0.39 s after the effect starts. The record is read again then, because
        // the grass may have been cut below j + 1 in the meantime and the segment must then stay
        // hidden.
        AfterDelay(0.39f, [segment, anchor, j] {
            const GameArea* b = LayerViewContext::Current().board;
            const StageData::GrowGrass* r = b ? b->GrowGrasses.GetBlock(anchor.x, anchor.y) : nullptr;
            if (r && r->coverLength >= j + 1) Show(segment.get(), true);
        });
    }
    // Segments are laid out upwards, so Up needs no turn.
    float angle = 0.0f;
    const TDirection dir = record ? record->growDir : TDirection::EDir_Up;
    if (dir == TDirection::EDir_Left) angle = 90.0f;
    if (dir == TDirection::EDir_Down) angle = 180.0f;
    if (dir == TDirection::EDir_Right) angle = -90.0f;
    SetAngleZ(leafGroup.get(), angle);
    // The root's own picture is visible only while the length is 0, which includes a record that
    // is gone.
    Show(m_hp1.get(), length == 0);
}

// ---- Curtain ------------------------------------------------------------------------------------

LayerItemCurtain::LayerItemCurtain(Position position) : LayerItem(GameElements::Curtain, position) {
    engine::GameObject* root = item.get();
    curtainClose = Child(root, "Close");
    engine::Transform* close = curtainClose.get();
    c_lt = Child(close, "LeftTop");
    c_lm = Child(close, "LeftMid");
    c_lb = Child(close, "LeftBot");
    c_mt = Child(close, "MidTop");
    c_mm = Child(close, "MidMid");
    c_mb = Child(close, "MidBot");
    c_rt = Child(close, "RightTop");
    c_rm = Child(close, "RightMid");
    c_rb = Child(close, "RightBot");
    curtainBar = Child(root, "Bar");
    b_m = Child(curtainBar.get(), "CurtainBarMid");
    b_r = Child(curtainBar.get(), "CurtainBarRight");
    b_l = Child(curtainBar.get(), "CurtainBarLeft");
    perview = Child(root, "Perview");
    // Build shifts c_r and copies c_m to reach the curtain's width, while the nine pieces above
    // serve its height.
    c_m = Child(close, "Mid");
    c_r = Child(close, "Right");
    collectTrans = Child(root, "Collect");
    engine::Transform* target = Child(collectTrans.get(), "CollectTarget");
    collectIcon = SpriteAt(target);
    count = Child(target, "Count") ? Child(target, "Count")->GetComponent<engine::Text>() : nullptr;
    collectFinish = Child(target, "Finished");
    anim = target;
}

namespace {
// Copies a node under its own parent at a local position.
void CopyAt(engine::Transform* node, const Vector3& local) {
    // The copy shares name and parent with its source and nothing here removes it, so running the
    // same layout twice would stack the copies.
    if (!node) return;
    engine::GameObject* copy = engine::GameObject::Instantiate(node->gameObject(), node->parent());
    if (!copy) return;
    copy->SetName(node->gameObject()->name());
    copy->transform()->localPosition = local;
}
}  // namespace

void LayerItemCurtain::RefreshGraphics(GameElements, TBlockColor, int) {
    const GameArea* board = Board();
    const StageData::Curtain* record = board ? board->Curtains.GetBlock(m_position.x, m_position.y) : nullptr;
    if (!record || !item) return;
    m_found = true;
    {
        // The record says when its count changed; the view takes the news.
        auto& curtain = const_cast<StageData::Curtain&>(*record);
        // The flag is a one-time signal: it is read and cleared here, so one change of the count
        // is shown once. Clearing it writes to the board's record, hence the cast.
        const bool news = curtain.needProcessCollect;
        curtain.needProcessCollect = false;
        if (news) RefreshCollectTarget();
    }
    if (!m_built) {
        // Both end points belong to the curtain, so columns 2 to 5 give a width of 4.
        Build(record->pointEnd.x - record->pointStart.x + 1, record->pointEnd.y - record->pointStart.y + 1);
        m_built = true;
    }
}

void LayerItemCurtain::Build(int w, int h) {
    const GameArea* board = Board();
    const StageData::Curtain* record = board ? board->Curtains.GetBlock(m_position.x, m_position.y) : nullptr;
    if (!record) return;
    // Set before RefreshCollectTarget, which plays the default clip only on a built curtain.
    m_built = true;
    RefreshCollectTarget();
    Show(perview.get(), false);
    const float right = static_cast<float>(w - 1) * kCell;
    SetLocal(b_r.get(), Vector3(right, 0.0f, 0.0f));
    SetLocal(c_r.get(), Vector3(right, 0.0f, 0.0f));
    const float bottom = -static_cast<float>(h - 1) * kCell;
    for (const auto& piece : {c_lb, c_mb, c_rb}) SetLocal(piece.get(), Vector3(0.0f, bottom, 0.0f));
    if (h == 2) {
        for (const auto& piece : {c_lm, c_mm, c_rm}) Show(piece.get(), false);
    } else {
        // The middle pieces themselves fill one row and copies fill the others. For h = 5, i = 0
        // and 1 put copies at -2 and -3 cells, between the first middle row and the bottom pieces
        // at -4. A height of 3 needs no copies.
        for (int i = 0; i <= h - 4; ++i) {
            for (const auto& piece : {c_lm, c_mm, c_rm})
                CopyAt(piece.get(), Vector3(0.0f, -(static_cast<float>(i) + 2.0f) * kCell, 0.0f));
        }
    }
    // Columns come after rows, because a copy of c_m takes along whatever hangs under it as it
    // stands now.
    if (w == 2) {
        Show(c_m.get(), false);
        Show(b_m.get(), false);
    } else {
        // The bar's middle is one stretched piece, while c_m is repeated. For w = 5 the bar sits
        // at 2 cells with a scale of 3, and c_m stands at 1 cell with copies at 2 and 3, which
        // leaves 0 and 4 to the side pieces.
        SetLocal(b_m.get(), Vector3(right * 0.5f, 0.0f, 0.0f));
        SetScale(b_m.get(), Vector3(static_cast<float>(w - 2), 1.0f, 0.0f));
        SetLocal(c_m.get(), Vector3(kCell, 0.0f, 0.0f));
        if (w >= 4) {
            for (int i = 2; i <= w - 2; ++i) CopyAt(c_m.get(), Vector3(static_cast<float>(i) * kCell, 0.0f, 0.0f));
        }
    }
    // The object goes to the record's start corner and not to m_position, since the pieces extend
    // to the right and down from there.
    PlaceAt(CellCentre(record->pointStart.x, record->pointStart.y));
    if (record->collectItem.target != GameElements::None) {
        SetSprite(collectIcon.get(), GameUitil::GetCollectIcon(record->collectItem.target, record->collectItem.color));
        // Half of right and half of bottom is the middle of the curtain.
        SetLocal(collectTrans.get(), Vector3(right * 0.5f, bottom * 0.5f, 0.0f));
    }
    const_cast<StageData::Curtain&>(*record).inited = true;
}

void LayerItemCurtain::RefreshCollectTarget() {
    const GameArea* board = Board();
    const StageData::Curtain* record = board ? board->Curtains.GetBlock(m_position.x, m_position.y) : nullptr;
    if (!record) return;
    // A clip that is still running is not cut off by a new count. Before the curtain is built the
    // default clip is left out, as Build calls this method again.
    if (!AnyClipPlaying(anim.get()) && m_built) PlayDefault(anim.get());
    const int left = record->collectItem.targetNum - record->collectItem.temp_currentNum;
    m_lastLeft = left;
    // With 7 of 10 collected the text reads X3. At 10 or more the finished mark takes its place.
    if (left < 1) {
        Show(count.get(), false);
        Show(collectFinish.get(), true);
    } else {
        Show(count.get(), true);
        SetText(count.get(), "X" + N(left));
        Show(collectFinish.get(), false);
    }
}

// ---- 2 x 2 boxes and machines -------------------------------------------------------------------

void LayerItemSquare::SetPosition(int x, int y) {
    // m_position keeps the anchor cell, by which the subclasses look up their records, while the
    // object itself goes to the middle of the four cells.
    m_position = Position(x, y);
    PlaceAt(SquareCentre(x, y));
}

// The callback runs after the clip's length has passed, even if the view is gone by then.
float LayerItemSquare::PlayAndCall(engine::Animation* player, const std::string& clip, std::function<void()> onFinish) {
    const float length = PlayClip(player, clip);
    CallAfter(length, std::move(onFinish));
    return length;
}

LayerItemMachine::LayerItemMachine(Position position) : LayerItemSquare(GameElements::Machine, position) {
    animation = Child(item.get(), "");
    for (int n = 1; n <= 3; ++n) {
        lights[static_cast<std::size_t>(n - 1)] = Child(item.get(), "SpriteLight" + N(n));
        hps[static_cast<std::size_t>(n - 1)] = Child(item.get(), "SpriteHP" + N(n));
    }
}

void LayerItemMachine::RefreshGraphics(GameElements, TBlockColor, int) {
    const GameArea* board = Board();
    const StageData::Machine* record = board ? board->Machines.GetBlock(m_position.x, m_position.y) : nullptr;
    if (!record) {
        SetActive(false);
        return;
    }
    const int hp = record->hp;
    // At 0 hp the last picture stays; only an absent record hides the machine.
    if (hp < 1) return;
    for (int j = 0; j < 3; ++j) {
        // 4 - hp lights are on: none at hp 4, one at hp 3, three at hp 1. The hp nodes follow the
        // same count.
        Show(lights[static_cast<std::size_t>(j)].get(), j < 4 - hp);
        Show(hps[static_cast<std::size_t>(j)].get(), j < 4 - hp);
    }
    // Sound and clip belong to a change of hp, so repeated refreshes stay quiet, and hp 4 has
    // neither. Hp 3, 2 and 1 play Machine1, Machine2 and Machine3.
    if (hp != lastHp) {
        lastHp = hp;
        if (hp != 4) {
            GameAudioManager::PlaySound("sound_machinerotate");
            const std::string clip = "Machine" + N(4 - hp);
            const float length = PlayClip(animation.get(), clip);
            if (clip == "Machine3") {
                // Machine3 passes into its idle clip. The check on item is needed besides the life
                // check in AfterDelay, since DestroyLayer can empty item while the view still
                // exists.
                AfterDelay(length, [this] {
                    if (item) PlayClip(animation.get(), "Machine3Idle");
                });
            }
        }
    }
}

float LayerItemMachine::PlayAnimation(const std::string& animaName, std::function<void()> onFinish) {
    const float length = PlayClip(animation.get(), animaName);
    // The idle clip is not something to wait for: the result is 0 and onFinish is dropped.
    if (animaName == "Machine3Idle") return 0.0f;
    CallAfter(length, std::move(onFinish));
    return length;
}

bool LayerItemMachine::IsAnimaPlaying() const { return AnyClipPlaying(animation.get()); }

LayerItemHardMachine::LayerItemHardMachine(Position position) : LayerItemSquare(GameElements::HardMachine, position) {
    animation = Child(item.get(), "");
    for (int n = 1; n <= 5; ++n) hps[static_cast<std::size_t>(n - 1)] = Child(item.get(), "hp" + N(n));
}

void LayerItemHardMachine::RefreshGraphics(GameElements, TBlockColor, int) {
    const GameArea* board = Board();
    const StageData::HardMachine* record = board ? board->HardMachines.GetBlock(m_position.x, m_position.y) : nullptr;
    if (!record) {
        SetActive(false);
        return;
    }
    if (record->hp < 1) return;
    // One node for each point: hp 3 shows hp1, hp2 and hp3.
    for (int i = 0; i < 5; ++i) Show(hps[static_cast<std::size_t>(i)].get(), record->hp >= i + 1);
}

float LayerItemHardMachine::PlayAnimation(const std::string& animaName, std::function<void()> onFinish) {
    // A clip that is already running is not restarted. The caller then gets 0 and its callback is
    // not called.
    if (ClipPlaying(animation.get(), animaName)) return 0.0f;
    return PlayAndCall(animation.get(), animaName, std::move(onFinish));
}

LayerItemIceBox::LayerItemIceBox(Position position) : LayerItemSquare(GameElements::IceBox, position) {
    animation = Child(item.get(), "");
    for (int n = 1; n <= 4; ++n) hps[static_cast<std::size_t>(n - 1)] = Child(item.get(), "hp" + N(n));
    const GameArea* board = Board();
    const StageData::IceBox* record = board ? board->IceBoxes.GetBlock(position.x, position.y) : nullptr;
    // Starting from the record's hp lets the first refresh draw a still picture instead of playing
    // a hit.
    curHp = record ? record->hp : 0;
}

// Poses the box with the first frame of the clip for this hp, without playing it. A clip the
// player lacks is fetched from the bundles and added under its name; if that gives nothing, the
// box keeps its present pose.
void LayerItemIceBox::StillPicture(int hp) {
    if (engine::Animation* a = animation.get()) {
        const std::string clip = "AniIceBox_Open" + N(hp);
        if (!a->GetClip(clip)) {
            if (auto c = GameBundleManager::GetAnimationClip(clip)) a->AddClip(c, clip);
        }
        if (auto c = a->GetClip(clip); c && item) c->SampleAnimation(item.get(), 0.0f);
    }
}

void LayerItemIceBox::RefreshGraphics(GameElements, TBlockColor, int) {
    const GameArea* board = Board();
    const StageData::IceBox* record = board ? board->IceBoxes.GetBlock(m_position.x, m_position.y) : nullptr;
    if (!record) {
        SetActive(false);
        return;
    }
    const int hp = record->hp;
    if (hp == curHp) {
        StillPicture(hp);
        return;
    }
    curHp = hp;
    StillPicture(hp);
    // Effect and mode names carry hp + 1, the value before a loss of one: falling from 3 to 2
    // plays Effect_IceBox3 and IceBox_3. The fall to 1 has no particle effect but still runs
    // IceBox_2.
    if (hp != 1) {
        const LayerViewContext& context = LayerViewContext::Current();
        PlayEffect("Effect_IceBox" + N(hp + 1), context.particleNode, true, Vector3(100.0f, 100.0f, 1.0f),
                   itemTransform() ? itemTransform()->localPosition : Vector3::zero());
    }
    std::string sound = "sound_icebox_eat";
    if (hp == 4 || hp == 3) sound = "sound_chocolateline_eat";
    if (hp == 2) sound = "sound_icebox_hpdown";
    if (hp == 1) sound = "sound_icebox_hpdown1";
    playingAgile = true;
    auto& mode = AgileManager::Mode2("IceBox_" + N(hp + 1), item.get());
    mode.SetSound(sound);
    const float duration = mode.GetDuration();
    mode.Play();
    // The still picture is set once more at the end, because the mode has been working on the same
    // object. Using this is allowed here, as AfterDelay skips the action once the view is gone.
    AfterDelay(duration, [this, hp] {
        playingAgile = false;
        StillPicture(hp);
    });
}

LayerItemExplodeBox::LayerItemExplodeBox(Position position) : LayerItemSquare(GameElements::ExplodeBox, position) {
    animation = Child(item.get(), "");
    for (int n = 1; n <= 8; ++n) animationCandle[static_cast<std::size_t>(n - 1)] = Child(item.get(), "ColorAnim" + N(n));
}

void LayerItemExplodeBox::RefreshGraphics(GameElements, TBlockColor, int) {
    const GameArea* board = Board();
    // A refresh just hides a box that has no record; the candles are left to PlayAnimation.
    if (!board || !board->ExplodeBoxs.GetBlock(m_position.x, m_position.y)) SetActive(false);
}

float LayerItemExplodeBox::PlayAnimation(const std::string& animaName, std::function<void()>) {
    // Two kinds of text arrive: this clip name, or a candle number from 1 to 8. Another number, or
    // the -1 for text that is no number, plays the box's clip without a candle.
    if (animaName == "Ani_ExplodeBox_BombBefore") {
        PlayClip(animation.get(), animaName);
        return 0.0f;
    }
    const int n = ParseCount(animaName, "LayerItemExplodeBox");
    PlayClip(animation.get(), "Ani_ExplodeBox");
    if (n >= 1 && n <= 8) PlayClip(animationCandle[static_cast<std::size_t>(n - 1)].get(), "Ani_ExplodeBox_Candle");
    return 0.0f;
}

bool LayerItemExplodeBox::IsAnimaPlaying() const { return AnyClipPlaying(animation.get()); }

LayerItemJuiceBox::LayerItemJuiceBox(Position position) : LayerItemSquare(GameElements::JuiceBox, position) {
    animation = Child(item.get(), "");
    for (int n = 1; n <= 10; ++n) juices[static_cast<std::size_t>(n - 1)] = Child(item.get(), "Box" + N(n));
    cover = Child(item.get(), "Cover");
}

void LayerItemJuiceBox::RefreshGraphics(GameElements, TBlockColor, int) {
    const GameArea* board = Board();
    const StageData::JuiceBox* record = board ? board->JuiceBoxs.GetBlock(m_position.x, m_position.y) : nullptr;
    if (!record) {
        SetActive(false);
        return;
    }
    if (record->hp < 1) return;
    Show(cover.get(), !record->firstHitted);
    // Juices disappear from the front of the list: hp 7 hides indexes 0 to 2 and shows 3 to 9.
    for (int i = 0; i < 10; ++i) Show(juices[static_cast<std::size_t>(i)].get(), i >= 10 - record->hp);
}

float LayerItemJuiceBox::PlayAnimation(const std::string& animaName, std::function<void()>) {
    PlayClip(animation.get(), animaName);
    // The result is 0 although a clip may be running, and the callback is not used, so a caller
    // that needs the end has to ask IsAnimaPlaying.
    return 0.0f;
}

bool LayerItemJuiceBox::IsAnimaPlaying() const { return AnyClipPlaying(animation.get()); }

LayerItemFruitBox::LayerItemFruitBox(Position position) : LayerItemSquare(GameElements::FruitBox, position) {
    animation = Child(item.get(), "");
    for (int n = 1; n <= 5; ++n) fruits[static_cast<std::size_t>(n - 1)] = Child(item.get(), "SpriteHp" + N(n));
}

void LayerItemFruitBox::RefreshGraphics(GameElements, TBlockColor, int) {
    const GameArea* board = Board();
    const StageData::FruitBox* record = board ? board->FruitBoxs.GetBlock(m_position.x, m_position.y) : nullptr;
    // Whether to hide the box is decided at the first refresh alone. If the record disappears
    // later, the fruits stay as last drawn.
    if (!m_looked) {
        m_looked = true;
        m_found = record != nullptr;
        if (!m_found) SetActive(false);
    }
    if (!record || record->hp < 1) return;
    // Hp 3 shows indexes 0 to 2, so fruits disappear from the end of the list.
    for (int i = 0; i < 5; ++i) Show(fruits[static_cast<std::size_t>(i)].get(), i < record->hp);
}

float LayerItemFruitBox::PlayAnimation(const std::string&, std::function<void()>) {
    // The name passed in has no effect, as this view plays the same clip for each call.
    PlayClip(animation.get(), "Ani_FlowerbedShake");
    return 0.0f;
}

bool LayerItemFruitBox::IsAnimaPlaying() const { return AnyClipPlaying(animation.get()); }

LayerItemColorMachine::LayerItemColorMachine(Position position) : LayerItemSquare(GameElements::ColorMachine, position) {
    for (int n = 1; n <= 4; ++n) colors[static_cast<std::size_t>(n - 1)] = SpriteAt(Child(item.get(), "Flower" + N(n)));
    anim = Child(item.get(), "Ani");
}

void LayerItemColorMachine::RefreshGraphics(GameElements, TBlockColor, int) {
    const GameArea* board = Board();
    const StageData::ColorMachine* record = board ? board->ColorMachines.GetBlock(m_position.x, m_position.y) : nullptr;
    if (!record) return;
    bool all = true;
    for (std::size_t i = 0; i < 4; ++i) {
        engine::SpriteRenderer* flower = colors[i].get();
        SetSprite(flower, "colormachine" + N(static_cast<int>(record->runColors[i])));
        const bool hit = record->hits[i];
        all = all && hit;
        // The flower's own visibility is the memory of what was drawn. Shown but hit in the record
        // means a new hit, so clip and sound come once for it; hidden and not hit means the flower
        // has to come back.
        const bool shown = flower && flower->gameObject()->activeSelf();
        if (shown && hit) {
            // Rewinding lets the clip start from its beginning even when an earlier hit's clip is
            // still running.
            Rewind(anim.get());
            PlayClip(anim.get(), "Labihe_fankui");
            GameAudioManager::PlaySound("sound_colormachinehpdown");
            Show(flower, false);
        } else if (flower && !shown && !hit) {
            Show(flower, true);
        }
    }
    // Stands after the loop because one flower without a hit is enough to rule out the closing
    // clip.
    if (all) {
        Rewind(anim.get());
        PlayClip(anim.get(), "Labihe_xiaoshi");
    }
}

LayerItemBowlingBox::LayerItemBowlingBox(Position position) : LayerItemSquare(GameElements::BowlingBox, position) {
    door = Child(item.get(), "men");
    animation = Child(item.get(), "Ani");
    for (int n = 1; n <= 6; ++n) {
        hplist[static_cast<std::size_t>(n - 1)] = Child(item.get(), "hp" + N(n));
        // RefreshGraphics hides these pieces but does not show them again, so they have to start
        // out visible.
        Show(hplist[static_cast<std::size_t>(n - 1)].get(), true);
    }
}

void LayerItemBowlingBox::RefreshGraphics(GameElements, TBlockColor, int hp) {
    Show(door.get(), hp == 7);
    // Works from the hp passed in, not from a record. Hp 4 hides 6 - 4 = 2 pieces from the front
    // of the list; at hp 7, the one value with the door shown, the bound is -1 and nothing is
    // hidden.
    for (int i = 0; i < 6 && i < 6 - hp; ++i) Show(hplist[static_cast<std::size_t>(i)].get(), false);
}

float LayerItemBowlingBox::PlayAnimation(const std::string& animaName, std::function<void()>) {
    return PlayClip(animation.get(), animaName);
}

LayerItemMoleBox::LayerItemMoleBox(Position position) : LayerItemSquare(GameElements::MoleBox, position) {
    animation = Child(item.get(), "");
    icon = SpriteAt(Child(item.get(), "Icon"));
}

void LayerItemMoleBox::RefreshGraphics(GameElements element, TBlockColor color, int hp) {
    SetSprite(icon.get(), GameUitil::GetElementImgStr(element, color, hp));
    // Puts the box back on its square with each refresh, whatever offset it had before.
    PlaceAt(SquareCentre(m_position.x, m_position.y));
}

float LayerItemMoleBox::PlayAnimation(const std::string& animaName, std::function<void()> onFinish) {
    return PlayAndCall(animation.get(), animaName, std::move(onFinish));
}

// ---- Neon box -----------------------------------------------------------------------------------

namespace {
// Piece number 1 to 9 to its sprite number.
int TranslateNum(int n) {
    // Piece 1 uses sprite 4 and piece 9 uses sprite 8. Numbers outside the range give 0, which is
    // the number RefreshGraphics uses for the background.
    static constexpr std::array<int, 9> kNums = {4, 5, 2, 3, 6, 9, 1, 7, 8};
    return n >= 1 && n <= 9 ? kNums[static_cast<std::size_t>(n - 1)] : 0;
}
}  // namespace

LayerItemNeonBox::LayerItemNeonBox(Position position) : LayerItem(GameElements::NeonBox, position) {
    engine::Transform* iconNode = Child(item.get(), "Icon");
    subIconGroup = Child(item.get(), "SubIcon");
    for (int n = 1; n <= 9; ++n) {
        neons[static_cast<std::size_t>(n - 1)] = SpriteAt(Child(iconNode, "SpriteHp" + N(n)));
        subNeons[static_cast<std::size_t>(n - 1)] = SpriteAt(Child(subIconGroup.get(), "SpriteHp" + N(n)));
    }
    bg = SpriteAt(Child(item.get(), "Bg"));
    subBg = SpriteAt(Child(item.get(), "SubBg"));
    // The sub background and sub icons carry the previous colour and are shown just while a colour
    // change plays.
    Show(subBg.get(), false);
    shadow = SpriteAt(Child(item.get(), "Shadow"));
    Show(subIconGroup.get(), false);
}

void LayerItemNeonBox::SetPosition(int x, int y) {
    m_position = Position(x, y);
    // The anchor is the top left cell of a 3 x 3 box, so its middle lies one cell right and one
    // down: anchor (3, 4) gives the centre of cell (4, 5).
    PlaceAt(CellCentre(x + 1, y + 1));
}

void LayerItemNeonBox::RefreshGraphics(GameElements, TBlockColor, int) {
    const GameArea* board = Board();
    const StageData::NeonBox* record = board ? board->NeonBoxes.GetBlock(m_position.x, m_position.y) : nullptr;
    if (!record) return;
    // The first colour index seen counts as already drawn, so a new view does not start with a
    // colour change.
    if (!m_found) {
        m_found = true;
        lastColorIndex = record->ColorIndex;
    }
    const int hp = record->hp;
    if (hp < 1) return;
    const std::string current = N(static_cast<int>(record->GetCurrentColor()));
    const std::string previous = N(static_cast<int>(record->GetLastColor()));
    for (int i = 0; i < 9; ++i) {
        // Pieces disappear from the front: hp 7 shows those with i >= 2, which is seven of the
        // nine.
        const bool shown = hp >= 9 - i;
        engine::SpriteRenderer* piece = neons[static_cast<std::size_t>(i)].get();
        engine::SpriteRenderer* sub = subNeons[static_cast<std::size_t>(i)].get();
        Show(piece, shown);
        Show(sub, shown);
        if (!shown) continue;
        const std::string k = N(TranslateNum(i + 1));
        SetSprite(piece, "neonbox_" + current + "_" + k);
        SetSprite(sub, "neonbox_" + previous + "_" + k);
    }
    // The shadow goes by the number of lost pieces: hp 7 uses neonbox_shadow2, and a full box at
    // hp 9 has none.
    if (hp >= 1 && hp <= 8) {
        Show(shadow.get(), true);
        SetSprite(shadow.get(), "neonbox_shadow" + N(9 - hp));
    } else {
        Show(shadow.get(), false);
    }
    SetSprite(bg.get(), "neonbox_" + current + "_0");
    SetSprite(subBg.get(), "neonbox_" + previous + "_0");
    const int index = record->ColorIndex;
    // Both sets of sprites are dressed by now, the main one in the new colour and the sub one in
    // the old. The old set is shown for the length of the mode and then hidden again.
    if (index != lastColorIndex) {
        lastColorIndex = index;
        Show(subBg.get(), true);
        Show(subIconGroup.get(), true);
        auto& mode = AgileManager::Mode2("NeonBoxChangeColor", item.get());
        const float duration = mode.GetDuration();
        mode.Play();
        AfterDelay(duration, [this] {
            Show(subBg.get(), false);
            Show(subIconGroup.get(), false);
        });
    }
}

float LayerItemNeonBox::PlayAnimation(const std::string&, std::function<void()>) { return 0.0f; }

// ---- Rocket -------------------------------------------------------------------------------------

LayerItemRocket::LayerItemRocket(Position position) : LayerItem(GameElements::Rocket, position) {
    imageRocket = SpriteAt(Child(item.get(), "Icon"));
    Show(imageRocket.get(), true);
    engine::Transform* countNode = Child(item.get(), "Count");
    count = countNode ? countNode->GetComponent<engine::Text>() : nullptr;
    effect = ParticleAt(Child(item.get(), "Effect_NewRocketShakeFire"));
    Show(effect.get(), false);
    animation = Child(item.get(), "");
    // Clears a turn the pooled object may still carry, since RefreshGraphics sets angles on the
    // icon and the number but not on the root.
    if (engine::Transform* t = itemTransform()) t->SetLocalEulerAngles(Vector3::zero());
}

void LayerItemRocket::SetPosition(int x, int y) {
    m_position = Position(x, y);
    const GameArea* board = Board();
    const StageData::Rocket* record = board ? board->Rockets.GetBlock(x, y) : nullptr;
    if (!record) return;
    const Vector3 c = CellCentre(x, y);
    // The rocket covers two cells, the second one below the anchor for Up and Down and to its
    // right otherwise, so its centre lies half a cell that way.
    if (record->dir == TDirection::EDir_Up || record->dir == TDirection::EDir_Down) {
        PlaceAt(Vector3(c.x, c.y - kBlockSize * 0.5f, 0.0f));
    } else {
        PlaceAt(Vector3(c.x + kBlockSize * 0.5f, c.y, 0.0f));
    }
}

void LayerItemRocket::RefreshGraphics(GameElements, TBlockColor, int) {
    const GameArea* board = Board();
    const StageData::Rocket* record = board ? board->Rockets.GetBlock(m_position.x, m_position.y) : nullptr;
    if (!record) {
        SetActive(false);
        return;
    }
    ++m_refreshes;
    // Direction and colour are taken once, so later changes of them in the record are not drawn.
    // The number gets the opposite angle of the icon: for Left the icon turns by 90 degrees and
    // the number by -90.
    if (!inited) {
        inited = true;
        float angle = 0.0f;
        if (record->dir == TDirection::EDir_Down) angle = 180.0f;
        if (record->dir == TDirection::EDir_Left) angle = 90.0f;
        if (record->dir == TDirection::EDir_Right) angle = -90.0f;
        SetAngleZ(imageRocket ? imageRocket->transform() : nullptr, angle);
        SetAngleZ(count ? count->transform() : nullptr, -angle);
        SetSprite(imageRocket.get(), "rocket" + N(static_cast<int>(record->color)));
    }
    const int collected = record->temp_collectCount;
    if (collected == lastCount) return;
    lastCount = collected;
    // Once enough is collected the number disappears, and the return leaves out the shake.
    if (collected >= record->count) {
        Show(count.get(), false);
        return;
    }
    Show(count.get(), true);
    SetText(count.get(), N(record->count - collected));
    // With 5 of 20 collected the text reads 15. The first refresh merely shows the starting number
    // and so does not shake; a clip that is still running is not interrupted either.
    if (m_refreshes >= 2 && !AnyClipPlaying(animation.get())) {
        PlayClip(animation.get(), "Ani_NewRocketShake");
        PlayParticle(effect.get());
    }
}

// ---- Soft sweets --------------------------------------------------------------------------------

LayerItemSoftSweets::LayerItemSoftSweets(Position position) : LayerItem(GameElements::SoftSweets, position) {
    animation = Child(item.get(), "Ani");
    rightAni = Child(item.get(), "RightAni");
    leftAni = Child(item.get(), "LeftAni");
    hp1Ani = Child(item.get(), "Hp1Ani");
    MaxHp1 = Child(item.get(), "MaxHp1");
    MaxHp4 = Child(item.get(), "MaxHp4");
    MaxHp2 = Child(item.get(), "MaxHP2");
}

void LayerItemSoftSweets::SetPosition(int x, int y) {
    const GameArea* board = Board();
    const StageData::SoftSweetsData* record = board ? board->softSweetsData.GetBlock(x, y) : nullptr;
    // Without a record the size is unknown, so the object stays where it is and even m_position
    // keeps its old cell.
    if (!record) return;
    m_position = Position(x, y);
    const Vector3 c = CellCentre(x, y);
    // MaxHp gives the footprint: 4 is a 2 x 2 square, 2 is a pair of cells, one below the other
    // with showState and side by side without it, and 1 is a single cell.
    switch (record->MaxHp) {
        case 4: PlaceAt(SquareCentre(x, y)); break;
        case 2:
            PlaceAt(record->showState ? Vector3(c.x, c.y - kBlockSize * 0.5f, 0.0f)
                                      : Vector3(c.x + kBlockSize * 0.5f, c.y, 0.0f));
            break;
        case 1: PlaceAt(c); break;
        default: break;
    }
}

void LayerItemSoftSweets::RefreshGraphics(GameElements, TBlockColor, int) {
    const GameArea* board = Board();
    const StageData::SoftSweetsData* record = board ? board->softSweetsData.GetBlock(m_position.x, m_position.y) : nullptr;
    const int size = record ? record->MaxHp : 0;
    const bool standing = record && record->showState;
    // The size switches on one picture and one player node. The choice must agree with Player(),
    // or PlayAnimation would run its clip on a hidden node. Without a record the size is 0 and all
    // of them are hidden.
    Show(MaxHp4.get(), size == 4);
    Show(animation.node.get(), size == 4);
    Show(MaxHp2.get(), size == 2);
    Show(MaxHp1.get(), size == 1);
    Show(hp1Ani.node.get(), size == 1);
    Show(leftAni.node.get(), size == 2 && standing);
    Show(rightAni.node.get(), size == 2 && !standing);
}

// Reads the record anew at each call, so the player follows a change of showState or size. A size
// other than 4, 2 or 1 has none.
engine::Animation* LayerItemSoftSweets::Player() const {
    const GameArea* board = Board();
    const StageData::SoftSweetsData* record = board ? board->softSweetsData.GetBlock(m_position.x, m_position.y) : nullptr;
    if (!record) return nullptr;
    switch (record->MaxHp) {
        case 4: return animation.get();
        case 2: return record->showState ? leftAni.get() : rightAni.get();
        case 1: return hp1Ani.get();
        default: return nullptr;
    }
}

float LayerItemSoftSweets::PlayAnimation(const std::string& animaName, std::function<void()> onFinish) {
    engine::Animation* player = Player();
    if (!player) {
        // With nothing to play, the callback is still scheduled after 0 seconds, so a rule that
        // waits for it can go on.
        CallAfter(0.0f, std::move(onFinish));
        return 0.0f;
    }
    const float length = PlayClip(player, animaName);
    CallAfter(length, std::move(onFinish));
    return length;
}
