/*
 * Ties layer views to the level in play. The controller binds a context first; a view's
 * constructor then takes the element's template from the bound pool and hangs it under the grid
 * node, and later calls place, sort and redraw that object from the bound board. CreateLayer picks
 * the class for an element and GetLayerType names the matching kind, so an existing view can be
 * checked against a new element. Delayed work has two routes: AfterDelay ends with the view,
 * CallAfter does not. A view whose template could not be made stays usable and draws nothing.
 */
#include "match/views/layers/LayerItem.h"

#include <set>

#include "board/BoardGeometry.h"
#include "board/GameArea.h"
#include "board/GameUitil.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/kernel/StateWindows.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/time/Timer.h"
#include "match/views/layers/LayerItemsMulti.h"
#include "match/views/layers/LayerItemsSingle.h"
#include "match/views/layers/LayerParts.h"

namespace {
// Built on first use and kept from then on, so binding and unbinding replace the contents while
// references from Current() stay valid.
LayerViewContext& Slot() {
    static LayerViewContext context;
    return context;
}
// Template names already reported missing in this level: one error line per name.
std::set<std::string>& ReportedMissing() {
    static std::set<std::string> names;
    return names;
}
}  // namespace

LayerViewContext& LayerViewContext::Current() { return Slot(); }

// Clearing the reported names lets the new level log an absent template once more, even if the
// level before it did.
void LayerViewContext::Bind(LayerViewContext context) {
    Slot() = std::move(context);
    ReportedMissing().clear();
}

// Puts back a null pool, nodes and board, so views that are still used afterwards take the null
// paths below.
void LayerViewContext::Unbind() {
    Slot() = LayerViewContext{};
    ReportedMissing().clear();
}

LayerItem::LayerItem(GameElements element, Position position) : m_element(element), m_position(position) {
    const LayerViewContext& context = LayerViewContext::Current();
    const std::string name = GameUitil::GetElementTemplateName(element);
    engine::GameObject* object =
        context.pool ? context.pool->CreateTemplate(name, SceneObjectPool::CacheLevel::NoRelease, false) : nullptr;
    // Leaving early keeps item, m_sprite and m_sortGroup empty. Placing, sorting and disposing
    // check for that, so the owner can treat this view like any other.
    if (!object) {
        // The cell draws without this layer; the level plays on.
        if (ReportedMissing().insert(name).second)
            GameDebug::LogError("LayerItem", " res " + name + " not exist!");
        return;
    }
    item = object;
    engine::Transform* t = object->transform();
    if (context.gridNode) t->SetParent(context.gridNode, false);
    t->localScale = engine::Vector3(kBlockScale, kBlockScale, 1.0f);
    m_sprite = object->GetComponent<engine::SpriteRenderer>();
    // The sort group is looked up only when the root has no sprite, so SetSortOrder has a single
    // target.
    if (!m_sprite) m_sortGroup = object->GetComponent<engine::SortingGroup>();
}

LayerItem::~LayerItem() = default;

engine::Transform* LayerItem::itemTransform() const { return item ? item->transform() : nullptr; }

const GameArea* LayerItem::Board() { return LayerViewContext::Current().board; }

