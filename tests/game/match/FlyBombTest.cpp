// Flying bombs through the controller: the launch of three planes, a plane that finds no
// target hovers and flies on more slowly, and the target picks of carrying planes.

#include <cmath>

#include "tests/game/support/GameTestSupport.h"

namespace {

using E = GameElements;

class FlyBombTest : public gametest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        ASSERT_TRUE(Start(FullStage(1)));
        ASSERT_TRUE(Settle());
    }
    std::vector<const AgileManager::PlayRecord*> PlaysOf(std::string_view name) const {
        std::vector<const AgileManager::PlayRecord*> out;
        for (const AgileManager::PlayRecord& r : AgileManager::Plays()) {
            if (r.agile == name) out.push_back(&r);
        }
        return out;
    }
    // Colour 1 only where `wanted` says, colours 2 to 4 elsewhere in a pattern without lines.
    void PaintWanted(const std::function<bool(int, int)>& wanted) {
        const TBlockColor others[] = {TBlockColor::Color2, TBlockColor::Color3, TBlockColor::Color4};
        for (int x = 0; x < 9; ++x) {
            for (int y = 0; y < 11; ++y) {
                LogicBlock* p = Board().GetBlock(x, y);
                if (!p) continue;
                p->SetElement(E::Block, false);
                p->color = wanted(x, y) ? TBlockColor::Color1 : others[(x + y) % 3];
            }
        }
        Board().needCollectBlockColor = {TBlockColor::Color1};
    }
};

TEST_F(FlyBombTest, TwoFlyingBombsLaunchThreePlanesATenthApartWithOneSound) {
    const float now = Timer::s_currentTime;
    logic->StartFlyBombs(Position(4, 5), 0.0f, true, E::FlyBomb);
    EXPECT_EQ(logic->GetFlyBombCount(), 3);
    EXPECT_EQ(Played("sound_bomb_fly"), 1);
    const auto takeoffs = PlaysOf("FlyBomb_PreFly");
    ASSERT_EQ(takeoffs.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(takeoffs[static_cast<std::size_t>(i)]->startTime - now, 0.1f * static_cast<float>(i), 1e-4f);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(logic->GetFlyBombCount(), 0);
    EXPECT_GE(PlaysOf("FlyBomb_StartFly").size(), 3u);  // a plane whose target went may fly again
}

TEST_F(FlyBombTest, APlaneWithoutATargetHoversAndItsNextFlightRunsSlower) {
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 11; ++y) Board().MakeBlockFree(x, y);
    }
    Board().needCollectBlockColor.clear();
    Board().StopDropping = true;
    logic->StartFlyBombs(Position(4, 5), 0.0f, false, E::None);
    for (int i = 0; i < 60; ++i) Frame();
    const std::size_t hovers = PlaysOf("FlyBomb_Hover").size();
    EXPECT_GE(hovers, 1u);
    EXPECT_LE(hovers, 3u);  // one per entry into hovering, not one a frame
    EXPECT_EQ(logic->GetFlyBombCount(), 1);
    // A piece comes back: the plane's next flight runs at 0.85 to the power of its misses.
    ASSERT_TRUE(Board().CreateBlock(2, 2, 2, 2, false, true));
    Board().GetBlock(2, 2)->color = TBlockColor::Color2;
    ASSERT_TRUE(RunUntil([this] { return !PlaysOf("FlyBomb_StartFly").empty(); }, 600));
    const auto* flight = PlaysOf("FlyBomb_StartFly").front();
    const int misses = static_cast<int>(PlaysOf("FlyBomb_Hover").size());
    float expected = 1.0f;
    for (int i = 0; i < misses; ++i) expected *= 0.85f;
    EXPECT_NEAR(flight->timeScale, expected, 1e-4f);
    EXPECT_LT(flight->timeScale, 1.0f);
}

TEST_F(FlyBombTest, CarryingPlanesPickTheDensestSquareAndRowAndASeedReplaysThem) {
    FlyBombManager::FlyBombSnapshot& snap = logic->FlyBombs().SnapShot;
    // A 3 x 3 cluster of wanted pieces at columns 1-3, rows 1-3, and a lone one at (7, 8).
    PaintWanted([](int x, int y) { return (x >= 1 && x <= 3 && y >= 1 && y <= 3) || (x == 7 && y == 8); });
    for (int seed : {3, 3, 11}) {
        Board().m_gameRandom.SetSeed(seed);
        const Position p = snap.GetSpecialPos(E::Bomb);
        EXPECT_TRUE(p.x >= 1 && p.x <= 3 && p.y >= 1 && p.y <= 3) << p.x << "," << p.y;
    }
    Board().m_gameRandom.SetSeed(5);
    const Position first = snap.GetSpecialPos(E::Bomb);
    Board().m_gameRandom.SetSeed(5);
    EXPECT_EQ(snap.GetSpecialPos(E::Bomb), first);

    // Wanted pieces only in row 3: a horizontal line flies there.
    PaintWanted([](int x, int y) { return y == 3 && x % 2 == 0; });
    for (int seed : {1, 2, 3}) {
        Board().m_gameRandom.SetSeed(seed);
        EXPECT_EQ(snap.GetSpecialPos(E::LineHorizontal).y, 3);
    }
}

}  // namespace

