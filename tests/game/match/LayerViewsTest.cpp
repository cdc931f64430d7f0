// The obstacle layer views and the cell refresh, without pixels: which view each element gets,
// how a cell's views follow its layers, and what each kind shows for its record.
//
// Views are built from the authored templates of assets/bundles/ui/ui_game, so the tests also
// find a template that lacks a part its view looks up.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/game/support/GameBundleFiles.h"
#include "tests/game/support/SourceTables.h"
#include "board/BoardGeometry.h"
#include "board/GameArea.h"
#include "board/GameRule.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFile.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/StateWindows.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/time/Timer.h"
#include "match/views/layers/GridSprites.h"
#include "match/views/layers/LayerItemsMulti.h"
#include "match/views/layers/LayerItemsSingle.h"
#include "presentation/GameAudioManager.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/agile/UIAgileObject.h"
#include "tests/board/BoardTestSupport.h"

namespace {

using boardtest::CapturedLog;
using E = GameElements;
using engine::Vector3;

// Registers the authored view templates and clips as the bundle "ui/ui_game", leaving out `skip`.
void LoadTemplates(const std::string& skip = {}) { test_bundles::LoadGameBundle({.viewsOnly = true, .skip = skip}); }

// Builds a clip of known length for tests that time plays. Its one curve holds localScale.z of the
// player's own node (empty path) at 1 from 0 to `length`, so playing it leaves x and y alone. The
// length is also set directly, so the timing checks use exactly the number passed in.
std::shared_ptr<engine::AnimationClip> Clip(const std::string& name, float length) {
    auto clip = std::make_shared<engine::AnimationClip>(name);
    clip->SetCurve("", "localScale.z", engine::ClipCurve::Constant(0.0f, length, 1.0f));
    clip->length = length;
    return clip;
}

// Fixture for every test here. It stands up a board, a grid node and the shared view context, then
// lets tests write layers and refresh cells. The context holds plain pointers to the members
// below, so it has to be unbound before they go away.
class LayerViewsTest : public boardtest::BoardTest {
protected:
    // Clears the process-wide state (engine, bundles, clocks, delayed tasks, plays, sounds) before
    // anything is created, since a test may start after others in the same process. Bind comes
    // last because it copies `board`, `gridNode`, `floor` and `emptyFloor` into the context, so
    // each has to exist by then.
    void SetUp() override {
        engine::Engine::Reset();
        GameBundleManager::ResetForTests();
        Timer::ResetClocks();
        Timer::ClearDelayTask();
        AgileManager::Reset();
        GameAudioManager::Reset();
        BoardTest::SetUp();
        // Nine rows of nine, so columns and rows 0 to 8 can hold elements. All positions used by
        // the tests stay inside this range, apart from the floor name check, which needs no board.
        BindStage(boardtest::StageFromRows({"111111111", "111111111", "111111111", "111111111", "111111111",
                                            "111111111", "111111111", "111111111", "111111111"}));
        gridNode = engine::GameObject::Create("GridNode");
        floor = engine::GameObject::Create("Floor");
        floor->AddComponent<engine::SpriteRenderer>();
        floor->SetActive(false);
        emptyFloor = engine::GameObject::Create("EmptyFloor");
        emptyFloor->SetActive(false);
        Bind();
    }
    // Undoes SetUp from the top layer down. Views are released while the context, board, bundles
    // and engine still exist, and the engine is reset last because the views' objects live in it.
    // The node pointers are stale after that; the next SetUp creates new ones.
    void TearDown() override {
        cells.ReleaseAll();
        LayerViewContext::Unbind();
        Timer::ClearDelayTask();
        AgileManager::Reset();
        BoardTest::TearDown();
        GameBundleManager::ResetForTests();
        engine::Engine::Reset();
    }
    // Loads the templates and points the context at this fixture. A test may call it again with a
    // template name to leave out; it then has to release the existing views first, because a
    // refresh keeps a view that is already there and would not ask for the missing template.
    void Bind(const std::string& skipTemplate = {}) {
        LoadTemplates(skipTemplate);
        LayerViewContext c;
        c.pool = &pool;
        c.gridNode = gridNode->transform();
        c.particleNode = gridNode->transform();
        c.board = board.get();
        c.emptyFloor = emptyFloor;
        c.emptyZone = gridNode->transform();
        c.floor = floor;
        c.runtimeZone = gridNode->transform();
        // Lets a view reach the views of other cells through the same store the refresh fills,
        // which is how a glass cell can have its neighbour redrawn.
        c.layerAt = cells.LayerLookup();
        LayerViewContext::Bind(std::move(c));
    }
    // Writes an element into every cell of a footprint and redraws them.
    void Put(std::initializer_list<Position> footprint, E element, int hp = 1, TBlockColor color = TBlockColor::None) {
        // The whole footprint is written before the first refresh. Outlines such as those of links
        // depend on the surrounding cells, so a cell drawn between writes could see only half of
        // its group. Kinds that read a stage record also need that record pushed before this call;
        // only the layers are written here.
        for (const Position& p : footprint) board->SetLayer(p.x, p.y, element, hp, color);
        for (const Position& p : footprint) cells.ProcessGridSprites(p.x, p.y);
    }
    // Looks up by the element's layer index, not by the element itself. Two elements that share a
    // layer, as Ice and HardIce do, therefore give the same view. The result is null when that
    // layer of the cell has no view, and the pointer is dead once the layer is cleared and
    // refreshed.
    LayerItem* View(int x, int y, E element) const {
        return cells.LayerAt(x, y, board->GetElementLayerIndex(element));
    }
    template <class T>
    T* ViewAs(int x, int y, E element) const {
        // Null both when there is no view and when the view is of another class, so one
        // ASSERT_TRUE on the result checks presence and kind together.
        return dynamic_cast<T*>(View(x, y, element));
    }
    static engine::Transform* Part(const LayerItem* view, std::string_view name) {
        return view ? AppExtensions::FindTransform(view->itemTransform(), name) : nullptr;
    }
    // Reads the part's own switch, not whether it is visible on screen, so a part under a hidden
    // parent can still count as shown. A part that is not found records a failure as well as
    // returning false; otherwise EXPECT_FALSE on a misspelt name would pass without testing
    // anything.
    static bool Shown(const LayerItem* view, std::string_view name) {
        engine::Transform* t = Part(view, name);
        EXPECT_TRUE(t) << "no part " << name;
        return t && t->gameObject()->activeSelf();
    }
    // Gives a view clips of lengths the test chooses, on its root when `node` is empty or else on
    // the named part, which has to exist. A player already on the node is reused. Automatic play
    // is turned off so that only the view's own calls start a clip.
    static engine::Animation* AddClips(LayerItem* view, std::string_view node,
                                       std::initializer_list<std::pair<const char*, float>> clips) {
        engine::Transform* t = node.empty() ? view->itemTransform() : Part(view, node);
        auto* anim = t->GetComponent<engine::Animation>();
        if (!anim) anim = t->gameObject()->AddComponent<engine::Animation>();
        anim->playAutomatically = false;
        for (const auto& [name, length] : clips) anim->AddClip(Clip(name, length), name);
        return anim;
    }
    // Advances the game and engine clocks with their delayed calls and timed plays.
    void Advance(float seconds) {
        // Time moves in whole frames of 1/60 s, so a duration is rounded up: 0.17 s runs 11
        // frames, about 0.183 s. The 1e-4 taken off the bound keeps rounding in `t` from adding a
        // frame, so 0.1 s gives 6 frames, not 7. All three clocks are stepped in each frame so
        // that clips, delayed calls and timed plays stay together.
        const float step = 1.0f / 60.0f;
        for (float t = 0.0f; t < seconds - 1e-4f; t += step) {
            engine::Engine::Step(step);
            Timer::Tick(step);
            AgileManager::Update();
        }
    }
    static Vector3 Local(const LayerItem* view) { return view->itemTransform()->localPosition; }
    // Rows count downwards on the board while y grows upwards in the scene, hence the minus sign
    // on y only.
    static Vector3 CellCentre(int x, int y) {
        return {BoardGeometry::GetXPos(static_cast<float>(x)), -BoardGeometry::GetYPos(static_cast<float>(y)), 0.0f};
    }

