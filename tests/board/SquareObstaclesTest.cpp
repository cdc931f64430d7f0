// The 2 x 2 obstacle kinds in play on a headless controller: hits made as the board makes them
// (one eat command on a cell, settled over frames), what each kind counts, spreads and shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "PlayTestSupport.h"
#include "board/GameUitil.h"
#include "board/obstacles/ObstacleTable.h"

namespace {

using boardtest::Rows;
using boardtest::StageFromRows;
using E = GameElements;
using C = TBlockColor;

// The headless controller, recording the presentation the obstacle rules ask for as text.
class RecordingCore : public GameLogicCore {
public:
    std::vector<std::string> shown;

    void PlayObstacleEffect(const ObstacleFx& fx, std::function<void()> onComplete) override {
        std::string line = "effect " + fx.name + " " + fx.cell.ToString();
        if (fx.size > 1) line += " centre";
        if (!fx.child.empty()) line += " at " + fx.child;
        if (!fx.sound.empty()) line += " sound " + fx.sound;
        shown.push_back(line);
        if (onComplete) onComplete();
    }
    void PlayLayerClip(int x, int y, GameElements layer, const std::string& clip) override {
        shown.push_back("clip " + std::string(ElementName(layer)) + " " + Position(x, y).ToString() + " " +
                        clip);
    }
    void RefreshLayerGraphics(int, int, GameElements, TBlockColor, int hp) override {
        shown.push_back("redraw hp " + std::to_string(hp));
    }
    void FlyToCollectSlot(const std::string& agile, const std::string&, const std::string& sprite,
                          const ObstacleFx& from, int index, std::function<void()> onArrive) override {
        shown.push_back("fly " + agile + " " + sprite + (from.child.empty() ? "" : " from " + from.child) +
                        " to " + std::to_string(index));
        if (onArrive) onArrive();
    }
    void PlaySound(const std::string& name) override { shown.push_back("sound " + name); }

    // The recorded lines that start with `prefix`, in order.
    std::vector<std::string> Lines(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& s : shown) {
            if (s.rfind(prefix, 0) == 0) out.push_back(s);
        }
        return out;
    }
};

// A full 9 x 11 board.
const Rows kFull(11, std::string(9, '.'));

class SquareObstaclesTest : public ::testing::Test {
protected:
    boardtest::GeometryGuard geometry;
    void SetUp() override {
        GameDebug::CloseLog = true;
        StageStepTuning::SetCurrent(nullptr);
        BoardSim::ResetRunState();
        core = std::make_unique<RecordingCore>();
        stage = StageFromRows(kFull);
    }
    void TearDown() override {
        core.reset();
        BoardSim::ResetRunState();
        GameDebug::CloseLog = false;
    }

    void Target(int slot, GameElements element, int num) {
        stage.CollectTargets[static_cast<std::size_t>(slot)].target = element;
        stage.CollectTargets[static_cast<std::size_t>(slot)].color = C::None;
        stage.CollectTargets[static_cast<std::size_t>(slot)].targetNum = num;
    }
    // Binds the stage and lets the opening board come to rest.
    void Start(int seed = 11) {
        ASSERT_TRUE(core->Init(stage, seed));
        Settle();
        core->shown.clear();
    }
    GameArea& Board() { return core->Board(); }
    const StageData::CollectItem& Slot(int i) { return Board().CollectTargets[static_cast<std::size_t>(i)]; }

