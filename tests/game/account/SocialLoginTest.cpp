// The social login manager's state machine and the two sign-in adapters, against the local cloud
// server and the sign-in stand-ins of the settings file: which adapter a stored platform
// installs, the answers of a repeated Login, the 40 s wait for the cloud login with a pause,
// the direct login, a cloud failure after a sign-in, the adapters' stored keys and the social
// network's sign-in end to end.

#include <chrono>
#include <filesystem>

#include "account/signin/FBLoginAdapter.h"
#include "account/signin/GoogleLoginAdapter.h"
#include "account/signin/SocialLoginManager.h"
#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SignInService.h"
#include "engine/sdk/SocialNetwork.h"
#include "engine/sdk/SocialSignIn.h"
#include "framework/kernel/App.h"
#include "services/AnalyticsLog.h"
#include "tests/game/account/AccountTestSupport.h"

namespace account_test {
namespace {

constexpr int kGoogle = static_cast<int>(SocialPlatform::Google);

// Counts the GA events with exactly this name since SetUp emptied the log, so within one test the
// number adds up over loop passes and repeated sign-ins.
int GaEvents(const std::string& name) {
    int n = 0;
    for (const auto& e : AnalyticsLog::Events()) n += e.service == "GA" && e.name == name ? 1 : 0;
    return n;
}

// Adds to the account fixture what a platform sign-in touches: two sign-in services that keep
// their state in the test's folder, the SDK pump, the clock and the analytics log. All of these
// are reached through static calls, so TearDown has to put them back for the next test.
class SocialLoginTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        engine::SignInService::SetDataFolder(dir.Path());
        engine::SocialSignIn::SetDataFolder(dir.Path());
        AnalyticsLog::Reset();
    }
    // The SDK services and the clock are put back before the base takes its part down. Without
    // UseSystem, a test that fixed the time would leave it fixed for the tests after it.
    void TearDown() override {
        engine::SignInService::Reset();
        engine::SocialSignIn::Reset();
        engine::SocialNetwork::Reset();
        engine::SdkPump::Reset();
        engine::Clock::UseSystem();
        AccountTest::TearDown();
    }
    // Asks for the instance on every call, because RemakeSocial replaces the manager and a
    // reference kept across it would point to the old one.
    static SocialLoginManager& Social() { return *SocialLoginManager::Instance(); }
    // The social manager made again, as at a start with the current store.
    void RemakeSocial() {
        // The old manager has to be gone before the new one is made, since constructing a second
        // one throws std::logic_error. A cloud login made before this call has to be made again
        // afterwards.
        StopDevice();
        StartDevice();
    }
    // Runs the SDK's pump and the manager's tick until `done` holds.
    bool PumpSocial(const std::function<bool()>& done) {
        // The pump runs before the manager's tick, and the condition is asked after both, so an
        // answer delivered in a round is already seen at the end of that round.
        return PumpUntil([&] {
            engine::SdkPump::Run();
            Social().Update();
            return done();
        });
    }
    // Takes the inside of the "social" object without its braces: "answer": "cancel" becomes
    // {"signIn": {"social": {"answer": "cancel"}}}. The assertion in here returns only from this
    // helper; the calling test runs on.
    void UseSocial(const std::string& members) {
        ASSERT_TRUE(engine::SdkSettings::LoadText(R"({"signIn": {"social": {)" + members + "}}}", "social test settings"));
    }
};

TEST_F(SocialLoginTest, TheStoredPlatformChoosesTheAdapterAtCreation) {
    // The first number is the stored platform, with -2 as the table's own mark for deleting the
    // key. Both 0 and 2 give the GoogleLoginAdapter at creation, although Login with 0 installs
    // nothing.
    const std::pair<int, const char*> cases[] = {{-2, "EmptyAdapter"},  // absent
                                                 {-1, "EmptyAdapter"},
                                                 {0, "GoogleLoginAdapter"},
                                                 {1, "EmptyAdapter"},
                                                 {2, "GoogleLoginAdapter"},
                                                 {7, "EmptyAdapter"}};
    for (auto [stored, adapter] : cases) {
        SCOPED_TRACE(stored);
        if (stored == -2) DB::DeleteKey("SocialLoginType");
        else DB::SetInt("SocialLoginType", stored);
        // The store is changed first and the manager made afterwards, because the adapter is
        // chosen from the store while the manager is created.
        RemakeSocial();
        EXPECT_STREQ(Social().Adapter()->TypeName(), adapter);
        EXPECT_EQ(Social().HasCreatedSocialLoginAdapter(), std::string(adapter) != "EmptyAdapter");
        // Holds for the GoogleLoginAdapter too: a stored platform alone is no sign-in without a
        // stored authorization.
        EXPECT_FALSE(SocialLoginManager::HasLogined());
    }
    EXPECT_THROW(SocialLoginManager(), std::logic_error) << "a second instance";
}

