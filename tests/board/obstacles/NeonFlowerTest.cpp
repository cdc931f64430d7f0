// Neon boxes and four-flowers: obstacles that only a hit of the right colour reaches.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObstacleSimSupport.h"
#include "board/obstacles/ObstacleTable.h"

namespace {

using boardtest::StageFromRows;
using obstacletest::Collected;
using obstacletest::OrderedJson;
using obstacletest::Repeat;
using E = GameElements;
using C = TBlockColor;

// Puts one obstacle at a time on an all-dot 9 by 11 grid and checks which hits wear it down, what
// it counts and what it leaves behind. The simulator tests hand a stage and a script of hits to
// Run and read the JSON report. The play tests bind the stage to a live board and call the
// obstacle rules directly, because effect order and the moment of a colour change are watched
// frame by frame there. Flower colours are drawn from the seed, so tests that compare two runs
// pass the same seed to both.
const boardtest::Rows kFull(11, std::string(9, '.'));

StageData NeonStage(int hp, std::vector<C> colors) {
    StageData s = StageFromRows(kFull);
    StageData::NeonBox n;
    // The anchor is the lowest corner of a 3 x 3 box, so it covers x 3 to 5 and y 3 to 5, and (4,
    // 4) is its middle.
    n.point = {3, 3};
    n.hp = hp;
    n.colorList = std::move(colors);
    s.NeonBoxes.Records().push_back(n);
    s.CollectTargets[1].target = E::NeonBox;
    s.CollectTargets[1].targetNum = 1;
    return s;
}

// ---- Neon box ----

class NeonSimTest : public obstacletest::ObstacleSimTest {};

TEST_F(NeonSimTest, OnlyTheCurrentColourOrAPowerfulHitReachesTheBox) {
    const StageData s = NeonStage(9, {C::Color3, C::Color5});
    const struct {
        const char* script;
        int hp;
    } cases[] = {
        {"hit 4 4 SideMatch 5\n", 9},  // not its colour now
        {"hit 4 4 SideMatch 3\n", 8},
        {"hit 5 5 LineBomb\n", 8},  // any colour, on any of its cells
        {"hit 3 3 Bomb\nhit 5 3 Bomb\n", 7},
    };
    // Run gets the same const stage for each case, so hp starts again at 9. The last script hits
    // two different cells of one box and takes it from 9 to 7.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const OrderedJson j = Run(s, c.script);
        ASSERT_TRUE(j.contains("obstacles"));
        EXPECT_EQ(j["obstacles"][0]["hp"], c.hp);
        // Losing hp does not move the box on to its next colour: Color3 stays current in all four
        // cases.
        EXPECT_EQ(j["obstacles"][0]["color"], "Color3");
    }
}

TEST_F(NeonSimTest, TheLastHitCountsAndClearsAllNineCells) {
    for (const int hp : {1, 9}) {
        SCOPED_TRACE(hp);
        // The script holds exactly hp hits, so the box of hp 9 has to survive eight and go on the
        // ninth. The count is 1 in both runs, since the box counts once and not per hp.
        const OrderedJson j = Run(NeonStage(hp, {}), Repeat("hit 4 4 Bomb", hp));
        EXPECT_FALSE(j.contains("obstacles"));
        EXPECT_EQ(Collected(j, "NeonBox"), 1);
        EXPECT_TRUE(obstacletest::LayersOf(j, "NeonBox").empty());
    }
}

// A play host that records where obstacle effects play.
class FxHost : public boardtest::RecordingPlayHost {
public:
    std::vector<BoardPlayHost::ObstacleFx> fx;
    void PlayObstacleEffect(const ObstacleFx& f, std::function<void()> done) override {
        fx.push_back(f);
        // The completion runs at once, so whatever waits for an effect's end happens within the
        // same hit and no frames are needed.
        if (done) done();
    }
};

