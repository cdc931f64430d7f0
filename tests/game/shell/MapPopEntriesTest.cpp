// The standard entries of the map's pop-up queue: those of every map load (one of them on every
// load, the others once a run), those after a level, and none in automatic testing.

#include <algorithm>
#include <string>
#include <vector>

#include "ui/account/UILogin.h"
#include "events/collectelement/CollectElementManager.h"
#include "framework/settings/ModuleSwitch.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "shell/MapPopManager.h"
#include "tests/game/support/ShellTestSupport.h"

namespace shelltest {
namespace {

const std::vector<std::string> kInMap = {"PopDailyAdsReward", "PopCollectElement", "PopSubscribe", "PopSubscribeDailyReward",
                                         "PopSettingSail",    "PopBattlePass",     "PopPiggyBank", "PopPiggyBankFull",
                                         "PopSevenDayReward", "UIChampionTips",    "UIFinishAllStage"};
const std::vector<std::string> kAfterGame = {"PopUIBuild", "PopUIRateUs", "UIBeginnerMoneyGift"};

class MapPopEntriesTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Start();
        ASSERT_TRUE(RunUntil([] {
            auto* manager = UIWindowManager::Instance();
            auto* login = manager ? dynamic_cast<UILogin*>(manager->TryGetWindow(UILogin::kClassName)) : nullptr;
            return login && login->PlayButtonShown();
        }));
        MapPopManager::Reset();
    }
    void TearDown() override {
        MapPopManager::Reset();
        CollectElementManager::active = false;
        ShellTest::TearDown();
    }
    static int Registered(const std::vector<std::string>& names) {
        return static_cast<int>(std::count_if(names.begin(), names.end(), [](const std::string& n) { return MapPopManager::IsRegistered(n); }));
    }
};

TEST_F(MapPopEntriesTest, TheMapsEntriesComeOnceARunAndTheDailyOneEveryLoad) {
    MapPopManager::AddPopInMapState();
    EXPECT_EQ(Registered(kInMap), static_cast<int>(kInMap.size()));
    EXPECT_TRUE(MapPopManager::AddedPopInMapState());

    // The finished-game entry is due, then no longer when its turn comes: dropped for good.
    LocalUser::Current()->FinishAllStage = true;
    MapPopManager::CheckPopWindow();
    EXPECT_EQ(MapPopManager::ReadyNames(), std::vector<std::string>{"UIFinishAllStage"});
    LocalUser::Current()->FinishAllStage = false;
    MapPopManager::PopWindow();
    EXPECT_FALSE(MapPopManager::IsRegistered("UIFinishAllStage"));

    // The next map load registers only the daily entry again (it is still waiting: kept).
    MapPopManager::AddPopInMapState();
    EXPECT_FALSE(MapPopManager::IsRegistered("UIFinishAllStage")) << "once a run";
    EXPECT_TRUE(MapPopManager::IsRegistered("PopDailyAdsReward"));
    EXPECT_EQ(Registered(kAfterGame), 0);
}

// An entry whose window this build does not have is never ready, so it cannot spend the one
// pop-up of an arrival on nothing: the next due entry opens. It stays registered.
TEST_F(MapPopEntriesTest, AnEntryWhoseWindowIsNotOnThisBuildHoldsNothingBack) {
    MapPopManager::AddPopInMapState();
    CollectElementManager::active = true;
    LocalUser::Current()->FinishAllStage = true;
    ASSERT_EQ(UIWindowManager::Instance()->TryGetWindow("UICollectElementHelp"), nullptr);
    MapPopManager::CheckPopWindow();
    EXPECT_EQ(MapPopManager::ReadyNames(), std::vector<std::string>{"UIFinishAllStage"});
    ASSERT_TRUE(MapPopManager::NeedPopWindow());
    MapPopManager::PopWindow();
    ASSERT_NE(UIWindowManager::CurrentPop(), nullptr);
    EXPECT_EQ(UIWindowManager::CurrentPop()->Name(), "UIFinishAllStage");
    EXPECT_TRUE(MapPopManager::IsRegistered("PopCollectElement"));
    LocalUser::Current()->FinishAllStage = false;
}

TEST_F(MapPopEntriesTest, AfterALevelTheRateUsEntryIsDueWhenAsked) {
    MapPopManager::AddPopAfterGameState();
    EXPECT_EQ(Registered(kAfterGame), static_cast<int>(kAfterGame.size()));
    EXPECT_EQ(Registered(kInMap), 0);
    MapPopManager::CheckPopWindow();
    EXPECT_TRUE(MapPopManager::ReadyNames().empty()) << "nothing is due by default";
    GlobalVars::m_needPopRateUsFirst = true;
    MapPopManager::CheckPopWindow();
    EXPECT_EQ(MapPopManager::ReadyNames(), std::vector<std::string>{"PopUIRateUs"});
}

TEST_F(MapPopEntriesTest, AutomaticTestingRegistersNothing) {
    ASSERT_NE(DebugSwitch::Instance(), nullptr);
    DebugSwitch::Instance()->AutoTest = true;
    MapPopManager::AddPopInMapState();
    MapPopManager::AddPopAfterGameState();
    EXPECT_EQ(Registered(kInMap) + Registered(kAfterGame), 0);
    EXPECT_FALSE(MapPopManager::AddedPopInMapState());
    DebugSwitch::Instance()->AutoTest = false;
}

}  // namespace
}  // namespace shelltest