namespace {

// Planes on stages with grid obstacles: where they aim and where their flights end.
class FlyBombTargetTest : public gametest::LevelTest {
protected:
    std::vector<const AgileManager::PlayRecord*> Flights() const {
        std::vector<const AgileManager::PlayRecord*> out;
        for (const AgileManager::PlayRecord& r : AgileManager::Plays()) {
            if (r.agile == "FlyBomb_StartFly") out.push_back(&r);
        }
        return out;
    }
    static bool Near(const engine::Vector3& a, const engine::Vector3& b) {
        return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f;
    }
};

TEST_F(FlyBombTargetTest, APlaneAtAMachineFliesToTheCentreOfItsSquare) {
    StageData s = FullStage(1);
    StageData::Machine machine;
    machine.point = {3, 4};
    machine.hp = 4;
    s.Machines.Records().push_back(machine);
    ASSERT_TRUE(Start(s));
    ASSERT_TRUE(Settle());
    const FlyBombManager::FlyBombSnapshot& snap = logic->FlyBombs().SnapShot;
    // One grid target at the anchor, worth the machine's four hits; its other cells count 0.
    EXPECT_EQ(snap.At(3, 4).canHitCount, 4);
    EXPECT_EQ(snap.At(4, 4).canHitCount, 0);
    EXPECT_EQ(snap.At(3, 5).canHitCount, 0);
    EXPECT_EQ(snap.At(4, 5).canHitCount, 0);

    logic->StartFlyBombs(Position(7, 9), 0.0f, false, GameElements::None);
    ASSERT_TRUE(RunUntil([this] { return !Flights().empty(); }, 600));
    const auto* flight = Flights().front();
    const engine::Vector3 centre = logic->GetBigTransPos(3, 4, 2, 2);
    EXPECT_TRUE(Near(flight->to, centre)) << flight->to.x << "," << flight->to.y;
    // The centre lies between the four cells, not on the anchor.
    EXPECT_FALSE(Near(centre, logic->GetTransPos(3, 4)));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(logic->GetFlyBombCount(), 0);
}

// A hat's layer hp does not limit the planes: for the board a hat takes any number of hits
// (its logic hp is the maximum), so the snapshot keeps it a free grid target for every plane
// and all three planes of a launch aim at it before any piece.
TEST_F(FlyBombTargetTest, AHatOfOneHpStaysATargetForEveryPlane) {
    StageData s = FullStage(1);
    boardtest::PutLayer(s, 6, 2, GameElements::Hat, 1);
    s.CollectTargets[1].target = GameElements::Hat;
    s.CollectTargets[1].targetNum = 1;
    ASSERT_TRUE(Start(s));
    ASSERT_TRUE(Settle());
    FlyBombManager::FlyBombSnapshot& snap = logic->FlyBombs().SnapShot;
    EXPECT_EQ(snap.At(6, 2).canHitCount, GameRule::MAX_HP);
    ASSERT_EQ(snap.GetGridListAvaliableCount(), 1);
    for (int seed : {1, 2, 3, 4}) {
        Board().m_gameRandom.SetSeed(seed);
        snap.ClearAimingPos();
        for (int plane = 0; plane < 3; ++plane) {
            const Position p = snap.GetPos();
            EXPECT_EQ(p, Position(6, 2)) << "seed " << seed << " plane " << plane;
            snap.AddAimingPos(Position::ToInt(p.x, p.y));
        }
        EXPECT_EQ(snap.AimingAt(6, 2), 3);
    }
    snap.ClearAimingPos();
    // Once the hat target is done the hat's cell leaves the snapshot and planes take pieces.
    snap.ClearGridSnapshot(6, 2);
    EXPECT_EQ(snap.GetGridListAvaliableCount(), 0);
    Board().m_gameRandom.SetSeed(1);
    const Position p = snap.GetPos();
    EXPECT_TRUE(GameArea::CheckPosAvailable(p));
    EXPECT_NE(p, Position(6, 2));
}

}  // namespace
