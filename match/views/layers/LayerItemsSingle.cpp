/*
 * Drives the views of a set of single-cell board obstacles. Constructors look up child nodes by
 * name in the view's own item and keep handles to them. From then on a refresh turns hp, or the
 * board's record for the cell, into nodes shown or hidden and sprites swapped. Group-shaped
 * obstacles also compare the cell with its eight neighbours to choose border pieces. The animation
 * methods start a clip and mostly return its length, with follow-up work scheduled for when it
 * ends. Several views use a node's active state or a latched flag as their memory of what was
 * already drawn, so the order of checks and updates matters.
 */
#include "match/views/layers/LayerItemsSingle.h"

#include <concepts>

#include "board/BoardGeometry.h"
#include "board/GameArea.h"
#include "board/obstacles/ObstacleTable.h"
#include "engine/core/Transform.h"
#include "engine/render/Animation.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/WFProject.h"
#include "match/views/layers/LayerParts.h"
#include "presentation/GameAudioManager.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/AnimationExtensions.h"

using namespace layerparts;
using engine::Vector3;

namespace {
std::string N(int n) { return std::to_string(n); }

// The wave style of a link cell, drawn by the link rule from the group's own generator.
int WaveTypeOf(StageData::LinkGroup& group, const Position& cell) {
    return obstacles::LinkGroupRules::GetWaveType(group, cell);
}

// Whether a cup of the group has been hit: the record's own flag once it has one, else the rule.
template <class G>
bool CupHit(const G& group, int x, int y) {
    // This has to stay a template: only there does if constexpr discard the branch whose call
    // would not compile for the given group type.
    if constexpr (requires { group.IsHitted(x, y); }) {
        return group.IsHitted(x, y);
    } else {
        return obstacles::ObstacleRules<StageData::CupsGroup>::IsHitted(group, x, y);
    }
}

// The four flower's colours with their hit flags, in the record's order.
std::vector<std::pair<int, bool>> FlowerColors(const StageData::FourFlower& r) {
    std::vector<std::pair<int, bool>> out;
    for (const auto& [colour, hit] : r.hitColors) out.emplace_back(static_cast<int>(colour), hit);
    return out;
}
}  // namespace

// ---- Link ---------------------------------------------------------------------------------------

LayerItemLink::LayerItemLink(Position position) : LayerItem(GameElements::Link, position) {
    // Remembered from construction time; if the board has no group for the cell yet,
    // RefreshLinkLine looks again later.
    m_hasGroup = HasGroup();
    engine::GameObject* root = item.get();
    icon = SpriteAt(Child(root, "Icon"));
    Left_Up_In = Child(root, "Left_Up_In");
    Right_Up_In = Child(root, "Right_Up_In");
    Left_Down_In = Child(root, "Left_Down_In");
    Right_Down_In = Child(root, "Right_Down_In");
    Left_Up_For_Left = Child(root, "Left_Up_ForLeft");
    Right_Down_For_Down_And_Right_Down = Child(root, "Right_Down_ForDownAndRightDown");
    Right_Down_For_Down = Child(root, "Right_Down_ForDown");
    Left_Down_For_Down_And_Left_And_Left_Down = Child(root, "Left_Down_ForDownAndLeftAndLeftDown");
    Left_Down_For_Left = Child(root, "Left_Down_ForLeft");
    Left_Down_For_Down = Child(root, "Left_Down_ForDown");
    Left_Down_For_Left_And_Left_Down = Child(root, "Left_Down_ForLeftAndLeftDown");
    Left_Down_For_Down_And_Left_Down = Child(root, "Left_Down_ForDownAndLeftDown");
    Left_Down_For_Down_And_Left = Child(root, "Left_Down_ForDownAndLeft");
    frontNode = Child(root, "Front");
    front = GroupAt(frontNode.get());
    bg = GroupAt(Child(root, "Bg"));
    // The waves start hidden, and RefreshWave turns on at most one of them.
    for (int n = 1; n <= 3; ++n) {
        waves[static_cast<std::size_t>(n - 1)] = Child(root, "link_ex" + N(n));
        Show(waves[static_cast<std::size_t>(n - 1)].get(), false);
    }
}

bool LayerItemLink::HasGroup() const {
    const GameArea* board = Board();
    return board && board->LinkGroups.GetBlock(m_position.x, m_position.y) != nullptr;
}

// The front group sits one step above the background group. Orders are written only when they
// differ, so repeated calls with the same value change nothing.
void LayerItemLink::SetSortOrder(int sort) {
    if (engine::SortingGroup* f = front.get(); f && f->sortingOrder != sort + 1) f->sortingOrder = sort + 1;
    if (engine::SortingGroup* b = bg.get(); b && b->sortingOrder != sort) b->sortingOrder = sort;
}

