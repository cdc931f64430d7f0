// The curtain: which collected pieces it takes, their landing, its opening and what it shields.

#include <gtest/gtest.h>

#include <string>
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
using Rules = obstacles::CurtainRules;

// Tests the curtain at three depths: the matching rules on hand-built lists, scripted hits through
// the simulator read back from its JSON report, and the landing rule called directly on a bound
// board. The simulator tests share one stage and the ordered cells of kTwos, so the number of
// scripted hits decides how many colour-2 pieces are collected. The board test swaps in a host
// that records effects and completes them at once, so the whole opening can be checked without
// running frames.
const boardtest::Rows kFull(11, std::string(9, '.'));

// Both corners belong to the curtain: (2, 3) to (4, 4) is three cells wide and two high. Progress
// is left at its default, so the curtain starts unfinished when num is above zero.
StageData::Curtain CurtainOver(Position start, Position end, E target, C color, int num) {
    StageData::Curtain c;
    c.pointStart = start;
    c.pointEnd = end;
    c.collectItem.target = target;
    c.collectItem.color = color;
    c.collectItem.targetNum = num;
    return c;
}

// The wanted colour None means different things by element: for a block it accepts every colour,
// for a box only the uncoloured one. IsTarget and WantedBy must agree on each row.
TEST(CurtainTargetTest, ColourRulesOfTheCurtainsTarget) {
    const struct {
        E target;
        C wanted;
        E element;
        C color;
        bool taken;
    } cases[] = {
        {E::Block, C::Color2, E::Block, C::Color2, true},
        {E::Block, C::Color2, E::Block, C::Color3, false},
        {E::Block, C::None, E::Block, C::Color5, true},
        {E::Box, C::Color3, E::Box, C::Color5, true},   // any coloured box
        {E::Box, C::Color3, E::Box, C::None, false},
        {E::Box, C::None, E::Box, C::None, true},
        {E::Box, C::None, E::Box, C::Color4, false},
        {E::Ice, C::None, E::Ice, C::Color1, true},
        {E::Ice, C::None, E::Box, C::None, false},
        {E::None, C::None, E::None, C::None, false},    // no target takes nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(ToInt(c.target)) + "/" + std::to_string(ToInt(c.wanted)) + " <- " +
                     std::to_string(ToInt(c.element)) + "/" + std::to_string(ToInt(c.color)));
        StageData::ListCurtain list;
        // One unfinished curtain, 0 of 3, in a fresh list for each row, so only the element and
        // colour decide the result.
        list.Records().push_back(CurtainOver({0, 0}, {1, 1}, c.target, c.wanted, 3));
        EXPECT_EQ(Rules::IsTarget(list, c.element, c.color), c.taken);
        EXPECT_EQ(Rules::WantedBy(list, c.element, c.color) != nullptr, c.taken);
    }
}

// WantedBy returns a pointer into the list's own records, so the receiver is checked by address.
TEST(CurtainTargetTest, TheReceiverIsTheFirstCurtainThatWantsThePiece) {
    StageData::ListCurtain list;
    list.Records().push_back(CurtainOver({0, 0}, {1, 1}, E::Box, C::None, 3));
    list.Records().push_back(CurtainOver({3, 0}, {4, 1}, E::Box, C::Color1, 3));
    list.Records().push_back(CurtainOver({6, 0}, {7, 1}, E::Box, C::Color2, 3));
    // A coloured box goes to the first curtain wanting coloured boxes, never to the plain one.
    EXPECT_EQ(Rules::WantedBy(list, E::Box, C::Color4), &list.Records()[1]);
    EXPECT_EQ(Rules::WantedBy(list, E::Box, C::None), &list.Records()[0]);
    // A finished curtain passes the piece on to the next.
    list.Records()[1].collectItem.currentNum = 3;
    // Record 1 now stands at 3 of 3 and is skipped. Record 2 names Color2 but still takes a Color4
    // box, since a coloured box target accepts other colours too.
    EXPECT_EQ(Rules::WantedBy(list, E::Box, C::Color4), &list.Records()[2]);
}