    // One hit as one action: an eat command on the cell, element found there, a fresh action
    // position; then frames until the board has settled it.
    void Hit(int x, int y, HitType type, C color = C::None) {
        Board()
            .CreateEatCommand(Position(x, y), Position::UnAvailablePos.GetMegaPosition(), E::None)
            .SetHitBy(type)
            .SetHitByColor(color)
            .Start();
        Settle();
    }
    void Settle(int frames = 240) {
        for (int i = 0; i < frames; ++i) BoardSim::Frame(*core, 1.0f / 60.0f);
    }
    int LayerHp(int x, int y, GameElements e) {
        const auto& cell = Board().GridDatas[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
        const auto& layer = cell->Grids[static_cast<std::size_t>(Board().GetElementLayerIndex(e))];
        return layer.element == e ? layer.hp : -1;
    }
    int CellsWith(GameElements e) {
        int n = 0;
        for (int x = 0; x < 9; ++x) {
            for (int y = 0; y < 11; ++y) n += Board().HasGridElement(x, y, e) ? 1 : 0;
        }
        return n;
    }

    std::unique_ptr<RecordingCore> core;
    StageData stage;
};

TEST_F(SquareObstaclesTest, MachineBreaksOnItsFourthHitAndFoamsTheSquareAroundIt) {
    StageData::Machine m;
    m.point = {3, 4};
    stage = StageFromRows({".........", ".........", ".........", "..#......", ".........", ".........",
                           ".........", ".........", ".........", ".........", "........."});
    stage.Machines.Records().push_back(m);
    boardtest::PutLayer(stage, 5, 5, E::Foam);  // foam already there: no new foam, no new target
    Target(1, E::Machine, 1);
    Target(2, E::Foam, 10);
    Start();

    for (int i = 0; i < 3; ++i) Hit(4, 5, HitType::Bomb);
    EXPECT_EQ(Board().Machines.machines()[0].hp, 1);
    EXPECT_EQ(Slot(1).currentNum, 0);
    EXPECT_TRUE(core->Lines("effect").empty());
    Hit(3, 4, HitType::Bomb);
    EXPECT_EQ(Board().Machines.Count(), 0);
    EXPECT_EQ(Slot(1).currentNum, 1);
    EXPECT_EQ(core->Lines("effect"),
              std::vector<std::string>{"effect Effect_Machine (3,4) sound sound_eatmachine"});
    EXPECT_EQ(core->Lines("fly"),
              std::vector<std::string>{"fly MachineCollect " +
                                       GameUitil::GetElementImgStr(E::Machine, C::None, 1) + " to 1"});
    // The 4 x 4 square from (2, 3): 16 cells less the hole and the old foam take new foam.
    EXPECT_EQ(core->Lines("clip Foam").size(), 14u);
    EXPECT_FALSE(Board().HasGridElement(2, 3, E::Foam));
    for (const Position p : {Position(3, 4), Position(4, 5), Position(2, 6), Position(5, 3)}) {
        EXPECT_EQ(LayerHp(p.x, p.y, E::Foam), 1) << p.ToString();
    }
    EXPECT_EQ(Slot(2).targetNum, 10 + 14);
    EXPECT_EQ(Slot(2).currentNum, 4);  // the machine's four foam collects
}

TEST_F(SquareObstaclesTest, HardMachineTakesOnlyStrongHitsAndShowsItsDoors) {
    StageData::HardMachine m;
    m.point = {2, 2};
    stage.HardMachines.Records().push_back(m);
    Target(1, E::HardMachine, 1);
    Start();

    Hit(2, 2, HitType::SideMatch, C::Color1);  // a plain match beside it
    EXPECT_EQ(Board().HardMachines.hardMachines()[0].hp, 5);
    for (int i = 0; i < 4; ++i) Hit(3, 3, HitType::LineBomb);
    EXPECT_EQ(core->Lines("effect Effect_HardMachineDoor"),
              (std::vector<std::string>{
                  "effect Effect_HardMachineDoor5 (2,2) centre sound sound_hardmachine_hit",
                  "effect Effect_HardMachineDoor2 (2,2) centre sound sound_hardmachine_hit2"}));
    EXPECT_EQ(core->Lines("clip"),
              (std::vector<std::string>{
                  "clip HardMachine (2,2) Ani_HardMachine5", "clip HardMachine (2,2) Ani_HardMachine4",
                  "clip HardMachine (2,2) Ani_HardMachine3", "clip HardMachine (2,2) Ani_HardMachine2"}));
    core->shown.clear();
    Hit(2, 3, HitType::LineBomb);
    EXPECT_EQ(core->Lines("sound"),
              (std::vector<std::string>{"sound sound_hardmachine_break", "sound sound_hardmachine_hit2"}));
    EXPECT_EQ(Board().HardMachines.Count(), 0);
    EXPECT_EQ(CellsWith(E::HardMachine), 0);
    EXPECT_EQ(Slot(1).currentNum, 1);
}

TEST_F(SquareObstaclesTest, HardMachineStoredAtTwoShowsOnlyItsLastDoor) {
    StageData::HardMachine m;
    m.point = {2, 2};
    m.hp = 2;
    stage.HardMachines.Records().push_back(m);
    Target(1, E::HardMachine, 1);
    Start();
    Hit(3, 3, HitType::LineBomb);
    EXPECT_EQ(Board().HardMachines.hardMachines()[0].hp, 1);
    EXPECT_EQ(core->Lines("clip"), std::vector<std::string>{"clip HardMachine (2,2) Ani_HardMachine2"});
    EXPECT_EQ(core->Lines("effect Effect_HardMachineDoor"),
              std::vector<std::string>{"effect Effect_HardMachineDoor2 (2,2) centre sound sound_hardmachine_hit2"});
    EXPECT_EQ(Slot(1).currentNum, 0);
    core->shown.clear();
    Hit(2, 2, HitType::Bomb);
    EXPECT_EQ(core->Lines("sound"),
              (std::vector<std::string>{"sound sound_hardmachine_break", "sound sound_hardmachine_hit2"}));
    EXPECT_TRUE(core->Lines("effect Effect_HardMachineDoor").empty());
    EXPECT_EQ(Board().HardMachines.Count(), 0);
    EXPECT_EQ(Slot(1).currentNum, 1);
}

TEST_F(SquareObstaclesTest, IceBoxFreezesItsRangeResettingOldIceAndIcingEmitters) {
    StageData::IceBox box;
    box.point = {0, 0};  // in the corner: its range is 3 x 3 on the board
    box.hp = 2;
    stage.IceBoxes.Records().push_back(box);
    boardtest::PutLayer(stage, 2, 1, E::Ice, 1);
    boardtest::PutLayer(stage, 2, 2, E::HardIce, 1);  // shares the ice layer: left alone
    Target(1, E::IceBox, 1);
    Target(2, E::Ice, 1);
    Start();

    Hit(0, 0, HitType::Bomb);
    EXPECT_TRUE(core->Lines("effect").empty());
    Hit(1, 1, HitType::Bomb);
    EXPECT_EQ(core->Lines("effect"),
              std::vector<std::string>{"effect Effect_IceBox1 (0,0) centre sound sound_icebox_eat"});
    EXPECT_EQ(Slot(1).currentNum, 1);
    EXPECT_EQ(Board().IceBoxes.Count(), 0);
    for (int x = 0; x <= 2; ++x) {
        for (int y = 0; y <= 2; ++y) {
            if (x == 2 && y == 2) continue;
            EXPECT_EQ(LayerHp(x, y, E::Ice), 2) << x << "," << y;
        }
    }
    EXPECT_EQ(LayerHp(2, 2, E::HardIce), 1);
    EXPECT_EQ(Slot(2).targetNum, 1 + 7);  // eight iced cells, one of them iced before
}

TEST_F(SquareObstaclesTest, IceRangeQueries) {
    StageData::ListIceBox boxes;
    StageData::IceBox& b = boxes.Records().emplace_back();
    b.point = {3, 3};
    using R = obstacles::IceBoxRules;
    EXPECT_TRUE(R::InIceRange(b, 5, 5));
    EXPECT_TRUE(R::InIceRange(b, 2, 2));
    EXPECT_FALSE(R::InIceRange(b, 6, 3));
    EXPECT_TRUE(R::CanCoverRange(boxes, {}));
    const std::vector<Position> near{{2, 2}, {5, 5}};
    const std::vector<Position> far{{2, 2}, {6, 5}};
    EXPECT_TRUE(R::CanCoverRange(boxes, near));
    EXPECT_FALSE(R::CanCoverRange(boxes, far));
    EXPECT_FALSE(R::CanCoverRange(StageData::ListIceBox{}, {}));
}

TEST_F(SquareObstaclesTest, JuiceBoxDoorTakesOneHitThenEveryHitTakesABottle) {
    // The box's four cells are the whole board, so no cascade reaches it.
    stage = StageFromRows({"#########", "#########", "#########", "#########", "####..###", "####..###"});
    StageData::JuiceBox box;
    box.point = {4, 4};
    box.hp = 6;
    stage.JuiceBoxs.Records().push_back(box);
    Target(1, E::JuiceBox, 6);
    Start();
    const auto& r = Board().JuiceBoxs.juiceBoxs()[0];

    EXPECT_EQ(Board().GetGridElementHp(5, 5, E::JuiceBox, true), 7);
    // One bomb over all four cells of the shut box: one command passes the door and opens it.
    Board().BombSquare({}, Position(4, 4), Position(4, 4), 1, 1, 0.0f, 0.0f, true, true);
    Settle();
    EXPECT_TRUE(r.firstHitted);
    EXPECT_EQ(r.hp, 6);
    EXPECT_EQ(Slot(1).currentNum, 0);
    EXPECT_EQ(
        core->Lines("effect"),
        std::vector<std::string>{"effect Effect_DiscboxDoorBroken (4,4) centre sound sound_eatmachine"});
    core->shown.clear();
    // Open now: the next bomb takes one bottle per cell, the first from the fifth place.
    Board().BombSquare({}, Position(4, 4), Position(4, 4).GetMegaPosition(), 1, 1, 0.0f, 0.0f, true, true);
    Settle();
    EXPECT_EQ(r.hp, 2);
    EXPECT_EQ(Slot(1).currentNum, 4);
    const auto bottles = core->Lines("effect Effect_DiscboxDiscBroken");
    ASSERT_EQ(bottles.size(), 4u);
    EXPECT_EQ(bottles[0], "effect Effect_DiscboxDiscBroken (4,4) at Box5");
    EXPECT_EQ(bottles[3], "effect Effect_DiscboxDiscBroken (4,4) at Box8");
    Hit(4, 4, HitType::Match, C::Color2);
    Hit(5, 4, HitType::Match, C::Color2);
    EXPECT_EQ(Board().JuiceBoxs.Count(), 0);
    EXPECT_EQ(Slot(1).currentNum, 6);
    EXPECT_EQ(CellsWith(E::JuiceBox), 0);
    EXPECT_EQ(core->Lines("effect Effect_DiscboxCupboardBroken").size(), 1u);
}

TEST_F(SquareObstaclesTest, ABombPieceBesideAShutJuiceBoxOnlyOpensIt) {
    // The box and a column of two cells beside it: nothing on this board can match.
    stage = StageFromRows({"#########", "#########", "#########", "#########", "####...##", "####...##"});
    StageData::JuiceBox box;
    box.point = {4, 4};
    box.hp = 6;
    stage.JuiceBoxs.Records().push_back(box);
    Target(1, E::JuiceBox, 6);
    Start();
    LogicBlock* piece = Board().GetBlock(6, 4);
    ASSERT_NE(piece, nullptr);
    piece->SetElement(E::Bomb, true);
    // The bomb fires as a tapped special: its blast reaches all four cells of the box, and the
    // door lets exactly one of those hits through.
    ASSERT_TRUE(core->TapSpecial(Position(6, 4)));
    Settle();
    const auto& r = Board().JuiceBoxs.juiceBoxs()[0];
    EXPECT_TRUE(r.firstHitted);
    EXPECT_EQ(r.hp, 6);
    EXPECT_EQ(Slot(1).currentNum, 0);
    EXPECT_EQ(core->Lines("effect Effect_DiscboxDoorBroken").size(), 1u);
    EXPECT_TRUE(core->Lines("effect Effect_DiscboxDiscBroken").empty());
}

TEST_F(SquareObstaclesTest, FullJuiceBoxTakesElevenHits) {
    StageData::JuiceBox box;
    box.point = {1, 1};
    stage.JuiceBoxs.Records().push_back(box);
    Target(1, E::JuiceBox, 10);
    Start();
    for (int i = 0; i < 10; ++i) Hit(1 + i % 2, 1, HitType::Match, C::Color3);
    EXPECT_EQ(Board().JuiceBoxs.juiceBoxs()[0].hp, 1);
    EXPECT_EQ(Slot(1).currentNum, 9);
    Hit(2, 2, HitType::Match, C::Color3);
    EXPECT_EQ(Board().JuiceBoxs.Count(), 0);
    EXPECT_EQ(Slot(1).currentNum, 10);
}

TEST_F(SquareObstaclesTest, FruitBoxCountsDownItsEffectsAndMakesFruitInTheTopRow) {
    StageData::FruitBox box;
    box.point = {3, 6};
    stage.FruitBoxs.Records().push_back(box);
    stage.FruitExitMap = {Position::ToInt(4, 10)};
    Target(1, E::FruitBox, 1);
    Target(2, E::Fruit, 3);
    Start();
    for (int i = 0; i < 5; ++i) Hit(3, 6, HitType::Bomb);
    const auto effects = core->Lines("effect");
    ASSERT_EQ(effects.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(effects[static_cast<std::size_t>(i)],
                  "effect Effect_Flowerbed" + std::to_string(5 - i) + " (3,6) centre sound " +
                      (i == 4 ? "sound_fruitbox_remove" : "sound_fruitbox_hit"));
    }
    EXPECT_EQ(Board().FruitBoxs.Count(), 0);
    EXPECT_EQ(Slot(1).currentNum, 1);
    // Three fruits were made, all in the top row (fruits fall, so look at the whole board).
    EXPECT_EQ(Slot(2).currentNum, 0);
    int fruits = 0;
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 11; ++y) {
            const LogicBlock* p = Board().GetBlock(x, y);
            fruits += p && p->element == E::Fruit ? 1 : 0;
        }
    }
    EXPECT_EQ(fruits, 3);
}

