// The leaderboards: the setting record's sizes, the country point table, the rebuild of each
// kind of list (short lists, the own row's place, the fill-in of missing points, the orders), the
// rises reported to the ranking window, the country totals, when the own row is saved, and the
// order in which Update applies the fetched sets.

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFile.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/json/WFJson.h"
#include "player/LocalUser.h"
#include "services/IpDetector.h"
#include "social/TeamManager.h"
#include "social/rank/RankLink.h"
#include "ui/social/UIRankingRising.h"
#include "tests/game/support/EconomyTestSupport.h"

namespace {

using State = CloudDataState::RequestState;

// Rows carry one point unless a test asks otherwise, so the fill-in of missing points leaves them
// alone by default.
RankPlayerData::Ptr Player(const std::string& id, int level, int points = 1) {
    auto p = std::make_shared<RankPlayerData>();
    p->userId(id);
    p->userLevel(level);
    p->achievementPoint(points);
    return p;
}

TeamInfo::Ptr Team(const std::string& id, int score) {
    auto t = std::make_shared<TeamInfo>();
    t->SetId(id);
    t->teamScore(score);
    return t;
}

// Levels fall by one per row, so the list already stands in level order and the last level is
// topLevel - count + 1. Players(300, 399), for instance, runs from 399 down to 100.
std::vector<RankPlayerData::Ptr> Players(int count, int topLevel) {
    std::vector<RankPlayerData::Ptr> rows;
    for (int i = 0; i < count; ++i) rows.push_back(Player("p" + std::to_string(i), topLevel - i));
    return rows;
}

// The rise callback captures nothing, so it records into this global as (last, now, range). The
// global outlives a test, which is why SetUp clears it.
std::vector<std::tuple<int, int, int>> g_rises;

class RankManagerTest : public economytest::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        GameBundleManager::ResetForTests();
        RankManager::countryItemConfig.clear();
        IpDetector::UserIpData.reset();
        g_rises.clear();
        // The installed operations are shared by the whole process. They are kept here and put
        // back in TearDown, so a later test does not call into this fixture's callbacks.
        saved = RankLink::Installed();
        RankLink::Install({[](int last, int now, int range) { g_rises.emplace_back(last, now, range); }, nullptr,
                           [] { return waiting; }, nullptr});
        // The team lists take the own team from the team manager, so it is built before the rank
        // manager, and TearDown destroys the two in the opposite order.
        teams = std::make_unique<TeamManager>();
        ranks = std::make_unique<RankManager>();
        ranks->isActive = true;
        ranks->answerFromLists = true;
        ranks->InitData();
        LocalUser& user = *LocalUser::Current();
        user.NickName = "Ada";
        // The own row takes its level from the stage and its points from AchievementPoint. By
        // default it therefore enters the lists with level 100 and 7 points, ahead of a helper row
        // of equal level with one point.
        user.AvailabeStage = 100;
        user.AchievementPoint = 7;
    }
    void TearDown() override {
        ranks.reset();
        teams.reset();
        RankLink::Install(saved);
        IpDetector::UserIpData.reset();
        RankManager::countryItemConfig.clear();
        UIRankingRising::ClearInfos();
        GameBundleManager::ResetForTests();
        waiting = 0;
        EconomyTest::TearDown();
    }
    // ASSERT_TRUE may only be used in a function returning void, and a failure here ends this
    // helper but not the calling test. The asset is packed and read back in memory, then
    // registered under the bundle name that the country table is loaded from.
    static void LoadCountryAsset(const std::string& text) {
        engine::BundleWriter w("datas/gamedatas");
        ASSERT_TRUE(w.Add("countrypointconfig.json", text));
        auto bundle = engine::AssetBundle::LoadFromMemory(w.Build());
        ASSERT_TRUE(bundle);
        GameBundleManager::RegisterLoadedBundle("datas/gamedatas", bundle, std::string(32, '0'), false);
    }
    // The own row as the manager builds it from the profile (the account name is empty here).
    RankPlayerData::Ptr Own() {
        // The pointer returned is the manager's own row and not a copy. A test that later sets a
        // level on it changes what the next rebuild sorts, without going through the profile.
        ranks->RefreshCurrentUserData();
        return ranks->currentUser;
    }

    // Static because the installed callback has no captures. It is read at each call, so a test
    // may set it after SetUp, and TearDown must put it back to 0 for the next test.
    static inline int waiting = 0;
    RankLink::Operations saved{};
    std::unique_ptr<TeamManager> teams;
    std::unique_ptr<RankManager> ranks;
};

