// A develop run's fixture sets the live events' stand-ins: each known class's fields are set,
// a member naming no known class or a value of the wrong kind is one error line and is skipped
// while the rest still applies, and a text that does not parse as an object sets nothing.

#include <memory>
#include <optional>
#include <string>

#include "account/CloudLoginManager.h"
#include "account/signin/SocialLoginManager.h"
#include "devtools/DevelopFixture.h"
#include "engine/sdk/SdkPump.h"
#include "hud/HudManager.h"
#include "events/endlessrewards/EndlessRewardsManager.h"
#include "framework/data/DB.h"
#include "tests/game/support/RaceTestSupport.h"
#include "events/achievement/AchievementPointManager.h"
#include "events/battlepass/BattlePassManager.h"
#include "events/championleague/ChampionLeagueManager.h"
#include "events/collectelement/CollectElementManager.h"
#include "events/sevendayreward/SevenDayRewardManager.h"
#include "events/stagerace/StageRaceManager.h"
#include "tests/game/support/ShellFixture.h"

namespace {

// Keeps six event managers alive for the whole test. Apply is handed only a text and a file name,
// so it has to reach these objects by itself, and the tests read the outcome back through the
// members here or through the classes' static functions.
class DevelopFixtureTest : public profiletest::ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        // This flag is static and outlives the objects of a test, so it is cleared before the
        // managers are built and no constructor meets a value left by another test.
        BattlePassManager::m_isActive = false;
        pass = std::make_unique<BattlePassManager>();
        endless = std::make_unique<EndlessRewardsManager>();
        race = std::make_unique<StageRaceManager>();
        days = std::make_unique<SevenDayRewardManager>();
        points = std::make_unique<AchievementPointManager>();
        league = std::make_unique<ChampionLeagueManager>();
    }
    void TearDown() override {
        // The managers go in the reverse of the order they were made, and before the base class
        // tears down what its own SetUp put in place beneath them.
        league.reset();
        points.reset();
        days.reset();
        race.reset();
        endless.reset();
        pass.reset();
        // Destroying the pass leaves its static members as they are. The tests set all three, and
        // a later test that expects an inactive pass would fail on a leftover true.
        BattlePassManager::m_isActive = false;
        BattlePassManager::lastAddExp = 0;
        BattlePassManager::LevelUp = false;
        ProfileTest::TearDown();
    }
    std::unique_ptr<BattlePassManager> pass;
    std::unique_ptr<EndlessRewardsManager> endless;
    std::unique_ptr<StageRaceManager> race;
    std::unique_ptr<SevenDayRewardManager> days;
    std::unique_ptr<AchievementPointManager> points;
    std::unique_ptr<ChampionLeagueManager> league;
};

TEST_F(DevelopFixtureTest, EveryKnownFieldIsSet) {
    // The capture has to exist before Apply runs, or lines logged during the call would not be
    // counted.
    const boardtest::CapturedLog log;
    ASSERT_TRUE(DevelopFixture::Apply(R"({
        "BattlePassManager": {"m_isActive": true, "CurrentData": {"level": 3, "paid": true}},
        "EndlessRewardsManager": {"m_isActive": true, "secondsLeft": 90, "adsInterval": 30, "lastAdsSecondsAgo": 60,
            "m_rewards": [{"type": 2, "purchaseCode": 30, "rewards": [{"type": 0, "count": 300}]}, {"type": 1, "adsPoint": "P"}]}
    })", "fixture.json"));
    // Error lines from the fixture carry this name, so a count of zero means that no member or
    // field above was refused.
    EXPECT_EQ(log.Count("DevelopFixture"), 0);
    EXPECT_TRUE(BattlePassManager::IsActive());
    EXPECT_EQ(pass->CurrentData.level, 3);
    EXPECT_TRUE(pass->IsPaidUser());
    EXPECT_TRUE(endless->m_isActive);
    // The size is asserted, not merely expected, because the lines below index into the list and
    // would read past its end if a step were missing.
    ASSERT_EQ(endless->m_rewards.size(), 2u);
    EXPECT_EQ(endless->m_rewards[0].type, EndlessRewardsSettingData::ClaimType::Purchase);
    ASSERT_EQ(endless->m_rewards[0].rewards.size(), 1u);
    EXPECT_EQ(endless->m_rewards[0].rewards[0].count, 300);
    EXPECT_EQ(endless->m_rewards[1].adsPoint, "P");
    EXPECT_EQ(endless->settingData.adsInterval, 30);
    // secondsLeft is 90, which shows as one minute and thirty seconds.
    EXPECT_EQ(endless->GetCdStr(), "01:30");
    // adsInterval counts minutes while lastAdsSecondsAgo counts seconds: 30 minutes are 1800
    // seconds, less the 60 already gone leaves 1740, shown as 29:00.
    EXPECT_EQ(endless->GetAdsCountDown(), "29:00");
}