// The outline is attempted before the hp is looked at, so a cell at hp 5, which has no icon, still
// gets its border. Any other hp picks its sprite by number: hp 3 gives "link3". Hp 1 also starts
// the glow under the front node.
void LayerItemLink::RefreshGraphics(GameElements, TBlockColor, int hp) {
    RefreshLinkLine();
    if (hp == 5) {
        Show(icon.get(), false);
        return;
    }
    Show(icon.get(), true);
    SetSprite(icon.get(), "link" + N(hp));
    if (hp == 1 && frontNode) PlayEffect("Effect_LinkGlow", frontNode.get(), true, Vector3(1.0f, 1.0f, 1.0f));
}

// Draws the border once per view. If the group was missing at construction, the first call that
// finds it only records the fact and the next call draws. After that inited blocks further work,
// so a later change in the group's shape does not alter the border.
void LayerItemLink::RefreshLinkLine() {
    if (!m_hasGroup) {
        // The outline is drawn at a later refresh, once the group is there.
        m_hasGroup = HasGroup();
        return;
    }
    if (inited || !item) return;
    const GameArea* board = Board();
    const StageData::LinkGroup* group = board->LinkGroups.GetBlock(m_position.x, m_position.y);
    if (!group) return;
    // A neighbour counts as present when it belongs to this same group, so two groups that touch
    // keep separate borders. Take the upper cell of a two-cell vertical group: only f.down is
    // true, which shows Left_Up_In, Right_Up_In, Right_Down_For_Down and Left_Down_For_Down and
    // hides the other border pieces.
    const NeighbourFlags f =
        NeighbourFlags::Of(m_position.x, m_position.y, [group](int x, int y) { return group->InRange(x, y); });
    Show(Left_Up_In.get(), !f.up && !f.left);
    Show(Right_Up_In.get(), !f.up && !f.right);
    Show(Left_Down_In.get(), !f.down && !f.left);
    Show(Right_Down_In.get(), !f.down && !f.right);
    // With f.right set, none of the right-down pieces is shown. The neighbour on that side sees
    // this cell as its left and picks a left-down piece of its own.
    Show(Right_Down_For_Down_And_Right_Down.get(), f.down && f.downRight && !f.right);
    Show(Right_Down_For_Down.get(), f.down && !f.downRight && !f.right);
    // Together with Left_Down_In these six cases exclude one another and cover each mix of left,
    // down and down-left, so exactly one left-down piece is on. When changing one condition, check
    // the others, or a corner ends up doubled or empty.
    Show(Left_Down_For_Down_And_Left_And_Left_Down.get(), f.down && f.left && f.downLeft);
    Show(Left_Down_For_Left.get(), f.left && !f.down && !f.downLeft);
    Show(Left_Down_For_Down.get(), f.down && !f.left && !f.downLeft);
    Show(Left_Down_For_Left_And_Left_Down.get(), f.left && f.downLeft && !f.down);
    Show(Left_Down_For_Down_And_Left_Down.get(), f.down && f.downLeft && !f.left);
    Show(Left_Down_For_Down_And_Left.get(), f.down && f.left && !f.downLeft);
    Show(Left_Up_For_Left.get(), f.left && !f.up && !f.upLeft);
    // Must come before inited is set, because RefreshWave returns at once when the flag is up.
    RefreshWave();
    inited = true;
}

// Runs once per view. Nothing here hides a wave again, so a second draw with another result would
// leave two waves showing.
void LayerItemLink::RefreshWave() {
    if (inited) return;
    const GameArea* board = Board();
    const StageData::LinkGroup* group = board ? board->LinkGroups.GetBlock(m_position.x, m_position.y) : nullptr;
    if (!group) return;
    // The wave style comes from the group's own unseeded generator, never the board's.
    const int style = WaveTypeOf(const_cast<StageData::LinkGroup&>(*group), m_position);
    // Styles count from 1 and the array from 0, so style 2 shows waves[1]. A style outside 1 to 3
    // leaves the cell without a wave.
    if (style >= 1 && style <= 3) Show(waves[static_cast<std::size_t>(style - 1)].get(), true);
}

// ---- Cups group ---------------------------------------------------------------------------------

LayerItemCupsGroup::LayerItemCupsGroup(Position position) : LayerItem(GameElements::CupsGroup, position) {
    engine::GameObject* root = item.get();
    animation = Child(root, "Ani");
    up = Child(root, "Up");
    upLeftAdd = Child(root, "UpLeftAdd");
    down = Child(root, "Down");
    downLeftAdd = Child(root, "DownLeftAdd");
    left = Child(root, "Left");
    leftDownAdd = Child(root, "LeftDownAdd");
    right = Child(root, "Right");
    rightDownAdd = Child(root, "RightDownAdd");
    left_up_in = Child(root, "Left_Up_In");
    right_up_in = Child(root, "Right_Up_In");
    left_down_out = Child(root, "Left_Down_Out");
    left_down_in = Child(root, "Left_Down_In");
    left_down_forLeftAndLeftDown = Child(root, "Left_Down_ForLeftAndLeftDown");
    left_down_forDownAndLeftDown = Child(root, "Left_Down_ForDownAndLeftDown");
    right_down_in = Child(root, "Right_Down_In");
    right_down_forDownAndRightDown = Child(root, "Right_Down_ForDownAndRightDown");
    bgLeftAdd = Child(root, "BgLeftAdd");
    bgDownAdd = Child(root, "BgDownAdd");
    cup = Child(root, "Icon");
}