TEST_F(SocialLoginTest, LoginWithoutAnAdapterThrowsAndPlatformTwoInstallsTheGamesServicesSignIn) {
    // With no platform stored the manager holds an EmptyAdapter, and none of these three numbers
    // replaces it. The state stays UnLogin after each throw, so the next pass starts from the same
    // point.
    for (int platform : {0, 1, -1}) {
        SCOPED_TRACE(platform);
        try {
            Social().Login(nullptr, nullptr, platform);
            ADD_FAILURE() << "no error";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), "错误的SocialLoginAdapter:EmptyAdapter");
        }
        EXPECT_EQ(Social().CurrentLoginState(), SocialLoginState::UnLogin);
    }
    // Platform 2 installs the games-services adapter; with no answer the sign-in keeps running.
    ASSERT_TRUE(engine::SdkSettings::LoadText(R"({"signIn": {"games": {"answer": "none"}}})"));
    Social().Login(nullptr, nullptr, kGoogle);
    EXPECT_STREQ(Social().Adapter()->TypeName(), "GoogleLoginAdapter");
    EXPECT_EQ(Social().CurrentLoginState(), SocialLoginState::LoginingToSDK);
    // One event after four calls of Login: the three that threw sent none.
    EXPECT_EQ(GaEvents("SocialLogin:Request Login"), 1);
}

TEST_F(SocialLoginTest, ARepeatedLoginAnswersAtOnceAndTheRunningSignInKeepsItsCallbacks) {
    ASSERT_EQ(LoginNow(), CloudLoginState::LoginSuccess);
    DB::SetInt("SocialLoginType", kGoogle);
    // The answer "none" keeps the first sign-in in LoginingToSDK, so that the second Login meets
    // one that is still running.
    ASSERT_TRUE(engine::SdkSettings::LoadText(R"({"signIn": {"games": {"answer": "none"}}})"));
    int firstFailed = 0, secondSucceeded = 0, secondFailed = 0;
    Social().Login(nullptr, [&] { ++firstFailed; }, kGoogle);
    ASSERT_EQ(Social().CurrentLoginState(), SocialLoginState::LoginingToSDK);
    // The second pair of callbacks is answered but not kept: secondFailed goes to 1 here and stays
    // there when the running sign-in fails below, which raises only firstFailed.
    Social().Login([&] { ++secondSucceeded; }, [&] { ++secondFailed; }, kGoogle);
    EXPECT_EQ(secondFailed, 1) << "the new failure callback at once";
    EXPECT_EQ(Social().CurrentLoginState(), SocialLoginState::LoginingToSDK);
    Social().ChangeSDKState(SocialLoginState::Failed);
    EXPECT_EQ(firstFailed, 1) << "the running sign-in's own callback";
    EXPECT_EQ(secondFailed, 1);

    // After Failed only a new platform sign-in leads on.
    for (SocialLoginState s : {SocialLoginState::UnLogin, SocialLoginState::LoginingToKii, SocialLoginState::Success}) {
        // A late step of an ended sign-in cannot revive it. Each of the three states is ignored
        // while the manager is Failed, and the failure callback is not called a second time.
        Social().ChangeSDKState(s);
        EXPECT_EQ(Social().CurrentLoginState(), SocialLoginState::Failed) << ToString(s);
    }
    EXPECT_EQ(firstFailed, 1);

    // Already signed in for the stored platform: only the success callback, nothing else.
    Social().CurrentLoginState(SocialLoginState::Success);
    // The state was set directly above, past ChangeSDKState, which would have refused to leave
    // Failed. The requests are counted before the call, so that the comparison covers this Login
    // alone.
    const auto requests = Requests().size();
    Social().Login([&] { ++secondSucceeded; }, nullptr, kGoogle);
    EXPECT_EQ(secondSucceeded, 1);
    EXPECT_EQ(Requests().size(), requests);
}

