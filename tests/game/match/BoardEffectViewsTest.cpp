// What the level shows on its board for a swap, a booster, a reshuffle and the end bonus, through
// the controller's own calls with the authored templates of "ui/ui_game": the speed lines of a
// swap, the hammer with its strike clip and the board's shake, the drill and the saw that run
// along their line as its cells are hit (both forms of the column booster), the reshuffle's
// flights from each piece's old cell to its new one, and the end bonus's money icon flying to
// the top bar's money icon. Played on the animation player's carriers (as in the game state),
// the level's flights last the length the headless level waits for.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/game/support/BoardViewTestSupport.h"
#include "tests/game/support/GameBundleFiles.h"
#include "tests/game/support/LevelWindowTestSupport.h"
#include "engine/render/Animation.h"
#include "framework/kernel/StateWindows.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/LocalFileFlag.h"
#include "framework/settings/WFProject.h"
#include "match/MatchScene.h"
#include "match/views/BoardView.h"
#include "match/views/GameBlock.h"
#include "tests/presentation/AgilePlayerSupport.h"

namespace {

using E = GameElements;

using test_bundles::ReadFile;

class EffectViewsTest : public gametest::BoardViewTest {
protected:
    void SetUp() override {
        BoardViewTest::SetUp();
    }
    void TearDown() override {
        BoardViewTest::TearDown();
        MasterProjectSetting::ResetCurrent();
        CloudFlag::Reset();
    }
    // The level with its board view (and the top bar when asked), started and at rest.
    bool StartShown(const StageData& s, bool withBar = false) {
        stage = s;
        GlobalVars::CurStageData = &stage;
        GlobalVars::CurStageNum = stage.StageNum;
        if (withBar) top = MakeWindow<UIGameTop>();
        logic = scene->MakeController();
        if (!logic->Init(5)) return false;
        logic->PlayStartEffect();
        return RunWindowsUntil([this] { return LevelDriver::IsStill(*logic); }, 3000);
    }
    BoardView& View() { return *logic->View(); }
    // The shown copies of a template under the board's particle node.
    std::vector<engine::GameObject*> Shown(std::string_view templateName) {
        std::vector<engine::GameObject*> out;
        engine::Transform* node = View().m_particleNode;
        for (int i = 0; node && i < node->childCount(); ++i) {
            engine::GameObject* o = node->GetChild(i)->gameObject();
            if (o->activeSelf() && o->name().starts_with(templateName)) out.push_back(o);
        }
        return out;
    }
    // The pieces of some cells, to see when their hits land: a piece plays its eat clip from then,
    // or hides as its collected icon flies off.
    std::vector<const GameBlock*> Pieces(const std::vector<Position>& cells) {
        std::vector<const GameBlock*> out;
        for (const Position& c : cells) out.push_back(dynamic_cast<const GameBlock*>(Board().GetBlock(c)));
        return out;
    }
    static bool Hit(const GameBlock* piece) {
        if (!piece || !piece->m_blockTransform) return false;
        return !piece->m_blockTransform->gameObject()->activeSelf() ||
               (piece->m_animation && piece->m_animation->IsPlaying("EatAnim"));
    }
    engine::GameObject* One(std::string_view templateName) {
        const std::vector<engine::GameObject*> found = Shown(templateName);
        EXPECT_EQ(found.size(), 1u) << templateName;
        return found.empty() ? nullptr : found.front();
    }
    // The board view's point of a cell under the particle node, in world units.
    engine::Vector3 LocalOf(const engine::GameObject* o) { return o->transform()->localPosition; }
    void UseProject(const char* remote) {
        MasterProjectSetting::ResetCurrent();
        CloudFlag::Reset();
        auto flags = std::make_unique<LocalFileFlag>(std::string());
        flags->SetFlag("CurrentProject", remote);
        CloudFlag::Install(std::move(flags));
    }
    const AgileManager::PlayRecord* LastPlay(std::string_view name) const {
        const AgileManager::PlayRecord* found = nullptr;
        for (const AgileManager::PlayRecord& r : AgileManager::Plays())
            if (r.agile == name) found = &r;
        return found;
    }

};

TEST_F(EffectViewsTest, ASwapShowsItsSpeedLinesAtTheLowerOrRightCellWhileThePiecesMove) {
    ASSERT_TRUE(StartShown(FullStage(1)));
    struct Case {
        Position a, b;
        const char* effect;
        Position at;
    };
    const Case cases[] = {
        {Position(3, 5), Position(4, 5), "Effect_SpeedlineX", Position(4, 5)},
        {Position(6, 2), Position(5, 2), "Effect_SpeedlineX", Position(6, 2)},
        {Position(2, 4), Position(2, 3), "Effect_SpeedlineY", Position(2, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        ASSERT_TRUE(logic->MoveSelected(c.a, c.b));
        engine::GameObject* fx = One(c.effect);
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(LocalOf(fx).x, BoardView::EffectPoint(c.at.x, c.at.y).x);
        EXPECT_EQ(LocalOf(fx).y, BoardView::EffectPoint(c.at.x, c.at.y).y);
        // Gone once the swap (and a swing-back, which shows its own lines) has ended.
        ASSERT_TRUE(RunWindowsUntil([this] { return LevelDriver::IsStill(*logic); }, 3000));
        Windows(0.1f);
        EXPECT_TRUE(Shown(c.effect).empty());
    }
}

TEST_F(EffectViewsTest, TheHammerStrikesWithItsClipAndShakesTheBoardAsTheHitLands) {
    UnlockBoosterSlots();
    ASSERT_TRUE(StartShown(FullStage(1), true));
    GameUserItemManager::AddItem(GameItem::ItemInGame_Hammer, 1, 0, "test");
    AgileManager::ClearRecords();
    const float now = Timer::s_currentTime;
    ASSERT_TRUE(UseBooster(GameItem::ItemInGame_Hammer, Position(4, 4)));
    engine::GameObject* hammer = One("Effect_BigHammer");
    ASSERT_NE(hammer, nullptr);
    EXPECT_EQ(LocalOf(hammer).x, BoardView::EffectPoint(4, 4).x);
    auto* clip = hammer->GetComponent<engine::Animation>();
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->IsPlaying("AniBigHammer"));
    // The strike clip lasts what the headless level waits for it.
    ASSERT_TRUE(clip->GetClip("AniBigHammer"));
    EXPECT_FLOAT_EQ(clip->GetClip("AniBigHammer")->length, AgileManager::Length("AniBigHammer"));
    const AgileManager::PlayRecord* shake = LastPlay("BombShake");
    ASSERT_NE(shake, nullptr);
    EXPECT_EQ(shake->mode, "Mode2");
    EXPECT_NEAR(shake->startTime - now, 0.5833f, 1e-3f);
    Windows(AgileManager::Length("AniBigHammer") + 0.1f);
    EXPECT_TRUE(Shown("Effect_BigHammer").empty());
}

TEST_F(EffectViewsTest, TheShuffleSwirlsOverTheWholeBoardForAsLongAsItsPlaysLast) {
    ASSERT_TRUE(StartShown(FullStage(1)));
    AgileManager::ClearRecords();
    logic->PlayBigResortEffect();
    engine::GameObject* swirl = One("Effect_BigResort");
    ASSERT_NE(swirl, nullptr);
    EXPECT_EQ(LocalOf(swirl).x, 0.0f) << "at the board's centre";
    EXPECT_EQ(LocalOf(swirl).y, 0.0f);
    auto* clip = swirl->GetComponent<engine::Animation>();
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->IsPlaying("AniBigResort"));
    ASSERT_TRUE(clip->GetClip("AniBigResort"));
    EXPECT_FLOAT_EQ(clip->GetClip("AniBigResort")->length, AgileManager::Length("Effect_BigResort"));
    for (const char* agile : {"Effect_BigResort", "Effect_BigResortGlow"}) {
        SCOPED_TRACE(agile);
        EXPECT_GT(AgileManager::Length(agile), 0.3f) << "authored";
        ASSERT_NE(LastPlay(agile), nullptr);
        EXPECT_EQ(LastPlay(agile)->mode, "Mode1");
    }
    Windows(AgileManager::Length("Effect_BigResort") + 0.1f);
    EXPECT_TRUE(Shown("Effect_BigResort").empty());
}

TEST_F(EffectViewsTest, TheDrillRunsAlongItsRowReachingEachCellAsItIsHit) {
    boardtest::Rows rows(11, ".........");
    rows[5] = "##.......";
    StageData s = boardtest::StageFromRows(rows, 1);
    // A target no plain piece counts for: every hit piece plays its eat clip.
    s.CollectTargets[0].target = E::Hat;
    s.CollectTargets[0].color = TBlockColor::None;
    UnlockBoosterSlots();
    ASSERT_TRUE(StartShown(s, true));
    GameUserItemManager::AddItem(GameItem::ItemInGame_EatLineHor, 1, 0, "test");
    AgileManager::ClearRecords();
    ASSERT_TRUE(UseBooster(GameItem::ItemInGame_EatLineHor, Position(6, 5)));
    const AgileManager::PlayRecord* play = LastPlay("Drill_Move");
    ASSERT_NE(play, nullptr);
    // From the board's middle on the row.
    EXPECT_EQ(play->from.x, View().m_particleNode->position().x);
    EXPECT_EQ(play->from.y, logic->GetTransPos(2, 5).y);
    // Where the drill's tip is in the frame each cell of the row starts to be eaten.
    std::vector<float> tipAtHit(9, -1.0f);
    std::vector<Position> row;
    for (int x = 0; x < 9; ++x) row.emplace_back(x, 5);
    const std::vector<const GameBlock*> pieces = Pieces(row);
    const float length = AgileManager::Length("Drill_Move");
    for (float t = 0.0f; t < length + 0.2f; t += kDt) {
        WindowFrame();
        const std::vector<engine::GameObject*> drill = Shown("Effect_BigDrill");
        for (int x = 2; x < 9; ++x) {
            if (tipAtHit[x] >= 0.0f || !Hit(pieces[static_cast<std::size_t>(x)])) continue;
            ASSERT_FALSE(drill.empty()) << "no drill as column " << x << " is hit, " << t << " s after the use";
            tipAtHit[x] = drill.front()->transform()->position().x + 95.0f;
            EXPECT_NEAR(drill.front()->transform()->position().y, logic->GetTransPos(x, 5).y, 1.0f);
        }
    }
    // One frame of the drill's run is half a cell.
    for (int x = 2; x < 9; ++x) EXPECT_NEAR(tipAtHit[x], logic->GetTransPos(x, 5).x, 65.0f) << "column " << x;
    EXPECT_TRUE(Shown("Effect_BigDrill").empty());
}

// Project 109 is built in: its saw runs down from the column's top alone. Another project, set
// by the remote flag, runs it up from the bottom a little later, under a band at the screen's
// top, with the bottom bar out of the way until the saw has passed.
TEST_F(EffectViewsTest, TheColumnBoosterShowsTheSawOfTheProjectInUse) {
    struct Case {
        const char* remote;
        bool downward;
    };
    UnlockBoosterSlots();
    top = MakeWindow<UIGameTop>();
    ASSERT_NE(top, nullptr);
    for (const Case c : {Case{nullptr, true}, Case{R"({"code": 113})", false}}) {
        SCOPED_TRACE(c.remote ? c.remote : "built in");
        if (logic) logic->UnloadGame();
        logic.reset();
        if (c.remote) UseProject(c.remote);
        boardtest::Rows rows(11, ".........");
        rows[0] = "###.#####";
        rows[10] = "###.#####";
        ASSERT_TRUE(StartShown(boardtest::StageFromRows(rows, 1)));
        GameUserItemManager::AddItem(GameItem::ItemInGame_EatLineVer, 1, 0, "test");
        AgileManager::ClearRecords();
        engine::Transform* bottom = Find(top, "BoardBottom");
        ASSERT_NE(bottom, nullptr);
        ASSERT_TRUE(UseBooster(GameItem::ItemInGame_EatLineVer, Position(3, 5)));
        const AgileManager::PlayRecord* saw = LastPlay("Saw_Move");
        ASSERT_NE(saw, nullptr);
        EXPECT_EQ(saw->from.x, logic->GetTransPos(3, 5).x);
        EXPECT_EQ(saw->from.y, View().m_particleNode->position().y);
        EXPECT_NEAR(saw->startTime - Timer::s_currentTime, c.downward ? 0.0f : 0.165f, 1e-3f);
        const AgileManager::PlayRecord* band = LastPlay("Saw_Mask");
        EXPECT_EQ(band != nullptr, !c.downward);
        if (band) {
            EXPECT_NEAR(band->from.x, logic->GetTransPos(4, 5).x, 1.0f) << "at the screen's top centre";
        }
        // The saw's leading edge in the frame the first and the last cell of its run start to be
        // eaten: the column's top cell first when it runs down, its bottom cell when it runs up.
        const int first = c.downward ? 0 : 10, last = c.downward ? 10 : 0;
        float edgeAtFirst = 9999.0f, edgeAtLast = 9999.0f;
        const std::vector<const GameBlock*> ends = Pieces({Position(3, first), Position(3, last)});
        bool bandShown = false, bottomAway = false;
        const float length = AgileManager::Length("Saw_Move");
        for (float t = 0.0f; t < length + 0.5f; t += kDt) {
            WindowFrame();
            const std::vector<engine::GameObject*> shown = Shown("Effect_BigSaw");
            bandShown = bandShown || !Shown("Effect_BigSawMask").empty();
            bottomAway = bottomAway || bottom->localPosition.y < -100.0f;
            const auto edge = [&] {
                for (engine::GameObject* o : shown)
                    if (o->name().find("Mask") == std::string::npos)
                        return o->transform()->position().y + (c.downward ? -80.0f : 80.0f);
                return 9999.0f;
            };
            if (edgeAtFirst == 9999.0f && Hit(ends[0])) edgeAtFirst = edge();
            if (edgeAtLast == 9999.0f && Hit(ends[1])) edgeAtLast = edge();
        }
        EXPECT_NEAR(edgeAtFirst, logic->GetTransPos(3, first).y, 65.0f);
        EXPECT_NEAR(edgeAtLast, logic->GetTransPos(3, last).y, 65.0f);
        EXPECT_EQ(bandShown, !c.downward);
        EXPECT_EQ(bottomAway, !c.downward) << "the bottom bar makes way only for the saw from below";
        EXPECT_GT(bottom->localPosition.y, -1.0f) << "and is back once it has passed";
        EXPECT_TRUE(Shown("Effect_BigSaw").empty());
    }
}

TEST_F(EffectViewsTest, AReshuffleFliesEachPieceFromItsOldCellToItsNewOne) {
    ASSERT_TRUE(StartShown(FullStage(1)));
    // Where each piece stands before the shuffle.
    std::vector<std::pair<const LogicBlock*, Position>> before;
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 11; ++y) before.emplace_back(Board().GetBlock(x, y), Position(x, y));
    AgileManager::ClearRecords();
    ASSERT_TRUE(logic->PlayAutoResortEffect());
    RunWindowsUntil([this] { return !Shown("Effect_ResortFly").empty(); }, 10);
    std::vector<const AgileManager::PlayRecord*> flights;
    for (const AgileManager::PlayRecord& r : AgileManager::Plays())
        if (r.agile == "ResortEffect") flights.push_back(&r);
    ASSERT_EQ(flights.size(), 99u);
    EXPECT_EQ(Shown("Effect_ResortFly").size(), 99u);
    int moved = 0;
    for (const auto& [piece, old] : before) {
        Position now(-1, -1);
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 11; ++y)
                if (Board().GetBlock(x, y) == piece) now = Position(x, y);
        ASSERT_TRUE(GameArea::CheckPosAvailable(now));
        moved += now == old ? 0 : 1;
        const bool flies = std::any_of(flights.begin(), flights.end(), [&](const AgileManager::PlayRecord* r) {
            return r->from == logic->GetTransPos(old.x, old.y) && r->to == logic->GetTransPos(now.x, now.y);
        });
        EXPECT_TRUE(flies) << "from (" << old.x << ", " << old.y << ") to (" << now.x << ", " << now.y << ")";
        const auto* view = dynamic_cast<const GameBlock*>(piece);
        ASSERT_TRUE(view && view->m_blockTransform);
        EXPECT_FALSE(view->m_blockTransform->gameObject()->activeSelf()) << "hidden while its picture flies";
    }
    EXPECT_GT(moved, 50);
    Windows(AgileManager::Length("ResortEffect") + 0.1f);
    EXPECT_TRUE(Shown("Effect_ResortFly").empty());
    for (const auto& [piece, old] : before) {
        const auto* view = dynamic_cast<const GameBlock*>(piece);
        EXPECT_TRUE(view->m_blockTransform->gameObject()->activeSelf()) << "shown again where it landed";
    }
}