TEST_F(RankManagerTest, ListSizesBelowOneFailTheRecordsCheckAndReadAsDefaults) {
    EXPECT_EQ(RankConfig{}.ShapeError(), "");
    const auto fromText = WFJson::FromEngineJson<RankConfig>("{}");
    ASSERT_TRUE(fromText);
    EXPECT_EQ(fromText->playerWorldRankCapacity, 300) << "a field left out keeps its default";
    EXPECT_EQ(fromText->ShapeError(), "");
    // Each text breaks one field and leaves the rest at their defaults, so the error can only come
    // from that field. Parsing still succeeds, since the range check is a separate step that the
    // caller has to ask for.
    for (const char* text : {R"({"limitCapacity": 0})", R"({"teamWorldRankCapacity": -1})",
                             R"({"playerLocalRankCapacity": 0})", R"({"countryLocalRankCapacity": 0})"}) {
        const auto record = WFJson::FromEngineJson<RankConfig>(text);
        ASSERT_TRUE(record);
        EXPECT_NE(record->ShapeError(), "") << text;
    }
}

TEST_F(RankManagerTest, TheCountryTableLoadsOnceKeepsUpperCaseCodesAndMatchesTheUpperCasedArgument) {
    economytest::Lines log;
    LoadCountryAsset(R"({"items": [{"point": 10000, "code": "US"}, {"point": 5, "code": "gb"},
                                   {"point": 5, "code": "USA"}, {"code": "SE"}]})");
    // Of the four rows, "gb" and "USA" are dropped with one log line each. "US" and "SE" stay,
    // which gives the two entries and the two lines expected below.
    RankManager::InitCountryItemConfig();
    ASSERT_EQ(RankManager::countryItemConfig.size(), 2u);
    EXPECT_EQ(RankManager::countryItemConfig[1].code, "SE");
    EXPECT_EQ(RankManager::countryItemConfig[1].point, 10000) << "a row without points keeps 10000";
    EXPECT_EQ(log.Count("is not two upper-case letters"), 2);
    EXPECT_TRUE(RankManager::AvailableCountry("us"));
    // The argument is turned into "GB", but the table's "gb" row was dropped and not converted, so
    // nothing matches. Only the argument is upper-cased, never the table.
    EXPECT_FALSE(RankManager::AvailableCountry("gb"));
    RankManager::InitCountryItemConfig();
    EXPECT_EQ(RankManager::countryItemConfig.size(), 2u) << "loaded once";
}

TEST_F(RankManagerTest, AMissingOrUnparsableCountryTableLeavesItEmptyWithOneLine) {
    {
        economytest::Lines log;
        RankManager::InitCountryItemConfig();
        EXPECT_EQ(log.Count("加载国家分数配置失败！"), 1);
    }
    // The text breaks off inside the array, so the asset is found but cannot be parsed, which has
    // its own log line. That this line appears also shows that the failed load above did not count
    // as loaded: an empty table is tried again.
    LoadCountryAsset("{\"items\": [1, 2");
    economytest::Lines log;
    RankManager::InitCountryItemConfig();
    EXPECT_EQ(log.Count("转换国家分数配置失败！"), 1);
    EXPECT_TRUE(RankManager::countryItemConfig.empty());
    EXPECT_FALSE(RankManager::AvailableCountry("US"));
}

TEST_F(RankManagerTest, PlayerListRebuilds) {
    // Fewer rows than limitCapacity: shown empty.
    ranks->playerWorldRank = Players(9, 300);
    // A leftover place is planted so that the -1 below shows the rebuild resetting it. Otherwise
    // the ranking would keep a place in a list that is shown empty.
    ranks->playerWorldOrder = 3;
    ranks->RefreshPlayerWorldRank();
    EXPECT_TRUE(ranks->playerWorldRank.empty());
    EXPECT_EQ(ranks->playerWorldOrder, -1);

    // A full list whose last row has the own level: the own row takes its place.
    auto own = Own();
    // The levels run from 399 to 399 - 299 = 100, the own level. The list is already at its
    // capacity of 300, so the own row pushes out the last one instead of making it 301 long, and
    // its zero-based place is 299.
    ranks->playerWorldRank = Players(300, 399);
    ASSERT_EQ(ranks->playerWorldRank.back()->userLevel(), 100);
    ranks->RefreshPlayerWorldRank();
    ASSERT_EQ(ranks->playerWorldRank.size(), 300u);
    EXPECT_EQ(ranks->playerWorldRank.back(), own);
    EXPECT_EQ(ranks->playerWorldOrder, 299);

    // Below the last row of a full list: not listed.
    LocalUser::Current()->AvailabeStage = 99;
    // The profile and the row built from it are lowered together, so the outcome is the same
    // whichever of them the rebuild reads. Level 99 is one below the last listed row.
    own->userLevel(99);
    ranks->playerWorldRank = Players(300, 399);
    ranks->RefreshPlayerWorldRank();
    EXPECT_EQ(ranks->playerWorldOrder, -1);
    EXPECT_EQ(std::count(ranks->playerWorldRank.begin(), ranks->playerWorldRank.end(), own), 0);
}

