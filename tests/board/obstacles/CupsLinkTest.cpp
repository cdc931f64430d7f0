// Cup groups and link groups: obstacles over listed cells, hit cell by cell, leaving together.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ObstacleSimSupport.h"
#include "board/obstacles/ObstacleTable.h"

namespace {

using boardtest::StageFromRows;
using obstacletest::Collected;
using obstacletest::LayerAt;
using obstacletest::LayersOf;
using obstacletest::OrderedJson;
using obstacletest::Repeat;
using E = GameElements;

const boardtest::Rows kFull(11, std::string(9, '.'));

StageData::CupsGroup Cups(std::initializer_list<Position> cells) {
    StageData::CupsGroup g;
    for (const Position& p : cells) g.cupsList.emplace_back(p);
    return g;
}

StageData::LinkGroup Links(std::initializer_list<Position> cells) {
    StageData::LinkGroup g;
    g.links = cells;
    return g;
}

StageData WithTarget(E element, int num) {
    StageData s = StageFromRows(kFull);
    s.CollectTargets[1].target = element;
    s.CollectTargets[1].targetNum = num;
    return s;
}

// ---- Cups ----

class CupsSimTest : public obstacletest::ObstacleSimTest {};

TEST_F(CupsSimTest, EachCupCountsOnceAndTheGroupLeavesWithItsLastCup) {
    StageData s = WithTarget(E::CupsGroup, 10);
    s.CupsGroups.Records().push_back(Cups({{2, 3}, {3, 3}, {4, 3}}));
    // A second hit on a hit cup counts nothing; the group and its layers stay whole meanwhile.
    const OrderedJson part = Run(s, "hit 2 3 Bomb\nhit 2 3 Bomb\nhit 3 3 Bomb\n");
    EXPECT_EQ(Collected(part, "CupsGroup"), 2);
    ASSERT_TRUE(part.contains("obstacles"));
    const std::vector<LayerAt> whole{{2, 3, 1}, {3, 3, 1}, {4, 3, 1}};
    EXPECT_EQ(LayersOf(part, "CupsGroup"), whole);

    const OrderedJson all = Run(s, "hit 2 3 Bomb\nhit 3 3 Bomb\nhit 4 3 Bomb\n");
    EXPECT_EQ(Collected(all, "CupsGroup"), 3);
    EXPECT_FALSE(all.contains("obstacles"));
    EXPECT_TRUE(LayersOf(all, "CupsGroup").empty());
}

TEST_F(CupsSimTest, ASingleCupGroupLeavesOnItsOnlyHit) {
    StageData s = WithTarget(E::CupsGroup, 5);
    s.CupsGroups.Records().push_back(Cups({{6, 6}}));
    s.CupsGroups.Records().push_back(Cups({{6, 7}}));
    const OrderedJson j = Run(s, "hit 6 6 Bomb\n");
    EXPECT_EQ(Collected(j, "CupsGroup"), 1);
    // The touching group is untouched.
    ASSERT_EQ(j["obstacles"].size(), 1u);
    EXPECT_EQ(LayersOf(j, "CupsGroup"), (std::vector<LayerAt>{{6, 7, 1}}));
}

TEST(CupsRulesTest, HitFlagsAndTheBoardsHp) {
    using Rules = obstacles::CupsGroupRules;
    StageData::CupsGroup g = Cups({{1, 1}, {2, 1}});
    g.cupsList[0].hited = true;
    EXPECT_TRUE(Rules::IsHitted(g, 1, 1));
    EXPECT_FALSE(Rules::IsHitted(g, 2, 1));
    EXPECT_TRUE(Rules::IsHitted(g, 5, 5));  // no cup there
    EXPECT_FALSE(Rules::AllHitted(g));
    EXPECT_TRUE(Rules::AllHitted(StageData::CupsGroup{}));
    // A fresh copy for a new binding has every cup unhit.
    const StageData::CupsGroup copy(g, kFreshCopy);
    EXPECT_FALSE(Rules::IsHitted(copy, 1, 1));
}

class CupsPlayTest : public boardtest::PlayTest {};

TEST_F(CupsPlayTest, OneSweepOverFourCupsCountsFourAndClearsTheGroup) {
    StageData s = WithTarget(E::CupsGroup, 10);
    s.CupsGroups.Records().push_back(Cups({{2, 4}, {3, 4}, {4, 4}, {5, 4}}));
    BindStage(s);
    Place(NoMatchRows());
    board->ClearArea();
    for (int x = 2; x <= 5; ++x) {
        board->CreateEatCommand(Position(x, 4), Position(0, 4).GetMegaPosition(), E::None)
            .SetHitBy(HitType::LineBomb)
            .Start();
    }
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(board->CupsGroups.Count(), 0);
    for (int x = 2; x <= 5; ++x) EXPECT_FALSE(board->HasGridElement(x, 4, E::CupsGroup)) << x;
    // The freed cells are filled by the drop.
    for (int x = 2; x <= 5; ++x) EXPECT_NE(board->GetBlock(x, 4), nullptr) << x;
}

// ---- Links ----

class LinkSimTest : public obstacletest::ObstacleSimTest {};

TEST_F(LinkSimTest, TheFifthHitOnOneEndDetonatesTheWholeGroup) {
    StageData s = WithTarget(E::Link, 10);
    s.LinkGroups.Records().push_back(Links({{2, 4}, {3, 4}, {4, 4}}));
    // Four hits wear down only the hit cell.
    const OrderedJson worn = Run(s, Repeat("hit 2 4 Bomb", 4));
    EXPECT_EQ(LayersOf(worn, "Link"), (std::vector<LayerAt>{{2, 4, 1}, {3, 4, 5}, {4, 4, 5}}));
    EXPECT_EQ(Collected(worn, "Link"), 0);

    const OrderedJson j = Run(s, Repeat("hit 2 4 Bomb", 5));
    EXPECT_EQ(Collected(j, "Link"), 3);
    EXPECT_TRUE(LayersOf(j, "Link").empty());
    EXPECT_FALSE(j.contains("obstacles"));
    // Five script hits, then the detonation's three, staggered by distance: the neighbour 0.3 s
    // and the far end 0.4 s after the fifth. The broken cell's own hit is due after 0.2 s but
    // waits for the fifth hit's command on that cell to end (one grid command per cell).
    std::vector<std::pair<int, float>> linkHits;
    for (const OrderedJson& h : j["hits"]) {
        if (h["element"] == "Link") linkHits.emplace_back(h["cell"]["x"].get<int>(), h["time"].get<float>());
    }
    ASSERT_EQ(linkHits.size(), 8u);
    const float frame = 1.0f / 60.0f + 1e-4f;
    std::vector<std::pair<int, float>> detonation;
    for (std::size_t i = 5; i < 8; ++i) detonation.emplace_back(linkHits[i].first, linkHits[i].second - linkHits[4].second);
    std::sort(detonation.begin(), detonation.end());
    EXPECT_GE(detonation[0].second, 0.2f - frame);
    EXPECT_LE(detonation[0].second, detonation[2].second);
    EXPECT_NEAR(detonation[1].second, 0.3f, frame);
    EXPECT_NEAR(detonation[2].second, 0.4f, frame);
}

TEST_F(LinkSimTest, AGroupDetonatesOnceAndLeavesItsNeighbourAlone) {
    StageData s = WithTarget(E::Link, 10);
    s.LinkGroups.Records().push_back(Links({{2, 4}, {3, 4}}));
    s.LinkGroups.Records().push_back(Links({{2, 5}, {3, 5}}));
    // Both cells of the first group broken by hits of their own: one detonation, two counts.
    std::string script = Repeat("hit 2 4 Bomb", 4) + Repeat("hit 3 4 Bomb", 4) + "hit 2 4 Bomb\n";
    const OrderedJson j = Run(s, script);
    EXPECT_EQ(Collected(j, "Link"), 2);
    EXPECT_EQ(LayersOf(j, "Link"), (std::vector<LayerAt>{{2, 5, 5}, {3, 5, 5}}));
    ASSERT_EQ(j["obstacles"].size(), 1u);
}

TEST(LinkWaveTest, StylesAvoidTheirNeighboursAndAreKept) {
    using Rules = obstacles::LinkGroupRules;
    StageData::LinkGroup g = Links({{1, 1}, {2, 1}, {1, 0}, {0, 1}, {1, 2}});
    g.useWave[Position::ToInt(2, 1)] = 1;
    g.useWave[Position::ToInt(1, 0)] = 2;
    g.useWave[Position::ToInt(0, 1)] = 3;
    Rules::SeedWaveRandom(5);
    EXPECT_EQ(Rules::GetWaveType(g, {1, 1}), 0);  // every style is a neighbour's
    EXPECT_EQ(g.useWave.at(Position::ToInt(1, 1)), 0);

    // A row reading A, B, A refuses B next; other cells take a style no neighbour has.
    StageData::LinkGroup row = Links({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    row.useWave[Position::ToInt(0, 0)] = 1;
    row.useWave[Position::ToInt(1, 0)] = 2;
    row.useWave[Position::ToInt(2, 0)] = 1;
    EXPECT_FALSE(Rules::CanUseWave(row, {3, 0}, 2));
    EXPECT_FALSE(Rules::CanUseWave(row, {3, 0}, 1));
    EXPECT_TRUE(Rules::CanUseWave(row, {3, 0}, 3));
    EXPECT_EQ(Rules::GetWaveType(row, {3, 0}), 3);
    EXPECT_EQ(Rules::GetWaveType(row, {3, 0}), 3);  // asked again: the recorded style

    // The same seed gives the same styles.
    std::vector<int> first;
    std::vector<int> second;
    for (std::vector<int>* out : {&first, &second}) {
        Rules::SeedWaveRandom(11);
        StageData::LinkGroup fresh = Links({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
        for (int x = 0; x < 5; ++x) out->push_back(Rules::GetWaveType(fresh, {x, 0}));
    }
    EXPECT_EQ(first, second);
    for (std::size_t i = 1; i < first.size(); ++i) EXPECT_NE(first[i], first[i - 1]);
}

}  // namespace
