// The platform sign-in with the stand-in of the settings file: a failed, cancelled or keyless
// sign-in ends Failed and binds nothing; a successful one binds the cloud account to the platform
// id, remembers the platform and is taken up silently at the next start; a sign-in after an
// offline start logs the device in first.

#include <filesystem>

#include "account/signin/SocialLoginManager.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SignInService.h"
#include "tests/game/account/AccountTestSupport.h"

namespace account_test {
namespace {

constexpr const char* kPlatformId = "g01234567890123456789";
constexpr int kGoogle = static_cast<int>(SocialPlatform::Google);

class SignInTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        engine::SignInService::SetDataFolder(dir.Path());
    }
    void TearDown() override {
        engine::SignInService::Reset();
        engine::SdkPump::Reset();
        AccountTest::TearDown();
    }
    void UseSignIn(const std::string& answer, const std::string& key = "platform-key.pem") {
        const std::string text = R"({"signIn": {"games": {"answer": ")" + answer + R"(", "frames": 3, "userId": ")" +
                                 kPlatformId + R"(", "displayName": "Ann", "key": ")" + key + R"("}}})";
        ASSERT_TRUE(engine::SdkSettings::LoadText(text, "sign-in test settings"));
    }
    // Signs in and runs the frames' pumps until the sign-in has ended.
    bool SignIn() {
        std::optional<bool> outcome;
        SocialLoginManager::Instance()->Login([&] { outcome = true; }, [&] { outcome = false; }, kGoogle);
        EXPECT_TRUE(PumpUntil([&] {
            engine::SdkPump::Run();
            SocialLoginManager::Instance()->Update();
            return outcome.has_value();
        }));
        return outcome.value_or(false);
    }
};

TEST_F(SignInTest, AFailedCancelledOrKeylessSignInBindsNothing) {
    ASSERT_EQ(LoginNow(), CloudLoginState::LoginSuccess);
    const std::pair<const char*, const char*> cases[] = {{"fail", "platform-key.pem"},
                                                         {"cancel", "platform-key.pem"},
                                                         {"success", "missing-key.pem"}};
    for (auto [answer, key] : cases) {
        SCOPED_TRACE(answer);
        UseSignIn(answer, key);
        EXPECT_FALSE(SignIn());
        EXPECT_EQ(SocialLoginManager::Instance()->CurrentLoginState(), SocialLoginState::Failed);
        EXPECT_FALSE(SocialLoginManager::HasLogined());
        EXPECT_EQ(CloudLoginManager::Account(), DeviceId());
        EXPECT_FALSE(DB::HasKey("SocialLoginType"));
    }
}

TEST_F(SignInTest, ASignInBindsTheAccountAndIsTakenUpAgainAtTheNextStart) {
    ASSERT_EQ(LoginNow(), CloudLoginState::LoginSuccess);
    UseSignIn("success");
    EXPECT_TRUE(SignIn());
    EXPECT_TRUE(SocialLoginManager::HasLogined());
    EXPECT_EQ(CloudLoginManager::Account(), kPlatformId);
    EXPECT_EQ(DB::GetInt("SocialLoginType", -1), kGoogle);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "signin-state.json"));
    const std::string logs = AllLogText();
    EXPECT_EQ(logs.find("v1.ey"), std::string::npos) << "no platform token in any log";

    // The next run: the same settings file, the cloud's and the sign-in's sections together.
    engine::SignInService::Reset();
    StopDevice();
    Configure(std::string(R"(}, "signIn": {"games": {"answer": "success", "userId": ")") + kPlatformId + R"("})");
    LocalUser::ResetForTests();
    LocalUser::Current()->LoadUserDatas();
    StartDevice();
    EXPECT_TRUE(SocialLoginManager::HasLogined()) << "the kept sign-in, silently";
    ASSERT_EQ(LoginNow(), CloudLoginState::LoginSuccess);
    EXPECT_EQ(CloudLoginManager::Account(), kPlatformId);
}

TEST_F(SignInTest, ASignInAfterAnOfflineStartLogsTheDeviceInFirst) {
    const int port = server->Port();
    server->Stop();
    EXPECT_EQ(LoginNow(), CloudLoginState::UnLogin);
    server.reset();
    StartServer(port);
    UseSignIn("success");
    EXPECT_TRUE(SignIn());
    EXPECT_EQ(login->CurrLoginState, CloudLoginState::LoginSuccess);
    EXPECT_EQ(CloudLoginManager::Account(), kPlatformId);
}

}  // namespace
}  // namespace account_test