// Gives null both when there is no board and when no cups group covers the cell; callers have to
// check.
const StageData::CupsGroup* LayerItemCupsGroup::Group() const {
    const GameArea* board = Board();
    return board ? board->CupsGroups.GetBlock(m_position.x, m_position.y) : nullptr;
}

// Spreads the cells of a layer over different orders: one column to the right adds 1, one row up
// in y takes off 2. At x 3, y 4 the result is sort + 3 - 8, that is sort - 5.
void LayerItemCupsGroup::SetSortOrder(int sort) { LayerItem::SetSortOrder(sort + m_position.x - 2 * m_position.y); }

// The cup follows its hit state on each refresh, while the frame around it is worked out only the
// first time. Without a group the method leaves before inited is set, so the frame can still be
// drawn later.
void LayerItemCupsGroup::RefreshGraphics(GameElements, TBlockColor, int) {
    const StageData::CupsGroup* group = Group();
    if (!group || !item) return;
    Show(cup.get(), !CupHit(*group, m_position.x, m_position.y));
    if (inited) return;
    inited = true;
    const NeighbourFlags f =
        NeighbourFlags::Of(m_position.x, m_position.y, [group](int x, int y) { return group->InRange(x, y); });
    Show(up.get(), !f.up);
    Show(down.get(), !f.down);
    Show(left.get(), !f.left);
    Show(right.get(), !f.right);
    // The four Add pieces belong to inner corners: the side neighbour is in the group but the
    // diagonal cell next to it is not. In an L shape made of this cell, its left and its lower
    // neighbour, all four are shown.
    Show(upLeftAdd.get(), f.left && !f.upLeft);
    Show(downLeftAdd.get(), f.left && !f.downLeft);
    Show(leftDownAdd.get(), f.down && !f.downLeft);
    Show(rightDownAdd.get(), f.down && !f.downRight);
    // The background is joined only towards the left and downwards. The joints to the right and
    // above come from those neighbours, which see this cell as their left or lower one.
    Show(bgDownAdd.get(), f.down);
    Show(bgLeftAdd.get(), f.left);
    Show(left_up_in.get(), !f.up && !f.left);
    Show(right_up_in.get(), !f.up && !f.right);
    Show(left_down_in.get(), !f.down && !f.left);
    Show(left_down_out.get(), f.down && f.left && !f.downLeft);
    Show(right_down_in.get(), !f.down && !f.right);
    Show(left_down_forLeftAndLeftDown.get(), f.left && f.downLeft && !f.down);
    Show(left_down_forDownAndLeftDown.get(), f.down && f.downLeft && !f.left);
    Show(right_down_forDownAndRightDown.get(), f.down && f.downRight && !f.right);
    // The strip to the left neighbour is lengthened when the left, lower and down-left cells are
    // all in the group. Height goes from 1.0 to 1.1 and the centre drops by 0.05, so with a
    // centred pivot the top edge stays at 0.5 and the bottom moves from -0.5 to -0.6.
    if (f.left) {
        const bool full = f.downLeft && f.down;
        SetLocal(bgLeftAdd.get(), full ? Vector3(-0.55f, -0.05f, 0.0f) : Vector3(-0.55f, 0.0f, 0.0f));
        SetScale(bgLeftAdd.get(), full ? Vector3(0.1f, 1.1f, 0.0f) : Vector3(0.1f, 1.0f, 0.0f));
    }
}

// Does nothing once the cup is hidden. The result is 0 even when a clip was scheduled, so it tells
// the caller neither the delay nor the clip's length.
float LayerItemCupsGroup::PlayAnimation(float delay, const std::string& animName) {
    if (!Shown(cup.get()) || !animation) return 0.0f;
    AnimationExtensions::CustomPlay(animation.get(), animName)->SetDelay(delay).Start();
    return 0.0f;
}

// ---- Glass box ----------------------------------------------------------------------------------

LayerItemGlassBox::LayerItemGlassBox(Position position) : LayerItem(GameElements::GlassBox, position) {
    engine::GameObject* root = item.get();
    collectItem = Child(root, "CollectItem");
    collectItem1 = Child(root, "CollectItem1");
    const GameArea* board = Board();
    // Read once, when the view is built; a later change to GlassBoxes does not reach this flag.
    hasItem = board && board->GlassBoxes.count(Position::ToInt(position.x, position.y)) > 0;
    engine::Transform* out = Child(root, "OutGroup");
    // Corner nodes are named 2 to 16 and stored at 0 to 14; Angle undoes the shift. The hp nodes
    // below use the same offset, with names 2 to 5 at 0 to 3.
    for (int id = 2; id <= 16; ++id) angles[static_cast<std::size_t>(id - 2)] = Child(out, N(id));
    engine::Transform* iconNode = Child(root, "Icon");
    for (int id = 2; id <= 5; ++id) hps[static_cast<std::size_t>(id - 2)] = Child(iconNode, N(id));
}

