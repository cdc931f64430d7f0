// The tutorial records and the tutorial director: reading the records (defaults, bad records
// dropped one by one), selecting a record per trigger type, the prepare/start/end protocol with
// its callbacks, and the finished list in the store.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/bundles/GameBundleManager.h"
#include "framework/data/DB.h"
#include "shell/FtueManager.h"

namespace {

using FTUE = FtueData::FTUE;
using Type = FTUE::TriggerType;
using State = FtueManager::FtueState;

// Records what the manager asks of the overlay.
class RecordingAdapter : public FtueManager::IFtueAdapter {
public:
    // The calls are kept in order, so a test compares the whole exchange with the overlay as one
    // list.
    std::vector<std::string> calls;
    int dataId = 0;
    void SetData(const FTUE& data) override {
        dataId = data.id;
        calls.push_back("SetData");
    }
    void Start() override { calls.push_back("Start"); }
    void End() override { calls.push_back("End"); }
    // The object count becomes part of the entry, so an event with one object is recorded as
    // "Event1".
    void OnEventTrigger(const FtueManager::Objects& o) override { calls.push_back("Event" + std::to_string(o.size())); }
    // The adapter agrees to everything, so a false answer from FtueManager::IsFtueObj must come
    // from the manager itself.
    bool IsFtueObj(const FtueManager::Objects&) override { return true; }
    void ContinuePauseFtue() override { calls.push_back("Continue"); }
    engine::Camera* GetCamera() override { return nullptr; }
    bool IsAction(FTUE::ContinueType) override { return true; }
};

// Makes a small complete record: one step with one text, and for the rest the defaults, among them
// dimension 1. A test then sets just the condition fields that its trigger compares.
FTUE Record(int id, Type type) {
    FTUE f;
    f.id = id;
    f.condition.type = type;
    FTUE::Item step;
    step.contents.push_back({"Ftue_" + std::to_string(id), 0.0f});
    f.items.push_back(step);
    return f;
}

class FtueManagerTest : public ::testing::Test {
protected:
    // The store is opened and the class-wide state reset before the manager is made, because the
    // first manager of a run reads the finished list from the store.
    void SetUp() override {
        engine::PlayerPrefs::OpenInMemory();
        FtueManager::ResetClassWide();
        // Only error lines are collected. The sink captures this, so TearDown has to replace it
        // before the fixture is gone.
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
        manager = std::make_unique<FtueManager>();
        // Stage and window triggers are refused until their data count as loaded; the flags are
        // set by hand because the tests install records directly.
        FtueManager::LoadedMapData = true;
        FtueManager::LoadedStageData = true;
    }
    void TearDown() override {
        manager.reset();
        FtueManager::ResetClassWide();
        engine::Log::SetSink({});
    }
    // The records go in as objects and bypass the JSON parser, so its checks do not apply to them.
    void Install(std::vector<FTUE> records) {
        FtueData data;
        data.ftues = std::move(records);
        FtueManager::AppendData(std::move(data), "test");
    }
    // Looks for a part of a line among the errors collected since the list was last cleared.
    bool Logged(const std::string& text) const {
        for (const std::string& e : errors)
            if (e.find(text) != std::string::npos) return true;
        return false;
    }

    std::unique_ptr<FtueManager> manager;
    RecordingAdapter adapter;
    std::vector<std::string> errors;
};

TEST_F(FtueManagerTest, NewRecordsHoldTheirDefaults) {
    const FtueData data = FtueData::Parse(R"({"ftues":[{"id":4,"items":[{"contents":[{"key":"k"}],
        "action":{"lightObjPaths":[{"gameX":3}]}}]}]})", "test");
    ASSERT_EQ(data.ftues.size(), 1u);
    const FTUE& f = data.ftues[0];
    // A record that names no dimension applies to dimension 1, not to all of them.
    EXPECT_EQ(f.condition.dimensions, std::vector<int>{1});
    EXPECT_EQ(f.condition.type, Type::None);
    const FTUE::Action::LightObj& target = f.items[0].action.lightObjPaths[0];
    EXPECT_EQ(target.gameX, FTUE::GameX{3});
    EXPECT_EQ(target.gameY, FTUE::GameY::None);
    // Both coordinates are needed: here gameX is 3 but gameY stays None, so there is no position.
    EXPECT_FALSE(target.HasGameXY());
    EXPECT_FALSE(f.items[0].view.IsEmpty());  // scale (1, 1, 1)
    FTUE::ViewData zero;
    // The scale is all that keeps a fresh view from being empty; once it is cleared, IsEmpty turns
    // true.
    zero.scale = {};
    EXPECT_TRUE(zero.IsEmpty());
}