TEST_F(SquareObstaclesTest, FruitBoxChoosesTopRowCellsAndCreditsMissingFruitOnlyWhileWanted) {
    StageData::FruitBox box;
    box.point = {3, 6};
    box.hp = 1;
    stage.FruitBoxs.Records().push_back(box);
    stage.FruitExitMap = {Position::ToInt(4, 10)};
    Target(2, E::Fruit, 3);
    Start();
    StageData::FruitBox& r = Board().FruitBoxs.fruitBoxs()[0];
    const auto& chosen = obstacles::FruitBoxRules::FindRandomPos(Board(), r, 1);
    ASSERT_EQ(chosen.size(), 3u);
    for (const Position& p : chosen) EXPECT_EQ(p.y, BoardArea::BlockYStart);

    // Only one swappable plain piece on the board: one fruit, two credits.
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 11; ++y) {
            LogicBlock* p = Board().GetBlock(x, y);
            if (p && !(x == 7 && y == 9)) p->SetElement(E::Bomb, false);
        }
    }
    EXPECT_EQ(obstacles::FruitBoxRules::FindRandomPos(Board(), r, 3).size(), 1u);
    obstacles::FruitBoxRules::GenFruitEnd(Board(), r);
    EXPECT_EQ(Slot(2).currentNum, 2);
    Board().CollectTargets[2].currentNum = 2;
    Board().CollectTargets[2].targetNum = 2;  // already met: nothing more is credited
    obstacles::FruitBoxRules::GenFruitEnd(Board(), r);
    EXPECT_EQ(Slot(2).currentNum, 2);
}

