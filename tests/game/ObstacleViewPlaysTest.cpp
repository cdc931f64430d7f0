// The obstacle views' own plays with the animation tables loaded: each plays on the object its
// view names (the ice box's and the susliks' pictures pulse), so the motion is seen and not only
// timed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "SourceTables.h"
#include "board/BoardGeometry.h"
#include "board/GameArea.h"
#include "board/GameRule.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFile.h"
#include "engine/core/Engine.h"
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

using E = GameElements;
using engine::Vector3;

// The templates are read from the source tree through a path fixed at build time, so the tests see
// the authored files and need no packed bundle on disk.
const std::filesystem::path kTemplates = std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets/bundles/ui/ui_game";

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string and no error here.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Registers the authored view templates and clips as the bundle "ui/ui_game", leaving out `skip`.
void LoadTemplates(const std::string& skip = {}) {
    engine::BundleWriter w("ui/ui_game");
    for (const auto& entry : std::filesystem::directory_iterator(kTemplates)) {
        const auto ext = entry.path().extension();
        // `skip` is compared with the file name before it is lowered, so its case must match the
        // file on disk. One name leaves out the prefab and the clip of that stem alike, and the
        // empty default leaves out nothing.
        if ((ext != ".prefab" && ext != ".anim") || entry.path().stem() == skip) continue;
        // Bundles hold their paths in lower case, as the bundle tool packs them.
        std::string path = entry.path().filename().string();
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char can hold.
        for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // A fatal assertion in a helper ends only this helper. The test is marked failed, but its
        // caller goes on with the bundle unregistered.
        ASSERT_TRUE(w.Add(path, ReadFile(entry.path()))) << path;
    }
    auto bundle = engine::AssetBundle::LoadFromMemory(w.Build());
    ASSERT_TRUE(bundle);
    GameBundleManager::RegisterLoadedBundle("ui/ui_game", bundle, std::string(32, '0'), false);
}

std::shared_ptr<engine::AnimationClip> Clip(const std::string& name, float length) {
    auto clip = std::make_shared<engine::AnimationClip>(name);
    clip->SetCurve("", "localScale.z", engine::ClipCurve::Constant(0.0f, length, 1.0f));
    clip->length = length;
    return clip;
}

// Joins a board, the sprites that draw it and the view context between them. Tests write to the
// board first, then call ProcessGridSprites for the cell, which brings its view up to date, and
// last move the clocks with Advance so that started plays run. The managers are process-wide
// statics, so they are reset both before and after each test.
class ObstacleViewPlaysTest : public boardtest::BoardTest {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        GameBundleManager::ResetForTests();
        Timer::ResetClocks();
        Timer::ClearDelayTask();
        AgileManager::Reset();
        GameAudioManager::Reset();
        BoardTest::SetUp();
        BindStage(boardtest::StageFromRows({"111111111", "111111111", "111111111", "111111111", "111111111",
                                            "111111111", "111111111", "111111111", "111111111"}));
        // These nodes are created after Engine::Reset, and the fixture never deletes them itself.
        gridNode = engine::GameObject::Create("GridNode");
        floor = engine::GameObject::Create("Floor");
        floor->AddComponent<engine::SpriteRenderer>();
        floor->SetActive(false);
        emptyFloor = engine::GameObject::Create("EmptyFloor");
        emptyFloor->SetActive(false);
        // Comes last because the context takes the board, the grid node and both floor objects,
        // which must exist by then.
        Bind();
    }
    void TearDown() override {
        // The views go first, while the context they were built with is still bound and their
        // objects still exist. The engine is reset last for the same reason.
        cells.ReleaseAll();
        LayerViewContext::Unbind();
        Timer::ClearDelayTask();
        AgileManager::Reset();
        BoardTest::TearDown();
        GameBundleManager::ResetForTests();
        engine::Engine::Reset();
    }
    // The context keeps raw pointers to `pool` and `board` and a lookup into `cells`, so it must
    // be unbound before the fixture's members die. One transform serves as grid, particle, empty
    // and runtime zone, which puts all of them in the same space.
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
        c.layerAt = cells.LayerLookup();
        LayerViewContext::Bind(std::move(c));
    }
    // Writes an element into every cell of a footprint and redraws them.
    void Put(std::initializer_list<Position> footprint, E element, int hp = 1, TBlockColor color = TBlockColor::None) {
        // Two passes, so that the first redraw already finds the whole footprint on the board. In
        // one pass, a 2x2 ice box would be drawn at its first cell while the other three were
        // still without it.
        for (const Position& p : footprint) board->SetLayer(p.x, p.y, element, hp, color);
        for (const Position& p : footprint) cells.ProcessGridSprites(p.x, p.y);
    }
    // The layer index comes from the element, so a test names what it looks for and not a layer
    // number.
    LayerItem* View(int x, int y, E element) const {
        return cells.LayerAt(x, y, board->GetElementLayerIndex(element));
    }
    // Null both when the cell has no such view and when the view is of another class, so callers
    // assert the result before using it.
    template <class T>
    T* ViewAs(int x, int y, E element) const {
        return dynamic_cast<T*>(View(x, y, element));
    }
    static engine::Transform* Part(const LayerItem* view, std::string_view name) {
        return view ? AppExtensions::FindTransform(view->itemTransform(), name) : nullptr;
    }
    static bool Shown(const LayerItem* view, std::string_view name) {
        engine::Transform* t = Part(view, name);
        EXPECT_TRUE(t) << "no part " << name;
        return t && t->gameObject()->activeSelf();
    }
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
        const float step = 1.0f / 60.0f;
        // The small margin absorbs the rounding of the summed steps, which could otherwise add a
        // frame. Advance(1/60) runs one step and Advance(0.4) runs 24.
        for (float t = 0.0f; t < seconds - 1e-4f; t += step) {
            engine::Engine::Step(step);
            Timer::Tick(step);
            // Update takes no step of its own, so it runs after both clocks have moved for this
            // frame.
            AgileManager::Update();
        }
    }
    static Vector3 Local(const LayerItem* view) { return view->itemTransform()->localPosition; }
    static Vector3 CellCentre(int x, int y) {
        return {BoardGeometry::GetXPos(static_cast<float>(x)), -BoardGeometry::GetYPos(static_cast<float>(y)), 0.0f};
    }

    // Declared before `cells`, and so destroyed after it, as members die in reverse order.
    StateObjectPool pool;
    BoardCellSprites cells;
    engine::GameObject* gridNode = nullptr;
    engine::GameObject* floor = nullptr;
    engine::GameObject* emptyFloor = nullptr;
};