TEST_F(FtueManagerTest, BadRecordsAreDroppedOneByOne) {
    // Each bad record breaks one rule: an unknown type, no texts, gameX 9, gameY 11, fingerTo 5,
    // items that are not an array, a repeated id, or fingerOrder 11. Id 9 shows that lightMode 4
    // and continueType 3 are still accepted.
    const FtueData data = FtueData::Parse(R"({"ftues":[
        {"id":1,"items":[{"contents":[{"key":"a"}]}]},
        {"id":2,"condition":{"type":9},"items":[{"contents":[{"key":"a"}]}]},
        {"id":3,"items":[{"contents":[]}]},
        {"id":4,"items":[{"contents":[{"key":"a"}],"action":{"lightObjPaths":[{"gameX":9,"gameY":0}]}}]},
        {"id":5,"items":[{"contents":[{"key":"a"}],"action":{"lightObjPaths":[{"gameX":0,"gameY":11}]}}]},
        {"id":6,"items":[{"contents":[{"key":"a"}],"action":{"fingerTo":5}}]},
        {"id":7,"items":"none"},
        {"id":1,"items":[{"contents":[{"key":"b"}]}]},
        {"id":8,"items":[{"contents":[{"key":"a"}],"action":{"lightObjPaths":[{"fingerOrder":11}]}}]},
        {"id":9,"items":[{"contents":[{"key":"a"}],"action":{"lightMode":4,"continueType":3}}]}
    ]})", "MapFtueData");
    ASSERT_EQ(data.ftues.size(), 2u);
    EXPECT_EQ(data.ftues[0].id, 1);
    EXPECT_EQ(data.ftues[0].items[0].contents[0].key, "a");  // the first id 1 wins
    EXPECT_EQ(data.ftues[1].id, 9);
    // Ten records went in and two stayed, so the eight errors mean one line for each dropped
    // record.
    EXPECT_EQ(errors.size(), 8u);
    // The log counts records and steps from zero, so id 3, the third in the list, is record 2.
    EXPECT_TRUE(Logged("MapFtueData record 2 (id 3) dropped: step 0: no texts"));

    errors.clear();
    // These texts fail as a whole: empty, a root that is not an object, "ftues" that is not an
    // array, and invalid JSON. Each must give an empty result and one error, with no exception
    // reaching the caller.
    for (const char* text : {"", "[]", "{\"ftues\":3}", "not json"}) EXPECT_TRUE(FtueData::Parse(text, "x").ftues.empty());
    EXPECT_EQ(errors.size(), 4u);
}

