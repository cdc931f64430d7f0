// The rocket: the pieces it takes before the stage's targets, its firing path and timing, and
// its leaving. Played through the board simulator.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../BoardTestSupport.h"
#include "../PlayTestSupport.h"
#include "board/BoardSim.h"
#include "board/obstacles/ObstacleTable.h"
#include "engine/json/Json.h"

namespace {

using boardtest::StageFromRows;
using engine::OrderedJson;
using E = GameElements;
using C = TBlockColor;
using D = TDirection;

// Eleven rows of nine characters, so x runs from 0 to 8 and y from 0 to 10. The path tests rely on
// these edges.
const boardtest::Rows kFull(11, std::string(9, '.'));

// The point is the rocket's first cell, and its hits carry that cell as their action, which is
// what HitsFrom looks for. The fields not set here keep their defaults.
StageData::Rocket RocketAt(int x, int y, D dir, C color, int count) {
    StageData::Rocket r;
    r.point = {x, y};
    r.dir = dir;
    r.color = color;
    r.count = count;
    return r;
}

// Colour-3 pieces apart from each other, off rows 3 to 5; the refill never makes colour 3.
const Position kThrees[] = {{0, 8}, {2, 8}, {4, 8}, {6, 8}, {8, 8}, {1, 10}, {5, 10}};

// Keeps the rockets in the order given, which is the order they fill in. The stage holds exactly
// seven colour-3 pieces and gets no more from the refill, so a script's hits add up: what the
// obstacles don't take must show in the stage's own count.
StageData RocketStage(std::vector<StageData::Rocket> rockets) {
    StageData s = StageFromRows(kFull);
    s.ColorWeight.target = {1, 4, 5};
    for (const StageData::Rocket& r : rockets) s.Rockets.Records().push_back(r);
    s.CollectTargets[1].target = E::Block;
    s.CollectTargets[1].color = C::Color3;
    // More than the seven pieces on the board, so none of these scripts can complete the target
    // and end the count early.
    s.CollectTargets[1].targetNum = 30;
    for (const Position& p : kThrees) boardtest::PutLayer(s, p.x, p.y, E::Block, 1, C::Color3);
    return s;
}

// Hits the first count entries of kThrees, one command a line: HitThrees(2) gives "hit 0 8 Bomb"
// and "hit 2 8 Bomb". The count must not pass seven, the length of the array. Each piece stands in
// a column of its own.
std::string HitThrees(int count) {
    std::string script;
    for (int i = 0; i < count; ++i) {
        script += "hit " + std::to_string(kThrees[i].x) + " " + std::to_string(kThrees[i].y) + " Bomb\n";
    }
    return script;
}

// Reads how many colour-3 blocks reached the stage's target. A result of -1 means the output has
// no such entry, which keeps a missing entry apart from a count of 0.
int Threes(const OrderedJson& j) {
    for (const OrderedJson& c : j["collected"]) {
        if (c["element"] == "Block" && c["color"] == "Color3") return c["count"].get<int>();
    }
    return -1;
}

// The hits made from the cell (a rocket's first cell), in order: time and cell.
std::vector<std::pair<float, std::pair<int, int>>> HitsFrom(const OrderedJson& j, int x, int y) {
    std::vector<std::pair<float, std::pair<int, int>>> out;
    for (const OrderedJson& h : j["hits"]) {
        // The action's cell tells who made the hit; the hit's own cell tells where it landed. Only
        // the second is returned.
        if (h["action"]["x"] == x && h["action"]["y"] == y) {
            out.push_back({h["time"].get<float>(), {h["cell"]["x"].get<int>(), h["cell"]["y"].get<int>()}});
        }
    }
    return out;
}

class RocketSimTest : public boardtest::SimFixture {
protected:
    // The seed is fixed, so two runs of one stage differ only by their script. An error line in
    // the log fails the test even when the exit code is 0. The checks are EXPECT because ASSERT
    // cannot be used in a function that returns a value; an empty output therefore becomes an
    // empty object, which parses where an empty text would throw.
    static OrderedJson Run(const StageData& s, const std::string& script) {
        BoardSimOptions options;
        options.seed = 21;
        boardtest::CapturedLog log;
        const BoardSimResult r = BoardSim::Run(s, script, options);
        EXPECT_EQ(r.exitCode, 0) << r.error;
        for (const auto& [level, line] : log.lines) EXPECT_NE(level, engine::LogLevel::Error) << line;
        BoardSim::ResetRunState();
        return OrderedJson::parse(r.output.empty() ? "{}" : r.output);
    }
};

// The rocket needs five. Four pieces all go to it and leave the stage at 0; of seven it takes
// five, fires and is gone, and the other two reach the stage.
TEST_F(RocketSimTest, TakesItsCountBeforeTheStageThenFiresAndLeaves) {
    const StageData s = RocketStage({RocketAt(1, 4, D::EDir_Right, C::Color3, 5)});
    const OrderedJson four = Run(s, HitThrees(4));
    ASSERT_TRUE(four.contains("obstacles"));
    EXPECT_EQ(four["obstacles"][0]["collectedCount"], 4);
    EXPECT_EQ(four["obstacles"][0]["temp_collectCount"], 4);
    EXPECT_EQ(Threes(four), 0);
    EXPECT_TRUE(HitsFrom(four, 1, 4).empty());

    const OrderedJson seven = Run(s, HitThrees(7));
    EXPECT_FALSE(seven.contains("obstacles"));
    EXPECT_EQ(Threes(seven), 2);
    const auto hits = HitsFrom(seven, 1, 4);
    // Must be an ASSERT, as the lines below index the first three hits.
    ASSERT_GE(hits.size(), 3u);
    // Cells n = 0, 1, 2 of the path start at 0.43, 0.763 and 0.901 s after the firing.
    EXPECT_EQ(hits[0].second, std::make_pair(1, 4));
    EXPECT_EQ(hits[1].second, std::make_pair(2, 4));
    EXPECT_EQ(hits[2].second, std::make_pair(3, 4));
    // Only the gaps between hits are compared, since the moment of firing is not read here: 0.333
    // s to the second cell and 0.471 s to the third, each within 0.02 s.
    EXPECT_NEAR(hits[1].first - hits[0].first, 0.763f - 0.43f, 0.02f);
    EXPECT_NEAR(hits[2].first - hits[0].first, 0.901f - 0.43f, 0.02f);
}

// Both rockets could take either piece. The first must be full before the second gets one, so two
// pieces give 2 and 0, not 1 and 1.
TEST_F(RocketSimTest, TwoRocketsOfOneColourFillInListOrder) {
    const StageData s = RocketStage({RocketAt(0, 2, D::EDir_Up, C::Color3, 3), RocketAt(5, 2, D::EDir_Up, C::Color3, 3)});
    const OrderedJson j = Run(s, HitThrees(2));
    ASSERT_EQ(j["obstacles"].size(), 2u);
    EXPECT_EQ(j["obstacles"][0]["collectedCount"], 2);
    EXPECT_EQ(j["obstacles"][1]["collectedCount"], 0);
}

// A rocket covers two cells, and its point is the left or upper one. Right and down therefore run
// through the second cell, while left and up start at the point and move away from it. Up lowers
// y, so from row 0 the path is a single cell.
TEST_F(RocketSimTest, ThePathRunsFromTheFirstCellToTheEdge) {
    using Cells = std::set<std::pair<int, int>>;
    const struct {
        const char* name;
        StageData::Rocket rocket;
        Cells cells;
    } cases[] = {
        {"up from rows 0 and 1", RocketAt(4, 0, D::EDir_Up, C::Color3, 1), {{4, 0}}},
        {"right from the last two columns", RocketAt(7, 3, D::EDir_Right, C::Color3, 1), {{7, 3}, {8, 3}}},
        {"left skips its second cell", RocketAt(2, 5, D::EDir_Left, C::Color3, 1), {{2, 5}, {1, 5}, {0, 5}}},
        {"down passes its second cell", RocketAt(3, 7, D::EDir_Down, C::Color3, 1),
         {{3, 7}, {3, 8}, {3, 9}, {3, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each rocket needs one piece, so a single hit fills and fires it.
        const OrderedJson j = Run(RocketStage({c.rocket}), HitThrees(1));
        EXPECT_FALSE(j.contains("obstacles"));
        Cells hit;
        // A set drops the order and any repeated hit, and comparing it whole also catches a hit
        // outside the path.
        for (const auto& h : HitsFrom(j, c.rocket.point.x, c.rocket.point.y)) hit.insert(h.second);
        EXPECT_EQ(hit, c.cells);
    }
}

// Both cells of the rocket are hit. Neither hit may name the rocket as its element, and being hit
// does not charge it: only collected pieces do.
TEST_F(RocketSimTest, HitsOnItsCellsStrikeTheLayerBelow) {
    const StageData s = RocketStage({RocketAt(2, 4, D::EDir_Right, C::Color3, 5)});
    const OrderedJson j = Run(s, "hit 2 4 Bomb\nhit 3 4 Bomb\n");
    ASSERT_TRUE(j.contains("obstacles"));
    EXPECT_EQ(j["obstacles"][0]["collectedCount"], 0);
    for (const OrderedJson& h : j["hits"]) EXPECT_NE(h["element"], "Rocket");
}

}  // namespace

namespace {

// Curtain and rocket need one piece each, so the first piece opens the curtain, the second fires
// the rocket and only the third counts for the stage.
TEST_F(RocketSimTest, ACurtainThenARocketThenTheStageTakeAPiece) {
    StageData s = RocketStage({RocketAt(0, 2, D::EDir_Up, C::Color3, 1)});
    StageData::Curtain c;
    c.pointStart = {6, 0};
    c.pointEnd = {7, 1};
    c.collectItem.target = E::Block;
    c.collectItem.color = C::Color3;
    c.collectItem.targetNum = 1;
    // The curtain joins the stage after the rocket yet takes first, so the order between the two
    // kinds does not follow from when they were added.
    s.Curtains.Records().push_back(c);
    const OrderedJson one = Run(s, HitThrees(1));
    ASSERT_EQ(one["obstacles"].size(), 1u);  // the curtain opened, the rocket waits
    EXPECT_EQ(one["obstacles"][0]["kind"], "Rocket");
    EXPECT_EQ(one["obstacles"][0]["collectedCount"], 0);
    const OrderedJson three = Run(s, HitThrees(3));
    EXPECT_FALSE(three.contains("obstacles"));
    EXPECT_EQ(Threes(three), 1);
}

using Maps = obstacles::TreasureMapRules;

StageData::TreasureMap MapNeeding(int need) {
    StageData::TreasureMap m;
    m.needCollectCount = need;
    return m;
}

// ---- The firing on the board ----

class IconRecordingHost : public boardtest::RecordingPlayHost {
public:
    std::vector<std::string> effects;
    std::vector<std::string> children;
    // Completes the effect at once, so whatever waits on it runs inside the call that started it
    // and the test needs no clock.
    void PlayObstacleEffect(const ObstacleFx& fx, std::function<void()> onComplete) override {
        effects.push_back(fx.name);
        if (onComplete) onComplete();
    }
    // Records each change as one text: the cell, the layer's name, the child, then shown or
    // hidden.
    void SetLayerChildActive(const Position& cell, GameElements layer, const std::string& child, bool active) override {
        children.push_back(cell.ToString() + " " + std::string(ElementName(layer)) + " " + child +
                           (active ? " shown" : " hidden"));
    }
};

class RocketPlayTest : public boardtest::PlayTest {
protected:
    IconRecordingHost fx;
};

TEST_F(RocketPlayTest, FiringHidesTheIconAndARocketWithNothingToHitLeavesAtOnce) {
    // The rocket at (0, 5) fires left: its path is its own first cell, which holds a piece.
    boardtest::Rows rows = NoMatchRows();
    StageData s = StageFromRows(rows);
    s.Rockets.Records().push_back(RocketAt(0, 5, D::EDir_Left, C::Color2, 1));
    BindStage(s);
    Place(rows);
    board->ClearArea();
    board->SetPlayHost(&fx);
    // Called directly, without collecting the piece first, so only the firing itself is under
    // test.
    obstacles::RocketRules::OnCollectFinish(*board, board->Rockets.Rockets()[0]);
    EXPECT_EQ(fx.effects, (std::vector<std::string>{"Effect_RocketFly"}));
    EXPECT_EQ(fx.children, (std::vector<std::string>{Position(0, 5).ToString() + " Rocket Icon hidden"}));
    EXPECT_EQ(board->Rockets.Count(), 1);  // it leaves at its hit's start
    EXPECT_TRUE(board->HasEatCommand());

    // Without a piece under it, the same firing has nothing to hit: the rocket leaves at once
    // instead of waiting for good.
    rows[5][0] = '.';
    StageData t = StageFromRows(rows);
    t.Rockets.Records().push_back(RocketAt(0, 5, D::EDir_Left, C::Color2, 1));
    BindStage(t);
    Place(rows);
    board->ClearArea();
    // The host stays in place for the second firing, so the first one's entry has to go before the
    // size is checked.
    fx.children.clear();
    obstacles::RocketRules::OnCollectFinish(*board, board->Rockets.Rockets()[0]);
    // The icon is hidden in this case too, before or as the rocket leaves.
    EXPECT_EQ(fx.children.size(), 1u);
    EXPECT_EQ(board->Rockets.Count(), 0);
    EXPECT_FALSE(board->HasGridElement(0, 5, E::Rocket));
    // The second cell of a rocket at (0, 5) facing left is (1, 5). Both cells must be freed, not
    // just the point.
    EXPECT_FALSE(board->HasGridElement(1, 5, E::Rocket));
}

// With a need of 3, the first three bottles are taken and the fourth is refused. The hp is what
// the map still lacks, here 3 - 3 = 0.
TEST(TreasureMapTest, TakesBottlesWhileBelowItsNeed) {
    StageData::ListTreasureMap list;
    list.Records().push_back(MapNeeding(3));
    std::vector<bool> taken;
    for (int i = 0; i < 4; ++i) taken.push_back(Maps::AddCollect(list, E::TreasureBottle));
    EXPECT_EQ(taken, (std::vector<bool>{true, true, true, false}));
    EXPECT_TRUE(Maps::CollectFinish(list.Records()[0]));
    EXPECT_EQ(Maps::GetCurrrentHp(list.Records()[0]), 0);
    EXPECT_FALSE(Maps::AddCollect(list, E::Block));
}

// A need of 0 counts as already full, so the bottle passes over the first map to the second, and
// the counts end at 0 and 1. With no map that can take it, or no map at all, the answer is false.
TEST(TreasureMapTest, AMapNeedingNoneTakesNothingAndTheNextMapFills) {
    StageData::ListTreasureMap list;
    list.Records().push_back(MapNeeding(0));
    EXPECT_FALSE(Maps::AddCollect(list, E::TreasureBottle));
    list.Records().push_back(MapNeeding(1));
    EXPECT_TRUE(Maps::AddCollect(list, E::TreasureBottle));
    EXPECT_EQ(list.Records()[0].collectedCount, 0);
    EXPECT_EQ(list.Records()[1].collectedCount, 1);
    StageData::ListTreasureMap empty;
    EXPECT_FALSE(Maps::AddCollect(empty, E::TreasureBottle));
}

}  // namespace
