// An armed in-level booster is applied by a tap of the pointer on the board, as a player taps it
// in the window: the touch goes through the engine's input and the gesture service to the
// controller's tap handler, which hands the cell to the top bar.

#include <gtest/gtest.h>

#include "tests/game/support/LevelWindowTestSupport.h"
#include "engine/input/Input.h"
#include "player/LocalUser.h"

namespace gametest {
namespace {

class BoardTapBoosterTest : public LevelWindowTest {
protected:
    void Tap(const Position& cell) {
        const engine::Vector2 at = GameLogic::CellToScreen(cell);
        engine::Input::Inject(engine::InputEvent::Down(at));
        WindowFrame();
        engine::Input::Inject(engine::InputEvent::Up(at));
        WindowFrame();
    }
    int Count(GameItem item) const { return GameUserItemManager::GetItemCount(item); }
};

TEST_F(BoardTapBoosterTest, ATapOnTheBoardAppliesTheArmedBoosterAtThatCell) {
    struct Case {
        const char* slot;
        GameItem item;
        const char* sound;
    };
    const Case cases[] = {
        {"InGameItem1", GameItem::ItemInGame_Hammer, "sound_usehammer"},
        {"InGameItem2", GameItem::ItemInGame_EatLineVer, "sound_useeatlinever"},
        {"InGameItem3", GameItem::ItemInGame_EatLineHor, "sound_useeatlinehor"},
    };
    for (const Case& c : cases) GameUserItemManager::AddItem(c.item, 2, 0, "test");
    LocalUser::Current()->SetAvailabeStage(20);
    ASSERT_TRUE(StartWithBar(FullStage()));
    ASSERT_TRUE(RunWindowsUntil([this] { return LevelDriver::IsStill(*logic); }, 2000));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        Click(top, c.slot);
        ASSERT_EQ(logic->UsingItem, c.item);
        const int steps = Board().leftSteps;
        const int sounds = Played(c.sound);

        Tap(Position(4, 5));
        EXPECT_EQ(Count(c.item), 1) << "one item spent";
        EXPECT_EQ(Played(c.sound), sounds + 1);
        EXPECT_FALSE(top->IsUsingItem()) << "the use mode ends with the hit";
        EXPECT_EQ(logic->UsingItem, GameItem::None);
        EXPECT_TRUE(Board().HasEatCommand() || Board().Eating || AgileManager::IsPlaying()) << "the cell is being hit";
        EXPECT_EQ(Board().leftSteps, steps) << "a booster costs no step";
        ASSERT_TRUE(RunWindowsUntil([this] { return LevelDriver::IsStill(*logic); }, 3000));
    }
}

TEST_F(BoardTapBoosterTest, ATapOffTheBoardSpendsNothing) {
    GameUserItemManager::AddItem(GameItem::ItemInGame_Hammer, 1, 0, "test");
    LocalUser::Current()->SetAvailabeStage(20);
    ASSERT_TRUE(StartWithBar(FullStage()));
    ASSERT_TRUE(RunWindowsUntil([this] { return LevelDriver::IsStill(*logic); }, 2000));
    Click(top, "InGameItem1");
    ASSERT_EQ(logic->UsingItem, GameItem::ItemInGame_Hammer);

    // Two cells to the left of the board's first column.
    Tap(Position(-2, 5));
    EXPECT_EQ(Count(GameItem::ItemInGame_Hammer), 1);
    EXPECT_FALSE(Board().HasEatCommand());
}

}  // namespace
}  // namespace gametest