// The counted time is 30 s before the pause and 11 s after it, 41 s in all, which passes the limit
// of 40 s. With the 60 s of the pause included, the wait would already have ended at the first
// tick after OnResume.
TEST_F(SocialLoginTest, TheWaitForTheCloudLoginEndsAfterFortySecondsNotCountingAPause) {
    int failed = 0;
    engine::Time::AdvanceRealtime(1.0f);
    DB::SetInt("SocialLoginType", kGoogle);
    RemakeSocial();
    ASSERT_TRUE(engine::SdkSettings::LoadText(R"({"signIn": {"games": {"answer": "none"}}})"));
    Social().Login(nullptr, [&] { ++failed; }, kGoogle);
    // Written straight into the field: the social manager finds a cloud login under way and waits
    // for it, and no real login is there to end the wait early.
    login->CurrLoginState = CloudLoginState::Logining;
    // The user data has to be filled in before LoginingToKii is requested; without a user that
    // step reports "SocialLogin:User Data Error" instead of going on to the cloud.
    Social().FillUserData("Ann", "g01234567890123456789", "", nullptr);
    Social().ChangeSDKState(SocialLoginState::LoginingToKii);
    ASSERT_TRUE(Social().WaitingForCloud());
    engine::Time::AdvanceRealtime(30.0f);
    Social().Update();
    Social().OnPause();
    engine::Time::AdvanceRealtime(60.0f);
    Social().OnResume();
    Social().Update();
    EXPECT_EQ(Social().CurrentLoginState(), SocialLoginState::LoginingToKii) << "the pause does not count";
    // Brings the counted wait from 30 s to 41 s.
    engine::Time::AdvanceRealtime(11.0f);
    Social().Update();
    EXPECT_EQ(Social().CurrentLoginState(), SocialLoginState::Failed);
    EXPECT_EQ(GaEvents("SocialLogin:Time out"), 1);
    EXPECT_EQ(failed, 1);
    // The next tick finds the sign-in Failed and only drops the wait.
    Social().Update();
    EXPECT_FALSE(Social().WaitingForCloud());
    EXPECT_EQ(failed, 1);
    // The state was set by hand and no login will change it, so it is put back before the
    // teardown.
    login->CurrLoginState = CloudLoginState::UnLogin;
}

TEST_F(SocialLoginTest, ACloudAccountThatIsThePlatformAccountSignsInWithoutARequest) {
    ASSERT_EQ(LoginNow(), CloudLoginState::LoginSuccess);
    DB::SetInt("SocialLoginType", kGoogle);
    RemakeSocial();
    // RemakeSocial stopped and started the device, so the cloud login is made a second time.
    ASSERT_EQ(LoginNow(), CloudLoginState::LoginSuccess);
    int succeeded = 0;
    // Platform -1 works here because the stored platform already installed an adapter at creation;
    // with an EmptyAdapter the same call throws.
    Social().Login([&] { ++succeeded; }, nullptr, -1);
    const auto requests = Requests().size();
    // The platform id given here is the device id, the very account the cloud is logged in with.
    // That equality leads to the direct login; a different id would have to be bound by the server
    // first.
    Social().FillUserData("Ann", DeviceId(), "", nullptr);
    Social().ChangeSDKState(SocialLoginState::LoginingToKii);
    EXPECT_EQ(Social().CurrentLoginState(), SocialLoginState::Success);
    EXPECT_EQ(succeeded, 1);
    EXPECT_EQ(GaEvents("SocialLogin:DirectLogin"), 1);
    EXPECT_EQ(Requests().size(), requests) << "no server call";
    EXPECT_EQ(LocalUser::Current()->NickName, "Ann");
    // The key is the adapter's type name followed by "_Id", so each adapter keeps its own id.
    EXPECT_EQ(DB::GetString("GoogleLoginAdapter_Id", ""), DeviceId());
    EXPECT_EQ(DB::GetInt("SocialLoginState", 0), 1);
}

