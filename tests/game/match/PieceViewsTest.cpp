// Board views built from the authored templates and clips of assets/bundles/ui/ui_game, without
// pixels: every element of the block layer binds a view with its parts and the clips it plays,
// the picture of each obstacle piece follows its hp, a view that went back to the pool comes out
// at rest whatever clip it was playing, the board mask is drawn only while something is clipped
// to it, and smoke puffs run along the drop paths.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/support/GameBundleFiles.h"
#include "board/GameArea.h"
#include "board/GameRule.h"
#include "board/GameUitil.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFile.h"
#include "engine/core/Engine.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/StateWindows.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/time/Timer.h"
#include "match/MatchScene.h"
#include "match/views/BoardView.h"
#include "match/views/GameBlock.h"
#include "presentation/GameAudioManager.h"
#include "presentation/agile/AgileManager.h"
#include "tests/board/BoardTestSupport.h"

namespace {

using boardtest::CapturedLog;
using E = GameElements;

using test_bundles::LoadGameBundle;
using test_bundles::ReadFile;

// Each test builds real pieces through Piece, lets the engine run with Frames, and then reads back
// which parts are shown, which clips play and what scale or alpha they reached. The views come
// from one shared pool, which BoardView receives in SetUp, so a view freed by one piece can
// reappear under the next. SetUp clears the static engine, bundle, clock and animation state
// first, because it would otherwise carry over from the previous test. The game bundle is loaded
// before BoardView is built, since the view is made from its templates. Tests that need the
// animation tables load them themselves.
class PieceViewsTest : public boardtest::BoardTest {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        GameBundleManager::ResetForTests();
        Timer::ResetClocks();
        Timer::ClearDelayTask();
        AgileManager::Reset();
        GameAudioManager::Reset();
        MatchScene::InstallComponents();
        BoardTest::SetUp();
        BindStage(boardtest::StageFromRows(boardtest::Rows(11, "ooooooooo")));
        LoadGameBundle();
        matchRoot = engine::GameObject::Create("MatchRoot");
        view = std::make_unique<BoardView>(pool, matchRoot->transform());
        ASSERT_TRUE(view->Loaded());
    }
    // Tears down in reverse order of dependency. The pieces hold a raw pointer to the board in
    // area and use views from the scene, so they go first, then the board view, and only then the
    // board, the bundles and the engine they rest on.
    void TearDown() override {
        pieces.clear();
        view.reset();
        Timer::ClearDelayTask();
        AgileManager::Reset();
        BoardTest::TearDown();
        GameBundleManager::ResetForTests();
        engine::Engine::Reset();
    }
    // A piece of the board showing `element` at `hp`, with its sprites chosen.
    GameBlock& Piece(E element, int hp = 1, TBlockColor color = TBlockColor::None) {
        // Pieces are held by unique_ptr so that the reference returned here stays valid when a
        // later call makes the vector grow. Several tests keep one piece while creating the next.
        pieces.push_back(std::make_unique<GameBlock>());
        GameBlock& p = *pieces.back();
        p.area = board.get();
        // hp and color are set before SetElement and RefreshBlockSprite, so the first picture is
        // already chosen from the requested values. A test that changes a field afterwards has to
        // call RefreshBlockSprite again.
        p.hp = hp;
        p.color = color;
        p.SetElement(element, true);
        p.RefreshBlockSprite();
        return p;
    }
    static engine::Transform* Part(const GameBlock& p, std::string_view name) {
        return p.m_blockTransform ? AppExtensions::FindTransform(p.m_blockTransform, name) : nullptr;
    }
    // Reads only the part's own active flag, not that of its parents. A part that can't be found
    // records a failure here, so an EXPECT_FALSE on a misspelt name can't pass unnoticed.
    static bool Shown(const GameBlock& p, std::string_view name) {
        engine::Transform* t = Part(p, name);
        EXPECT_TRUE(t) << "no part " << name;
        return t && t->gameObject()->activeSelf();
    }
    // Advances the engine in fixed steps of 1/60 s until at least the given time is covered, so
    // 0.5 s takes about 30 steps. Clips move on only while this runs.
    void Frames(float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) engine::Engine::Step(1.0f / 60.0f);
    }

    StateObjectPool pool;
    engine::GameObject* matchRoot = nullptr;
    std::unique_ptr<BoardView> view;
    std::vector<std::unique_ptr<GameBlock>> pieces;
};

