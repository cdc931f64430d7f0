// The headless controller's presentation answers: every request kept in the trace, each
// completion run on the game clock after its animation's length, and the top bar's displayed
// counts kept without a top bar.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../BoardTestSupport.h"
#include "../PlayTestSupport.h"
#include "ObstacleSimSupport.h"
#include "board/BoardSim.h"
#include "board/GameUitil.h"
#include "engine/json/Json.h"
#include "framework/tools/time/Timer.h"

namespace {

using boardtest::StageFromRows;
using engine::OrderedJson;
using obstacletest::Repeat;
using E = GameElements;

// Breaks a machine with presentation tracing on and checks the recorded flights, effects, sounds
// and redraws, as well as the counts shown in the target slots. Traced runs a whole script through
// BoardSim and returns the report. The timing test drives a TimedCore itself, frame by frame,
// because it needs animation lengths of its own and the time of each request. The last test calls
// two hosts directly, with slots outside and inside the range.
const boardtest::Rows kFull(11, std::string(9, '.'));

StageData MachineStage() {
    StageData s = StageFromRows(kFull);
    StageData::Machine m;
    m.point = {3, 4};
    s.Machines.Records().push_back(m);
    s.CollectTargets[1].target = E::Machine;
    s.CollectTargets[1].targetNum = 1;
    s.CollectTargets[2].target = E::Foam;
    // Twenty is more than the four Foam counted when the machine breaks, so the slot stays open
    // and a raised goal can be seen against a known start.
    s.CollectTargets[2].targetNum = 20;
    return s;
}

// The trace entries of one kind and name, in order.
std::vector<OrderedJson> Entries(const OrderedJson& j, const std::string& kind, const std::string& name) {
    std::vector<OrderedJson> out;
    for (const OrderedJson& r : j["presentation"]) {
        // Both fields are needed, since one name may appear under several kinds.
        if (r["kind"] == kind && r["name"] == name) out.push_back(r);
    }
    return out;
}

// Returns a pointer into j, or null if no slot has the element, so it holds only while j lives
// unchanged.
const OrderedJson* Slot(const OrderedJson& j, const std::string& element) {
    for (const OrderedJson& t : j["targets"]) {
        if (t["element"] == element) return &t;
    }
    return nullptr;
}

class PresentationTraceTest : public obstacletest::ObstacleSimTest {
protected:
    static OrderedJson Traced(const StageData& s, const std::string& script) {
        BoardSimOptions options;
        options.seed = 21;
        // The one option that differs from the base fixture's Run; it adds the presentation,
        // targets and gridRedraws parts to the report.
        options.trace = true;
        boardtest::CapturedLog log;
        const BoardSimResult r = BoardSim::Run(s, script, options);
        EXPECT_EQ(r.exitCode, 0) << r.error;
        EXPECT_EQ(log.Errors(), 0);
        BoardSim::ResetRunState();
        return OrderedJson::parse(r.output.empty() ? "{}" : r.output);
    }
};

TEST_F(PresentationTraceTest, ABrokenMachineIsTracedAndItsSlotsShowWhatWasCounted) {
    const OrderedJson j = Traced(MachineStage(), Repeat("hit 4 5 Bomb", 4));
    ASSERT_TRUE(j.contains("presentation"));

    const auto flights = Entries(j, "flight", "MachineCollect");
    ASSERT_EQ(flights.size(), 1u);
    // The hits went to (4, 5), but the flight starts from the anchor (3, 4).
    EXPECT_EQ(flights[0]["cell"], OrderedJson::parse(R"({"x":3,"y":4})"));
    // Slot 1 is the index in CollectTargets where MachineStage put the Machine target.
    EXPECT_EQ(flights[0]["at"], "slot 1");
    EXPECT_EQ(flights[0]["sprite"], GameUitil::GetElementImgStr(E::Machine, TBlockColor::None, 1));
    EXPECT_TRUE(flights[0].contains("position"));
    const auto effects = Entries(j, "effect", "Effect_Machine");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(Entries(j, "sound", "sound_eatmachine").size(), 1u);
    // The machine redraws its cell on each of its four hits.
    int anchorRedraws = 0;
    // Adds 1 for each redraw of the anchor cell, as the condition converts to 0 or 1.
    for (const OrderedJson& r : Entries(j, "redraw", "cell")) anchorRedraws += r["cell"]["x"] == 3 && r["cell"]["y"] == 4;
    // At least four, because other causes may redraw the same cell.
    EXPECT_GE(anchorRedraws, 4);
    EXPECT_EQ(j["gridRedraws"].get<int>(), static_cast<int>(Entries(j, "redraw", "cell").size()));

    // Every count that landed is shown; every foam laid raised the goal on display too.
    const OrderedJson* machine = Slot(j, "Machine");
    const OrderedJson* foam = Slot(j, "Foam");
    ASSERT_TRUE(machine && foam);
    EXPECT_EQ((*machine)["currentNum"], 1);
    // currentNum is what has been counted and temp_currentNum what is shown. They agree once the
    // flight has landed.
    EXPECT_EQ((*machine)["temp_currentNum"], 1);
    EXPECT_EQ((*foam)["currentNum"], 4);
    EXPECT_EQ((*foam)["temp_currentNum"], 4);
    EXPECT_GT((*foam)["targetNum"].get<int>(), 20);
    EXPECT_EQ((*foam)["temp_targetNum"], (*foam)["targetNum"]);
}

TEST_F(PresentationTraceTest, WithoutTraceTheReportHasNoTraceParts) {
    // The trace option keeps its default here, and one hit is enough because the test only asks
    // which parts the report has.
    BoardSimOptions options;
    options.seed = 21;
    const BoardSimResult r = BoardSim::Run(MachineStage(), "hit 4 5 Bomb\n", options);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    const OrderedJson j = OrderedJson::parse(r.output);
    EXPECT_FALSE(j.contains("presentation"));
    EXPECT_FALSE(j.contains("targets"));
    EXPECT_FALSE(j.contains("gridRedraws"));
}

// A controller whose animations have the lengths given.
class TimedCore : public GameLogicCore {
public:
    // Keyed by animation name. A name without an entry lasts 0 seconds, so a test sets just the
    // length it measures.
    std::map<std::string, float> lengths;
    float AnimationDuration(const std::string& name) override {
        const auto it = lengths.find(name);
        return it == lengths.end() ? 0.0f : it->second;
    }
};

TEST_F(PresentationTraceTest, ACompletionWaitsForItsAnimationsLengthOnTheGameClock) {
    struct Case {
        float length;
    };
    for (const Case c : {Case{0.0f}, Case{0.5f}, Case{1.25f}}) {
        SCOPED_TRACE(c.length);
        // This test drives the core itself and not through BoardSim::Run, so it resets the state
        // before each length.
        BoardSim::ResetRunState();
        TimedCore core;
        core.lengths["MachineCollect"] = c.length;
        // Switched on before Init, so that requests made during Init can be traced too.
        core.TracePresentation(true);
        const StageData s = MachineStage();
        ASSERT_TRUE(core.Init(s, 21));
        BoardSim::Frame(core, 1.0f / 60.0f);
        for (int i = 0; i < 4; ++i) {
            core.Board()
                .CreateEatCommand(Position(4, 5), Position::UnAvailablePos.GetMegaPosition(), E::None)
                .SetHitBy(HitType::Bomb)
                .Start();
            // Lets the board come to rest between hits. After the fourth this includes the
            // flight's landing, as the FlightsInAir check below confirms.
            ASSERT_TRUE(BoardSim::RunUntilStill(core, 1.0f / 60.0f));
        }
        // -1 means not seen. If either request is missing from the trace, the ASSERT_GE checks
        // below fail before the difference is used.
        float flown = -1.0f;
        float landed = -1.0f;
        for (const GameLogicCore::PresentationRequest& r : core.PresentationTrace()) {
            if (r.kind == "flight" && r.name == "MachineCollect") flown = r.time;
            if (r.kind == "collect" && r.name == "arrived" && r.at == "slot 1") landed = r.time;
        }
        ASSERT_GE(flown, 0.0f);
        ASSERT_GE(landed, 0.0f);
        // The landing runs in the first frame at or past the length.
        EXPECT_GE(landed - flown, c.length - 1e-4f);
        // For a length of 0.5 the landing must come between about 0.4999 and 0.5168 s after the
        // flight starts: one frame of delay plus a small rounding margin.
        EXPECT_LT(landed - flown, c.length + 1.0f / 60.0f + 1e-4f);
        EXPECT_EQ(core.Board().CollectTargets[1].temp_currentNum, 1);
        EXPECT_EQ(core.FlightsInAir(), 0);
    }
}

TEST_F(PresentationTraceTest, ASlotOutsideTheTopBarIsIgnoredWithOneErrorLine) {
    GameLogicCore core;
    StandaloneBoardHost standalone;
    const StageData s = MachineStage();
    ASSERT_TRUE(core.Init(s, 21));
    // Both hosts are called through the base type, so one loop holds them to the same rule.
    const std::vector<BoardHost*> hosts = {&core, &standalone};
    for (BoardHost* host : hosts) {
        for (const int index : {-1, 4}) {
            boardtest::CapturedLog log;
            host->RefreshCollectTarget(index, true);
            host->RefreshCollectTarget(index, false);
            // One error line from the true call and one from the false call.
            EXPECT_EQ(log.Errors(), 2) << index;
        }
    }
    // The refused calls left no mark: shown and real numbers still agree in all slots.
    for (const StageData::CollectItem& t : core.Board().CollectTargets) {
        EXPECT_EQ(t.temp_currentNum, t.currentNum);
        EXPECT_EQ(t.temp_targetNum, t.targetNum);
    }
    // A slot in range moves the displayed counts of the board in play.
    standalone.RefreshCollectTarget(1, true);
    // false raises the displayed goal, 20 to 21, while true above raises the displayed count, 0 to
    // 1. Both reach core's board although the call goes to standalone.
    standalone.RefreshCollectTarget(2, false);
    EXPECT_EQ(core.Board().CollectTargets[1].temp_currentNum, 1);
    EXPECT_EQ(core.Board().CollectTargets[2].temp_targetNum, 21);
    standalone.ProcessGridSprites(1, 1);
    // The standalone host counts the redraw request.
    EXPECT_EQ(standalone.gridSpriteRedraws, 1);
}

}  // namespace