    // The pool and the cell store belong to the fixture and are lent to the context by address.
    // The three nodes below are created in the engine, which Engine::Reset clears, so nothing here
    // deletes them.
    StateObjectPool pool;
    BoardCellSprites cells;
    engine::GameObject* gridNode = nullptr;
    engine::GameObject* floor = nullptr;
    engine::GameObject* emptyFloor = nullptr;
};

// Compares by component with a tolerance of 1e-3, because positions and scales come out of float
// arithmetic.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

// ---- Kinds, factory and the cell refresh --------------------------------------------------------

TEST_F(LayerViewsTest, EveryElementGetsAViewOfItsKindAndEveryLayerKindHasATemplate) {
    // The first six elements have a kind of their own; the last four stand for elements that fall
    // back to Default. An element moved to another kind has to be changed here as well.
    const std::pair<E, UseLayerType> kTable[] = {
        {E::JuiceBox, UseLayerType::JuiceBox},   {E::Susliks, UseLayerType::Susliks},
        {E::Cage, UseLayerType::Cage},           {E::DogFood, UseLayerType::DogFood},
        {E::BowlingBox, UseLayerType::BowlingBox}, {E::TreasureMap, UseLayerType::TreasureMap},
        {E::Box, UseLayerType::Default},         {E::Ice, UseLayerType::Default},
        {E::BowTieBox, UseLayerType::Default},   {E::Block, UseLayerType::Default},
    };
    for (const auto& [element, kind] : kTable) EXPECT_EQ(LayerItem::GetLayerType(element), kind) << static_cast<int>(element);

    // Runs through every value below Max, so a newly added element is covered without touching the
    // test. A view has to come back for each of them, but only elements that can sit in a grid
    // layer are required to have a template.
    for (int v = 0; v < static_cast<int>(E::Max); ++v) {
        const auto element = static_cast<E>(v);
        // Made anew for each element, so that the lines counted below belong to this template
        // alone.
        CapturedLog log;
        auto view = LayerItem::CreateLayer(element, Position(1, 1));
        ASSERT_TRUE(view);
        EXPECT_EQ(view->GetLayerType(), LayerItem::GetLayerType(element)) << v;
        EXPECT_EQ(view->Element(), element);
        // Every element that can sit in a cell layer has its template.
        if (GameRule::IsGridElement(element)) {
            EXPECT_TRUE(view->itemObject()) << "no template for element " << v;
            // Sprites come from the art bundle, which these tests do not load; every other part of
            // the template, its clips included, must read.
            int errors = 0;
            for (const auto& [level, line] : log.lines) {
                // A line is excused only if it says something is not in a loaded bundle and does
                // not mention a clip. Both halves are needed: a missing clip can be reported in
                // the same words as a missing sprite, and it has to count as an error.
                const bool sprite = line.find("is not in a loaded bundle") != std::string::npos &&
                                    line.find("clip ") == std::string::npos;
                if (level == engine::LogLevel::Error && !sprite) {
                    ADD_FAILURE() << "template of element " << v << ": " << line;
                    ++errors;
                }
            }
            EXPECT_EQ(errors, 0);
        }
        view->DestroyLayer();
    }
}

// Checks clip names against the authored templates without playing them. The node matters as much
// as the name: a clip on the root is of no use to a view that plays it on "Ani". When a view
// starts to play a new clip, add it here with the node that carries the player.
TEST_F(LayerViewsTest, EveryClipAViewPlaysIsOnThePlayerItPlaysOn) {
    struct Case {
        E element;
        const char* node;  // "" for the view object's root
        std::vector<const char*> clips;
    };
    const Case kCases[] = {
        {E::HardPipe, "", {"Ani_HardPipe"}},
        {E::HardPipe, "LengthIcon", {"Ani_HardPipeStar"}},
        {E::BandTape, "", {"AniBandTape_Left", "AniBandTape_Down"}},
        {E::Machine, "", {"Machine1", "Machine2", "Machine3", "Machine3Idle"}},
        {E::HardMachine, "", {"Ani_HardMachine1", "Ani_HardMachine5"}},
        {E::IceBox, "", {"AniIceBox_Open1", "AniIceBox_Open4"}},
        {E::ExplodeBox, "", {"Ani_ExplodeBox", "Ani_ExplodeBox_BombBefore"}},
        {E::ExplodeBox, "ColorAnim8", {"Ani_ExplodeBox_Candle"}},
        {E::JuiceBox, "", {"Ani_Discbox"}},
        {E::FruitBox, "", {"Ani_FlowerbedShake"}},
        {E::ColorMachine, "Ani", {"Labihe_fankui", "Labihe_xiaoshi"}},
        {E::FourFlower, "Ani", {"Labihe_fankui", "Labihe_xiaoshi"}},
        {E::BowlingBox, "Ani", {"Ani_WardrobeShake"}},
        {E::Rocket, "", {"Ani_NewRocketShake"}},
        {E::SoftSweets, "LeftAni", {"Ani_Popcorn_0HP", "Ani_Popcorn_3HP", "Ani_Popcornheng002"}},
        {E::SoftSweets, "Hp1Ani", {"Ani_Popcornheng01", "Ani_Popcornheng03"}},
        {E::Curtain, "CollectTarget", {"CurtainCollectIdle"}},
        {E::Palette, "Color5", {"PaletteColorShow"}},
        {E::Foam, "", {"Bubble1Move"}},
        {E::Cage, "Ani", {"Ani_Chainleft"}},
        {E::BlueBasket, "", {"Ani_BlueBasket2_5", "Ani_BlueBasket3_5", "Ani_BlueBasket4_5", "Ani_BlueBasket4_2"}},
        {E::Hat, "", {"Ani_HatEat", "Ani_HatOff"}},
        {E::DogFood, "", {"Ani_DogFoodHit"}},
        {E::Crucible, "", {"Ani_Phonograph_Jump", "Ani_Phonograph_Spray", "Ani_Phonograph_End", "Ani_Phonograph_Sing"}},
        {E::SeedBox, "Ani", {"Carpet_close", "Carpet_open", "Carpet_launch"}},
        {E::Emitter, "Ani", {"Ani_Magichat"}},
        {E::CupsGroup, "Ani", {"Ani_Plate"}},
    };
    for (const Case& c : kCases) {
        auto view = LayerItem::CreateLayer(c.element, Position(1, 1));
        engine::Transform* node = std::string_view(c.node).empty() ? view->itemTransform() : Part(view.get(), c.node);
        // Asserts rather than expects, because the next line dereferences the node. The message
        // carries the element number and the node name, as the loop gives no other hint of which
        // case failed.
        ASSERT_NE(node, nullptr) << static_cast<int>(c.element) << " " << c.node;
        const auto* anim = node->GetComponent<engine::Animation>();
        ASSERT_NE(anim, nullptr) << static_cast<int>(c.element) << " " << c.node;
        for (const char* clip : c.clips) {
            const auto found = anim->GetClip(clip);
            // A clip that exists but has length 0 fails too, since a play of it would be over at
            // once.
            EXPECT_TRUE(found && found->length > 0.0f) << static_cast<int>(c.element) << " " << c.node << " " << clip;
        }
        view->DestroyLayer();
    }
    // The default clips the curtain's target and the palette's fills play.
    auto palette = LayerItem::CreateLayer(E::Palette, Position(1, 1));
    EXPECT_NE(Part(palette.get(), "Bg")->GetComponent<engine::Animation>()->clip, nullptr);
    palette->DestroyLayer();
}

TEST_F(LayerViewsTest, FloorTilesFormACheckerboardAtTheCellCentres) {
    // Cells whose column and row add up to an even number get "grid0", the others "grid1": (8, 10)
    // adds up to 18 and is even, (3, 6) adds up to 9 and is odd. The function takes the cell
    // alone, so row 10 is fine although the board bound here has nine rows.
    const std::tuple<int, int, const char*> kCases[] = {
        {0, 0, "grid0"}, {1, 0, "grid1"}, {0, 1, "grid1"}, {1, 1, "grid0"}, {8, 10, "grid0"}, {3, 6, "grid1"}};
    for (const auto& [x, y, name] : kCases) EXPECT_EQ(BoardCellSprites::FloorSprite(x, y), name) << x << "," << y;

    cells.ProcessGridSprites(3, 4);
    const GridSprites* cell = cells.At(3, 4);
    ASSERT_TRUE(cell && cell->trans && cell->gridImg);
    ExpectNear(cell->trans->transform()->localPosition, CellCentre(3, 4));
    ExpectNear(cell->gridImg->transform()->localPosition, CellCentre(3, 4));
    // The cell's node starts switched off while its floor tile is already in place, so the two are
    // separate objects that share a position and neither stands in for the other.
    EXPECT_FALSE(cell->trans->activeSelf());
    EXPECT_FLOAT_EQ(cell->gridImg->transform()->localScale.x, 100.0f);
    // A second refresh makes no second node or tile.
    const engine::SpriteRenderer* tile = cell->gridImg.get();
    cells.ProcessGridSprites(3, 4);
    EXPECT_EQ(cells.At(3, 4)->gridImg.get(), tile);
}

TEST_F(LayerViewsTest, ACellsViewsAreKeptHiddenReplacedAndReleasedWithItsLayers) {
    // One view is followed through its whole life: made, kept, hidden, shown, reused for a related
    // element, and released. The steps build on each other, because each later check relies on
    // `ice` still being the same object.
    Put({{2, 2}}, E::Ice, 1);
    LayerItem* ice = View(2, 2, E::Ice);
    ASSERT_TRUE(ice && ice->itemObject());
    EXPECT_EQ(ice->GetLayerType(), UseLayerType::Default);
    ExpectNear(Local(ice), CellCentre(2, 2));
    EXPECT_EQ(ice->CurrentSortOrder(), BoardGeometry::GetLayerDepth(board->GetElementLayerIndex(E::Ice)));

    cells.ProcessGridSprites(2, 2);
    EXPECT_EQ(View(2, 2, E::Ice), ice) << "a refresh keeps the view";

    // The hp is changed without clearing the layer. That difference decides the outcome: hp 0
    // leaves the element in the layer and its view only goes inactive, while ClearLayer further
    // down makes the refresh drop the view.
    board->SetLayerHp(2, 2, E::Ice, 0);
    cells.ProcessGridSprites(2, 2);
    ASSERT_EQ(View(2, 2, E::Ice), ice) << "hp 0 hides, it does not destroy";
    EXPECT_FALSE(ice->itemObject()->activeSelf());
    board->SetLayerHp(2, 2, E::Ice, 1);
    cells.ProcessGridSprites(2, 2);
    EXPECT_EQ(View(2, 2, E::Ice), ice);
    EXPECT_TRUE(ice->itemObject()->activeSelf());

    // Another element of the same kind is refreshed in place; one of another kind replaces it.
    const int layer = board->GetElementLayerIndex(E::Ice);
    // A precondition for the rest of the test. If Ice and HardIce had different layers, the next
    // refresh would make a second view and the comparison with `ice` would mean nothing.
    ASSERT_EQ(layer, board->GetElementLayerIndex(E::HardIce));
    board->SetLayer(2, 2, E::HardIce, 2, TBlockColor::None);
    cells.ProcessGridSprites(2, 2);
    EXPECT_EQ(cells.LayerAt(2, 2, layer), ice);
    EXPECT_EQ(ice->Element(), E::Ice) << "the view of the kind stays as it was made";

    // The layer empties: the view and its object go.
    engine::Ref<engine::GameObject> object = ice->itemObject();
    board->ClearLayer(2, 2, E::HardIce);
    cells.ProcessGridSprites(2, 2);
    EXPECT_EQ(cells.LayerAt(2, 2, layer), nullptr);
    // Destroying an object takes effect when the engine steps, so one frame has to pass before the
    // handle can be expected to be empty.
    engine::Engine::Step(1.0f / 60.0f);
    EXPECT_FALSE(object);

    // A cell that stops being a board cell loses node, tile and views.
    Put({{4, 4}}, E::Box, 1);
    engine::Ref<engine::GameObject> node = cells.At(4, 4)->trans;
    engine::Ref<engine::GameObject> box = View(4, 4, E::Box)->itemObject();
    // Removes the cell itself and not just a layer. The refresh then has to drop the whole entry,
    // which is why At returns null here rather than an entry without views. The handles are taken
    // beforehand because there is nothing left to ask afterwards.
    board->GridDatas[4][4].reset();
    cells.ProcessGridSprites(4, 4);
    EXPECT_EQ(cells.At(4, 4), nullptr);
    engine::Engine::Step(1.0f / 60.0f);
    EXPECT_FALSE(node);
    EXPECT_FALSE(box);
}

TEST_F(LayerViewsTest, AMultiCellObstacleHasOneViewAtItsAnchorWhicheverCellIsRefreshed) {
    // Layers are written by hand instead of through Put, because Put would refresh every cell
    // including the anchor. Only the far corner (3, 4) is refreshed, so a view at (2, 3) proves
    // that the refresh found the anchor from the machine's record.
    StageData::Machine machine;
    machine.point = Position(2, 3);
    machine.hp = 4;
    board->Machines.Records().push_back(machine);
    for (const Position& p : {Position(2, 3), Position(3, 3), Position(2, 4), Position(3, 4)})
        board->SetLayer(p.x, p.y, E::Machine, 1, TBlockColor::None);
    cells.ProcessGridSprites(3, 4);
    LayerItem* view = View(2, 3, E::Machine);
    ASSERT_TRUE(dynamic_cast<LayerItemMachine*>(view));
    EXPECT_EQ(View(3, 4, E::Machine), nullptr);
    const Vector3 c = CellCentre(2, 3);
    // The view stands in the middle of its two by two cells, 55 right of and 55 below the centre
    // of the anchor cell. The y part is subtracted because rows run downwards.
    ExpectNear(Local(view), Vector3(c.x + 55.0f, c.y - 55.0f, 0.0f));
    cells.ProcessGridSprites(2, 4);
    EXPECT_EQ(View(2, 3, E::Machine), view);
}

TEST_F(LayerViewsTest, AMissingTemplateIsOneErrorLineAndTheCellDrawsWithoutThatLayer) {
    // Views already made would outlive the new binding, so the store is emptied before the
    // templates are loaded again without this one.
    cells.ReleaseAll();
    Bind("LinkTemplate");
    CapturedLog log;
    Put({{1, 1}, {2, 1}}, E::Link, 2);
    Put({{3, 3}}, E::Ice, 1);
    // Two link cells ask for the template but only one line is logged, so the report is made once
    // per template and not once per view. The ice cell drawn after them shows that the failure
    // does not stop other layers.
    EXPECT_EQ(log.Count("res LinkTemplate not exist!"), 1);
    LayerItem* link = View(1, 1, E::Link);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->itemObject(), nullptr);
    // Every operation of a view without an object is harmless.
    int called = 0;
    link->SetSortOrder(5);
    link->SetActive(false);
    // A play that cannot start returns length 0 and drops its callback. Callers that wait for the
    // callback have to look at the length first, or they would wait for good.
    EXPECT_FLOAT_EQ(link->PlayAnimation("Ani", [&] { ++called; }), 0.0f);
    link->DestroyLayer();
    EXPECT_TRUE(View(3, 3, E::Ice)->itemObject());
    // Lets six frames pass, so that a callback put off to a later frame would also be caught.
    Advance(0.1f);
    EXPECT_EQ(called, 0);
}