// The event flags the map HUD shows; the map's activity checks keep what the fixture set.
TEST_F(DevelopFixtureTest, TheLiveEventFlagsAreSetAndKeptByTheMapsChecks) {
    const boardtest::CapturedLog log;
    // The five numbers are the racers' stages with the player first. The record is kept as a
    // string because it is spliced into the fixture text below and later compared with what the
    // database holds.
    const std::string raceRecord = race_test::RaceAt({4, 6, 1, 1, 1}).ToJson();
    ASSERT_TRUE(DevelopFixture::Apply(R"({
        "BattlePassManager": {"m_isActive": true, "lastAddExp": 6, "LevelUp": true},
        "StageRaceManager": {"m_isActive": true, "CurrentData": )" + raceRecord + R"(},
        "ChampionLeagueManager": {"m_isActive": true, "m_currentStage": 12, "m_personalRoundStage": 9, "m_cupCount": 40},
        "SevenDayRewardManager": {"progress": 6, "canCollect": true},
        "AchievementPointManager": {"m_isActive": true, "waittingShowPoint": {"PassStage": 2, "RoomFinish": 1}}
    })", "fixture.json"));
    EXPECT_EQ(log.Count("DevelopFixture"), 0);
    EXPECT_EQ(BattlePassManager::lastAddExp, 6);
    EXPECT_TRUE(BattlePassManager::LevelUp);
    ASSERT_TRUE(race->IsShowInHUD());
    ASSERT_NE(race->GetUserData(0), nullptr);
    EXPECT_EQ(race->GetUserData(0)->stage, 4);
    // Ranks count from 1: the player stands at stage 4 and only the racer at stage 6 is further
    // on, which gives 2.
    EXPECT_EQ(race->GetUserRank(0), 2) << "one racer is ahead of the player";
    EXPECT_EQ(DB::GetString(StageRaceManager::kDataKey), raceRecord) << "the record is stored as the race keeps it";
    EXPECT_TRUE(ChampionLeagueManager::IsActive());
    EXPECT_EQ(league->CurrentStage(), 12);
    // The league's values are checked in the stored keys as well as through the getters, so
    // setting only the object in memory would not pass.
    EXPECT_EQ(DB::GetInt("champion_current_stage"), 12);
    EXPECT_EQ(league->PersonalRoundStage(), 9);
    EXPECT_EQ(DB::GetInt("champion_cup_count"), 40);
    // The seven-day entry sets the event's stored record, which its own detection reads.
    EXPECT_EQ(SevenDayRewardManager::CurProgress(), 6);
    EXPECT_TRUE(SevenDayRewardManager::CanCollect());
    EXPECT_TRUE(points->m_isActive);
    // Two reasons, PassStage and RoomFinish, were given points above, which is what makes this
    // true.
    EXPECT_TRUE(points->HasMultipleReasonPoint());
}