TEST_F(FtueManagerTest, TriggerSelectsByTypeAndFields) {
    FTUE show = Record(10, Type::ShowUI);
    show.condition.showUI = "UIShop";
    FTUE hide = Record(11, Type::HideUI);
    hide.condition.hideUI = "UIShop";
    FTUE stage = Record(12, Type::GameStart);
    stage.condition.stage = 3;
    // A trigger's dimension has to be one of the listed ones, so 2 is accepted below and 3 is
    // refused.
    stage.condition.dimensions = {1, 2};
    FTUE build = Record(13, Type::BuildFinished);
    build.condition.furnitureId = 40;
    FTUE hud = Record(14, Type::ShowHUD);
    hud.condition.name = "OpenTeam";
    hud.condition.stage = 8;
    FTUE room = Record(15, Type::ActiveRoom);
    Install({show, hide, stage, build, hud, room});

    const auto yes = [] { return true; };
    struct Case {
        const char* what;
        // The trigger is held as a function so that it runs in its own turn of the loop, after the
        // previous case's record has been dropped.
        std::function<bool()> trigger;
        int id;  // 0: refused
    };
    const Case cases[] = {
        {"ShowUI match, stage not compared", [] { return FtueManager::Prepare().ShowUI("UIShop").Stage(99).Trigger(Type::ShowUI); }, 10},
        {"ShowUI other window", [] { return FtueManager::Prepare().ShowUI("UIMail").Trigger(Type::ShowUI); }, 0},
        {"HideUI match", [] { return FtueManager::Prepare().HideUI("UIShop").Trigger(Type::HideUI); }, 11},
        {"GameStart dimension 2", [] { return FtueManager::Prepare().Stage(3).Dimension(2).Trigger(Type::GameStart); }, 12},
        {"GameStart dimension 3", [] { return FtueManager::Prepare().Stage(3).Dimension(3).Trigger(Type::GameStart); }, 0},
        {"GameStart other stage", [] { return FtueManager::Prepare().Stage(4).Dimension(1).Trigger(Type::GameStart); }, 0},
        {"BuildFinished match", [] { return FtueManager::Prepare().Furniture(40).Trigger(Type::BuildFinished); }, 13},
        {"BuildFinished no furniture", [] { return FtueManager::Prepare().Trigger(Type::BuildFinished); }, 0},
        {"ShowHUD match", [yes] { return FtueManager::Prepare().Name("OpenTeam").Stage(8).Condition(yes).Trigger(Type::ShowHUD); }, 14},
        {"ShowHUD condition false", [] { return FtueManager::Prepare().Name("OpenTeam").Stage(8).Condition([] { return false; }).Trigger(Type::ShowHUD); }, 0},
        {"ShowHUD other stage", [yes] { return FtueManager::Prepare().Name("OpenTeam").Stage(7).Condition(yes).Trigger(Type::ShowHUD); }, 0},
        {"ShowHUD blank name", [yes] { return FtueManager::Prepare().Name(" ").Stage(8).Condition(yes).Trigger(Type::ShowHUD); }, 0},
        {"ActiveRoom never", [] { return FtueManager::Prepare().Trigger(Type::ActiveRoom); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.trigger(), c.id != 0);
        const FtueManager::FtuePrepare* p = FtueManager::Prepared();
        // A missing preparation and one without data both become 0, the same value that marks a
        // refused case in the table.
        EXPECT_EQ(p && p->Data() ? p->Data()->id : 0, c.id);
        EXPECT_EQ(FtueManager::GetState(), c.id ? State::Prepare : State::None);
        // A prepared record blocks every later trigger, so without this drop the cases after the
        // first match would all be refused.
        if (p) FtueManager::DropPrepared("next case");
    }
    // ShowHUD without a condition is an error and selects nothing.
    EXPECT_FALSE(FtueManager::Prepare().Name("OpenTeam").Stage(8).Trigger(Type::ShowHUD));
    // The logged text says that a tutorial triggered by ShowHud must call Condition to add a
    // condition. It is compared as it stands, so the two have to change together.
    EXPECT_TRUE(Logged("ShowHud触发的引导必须调用Condition添加条件"));
}

TEST_F(FtueManagerTest, TriggerRefusals) {
    FTUE stage = Record(1, Type::GameStart);
    stage.condition.stage = 1;
    FTUE show = Record(2, Type::ShowUI);
    show.condition.showUI = "UIShop";
    Install({stage, show});
    // The same request is refused under two different guards and accepted at the end, which shows
    // that the guards and not the request caused the refusals.
    const auto stageStart = [] { return FtueManager::Prepare().Stage(1).Dimension(1).Trigger(Type::GameStart); };

    FtueManager::LoadedStageData = false;
    EXPECT_FALSE(stageStart());
    // Each flag is restored before the next one is cleared, so every refusal has a single cause.
    FtueManager::LoadedStageData = true;
    FtueManager::LoadedMapData = false;
    EXPECT_FALSE(FtueManager::Prepare().ShowUI("UIShop").Trigger(Type::ShowUI));
    FtueManager::LoadedMapData = true;
    FtueManager::IsOpen = false;
    EXPECT_FALSE(stageStart());
    FtueManager::IsOpen = true;

    // A finished record is not selected; nor is a later one behind it.
    FtueManager::JumpFtue(2);
    EXPECT_FALSE(FtueManager::Prepare().ShowUI("UIShop").Trigger(Type::ShowUI));
    // A prepared tutorial blocks every other trigger, whatever its type.
    ASSERT_TRUE(stageStart());
    EXPECT_FALSE(FtueManager::Prepare().ShowUI("UIShop").Trigger(Type::ShowUI));
    // The refused trigger must leave the earlier preparation as it was, so record 1 is still the
    // one held.
    EXPECT_EQ(FtueManager::Prepared()->Data()->id, 1);
}

TEST_F(FtueManagerTest, OnlyTheFirstDueShowHudTutorialPrepares) {
    FTUE build = Record(1, Type::ShowHUD);
    build.condition.name = "BuildFurniture";
    build.condition.stage = 5;
    FTUE team = Record(2, Type::ShowHUD);
    team.condition.name = "OpenTeam";
    team.condition.stage = 5;
    FTUE gift = Record(3, Type::ShowHUD);
    gift.condition.name = "ShopDailyGift";
    gift.condition.stage = 5;
    Install({build, team, gift});
    int asked = 0;
    const auto trigger = [&](const char* name, bool due) {
        // The counter is captured by reference so that it adds up over all three triggers, while
        // due is copied into each condition.
        return FtueManager::Prepare().Name(name).Stage(5).Condition([&asked, due] {
            ++asked;
            return due;
        }).Trigger(Type::ShowHUD);
    };
    // A condition that answers false prepares nothing, so the next trigger still finds the way
    // free.
    EXPECT_FALSE(trigger("BuildFurniture", false));
    EXPECT_TRUE(trigger("OpenTeam", true));
    EXPECT_FALSE(trigger("ShopDailyGift", true));
    EXPECT_EQ(asked, 2);  // the third is refused before its condition is asked
    EXPECT_EQ(FtueManager::Prepared()->Data()->id, 2);
}

TEST_F(FtueManagerTest, StartHandsThePreparedRecordToTheAdapter) {
    FTUE show = Record(7, Type::ShowUI);
    show.condition.showUI = "UIShop";
    Install({show});
    int started = 0;
    // The OnStart callback is stored with the preparation and runs when the tutorial starts, not
    // here; the counter is still 0 after the refused starts.
    ASSERT_TRUE(FtueManager::Prepare().ShowUI("UIShop").OnStart([&] { ++started; }).Trigger(Type::ShowUI));
    // A start of another type is refused and leaves the tutorial prepared for its own type.
    EXPECT_FALSE(FtueManager::Start(Type::HideUI));

    // No adapter yet: logged, refused, still prepared.
    EXPECT_FALSE(FtueManager::Start(Type::ShowUI));
    EXPECT_TRUE(Logged("m_adapter  =  null !"));
    EXPECT_EQ(FtueManager::GetState(), State::Prepare);
    EXPECT_EQ(started, 0);

    // The manager is given the overlay only now. The same start then succeeds, so the earlier
    // refusal did not use up the prepared record.
    FtueManager::SetFtue(&adapter);
    EXPECT_TRUE(FtueManager::Working());  // prepared already counts
    // Any window's full show starts it: only the type is compared.
    EXPECT_TRUE(FtueManager::Start("ShowUI"));
    EXPECT_EQ(FtueManager::GetState(), State::Playing);
    EXPECT_EQ(started, 1);
    // SetData must come before Start, so that the overlay holds its record when it begins.
    EXPECT_EQ(adapter.calls, (std::vector<std::string>{"SetData", "Start"}));
    EXPECT_EQ(adapter.dataId, 7);

    // Events reach the overlay only while it waits for the player.
    FtueManager::OnEventTrigger({nullptr});
    // The adapter would answer true, so this false shows that the manager does not ask it while
    // the tutorial is playing but not yet waiting.
    EXPECT_FALSE(FtueManager::IsFtueObj({nullptr}));
    FtueManager::WaitingAction();
    FtueManager::OnEventTrigger({nullptr});
    EXPECT_TRUE(FtueManager::IsFtueObj({nullptr}));
    // The pause is made while the tutorial waits for the player, yet continuing leads to Playing
    // and not back to waiting.
    FtueManager::Pause();
    FtueManager::ContinuePauseFtue();
    EXPECT_EQ(FtueManager::GetState(), State::Playing);
    EXPECT_EQ(adapter.calls, (std::vector<std::string>{"SetData", "Start", "Event1", "Continue"}));
}

TEST_F(FtueManagerTest, EndSavesMapTutorialsAndStageTutorialsOnlyWhenAsked) {
    FTUE stage = Record(21, Type::GameStart);
    stage.condition.stage = 1;
    FTUE show = Record(22, Type::ShowUI);
    Install({stage, show});
    FtueManager::SetFtue(&adapter);
    std::vector<State> states;
    // The listener is added before the first preparation, so the list holds every state change of
    // the three cases.
    manager->OnStateChanged.AddListener([&](State s) { states.push_back(s); });

    struct Case {
        FTUE record;
        bool save;
        bool finished;
    };
    // A stage tutorial ended without save stays unfinished, a window tutorial is stored even
    // without it, and the stage tutorial is stored once save is true.
    const Case cases[] = {{stage, false, false}, {show, false, true}, {stage, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.id);
        int completed = 0, finished = 0;
        // Test prepares the given record without matching a trigger, which is why the ShowUI
        // record needs no window name.
        FtueManager::Prepare().Name("named").OnComplete([&] { ++completed; }).Test(&c.record);
        // OnComplete belongs to the one preparation, while SetOnFinish is set on the manager; a
        // single End must run each of them once.
        FtueManager::SetOnFinish([&] { ++finished; });
        FtueManager::End(c.save);
        EXPECT_EQ(FtueManager::IsFinishedFTUE(c.record.id), c.finished);
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(FtueManager::Prepared(), nullptr);
        EXPECT_EQ(FtueManager::GetState(), State::End);
        EXPECT_FALSE(FtueManager::Working());
    }
    // Ids are stored in the order in which they were finished: 22 in the second case and 21 in the
    // third.
    EXPECT_EQ(DB::GetString("FinishedFtue"), "22,21");
    // Playing does not appear because each case ends straight from the prepared state, without a
    // Start.
    EXPECT_EQ(states, (std::vector<State>{State::Prepare, State::End, State::Prepare, State::End, State::Prepare, State::End}));

    // Ending with nothing prepared logs, still tells the overlay, and runs onFinish once.
    int finished = 0;
    FtueManager::SetOnFinish([&] { ++finished; });
    FtueManager::End(true);
    FtueManager::End(true);
    EXPECT_TRUE(Logged("End Ftue:m_prepare is null"));
    // End drops the callback after running it, so the second End finds none and the counter stays
    // at 1. Nothing was prepared, so save has no id to add to the store.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(DB::GetString("FinishedFtue"), "22,21");
}

TEST_F(FtueManagerTest, FinishedListReadsOnlyDecimalEntries) {
    struct Case {
        const char* stored;
        std::vector<int> ids;
        bool logs;
    };
    // An empty entry is skipped without a line, while "x" and 99999999999, which is beyond a
    // 32-bit int, are dropped with an error. Negative numbers and repeats are kept.
    const Case cases[] = {
        {"3,,7", {3, 7}, false},
        {"3,x,7,99999999999,-2", {3, 7, -2}, true},
        {"5,5", {5, 5}, false},
        {"  ", {1}, false},  // blank: the list stays as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // A known list is loaded first. The texts with entries replace it, so "5,5" gives two
        // fives and no 1, while the blank text leaves the 1 in place.
        FtueManager::LoadFinishId("1");
        // Errors are cleared after this first load, so the check below sees only what the case's
        // own text logged.
        errors.clear();
        FtueManager::LoadFinishId(c.stored);
        EXPECT_EQ(FtueManager::FinishedIds(), c.ids);
        EXPECT_EQ(!errors.empty(), c.logs);
    }
    FtueManager::LoadFinishId("3,,7");
    FtueManager::Save();
    // Saving writes the ids as they were read, so the empty entry in "3,,7" is gone from the
    // store.
    EXPECT_EQ(DB::GetString("FinishedFtue"), "3,7");

    // A new run's first manager reads the store.
    manager.reset();
    // The old manager is destroyed first because the assignment alone would build the new one
    // while the old one was still the instance.
    manager = std::make_unique<FtueManager>();
    EXPECT_EQ(FtueManager::FinishedIds(), (std::vector<int>{3, 7}));
    FtueManager second;
    // A further manager does not take over: Instance still gives the one that was made first.
    EXPECT_EQ(FtueManager::Instance(), manager.get());
}

TEST_F(FtueManagerTest, HasStageFtueLooksAtTheFirstMatchOnly) {
    FTUE first = Record(31, Type::GameStart);
    first.condition.stage = 2;
    FTUE later = Record(32, Type::GameStart);
    later.condition.stage = 2;
    Install({first, later});
    EXPECT_TRUE(FtueManager::HasStageFtue(2, 1, false));
    // The record was given no dimensions and so holds only the default 1, which is why asking for
    // dimension 2 fails.
    EXPECT_FALSE(FtueManager::HasStageFtue(2, 2, false));
    FtueManager::JumpFtue(31);
    // Record 32 matches too and is unfinished, but the answer rests on 31, the first match, which
    // is finished now. With true as the last argument a finished record counts as well.
    EXPECT_FALSE(FtueManager::HasStageFtue(2, 1, false));
    EXPECT_TRUE(FtueManager::HasStageFtue(2, 1, true));
}

TEST_F(FtueManagerTest, ADroppedPreparedTutorialFreesTheTrigger) {
    FTUE hud = Record(41, Type::ShowHUD);
    hud.condition.name = "BuildFurniture";
    hud.condition.stage = 1;
    FTUE stage = Record(42, Type::GameStart);
    stage.condition.stage = 1;
    Install({hud, stage});
    FtueManager::SetFtue(&adapter);
    ASSERT_TRUE(FtueManager::Prepare().Name("BuildFurniture").Stage(1).Condition([] { return true; }).Trigger(Type::ShowHUD));
    // The stage trigger is valid in itself and is refused only because the other tutorial is
    // prepared; the same call succeeds after the drop.
    EXPECT_FALSE(FtueManager::Prepare().Stage(1).Dimension(1).Trigger(Type::GameStart));
    FtueManager::DropPrepared("state change");
    EXPECT_FALSE(FtueManager::Working());
    EXPECT_TRUE(FtueManager::Prepare().Stage(1).Dimension(1).Trigger(Type::GameStart));
    // A running tutorial is not dropped.
    ASSERT_TRUE(FtueManager::Start(Type::GameStart));
    // Dropping acts on a tutorial that is prepared but not started, so this call must leave the
    // playing one alone.
    FtueManager::DropPrepared("state change");
    EXPECT_EQ(FtueManager::GetState(), State::Playing);
}

TEST_F(FtueManagerTest, ShippedAssetsReadCleanAndAMissingAssetLogsOnce) {
    for (const char* file : {"assets/bundles/datas/gamedatas/MapFtueData.json", "assets/bundles/datas/stage/StageFtueData.json"}) {
        // The path starts from the source folder given to the build, so the result does not depend
        // on the directory the test is run from.
        std::ifstream in(std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / file);
        std::stringstream text;
        text << in.rdbuf();
        // A file that cannot be opened leaves the text empty, so this stops with the file's name
        // before the parser sees it.
        ASSERT_FALSE(text.str().empty()) << file;
        // The parsed data are not needed: a dropped record would leave a line in errors, which has
        // to be empty after both files.
        FtueData::Parse(text.str(), file);
    }
    EXPECT_TRUE(errors.empty());

    // No bundle is loaded here: each asset is missing, logged once, and the game goes on.
    GameBundleManager::ResetForTests();
    // SetUp marked both kinds of data as loaded, so the flags are cleared to make the loads below
    // do their work.
    FtueManager::LoadedMapData = false;
    FtueManager::LoadedStageData = false;
    FtueManager::LoadMapData();
    // The repeated load must add no second line, although the first one found nothing.
    FtueManager::LoadMapData();
    FtueManager::LoadStageData();
    const auto count = [this](const std::string& text) {
        // The lines are counted, where Logged would only tell that one exists, so a message logged
        // twice would show.
        return std::count_if(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(text) != std::string::npos; });
    };
    EXPECT_EQ(count("MapFtueData is missing from datas/gamedatas"), 1);
    EXPECT_EQ(count("StageFtueData is missing from datas/stage"), 1);
    EXPECT_TRUE(FtueManager::Datas().ftues.empty());
    // Both flags end up true although nothing was read, so triggers are not held back for good by
    // a missing asset.
    EXPECT_TRUE(FtueManager::LoadedMapData && FtueManager::LoadedStageData);
}

}  // namespace
