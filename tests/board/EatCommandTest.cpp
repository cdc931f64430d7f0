// Eat commands: making, accepting and timing hits, the per-cell containers and the pools.

#include "BoardTestSupport.h"
#include "board/GameUitil.h"
#include "framework/settings/records/MatchConfig.h"

namespace {

using boardtest::BoardTest;
using boardtest::PutLayer;
using boardtest::StageFromRows;
using E = GameElements;

// Action positions identify the action a hit belongs to, not the cell it lands on. Tests use
// different ones whenever two hits on the same cell must both be accepted.
const Position kA(0, 0);
const Position kB(1, 0);

// The lookup is static, so it needs no board. The result is dereferenced unchecked, so pass only
// coordinates that lie on the board.
GridCommandContainer& Container(int x, int y) { return *GameArea::GetCommandContainer(x, y); }

TEST_F(BoardTest, OneLiveCommandPerActionPositionAndCell) {
    BindRows({"12"});
    // None as the element lets the board choose what is hit in the cell, here the block. A named
    // element asks for that one instead.
    GridEatingCommand& first = board->CreateEatCommand({0, 0}, kA, E::None);
    ASSERT_FALSE(first.IsUnAvailable());
    EXPECT_EQ(first.GetElement(), E::Block);
    first.SetHitBy(HitType::Match).Start();
    EXPECT_EQ(Container(0, 0).GetBlockCommandCount(), 1);

    // The first command is still live in this cell under kA, so a repeat gets the refusal. Under
    // kB the same cell takes a second command, which is why the count reaches 2.
    EXPECT_TRUE(board->CreateEatCommand({0, 0}, kA, E::None).IsUnAvailable());
    GridEatingCommand& other = board->CreateEatCommand({0, 0}, kB, E::None);
    ASSERT_FALSE(other.IsUnAvailable());
    other.Start();
    EXPECT_EQ(Container(0, 0).GetBlockCommandCount(), 2);
    // The same action may still hit another cell.
    EXPECT_FALSE(board->CreateEatCommand({1, 0}, kA, E::None).IsUnAvailable());
}

TEST_F(BoardTest, CommandsThatCannotBeMadeAreTheSharedRefusal) {
    StageData s = StageFromRows({"..."});
    PutLayer(s, 2, 0, E::Curtain);
    BindStage(s);
    EXPECT_TRUE(board->CreateEatCommand({0, 0}, kA, E::None).IsUnAvailable());   // nothing to hit
    EXPECT_TRUE(board->CreateEatCommand({5, 5}, kA, E::Block).IsUnAvailable());  // a hole
    EXPECT_TRUE(board->CreateEatCommand({-1, 0}, kA, E::Block).IsUnAvailable());
    // The curtain is really in the cell and is asked for by name, yet it still cannot be the
    // target of a command.
    EXPECT_TRUE(board->CreateEatCommand({2, 0}, kA, E::Curtain).IsUnAvailable());
}

TEST_F(BoardTest, TheSharedRefusalIsHarmlessToEverySetter) {
    BindRows({"1"});
    boardtest::CapturedLog log;
    // The refusal is one static object shared by all callers. If Release put it into the pool, a
    // later hit would be handed the shared object as its own command, so the pool size must not
    // move.
    const int pooled = GridCommandContainer::PoolCount();
    bool called = false;
    GridEatingCommand& none = GridEatingCommand::UnAvailableCommand;
    // Callers chain setters without first checking for a refusal, so each setter must return the
    // object and store nothing. A value kept here would show up in the next refused hit anywhere
    // in the program.
    none.SetLogicPos({0, 0})
        .SetHp(3)
        .SetFromPos({0, 0})
        .SetHitDir(TDirection::EDir_Left)
        .SetHitByColor(TBlockColor::Color2)
        .SetGen(E::Bomb)
        .ClearGrid(true)
        .EndDelay(1.0f)
        .StartDelay(1.0f)
        .OnCompleteStart([&](GridEatingCommand&) { called = true; })
        .OnAbandon([&](GridEatingCommand&) { called = true; })
        .OnCompleteEnd([&](GridEatingCommand&) { called = true; })
        .SetHitBy(HitType::Bomb)
        .SetEatingItem(board.get(), {0, 0}, kA, E::Block)
        .Start();
    // The life-cycle calls are made directly as well: they must neither run the callbacks passed
    // above nor touch the board, the host or the log.
    none.CompleteStart();
    none.CompleteEnd();
    none.Abandon();
    none.Release();
    none.SendUnderGridCommand(kA);
    EXPECT_FALSE(called);
    EXPECT_EQ(none.GetEatPos(), Position::UnAvailablePos);
    EXPECT_EQ(none.GetActionPos(), Position::UnAvailablePos);
    EXPECT_EQ(none.GetElement(), E::None);
    EXPECT_EQ(none.Index, -1);
    EXPECT_FALSE(none.clearGrid());
    EXPECT_EQ(none.GetHitBy(), HitType::None);
    EXPECT_EQ(GridCommandContainer::PoolCount(), pooled);
    EXPECT_FALSE(board->HasEatCommand());
    EXPECT_TRUE(host.hits.empty());
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(BoardTest, WeakHitsPassOverBombOnlyElements) {
    struct Target {
        GameElements element;
        int hp;
        bool onlyBombs;
    };
    // onlyBombs says whether the weak hits below are refused. Crystal is listed twice because its
    // hp decides: with 2 left it needs a strong hit, with 1 left a match is enough.
    const Target targets[] = {{E::Nut, 3, true}, {E::Piggy, 1, true}, {E::Crystal, 2, true}, {E::Crystal, 1, false},
                              {E::Statue, 3, true}, {E::Vase, 2, false}};
    const HitType weak[] = {HitType::Match, HitType::SideMatch, HitType::Rainbow, HitType::MergeBomb};
    const HitType strong[] = {HitType::LineBomb, HitType::Bomb, HitType::Item, HitType::FlyBomb,
                              HitType::DoubleRainbow};
    for (const Target& t : targets) {
        // Elements outside the block layer are written into the stage and their hits are held in
        // the grid list. Those sharing the block layer are placed as pieces, and their hits are in
        // the block list.
        const bool grid = ElementTable::GetElementLayer(t.element) != ElementTable::GetElementLayer(E::Block);
        auto held = [&] { return grid ? Container(0, 0).GetGridCommandCount() : Container(0, 0).GetBlockCommandCount(); };
        // Builds the cell anew for each hit type, since hp and commands of an earlier round would
        // change the answer. Without emptied containers, the next hit under kA would be refused as
        // a repeat. Returns whether the hit was accepted.
        auto hit = [&](HitType type) {
            StageData s = StageFromRows({"."});
            if (grid) PutLayer(s, 0, 0, t.element, t.hp);
            BindStage(s);
            board->Init();  // clears the containers
            Place({"."});
            if (!grid) PlacePiece(0, 0, t.element, TBlockColor::None, t.hp);
            // Read after Init, so the commands it gives back are already counted. A refused hit
            // takes one command out and must put it back, which leaves the number unchanged.
            const int pooled = GridCommandContainer::PoolCount();
            board->CreateEatCommand({0, 0}, kA, t.element).SetHitBy(type).Start();
            if (held() == 0) {
                EXPECT_EQ(GridCommandContainer::PoolCount(), pooled) << "a refused command is released";
            }
            return held() == 1;
        };
        for (HitType type : weak) EXPECT_EQ(hit(type), !t.onlyBombs) << ToInt(t.element) << " hit " << ToInt(type);
        for (HitType type : strong) EXPECT_TRUE(hit(type)) << ToInt(t.element) << " hit " << ToInt(type);
        // A clearing hit reaches them too.
        StageData s = StageFromRows({"."});
        if (grid) PutLayer(s, 0, 0, t.element, t.hp);
        BindStage(s);
        board->Init();
        Place({"."});
        if (!grid) PlacePiece(0, 0, t.element, TBlockColor::None, t.hp);
        // Match alone is refused for the bomb-only targets, so a count of 1 here is due to
        // ClearGrid.
        board->CreateEatCommand({0, 0}, kA, t.element).SetHitBy(HitType::Match).ClearGrid(true).Start();
        EXPECT_EQ(held(), 1) << ToInt(t.element);
    }
}

TEST_F(BoardTest, ColouredBoxTakesOnlyItsColourOrAPowerfulHit) {
    StageData s = StageFromRows({".."});
    PutLayer(s, 0, 0, E::Box, 2, TBlockColor::Color2);
    PutLayer(s, 1, 0, E::Box, 2);
    BindStage(s);
    // Returns the number of hits held by the cell so far, not just the result of this one. Each
    // call on the same box needs a new action position, or the repeat rule would refuse it before
    // colour is looked at.
    auto sideHit = [&](int x, TBlockColor color, const Position& action) {
        board->CreateEatCommand({x, 0}, action, E::Box).SetHitBy(HitType::SideMatch).SetHitByColor(color).Start();
        return Container(x, 0).GetGridCommandCount();
    };
    EXPECT_EQ(sideHit(0, TBlockColor::Color1, {0, 5}), 0);
    EXPECT_EQ(sideHit(0, TBlockColor::Color2, {0, 6}), 1);
    // The bomb carries Color4, which does not match the Color2 box, and is accepted all the same:
    // the type of hit outweighs the colour. The earlier matching side hit makes this the second
    // one held.
    board->CreateEatCommand({0, 0}, {0, 7}, E::Box).SetHitBy(HitType::Bomb).SetHitByColor(TBlockColor::Color4).Start();
    EXPECT_EQ(Container(0, 0).GetGridCommandCount(), 2);
    EXPECT_EQ(sideHit(1, TBlockColor::Color5, {0, 5}), 1);  // a plain box takes any colour
}

TEST_F(BoardTest, ClosedBowTieBoxCannotBeHit) {
    BindRows({".."});
    // Hp tells the two boxes apart: with 2 the box is closed, with 1 it is open.
    PlacePiece(0, 0, E::BowTieBox, TBlockColor::None, 2);
    PlacePiece(1, 0, E::BowTieBox, TBlockColor::None, 1);
    // Even a powerful hit leaves a closed box alone; an open one takes it.
    board->CreateEatCommand({0, 0}, kB, E::BowTieBox).SetHitBy(HitType::Bomb).Start();
    board->CreateEatCommand({1, 0}, kB, E::BowTieBox).SetHitBy(HitType::Bomb).Start();
    EXPECT_EQ(Container(0, 0).GetBlockCommandCount(), 0);
    EXPECT_EQ(Container(1, 0).GetBlockCommandCount(), 1);
}

TEST_F(BoardTest, HitsOnOneHardPipePlayOneAfterAnother) {
    StageData s = StageFromRows({"...."});
    StageData::HardPipe pipe;
    pipe.point = {0, 0};
    pipe.growDir = TDirection::EDir_Right;
    // The cover length does not include the anchor: from (0,0) growing right by 2, the pipe
    // reaches (1,0) and (2,0), as the assertion after binding confirms.
    pipe.coverLength = 2;
    s.HardPipes.Records().push_back(pipe);
    BindStage(s);
    ASSERT_TRUE(board->HasGridElement(2, 0, E::HardPipe));
    board->CurTime = 4.0f;
    GridEatingCommand& first = board->CreateEatCommand({1, 0}, {0, 5}, E::None);
    ASSERT_EQ(first.GetElement(), E::HardPipe);
    EXPECT_EQ(first.GetEatPos(), Position(0, 0));  // held at the line's anchor
    EXPECT_EQ(first.GetLogicPos(), Position(1, 0));
    first.SetHitBy(HitType::LineBomb).Start();
    // Hits another cell of the same pipe, under another action. Both commands end up in the
    // anchor's container, and that shared place is what lets the second one queue behind the
    // first.
    GridEatingCommand& second = board->CreateEatCommand({2, 0}, {0, 6}, E::HardPipe);
    second.SetHitBy(HitType::LineBomb).Start();
    ASSERT_EQ(Container(0, 0).GetGridCommandCount(), 2);
    const float duration = GameUitil::GetEatDuration(E::HardPipe, 2);
    EXPECT_FLOAT_EQ(first.EatStartTime(), 4.0f);
    // The second hit starts when the first one ends. With a duration d, the first runs from 4 to 4
    // + d and the second from 4 + d to 4 + 2d. EatDuration returns that end on the board clock,
    // not a length.
    EXPECT_FLOAT_EQ(second.EatStartTime(), 4.0f + duration);
    EXPECT_FLOAT_EQ(second.EatDuration(), 4.0f + 2 * duration);
}

TEST_F(BoardTest, GridHitsOnABigObstacleAreHeldAtItsAnchor) {
    StageData s = StageFromRows({"...", "...", "..."});
    StageData::Machine machine;
    machine.point = {1, 1};
    machine.hp = 2;
    s.Machines.Records().push_back(machine);
    BindStage(s);
    // The machine covers two by two cells from its anchor (1,1), so (2,2) is its far corner.
    // GetEatPos gives the anchor, and the container of the cell actually hit stays empty.
    GridEatingCommand& first = board->CreateEatCommand({2, 2}, kA, E::None);
    ASSERT_EQ(first.GetElement(), E::Machine);
    EXPECT_EQ(first.GetEatPos(), Position(1, 1));
    EXPECT_EQ(first.GetHp(), 2);
    first.SetHitBy(HitType::Bomb).Start();
    EXPECT_EQ(Container(1, 1).GetGridCommandCount(), 1);
    EXPECT_EQ(Container(2, 2).GetGridCommandCount(), 0);

    // One action hits the machine once, whichever of its cells it reaches.
    EXPECT_TRUE(board->CreateEatCommand({1, 2}, kA, E::None).IsUnAvailable());
    board->CreateEatCommand({1, 2}, kB, E::None).SetHitBy(HitType::Bomb).Start();
    EXPECT_EQ(Container(1, 1).GetGridCommandCount(), 2);
    // Two pending hits spend its hp: the top-element scan now passes it over.
    EXPECT_EQ(board->GetElementPriority(2, 1, 10, 1, false), E::None);
    // With true as the last argument the pending hits are not deducted, so the machine with its 2
    // hp is still found.
    EXPECT_EQ(board->GetElementPriority(2, 1, 10, 1, true), E::Machine);
}

TEST_F(BoardTest, AHitOnAPieceIsPassedToTheObstacleUnderIt) {
    StageData s = StageFromRows({".."});
    PutLayer(s, 0, 0, E::Ice);
    PutLayer(s, 1, 0, E::Ice);
    BindStage(s);
    // The pieces go on after binding because the stage only describes the layers: a block ends up
    // on the first ice and an egg on the second.
    Place({"1E"});
    board->CreateEatCommand({0, 0}, kA, E::None).SetHitBy(HitType::Match).Start();
    board->CreateEatCommand({1, 0}, kA, E::None).SetHitBy(HitType::Match).Start();
    EXPECT_EQ(Container(0, 0).GetBlockCommandCount(), 1);
    ASSERT_EQ(Container(0, 0).GetGridCommandCount(), 1);
    // Nobody asked for this second command: starting the hit on the block created it. It keeps the
    // action position and hit type of the first, so the ice treats both as the same action.
    const GridEatingCommand* under = Container(0, 0).GetValidGridCommand();
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->GetElement(), E::Ice);
    EXPECT_EQ(under->GetActionPos(), kA);
    EXPECT_EQ(under->GetHitBy(), HitType::Match);
    // An egg keeps the hit to itself.
    EXPECT_EQ(Container(1, 0).GetBlockCommandCount(), 1);
    EXPECT_EQ(Container(1, 0).GetGridCommandCount(), 0);
}

TEST_F(BoardTest, AcceptedHitsSetThePieceState) {
    BindRows({"11111"});
    // One action may hit all five cells, since repeats are refused per cell. A merge hit that
    // generates a special marks its piece GenerateBomb, one without SetGen marks it Merging, and a
    // Basket hit marks it ChangingElement.
    board->CreateEatCommand({0, 0}, kA, E::None).SetHitBy(HitType::MergeBomb).SetGen(E::Bomb).Start();
    board->CreateEatCommand({1, 0}, kA, E::None).SetHitBy(HitType::MergeBomb).Start();
    board->CreateEatCommand({2, 0}, kA, E::None).SetHitBy(HitType::Basket).Start();
    // Set before the hit starts: a piece that is already moving keeps its state although the match
    // is accepted. The resting piece beside it turns to Eating.
    board->GetBlock(3, 0)->m_state = BlockState::Moving;
    board->CreateEatCommand({3, 0}, kA, E::None).SetHitBy(HitType::Match).Start();
    board->CreateEatCommand({4, 0}, kA, E::None).SetHitBy(HitType::LineBomb).Start();
    EXPECT_EQ(board->GetBlock(0, 0)->m_state, BlockState::GenerateBomb);
    EXPECT_EQ(board->GetBlock(1, 0)->m_state, BlockState::Merging);
    EXPECT_EQ(board->GetBlock(2, 0)->m_state, BlockState::ChangingElement);
    EXPECT_EQ(board->GetBlock(3, 0)->m_state, BlockState::Moving);
    EXPECT_EQ(board->GetBlock(4, 0)->m_state, BlockState::Eating);
    EXPECT_EQ(board->GetBlock(4, 0)->hitBy, HitType::LineBomb);
}

TEST_F(BoardTest, TimingFollowsTheBoardClockAndTheDelays) {
    BindRows({"11"});
    board->CurTime = 10.0f;
    GridEatingCommand& cmd = board->CreateEatCommand({0, 0}, kA, E::None);
    // The two kinds of delay behave differently when repeated. Start delays add up, 0.1 + 0.1 =
    // 0.2, so the hit starts at 10.2. A later end delay replaces the earlier one, so 0.1 counts
    // and 0.5 is gone.
    cmd.SetHitBy(HitType::Match).StartDelay(0.1f).StartDelay(0.1f).EndDelay(0.5f).EndDelay(0.1f).Start();
    const float eat = MatchConfig::InstanceOrDefault().EatTime;
    EXPECT_FLOAT_EQ(cmd.EatStartTime(), 10.2f);
    EXPECT_FLOAT_EQ(cmd.AnimDruation(), eat);
    EXPECT_FLOAT_EQ(cmd.EatDuration(), 10.2f + eat + 0.1f);
    // A merge takes no eat time of its own: the special's animation carries it.
    GridEatingCommand& merge = board->CreateEatCommand({1, 0}, kA, E::None);
    merge.SetHitBy(HitType::MergeBomb).Start();
    EXPECT_FLOAT_EQ(merge.EatDuration(), 10.0f);

    // From here the game timer is moved instead of the board clock that set the times. 10.1 is
    // before the start at 10.2 and 10.3 is past it. For 11.0 to be past the end, the configured
    // eat time has to fit into the remaining 0.7.
    Timer::s_currentGameTime = 10.1f;
    EXPECT_FALSE(cmd.DetectTrigger());
    EXPECT_FALSE(cmd.IsComplete());
    Timer::s_currentGameTime = 10.3f;
    EXPECT_TRUE(cmd.DetectTrigger());
    EXPECT_FALSE(cmd.DetectTrigger());  // once only
    Timer::s_currentGameTime = 11.0f;
    EXPECT_TRUE(cmd.IsComplete());
}

TEST_F(BoardTest, CallbacksAndTheControllerReport) {
    BindRows({"1"});
    int started = 0;
    int ended = 0;
    GridEatingCommand& cmd = board->CreateEatCommand({0, 0}, kA, E::None);
    cmd.OnCompleteStart([&](GridEatingCommand&) { ++started; })
        .OnCompleteEnd([&](GridEatingCommand&) { ++ended; })
        .SetHitBy(HitType::Match)
        .Start();
    // The hit that takes the block's last hp is told to the collect-element event.
    ASSERT_EQ(host.listened.size(), 1u);
    EXPECT_EQ(host.listened[0].cell, kA);
    EXPECT_EQ(host.listened[0].element, E::Block);
    EXPECT_EQ(host.listened[0].color, TBlockColor::Color1);
    // The test drives the two phases by hand, as no board update runs here. Each callback fires
    // once, and after both calls the host has been told of exactly one hit on a block.
    cmd.CompleteStart();
    cmd.CompleteEnd();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(host.hits, std::vector<GameElements>{E::Block});
}

TEST_F(BoardTest, ACommandWhoseBlockWasReusedIsAbandoned) {
    BindRows({"1"});
    int abandoned = 0;
    board->CreateEatCommand({0, 0}, kA, E::None)
        .OnAbandon([&](GridEatingCommand&) { ++abandoned; })
        .SetHitBy(HitType::Match)
        .Start();
    // The command is valid while its piece is in place, which shows that the null further down
    // comes from the replacement.
    ASSERT_NE(Container(0, 0).GetValidBlockCommand(), nullptr);
    const int pooled = GridCommandContainer::PoolCount();
    board->MakeBlockFree(0, 0);  // the piece gets a new identity
    // The new block has the same element in the same cell, so comparing those would not reveal the
    // change. If the old command stayed valid, it would eat a piece it was never aimed at.
    PlacePiece(0, 0, E::Block, TBlockColor::Color2);
    EXPECT_EQ(Container(0, 0).GetValidBlockCommand(), nullptr);
    EXPECT_EQ(abandoned, 1);
    EXPECT_EQ(Container(0, 0).GetBlockCommandCount(), 0);
    // An abandoned command also goes back to the pool, one more than before, so a caller must not
    // keep using the reference it got.
    EXPECT_EQ(GridCommandContainer::PoolCount(), pooled + 1);
}

TEST_F(BoardTest, ValidCommandIsTheEarliestToEnd) {
    BindRows({"1"});
    board->CurTime = 1.0f;
    GridEatingCommand& late = board->CreateEatCommand({0, 0}, {3, 3}, E::None);
    // Ends two seconds after the next command, though it was started first. The valid command is
    // picked by end time and not by slot, so slot 1 wins over slot 0.
    late.SetHitBy(HitType::Match).EndDelay(2.0f).Start();
    GridEatingCommand& soon = board->CreateEatCommand({0, 0}, {4, 4}, E::None);
    soon.SetHitBy(HitType::Match).Start();
    EXPECT_EQ(Container(0, 0).GetValidBlockCommand(), &soon);
    EXPECT_EQ(late.Index, 0);
    EXPECT_EQ(soon.Index, 1);
    // Closing a command empties its slot without moving the others: the late one becomes the valid
    // one, and slot 1 is free for the next hit.
    Container(0, 0).CloseBlockCommand(&soon);
    EXPECT_EQ(Container(0, 0).GetValidBlockCommand(), &late);
    // A freed slot is reused before the list grows.
    GridEatingCommand& again = board->CreateEatCommand({0, 0}, {5, 5}, E::None);
    again.SetHitBy(HitType::Match).Start();
    EXPECT_EQ(again.Index, 1);
}

TEST_F(BoardTest, ReleasingTwiceLogsOnceAndLeavesThePool) {
    BindRows({"1"});
    // Taken straight from the pool and never started, so no container holds it and the pool size
    // changes through Release alone.
    GridEatingCommand* cmd = GridCommandContainer::GetItem();
    cmd->SetEatingItem(board.get(), {0, 0}, kA, E::Block);
    const int pooled = GridCommandContainer::PoolCount();
    cmd->Release();
    EXPECT_EQ(GridCommandContainer::PoolCount(), pooled + 1);
    boardtest::CapturedLog log;
    // A second entry for the same command would let the pool hand it out to two hits at once. The
    // repeat is therefore logged and the pool size stays where the first release left it.
    cmd->Release();
    EXPECT_EQ(GridCommandContainer::PoolCount(), pooled + 1);
    EXPECT_EQ(log.Count("GeidEattingCommand"), 1);
    EXPECT_EQ(log.Count("发生了重复引用错误!"), 1);
}

TEST_F(BoardTest, ClearingHitOnAHatIsRemadeAsAPlainHit) {
    StageData s = StageFromRows({"."});
    PutLayer(s, 0, 0, E::Hat);
    BindStage(s);
    board->CurTime = 2.0f;
    int started = 0;
    board->CreateEatCommand({0, 0}, kA, E::Hat)
        .ClearGrid(true)
        .StartDelay(0.5f)
        .OnCompleteStart([&](GridEatingCommand&) { ++started; })
        .Start();
    ASSERT_EQ(Container(0, 0).GetGridCommandCount(), 1);
    // The held command is fetched from the container, because the hit is remade and the reference
    // from CreateEatCommand need not be the one that is kept.
    GridEatingCommand* held = Container(0, 0).GetValidGridCommand();
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(held->clearGrid());
    // The remade hit must carry over what was set on the first: the delay gives 2.0 + 0.5 = 2.5,
    // and the callback still runs on CompleteStart.
    EXPECT_FLOAT_EQ(held->EatStartTime(), 2.5f);
    held->CompleteStart();
    EXPECT_EQ(started, 1);
}

TEST_F(BoardTest, ClearAndHasEatCommand) {
    BindRows({"11", "11"});
    board->CreateEatCommand({0, 0}, kA, E::None).SetHitBy(HitType::Match).Start();
    board->CreateEatCommand({1, 1}, kA, E::None).SetHitBy(HitType::Match).Start();
    EXPECT_TRUE(board->HasEatCommand());
    EXPECT_TRUE(board->HasEatCommand(1, 1));
    EXPECT_FALSE(board->HasEatCommand(1, 0));
    // Coordinates off the board simply answer false, so callers of this query need no range check
    // of their own.
    EXPECT_FALSE(board->HasEatCommand(-3, 40));
    const int pooled = GridCommandContainer::PoolCount();
    board->ClearArea();
    EXPECT_FALSE(board->HasEatCommand());
    // Clearing the area returns both live commands to the pool instead of dropping them, which
    // would drain it a little with each cleared board.
    EXPECT_EQ(GridCommandContainer::PoolCount(), pooled + 2);
}

TEST_F(BoardTest, PoolsAreMadeOncePerRun) {
    // The pools are static and the fixture has already initialised one board, so they are filled
    // by now. The numbers are lower bounds because a pool may have grown beyond its initial size.
    const int pieces = GameArea::MadeBlockCount();
    const int commands = GridCommandContainer::MadeCount();
    EXPECT_GE(pieces, GameArea::kInitialBlocks);
    EXPECT_GE(commands, GameArea::kInitialCommands);
    BindRows({"12"});
    GameArea second(&host);
    second.Init();
    // Initialising another board reuses the existing pieces and commands, so neither total moves.
    EXPECT_EQ(GameArea::MadeBlockCount(), pieces);
    EXPECT_EQ(GridCommandContainer::MadeCount(), commands);
    // A pooled piece comes back in play and goes back to the pool.
    const int free = GameArea::PooledBlockCount();
    LogicBlock* piece = second.GetFreeCapBlock();
    EXPECT_EQ(piece->area, &second);
    EXPECT_TRUE(piece->m_using);
    EXPECT_EQ(piece->element, E::None);
    EXPECT_EQ(GameArea::PooledBlockCount(), free - 1);
    // The piece has to be stored in a cell first, because MakeBlockFree finds it by coordinates.
    // Freeing then empties the cell and brings the pool back to its earlier size.
    second.m_blocks[0][0] = piece;
    second.MakeBlockFree(0, 0);
    EXPECT_EQ(second.GetBlock(0, 0), nullptr);
    EXPECT_EQ(GameArea::PooledBlockCount(), free);
}

// A piece that refuses to be freed stays out of the pool; its cell is emptied all the same.
class StubbornBlock : public LogicBlock {
public:
    // False tells the board that the piece was not freed. With refuse unset, it behaves like an
    // ordinary piece.
    bool MakeFree() override { return refuse ? false : LogicBlock::MakeFree(); }
    bool refuse = false;
};

TEST_F(BoardTest, APieceThatRefusesToBeFreedStaysOutOfThePool) {
    BindRows({"."});
    // This piece lives on the stack, not in the pool. It is destroyed before TearDown deletes the
    // board, so neither the pool nor the cell may still point to it by then.
    StubbornBlock stubborn;
    stubborn.refuse = true;
    board->m_blocks[0][0] = &stubborn;
    const int free = GameArea::PooledBlockCount();
    board->MakeBlockFree(0, 0);
    EXPECT_EQ(board->GetBlock(0, 0), nullptr);
    EXPECT_EQ(GameArea::PooledBlockCount(), free);
}

}  // namespace