TEST_F(EffectViewsTest, TheEndBonusFliesAMoneyIconFromEachEatenSpecialToTheBarsMoneyIcon) {
    ASSERT_TRUE(StartShown(FullStage(1), true));
    ASSERT_NE(top, nullptr);
    ASSERT_NE(top->GetCoinTrans(), nullptr);
    logic->SetGameFlow(TGameFlow::EGameState_EndEatingSpecial);
    AgileManager::ClearRecords();
    logic->PlayRewardCoins(E::Block, 2, 2);  // plain pieces pay nothing
    EXPECT_EQ(LastPlay("UIEffect_DiamondFly"), nullptr);
    logic->PlayRewardCoins(E::Bomb, 2, 2);
    const AgileManager::PlayRecord* flight = LastPlay("UIEffect_DiamondFly");
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(flight->from, logic->GetTransPos(2, 2));
    EXPECT_EQ(flight->to, top->GetCoinTrans()->position());
    WindowFrame();
    engine::GameObject* shown = One("UIEffect_DiamondFly");
    ASSERT_NE(shown, nullptr);
    const int coins = Played("sound_coin");
    Windows(AgileManager::Length("UIEffect_DiamondFly") + 0.1f);
    EXPECT_EQ(Played("sound_coin"), coins + 1);
    EXPECT_TRUE(Shown("UIEffect_DiamondFly").empty());
}