TEST_F(LayerViewsTest, AKindWithoutClipsAnswersZeroAndNeverCallsBack) {
    Put({{5, 5}}, E::Box, 1);
    int called = 0;
    // Both overloads have to answer 0, the one with a callback and the one that takes a number
    // first. The wait at the end makes sure that the callback is not merely late.
    EXPECT_FLOAT_EQ(View(5, 5, E::Box)->PlayAnimation("Anything", [&] { ++called; }), 0.0f);
    EXPECT_FLOAT_EQ(View(5, 5, E::Box)->PlayAnimation(0.2f, "Anything"), 0.0f);
    EXPECT_FALSE(View(5, 5, E::Box)->IsAnimaPlaying());
    Advance(0.5f);
    EXPECT_EQ(called, 0);
}

// ---- Multi-cell obstacles -----------------------------------------------------------------------

TEST_F(LayerViewsTest, AHardPipeDrawsItsBodyAndSlidesItOneCellPerHit) {
    // Sets the play's length directly, so the timing below does not depend on the animation
    // tables, which this test does not load.
    AgileManager::SetLength("HardPipe_Move", 0.6f);
    StageData::HardPipe pipe;
    pipe.point = Position(1, 5);
    pipe.growDir = TDirection::EDir_Right;
    // The length counts the head, so 3 means a head and two body segments. The numbers that follow
    // come from it: the mask is 3 - 1 = 2 wide and the length group stands at 3 * 1.1 = 3.3.
    pipe.coverLength = 3;
    board->HardPipes.Records().push_back(pipe);
    Put({{1, 5}}, E::HardPipe, 1);
    auto* view = ViewAs<LayerItemHardPipe>(1, 5, E::HardPipe);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->SegmentCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(view->Segment(i)->gameObject()->activeSelf());
        // Segments lie behind the head along local x, 1.1 apart and 0.1 further back: the first at
        // -1.2, the second at -2.3.
        EXPECT_NEAR(view->Segment(i)->localPosition.x, -(i + 1) * 1.1f - 0.1f, 1e-4f);
        // Sideways pipes cast shadows; the star patterns alternate, A first.
        EXPECT_TRUE(view->Leaf(i).m_shadow->gameObject()->activeSelf());
        EXPECT_EQ(view->Leaf(i).m_starA[0]->gameObject()->activeSelf(), i % 2 == 0);
        EXPECT_EQ(view->Leaf(i).m_starB[0]->gameObject()->activeSelf(), i % 2 == 1);
    }
    EXPECT_NEAR(view->LengthGroup()->localPosition.x, 3.3f, 1e-4f);
    ExpectNear(view->MaskScale()->localScale, Vector3(2.0f, 1.0f, 1.0f));

    // The text passed is the pipe's length before the hit, not a clip name. With the head at
    // column 1 and length 3, the play runs from column 1 + 3 = 4 to column 3. The end points are
    // compared in world space, because the play is given positions that have gone through the grid
    // node.
    const float length = view->PlayAnimation("3", nullptr);
    EXPECT_FLOAT_EQ(length, 0.6f);
    const auto& play = AgileManager::Plays().back();
    EXPECT_EQ(play.agile, "HardPipe_Move");
    ExpectNear(play.from, gridNode->transform()->TransformPoint(CellCentre(4, 5)));
    ExpectNear(play.to, gridNode->transform()->TransformPoint(CellCentre(3, 5)));
    // At 0.45 s the play of 0.6 s is still running, yet the last segment is already hidden. It
    // goes before the end, not at it.
    Advance(0.45f);
    EXPECT_TRUE(view->Segment(0)->gameObject()->activeSelf());
    EXPECT_FALSE(view->Segment(1)->gameObject()->activeSelf()) << "the segment that slid onto the head";
    // The record is shortened while the slide still runs, so that it says 2 by the time the play
    // ends at 0.6 s. The mask is then one cell wide and its x is 0.55 - 2 * 1.1 = -1.65.
    board->HardPipes.Records().front().coverLength = 2;
    Advance(0.3f);
    ExpectNear(view->MaskScale()->localScale, Vector3(1.0f, 1.0f, 1.0f));
    EXPECT_NEAR(view->MaskScale()->localPosition.x, 0.55f - 2.2f, 1e-4f);

    // A pipe of length 1 is a head only, upright pipes have no shadows.
    StageData::HardPipe stub;
    stub.point = Position(6, 1);
    stub.growDir = TDirection::EDir_Up;
    stub.coverLength = 1;
    board->HardPipes.Records().push_back(stub);
    Put({{6, 1}}, E::HardPipe, 1);
    auto* head = ViewAs<LayerItemHardPipe>(6, 1, E::HardPipe);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->SegmentCount(), 0);
    ExpectNear(head->MaskScale()->localScale, Vector3(0.0f, 1.0f, 1.0f));
    EXPECT_FALSE(Shown(head, "Shadow"));
    // There is no segment to slide here. The play only has to start and run past its end of 0.6 s
    // without touching a segment that does not exist.
    head->PlayAnimation("1", nullptr);
    Advance(0.7f);
}

