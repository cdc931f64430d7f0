// Collect flights: pieces cleared together fly in a stagger and count on the top bar as they
// land; the hat's bird and the bow-tie box's pearl land on their slot after their animation, the
// rainbow's special birth answers its wait, and the crucible's flight turns a plain piece into a
// new element only when it lands.

#include <algorithm>
#include <vector>

#include "tests/game/support/GameTestSupport.h"
#include "tests/game/support/LevelWindowTestSupport.h"
#include "board/GameUitil.h"
#include "framework/settings/records/MatchConfig.h"

namespace {

using E = GameElements;

class CollectFlightTest : public gametest::LevelTest {
protected:
    const AgileManager::PlayRecord* LastPlay(std::string_view name) const {
        const AgileManager::PlayRecord* found = nullptr;
        for (const AgileManager::PlayRecord& r : AgileManager::Plays()) {
            if (r.agile == name) found = &r;
        }
        return found;
    }
    // Frames until the engine clock passes `t`.
    void RunPast(float t) {
        RunUntil([t] { return Timer::s_currentTime > t + 0.02f; });
    }
};

TEST_F(CollectFlightTest, HatAndBowTieFlightsLandOnTheirSlotAfterTheirAnimation) {
    struct Case {
        E element;
        const char* agile;
    };
    for (const Case c : {Case{E::Hat, "HatBird_Fly"}, Case{E::BowTieBox, "CollectElement"}}) {
        SCOPED_TRACE(c.agile);
        if (logic) logic->UnloadGame();
        logic.reset();
        StageData s = FullStage(1);
        s.CollectTargets[1].target = c.element;
        s.CollectTargets[1].targetNum = 1;
        ASSERT_TRUE(Start(s));
        ASSERT_TRUE(Settle());
        ASSERT_GT(AgileManager::Length(c.agile), 0.0f);
        const bool hat = c.element == E::Hat;
        ASSERT_TRUE(hat ? logic->AddHatCollect(4, 4) : logic->AddBowTieBoxCollect(4, 4));
        const AgileManager::PlayRecord* flight = LastPlay(c.agile);
        ASSERT_NE(flight, nullptr);
        EXPECT_EQ(flight->from.x, logic->GetTransPos(4, 4).x);
        EXPECT_FALSE(logic->IsNothingMoving(true)) << "the level waits for the flight";
        EXPECT_EQ(logic->FlightsInAir(), 1);
        while (Timer::s_currentTime + 0.05f < flight->startTime + flight->duration) Frame();
        EXPECT_EQ(logic->FlightsInAir(), 1) << "still in the air";
        RunPast(flight->startTime + flight->duration);
        EXPECT_EQ(logic->FlightsInAir(), 0);
    }
}

TEST_F(CollectFlightTest, TheRainbowWaitsForTheSpecialItMakes) {
    ASSERT_TRUE(Start(FullStage(1)));
    ASSERT_TRUE(Settle());
    const float length = AgileManager::Length("RainbowGenSpecial");
    ASSERT_GT(length, 0.0f);
    EXPECT_EQ(logic->PlayRainbowLineEffect(Position(1, 1), Position(3, 3), false, 0.2f, 0.0f), 0.0f);
    const float now = Timer::s_currentTime;
    EXPECT_NEAR(logic->PlayRainbowLineEffect(Position(1, 1), Position(3, 3), true, 0.2f, 0.0f), length, 1e-4f);
    const AgileManager::PlayRecord* play = LastPlay("RainbowGenSpecial");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->mode, "Mode2");
    EXPECT_NEAR(play->startTime - now, MatchConfig::InstanceOrDefault().RainbowLineFireDelay + 0.2f, 1e-4f);
}