TEST_F(PieceViewsTest, EveryBlockLayerElementBindsItsPartsAndTheClipsItPlays) {
    const E elements[] = {E::Block,  E::LineHorizontal, E::LineVertical,  E::Bomb,      E::Rainbow,
                          E::FlyBomb, E::Vase,          E::Cake,          E::IceCage,   E::UnderCreamCan,
                          E::BowTieBox, E::Pumpkin,     E::Fukubukuro,    E::Egg,       E::Fruit};
    // Capturing starts before the first piece is built, so errors logged while a template is being
    // bound are counted at the end.
    CapturedLog log;
    for (E e : elements) {
        SCOPED_TRACE(static_cast<int>(e));
        GameBlock& p = Piece(e);
        ASSERT_NE(p.m_blockTransform, nullptr) << GameUitil::GetElementTemplateName(e);
        // Only the start of the name is compared, which leaves room for a suffix on the instance's
        // name.
        EXPECT_TRUE(p.m_blockTransform->gameObject()->name().starts_with(GameUitil::GetElementTemplateName(e)))
            << p.m_blockTransform->gameObject()->name();
        EXPECT_NE(p.sort, nullptr);
        EXPECT_NE(p.mainIcon, nullptr);
        EXPECT_NE(p.picNode, nullptr);
        EXPECT_NE(p.effectNode, nullptr);
        ASSERT_NE(p.m_animation, nullptr);
        // The bow-tie box plays on its root's clip player, which holds only its shell's clips.
        if (e != E::BowTieBox) {
            for (const char* clip : {"DropDown", "Help_Up", "Help_Right", "Help_Down", "Help_Left", "Help_Scale",
                                     "Fankui_Top", "Fankui_Right", "Fankui_Down", "Fankui_Left"})
                EXPECT_NE(p.m_animation->GetClip(clip), nullptr) << clip;
        }
        // The hp of 1 passed here matches the default hp of Piece; another value could name a
        // different idle clip than the one this piece started.
        const std::string idle = GameUitil::GetIdleAnima(e, 1);
        if (!idle.empty()) {
            EXPECT_TRUE(p.m_animation->IsPlaying(idle)) << "idles with " << idle;
        }
        for (int hp = 1; hp <= GameRule::GetElementMaxHp(e); ++hp) {
            const std::string eat = GameUitil::GetEatAnimStr(e, hp);
            // The shared "EatAnim" shrinks a piece away, so a kind that survives some of its hits
            // leaves it out and shows those hits through its pictures.
            if (eat.empty() || (eat == "EatAnim" && GameRule::GetElementMaxHp(e) > 1)) continue;
            EXPECT_NE(p.m_animation->GetClip(eat), nullptr) << eat << " at hp " << hp;
        }
    }
    // The tests load no atlas, so only sprites may be missing.
    int missing = 0;
    // Errors about assets absent from the loaded bundles are let through because of the missing
    // atlas. Any other error line fails the test and is printed in full, so a lost part or clip is
    // named in the output.
    for (const auto& [level, line] : log.lines)
        if (level == engine::LogLevel::Error && line.find("is not in a loaded bundle") == std::string::npos) {
            ++missing;
            ADD_FAILURE() << line;
        }
    EXPECT_EQ(missing, 0) << "every template, part and clip is there";
}

TEST_F(PieceViewsTest, TheClipsTheBoardWaitsForLastAsLongAsItsWait) {
    // The board times a special's birth and the merge from the animation tables; what the piece
    // plays on screen takes the same time, so a level looks as the board counts it.
    const std::filesystem::path data = std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets/bundles/datas/gamedatas";
    // SetUp resets AgileManager, so the tables have to be loaded here before Length can be
    // compared with the clips. The two tween tables are passed under the keys usePos and useScale.
    AgileManager::LoadTables(ReadFile(data / "Agile.json"), {{"usePos", ReadFile(data / "TweenerPos.json")},
                                                             {"useScale", ReadFile(data / "TweenerScale.json")}});
    GameBlock& p = Piece(E::Block, 1, TBlockColor::Color2);
    for (const char* clip : {"GenSpecial1", "GenSpecial2", "GenSpecial3"}) {
        // The length must be positive before the comparison, because two missing entries that both
        // came back as zero would otherwise count as equal.
        ASSERT_GT(AgileManager::Length(clip), 0.0f) << clip;
        EXPECT_NEAR(p.m_animation->ClipLength(clip), AgileManager::Length(clip), 1e-4f) << clip;
    }
}