engine::Transform* LayerItemGlassBox::Angle(int id) const {
    return id >= 2 && id <= 16 ? angles[static_cast<std::size_t>(id - 2)].get() : nullptr;
}

// Asks the board's data, not the views, so the result does not depend on whether a neighbour's
// view is active. The grid data check comes first and spares cells without data the element
// lookup.
bool LayerItemGlassBox::HasElement(int x, int y) {
    const GameArea* board = Board();
    return board && board->HasGridDatas(x, y, false) && board->HasGridElement(x, y, GameElements::GlassBox);
}

// The row comes from the argument and the column from the stored position. At column 3 and row 4
// the box lies 4 + 6 = 10 above the base depth of its layer.
void LayerItemGlassBox::RefreshOrder(int y) {
    const GameArea* board = Board();
    const int layer = board ? board->GetElementLayerIndex(m_element) : 0;
    SetSortOrder(BoardGeometry::GetLayerDepth(layer) + y + 2 * m_position.x);
}

// The hp nodes add up instead of replacing one another: hp 4 shows nodes 2, 3 and 4, and hp 1
// shows none. A box with an item swaps CollectItem for CollectItem1 at hp 1.
void LayerItemGlassBox::RefreshGraphics(GameElements, TBlockColor, int hp) {
    for (int i = 0; i < 4; ++i) Show(hps[static_cast<std::size_t>(i)].get(), hp >= i + 2);
    Show(collectItem.get(), hasItem && hp != 1);
    Show(collectItem1.get(), hasItem && hp == 1);
}

// A box appearing or going changes the corners of those around it, so the whole 3 by 3 block is
// recomputed, this cell included. The corners are read from the board, which therefore has to hold
// the new state before this call.
void LayerItemGlassBox::SetActive(bool active) {
    const LayerViewContext& context = LayerViewContext::Current();
    const GameArea* board = Board();
    if (board && context.layerAt) {
        const int layer = board->GetElementLayerIndex(GameElements::GlassBox);
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                const int x = m_position.x + dx;
                const int y = m_position.y + dy;
                if (!HasElement(x, y)) continue;
                // The cast skips an empty slot as well as a view of another type.
                if (auto* glass = dynamic_cast<LayerItemGlassBox*>(context.layerAt(x, y, layer))) glass->ProcessAngles();
            }
        }
    }
    // With no way to look up other views, the box can refresh only its own corners.
    if (!context.layerAt) ProcessAngles();
    LayerItem::SetActive(active);
}

// Left and up neighbours are only ever tested for absence; joints towards them are drawn by those
// neighbours, which see this box on their right or below. A lone box shows corners 2, 3, 4 and 5.
// Of two boxes side by side, the left one shows 2, 4, 6 and 8 and the right one shows 3 and 5.
void LayerItemGlassBox::ProcessAngles() {
    const int x = m_position.x;
    const int y = m_position.y;
    const NeighbourFlags f = NeighbourFlags::Of(x, y, [](int cx, int cy) { return HasElement(cx, cy); });
    const bool L = f.left, U = f.up, R = f.right, D = f.down;
    const bool UL = f.upLeft, UR = f.upRight, DL = f.downLeft, DR = f.downRight;
    SetAngleActive(2, !L && !U && !UL);
    SetAngleActive(3, !U && !R && !UR);
    SetAngleActive(4, !D && !L && !DL);
    SetAngleActive(5, !D && !R && !DR);
    SetAngleActive(6, R && !D && !DR);
    SetAngleActive(7, D && !L && !DL);
    SetAngleActive(8, R && !U && !UR);
    SetAngleActive(9, D && !R && !DR);
    SetAngleActive(10, R && D && DR);
    SetAngleActive(11, UR && !R && !U);
    SetAngleActive(12, DR && !R && !D);
    SetAngleActive(13, R && UR && !U);
    SetAngleActive(14, D && DR && !R);
    SetAngleActive(15, R && D && !DR);
    SetAngleActive(16, R && DR && !D);
}

// Hides a corner either by scaling it to zero or by switching its node off, depending on CloseLog.
// The two ways do not undo each other: a corner scaled to zero stays invisible when Show turns it
// on, so the flag has to keep its value during a view's life.
void LayerItemGlassBox::SetAngleActive(int id, bool active) {
    engine::Transform* corner = Angle(id);
    if (!corner) return;
    const DebugSwitch* debug = DebugSwitch::Instance();
    if (debug && debug->CloseLog) {
        corner->localScale = active ? Vector3(1.0f, 1.0f, 1.0f) : Vector3(0.0f, 0.0f, 0.0f);
    } else {
        Show(corner, active);
    }
}