TEST_F(LayerViewsTest, ACurtainCopiesItsMiddlePiecesForItsSizeAndShowsItsTarget) {
    struct Case {
        Position start, end;
        int copiedRows, copiedColumns;
        bool midRowShown, midColumnShown;
        Vector3 collect;
    };
    // Corners are inclusive and the outer rows and columns have pieces of their own. From (3, 2)
    // to (6, 6) there are 4 columns and 5 rows, so 2 middle columns and 3 middle rows: one
    // authored piece each, plus 1 and 2 copies. The target sits at half the span: 3 * 0.55 = 1.65
    // across and 4 * 0.55 = 2.2 down. A two by two curtain has no middle, so the authored pieces
    // are hidden.
    const Case kCases[] = {
        {{0, 0}, {1, 1}, 0, 0, false, false, {0.55f, -0.55f, 0.0f}},
        {{3, 2}, {6, 6}, 2, 1, true, true, {1.65f, -2.2f, 0.0f}},
    };
    for (const Case& c : kCases) {
        StageData::Curtain curtain;
        curtain.pointStart = c.start;
        curtain.pointEnd = c.end;
        curtain.collectItem.target = E::Block;
        curtain.collectItem.color = TBlockColor::Color2;
        curtain.collectItem.targetNum = 7;
        board->Curtains.Records().push_back(curtain);
        // Only the start cell gets the element. The size of the view comes from the record's two
        // corners, not from how many cells hold the layer.
        board->SetLayer(c.start.x, c.start.y, E::Curtain, 1, TBlockColor::None);
        cells.ProcessGridSprites(c.start.x, c.start.y);
        LayerItem* view = View(c.start.x, c.start.y, E::Curtain);
        ASSERT_TRUE(view);
        std::vector<engine::Transform*> rows;
        std::vector<engine::Transform*> mids;
        // Passing true includes inactive children, so the hidden authored piece of the small
        // curtain is still counted. That is why the expected number is 1 plus the copies in both
        // cases.
        for (auto* t : view->itemObject()->GetComponentsInChildren<engine::Transform>(true)) {
            if (t->gameObject()->name() == "LeftMid") rows.push_back(t);
            if (t->gameObject()->name() == "Mid") mids.push_back(t);
        }
        EXPECT_EQ(static_cast<int>(rows.size()), 1 + c.copiedRows);
        EXPECT_EQ(static_cast<int>(mids.size()), 1 + c.copiedColumns);
        if (c.copiedRows == 2) {
            // Copies follow the authored piece at steps of 1.1, the first at -2.2 and the second
            // at -3.3. Reading them by index relies on the children being listed in the order they
            // were added.
            EXPECT_NEAR(rows[1]->localPosition.y, -2.2f, 1e-4f);
            EXPECT_NEAR(rows[2]->localPosition.y, -3.3f, 1e-4f);
            EXPECT_NEAR(mids[1]->localPosition.x, 2.2f, 1e-4f);
        }
        EXPECT_EQ(Shown(view, "LeftMid"), c.midRowShown);
        EXPECT_EQ(Shown(view, "Mid"), c.midColumnShown);
        ExpectNear(Part(view, "Collect")->localPosition, c.collect);
        ExpectNear(Local(view), CellCentre(c.start.x, c.start.y));
        EXPECT_EQ(Part(view, "Count")->GetComponent<engine::Text>()->text, "X7");
        EXPECT_FALSE(Shown(view, "Finished"));
        // Record and layer are both removed and the cell refreshed, so that the next curtain is
        // built from a new template instance instead of one that already holds copies.
        board->Curtains.Records().clear();
        board->ClearLayer(c.start.x, c.start.y, E::Curtain);
        cells.ProcessGridSprites(c.start.x, c.start.y);
    }
    // Nothing left to collect: the target shows its tick instead of a count.
    StageData::Curtain done;
    done.pointStart = Position(0, 0);
    done.pointEnd = Position(1, 1);
    done.collectItem.target = E::Block;
    done.collectItem.targetNum = 3;
    done.collectItem.temp_currentNum = 3;
    board->Curtains.Records().push_back(done);
    Put({{0, 0}}, E::Curtain, 1);
    EXPECT_FALSE(Shown(View(0, 0, E::Curtain), "Count"));
    EXPECT_TRUE(Shown(View(0, 0, E::Curtain), "Finished"));
}