const StageData::DataItem* LayerItem::CellData(int x, int y) {
    const GameArea* board = Board();
    // The range is checked before the cast to size_t, which would turn -1 into a huge index. The
    // pointer returned below leads into the board's own grid, so it is good only while that cell
    // keeps its data.
    if (!board || x < 0 || y < 0 || x >= StageLayout::BlockCountX || y >= StageLayout::BlockCountY) return nullptr;
    const auto& cell = board->GridDatas[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
    return cell ? &*cell : nullptr;
}

int LayerItem::CurrentSortOrder() const {
    if (m_sprite) return m_sprite->sortingOrder;
    if (m_sortGroup) return m_sortGroup->sortingOrder;
    return 0;
}

// Writes only on a change, to the sprite or else to the sort group. With neither, the order is
// dropped and CurrentSortOrder gives 0.
void LayerItem::SetSortOrder(int sort) {
    if (engine::SpriteRenderer* s = m_sprite.get()) {
        if (s->sortingOrder != sort) s->sortingOrder = sort;
    } else if (engine::SortingGroup* g = m_sortGroup.get()) {
        if (g->sortingOrder != sort) g->sortingOrder = sort;
    }
}

// The order comes from the element's layer and not from the row. Without a board, layer 0 is used.
void LayerItem::RefreshOrder(int /*y*/) {
    const GameArea* board = Board();
    const int layer = board ? board->GetElementLayerIndex(m_element) : 0;
    SetSortOrder(BoardGeometry::GetLayerDepth(layer));
}

engine::Vector3 LayerItem::CellCentre(int x, int y) {
    return {BoardGeometry::GetXPos(static_cast<float>(x)), -BoardGeometry::GetYPos(static_cast<float>(y)), 0.0f};
}

// The anchor is the top left cell, and half a cell right and half a cell down from its centre is
// the point where the four cells meet: with kBlockSize 110 a centre of (0, 0) becomes (55, -55).
engine::Vector3 LayerItem::SquareCentre(int x, int y) {
    const engine::Vector3 c = CellCentre(x, y);
    return {c.x + kBlockSize * 0.5f, c.y - kBlockSize * 0.5f, 0.0f};
}

void LayerItem::PlaceAt(const engine::Vector3& local) {
    if (engine::Transform* t = itemTransform()) t->localPosition = local;
}

void LayerItem::SetPosition(int x, int y) {
    // The cell is stored even when there is no object to move.
    m_position = Position(x, y);
    PlaceAt(CellCentre(x, y));
}

void LayerItem::RefreshGraphics(GameElements element, TBlockColor color, int hp) {
    layerparts::SetSprite(m_sprite.get(), GameUitil::GetElementImgStr(element, color, hp));
}

void LayerItem::SetActive(bool active) { layerparts::Show(itemTransform(), active); }

// The base view has no clips: it returns 0 and does not call onFinish, so a caller can't count on
// the callback here.
float LayerItem::PlayAnimation(const std::string& /*animaName*/, std::function<void()> /*onFinish*/) { return 0.0f; }

float LayerItem::PlayAnimation(float /*delay*/, const std::string& /*animName*/) { return 0.0f; }

bool LayerItem::IsAnimaPlaying() const { return false; }

// Only an object the pool knows is handed back to it; for another one just the reference is
// dropped. Clearing item makes a second call do nothing. The view itself lives until its owner
// deletes it, so delayed actions can still run with item null.
void LayerItem::DestroyLayer() {
    engine::GameObject* object = item.get();
    if (!object) return;
    if (StateObjectPool* pool = LayerViewContext::Current().pool; pool && pool->IsCacheObject(object)) {
        pool->Dispose(object);
    }
    item = nullptr;
}

void LayerItem::AfterDelay(float seconds, std::function<void()> action) {
    // m_life belongs to this view, so the weak pointer expires when the view is destroyed and the
    // action, which may use this, is skipped. The timer is not cancelled, it just finds nothing to
    // do.
    std::weak_ptr<int> life = m_life;
    Timer::AddDelayFunc(seconds, [life, action = std::move(action)] {
        if (!life.expired() && action) action();
    });
}

// The callback runs without a check on the view, so it must not capture the view. An empty one
// starts no timer.
void LayerItem::CallAfter(float seconds, std::function<void()> onFinish) {
    if (!onFinish) return;
    Timer::AddDelayFunc(seconds, std::move(onFinish));
}

// Has to list the same elements as CreateLayer. If an element had a class there but fell to
// Default here, its view would report one kind and this lookup another, and the two would never
// match.
UseLayerType LayerItem::GetLayerType(GameElements element) {
    using E = GameElements;
    using U = UseLayerType;
    switch (element) {
        case E::JuiceBox: return U::JuiceBox;
        case E::Hat: return U::Hat;
        case E::ColorMachine: return U::ColorMachine;
        case E::IceBox: return U::IceBox;
        case E::Foam: return U::Foam;
        case E::HardMachine: return U::HardMachine;
        case E::Machine: return U::Machine;
        case E::Palette: return U::Palette;
        case E::FourFlower: return U::FourFlower;
        case E::Curtain: return U::Curtain;
        case E::Susliks: return U::Susliks;
        case E::GrowGrass: return U::GrowGrass;
        case E::GlassBox: return U::GlassBox;
        case E::Link: return U::Link;
        case E::Cage: return U::Cage;
        case E::BlueBasket: return U::BlueBasket;
        case E::BandTape: return U::BandTape;
        case E::ExplodeBox: return U::ExplodeBox;
        case E::CupsGroup: return U::CupsGroup;
        case E::FruitBox: return U::FruitBox;
        case E::Rocket: return U::Rocket;
        case E::NeonBox: return U::NeonBox;
        case E::HardPipe: return U::HardPipe;
        case E::DogFood: return U::DogFood;
        case E::BowlingBox: return U::BowlingBox;
        case E::Crucible: return U::Crucible;
        case E::HardTiles: return U::HardTiles;
        case E::SeedBox: return U::SeedBox;
        case E::GameAreaSeed: return U::GameAreaSeed;
        case E::SoftSweets: return U::SoftSweets;
        case E::Emitter: return U::Emitter;
        case E::MoleBox: return U::MoleBox;
        case E::TreasureMap: return U::TreasureMap;
        default: return U::Default;
    }
}

std::unique_ptr<LayerItem> LayerItem::CreateLayer(GameElements element, Position p) {
    using E = GameElements;
    switch (element) {
        case E::JuiceBox: return std::make_unique<LayerItemJuiceBox>(p);
        case E::Hat: return std::make_unique<LayerItemHat>(p);
        case E::ColorMachine: return std::make_unique<LayerItemColorMachine>(p);
        case E::IceBox: return std::make_unique<LayerItemIceBox>(p);
        case E::Foam: return std::make_unique<LayerItemFoam>(p);
        case E::HardMachine: return std::make_unique<LayerItemHardMachine>(p);
        case E::Machine: return std::make_unique<LayerItemMachine>(p);
        case E::Palette: return std::make_unique<LayerItemPalette>(p);
        case E::FourFlower: return std::make_unique<LayerItemFourFlower>(p);
        case E::Curtain: return std::make_unique<LayerItemCurtain>(p);
        case E::Susliks: return std::make_unique<LayerItemSuslicks>(p);
        case E::GrowGrass: return std::make_unique<LayerItemGrowGrass>(p);
        case E::GlassBox: return std::make_unique<LayerItemGlassBox>(p);
        case E::Link: return std::make_unique<LayerItemLink>(p);
        case E::Cage: return std::make_unique<LayerItemCage>(p);
        case E::BlueBasket: return std::make_unique<LayerItemBlueBasket>(p);
        case E::BandTape: return std::make_unique<LayerItemBandTape>(p);
        case E::ExplodeBox: return std::make_unique<LayerItemExplodeBox>(p);
        case E::CupsGroup: return std::make_unique<LayerItemCupsGroup>(p);
        case E::FruitBox: return std::make_unique<LayerItemFruitBox>(p);
        case E::Rocket: return std::make_unique<LayerItemRocket>(p);
        case E::NeonBox: return std::make_unique<LayerItemNeonBox>(p);
        case E::HardPipe: return std::make_unique<LayerItemHardPipe>(p);
        case E::DogFood: return std::make_unique<LayerItemDoogFood>(p);
        case E::BowlingBox: return std::make_unique<LayerItemBowlingBox>(p);
        case E::Crucible: return std::make_unique<LayerItemCrucible>(p);
        case E::HardTiles: return std::make_unique<LayerItemHardTiles>(p);
        case E::SeedBox: return std::make_unique<LayerItemSeedBox>(p);
        case E::GameAreaSeed: return std::make_unique<LayerItemGameAreaSeed>(p);
        case E::SoftSweets: return std::make_unique<LayerItemSoftSweets>(p);
        case E::Emitter: return std::make_unique<LayerItemEmitter>(p);
        case E::MoleBox: return std::make_unique<LayerItemMoleBox>(p);
        case E::TreasureMap: return std::make_unique<LayerItemTreasureMap>(element, p);
        // Elements without a case share this class, which is therefore told its element, while
        // most classes above know their own.
        default: return std::make_unique<LayerItemDefault>(element, p);
    }
}