// ---- Four flower and palette --------------------------------------------------------------------

LayerItemFourFlower::LayerItemFourFlower(Position position) : LayerItem(GameElements::FourFlower, position) {
    for (int n = 1; n <= 4; ++n) flowersColors[static_cast<std::size_t>(n - 1)] = SpriteAt(Child(item.get(), "Flower" + N(n)));
    anim = Child(item.get(), "Ani");
}

// A flower's active state tells whether its hit has already been played, so the sound and clip
// come once per hit and not on each refresh. Slots follow the record's order and sprites follow
// the colour: if the first entry is colour 3, node Flower1 gets "flower3".
void LayerItemFourFlower::RefreshGraphics(GameElements, TBlockColor, int) {
    const GameArea* board = Board();
    const StageData::FourFlower* record = board ? board->FourFlowers.GetBlock(m_position.x, m_position.y) : nullptr;
    if (!record) return;
    std::size_t i = 0;
    for (const auto& [colour, hit] : FlowerColors(*record)) {
        if (i >= flowersColors.size()) break;
        // The index moves on before the null check, so a missing node still uses up its slot and
        // the later colours stay on their own nodes.
        engine::SpriteRenderer* flower = flowersColors[i++].get();
        if (!flower) continue;
        SetSprite(flower, "flower" + N(colour));
        const bool shown = flower->gameObject()->activeSelf();
        if (shown && hit) {
            Rewind(anim.get());
            PlayClip(anim.get(), "Labihe_fankui");
            GameAudioManager::PlaySound("sound_palette");
            Show(flower, false);
        } else if (!shown && !hit) {
            Show(flower, true);
        }
    }
    // Placed after the loop so that the finishing clip is started last, after the hit clip of the
    // final colour. A record without colours does not count as finished.
    if (!record->hitColors.empty() && record->CollectAllColor()) {
        Rewind(anim.get());
        PlayClip(anim.get(), "Labihe_xiaoshi");
    }
}

LayerItemPalette::LayerItemPalette(Position position) : LayerItem(GameElements::Palette, position) {
    engine::Transform* bgNode = Child(item.get(), "Bg");
    bg = SpriteAt(bgNode);
    bgAnim = bgNode;
    // The fills start hidden; that inactive state is what RefreshGraphics takes as "not yet
    // coloured".
    for (int n = 1; n <= 5; ++n) {
        engine::Transform* fill = Child(item.get(), "Color" + N(n));
        const auto i = static_cast<std::size_t>(n - 1);
        fillColor[i] = SpriteAt(fill);
        colorAnims[i] = fill;
        colorParticles[i] = ParticleAt(Child(fill, "Effect_ColorShow"));
        Show(fill, false);
    }
}

// A colour is played only on the change from hidden to shown. Extra entries beyond the five fills
// are ignored, and a fill once shown is not hidden again here.
void LayerItemPalette::RefreshGraphics(GameElements, TBlockColor, int) {
    const GameArea* board = Board();
    const StageData::Palette* record = board ? board->Palettes.GetBlock(m_position.x, m_position.y) : nullptr;
    if (!record) return;
    for (std::size_t i = 0; i < record->hitColors.size() && i < fillColor.size(); ++i) {
        engine::SpriteRenderer* fill = fillColor[i].get();
        if (record->hitColors[i] && fill && !fill->gameObject()->activeSelf()) {
            // The fill is activated first because its animation and particles live on that node
            // and below it.
            Show(fill, true);
            PlayHitEffect(static_cast<int>(i));
        }
    }
}

void LayerItemPalette::PlayHitEffect(int index) {
    if (index < 0 || index >= 5) return;
    const auto i = static_cast<std::size_t>(index);
    PlayDefault(bgAnim.get());
    GameAudioManager::PlaySound("sound_palette");
    PlayDefault(colorAnims[i].get());
    PlayParticle(colorParticles[i].get());
}

// ---- Foam ---------------------------------------------------------------------------------------

LayerItemFoam::LayerItemFoam(Position position) : LayerItem(GameElements::Foam, position) {
    staticIcon = SpriteAt(Child(item.get(), "Icon"));
    for (int n = 0; n <= 6; ++n) icons[static_cast<std::size_t>(n)] = SpriteAt(Child(item.get(), N(n)));
    animation = Child(item.get(), "");
    ChangeStaticMode(true);
}

// Switches between one still picture and seven loose pieces. The pieces are toggled by node, but
// the still picture only by its renderer, so its node stays active.
void LayerItemFoam::ChangeStaticMode(bool isStatic) {
    m_static = isStatic;
    for (const auto& piece : icons) Show(piece.get(), !isStatic);
    if (engine::SpriteRenderer* s = staticIcon.get()) s->SetEnabled(isStatic);
}