// Both halves follow one pattern: draw, note the resting scale, change the hit points, redraw,
// then check which object carries the play, that its scale swings and that it comes back to rest.
// The tables are loaded before the first redraw, since the plays are taken from them.
TEST_F(ObstacleViewPlaysTest, TheSusliksPictureAndTheIceBoxPulseOnTheirOwnObjects) {
    test_tables::LoadSourceAnimationTables();
    Put({{4, 4}}, E::Susliks, 1);
    auto* susliks = ViewAs<LayerItemSuslicks>(4, 4, E::Susliks);
    ASSERT_TRUE(susliks);
    engine::Transform* ani = Part(susliks, "Ani");
    ASSERT_TRUE(ani);
    const Vector3 before = ani->localScale;
    // Changing the board starts nothing by itself; the redraw that follows notices the step from 1
    // to 2 and starts the play.
    board->SetLayerHp(4, 4, E::Susliks, 2);
    cells.ProcessGridSprites(4, 4);
    ASSERT_NE(ani->GetComponent<UIAgileObject>(), nullptr) << "\"Susliks_Close\" plays on \"Ani\"";
    float swing = 0.0f;
    // Twelve single frames cover 0.2 s. The largest swing is kept because a pulse passes through
    // its resting scale, where one sample could read no motion.
    for (int i = 0; i < 12; ++i) {
        Advance(1.0f / 60.0f);
        swing = std::max(swing, std::abs(ani->localScale.x - before.x));
    }
    EXPECT_GT(swing, 0.05f * before.x) << "it pulses";
    // With the 0.2 s above this makes 0.6 s, by which time the play must have ended and given the
    // scale back.
    Advance(0.4f);
    EXPECT_FALSE(susliks->PlayingAgile());
    EXPECT_NEAR(ani->localScale.x, before.x, 1e-3f);

    StageData::IceBox box;
    box.point = Position(1, 1);
    box.hp = 3;
    // An ice box also has a record beside its layer cells. It is added before the cells are drawn,
    // so the first redraw finds it, and its point (1,1) is the cell whose view is fetched below.
    board->IceBoxes.Records().push_back(box);
    Put({{1, 1}, {2, 1}, {1, 2}, {2, 2}}, E::IceBox, 3);
    auto* ice = ViewAs<LayerItemIceBox>(1, 1, E::IceBox);
    ASSERT_TRUE(ice);
    engine::Transform* t = ice->itemTransform();
    const float scale = t->localScale.x;
    // Only the record drops from 3 to 2; the layer cells keep 3. The pulse therefore shows that
    // the view follows the record.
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
    // The tolerance is a share of the starting scale, as the view's root need not rest at 1: a
    // scale of 2 would allow 0.002.
    EXPECT_NEAR(t->localScale.x, scale, 1e-3f * scale);
}

}  // namespace