TEST_F(DevelopFixtureTest, ABadMemberOrFieldIsOneLineAndTheRestApplies) {
    // One refused entry: the member's text without its outer braces, and a part of the line it
    // must produce.
    struct Case {
        const char* member;
        const char* error;
    };
    // The cases cover an unknown class, an unknown field, a wrong kind of value, and values of the
    // right kind that are out of range. For example, 4294967296 is a whole number but one more
    // than 32 unsigned bits can hold, so cutting it down would silently give 0, and 9 lies past
    // the upper bound of 7 for progress.
    const Case cases[] = {
        {R"("MoonRaceManager": {"m_isActive": true})", "MoonRaceManager names no class the fixture sets"},
        {R"("BattlePassManager": {"lastAddExp": "six"})", "BattlePassManager.lastAddExp needs a whole number"},
        {R"("StageRaceManager": {"CurrentData": {"total_stage": 3, "userDatas": [{"stage": 2}]}})", "the race holds 1 racers, not 5"},
        {R"("AchievementPointManager": {"waittingShowPoint": {"Flying": 2}})", "AchievementPointManager.waittingShowPoint holds \"Flying\""},
        {R"("ChampionLeagueManager": {"m_currentStage": true})", "ChampionLeagueManager.m_currentStage needs a whole number"},
        {R"("BattlePassManager": true)", "BattlePassManager needs an object of fields"},
        {R"("BattlePassManager": {"m_isActive": 1})", "BattlePassManager.m_isActive needs true or false"},
        {R"("BattlePassManager": {"CurrentData": {"level": "three"}})", "BattlePassManager.CurrentData.level needs a whole number"},
        {R"("BattlePassManager": {"m_level": 3})", "BattlePassManager.m_level is not a field the fixture sets"},
        {R"("EndlessRewardsManager": {"m_rewards": {"type": 0}})", "EndlessRewardsManager.m_rewards needs a list of reward steps"},
        {R"("EndlessRewardsManager": {"m_rewards": [{"type": 7}]})", "EndlessRewardsManager.m_rewards holds a step of type 7"},
        {R"("EndlessRewardsManager": {"m_rewards": [{"purchaseCode": "x"}]})", "EndlessRewardsManager.m_rewards is refused"},
        {R"("EndlessRewardsManager": {"secondsLeft": 1.5})", "EndlessRewardsManager.secondsLeft needs a whole number"},
        {R"("EndlessRewardsManager": {"adsInterval": 4294967296})", "EndlessRewardsManager.adsInterval is refused"},
        {R"("HudManager": {"gameWinDiamond": -5})", "HudManager.gameWinDiamond is below 0"},
        {R"("SevenDayRewardManager": {"progress": 9})", "SevenDayRewardManager.progress is outside 0 to 7"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the counts below from adding up over the loop.
        const boardtest::CapturedLog log;
        // Apply still returns true here: its result tells whether the text parsed as an object,
        // not whether its members were accepted.
        ASSERT_TRUE(DevelopFixture::Apply(std::string("{") + c.member + "}", "f.json")) << c.member;
        EXPECT_EQ(log.Count(c.error), 1) << c.member;
        // The check above finds the expected line; this one shows that it is the only one, so a
        // single bad value does not set off further errors.
        EXPECT_EQ(log.Count("DevelopFixture"), 1) << c.member;
    }
    // Beside a bad member and a bad field the good ones still apply.
    const boardtest::CapturedLog log;
    ASSERT_TRUE(DevelopFixture::Apply(R"({"Unknown": {}, "BattlePassManager": {"m_isActive": true, "CurrentData": 3},
        "EndlessRewardsManager": {"m_isActive": true, "m_rewards": [{"type": 0}]}})", "f.json"));
    // One line is for the class Unknown and one for CurrentData, which is given a number instead
    // of an object. The m_isActive beside that bad field must still be set.
    EXPECT_EQ(log.Count("DevelopFixture"), 2);
    EXPECT_TRUE(BattlePassManager::IsActive());
    EXPECT_TRUE(endless->m_isActive);
    EXPECT_EQ(endless->m_rewards.size(), 1u);
}

TEST_F(DevelopFixtureTest, TheCollectElementRecordIsSetAndStoredAsTheGameStoresIt) {
    // The shared set-up makes no manager of this kind, so the test holds its own for the record to
    // land in.
    CollectElementManager collect;
    ASSERT_TRUE(DevelopFixture::Apply(
        R"({"CollectElementManager": {"m_isActive": true, "CurrentData": {"startTime": 5, "type": 1, "currentLevel": 2}}})", "f.json"));
    EXPECT_TRUE(CollectElementManager::IsActive());
    ASSERT_TRUE(collect.CurrentData.has_value());
    EXPECT_EQ(collect.CurrentData->type, 1);
    EXPECT_EQ(collect.GetLastShowLevel(), 2);
    // The comparison is of the exact text: the three fields left out of the fixture are stored
    // with their defaults, and the order of the fields counts.
    EXPECT_EQ(DB::GetString(CollectElementManager::DB_CollectElementData),
              R"({"startTime":5,"type":1,"currentLevel":2,"currentExp":0,"hasFirstShow":false,"lastGetCount":0})");
    const boardtest::CapturedLog log;
    ASSERT_TRUE(DevelopFixture::Apply(R"({"CollectElementManager": {"CurrentData": {"type": 3}}})", "f.json"));
    EXPECT_EQ(log.Count("CollectElementManager.CurrentData has the type 3"), 1);
    // The refused record leaves the earlier one standing, so the type is still 1 and not 3.
    EXPECT_EQ(collect.CurrentData->type, 1);
    // TearDown does not clear this static flag, so the test has to do it before it ends.
    CollectElementManager::m_isActive = false;
}

TEST_F(DevelopFixtureTest, AFileThatDoesNotParseSetsNothing) {
    // The first text lacks only its last brace and names a valid field, so it shows that the
    // readable part is not applied. The second and fourth are valid JSON but not objects, and the
    // third is empty.
    for (const char* text : {"{\"BattlePassManager\": {\"m_isActive\": true}", "[1, 2]", "", "\"text\""}) {
        const boardtest::CapturedLog log;
        EXPECT_FALSE(DevelopFixture::Apply(text, "broken.json")) << text;
        EXPECT_EQ(log.Count("the fixture broken.json is not a JSON object"), 1) << text;
        EXPECT_EQ(log.Count("DevelopFixture"), 1) << text;
        EXPECT_FALSE(BattlePassManager::IsActive()) << text;
    }
}

TEST_F(DevelopFixtureTest, TheSignInAnswerEndsEverySignInOnTheNextFrame) {
    SocialLoginManager social;
    // The refusal is tried first, so the login state has to change from false to true in the
    // second round and cannot pass on a leftover value.
    for (bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(DevelopFixture::Apply(std::string(R"({"SocialLoginManager": {"LoginAnswer": )") + (answer ? "true" : "false") + "}}",
                                          "fixture.json"));
        // Empty means that neither callback has run, which a plain bool could not tell apart from
        // a failed sign-in.
        std::optional<bool> outcome;
        // Both callbacks hold a reference to outcome, so the pump must run within this round,
        // while the variable still exists.
        social.Login([&] { outcome = true; }, [&] { outcome = false; }, static_cast<int>(SocialPlatform::Google));
        EXPECT_FALSE(outcome.has_value()) << "never inside the call";
        // Running the pump stands for the next frame and delivers the waiting answer.
        engine::SdkPump::Run();
        EXPECT_EQ(outcome, std::optional<bool>(answer));
        EXPECT_EQ(SocialLoginManager::HasLogined(), answer);
    }
    // The answer is static and would decide sign-ins in later tests, so it is taken back here.
    SocialLoginManager::SetLoginAnswer(std::nullopt);
    EXPECT_FALSE(SocialLoginManager::HasLogined()) << "the platform's own answer again";
    engine::SdkPump::Reset();
}

// The fixture's account stands for a login: the start's AutoLogin ends logged in to it at once
// (a real login answers only later, from the server), and uploads are only counted. A blank or
// non-text account is one line and leaves the login alone.
TEST_F(DevelopFixtureTest, TheFixtureAccountLogsInWithoutARequestAndCountsUploads) {
    CloudLoginManager login;
    const boardtest::CapturedLog log;
    for (const char* bad : {R"({"CloudLoginManager": {"Account": "  "}})", R"({"CloudLoginManager": {"Account": 5}})",
                            R"({"CloudLoginManager": {"Account": "a\u0007b"}})"}) {
        ASSERT_TRUE(DevelopFixture::Apply(bad, "f.json"));
        EXPECT_FALSE(login.HasFixtureAccount()) << bad;
    }
    // This capture spans the whole loop, so three bad accounts at one line each make 3.
    EXPECT_EQ(log.Count("DevelopFixture"), 3);
    ASSERT_TRUE(DevelopFixture::Apply(R"({"CloudLoginManager": {"Account": "dev-device-42"}})", "f.json"));
    ASSERT_TRUE(login.HasFixtureAccount());
    login.AutoLogin();
    // No frame or pump run lies between AutoLogin and this check, so the login must have ended
    // inside the call.
    EXPECT_TRUE(login.IsLogined());
    EXPECT_EQ(CloudLoginManager::Account(), "dev-device-42");
    login.UploadUserData();
    login.UploadUserData();
    EXPECT_EQ(login.UploadRequests(), 2);
    EXPECT_FALSE(login.IsUploadingUserData) << "nothing is armed";
}

TEST_F(DevelopFixtureTest, TheHudStashHoldsTheWonDiamondsAndCoins) {
    // The stash is static and TearDown leaves it alone. Zeroing it first proves that the 200 and
    // the 1 come from the fixture, and zeroing it again at the end keeps them out of other tests.
    HudManager::SetGameWinReward(0, 0);
    ASSERT_TRUE(DevelopFixture::Apply(R"({"HudManager": {"gameWinDiamond": 200, "gameWinCoin": 1}})", "f.json"));
    EXPECT_EQ(HudManager::gameWinDiamond, 200);
    EXPECT_EQ(HudManager::gameWinCoin, 1);
    HudManager::SetGameWinReward(0, 0);
}

}  // namespace