TEST_F(RankManagerTest, WorldRowsWithoutPointsGetALevelShareAndEqualRowsKeepTheirOrder) {
    auto rows = Players(12, 500);
    rows[3]->userLevel(59);
    rows[3]->achievementPoint(0);
    // The stored value becomes null, as in a fetched row that has no points. The rebuild then
    // derives them from the level by integer division: 59 / 20 = 2.
    rows[3]->SetItem("achievementPoint", nullptr);
    // Three rows equal in both keys, in reply order b, a, c; one of equal level with more points.
    for (auto& [i, id] : std::vector<std::pair<int, const char*>>{{5, "b"}, {6, "a"}, {7, "c"}}) {
        // The ids are deliberately out of alphabetical order. If the sort used the id to break
        // ties, "a" would move ahead of "b" and the checks on neighbouring places below would
        // fail.
        rows[i]->userId(id);
        rows[i]->userLevel(480);
        rows[i]->achievementPoint(4);
    }
    // This row comes after the three in the reply but has 9 points against their 4 at the same
    // level 480. It must move ahead of them, which shows points to be the second sort key.
    rows[8]->userLevel(480);
    rows[8]->achievementPoint(9);
    ranks->playerWorldRank = rows;
    ranks->RefreshPlayerWorldRank();
    const auto& list = ranks->playerWorldRank;
    EXPECT_EQ(rows[3]->achievementPoint(), 2) << "level 59 / 20";
    auto at = [&list](const RankPlayerData::Ptr& row) { return std::find(list.begin(), list.end(), row) - list.begin(); };
    EXPECT_LT(at(rows[8]), at(rows[5]));
    EXPECT_EQ(at(rows[6]), at(rows[5]) + 1);
    EXPECT_EQ(at(rows[7]), at(rows[5]) + 2);
    EXPECT_EQ(list.back(), rows[3]);
    // The local list fills in nothing.
    auto local = Players(12, 500);
    local[0]->achievementPoint(0);
    ranks->playerLocalRank = local;
    ranks->RefreshPlayerLocalRank();
    EXPECT_EQ(local[0]->achievementPoint(), 0);
}

TEST_F(RankManagerTest, ARiseIsReportedOnceAndAFirstFillReportsNothing) {
    auto own = Own();
    auto rows = Players(20, 400);
    // The own row at position 5 of the first fill.
    own->userLevel(395);
    // Levels run from 400 down to 381, so p5 has 395 like the own row. The own row has 7 points
    // against 1 and goes in front of it, at index 5. Raised to 398 it ties with p2 and lands at
    // index 2 in the same way.
    ranks->playerWorldRank = rows;
    ranks->RefreshPlayerWorldRank();
    ASSERT_EQ(ranks->playerWorldOrder, 5);
    // Going from no place (-1) to place 5 is not a rise, because there is no earlier place to
    // compare with.
    EXPECT_TRUE(g_rises.empty());
    own->userLevel(398);
    ranks->RefreshPlayerWorldRank();
    ASSERT_EQ(ranks->playerWorldOrder, 2);
    ASSERT_EQ(g_rises.size(), 1u);
    EXPECT_EQ(g_rises[0], std::make_tuple(5, 2, 0));
    ranks->RefreshPlayerWorldRank();
    EXPECT_EQ(g_rises.size(), 1u) << "no change, no rise";
}

TEST_F(RankManagerTest, RisesAreKeptOnePerRangeWithTheHighestRangeFirst) {
    // Places go in counted from zero and are kept counted from one, so 39 and 11 become 40 and 12.
    // The first world rise would read 6 and 3; the third call replaces it with 5 and 2.
    UIRankingRising::GetInfo(5, 2, 0);
    UIRankingRising::GetInfo(39, 11, 1);
    UIRankingRising::GetInfo(4, 1, 0);
    const auto& infos = UIRankingRising::Infos();
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0].range, UIRankingRising::RankRange::Local);
    EXPECT_EQ(infos[0].LastRanking, 40);
    EXPECT_EQ(infos[0].nowRanking, 12);
    EXPECT_EQ(infos[1].range, UIRankingRising::RankRange::World);
    EXPECT_EQ(infos[1].LastRanking, 5) << "the second world rise replaces the first";
    EXPECT_EQ(infos[1].nowRanking, 2);
}