TEST_F(LayerViewsTest, AMachinePlaysItsHpClipOncePerChangeAndIdlesAtHpOne) {
    // The hp that drives the clips is the one in this record. The layer's hp stays 1 through the
    // whole test, and so does the hp passed to RefreshGraphics, so a view that read either of
    // those would never change.
    StageData::Machine machine;
    machine.point = Position(1, 1);
    machine.hp = 3;
    board->Machines.Records().push_back(machine);
    board->SetLayer(1, 1, E::Machine, 1, TBlockColor::None);
    // Made without a refresh so that its clips can be added first.
    auto view = LayerItem::CreateLayer(E::Machine, Position(1, 1));
    // This view is not in the cell store, so the test has to destroy it itself at the end. Record
    // hp 3 plays "Machine1" and hp 1 plays "Machine3": the clip number rises as the hp falls.
    engine::Animation* anim = AddClips(view.get(), "", {{"Machine1", 0.3f}, {"Machine3", 0.4f}, {"Machine3Idle", 1.0f}});
    view->RefreshGraphics(E::Machine, TBlockColor::None, 1);
    EXPECT_TRUE(anim->IsPlaying("Machine1"));
    EXPECT_EQ(std::count(GameAudioManager::Played().begin(), GameAudioManager::Played().end(), "sound_machinerotate"), 1);
    EXPECT_TRUE(Shown(view.get(), "SpriteLight1"));
    EXPECT_FALSE(Shown(view.get(), "SpriteLight2"));
    // Longer than the 0.3 s of the first clip, so the player is idle again. Anything playing after
    // the next refresh would have to have been started by it.
    Advance(0.5f);
    view->RefreshGraphics(E::Machine, TBlockColor::None, 1);
    EXPECT_FALSE(anim->isPlaying()) << "the same hp plays nothing";
    EXPECT_EQ(std::count(GameAudioManager::Played().begin(), GameAudioManager::Played().end(), "sound_machinerotate"), 1);

    board->Machines.Records().front().hp = 1;
    view->RefreshGraphics(E::Machine, TBlockColor::None, 1);
    EXPECT_TRUE(anim->IsPlaying("Machine3"));
    // The 0.4 s clip is over by now and the idle clip has followed by itself, without another
    // refresh.
    Advance(0.5f);
    EXPECT_TRUE(anim->IsPlaying("Machine3Idle"));
    int called = 0;
    // Asking for the idle clip by name gives length 0 and drops the callback. The wait of 1.2 s is
    // longer than the idle clip's 1.0 s, so a callback at the end of its first round would be
    // noticed.
    EXPECT_FLOAT_EQ(view->PlayAnimation("Machine3Idle", [&] { ++called; }), 0.0f);
    Advance(1.2f);
    EXPECT_EQ(called, 0);

    // The record is gone: the view hides itself.
    board->Machines.Records().clear();
    view->RefreshGraphics(E::Machine, TBlockColor::None, 1);
    EXPECT_FALSE(view->itemObject()->activeSelf());
    view->DestroyLayer();
}

TEST_F(LayerViewsTest, BoxesShowTheirHpPartsFromTheirRecords) {
    StageData::JuiceBox juice;
    juice.point = Position(0, 0);
    juice.hp = 4;
    board->JuiceBoxs.Records().push_back(juice);
    Put({{0, 0}}, E::JuiceBox, 1);
    LayerItem* view = View(0, 0, E::JuiceBox);
    // The parts disappear from the front: with hp 4 out of 10 the first 6 are hidden, so "Box7" to
    // "Box10" remain. The index `i` starts at 0 while the part names start at 1.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Shown(view, "Box" + std::to_string(i + 1)), i >= 6) << i;
    EXPECT_TRUE(Shown(view, "Cover"));
    // The cover does not depend on the hp, which is unchanged here. It goes away through the
    // record's own flag, at the next refresh.
    board->JuiceBoxs.Records().front().firstHitted = true;
    cells.ProcessGridSprites(0, 0);
    EXPECT_FALSE(Shown(view, "Cover"));

    struct NeonCase {
        int hp;
        int firstShown;
        bool shadow;
    };
    // Nine pieces vanish in order as the hp falls, so the first one shown has index 9 - hp: 0 at
    // full hp and 6 at hp 3. The shadow is hidden while the box is full and shown in the damaged
    // case.
    for (const NeonCase& c : {NeonCase{9, 0, false}, NeonCase{3, 6, true}}) {
        board->NeonBoxes.Records().clear();
        StageData::NeonBox neon;
        neon.point = Position(4, 4);
        neon.hp = c.hp;
        neon.colorList = {TBlockColor::Color1, TBlockColor::Color2};
        board->NeonBoxes.Records().push_back(neon);
        Put({{4, 4}}, E::NeonBox, 1);
        LayerItem* box = View(4, 4, E::NeonBox);
        ASSERT_TRUE(box);
        // The anchor is the upper left cell of three by three, so the view stands at the centre of
        // the cell one further in both directions.
        ExpectNear(Local(box), CellCentre(5, 5));
        engine::Transform* icon = Part(box, "Icon");
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(Shown(box, "Icon/SpriteHp" + std::to_string(i + 1)), i >= c.firstShown) << "hp " << c.hp << " piece " << i;
        }
        EXPECT_TRUE(icon);
        EXPECT_EQ(Shown(box, "Shadow"), c.shadow);
        // Releases the view before the next round, so the second case is drawn by a new view from
        // its own record instead of refreshing the one made at hp 9.
        board->ClearLayer(4, 4, E::NeonBox);
        cells.ProcessGridSprites(4, 4);
    }
}