TEST_F(SquareObstaclesTest, ColourMachineSlotsFallToTheirColour) {
    StageData::ColorMachine m;
    m.point = {4, 4};
    m.hp = 2;
    m.dataColors = {C::Color3, C::None, C::Color5, C::Color1};
    stage.ColorMachines.Records().push_back(m);
    Target(1, E::ColorMachine, 2);
    Start();
    const auto& r = Board().ColorMachines.colorMachines()[0];
    EXPECT_EQ(r.runColors[0], C::Color3);
    EXPECT_NE(r.runColors[1], C::None);
    EXPECT_EQ(r.runColors[2], C::Color5);
    EXPECT_EQ(r.hits, (std::array<bool, 4>{false, false, true, true}));
    EXPECT_EQ(Board().GetGridElementHp(5, 5, E::ColorMachine, true), 2);

    // A colour no standing slot shows is dropped (colour 5 is on a knocked-out slot).
    Hit(4, 4, HitType::SideMatch, C::Color5);
    EXPECT_EQ(obstacles::ColorMachineRules::GetCurrentHP(r), 2);
    Hit(4, 4, HitType::SideMatch, C::Color3);
    EXPECT_TRUE(r.hits[0]);
    EXPECT_EQ(Slot(1).currentNum, 1);
    EXPECT_EQ(core->Lines("effect"), std::vector<std::string>{"effect Effect_Colormachine3 (4,4)"});
    Hit(5, 5, HitType::LineBomb);  // powerful: the one standing slot
    EXPECT_EQ(Board().ColorMachines.Count(), 0);
    EXPECT_EQ(Slot(1).currentNum, 2);
    EXPECT_EQ(core->Lines("effect").back(),
              "effect Effect_Colormachine (4,4) centre sound sound_colormachineeat");
    EXPECT_EQ(CellsWith(E::ColorMachine), 0);
}