class NeonPlayTest : public boardtest::PlayTest {
protected:
    FxHost fxHost;
    void BindNeon(int hp, std::vector<C> colors) {
        BindStage(NeonStage(hp, std::move(colors)));
        // Set after BindStage, so the host goes to the board that was just bound.
        board->SetPlayHost(&fxHost);
    }
};

TEST_F(NeonPlayTest, FragmentsBreakInTheirFixedOrder) {
    BindNeon(9, {});
    for (int i = 0; i < 9; ++i) obstacles::EatBlockStart(*board, board->NeonBoxes, 4, 4, HitType::Bomb, C::None);
    std::vector<Position> fragments;
    for (const auto& f : fxHost.fx) {
        // rfind with position 0 tests for a prefix, which lets names with a suffix through and
        // drops the box's other effects.
        if (f.name.rfind("Effect_NeonBoxFragmentSmall", 0) == 0) fragments.push_back(f.cell);
    }
    // Fragments 4, 5, 2, 3, 6, 9, 1, 7, 8, numbered row by row from the anchor (3, 3).
    const std::vector<Position> order{{3, 4}, {4, 4}, {4, 3}, {5, 3}, {5, 4}, {5, 5}, {3, 3}, {3, 5}, {4, 5}};
    // Fragment n lies at x = 3 + (n - 1) % 3, y = 3 + (n - 1) / 3. For example 6 is at (5, 4), the
    // fourth to break. All nine hits land on the middle cell, so the order does not follow the
    // cell hit.
    EXPECT_EQ(fragments, order);
    EXPECT_EQ(board->NeonBoxes.Count(), 0);
}

TEST_F(NeonPlayTest, ColourCyclesAndOneChangeAfterTheLastOfTwoArmings) {
    BindNeon(9, {});
    const StageData::NeonBox& box = board->NeonBoxes.neonBoxs()[0];
    const std::vector<C> all{C::Color1, C::Color2, C::Color3, C::Color4, C::Color5, C::Color6};
    EXPECT_EQ(box.colorListRunTime, all);  // fewer than two listed: every stage colour

    BindNeon(9, {C::Color3, C::Color5});
    // A reference into the board's records, so the reads in the frame loop below see the live
    // colour change.
    const StageData::NeonBox& two = board->NeonBoxes.neonBoxs()[0];
    using Rules = obstacles::NeonBoxRules;
    Rules::SetChangeColor(*board, board->NeonBoxes);
    for (int i = 0; i < 12; ++i) Frame();  // 0.2 s
    Rules::SetChangeColor(*board, board->NeonBoxes);
    const float armed = engine::Time::realtimeSinceStartup();
    std::vector<std::pair<float, C>> changes;
    C last = two.GetCurrentColor();
    // 60 frames are one second, well past the delay, so a second change left over from the first
    // arming would show up here too.
    for (int i = 0; i < 60; ++i) {
        Frame();
        if (two.GetCurrentColor() != last) {
            last = two.GetCurrentColor();
            changes.emplace_back(engine::Time::realtimeSinceStartup() - armed, last);
        }
    }
    ASSERT_EQ(changes.size(), 1u);
    // Time is measured from the second arming. Had the first one still counted, the change would
    // come at about 0.35 - 0.2 = 0.15 s. One frame of tolerance is allowed because colours are
    // sampled once per frame.
    EXPECT_NEAR(changes[0].first, 0.35f, 1.0f / 60.0f + 1e-4f);
    EXPECT_EQ(changes[0].second, C::Color5);
    EXPECT_FALSE(board->waitChangeNeonBoxColor);
    // Called directly, the change needs no waiting. Color5 ends the list of two, so the next
    // colour is the first again.
    Rules::ChangeColor(*board, board->NeonBoxes);
    EXPECT_EQ(two.GetCurrentColor(), C::Color3);  // wraps
    EXPECT_EQ(two.GetLastColor(), C::Color5);
}

// ---- Four-flower ----