TEST_F(SocialLoginTest, ACloudFailureAfterASignInCallsTheFailureCallbackAgainAndSignsTheAdapterOut) {
    ASSERT_EQ(LoginNow(), CloudLoginState::LoginSuccess);
    ASSERT_TRUE(engine::SdkSettings::LoadText(
        R"({"signIn": {"games": {"answer": "success", "userId": "g01234567890123456789", "displayName": "Ann"}}})"));
    int failed = 0;
    bool succeeded = false;
    Social().Login([&] { succeeded = true; }, [&] { ++failed; }, kGoogle);
    // Ends on a failure as well, so a sign-in that goes wrong is reported by the next assertion at
    // once instead of running into the limit of the pump.
    ASSERT_TRUE(PumpSocial([&] { return succeeded || failed > 0; }));
    ASSERT_TRUE(succeeded);
    ASSERT_TRUE(SocialLoginManager::HasLogined());
    EXPECT_EQ(DB::GetInt(GoogleLoginAdapter::KEY_Authenticated, 0), 1);

    // A refused login (a forged token) fails the sign-in and forgets the authorization.
    login->ChangeLoginState(CloudLoginState::Logining);
    // The social manager follows within this call: its state is checked next without any Update in
    // between.
    login->ChangeLoginState(CloudLoginState::LoginFailed);
    EXPECT_EQ(Social().CurrentLoginState(), SocialLoginState::Failed);
    // The failure callback handed to Login stays in use after the success, so the caller can still
    // hear from it later.
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(SocialLoginManager::HasLogined());
    // The default is 1, so a missing key would fail the check; only a stored 0 passes. The check
    // before the failure uses the default 0 for the same reason.
    EXPECT_EQ(DB::GetInt(GoogleLoginAdapter::KEY_Authenticated, 1), 0);
    // The next start therefore installs the same adapter again, but HasLogined stays false without
    // the authorization.
    EXPECT_EQ(DB::GetInt("SocialLoginType", -1), kGoogle) << "the stored platform stays";
}

TEST_F(SocialLoginTest, TheGamesServicesAdapterJudgesItsAuthorizationFromTheStore) {
    DB::SetInt("SocialLoginType", kGoogle);
    RemakeSocial();
    auto* google = dynamic_cast<GoogleLoginAdapter*>(Social().Adapter());
    ASSERT_NE(google, nullptr);
    // A success while the SDK reports no authenticated user stores 0, yet the sign-in goes on.
    Social().Login(nullptr, nullptr, kGoogle);
    // Fetched again because Login can install a new adapter for its platform, which would leave
    // the earlier pointer dangling.
    google = dynamic_cast<GoogleLoginAdapter*>(Social().Adapter());
    // Called directly in place of the SDK. No pump has run, so the SDK knows no user, and the
    // stored flag becomes 0 in spite of the success passed in.
    google->OnLogin(true, "");
    EXPECT_EQ(DB::GetInt(GoogleLoginAdapter::KEY_Authenticated, -1), 0);
    EXPECT_FALSE(google->IsAuthorizedValid());
    EXPECT_EQ(GaEvents("SocialLogin:User Data Error"), 1) << "LoginingToKii was requested, without a user";

    // The authenticated flag is 1 in every case, so the id alone decides. An id of blanks and tabs
    // counts as no id.
    const std::pair<const char*, bool> ids[] = {{"", false}, {"   \t", false}, {"g01234567890123456789", true}};
    for (auto [id, valid] : ids) {
        SCOPED_TRACE(id);
        DB::SetInt(GoogleLoginAdapter::KEY_Authenticated, 1);
        DB::SetString(GoogleLoginAdapter::KEY_UserId, id);
        RemakeSocial();
        EXPECT_EQ(SocialLoginManager::HasLogined(), valid);
    }
}

TEST_F(SocialLoginTest, TheSocialNetworkTokenTimesOutWithLessThanADayLeft) {
    // A fixed time and a zero offset make LocalNow return the same value on each call. The
    // comparison of the 45 day expiry below is exact to the tick and would fail with a running
    // clock.
    engine::Clock::SetUtc(std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000)));
    engine::Clock::SetLocalOffset(std::chrono::seconds(0));
    // A separate adapter that is not installed in the manager. It works alone because the expiry
    // is read from the store on each call, so this one object sees every case written below.
    FBLoginAdapter fb;
    EXPECT_FALSE(fb.IsTokenTimeOut()) << "no expiry stored";
    // Hours from now until the expiry: 23 is less than a day and counts as timed out, 25 does not,
    // and -5 has already passed.
    const std::pair<int, bool> cases[] = {{23, true}, {25, false}, {-5, true}};
    for (auto [hours, timedOut] : cases) {
        SCOPED_TRACE(hours);
        DB::SetString("FBTokenTimeOutDate", std::to_string(App::LocalNow().AddHours(hours).Ticks));
        EXPECT_EQ(fb.IsTokenTimeOut(), timedOut);
    }
    // Replaces the expired value of the last case with now plus 45 days, after which the same
    // adapter no longer reports a timeout.
    fb.SaveAuthorizeState();
    EXPECT_EQ(DB::GetString("FBTokenTimeOutDate", ""), std::to_string(App::LocalNow().AddDays(45).Ticks));
    EXPECT_FALSE(fb.IsTokenTimeOut());
    EXPECT_FALSE(fb.HasSocialToken()) << "no token without a sign-in";
}