// The animation player set up as the game state has it, with the authored tables.
class FlightTimingTest : public presentation_test::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        AgileDB::ResetForTests();
        const std::filesystem::path dir = std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets/bundles/datas/gamedatas";
        AgileDB::Load([dir](std::string_view name) -> std::optional<std::string> {
            const std::filesystem::path file = dir / (std::string(name) + ".json");
            if (!std::filesystem::exists(file)) return std::nullopt;
            return ReadFile(file);
        });
    }
};

TEST_F(FlightTimingTest, TheLevelsFlightsLastTheirLengthOnACarrier) {
    ASSERT_TRUE(InitPlayer());
    struct Case {
        const char* agile;
        bool target;  // whether the level gives the flight an end point
    };
    const Case cases[] = {
        {"CollectElement", false}, {"CollectElement", true}, {"ResortEffect", true},     {"PreGameItem", true},
        {"UIEffect_DiamondFly", true}, {"HatBird_Fly", true},  {"AddStep_Effect_Fly", false}, {"Drill_Move", false},
        {"Saw_Move", false},       {"Saw_Mask", false},    {"BlueBasket_Fly", true},  {"FlyBomb_PreFly", true},
        {"FlyBomb_StartFly", true}, {"FlyBomb_AndBomb", true}, {"FlyBomb_Hover", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.agile) + (c.target ? " to a point" : ""));
        const float length = AgileManager::Length(c.agile);
        ASSERT_GT(length, 0.2f);
        bool landed = false;
        AgileManager::Mode1Agile& play = AgileManager::Mode1(c.agile);
        play.SetFrom({0.2f, 0.2f, 0.0f});
        if (c.target) play.SetTo({-0.5f, 0.4f, 0.0f});
        play.OnAllComplete([&landed] { landed = true; });
        play.Play();
        Frames(length - 0.1f);
        EXPECT_FALSE(landed) << "still in the air";
        Frames(0.2f);
        EXPECT_TRUE(landed);
    }
}

}  // namespace