TEST_F(PieceViewsTest, ObstaclePiecesShowThePictureOfTheirHp) {
    struct Case {
        E element;
        int hp;
        std::vector<const char*> shown, hidden;
    };
    // Each row lists the parts that must be on and those that must be off at one hp. Checking the
    // hidden ones as well catches a refresh that turns on the new picture but leaves the old one
    // up. For Fukubukuro the bag picture has to come first in shown, since the icon check below
    // uses front().
    const Case cases[] = {
        {E::Vase, 2, {"Sprite2"}, {"Sprite1"}},
        {E::Vase, 1, {"Sprite1"}, {"Sprite2"}},
        {E::Pumpkin, 2, {"SpriteHp2"}, {"SpriteHp1"}},
        {E::Pumpkin, 1, {"SpriteHp1"}, {"SpriteHp2"}},
        {E::UnderCreamCan, 2, {"Close"}, {"Open", "None"}},
        {E::UnderCreamCan, 1, {"Open"}, {"Close", "None"}},
        {E::Fukubukuro, 3, {"luckybag3"}, {"luckybag2", "luckybag1", "lid5", "lid6"}},
        {E::Fukubukuro, 2, {"luckybag2"}, {"luckybag3", "luckybag1", "lid5", "lid6"}},
        {E::Fukubukuro, 1, {"luckybag1", "lid5", "lid6"}, {"luckybag3", "luckybag2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.element)) + " at hp " + std::to_string(c.hp));
        GameBlock& p = Piece(c.element, c.hp);
        for (const char* name : c.shown) EXPECT_TRUE(Shown(p, name)) << name;
        for (const char* name : c.hidden) EXPECT_FALSE(Shown(p, name)) << name;
        // Fukubukuro swaps mainIcon itself to the bag on show, so at hp 2 it is the renderer of
        // luckybag2. Vase and Pumpkin keep their icon but make it fully transparent. UnderCreamCan
        // is held to neither rule.
        if (c.element == E::Fukubukuro) {
            EXPECT_EQ(p.mainIcon, AppExtensions::FindComponent<engine::SpriteRenderer>(p.m_blockTransform, c.shown.front()));
        } else if (c.element != E::UnderCreamCan) {
            EXPECT_EQ(p.mainIcon->color.a, 0.0f) << "the hp pictures stand in for the icon";
        }
    }
}

TEST_F(PieceViewsTest, TheBowTieBoxOpensAndClosesThroughItsRootClips) {
    GameBlock& p = Piece(E::BowTieBox, 2);
    Frames(0.5f);
    EXPECT_TRUE(Shown(p, "Close"));
    EXPECT_FALSE(Shown(p, "Open"));
    p.hp = 1;
    // Changing hp alone is not enough: the refresh picks the clip for the new state. The frames
    // that follow give that clip time to switch the Close and Open parts before they are read.
    p.RefreshBlockSprite();
    EXPECT_EQ(p.m_animation, p.m_blockTransform->GetComponent<engine::Animation>()) << "the root's clip player";
    Frames(0.5f);
    EXPECT_FALSE(Shown(p, "Close"));
    EXPECT_TRUE(Shown(p, "Open"));
}

TEST_F(PieceViewsTest, AnIceCageShowsItsCagedPieceAndTakesItsColour) {
    GameBlock& p = Piece(E::IceCage, 2, TBlockColor::Color2);
    p.subElement = E::Block;
    p.subElementColor = TBlockColor::Color5;
    p.subElementHp = 1;
    // Piece already refreshed once, before the caged fields were filled in, so a second refresh is
    // needed. The cage starts as Color2 and its content is Color5, which means the colour check
    // can pass only if the refresh copied it over.
    p.RefreshBlockSprite();
    EXPECT_EQ(p.subIcon, AppExtensions::FindComponent<engine::SpriteRenderer>(p.m_blockTransform, "Color"));
    EXPECT_EQ(p.color, TBlockColor::Color5) << "a caged plain piece gives the cage its colour";
}

TEST_F(PieceViewsTest, APooledViewComesBackAtRestAfterItsEatClip) {
    GameBlock& eaten = Piece(E::Block, 1, TBlockColor::Color3);
    // The view and its animated transform are noted before MakeFree, so that the pointer can later
    // prove the pool handed out the very same view.
    engine::Transform* plainView = eaten.m_blockTransform;
    engine::Transform* ani = eaten.m_animation->transform();
    eaten.PlayEatAnimation(2, 3);
    Frames(0.15f);
    EXPECT_LT(ani->localScale.x, 1.0f) << "the eat clip shrinks the piece";
    Frames(0.3f);
    EXPECT_NEAR(ani->localScale.x, 0.0f, 1e-3f);
    ASSERT_TRUE(eaten.MakeFree());
    // The next plain piece takes the same pooled view, at rest.
    GameBlock& next = Piece(E::Block, 1, TBlockColor::Color1);
    // Without this identity check a freshly created view, which is at full scale anyway, would
    // satisfy the scale checks. The reused view was last seen at scale 0, so a piece taking it
    // without a reset would be invisible.
    ASSERT_EQ(next.m_blockTransform, plainView);
    EXPECT_FLOAT_EQ(next.m_animation->transform()->localScale.x, 1.0f);
    EXPECT_FLOAT_EQ(next.m_animation->transform()->localScale.y, 1.0f);
}

TEST_F(PieceViewsTest, TheBoardMaskIsOnOnlyWhileAPieceIsClippedToIt) {
    ASSERT_NE(view->m_zoneMask, nullptr);
    GameBlock& p = Piece(E::Block, 1, TBlockColor::Color4);
    // Binds a reference to the board's slot, so the test can put its own piece there and later
    // restore the old pointer. The restore matters because the fixture destroys its pieces before
    // the board, which would leave the slot dangling.
    LogicBlock*& cell = board->m_blocks[4][0];
    LogicBlock* const before = cell;
    cell = &p;
    view->DrawGraphics(*board);
    EXPECT_FALSE(view->m_zoneMask->enabled()) << "nothing clipped";
    p.SetMaskAble(true);
    view->DrawGraphics(*board);
    EXPECT_TRUE(view->m_zoneMask->enabled()) << "a piece entering the board";
    p.SetMaskAble(false);
    view->DrawGraphics(*board);
    EXPECT_FALSE(view->m_zoneMask->enabled());
    p.m_state = BlockState::Moving;  // falling through a portal; at rest the drawing drops the copy
    p.CreateMirror();
    view->DrawGraphics(*board);
    EXPECT_TRUE(view->m_zoneMask->enabled()) << "a mirror copy at a portal";
    p.DestroyMirror();
    p.m_state = BlockState::Normal;
    cell = before;
}

TEST_F(PieceViewsTest, SmokeRunsAlongTheDropPathsAtItsIntervalOnlyWhileInPlay) {
    board->UsePathDrop = true;
    board->m_pathEffectData.clear();
    // One path has three cells and the other two, with neighbouring points 110 apart. The
    // different lengths let the puffs finish at different times, and maxPathLength below must
    // agree with the longer one.
    board->m_pathEffectData[0] = {{0.0f, 0.0f, 0.0f}, {0.0f, -110.0f, 0.0f}, {110.0f, -110.0f, 0.0f}};
    board->m_pathEffectData[4] = {{440.0f, 0.0f, 0.0f}, {440.0f, -110.0f, 0.0f}};
    board->maxPathLength = 3;
    // The wait is the interval plus the run time of the longest path: three cells at 0.08 s add
    // 0.24 s.
    const float due = view->m_pathEffectInterval + 3 * 0.08f;

    Timer::s_currentGameTime = due - 0.01f;
    view->PlayPathEffect(*board, true);
    EXPECT_EQ(view->SmokeShown(), 0) << "not yet due";
    Timer::s_currentGameTime = due;
    // This call comes at the due time but out of play. It must not use up the interval either,
    // because the next call at the same clock value is expected to start both puffs.
    view->PlayPathEffect(*board, false);
    EXPECT_EQ(view->SmokeShown(), 0) << "only while the board is in play";
    view->PlayPathEffect(*board, true);
    EXPECT_EQ(view->SmokeShown(), 2) << "one puff per path";
    view->PlayPathEffect(*board, true);
    EXPECT_EQ(view->SmokeShown(), 2) << "the next puff waits for the interval";
    // Each puff ends with its path: 0.08 s per cell.
    Frames(0.2f);
    EXPECT_EQ(view->SmokeShown(), 1) << "the two-cell path is done";
    Frames(0.1f);
    EXPECT_EQ(view->SmokeShown(), 0);

    board->UsePathDrop = false;
    // The clock is moved more than another full wait ahead, so smoke would be due again and only
    // the switched-off path drop can hold it back.
    Timer::s_currentGameTime = 2.0f * due + 1.0f;
    view->PlayPathEffect(*board, true);
    EXPECT_EQ(view->SmokeShown(), 0) << "no smoke without path drops";
}

}  // namespace