TEST_F(SquareObstaclesTest, ColourMachineTwoSlotsOfOneColourGoLowestFirst) {
    StageData::ListColorMachine list;
    StageData::ColorMachine& m = list.Records().emplace_back();
    m.point = {1, 1};
    m.dataColors = {C::Color2, C::Color4, C::Color2, C::Color4};
    Start();
    obstacles::InitData(Board(), list);
    obstacles::EatBlockStart(Board(), list, 1, 1, HitType::SideMatch, C::Color4);
    EXPECT_EQ(m.hits, (std::array<bool, 4>{false, true, false, false}));
    obstacles::EatBlockStart(Board(), list, 1, 1, HitType::SideMatch, C::Color4);
    EXPECT_EQ(m.hits, (std::array<bool, 4>{false, true, false, true}));
    obstacles::EatBlockStart(Board(), list, 2, 2, HitType::SideMatch, C::Color2);  // not the anchor
    EXPECT_EQ(obstacles::ColorMachineRules::GetCurrentHP(m), 2);
}

TEST_F(SquareObstaclesTest, ExplodeBoxLosesChargesFromTheTopAndBlowsUpTheBoard) {
    StageData::ExplodeBox box;
    box.point = {0, 0};
    stage.ExplodeBoxs.Records().push_back(box);
    StageData::ExplodeBox second;
    second.point = {6, 8};
    stage.ExplodeBoxs.Records().push_back(second);
    Target(1, E::ExplodeBox, 2);
    Start();
    auto& list = Board().ExplodeBoxs;
    Hit(0, 0, HitType::SideMatch, C::Color3);
    EXPECT_EQ(core->Lines("clip"), std::vector<std::string>{"clip ExplodeBox (0,0) 6"});
    EXPECT_EQ(list.explodeBoxs()[0].color[5], C::None);
    Hit(0, 0, HitType::SideMatch, C::Color5);  // no charge of colour 5: dropped
    EXPECT_EQ(obstacles::ExplodeBoxRules::GetCurrentHp(list.explodeBoxs()[0]), 7);
    // Down to its last charge, the second box goes off in the first one's blast.
    list.explodeBoxs()[1].color = {C::None, C::None, C::None, C::None, C::None, C::None, C::Color4, C::None};
    for (int i = 0; i < 7; ++i) Hit(1, 1, HitType::Bomb);
    Settle(600);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(Slot(1).currentNum, 2);
    EXPECT_EQ(CellsWith(E::ExplodeBox), 0);
}

