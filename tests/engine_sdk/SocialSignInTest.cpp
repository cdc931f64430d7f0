// The social network's sign-in stand-in: each log-in answer of the settings, the frames it waits,
// the graph answers from the section, the token's expiry, and a log that never holds the token.

#include "engine/sdk/SocialSignIn.h"

#include <chrono>

#include "engine/core/Time.h"
#include "engine/json/Json.h"
#include "engine/render/Texture.h"
#include "tests/engine_sdk/SdkTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using engine::SocialSignIn;

// Gives each test a data folder of its own and a clock set to a fixed time, so a token expires
// only when the test moves the clock.
class SocialSignInTest : public SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        SocialSignIn::SetDataFolder(dir.Path());
        engine::Clock::SetUtc(std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000)));
    }
    void TearDown() override {
        SocialSignIn::Reset();
        // The clock is shared by the program, so the system time has to be put back for later
        // tests.
        engine::Clock::UseSystem();
        SdkTest::TearDown();
    }
    // Takes the bare members of the social section, without outer braces, and loads them as the
    // complete settings. A failed load ends this method but not the calling test.
    void Use(const std::string& members) {
        ASSERT_TRUE(engine::SdkSettings::LoadText(R"({"signIn": {"social": {)" + members + "}}}"));
    }
    // Logs in and runs the pump `frames` times; the result when one came.
    std::optional<SocialSignIn::LoginResult> LogIn(int frames = 1) {
        std::optional<SocialSignIn::LoginResult> got;
        // The callback writes to a local by reference, so an answer has to arrive during the pump
        // runs below, before the method returns.
        SocialSignIn::LogInWithReadPermissions({"public_profile"}, [&](const SocialSignIn::LoginResult& r) { got = r; });
        for (int i = 0; i < frames; ++i) {
            // Checked before each run, so the answer may come on the last run and no sooner. With
            // 3 frames, the result must be missing before runs one, two and three and is read
            // after the third.
            EXPECT_FALSE(got.has_value()) << "answered too early, at frame " << i;
            engine::SdkPump::Run();
        }
        return got;
    }
    SocialSignIn::GraphResult Graph(const std::string& path) {
        std::optional<SocialSignIn::GraphResult> got;
        SocialSignIn::GraphGet(path, [&](const SocialSignIn::GraphResult& r) { got = r; });
        EXPECT_FALSE(got.has_value()) << "never inside the call";
        for (int i = 0; i < 5 && !got; ++i) engine::SdkPump::Run();
        EXPECT_TRUE(got.has_value());
        // When no answer came, a result with its own error text is returned, so the test goes on
        // to a failed comparison and does not read an empty optional.
        return got.value_or(SocialSignIn::GraphResult{"no answer", "", nullptr});
    }
    test_support::TempDir dir{"social-signin"};
};

TEST_F(SocialSignInTest, EachAnswerOfTheSection) {
    struct Case {
        const char* members;
        bool cancelled;
        const char* error;
        bool loggedIn;
    };
    const Case cases[] = {
        {R"("frames": 1)", false, "the log-in failed", false},  // no answer: a failure
        {R"("answer": "cancel", "frames": 3)", true, "", false},
        {R"("answer": "fail", "error": "no network", "frames": 2)", false, "no network", false},
        {R"("answer": "success", "userId": "1234", "frames": 2)", false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        // Each case starts logged out; otherwise a log-in from an earlier case could pass for this
        // one's.
        SocialSignIn::LogOut();
        Use(c.members);
        // Reads the wait from the same text that the settings got, or 1 when it is left out, so
        // the table holds each number once.
        const int frames = engine::ParseJson(std::string("{") + c.members + "}")->value("frames", 1);
        auto result = LogIn(frames);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->Cancelled, c.cancelled);
        EXPECT_EQ(result->Error, c.error);
        EXPECT_EQ(SocialSignIn::IsLoggedIn(), c.loggedIn);
        // The token and the logged-in state must agree: a cancelled or failed log-in leaves no
        // token.
        EXPECT_EQ(SocialSignIn::CurrentAccessToken().has_value(), c.loggedIn);
    }
    // "none" never answers.
    SocialSignIn::LogOut();
    Use(R"("answer": "none")");
    // Ten runs without an answer; LogIn also checks before each of them that nothing came.
    EXPECT_FALSE(LogIn(10).has_value());
    // Without the section every log-in fails.
    engine::SdkSettings::Reset();
    auto result = LogIn();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->Error.empty());
}

