// The game flow and the level's result: the end bonus and the win settlement, running out of
// steps with the offer, the real loss and its counters, added steps, the dead-board reshuffle
// and the skip button.

#include <climits>

#include "tests/game/support/CollectElementTestSupport.h"
#include "tests/game/support/GameTestSupport.h"
#include "events/collectelement/CollectElementManager.h"
#include "player/LocalUser.h"
#include "presentation/agile/AgileManager.h"
#include "services/VerovArozizizAnalytics.h"

namespace {

using E = GameElements;

// Drives whole levels through the flow states and checks what the level leaves behind: balance,
// stored counters, windows, sounds and result. Most tests start a stage, force its goal or its
// last step through the fixture, call CheckStageFinish() and run frames until a flow state or a
// result appears. The order matters, since CheckStageFinish() judges the board as it stands and
// the later states advance only as frames run. Flights and sounds are read from records kept by
// the managers, so a test can check them after the event.
class FlowTest : public gametest::LevelTest {};

// Follows the win from the goal to the settlement. The board is given its specials and its left
// steps after the start but before the goal is met, so the bonus begins from known numbers and the
// reward can be worked out exactly.
TEST_F(FlowTest, AWinPaysTheRewardAndRunsTheEndBonus) {
    struct Case {
        const char* name;
        boardtest::Rows rows;
        StageData::StageDifficuty difficulty;
        int specials;
        int stepsLeft;
        int baseReward;
        // The smaller of the left steps and the plain pieces, as each flight uses one of both. The
        // second case has four cells, one taken by a special, so its 7 steps get only 3 flights.
        int flights;
    };
    const std::vector<Case> cases = {
        {"hard stage, more plain pieces than steps", boardtest::Rows(11, "........."), StageData::StageDifficuty::Hard, 2, 5, 100, 5},
        {"normal stage, fewer plain pieces than steps", boardtest::Rows(1, "...."), StageData::StageDifficuty::Normal, 1, 7, 20, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework sets the fixture up once for the whole test, so each case calls SetUp()
        // and TearDown() itself. Without them the balance, the play records and the stored stage
        // of the first case would run into the second.
        SetUp();
        StageData s = boardtest::StageFromRows(c.rows, 1);
        s.Difficuty = c.difficulty;
        ASSERT_TRUE(Start(s));
        int placed = 0;
        for (int x = BoardArea::BlockXStart; x <= BoardArea::BlockXEnd && placed < c.specials; ++x) {
            // Cells without a piece are passed over, so the loop goes along the row until the
            // wanted number of specials stands. Odd columns get a line piece and even ones a bomb,
            // which puts both kinds on the board when two are placed.
            if (LogicBlock* p = Board().GetBlock(x, BoardArea::BlockYStart)) {
                p->SetElement(x % 2 ? E::LineVertical : E::Bomb, false);
                p->color = TBlockColor::None;
                ++placed;
            }
        }
        Board().LeftSteps(c.stepsLeft);
        int stageChanges = 0;
        const MessageCenter::Message listener(&stageChanges, "FlowTest", [&stageChanges](const MessageCenter::Values&) { ++stageChanges; });
        MessageCenter::AddListener("ON_STAGE_NUMBER_CHANGE", listener);
        ReachGoal();
        logic->CheckStageFinish();
        EXPECT_EQ(Flow(), TGameFlow::EGameState_SugarCrushAnim);

        // Each bonus flight takes a step as it starts.
        std::vector<int> stepsAtFlightStarts;
        // The condition also takes a snapshot: on the first frame in EndEatingSpecial that has
        // flights on record, it copies their start times in whole milliseconds. The empty check
        // keeps later frames from adding the same flights again.
        ASSERT_TRUE(RunUntil([&] {
            if (Flow() == TGameFlow::EGameState_EndEatingSpecial && stepsAtFlightStarts.empty()) {
                for (const AgileManager::PlayRecord& r : AgileManager::Plays()) {
                    if (r.agile == "PreGameItem") stepsAtFlightStarts.push_back(static_cast<int>(r.startTime * 1000.0f));
                }
            }
            return Flow() == TGameFlow::EGameState_WaittingUserAction;
        }));
        MessageCenter::RemoveListener("ON_STAGE_NUMBER_CHANGE", listener);
        ASSERT_EQ(static_cast<int>(stepsAtFlightStarts.size()), c.flights);
        // Start times were cut to whole milliseconds, so two flights 0.2 s apart may differ by 199
        // or 201; the tolerance of 2 covers that.
        for (std::size_t i = 1; i < stepsAtFlightStarts.size(); ++i) {
            EXPECT_NEAR(stepsAtFlightStarts[i] - stepsAtFlightStarts[i - 1], 200, 2);  // StepRewardInterval 0.2
        }
        // Steps that found no plain piece stay on the counter: 5 - 5 leaves 0 in the first case, 7
        // - 3 leaves 4 in the second.
        EXPECT_EQ(Board().leftSteps, c.stepsLeft - c.flights);

        // Every left step pays three, flown or not, and so does each special placed beforehand.
        // The first case gives 3 * (2 + 5) = 21 on top of 100, so 121; the second 3 * (1 + 7) = 24
        // on top of 20, so 44.
        const int extra = 3 * (c.specials + c.stepsLeft);
        EXPECT_EQ(logic->GetExtraRewardCoin(), extra);
        EXPECT_EQ(logic->GetFinishRewardCoin(), c.baseReward + extra);
        EXPECT_EQ(DB::GetInt("UserMoney"), c.baseReward + extra);
        EXPECT_EQ(DB::GetInt("UserCoin"), 1);
        EXPECT_EQ(DB::GetInt("AvailabeStage"), 2);
        EXPECT_EQ(VerovArozizizAnalytics::PendingUserProperties().at("curr_level"), engine::AnalyticsValue(std::int64_t{2}))
            << "the passed stage's user property waits for the next commit";
        EXPECT_EQ(stageChanges, 1);
        EXPECT_EQ(logic->GetLevelResult(), GameLogic::LevelResult::Win);
        ASSERT_FALSE(UIWindows::Pops().empty());
        EXPECT_EQ(UIWindows::Pops().back().window, "UIGameWin");
        EXPECT_EQ(UIWindows::Pops().back().slot, 5);
        // Every special fired: none is left standing.
        for (int x = BoardArea::BlockXStart; x <= BoardArea::BlockXEnd; ++x) {
            for (int y = BoardArea::BlockYStart; y <= BoardArea::BlockYEnd; ++y) {
                const LogicBlock* p = Board().GetBlock(x, y);
                EXPECT_FALSE(p && GameRule::IsBomb(p->element)) << x << "," << y;
            }
        }
        TearDown();
    }
}

// Each bonus flight sounds once as it starts. A piece that counts for the collect-element event
// (every plain block while the fly-bomb kind runs) becomes a fly bomb and, as its flight lands,
// shows the event's reward at its cell.
TEST_F(FlowTest, EachBonusFlightSoundsOnceAndACountingPieceShowsTheEventsReward) {
    for (const bool event : {false, true}) {
        SCOPED_TRACE(event ? "fly-bomb event" : "no event");
        SetUp();
        const auto collect = collect_test::Event::FlyBomb(event);
        ASSERT_TRUE(Start(FullStage(1)));
        Board().LeftSteps(4);
        ReachGoal();
        logic->CheckStageFinish();
        std::vector<engine::Vector3> flightsFrom;
        std::vector<E> made;
        // The specials are collected in the same frame as the flights because they fire soon
        // after; once the flow waits for the user, the board no longer shows what the flights
        // made.
        ASSERT_TRUE(RunUntil([&] {
            if (Flow() == TGameFlow::EGameState_EndEatingSpecial && flightsFrom.empty()) {
                for (const AgileManager::PlayRecord& r : AgileManager::Plays()) {
                    if (r.agile == "PreGameItem") flightsFrom.push_back(r.from);
                }
                for (int x = BoardArea::BlockXStart; x <= BoardArea::BlockXEnd; ++x) {
                    for (int y = BoardArea::BlockYStart; y <= BoardArea::BlockYEnd; ++y) {
                        const LogicBlock* p = Board().GetBlock(x, y);
                        if (p && GameRule::IsBomb(p->element)) made.push_back(p->element);
                    }
                }
            }
            return Flow() == TGameFlow::EGameState_WaittingUserAction;
        }));
        ASSERT_EQ(flightsFrom.size(), 4u);
        EXPECT_EQ(Played("sound_step_reward"), 4);
        const std::vector<CollectElementManager::Popup>& shown = CollectElementManager::popups;
        ASSERT_EQ(shown.size(), event ? 4u : 0u);
        // Rewards are matched to flights by index, so this checks their order as well as their
        // cells: reward i must stand exactly where flight i was recorded as starting.
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(logic->GetTransPos(shown[i].cell.x, shown[i].cell.y), flightsFrom[i]) << "flight " << i;
            EXPECT_EQ(shown[i].text, "+1");
        }
        // Four steps left, one piece each, credited at the won end.
        EXPECT_EQ(collect->manager->GetCurrentExp(), event ? 4 : 0);
        // Only the event fixes the kind of special, so without it the kinds are left unchecked.
        if (event) {
            EXPECT_EQ(made, std::vector<E>(4, E::FlyBomb));
        }
        TearDown();
    }
}

// A stage with more steps than any reward can pay: the end bonus pays the largest balance. (Four
// cells keep the bonus to four flights.)
TEST_F(FlowTest, AHugeStepCountPaysTheLargestBalanceAtTheWin) {
    // At three a step, 800000000 steps would pay 2400000000, above the int limit of 2147483647.
    // The check below divides INT_MAX instead of multiplying the steps, which would overflow in
    // the test itself.
    StageData s = boardtest::StageFromRows(boardtest::Rows(1, "...."), 40);
    s.TotalStep = 800000000;
    ASSERT_TRUE(Start(s));
    ASSERT_GT(Board().leftSteps, INT_MAX / 3) << "three money a step passes the largest balance";
    ReachGoal();
    logic->CheckStageFinish();
    ASSERT_TRUE(RunUntil([this] { return Flow() == TGameFlow::EGameState_WaittingUserAction; }));
    EXPECT_EQ(logic->GetLevelResult(), GameLogic::LevelResult::Win);
    EXPECT_EQ(logic->GetExtraRewardCoin(), INT_MAX);
    // The base reward comes on top of an extra that is already at the limit, so this sum must stop
    // at INT_MAX too instead of wrapping to a negative number.
    EXPECT_EQ(logic->GetFinishRewardCoin(), INT_MAX);
    EXPECT_EQ(DB::GetInt("UserMoney"), INT_MAX);
}

// A win with many steps left on a full board whose cells never refill: the bonus specials,
// flying bombs among them, clear the board, and planes left with nothing to hit must not hold
// the level. It settles within two minutes of game time with every left step paid.
TEST_F(FlowTest, AWinWithManyStepsLeftOnAFullBoardSettles) {
    // 120 steps are more than the 99 cells of a nine by eleven board, so some steps cannot get a
    // piece of their own. All are still paid: 20 + 180 = 200 for 60 steps and 20 + 360 = 380 for
    // 120.
    for (const int steps : {60, 120}) {
        SCOPED_TRACE(steps);
        SetUp();
        ASSERT_TRUE(Start(FullStage(1)));
        Board().LeftSteps(steps);
        ReachGoal();
        logic->CheckStageFinish();
        ASSERT_TRUE(RunUntil([this] { return logic->HasResult(); }, static_cast<int>(120.0f / kDt)))
            << "flow " << static_cast<int>(Flow()) << ", animations playing " << AgileManager::IsPlaying();
        EXPECT_EQ(logic->GetLevelResult(), GameLogic::LevelResult::Win);
        // Guards the test's own purpose: if no flying bomb was launched, settling in time would
        // say nothing about planes without a target.
        EXPECT_FALSE(logic->FlyBombs().Launches().empty()) << "the bonus launched no flying bomb";
        EXPECT_EQ(logic->GetExtraRewardCoin(), 3 * steps);
        EXPECT_EQ(logic->GetFinishRewardCoin(), 20 + 3 * steps);
        EXPECT_EQ(DB::GetInt("UserMoney"), 20 + 3 * steps);
        for (int x = BoardArea::BlockXStart; x <= BoardArea::BlockXEnd; ++x) {
            for (int y = BoardArea::BlockYStart; y <= BoardArea::BlockYEnd; ++y) {
                const LogicBlock* p = Board().GetBlock(x, y);
                EXPECT_FALSE(p && GameRule::IsBomb(p->element)) << x << "," << y;
            }
        }
        TearDown();
    }
}

// Running out of steps is not yet a loss. The fail state holds for 0.6 s, then the step offer
// opens with no result set, and only declining it settles the level as a loss and raises the fail
// count.
TEST_F(FlowTest, OutOfStepsOffersStepsThenDeclineLosesForReal) {
    ASSERT_TRUE(Start(FullStage(1)));
    RunOutOfSteps();
    logic->CheckStageFinish();
    ASSERT_EQ(Flow(), TGameFlow::EGameState_GameFaile);
    EXPECT_EQ(logic->GetFailReason(), TGameFailReason::StepLimit);
    const float failedAt = Timer::s_currentGameTime;
    ASSERT_TRUE(RunUntil([this] { return Flow() == TGameFlow::EGameState_WaittingUserAction; }));
    EXPECT_GE(Timer::s_currentGameTime - failedAt, 0.6f);
    EXPECT_LT(Timer::s_currentGameTime - failedAt, 0.6f + 2 * kDt);
    EXPECT_TRUE(Popped("UIStepLimit"));
    EXPECT_EQ(UIWindows::Current(), "UIAddStep");
    EXPECT_EQ(Played("sound_gamefaild"), 1);
    ASSERT_NE(FindEvent("out_of_step"), nullptr);
    EXPECT_FALSE(logic->HasResult());

    ASSERT_TRUE(UIAddStep::Decline());
    ASSERT_TRUE(RunUntil([this] { return logic->HasResult(); }));
    EXPECT_EQ(logic->GetLevelResult(), GameLogic::LevelResult::Loss);
    EXPECT_EQ(Flow(), TGameFlow::EGameState_WaittingUserAction);
    EXPECT_EQ(DB::GetInt("SameStageFailCount"), 1);
    EXPECT_EQ(UIWindows::Pops().back().window, "UIStage");
    EXPECT_FALSE(HeartManager::tookOnEntry == false && HeartManager::hearts == 5);  // the heart stays spent
}

TEST_F(FlowTest, TheThirdLossInARowOffersTheRecommendedBoosterOnce) {
    LocalUser::Current()->AvailabeStage = 10;
    GameUserItemManager::AddItem(GameItem::ItemPreGame_Bomb, 1, 0, "test");
    ASSERT_TRUE(Start(FullStage(10)));
    std::vector<std::string> offers;
    for (int loss = 1; loss <= 4; ++loss) {
        RunOutOfSteps();
        logic->CheckStageFinish();
        ASSERT_TRUE(RunUntil([this] { return UIWindows::Current() == "UIAddStep"; }));
        ASSERT_TRUE(UIAddStep::Decline());
        ASSERT_TRUE(RunUntil([this] { return logic->HasResult(); }));
        offers.push_back(UIWindows::Pops().back().window);
        EXPECT_EQ(DB::GetInt("SameStageFailCount"), loss);
        if (loss < 4) {
            // UIStage::Retry() is tried first; when it returns false, as it may after the booster
            // offer, the open window is closed and the level restarted in place. The comma drops
            // the result of CloseCurrent(), so the assertion rests on RetryInPlace(). The fail
            // count must survive each restart.
            ASSERT_TRUE(UIStage::Retry() || (UIWindows::CloseCurrent(), logic->RetryInPlace()));
            Frame();
        }
    }
    EXPECT_EQ(offers, (std::vector<std::string>{"UIStage", "UIStage", "UIRecommedBooster", "UIStage"}));
    EXPECT_EQ(DB::GetInt("LastRecommedLevel"), 10);
}

TEST_F(FlowTest, AddedStepsCountTowardTheStoredTotalAndAWinClearsIt) {
    ASSERT_TRUE(Start(FullStage(1)));
    std::vector<int> stored;
    for (int pack = 0; pack < 2; ++pack) {
        RunOutOfSteps();
        logic->CheckStageFinish();
        ASSERT_TRUE(RunUntil([this] { return UIWindows::Current() == "UIAddStep"; }));
        ASSERT_TRUE(UIAddStep::Buy(5, false));
        EXPECT_EQ(Flow(), TGameFlow::EGameState_Playing);
        EXPECT_EQ(Board().leftSteps, 5);
        // The counter shows the added steps only when their flight lands.
        EXPECT_TRUE(UIGameTop::m_lockStepNum);
        ASSERT_TRUE(RunUntil([] { return !UIGameTop::m_lockStepNum; }));
        stored.push_back(DB::GetInt("TotalAddStepCount"));
    }
    // The stored total runs one above the steps bought: 5 gives 6 and 10 gives 11, while
    // TotalAddStep() reports the plain 10.
    EXPECT_EQ(stored, (std::vector<int>{6, 11}));
    EXPECT_EQ(logic->TotalAddStep(), 10);
    ReachGoal();
    ASSERT_TRUE(Settle());
    logic->CheckStageFinish();
    ASSERT_TRUE(RunUntil([this] { return logic->HasResult(); }));
    EXPECT_EQ(logic->GetLevelResult(), GameLogic::LevelResult::Win);
    EXPECT_EQ(DB::GetInt("TotalAddStepCount"), 0);
}

TEST_F(FlowTest, TheSkipButtonEndsTheBonusInTheSettlementAtOnce) {
    ASSERT_TRUE(Start(FullStage(1)));
    Board().LeftSteps(15);
    ReachGoal();
    logic->CheckStageFinish();
    ASSERT_TRUE(RunUntil([this] { return Flow() == TGameFlow::EGameState_EndStepRewarding; }));
    Frame();  // the bonus counts its steps and its flights start
    ASSERT_TRUE(UIQuickEnd::Shown());
    ASSERT_TRUE(UIQuickEnd::Press());
    // Press() only moves the flow to End; the settlement itself runs in the next frame, so the
    // result is read after Frame().
    EXPECT_EQ(Flow(), TGameFlow::EGameState_End);
    EXPECT_TRUE(logic->QuickEnding());
    Frame();
    EXPECT_EQ(Flow(), TGameFlow::EGameState_WaittingUserAction);
    EXPECT_EQ(logic->GetLevelResult(), GameLogic::LevelResult::Win);
    EXPECT_EQ(logic->GetExtraRewardCoin() % 3, 0);
    // The 15 left steps alone pay 15 * 3 = 45. The check is a lower bound in multiples of three,
    // not an exact sum.
    EXPECT_GE(logic->GetExtraRewardCoin(), 45);
}

TEST_F(FlowTest, ADeadBoardPausesThenReshufflesAndPlaysOnWithItsSteps) {
    ASSERT_TRUE(Start(FullStage(1)));
    ASSERT_TRUE(Settle());
    // Four colours in a pattern that leaves no swap making three in a line.
    const TBlockColor colours[] = {TBlockColor::Color1, TBlockColor::Color2, TBlockColor::Color3, TBlockColor::Color4};
    // Colours run along the diagonals, so a row reads 1 2 3 4 1. Swapping (0, 0) with (1, 0) puts
    // colour 2 beside the colour 2 at (0, 1), but (0, 2) holds colour 3, so the line stops at two.
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 11; ++y) {
            if (LogicBlock* p = Board().GetBlock(x, y)) p->color = colours[(x + y) % 4];
        }
    }
    ASSERT_FALSE(logic->Help(false)) << "the pattern still holds a move";
    // The pieces were recoloured by hand, so the answer the flow acts on is set by hand as well;
    // the next frame then enters the reshuffle.
    logic->m_help = ExchangeReslut::UnAvailableResult;
    const int steps = Board().leftSteps;
    Frame();
    ASSERT_EQ(Flow(), TGameFlow::EGameState_ResortAnim);
    const float deadAt = Timer::s_currentGameTime;
    ASSERT_TRUE(RunUntil([this] { return Flow() == TGameFlow::EGameState_EffectTime; }));
    EXPECT_NEAR(Timer::s_currentGameTime - deadAt, 1.0f, 2 * kDt);  // ShowNoPossibleExhangeTextTime
    ASSERT_TRUE(RunUntil([this] { return Flow() == TGameFlow::EGameState_Playing; }));
    EXPECT_EQ(Played("sound_restore"), 1);
    EXPECT_TRUE(logic->Help(false));
    EXPECT_EQ(Board().leftSteps, steps);
    EXPECT_EQ(logic->ResortCount(), 1);
}