TEST_F(SquareObstaclesTest, BowlingBoxOpensToABombThenSendsItsSixItems) {
    StageData::BowlingBox box;
    box.boxPosition = {3, 3};
    stage.BowlingBoxs.Records().push_back(box);
    Target(1, E::BowlingBox, 6);
    Start();
    Hit(3, 3, HitType::SideMatch, C::Color1);
    EXPECT_EQ(Board().Bowlings.Bowlings()[0].hp, 7);
    Hit(4, 4, HitType::Bomb);
    EXPECT_EQ(Board().Bowlings.Bowlings()[0].hp, 6);
    EXPECT_EQ(Slot(1).currentNum, 0);
    for (int i = 0; i < 6; ++i) Hit(3, 4, HitType::SideMatch, C::Color2);
    EXPECT_EQ(
        core->Lines("fly"),
        (std::vector<std::string>{
            "fly CollectElement skirt_green from hp1 to 1", "fly CollectElement skirt_pink from hp2 to 1",
            "fly CollectElement skirt_huang from hp3 to 1", "fly CollectElement skirt_bai from hp4 to 1",
            "fly CollectElement skirt_green from hp5 to 1", "fly CollectElement skirt_pink from hp6 to 1"}));
    EXPECT_EQ(Slot(1).currentNum, 6);
    EXPECT_EQ(Board().Bowlings.Count(), 0);
    EXPECT_EQ(core->Lines("effect Effect_wardrobe_Broken").size(), 1u);
    EXPECT_EQ(CellsWith(E::BowlingBox), 0);
}