// Updates both looks at once, so switching mode needs no further refresh. Hp 2 gives "bubble2" for
// the still picture and "bubble2_0" to "bubble2_6" for the pieces.
void LayerItemFoam::RefreshGraphics(GameElements, TBlockColor, int hp) {
    if (hp == currentHp) return;
    currentHp = hp;
    SetSprite(staticIcon.get(), "bubble" + N(hp));
    for (int i = 0; i <= 6; ++i) SetSprite(icons[static_cast<std::size_t>(i)].get(), "bubble" + N(hp) + "_" + N(i));
}

// A request for the clip that is already playing returns 0 and drops onFinish without calling it.
// Otherwise the pieces are shown before the clip starts, and the still picture returns after the
// clip's length.
float LayerItemFoam::PlayAnimation(const std::string& animaName, std::function<void()> onFinish) {
    if (ClipPlaying(animation.get(), animaName)) return 0.0f;
    ChangeStaticMode(false);
    const float length = PlayClip(animation.get(), animaName);
    CallAfter(length, std::move(onFinish));
    AfterDelay(length, [this] { ChangeStaticMode(true); });
    return length;
}

// ---- Susliks ------------------------------------------------------------------------------------

LayerItemSuslicks::LayerItemSuslicks(Position position) : LayerItem(GameElements::Susliks, position) {
    m_animObj = Child(item.get(), "Ani");
    m_collect = Child(item.get(), "Item");
    m_close = Child(item.get(), "Close");
    m_open = Child(item.get(), "Open");
    m_light = ParticleAt(Child(item.get(), "particle"));
    // Starting from the board's hp lets a first refresh with the same value set the icon directly
    // instead of playing an opening or closing.
    curHp = SusliksHp();
}

// Gives 0 when the board, the cell or the layer slot is missing, which SetIcon takes as "leave the
// view alone".
int LayerItemSuslicks::SusliksHp() const {
    const GameArea* board = Board();
    if (!board) return 0;
    const StageData::DataItem* cell = CellData(m_position.x, m_position.y);
    const int layer = board->GetElementLayerIndex(GameElements::Susliks);
    if (!cell || layer < 0 || layer >= static_cast<int>(cell->Grids.size())) return 0;
    return cell->Grids[static_cast<std::size_t>(layer)].hp;
}

// An unchanged hp only settles the icon, and a change to 1 or 2 plays the opening or closing. A
// change to another value is merely recorded here; a further refresh with that value goes through
// SetIcon.
void LayerItemSuslicks::RefreshGraphics(GameElements, TBlockColor, int hp) {
    if (hp == curHp) {
        SetIcon();
        return;
    }
    curHp = hp;
    if (hp != 1 && hp != 2) return;
    // Both the open and the closed look have to be active while the play runs; SetIcon picks one
    // of them at the end.
    if (item && item->activeSelf()) {
        Show(m_close.get(), true);
        Show(m_open.get(), true);
        Show(m_collect.get(), true);
    }
    playingAgile = true;
    engine::Transform* ani = m_animObj.get();
    auto& mode = AgileManager::Mode2(hp == 1 ? "Susliks_Open" : "Susliks_Close", ani ? ani->gameObject() : nullptr);
    const float duration = mode.GetDuration();
    mode.Play();
    // A later play supersedes this one: only the newest completion finishes the view.
    const int played = hp;
    // If hp goes to 1 and then to 2 before the opening ends, the first completion finds curHp at 2
    // and leaves the view to the second.
    AfterDelay(duration, [this, played] {
        if (curHp != played) return;
        playingAgile = false;
        SetIcon();
        if (played == 1) PlayParticle(m_light.get());
    });
}

// Goes by the board's current hp, not by curHp. Hp 1 is open and 2 is closed, 0 changes nothing,
// and any other value hides the collectable and deactivates the whole view.
void LayerItemSuslicks::SetIcon() {
    if (!item || !item->activeSelf()) return;
    switch (SusliksHp()) {
        case 0: return;
        case 1:
            Show(m_open.get(), true);
            Show(m_close.get(), false);
            Show(m_collect.get(), true);
            return;
        case 2:
            Show(m_close.get(), true);
            Show(m_open.get(), false);
            Show(m_collect.get(), true);
            return;
        default:
            Show(m_collect.get(), false);
            SetActive(false);
            return;
    }
}

// ---- Cage ---------------------------------------------------------------------------------------