// ---- Played through the simulator ----

class CurtainSimTest : public boardtest::SimFixture {
protected:
    // The fixed seed makes the refill repeatable. An error line in the log fails the test even
    // when the exit code is 0, and an empty output is read as an empty object so that parsing does
    // not throw.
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

// A 3 x 2 curtain over (0, 0) to (2, 1) wanting five colour-2 pieces, seven colour-2 pieces
// apart from each other, and no colour 2 in the refill; the stage also wants colour 2.
const Position kTwos[] = {{0, 4}, {2, 4}, {4, 4}, {6, 4}, {8, 4}, {1, 8}, {5, 8}};

// The stage's own target of 30 is far above the seven pieces present, so no script here can
// complete it. All seven lie at row 4 or below, outside the curtain, where hits can reach them.
StageData CurtainStage() {
    StageData s = StageFromRows(kFull);
    s.ColorWeight.target = {1, 3, 4, 5};
    s.Curtains.Records().push_back(CurtainOver({0, 0}, {2, 1}, E::Block, C::Color2, 5));
    s.CollectTargets[1].target = E::Block;
    s.CollectTargets[1].color = C::Color2;
    s.CollectTargets[1].targetNum = 30;
    for (const Position& p : kTwos) boardtest::PutLayer(s, p.x, p.y, E::Block, 1, C::Color2);
    return s;
}

// The count must not exceed the seven entries of kTwos, as the index is not checked. HitTwos(2)
// gives the lines "hit 0 4 Bomb" and "hit 2 4 Bomb".
std::string HitTwos(int count) {
    std::string script;
    for (int i = 0; i < count; ++i) {
        script += "hit " + std::to_string(kTwos[i].x) + " " + std::to_string(kTwos[i].y) + " Bomb\n";
    }
    return script;
}

// Gives -1 when the report has no such entry, which keeps a missing target apart from one listed
// with a count of 0.
int CountOf(const OrderedJson& j, const std::string& color) {
    for (const OrderedJson& c : j["collected"]) {
        if (c["element"] == "Block" && c["color"] == color) return c["count"].get<int>();
    }
    return -1;
}

// Also false when the report does not list the cell at all.
bool CurtainLayerAt(const OrderedJson& j, int x, int y) {
    for (const OrderedJson& c : j["cells"]) {
        if (c["x"] != x || c["y"] != y) continue;
        for (const OrderedJson& l : c["layers"]) {
            if (l["element"] == "Curtain") return true;
        }
    }
    return false;
}

// Four hits all go to the curtain and leave the stage at 0; seven split into five for the curtain
// and two for the stage.
TEST_F(CurtainSimTest, TakesItsFivePiecesBeforeTheStageAndOpensOnTheFifthLanding) {
    const OrderedJson four = Run(CurtainStage(), HitTwos(4));
    ASSERT_TRUE(four.contains("obstacles"));
    EXPECT_EQ(four["obstacles"][0]["currentNum"], 4);
    EXPECT_EQ(four["obstacles"][0]["temp_currentNum"], 4);
    EXPECT_EQ(CountOf(four, "Color2"), 0);
    EXPECT_TRUE(CurtainLayerAt(four, 2, 1));

    const OrderedJson seven = Run(CurtainStage(), HitTwos(7));
    EXPECT_FALSE(seven.contains("obstacles"));  // opened and gone
    EXPECT_EQ(CountOf(seven, "Color2"), 2);    // the sixth and seventh went to the stage
    for (int x = 0; x <= 2; ++x) {
        EXPECT_FALSE(CurtainLayerAt(seven, x, 0));
        EXPECT_FALSE(CurtainLayerAt(seven, x, 1));
    }
}

// Both cells lie inside the curtain's rectangle, and the two hit types show that neither a bomb
// nor a side match gets through or counts as progress.
TEST_F(CurtainSimTest, NoHitReachesTheCellsBeneath) {
    const OrderedJson j = Run(CurtainStage(), "hit 1 1 Bomb\nhit 2 0 SideMatch 3\n");
    EXPECT_TRUE(j["hits"].empty());
    EXPECT_EQ(j["obstacles"][0]["currentNum"], 0);
}

// ---- The opening on the board ----

class EffectRecordingHost : public boardtest::RecordingPlayHost {
public:
    std::vector<ObstacleFx> played;
    std::vector<std::string> agiles;
    std::vector<std::string> childEffects;
    void PlayLayerChildEffects(const Position& cell, GameElements layer, const std::string& part,
                               const std::string& prefix) override {
        childEffects.push_back(cell.ToString() + " " + std::string(ElementName(layer)) + " " + part + " " + prefix);
    }
    void PlayObstacleEffect(const ObstacleFx& fx, std::function<void()> onComplete) override {
        played.push_back(fx);
        // Completing inside the call means that steps chained to the effect have run before
        // OnCollect returns. The check is needed because calling an empty std::function throws.
        if (onComplete) onComplete();
    }
    void PlayObstacleAgile(const std::string& agile, const Position&, GameElements,
                           std::function<void()> onComplete) override {
        agiles.push_back(agile);
        if (onComplete) onComplete();
    }
};

class CurtainPlayTest : public boardtest::PlayTest {
protected:
    EffectRecordingHost fx;
};

TEST_F(CurtainPlayTest, OpensWithItsHideEffectScaledToItsSizeThenLeaves) {
    StageData s = StageFromRows(kFull);
    s.Curtains.Records().push_back(CurtainOver({2, 3}, {4, 4}, E::Block, C::Color2, 2));
    BindStage(s);
    Place(NoMatchRows());
    board->ClearArea();
    // Swapped in after the set-up, so that only what the landings cause is recorded.
    board->SetPlayHost(&fx);
    StageData::Curtain& c = board->Curtains.curtains()[0];
    Rules::OnCollect(*board, c);
    EXPECT_EQ(board->Curtains.Count(), 1);  // one landed of two: still closed
    EXPECT_TRUE(fx.played.empty());
    // This landing reaches 2 of 2 and removes the record, so the reference c must not be used
    // after it.
    Rules::OnCollect(*board, board->Curtains.curtains()[0]);
    ASSERT_EQ(fx.played.size(), 1u);
    const auto& hide = fx.played[0];
    EXPECT_EQ(hide.name, "Effect_CurtainPrefabHide");
    EXPECT_EQ(hide.cell, Position(2, 3));
    // The centre of the area lies one cell right of the start cell and half a cell below it, hence
    // 110 against -55. The vertical scale is two thirds of the horizontal one, as two rows are to
    // three columns.
    EXPECT_FLOAT_EQ(hide.offsetX, 110.0f);
    EXPECT_FLOAT_EQ(hide.offsetY, -55.0f);
    EXPECT_FLOAT_EQ(hide.scale, 100.0f);
    EXPECT_NEAR(hide.scaleY, 66.67f, 0.01f);
    // Each "Ring" child of the view calls for its numbered ring effect.
    EXPECT_EQ(fx.childEffects, (std::vector<std::string>{Position(2, 3).ToString() + " Curtain Ring Effect_CurtainRing"}));
    // The order counts: the bar's animation is asked for before the curtain's.
    EXPECT_EQ(fx.agiles, (std::vector<std::string>{"Curtain_Bar_Destory", "Curtain_Destory"}));
    EXPECT_EQ(board->Curtains.Count(), 0);
    for (int x = 2; x <= 4; ++x) {
        for (int y = 3; y <= 4; ++y) EXPECT_FALSE(board->HasGridElement(x, y, E::Curtain)) << x << "," << y;
    }
}

}  // namespace