TEST_F(LayerViewsTest, ARocketAndSoftSweetsStandBetweenTheCellsTheyCover) {
    StageData::Rocket rocket;
    rocket.point = Position(2, 2);
    rocket.dir = TDirection::EDir_Down;
    rocket.count = 3;
    board->Rockets.Records().push_back(rocket);
    Put({{2, 2}}, E::Rocket, 1);
    LayerItem* view = View(2, 2, E::Rocket);
    ASSERT_TRUE(view);
    const Vector3 c = CellCentre(2, 2);
    // The offset follows the cells the rocket covers, not simply the way it points: a rocket
    // facing down stands 55 below its anchor, while the one facing left further on stands 55 to
    // the right of its anchor.
    ExpectNear(Local(view), Vector3(c.x, c.y - 55.0f, 0.0f));
    EXPECT_TRUE(Shown(view, "Count"));
    EXPECT_EQ(Part(view, "Count")->GetComponent<engine::Text>()->text, "3");

    // A rocket whose count is reached hides the number rather than showing 0.
    StageData::Rocket full;
    full.point = Position(5, 2);
    full.dir = TDirection::EDir_Left;
    full.count = 0;
    board->Rockets.Records().push_back(full);
    Put({{5, 2}}, E::Rocket, 1);
    LayerItem* done = View(5, 2, E::Rocket);
    const Vector3 d = CellCentre(5, 2);
    ExpectNear(Local(done), Vector3(d.x + 55.0f, d.y, 0.0f));
    EXPECT_FALSE(Shown(done, "Count"));

    StageData::SoftSweetsData sweets;
    sweets.position = Position(6, 6);
    // The maximum hp picks the set of parts: 2 shows "MaxHP2" and hides "MaxHp4". Those names have
    // to be spelt exactly as in the template, including the different case of the P.
    sweets.MaxHp = 2;
    sweets.hp = 2;
    sweets.showState = true;
    board->softSweetsData.Records().push_back(sweets);
    Put({{6, 6}}, E::SoftSweets, 1);
    LayerItem* pair = View(6, 6, E::SoftSweets);
    const Vector3 s = CellCentre(6, 6);
    ExpectNear(Local(pair), Vector3(s.x, s.y - 55.0f, 0.0f));
    EXPECT_TRUE(Shown(pair, "LeftAni"));
    EXPECT_FALSE(Shown(pair, "RightAni"));
    EXPECT_TRUE(Shown(pair, "MaxHP2"));
    EXPECT_FALSE(Shown(pair, "MaxHp4"));
    EXPECT_EQ(board->softSweetsData.Records().front().hp, 2) << "the view never writes the record";
}

// ---- Single-cell obstacles ----------------------------------------------------------------------

TEST_F(LayerViewsTest, ALinkCellDrawsTheOutlineItsGroupCallsFor) {
    StageData::LinkGroup lone;
    lone.links = {Position(1, 1)};
    StageData::LinkGroup square;
    square.links = {Position(4, 4), Position(5, 4), Position(4, 5), Position(5, 5)};
    // The groups have to be in place before Put, as the outline is worked out from the group a
    // cell belongs to. The two groups also differ in hp, 2 and 5, which is what the icon check
    // further down compares.
    board->LinkGroups.Records() = {lone, square};
    Put({{1, 1}}, E::Link, 2);
    Put({{4, 4}, {5, 4}, {4, 5}, {5, 5}}, E::Link, 5);
    const char* kPieces[] = {"Left_Up_In", "Right_Up_In", "Left_Down_In", "Right_Down_In",
                             "Right_Down_ForDownAndRightDown", "Right_Down_ForDown",
                             "Left_Down_ForDownAndLeftAndLeftDown", "Left_Down_ForLeft", "Left_Down_ForDown",
                             "Left_Down_ForLeftAndLeftDown", "Left_Down_ForDownAndLeftDown",
                             "Left_Down_ForDownAndLeft", "Left_Up_ForLeft"};
    // A cell on its own closes all four corners. The upper left cell of the square keeps only its
    // upper left corner, and its lower left is drawn by the piece that runs on into the cell
    // below. Every other piece has to be hidden, so the loop goes through the full list.
    const std::set<std::string> kLone = {"Left_Up_In", "Right_Up_In", "Left_Down_In", "Right_Down_In"};
    const std::set<std::string> kTopLeft = {"Left_Up_In", "Left_Down_ForDown"};
    for (const char* piece : kPieces) {
        EXPECT_EQ(Shown(View(1, 1, E::Link), piece), kLone.count(piece) == 1) << piece;
        EXPECT_EQ(Shown(View(4, 4, E::Link), piece), kTopLeft.count(piece) == 1) << piece;
    }
    EXPECT_TRUE(Shown(View(1, 1, E::Link), "Icon"));
    EXPECT_FALSE(Shown(View(4, 4, E::Link), "Icon")) << "hp 5 shows no icon";
    // The one wave the link rule drew for the cell from the group's generator.
    const auto& waves = board->LinkGroups.Records()[0].useWave;
    // The style is read back from the record instead of being written down here, because it is
    // drawn at random. The count is asserted first, since `at` throws for a cell that has no
    // entry. Exactly one of the three wave parts then matches the style.
    ASSERT_EQ(waves.count(Position(1, 1).ToInt()), 1u);
    const int style = waves.at(Position(1, 1).ToInt());
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(Shown(View(1, 1, E::Link), "link_ex" + std::to_string(n)), n == style) << n;
    // The sort order lifts the front above the back.
    View(1, 1, E::Link)->SetSortOrder(41);
    EXPECT_EQ(Part(View(1, 1, E::Link), "Front")->GetComponent<engine::SortingGroup>()->sortingOrder, 42);
    EXPECT_EQ(Part(View(1, 1, E::Link), "Bg")->GetComponent<engine::SortingGroup>()->sortingOrder, 41);
}