TEST_F(CollectFlightTest, AFlightTurnsThePieceIntoTheNewElementWhenItLands) {
    StageData s = FullStage(1);
    s.CollectTargets[0].targetNum = 50;
    ASSERT_TRUE(Start(s));
    ASSERT_TRUE(Settle());
    Board().StopDropping = true;
    LogicBlock* piece = Board().GetBlock(5, 6);
    ASSERT_NE(piece, nullptr);
    piece->SetElement(E::Block, false);
    piece->color = TBlockColor::Color1;
    const int before = Board().CollectTargets[0].currentNum;
    int arrived = 0;
    logic->EatBlockFlyCreationElement(logic->GetTransPos(1, 1), logic->GetTransPos(5, 6), 5, 6, E::Pumpkin,
                                      TBlockColor::None, "pumpkin2", "BlueBasket_Fly", [&arrived] { ++arrived; });
    EXPECT_EQ(piece->element, E::None) << "emptied at once";
    EXPECT_EQ(piece->color, TBlockColor::Color1);
    EXPECT_EQ(logic->FlyCreationSprites().back(), "pumpkin2");
    const AgileManager::PlayRecord* flight = LastPlay("BlueBasket_Fly");
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(arrived, 0);
    RunPast(flight->startTime + flight->duration);
    EXPECT_EQ(arrived, 1);
    ASSERT_EQ(Board().GetBlock(5, 6), piece);
    EXPECT_EQ(piece->element, E::Pumpkin);
    EXPECT_EQ(piece->color, TBlockColor::None);
    EXPECT_EQ(piece->hp, GameRule::GetElementMaxHp(E::Pumpkin));
    EXPECT_EQ(Board().CollectTargets[0].currentNum, before + 1) << "the old plain piece of colour 1 is counted";

    // An empty cell: nothing flies and the action never runs.
    Board().MakeBlockFree(2, 2);
    const std::size_t plays = AgileManager::Plays().size();
    logic->EatBlockFlyCreationElement(logic->GetTransPos(1, 1), logic->GetTransPos(2, 2), 2, 2, E::Pumpkin,
                                      TBlockColor::None, "pumpkin2", "BlueBasket_Fly", [&arrived] { ++arrived; });
    EXPECT_EQ(AgileManager::Plays().size(), plays);
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_EQ(arrived, 1);
}

// With the top bar up: its slots show the count of the icons that have landed.
class CollectStaggerTest : public gametest::LevelWindowTest {};

TEST_F(CollectStaggerTest, PiecesClearedTogetherFlyInStaggerCappedAtTheEatTimeAndCountAsTheyLand) {
    StageData s = FullStage(1);
    s.CollectTargets[0].targetNum = 50;
    ASSERT_TRUE(StartWithBar(s));
    ASSERT_TRUE(RunWindowsUntil([this] { return LevelDriver::IsStill(*logic); }, 3000));
    Windows(0.2f);  // past the stagger of the opening's own collects
    AgileManager::ClearRecords();
    StageData::CollectItem& slot = Board().CollectTargets[0];
    const int shownBefore = slot.temp_currentNum;
    const int countedBefore = slot.currentNum;
    // Ten pieces of the target colour cleared in one frame.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(logic->AddCollect(i % 9, 1 + i / 9, slot.target, slot.color, 0.0f, nullptr));
    EXPECT_EQ(slot.currentNum, countedBefore + 10) << "counted at once";
    EXPECT_EQ(slot.temp_currentNum, shownBefore) << "shown only as the icons land";
    std::vector<const AgileManager::PlayRecord*> flights;
    for (const AgileManager::PlayRecord& r : AgileManager::Plays())
        if (r.agile == "CollectElement") flights.push_back(&r);
    ASSERT_EQ(flights.size(), 10u);
    const float cap = GameUitil::GetEatDuration(slot.target, 1);
    const float first = flights.front()->startTime;
    for (std::size_t i = 0; i < flights.size(); ++i)
        EXPECT_NEAR(flights[i]->startTime - first, std::min(0.05f * static_cast<float>(i), cap), 1e-3f) << "flight " << i;
    // The shown number follows the landings: before each landing frame it counts the ones that
    // have landed, after it one more.
    std::vector<float> landings;
    for (const auto* f : flights) landings.push_back(f->startTime + f->duration);
    std::sort(landings.begin(), landings.end());
    for (std::size_t i = 0; i < landings.size(); ++i) {
        if (i > 0 && landings[i] - landings[i - 1] < 0.03f) continue;  // lands in the same frame as the last
        ASSERT_TRUE(RunWindowsUntil([&] { return Timer::s_currentTime + 0.02f >= landings[i]; }, 600));
        EXPECT_EQ(slot.temp_currentNum, shownBefore + static_cast<int>(i)) << "before landing " << i;
        ASSERT_TRUE(RunWindowsUntil([&] { return Timer::s_currentTime > landings[i] + 0.02f; }, 600));
        EXPECT_GE(slot.temp_currentNum, shownBefore + static_cast<int>(i) + 1) << "after landing " << i;
    }
    EXPECT_EQ(slot.temp_currentNum, shownBefore + 10);
}

}  // namespace