TEST_F(SocialSignInTest, ALogInGivesAFreshTokenThatExpiresAndIsNeverLogged) {
    Use(R"("answer": "success", "userId": "1234", "tokenSeconds": 60)");
    ASSERT_TRUE(LogIn().has_value());
    const auto token = SocialSignIn::CurrentAccessToken();
    ASSERT_TRUE(token.has_value());
    EXPECT_EQ(token->UserId, "1234");
    EXPECT_EQ(token->TokenString.size(), 64u);
    SocialSignIn::LogOut();
    ASSERT_TRUE(LogIn().has_value());
    // The same user logs in twice with the same settings, so the difference shows that the token
    // is made anew at each log-in and not derived from the user id.
    EXPECT_NE(SocialSignIn::CurrentAccessToken()->TokenString, token->TokenString);
    const std::string second = SocialSignIn::CurrentAccessToken()->TokenString;
    for (const auto& entry : engine::SdkLog::Entries())
        EXPECT_EQ(entry.action.find(second), std::string::npos) << entry.action;
    for (const auto& line : infos) EXPECT_EQ(line.find(second), std::string::npos) << line;

    // One second past the token's 60. No pump run is needed, as expiry shows as soon as the state
    // is asked for.
    engine::Clock::Advance(std::chrono::seconds(61));
    EXPECT_FALSE(SocialSignIn::IsLoggedIn());
    EXPECT_FALSE(SocialSignIn::CurrentAccessToken().has_value());
}

TEST_F(SocialSignInTest, TheGraphAnswersFromTheSection) {
    auto picture = engine::Texture2D::Create(3, 2);
    // Saved in the data folder set by the fixture, because the settings below name the picture by
    // its bare file name.
    ASSERT_TRUE(picture->SavePNG(dir.File("me.png")));
    Use(R"("answer": "success", "userId": "1234", "displayName": "Bo", "picture": "me.png",
           "friends": [{"id": "7", "name": "Cy"}], "graphErrors": {"/me/likes": "forbidden"})");
    // Asked before the log-in on purpose: the path is a known one, but without a token it gets an
    // error.
    EXPECT_EQ(Graph("me?fields=id,name").Error, "not logged in");
    ASSERT_TRUE(LogIn().has_value());

    const auto me = engine::ParseJson(Graph("me?fields=id,name").RawResult);
    ASSERT_TRUE(me.has_value());
    // Both sides are compared as parsed JSON, so spacing does not matter.
    EXPECT_EQ(*me, engine::ParseJson(R"({"id": "1234", "name": "Bo"})"));
    const auto photo = Graph("/me/picture");
    ASSERT_NE(photo.Texture, nullptr);
    // The width of 3 identifies the picture saved above.
    EXPECT_EQ(photo.Texture->width(), 3);
    EXPECT_EQ(engine::ParseJson(Graph("me/friends").RawResult), engine::ParseJson(R"({"data": [{"id": "7", "name": "Cy"}]})"));
    // The settings key is "/me/likes" and the request leaves out the first slash, so both
    // spellings lead to the same entry.
    EXPECT_EQ(Graph("me/likes").Error, "forbidden");
    EXPECT_EQ(Graph("me/unknown").Error, "unknown graph path");

    // Without a name, a picture or friends; a friends text is answered as it stands.
    Use(R"("answer": "success", "userId": "1234", "friends": "not json")");
    // The log-in from before still holds after the settings change, so no new one is made. A
    // missing name is left out of the answer, not sent as an empty text.
    EXPECT_EQ(engine::ParseJson(Graph("me?fields=id,name").RawResult), engine::ParseJson(R"({"id": "1234"})"));
    EXPECT_EQ(Graph("/me/picture").Error, "no picture");
    EXPECT_EQ(Graph("me/friends").RawResult, "not json");

    // A reset drops the answers on their way.
    bool answered = false;
    SocialSignIn::GraphGet("me/friends", [&](const SocialSignIn::GraphResult&) { answered = true; });
    SocialSignIn::Reset();
    // The request was made before the reset, and this run would have been its chance to be
    // answered.
    engine::SdkPump::Run();
    EXPECT_FALSE(answered);
}

}  // namespace