TEST_F(LayerViewsTest, CupsAndGlassSortByTheirCell) {
    StageData::CupsGroup cups;
    cups.cupsList = {{Position(3, 4)}};
    board->CupsGroups.Records().push_back(cups);
    Put({{3, 4}}, E::CupsGroup, 1);
    LayerItem* cup = View(3, 4, E::CupsGroup);
    // The order passed in is not used as it stands: 41 comes out as 36 for the cup in cell (3, 4).
    // Code that sets an order on a cup has to read back CurrentSortOrder rather than assume its
    // own number.
    cup->SetSortOrder(41);
    EXPECT_EQ(cup->CurrentSortOrder(), 36);
    EXPECT_TRUE(Shown(cup, "Icon"));
    EXPECT_TRUE(Shown(cup, "Left_Up_In"));
    EXPECT_TRUE(Shown(cup, "Up"));

    Put({{2, 5}}, E::GlassBox, 3);
    LayerItem* glass = View(2, 5, E::GlassBox);
    const int depth = BoardGeometry::GetLayerDepth(board->GetElementLayerIndex(E::GlassBox));
    // The glass was given no order by the test. The refresh itself has to add 5, the cell's row,
    // and a further 4 to the depth of the layer.
    EXPECT_EQ(glass->CurrentSortOrder(), depth + 5 + 4);
}

TEST_F(LayerViewsTest, GlassCornersFollowTheGlassAroundThem) {
    Put({{2, 5}}, E::GlassBox, 3);
    auto* lone = ViewAs<LayerItemGlassBox>(2, 5, E::GlassBox);
    ASSERT_TRUE(lone);
    // Ids start at 2. Pieces 2 to 5 are the four outer corners, all shown on a lone glass; 6 to 16
    // join it to neighbours and stay hidden until there is one.
    for (int id = 2; id <= 16; ++id) EXPECT_EQ(lone->Angle(id)->gameObject()->activeSelf(), id <= 5) << id;
    // Icon pieces are shown up to the current hp: at hp 3 pieces 2 and 3 are on and 4 is off.
    EXPECT_TRUE(Shown(lone, "Icon/2"));
    EXPECT_TRUE(Shown(lone, "Icon/3"));
    EXPECT_FALSE(Shown(lone, "Icon/4"));

    // A neighbour to the right: the left cell's right corners give way to the joining pieces, and
    // the left cell is redrawn by the neighbour's refresh.
    Put({{3, 5}}, E::GlassBox, 1);
    EXPECT_FALSE(lone->Angle(3)->gameObject()->activeSelf());
    EXPECT_FALSE(lone->Angle(5)->gameObject()->activeSelf());
    EXPECT_TRUE(lone->Angle(6)->gameObject()->activeSelf());
    EXPECT_TRUE(lone->Angle(8)->gameObject()->activeSelf());

    // A collectable under glass shows its hp-1 picture at hp 1.
    board->GlassBoxes.insert(Position::ToInt(6, 6));
    Put({{6, 6}}, E::GlassBox, 1);
    EXPECT_TRUE(Shown(View(6, 6, E::GlassBox), "CollectItem1"));
    EXPECT_FALSE(Shown(View(6, 6, E::GlassBox), "CollectItem"));
}

TEST_F(LayerViewsTest, HitsOfSingleCellViewsFollowTheirClips) {
    Put({{1, 1}}, E::Hat, 1);
    LayerItem* hat = View(1, 1, E::Hat);
    // The clips are given different lengths so that the returned value tells which one was
    // started.
    engine::Animation* hatAnim = AddClips(hat, "", {{"Ani_HatOff", 0.5f}, {"Ani_HatEat", 0.3f}});
    int hatDone = 0;
    EXPECT_FLOAT_EQ(hat->PlayAnimation("Ani_HatOff", [&] { ++hatDone; }), 0.5f);
    // While the hat is flying off, a second request is refused whatever clip it names: it returns
    // 0 and its callback is lost. Only the first callback runs, hence the count of 1 after the
    // clip ends.
    EXPECT_FLOAT_EQ(hat->PlayAnimation("Ani_HatOff", [&] { ++hatDone; }), 0.0f);
    EXPECT_FLOAT_EQ(hat->PlayAnimation("Ani_HatEat", [&] { ++hatDone; }), 0.0f);
    EXPECT_TRUE(hatAnim->IsPlaying("Ani_HatOff"));
    Advance(0.6f);
    EXPECT_EQ(hatDone, 1);

    Put({{2, 2}}, E::Emitter, 1);
    LayerItem* emitter = View(2, 2, E::Emitter);
    AddClips(emitter, "Ani", {{"Ani_Magichat", 0.7f}});
    int emitted = 0;
    EXPECT_FLOAT_EQ(emitter->PlayAnimation("Ani_Magichat", [&] { ++emitted; }), 0.7f);
    // The callback is due at 0.7 / 3.5 = 0.2 s. This wait is rounded up to 11 frames, about 0.183
    // s, and the next one adds 3 frames to reach about 0.233 s, so the two checks lie just before
    // and just after it.
    Advance(0.17f);
    EXPECT_EQ(emitted, 0);
    Advance(0.05f);
    EXPECT_EQ(emitted, 1) << "the callback comes at 1/3.5 of the clip";

    Put({{3, 3}}, E::Foam, 1);
    auto* foam = ViewAs<LayerItemFoam>(3, 3, E::Foam);
    AddClips(foam, "", {{"Bubble1Move", 0.4f}});
    int moved = 0;
    EXPECT_FLOAT_EQ(foam->PlayAnimation("Bubble1Move", [&] { ++moved; }), 0.4f);
    // The foam leaves static mode as soon as it moves and returns to it when the clip ends. A
    // caller can therefore use the flag to tell whether a new move would be accepted.
    EXPECT_FALSE(foam->StaticMode());
    EXPECT_FLOAT_EQ(foam->PlayAnimation("Bubble1Move", [&] { ++moved; }), 0.0f) << "ignored while playing";
    Advance(0.5f);
    EXPECT_EQ(moved, 1);
    EXPECT_TRUE(foam->StaticMode());
}

TEST_F(LayerViewsTest, ASusliksOpensAndClosesWithItsHp) {
    // Fixes the closing play at 0.5 s, so that the wait of 0.6 s below is sure to outlast it.
    AgileManager::SetLength("Susliks_Close", 0.5f);
    Put({{4, 4}}, E::Susliks, 1);
    auto* view = ViewAs<LayerItemSuslicks>(4, 4, E::Susliks);
    ASSERT_TRUE(view);
    EXPECT_TRUE(Shown(view, "Open"));
    EXPECT_FALSE(Shown(view, "Close"));
    // The hp change alone starts the closing play, through the refresh; nothing calls
    // PlayAnimation. Open and closed pictures are compared only after the play has ended.
    board->SetLayerHp(4, 4, E::Susliks, 2);
    cells.ProcessGridSprites(4, 4);
    EXPECT_TRUE(view->PlayingAgile());
    EXPECT_EQ(AgileManager::Plays().back().agile, "Susliks_Close");
    Advance(0.6f);
    EXPECT_FALSE(view->PlayingAgile());
    EXPECT_TRUE(Shown(view, "Close"));
    EXPECT_FALSE(Shown(view, "Open"));

    board->SetLayerHp(4, 4, E::Susliks, 3);
    cells.ProcessGridSprites(4, 4);
    Advance(0.1f);
    // Called directly, because the hidden state is set when the icon is chosen, and this makes the
    // result independent of any play the refresh may have started.
    view->SetIcon();
    EXPECT_FALSE(view->itemObject()->activeSelf()) << "hp above 2 hides the view";
}