TEST_F(SquareObstaclesTest, MoleBoxHealsOnlyWhenTheMoveMissedItAndNoHitIsPending) {
    StageData::ListMoleBox list;
    StageData::MoleBox& m = list.Records().emplace_back();
    m.position = {2, 2};
    m.hp = 2;
    Start();
    obstacles::InitData(Board(), list);
    using R = obstacles::MoleBoxRules;
    for (int expected : {3, 4, 4}) {
        R::ChangeMoleBox(Board(), list);
        R::CheckMoleBox(Board(), list);
        EXPECT_EQ(m.hp, expected);
    }
    R::ChangeMoleBox(Board(), list);
    obstacles::EatBlockStart(Board(), list, 3, 3, HitType::SideMatch, C::Color1);
    R::CheckMoleBox(Board(), list);
    EXPECT_EQ(m.hp, 3);  // hit this move: no heal
    R::ChangeMoleBox(Board(), list);
    Board()
        .CreateEatCommand(Position(2, 2), Position(2, 1), E::MoleBox)
        .SetHitBy(HitType::SideMatch)
        .StartDelay(5.0f)
        .Start();
    R::CheckMoleBox(Board(), list);
    EXPECT_EQ(m.hp, 3);  // a hit still pending on the anchor
}

// The heal check runs once the shared delay has run out and two board updates have passed
// after a move, not when the move's cascades are over: a hit that reaches the box later in the same move does not take the heal back.
TEST_F(SquareObstaclesTest, MoleBoxHealsOnTheSecondUpdateAfterAMoveBeforeLaterCascades) {
    StageData::MoleBox box;
    box.position = {0, 0};
    box.hp = 2;
    stage.moleBox.Records().push_back(box);
    Start();
    const auto& r = Board().moleBox.moleBoxs()[0];
    // A move far from the box: a line bomb tapped on the bottom row.
    LogicBlock* piece = Board().GetBlock(4, 10);
    ASSERT_NE(piece, nullptr);
    piece->SetElement(E::LineHorizontal, true);
    ASSERT_TRUE(core->TapSpecial(Position(4, 10)));
    // The check waits for the line's sweep (the shared delay) and two board updates; the move's
    // drops are still under way when it heals.
    int frames = 0;
    while (r.hp == 2 && frames < 240) {
        Settle(1);
        ++frames;
    }
    EXPECT_EQ(r.hp, 3);
    EXPECT_GE(frames, 2);
    EXPECT_FALSE(BoardSim::IsStill(*core));
    // A later hit of the same move, as a cascade would make it.
    Hit(0, 0, HitType::SideMatch, C::Color1);
    EXPECT_EQ(r.hp, 2);
    EXPECT_TRUE(r.HasBlow);
}