TEST_F(FlowTest, ADeadBoardWhoseGoalIsMetWinsWithoutAReshuffle) {
    ASSERT_TRUE(Start(FullStage(1)));
    ASSERT_TRUE(Settle());
    const TBlockColor colours[] = {TBlockColor::Color1, TBlockColor::Color2, TBlockColor::Color3, TBlockColor::Color4};
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 11; ++y) {
            if (LogicBlock* p = Board().GetBlock(x, y)) p->color = colours[(x + y) % 4];
        }
    }
    ASSERT_FALSE(logic->Help(false));
    logic->m_help = ExchangeReslut::UnAvailableResult;
    // The last target was just met and its icon is still flying to the top bar: the stage check
    // waits for the landing, and the dead board must wait with it.
    ReachGoal();
    logic->SetNeedCheckStage();
    // The length is set before Play() so that the icon stays in the air through the three frames
    // below, and the assertion after it makes sure the wait is really being tested.
    AgileManager::SetLength("CollectElement", 0.5f);
    AgileManager::Mode1("CollectElement").Play();
    ASSERT_TRUE(AgileManager::IsPlaying());
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(Flow(), TGameFlow::EGameState_Playing) << "no reshuffle while the win is pending";
    // Stops at the first state other than Playing, so a reshuffle that came before the win would
    // be caught here as ResortAnim.
    ASSERT_TRUE(RunUntil([this] { return Flow() != TGameFlow::EGameState_Playing; }, 600));
    EXPECT_EQ(Flow(), TGameFlow::EGameState_SugarCrushAnim);
    EXPECT_EQ(logic->ResortCount(), 0);
}

TEST_F(FlowTest, TheReshuffleBoosterIsRefusedOnceTheLevelHasItsResult) {
    ASSERT_TRUE(Start(FullStage(1)));
    ASSERT_TRUE(Settle());
    RunOutOfSteps();
    logic->CheckStageFinish();
    // The refusal must also leave the flow alone: a reshuffle started now would replace the fail
    // state and the step offer that follows it.
    EXPECT_FALSE(logic->PlayAutoResortEffect());
    EXPECT_EQ(Flow(), TGameFlow::EGameState_GameFaile);
}

TEST(PlayTimeTest, PlayTimeIsRoundedForTheReports) {
    // A full ten moves up to the next one, so 10 gives 20, and 285 gives 290. Near the top the
    // rule changes: 295 stays 295 and 400 is reported as 300. A negative time gives 0, not 10.
    const std::vector<std::pair<int, int>> cases = {{0, 10}, {10, 20}, {125, 130}, {285, 290}, {295, 295}, {400, 300}, {-1, 0}};
    for (const auto& [seconds, reported] : cases) EXPECT_EQ(GameLogic::PlayTimeBucket(seconds), reported) << seconds;
}

}  // namespace