// The obstacle views' own plays with the animation tables loaded: each plays on the object its
// view names, so the motion is seen and not only timed.
TEST_F(LayerViewsTest, TheSusliksPictureAndTheIceBoxPulseOnTheirOwnObjects) {
    test_tables::LoadSourceAnimationTables();
    Put({{4, 4}}, E::Susliks, 1);
    auto* susliks = ViewAs<LayerItemSuslicks>(4, 4, E::Susliks);
    ASSERT_TRUE(susliks);
    engine::Transform* ani = Part(susliks, "Ani");
    ASSERT_TRUE(ani);
    // The scale is taken before the hit, as the authored value need not be 1. Both the swing and
    // the return to rest are measured against it.
    const Vector3 before = ani->localScale;
    board->SetLayerHp(4, 4, E::Susliks, 2);
    cells.ProcessGridSprites(4, 4);
    ASSERT_NE(ani->GetComponent<UIAgileObject>(), nullptr) << "\"Susliks_Close\" plays on \"Ani\"";
    float swing = 0.0f;
    // The scale is sampled in each of 12 frames and the largest deviation kept. Looking only at
    // the end would miss the pulse, because the play brings the scale back to where it began.
    for (int i = 0; i < 12; ++i) {
        Advance(1.0f / 60.0f);
        swing = std::max(swing, std::abs(ani->localScale.x - before.x));
    }
    EXPECT_GT(swing, 0.05f * before.x) << "it pulses";
    Advance(0.4f);
    EXPECT_FALSE(susliks->PlayingAgile());
    EXPECT_NEAR(ani->localScale.x, before.x, 1e-3f);

    StageData::IceBox box;
    box.point = Position(1, 1);
    box.hp = 3;
    board->IceBoxes.Records().push_back(box);
    Put({{1, 1}, {2, 1}, {1, 2}, {2, 2}}, E::IceBox, 3);
    auto* ice = ViewAs<LayerItemIceBox>(1, 1, E::IceBox);
    ASSERT_TRUE(ice);
    engine::Transform* t = ice->itemTransform();
    const float scale = t->localScale.x;
    // Only the record's hp drops; the four layers keep hp 3. The refresh has to notice the change
    // from the record, and the play it starts is named after the hp before the hit.
    board->IceBoxes.Records().front().hp = 2;
    cells.ProcessGridSprites(1, 1);
    ASSERT_NE(ice->itemObject()->GetComponent<UIAgileObject>(), nullptr) << "\"IceBox_3\" plays on the view";
    swing = 0.0f;
    for (int i = 0; i < 12; ++i) {
        Advance(1.0f / 60.0f);
        swing = std::max(swing, std::abs(t->localScale.x - scale));
    }
    EXPECT_GT(swing, 0.05f * scale) << "it pulses";
    Advance(0.4f);
    // The tolerance is relative, because this is the scale of the view's root, which can be far
    // from 1; a fixed 1e-3 would be too strict for a large one.
    EXPECT_NEAR(t->localScale.x, scale, 1e-3f * scale);
}

}  // namespace

// A hit slides the body of a pipe or a tape one cell towards its head over the play's length, on
// a board placed far from the interface's world, as the game places it, with the animation camera
// looking at the interface.
TEST_F(LayerViewsTest, APipeOrTapeBodySlidesOneCellTowardsItsHeadWhileItsPlayRuns) {
    test_tables::LoadSourceAnimationTables();
    // The game's cell size and board place; the other tests here keep the unit cell.
    struct CellSize {
        // Saves the cell size on construction and puts it back on destruction, halves included.
        // The values are static and shared with every other test, and a failed ASSERT leaves the
        // function early, so the restore has to sit in a destructor. The object has to be made
        // before SetCellSize is called, or it would save the new size.
        float w = BoardGeometry::BLOCKWIDTH, h = BoardGeometry::BLOCKHEIGHT;
        ~CellSize() {
            BoardGeometry::BLOCKWIDTH = w;
            BoardGeometry::BLOCKHEIGHT = h;
            BoardGeometry::BLOCKWIDTHHALF = w * 0.5f;
            BoardGeometry::BLOCKHEIGHTHALF = h * 0.5f;
        }
    } restore;
    BoardGeometry::SetCellSize(100.0f, 100.0f);
    // So far from the origin a float moves in steps of about 0.008. A slide worked out through
    // world positions is much coarser here than near zero, which the tests with the grid at the
    // origin cannot show.
    gridNode->transform()->localPosition = Vector3(100000.0f, 99900.0f, 0.0f);
    engine::GameObject* agileCamera = engine::GameObject::Create("AgileCamera");
    agileCamera->transform()->localPosition = Vector3(0.0f, 0.0f, -10.0f);
    auto* camera = agileCamera->AddComponent<engine::Camera>();
    camera->orthographicSize = 960.0f;
    AgileManager::SetAgileCamera(camera);
    struct Case {
        E element;
        TDirection dir;
        const char* agile;
    };
    const Case kCases[] = {{E::HardPipe, TDirection::EDir_Right, "HardPipe_Move"},
                           {E::HardPipe, TDirection::EDir_Down, "HardPipe_Move"},
                           {E::BandTape, TDirection::EDir_Left, "BandTape_Move"},
                           {E::BandTape, TDirection::EDir_Up, "BandTape_Move"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.agile + std::string(" dir ") + std::to_string(static_cast<int>(c.dir)));
        // Every case uses the same anchor, so the former view is released first. Otherwise a
        // refresh could keep it, with its length group still at the place where the last slide
        // ended.
        cells.ReleaseAll();
        board->HardPipes.Records().clear();
        board->BandTapes.Records().clear();
        const Position anchor(4, 4);
        if (c.element == E::HardPipe) {
            StageData::HardPipe pipe;
            pipe.point = anchor;
            pipe.growDir = c.dir;
            pipe.coverLength = 3;
            board->HardPipes.Records().push_back(pipe);
        } else {
            StageData::BandTape tape;
            tape.point = anchor;
            tape.growDir = c.dir;
            tape.coverLength = 3;
            board->BandTapes.Records().push_back(tape);
        }
        Put({anchor}, c.element, 1);
        // Pipes and tapes share this base class, so one set of checks covers both.
        auto* view = dynamic_cast<LayerItemLine*>(View(anchor.x, anchor.y, c.element));
        ASSERT_TRUE(view);
        engine::Transform* group = view->LengthGroup();
        ASSERT_TRUE(group);
        // The body lies along its own local x whichever way the obstacle points, so the same
        // numbers hold for all four cases: 3 cells * 1.1 = 3.3 before the hit and 2.2 after it.
        // Asserted, as the later checks measure from here.
        ASSERT_NEAR(group->localPosition.x, 3.3f, 1e-4f);
        const float length = view->PlayAnimation("3", nullptr);
        EXPECT_GT(length, 0.2f) << "the slide has its own length";
        Advance(0.5f * length);
        // The window from 2.4 to 3.1 leaves out both ends of the slide, so a body that jumps at
        // once or waits until the end fails, while the exact easing stays free.
        EXPECT_GT(group->localPosition.x, 2.2f + 0.2f) << "on its way";
        EXPECT_LT(group->localPosition.x, 3.3f - 0.2f);
        EXPECT_NEAR(group->localPosition.y, 0.0f, 1e-3f) << "along the body only";
        Advance(0.5f * length + 0.1f);
        // The record still says 3 here, so the resting place follows from the length given to
        // PlayAnimation, less one cell. The tighter tolerance than during the slide shows that the
        // body is set exactly in place at the end.
        EXPECT_NEAR(group->localPosition.x, 2.2f, 1e-4f) << "at rest one cell nearer the head";
        EXPECT_NEAR(group->localPosition.y, 0.0f, 1e-4f);
    }
}