StageData FlowerStage(int hp, int targetNum = 10) {
    StageData s = StageFromRows(kFull);
    StageData::FourFlower f;
    f.point = {4, 4};
    f.hp = hp;
    s.FourFlowers.Records().push_back(f);
    s.CollectTargets[1].target = E::FourFlower;
    // The default of 10 is more than a flower's four petals, so the target cannot fill up and stop
    // the counting.
    s.CollectTargets[1].targetNum = targetNum;
    return s;
}

// One entry of the report's hitColors, kept in drawn order so that an index names the same petal
// in two runs.
struct Petal {
    std::string color;
    bool collected;
};
std::vector<Petal> Petals(const OrderedJson& j) {
    std::vector<Petal> out;
    // A cleared flower gives an empty list, which the callers' size check turns into a plain
    // failure.
    if (!j.contains("obstacles")) return out;
    for (const OrderedJson& p : j["obstacles"][0]["hitColors"]) out.push_back({p["color"], p["collected"]});
    return out;
}

class FlowerSimTest : public obstacletest::ObstacleSimTest {};

TEST_F(FlowerSimTest, PetalsComeFromTheSeedAndHpSaysHowManyAreOpen) {
    for (const int hp : {4, 1}) {
        SCOPED_TRACE(hp);
        const std::vector<Petal> a = Petals(Run(FlowerStage(hp), "", 8));
        const std::vector<Petal> b = Petals(Run(FlowerStage(hp), "", 8));
        ASSERT_EQ(a.size(), 4u);
        int open = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(a[i].color, b[i].color);
            // The four colours must differ, so a colour names exactly one petal.
            for (std::size_t k = 0; k < i; ++k) EXPECT_NE(a[i].color, a[k].color);
            // The first 4 - hp drawn start collected.
            EXPECT_EQ(a[i].collected, static_cast<int>(i) < 4 - hp) << i;
            // With hp 1 the petals 0 to 2 start collected and petal 3 is open, which makes open 1.
            open += a[i].collected ? 0 : 1;
        }
        EXPECT_EQ(open, hp);
    }
}

TEST_F(FlowerSimTest, AHitInAnOpenPetalsColourCollectsIt) {
    // A run without hits, to learn the colours that seed 8 draws. The scripted run below must use
    // the same seed, or the colour would belong to another petal.
    const std::vector<Petal> petals = Petals(Run(FlowerStage(4), "", 8));
    ASSERT_EQ(petals.size(), 4u);
    const std::string second = petals[1].color.substr(5);  // "ColorN" -> "N"
    const OrderedJson j = Run(FlowerStage(4), "hit 4 4 SideMatch " + second + "\nhit 4 4 SideMatch " + second + "\n", 8);
    const std::vector<Petal> after = Petals(j);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_TRUE(after[1].collected);
    EXPECT_FALSE(after[0].collected || after[2].collected || after[3].collected);
    EXPECT_EQ(Collected(j, "FourFlower"), 1);  // the second hit finds the petal collected

    // Powerful hits collect open petals one each; the fourth clears the flower.
    const OrderedJson all = Run(FlowerStage(4), Repeat("hit 4 4 LineBomb", 4), 8);
    EXPECT_FALSE(all.contains("obstacles"));
    // A flower counts once per petal, unlike the neon box, which counts once as a whole.
    EXPECT_EQ(Collected(all, "FourFlower"), 4);
    EXPECT_TRUE(obstacletest::LayersOf(all, "FourFlower").empty());
}

TEST_F(FlowerSimTest, ACompleteTargetCountsNothingMoreButPetalsStillGo) {
    // Two petals are open and the target asks for one. The first hit fills the target; the second
    // still takes its petal and clears the flower, so the count stays 1.
    const OrderedJson j = Run(FlowerStage(2, 1), Repeat("hit 4 4 Bomb", 2), 8);
    EXPECT_FALSE(j.contains("obstacles"));
    EXPECT_EQ(Collected(j, "FourFlower"), 1);
}

}  // namespace