TEST_F(SquareObstaclesTest, MoleBoxIsCountedOnceWhenItsLastHitEnds) {
    StageData::MoleBox box;
    box.position = {5, 5};
    box.hp = 1;
    stage.moleBox.Records().push_back(box);
    Target(1, E::MoleBox, 1);
    Start();
    Hit(5, 5, HitType::Bomb);
    EXPECT_EQ(Board().moleBox.Count(), 0);
    EXPECT_EQ(CellsWith(E::MoleBox), 0);
    Settle();
    EXPECT_EQ(Slot(1).currentNum, 1);
}

TEST_F(SquareObstaclesTest, BindingDrawsOncePerDrawnColourMachineSlotAndNeverForExplodeBoxes) {
    Start();
    GameRandom& random = Board().m_gameRandom;
    StageData::ListColorMachine machines;
    StageData::ColorMachine& m = machines.Records().emplace_back();
    m.point = {1, 1};
    m.hp = 1;  // inactive slots draw their colour too
    m.dataColors = {C::Color2, C::None, C::None, C::Color4};
    StageData::ListExplodeBox boxes;
    boxes.Records().emplace_back().point = {5, 5};
    const long long before = random.DrawCount();
    obstacles::InitData(Board(), machines);
    EXPECT_EQ(random.DrawCount() - before, 2);
    obstacles::InitData(Board(), boxes);
    EXPECT_EQ(random.DrawCount() - before, 2);
    // A powerful hit on the machine draws one slot among the standing ones.
    obstacles::EatBlockStart(Board(), machines, 1, 1, HitType::Bomb, C::None);
    EXPECT_EQ(random.DrawCount() - before, 3);
    EXPECT_EQ(m.hits, (std::array<bool, 4>{true, true, true, true}));
}

TEST_F(SquareObstaclesTest, BindingAgainStartsFromTheStagesOwnRecords) {
    StageData::ColorMachine m;
    m.point = {4, 4};
    stage.ColorMachines.Records().push_back(m);
    StageData::JuiceBox j;
    j.point = {0, 0};
    stage.JuiceBoxs.Records().push_back(j);
    Start();
    const auto firstColors = Board().ColorMachines.colorMachines()[0].runColors;
    Hit(0, 0, HitType::Bomb);
    Hit(0, 0, HitType::Bomb);
    EXPECT_EQ(Board().JuiceBoxs.juiceBoxs()[0].hp, 9);
    EXPECT_EQ(stage.JuiceBoxs.juiceBoxs()[0].hp, 10);
    EXPECT_FALSE(stage.JuiceBoxs.juiceBoxs()[0].firstHitted);
    core = std::make_unique<RecordingCore>();
    Start();
    EXPECT_EQ(Board().JuiceBoxs.juiceBoxs()[0].hp, 10);
    EXPECT_FALSE(Board().JuiceBoxs.juiceBoxs()[0].firstHitted);
    EXPECT_EQ(Board().ColorMachines.colorMachines()[0].runColors, firstColors);  // same seed, same draws
}

}  // namespace
