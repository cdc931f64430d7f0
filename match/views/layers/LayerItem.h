#pragma once
// Views of the obstacle layers of board cells. Every element that sits in a cell layer other than
// the block layer (an obstacle, a cover, a collectable holder) is drawn by one LayerItem: a pooled
// instance of the element's template, hung under the board's grid node, placed, sorted and drawn
// from the board's cell data and from the obstacle's record. Views only read the board; the
// obstacle rules change it and then ask the cell refresh to redraw.
//
// The views reach the board and the scene through LayerViewContext, which the match controller
// fills when it lays out the board (tests fill it themselves).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Animation.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "level/LevelTypes.h"
#include "level/Position.h"
#include "level/StageData.h"

class GameArea;
class StateObjectPool;
class LayerItem;

// The kind of a layer view; a view fits an element exactly when both kinds agree.
enum class UseLayerType : std::uint8_t {
    Default = 0,
    Link = 1,
    Machine = 2,
    Foam = 3,
    Palette = 4,
    FourFlower = 5,
    Curtain = 6,
    JuiceBox = 7,
    Susliks = 8,
    GrowGrass = 9,
    GlassBox = 10,
    ColorMachine = 11,
    HardMachine = 12,
    IceBox = 13,
    BandTape = 14,
    BlueBasket = 15,
    ExplodeBox = 16,
    Hat = 17,
    CupsGroup = 18,
    FruitBox = 19,
    Rocket = 20,
    NeonBox = 21,
    HardPipe = 22,
    DogFood = 23,
    BowlingBox = 24,
    BowTieBox = 25,
    Crucible = 26,
    Cage = 27,
    SeedBox = 28,
    SoftSweets = 29,
    Emitter = 30,
    MoleBox = 31,
    HardTiles = 32,
    GameAreaSeed = 33,
    TreasureMap = 34,
};

// What the layer views use of the level in play. One context is current at a time; the
// controller binds it at layout and unbinds it when the level is unloaded.
struct LayerViewContext {
    // The pool of the current state: view objects come from it and are disposed to it.
    StateObjectPool* pool = nullptr;
    // Parent of every layer view object.
    engine::Transform* gridNode = nullptr;
    // Parent of board effects (scale (100, 100, 1) under it).
    engine::Transform* particleNode = nullptr;
    // The board whose cells and records the views read.
    const GameArea* board = nullptr;
    // The cell refresh: templates and parents of the cell nodes and floor tiles.
    engine::GameObject* emptyFloor = nullptr;
    engine::Transform* emptyZone = nullptr;
    engine::GameObject* floor = nullptr;
    engine::Transform* runtimeZone = nullptr;
    // The view in a layer slot of a cell, or null (the glass box asks for its neighbours).
    std::function<LayerItem*(int x, int y, int layer)> layerAt;

    static LayerViewContext& Current();
    static void Bind(LayerViewContext context);
    static void Unbind();
};

class LayerItem {
public:
    // Scale of every board view object and the world size of one cell.
    static constexpr float kBlockScale = 100.0f;
    static constexpr float kBlockSize = 110.0f;

    LayerItem(GameElements element, Position position);
    virtual ~LayerItem();
    LayerItem(const LayerItem&) = delete;
    LayerItem& operator=(const LayerItem&) = delete;

    GameElements Element() const { return m_element; }

    virtual UseLayerType GetLayerType() const = 0;
    virtual void SetSortOrder(int sort);
    virtual void RefreshOrder(int y);
    virtual void SetPosition(int x, int y);
    virtual void RefreshGraphics(GameElements element, TBlockColor color, int hp);
    virtual void SetActive(bool active);
    // Plays a clip (or, for the line obstacles and the explode box, a number as decimal text);
    // the length of what was started in seconds, or 0.
    virtual float PlayAnimation(const std::string& animaName, std::function<void()> onFinish);
    virtual float PlayAnimation(float delay, const std::string& animName);
    virtual bool IsAnimaPlaying() const;
    // Disposes the view object for good; the owner then drops the view.
    virtual void DestroyLayer();

    // Builds the view for an element at a cell; never null.
    static std::unique_ptr<LayerItem> CreateLayer(GameElements element, Position position);
    // The kind of view CreateLayer builds for an element.
    static UseLayerType GetLayerType(GameElements element);

    // The view object (null when its template is not loaded: the view then draws nothing).
    engine::GameObject* itemObject() const { return item.get(); }
    engine::Transform* itemTransform() const;
    const Position& position() const { return m_position; }
    engine::SpriteRenderer* sprite() const { return m_sprite.get(); }
    // The order last written (to the root's sprite, or its sort group).
    int CurrentSortOrder() const;

    engine::Ref<engine::GameObject> item;

protected:
    static const GameArea* Board();
    // The layer data of a board cell, or null.
    static const StageData::DataItem* CellData(int x, int y);
    // Runs `action` after `seconds` of game time unless this view is gone by then.
    void AfterDelay(float seconds, std::function<void()> action);
    // Runs `onFinish` after `seconds` whether or not the view still exists: the rules that asked
    // go on with the level.
    static void CallAfter(float seconds, std::function<void()> onFinish);
    // The centre of the 2 x 2 footprint anchored at (x, y) and of cell (x, y), in grid-node space.
    static engine::Vector3 CellCentre(int x, int y);
    static engine::Vector3 SquareCentre(int x, int y);
    void PlaceAt(const engine::Vector3& local);
    // Reads expired once the view is gone: delayed work of the view checks it.
    std::weak_ptr<int> Life() const { return m_life; }

    engine::Ref<engine::SortingGroup> m_sortGroup;
    engine::Ref<engine::SpriteRenderer> m_sprite;
    GameElements m_element;
    Position m_position;

private:
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};

// The view of every layer element without a class of its own: one sprite by element, colour and
// hp.
class LayerItemDefault : public LayerItem {
public:
    LayerItemDefault(GameElements element, Position position) : LayerItem(element, position) {}
    UseLayerType GetLayerType() const override { return UseLayerType::Default; }
};