TEST_F(SocialLoginTest, TheFriendsAnswerKeepsEveryWellShapedFriend) {
    ASSERT_EQ(LoginNow(), CloudLoginState::LoginSuccess);
    struct Case {
        const char* answer;
        std::vector<std::pair<std::string, std::string>> friends;  // name, picture address
    };
    // A text that is not JSON, a root that is not an object or a "data" that is not an array gives
    // an empty list. Inside the array an entry that is not an object, such as 3, is skipped and
    // the rest is kept. A missing name or a misshapen picture leaves an empty string and does not
    // drop the friend.
    const Case cases[] = {
        {R"({"data": []})", {}},
        {R"({"data": {}})", {}},
        {R"([1, 2])", {}},
        {"not json", {}},
        {R"({"data": [{"id": "7", "name": "Bo"}]})", {{"Bo", ""}}},
        {R"({"data": [3, {"id": "8", "name": "Cy", "picture": {"data": {"url": "http://127.0.0.1:1/cy.png"}}}]})",
         {{"Cy", "http://127.0.0.1:1/cy.png"}}},
        {R"({"data": [{"id": "9", "name": "Di", "picture": "x"}, {"id": "10", "picture": {"data": 4}}]})", {{"Di", ""}, {"", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const auto friends = FBLoginAdapter::GetFriends(c.answer);
        // Has to stop the test on a mismatch, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(friends.size(), c.friends.size());
        for (std::size_t i = 0; i < friends.size(); ++i) {
            EXPECT_EQ(friends[i].Name, c.friends[i].first);
            EXPECT_EQ(friends[i].ImgUrl, c.friends[i].second);
        }
    }
    // Only the friend with a picture started a download.
    const auto& heads = login->DownLoadHeadMap();
    // The map is keyed by the picture address. An entry shows that a download was started, not
    // that the picture arrived.
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads.begin()->first, "http://127.0.0.1:1/cy.png");
}

// Puts the FBLoginAdapter in by hand, since no stored platform chooses it: 0 and 2 give the
// GoogleLoginAdapter and the other values tested give none. Login with platform 0 then uses
// whatever adapter is installed.
class SocialNetworkSignInTest : public SocialLoginTest {
protected:
    void SetUp() override {
        SocialLoginTest::SetUp();
        Social().InstallAdapter(std::make_unique<FBLoginAdapter>());
    }
    // Signs in through the installed social-network adapter until the sign-in has ended.
    std::optional<bool> SignIn() {
        // Stays empty when neither callback comes. The result of the pump is not checked here, so
        // a sign-in that never ends shows as a mismatch in the caller's comparison with false.
        std::optional<bool> outcome;
        Social().Login([&] { outcome = true; }, [&] { outcome = false; }, 0);
        PumpSocial([&] { return outcome.has_value(); });
        return outcome;
    }
};

TEST_F(SocialNetworkSignInTest, ACancelledOrFailedLogInFailsAndForgetsTheStoredSignIn) {
    ASSERT_EQ(LoginNow(), CloudLoginState::LoginSuccess);
    const std::pair<const char*, const char*> cases[] = {{R"("answer": "cancel")", "SocialLogin:SDKAuthorizedCancel"},
                                                         {R"("answer": "fail", "error": "no network")", "SocialLogin:SDKAuthorizedError"}};
    for (auto [members, event] : cases) {
        SCOPED_TRACE(event);
        // Written anew in each pass, because the failed sign-in of the pass before deleted both
        // keys.
        DB::SetString("FBID", "42");
        DB::SetString("FBToken", "old");
        UseSocial(members);
        EXPECT_EQ(SignIn(), std::optional<bool>(false));
        EXPECT_EQ(Social().CurrentLoginState(), SocialLoginState::Failed);
        EXPECT_EQ(GaEvents(event), 1);
        EXPECT_FALSE(DB::HasKey("FBID"));
        EXPECT_FALSE(DB::HasKey("FBToken"));
        EXPECT_EQ(CloudLoginManager::Account(), DeviceId());
    }
    // Counted over both cases: only one of the two sign-ins started a net check.
    EXPECT_EQ(GaEvents("SocialLogin:Net Check Start"), 1);
}

TEST_F(SocialNetworkSignInTest, ALogInFillsTheProfileAndThePictureButBindsOnlyWithAProof) {
    ASSERT_EQ(LoginNow(), CloudLoginState::LoginSuccess);
    auto picture = engine::Texture2D::Create(4, 4);
    ASSERT_TRUE(picture->SavePNG((dir.Path() / "me.png").string()));
    // The first pass gives no display name and gets the fallback "Anon FB Player"; the second
    // brings its own name, which has to replace the one stored before.
    for (bool named : {false, true}) {
        SCOPED_TRACE(named);
        // The list belongs to a shared instance, so it is emptied to let the size check at the end
        // see only the friends of this test.
        SocialDatas::Instance()->FriendsInsideGameList.clear();
        UseSocial(std::string(R"("answer": "success", "userId": "1234", "picture": "me.png")") +
                  (named ? R"(, "displayName": "Bo")" : ""));
        // The sign-in ends as failed, yet the profile, the ids and the picture checked below are
        // filled in. What is refused is the binding, so the cloud account remains the device id.
        EXPECT_EQ(SignIn(), std::optional<bool>(false)) << "the social network gives no proof the server checks";
        const std::string nick = named ? "Bo" : "Anon FB Player";
        EXPECT_EQ(Social().MyInfo.Id, "1234");
        EXPECT_EQ(Social().MyInfo.NickName, nick);
        EXPECT_EQ(DB::GetString("FBUserName", ""), nick);
        EXPECT_EQ(DB::GetString("FBUserID", ""), "1234");
        EXPECT_EQ(DB::GetString("LastFBID", ""), "1234");
        EXPECT_EQ(DB::GetString("FBApiUrl", ""), FBLoginAdapter::APIUrl + "1234/picture?type=square");
        EXPECT_EQ(DB::GetString("FBLoginAdapter_Id", ""), "1234");
        // The log is not emptied between the passes, so the second successful authorization makes
        // it 2.
        EXPECT_EQ(GaEvents("SocialLogin:Authorized"), named ? 2 : 1);
        EXPECT_NE(AllLogText().find("gives no proof of the sign-in; the account is not bound"), std::string::npos);
        EXPECT_EQ(CloudLoginManager::Account(), DeviceId());
        EXPECT_FALSE(DB::HasKey("FBToken"));
        // The profile picture arrives in the same frames.
        PumpSocial([&] { return login->MyHeadImg() != nullptr; });
        EXPECT_NE(login->MyHeadImg(), nullptr);
    }
    EXPECT_TRUE(FBLoginAdapter::APIUrl.ends_with("v10.0/"));

    // The friends request fills the inside-game list.
    UseSocial(R"("answer": "success", "userId": "1234", "friends": [{"id": "7", "name": "Cy"}])");
    bool loggedIn = false;
    // Logs in at the SDK directly, past the manager, so the friends request has a signed-in user
    // while no binding is attempted.
    engine::SocialSignIn::LogInWithReadPermissions({"public_profile"}, [&](const auto&) { loggedIn = true; });
    ASSERT_TRUE(PumpSocial([&] { return loggedIn; }));
    std::vector<SocialUser> got;
    bool answered = false;
    FBLoginAdapter::RequestFriendsInsideGame([&](const std::vector<SocialUser>& list) {
        got = list;
        answered = true;
    });
    ASSERT_TRUE(PumpSocial([&] { return answered; }));
    ASSERT_EQ(got.size(), 1u);
    // The request hands the friends to its callback and also stores them in the shared list.
    EXPECT_EQ(SocialDatas::Instance()->FriendsInsideGameList.size(), 1u);
    // No log holds the access token.
    EXPECT_EQ(AllLogText().find("access_token"), std::string::npos);
}

TEST_F(SocialNetworkSignInTest, ALogInWithoutAUserOnlySendsItsEvent) {
    ASSERT_EQ(LoginNow(), CloudLoginState::LoginSuccess);
    UseSocial(R"("answer": "success")");
    // Both callbacks raise the same counter, so a 0 at the end shows that neither was called.
    int ended = 0;
    Social().Login([&] { ++ended; }, [&] { ++ended; }, 0);
    // A fixed number of rounds, because this sign-in never ends and there is no condition to wait
    // for.
    for (int i = 0; i < 10; ++i) {
        engine::SdkPump::Run();
        Social().Update();
    }
    EXPECT_EQ(GaEvents("SocialLogin:UserIdOrTokenNull"), 1);
    EXPECT_EQ(Social().CurrentLoginState(), SocialLoginState::LoginingToSDK);
    EXPECT_EQ(ended, 0);
}

}  // namespace
}  // namespace account_test