TEST_F(RankManagerTest, TeamListsPlaceTheOwnTeamOnlyAboveTheLastScore) {
    LocalUser::Current()->teamId = "mine";
    teams->currentTeam = Team("mine", 50);
    std::vector<TeamInfo::Ptr> full;
    // Scores go from 1000 down to 10 in steps of 10. An own score of 10 only equals the last and
    // is not listed, unlike a player level that ties. With 11 the own team takes index 99, and 995
    // falls between 1000 and 990 at index 1. Each time the last team drops out, so the size stays
    // 100.
    for (int i = 0; i < 100; ++i) full.push_back(Team("t" + std::to_string(i), 1000 - 10 * i));
    ASSERT_EQ(full.back()->teamScore(), 10);
    struct Case {
        int ownScore;
        int order;
    } cases[] = {{10, -1}, {11, 99}, {995, 1}};
    for (const Case& c : cases) {
        teams->currentTeam->teamScore(c.ownScore);
        ranks->teamWorldRank = full;
        ranks->RefreshTeamWorldRank();
        EXPECT_EQ(ranks->teamWorldOrder, c.order) << c.ownScore;
        EXPECT_EQ(ranks->teamWorldRank.size(), 100u);
    }
    // A listed own team is replaced by the manager's own record wherever it stands.
    auto listed = Team("mine", 1);
    // The listed copy has a score of 1 although it stands second, while the manager's record gets
    // 25, between 30 and 20. The place must follow from the record put in its stead and not from
    // the outdated copy.
    ranks->teamLocalRank = {Team("a", 30), listed, Team("b", 20), Team("c", 5), Team("d", 4), Team("e", 3),
                            Team("f", 2), Team("g", 2), Team("h", 1), Team("i", 0)};
    teams->currentTeam->teamScore(25);
    ranks->RefreshTeamLocalRank();
    EXPECT_EQ(ranks->teamLocalRank[1], teams->currentTeam);
    EXPECT_EQ(ranks->teamLocalOrder, 1);
}

TEST_F(RankManagerTest, TheOwnCountryAddsItsWaitingPointsToTableAndFetchedPoints) {
    RankManager::countryItemConfig = {{"US", 10000}, {"GB", 10200}, {"DE", 100}};
    // A country fetched twice has its points added up: US gets 10000 from the table, 250 + 50
    // fetched and 30 waiting, which is 10330. GB gets 10200 + 20 = 10220, with no waiting points
    // because the IP record names US.
    ranks->remoteCountryRank = {{"US", 250}, {"FR", 999}, {"US", 50}, {"GB", 20}};
    IpDetector::IpData ip;
    ip.CountryCode = "US";
    IpDetector::UserIpData = ip;
    waiting = 30;
    ranks->RefreshCountryWorldRank();
    const auto& shown = ranks->countryWorldRank;
    ASSERT_EQ(shown.size(), 3u) << "a fetched country outside the table is not shown";
    EXPECT_EQ(shown[0].code, "US");
    EXPECT_EQ(shown[0].point, 10330);
    EXPECT_EQ(shown[1].point, 10220);
    EXPECT_EQ(ranks->countryWorldOrder, -1) << "the place comes from the previous rebuild";
    ranks->RefreshCountryWorldRank();
    EXPECT_EQ(ranks->countryWorldOrder, 0);
}