namespace {
// Visits a node before its children, so a search that keeps the first match prefers a parent over
// its descendants.
void CollectNodes(engine::Transform* node, const std::function<void(engine::Transform*)>& f) {
    if (!node) return;
    f(node);
    for (engine::Transform* child : node->children()) CollectNodes(child, f);
}
bool EndsWith(const std::string& s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

LayerItemCage::LayerItemCage(Position position) : LayerItem(GameElements::Cage, position) {
    animation = Child(item.get(), "Ani");
    // The rings are gathered by a substring, so any node with "ring" in its name joins them. Each
    // chain slot keeps the first node whose name has the right ending.
    CollectNodes(itemTransform(), [this](engine::Transform* t) {
        const std::string& name = t->gameObject()->name();
        if (name.find("ring") != std::string::npos) ring.emplace_back(t);
        if (!chain[0] && EndsWith(name, "Icon")) chain[0] = t;
        if (!chain[1] && EndsWith(name, "chainright")) chain[1] = t;
    });
    for (const auto& r : ring) Show(r.get(), false);
    for (const auto& c : chain) Show(c.get(), true);
}

// Only hp 1 has an effect. The chains give way to the rings for the length of the clip, after
// which the rings go and only chain[0] comes back; chain[1] stays hidden.
void LayerItemCage::RefreshGraphics(GameElements, TBlockColor, int hp) {
    if (hp != 1) return;
    for (const auto& c : chain) Show(c.get(), false);
    for (const auto& r : ring) Show(r.get(), true);
    const float length = PlayClip(animation.get(), "Ani_Chainleft");
    AfterDelay(length, [this] {
        for (const auto& r : ring) Show(r.get(), false);
        Show(chain[0].get(), true);
    });
}

// ---- Blue basket and hat ------------------------------------------------------------------------

LayerItemBlueBasket::LayerItemBlueBasket(Position position) : LayerItem(GameElements::BlueBasket, position) {
    animation = Child(item.get(), "");
    // The numbers in the node names are not the hp they stand for: SpriteHp0 is shown at hp 2,
    // SpriteHp2 at hp 3, and SpriteHp3 when the basket is closed. SpriteHp1 is switched off here
    // and not shown again by this view.
    coverHp2 = Child(item.get(), "SpriteHp0");
    coverHp3 = Child(item.get(), "SpriteHp2");
    coverClose = Child(item.get(), "SpriteHp3");
    Show(Child(item.get(), "SpriteHp1"), false);
}

void LayerItemBlueBasket::RefreshGraphics(GameElements, TBlockColor, int) {
    const GameArea* board = Board();
    if (!board) return;
    // The closed flag belongs to the rule type and not to one basket, so it applies to all baskets
    // at once and overrides their hp.
    if (obstacles::ObstacleRules<StageData::BlueBasket>::IsClose) {
        Show(coverClose.get(), true);
        Show(coverHp2.get(), false);
        Show(coverHp3.get(), false);
        return;
    }
    const StageData::BlueBasket* record = board->BlueBaskets.GetBlock(m_position.x, m_position.y);
    // The hp comes from the record, not from the argument. A missing record counts as 0, and like
    // hp 1 it shows no cover.
    const int hp = record ? record->hp : 0;
    Show(coverClose.get(), false);
    Show(coverHp3.get(), hp == 3);
    Show(coverHp2.get(), hp == 2);
}

float LayerItemBlueBasket::PlayAnimation(const std::string& animaName, std::function<void()> onFinish) {
    const float length = PlayClip(animation.get(), animaName);
    CallAfter(length, std::move(onFinish));
    return length;
}

bool LayerItemBlueBasket::IsAnimaPlaying() const { return AnyClipPlaying(animation.get()); }

LayerItemHat::LayerItemHat(Position position) : LayerItem(GameElements::Hat, position) {
    animation = Child(item.get(), "");
    Up = Child(item.get(), "Up");
    Down = Child(item.get(), "Down");
    const WFProject* project = MasterProjectSetting::GetCurrent();
    // Without a current project the code is 0, which leaves both nodes as they are.
    const std::int64_t code = project ? project->Code() : 0;
    if (code == 109 || code == 1092) {
        Show(Up.get(), false);
        Show(Down.get(), false);
    }
}

// Once "Ani_HatOff" has been asked for, later calls return 0 and their onFinish is not called. The
// flag is set before the check for a running clip, so even a request that is turned away there
// closes the hat to further clips.
float LayerItemHat::PlayAnimation(const std::string& animaName, std::function<void()> onFinish) {
    if (hasPlayClose) return 0.0f;
    if (animaName == "Ani_HatOff") hasPlayClose = true;
    if (ClipPlaying(animation.get(), animaName)) return 0.0f;
    const float length = PlayClip(animation.get(), animaName);
    CallAfter(length, std::move(onFinish));
    return length;
}

// ---- Views that play clips of their own -----------------------------------------------------------

LayerItemClip::LayerItemClip(GameElements element, Position position, std::string_view player)
    : LayerItem(element, position) {
    // The player argument names the child node whose clips the derived views play.
    animation = Child(item.get(), player);
}

// The finish callback is unnamed and not called, and the result is 0, so a caller cannot wait for
// this clip through either.
float LayerItemDoogFood::PlayAnimation(const std::string& animaName, std::function<void()>) {
    PlayClip(animation.get(), animaName);
    return 0.0f;
}

LayerItemCrucible::LayerItemCrucible(Position position) : LayerItemClip(GameElements::Crucible, position, "") {
    m_TwinkleEffect = ParticleAt(Child(item.get(), "ParticleSystem_Twinkle"));
    m_FlickeEffect = ParticleAt(Child(item.get(), "ParticleSystem_Flicker"));
    VFX = Child(item.get(), "VFX");
}

// Handles only the closed state; the looks for the different hp values are set when a clip from
// PlayAnimation ends.
void LayerItemCrucible::RefreshGraphics(GameElements, TBlockColor, int) {
    if (obstacles::ObstacleRules<StageData::Crucible>::IsClose) PlayClip(animation.get(), "Ani_Phonograph_End");
}

float LayerItemCrucible::PlayAnimation(const std::string& animaName, std::function<void()> onFinish) {
    const bool closed = obstacles::ObstacleRules<StageData::Crucible>::IsClose;
    if (!closed) PlayParticle(m_TwinkleEffect.get());
    Show(VFX.get(), false);
    const float length = PlayClip(animation.get(), animaName);
    // Holding the life token weakly lets the callback notice that the view is gone without keeping
    // it alive.
    std::weak_ptr<int> life = Life();
    CallAfter(length, [this, life, onFinish = std::move(onFinish)] {
        if (!life.expired()) {
            const GameArea* b = Board();
            // The closed flag and the hp are read again here because they may have changed while
            // the clip ran. Hp 2 and 1 go on to the singing clip, hp 1 also brings back VFX, and
            // any other hp stops the clips.
            if (!(obstacles::ObstacleRules<StageData::Crucible>::IsClose)) {
                const StageData::Crucible* record = b ? b->Crucibles.GetBlock(m_position.x, m_position.y) : nullptr;
                const int hp = record ? record->hp : 0;
                if (hp == 2 || hp == 1) {
                    PlayClip(animation.get(), "Ani_Phonograph_Sing");
                    if (hp == 1) Show(VFX.get(), true);
                } else {
                    StopClips(animation.get());
                }
            }
            for (engine::ParticleSystem* p : {m_TwinkleEffect.get(), m_FlickeEffect.get()}) {
                StopParticle(p);
                Show(p, false);
            }
        }
        // Stands outside the life check, so the caller's follow-up still runs when the view has
        // gone before the clip ended.
        if (onFinish) onFinish();
    });
    return length;
}

LayerItemSeedBox::LayerItemSeedBox(Position position) : LayerItemClip(GameElements::SeedBox, position, "Ani") {
    hp1 = Child(item.get(), "maoxian");
    hp2 = Child(item.get(), "xianzhou");
    hp3 = Child(item.get(), "ditan");
}

void LayerItemSeedBox::RefreshGraphics(GameElements, TBlockColor, int) {
    const GameArea* board = Board();
    const StageData::SeedBoxData* record = board ? board->SeedBoxData.GetBlock(m_position.x, m_position.y) : nullptr;
    const int hp = record ? record->hp : 0;
    // The fields count the opposite way to the hp: hp1 is shown at hp 3 and hp3 at hp 1. Any other
    // hp, or a missing record, hides all three.
    Show(hp1.get(), hp == 3);
    Show(hp2.get(), hp == 2);
    Show(hp3.get(), hp == 1);
}

float LayerItemSeedBox::PlayAnimation(const std::string& animaName, std::function<void()> onFinish) {
    const float length = PlayClip(animation.get(), animaName);
    CallAfter(length, std::move(onFinish));
    return length;
}

// The callback comes well before the clip ends, while the full length is returned. For a clip of
// 1.4 seconds it runs after 0.4.
float LayerItemEmitter::PlayAnimation(const std::string& animaName, std::function<void()> onFinish) {
    const float length = PlayClip(animation.get(), animaName);
    CallAfter(length / 3.5f, std::move(onFinish));
    return length;
}

LayerItemHardTiles::LayerItemHardTiles(Position position) : LayerItemClip(GameElements::HardTiles, position, "Ani") {
    m_sprite = SpriteAt(Child(item.get(), "Icon"));
}

float LayerItemHardTiles::PlayAnimation(const std::string& animaName, std::function<void()> onFinish) {
    const float length = PlayClip(animation.get(), animaName);
    CallAfter(length, std::move(onFinish));
    return length;
}

LayerItemGameAreaSeed::LayerItemGameAreaSeed(Position position)
    : LayerItemClip(GameElements::GameAreaSeed, position, "Ani") {
    m_HpShow = SpriteAt(Child(item.get(), "ditan2"));
}

// Hp 0 keeps the last sprite in place. Only hp 2 gets "seed2"; other non-zero values, 3 as well as
// 1, get "seed1".
void LayerItemGameAreaSeed::RefreshGraphics(GameElements, TBlockColor, int hp) {
    if (hp == 0) return;
    SetSprite(m_HpShow.get(), hp == 2 ? "seed2" : "seed1");
}

// Starts the clip without calling the finish callback and returns 0 in place of its length.
float LayerItemGameAreaSeed::PlayAnimation(const std::string& animaName, std::function<void()>) {
    PlayClip(animation.get(), animaName);
    return 0.0f;
}