TEST_F(RankManagerTest, TheOwnRowIsSavedOnlyWithPointsAChosenNameAKnownServerRowAndNoDevFlag) {
    // A checked state stands for a server row that is known. The one case with known = false goes
    // back to Requesting, where a save has to wait.
    ranks->currentUserState->SetState(State::Checked);
    struct Case {
        const char* name;
        int points;
        int devUser;
        bool known;
        bool saved;
    } cases[] = {
        {"Ada", 7, 0, true, true},     {"User1234", 7, 0, true, false}, {"Ada", 0, 0, true, false},
        {"Ada", 7, 1, true, false},    {"  ", 7, 0, true, false},       {"Ada", 7, 0, false, false},
    };
    int level = 200;
    for (const Case& c : cases) {
        LocalUser& user = *LocalUser::Current();
        user.NickName = c.name;
        user.AchievementPoint = c.points;
        user.DevUser = c.devUser;
        // A changed level is a change of the row, so each case is a rewrite.
        user.AvailabeStage = ++level;
        ranks->currentUserState->SetState(c.known ? State::Checked : State::Requesting);
        // The count runs on over all cases, so each one is judged by its difference. A name such
        // as "User1234" is refused here because no nameChanged callback is installed to say that
        // the player chose it.
        const int before = ranks->SaveCount();
        ranks->RefreshCurrentUserData();
        EXPECT_EQ(ranks->SaveCount() - before, c.saved ? 1 : 0) << c.name << " " << c.points << " " << c.devUser;
    }
    // Nothing changed: nothing saved.
    ranks->currentUserState->SetState(State::Checked);
    LocalUser::Current()->DevUser = 0;
    LocalUser::Current()->NickName = "Ada";
    LocalUser::Current()->AchievementPoint = 7;
    ranks->RefreshCurrentUserData();
    const int before = ranks->SaveCount();
    ranks->RefreshCurrentUserData();
    EXPECT_EQ(ranks->SaveCount(), before);
    // A name with "User" that the player chose is saved.
    RankLink::Operations ops = RankLink::Installed();
    // The other callbacks are carried over from the installed set and only this one is added.
    // "SuperUser" contains "User" as the refused name did, so the callback alone makes the
    // difference.
    ops.nameChanged = [] { return true; };
    RankLink::Install(ops);
    LocalUser::Current()->NickName = "SuperUser";
    ranks->RefreshCurrentUserData();
    EXPECT_EQ(ranks->SaveCount(), before + 1);
}

TEST_F(RankManagerTest, UpdateAppliesListsOnlyOnceTheOwnRowIsChecked) {
    ranks->answerFromLists = false;
    // No points: the rewritten own row is not saved, so nothing is sent.
    LocalUser::Current()->AchievementPoint = 0;
    // Twelve rows are enough for the list to be shown and far below its capacity. The own row is
    // therefore added and pushes nobody out, which gives 13.
    ranks->playerWorldRank = Players(12, 500);
    ranks->playerWorldRankState->SetState(State::RequestSuccess);
    ranks->currentUserState->SetState(State::Requesting);
    ranks->Update();
    EXPECT_EQ(ranks->playerWorldRankState->GetState(), State::RequestSuccess);
    ranks->currentUserState->SetState(State::RequestSuccess);
    // One Update is enough for both steps: the own row is checked first, and the waiting list is
    // then applied in the same call.
    ranks->Update();
    EXPECT_EQ(ranks->currentUserState->GetState(), State::Checked);
    EXPECT_EQ(ranks->playerWorldRankState->GetState(), State::Checked);
    ASSERT_TRUE(ranks->currentUser);
    EXPECT_EQ(ranks->playerWorldRank.size(), 13u) << "the own row joined the list fetched with it";
}

TEST_F(RankManagerTest, TheLocalPlayersSetWaitsForAnIpRecordOfTwoLetters) {
    int checked = 0, failed = 0;
    // Both listeners are registered before the first request, so the zeros at the end cover the
    // whole test. A set left at None is neither a finished round nor a failed one.
    ranks->AddOnDataChecked([&checked] { ++checked; });
    ranks->AddOnDataRequestFail([&failed] { ++failed; });
    ranks->RequestData();
    EXPECT_EQ(ranks->playerLocalRankState->GetState(), State::None);
    EXPECT_EQ(ranks->playerWorldRankState->GetState(), State::RequestSuccess);
    IpDetector::IpData ip;
    ip.CountryCode = "U1";
    IpDetector::UserIpData = ip;
    ranks->RequestData();
    EXPECT_EQ(ranks->playerLocalRankState->GetState(), State::None);
    // Lower case is accepted here, so what matters is two letters, which "U1" did not have. Asking
    // again after the record arrives is what starts the local set.
    IpDetector::UserIpData->CountryCode = "us";
    ranks->RequestData();
    EXPECT_EQ(ranks->playerLocalRankState->GetState(), State::RequestSuccess);
    ranks->Update();
    EXPECT_EQ(ranks->playerLocalRankState->GetState(), State::Checked);
    EXPECT_EQ(ranks->playerCityRankState->GetState(), State::None);
    EXPECT_FALSE(ranks->allDataChecked) << "the city set never leaves None";
    EXPECT_EQ(checked, 0);
    EXPECT_EQ(failed, 0);
}

}  // namespace
