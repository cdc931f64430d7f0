/*
 * Runs a sign-in as a chain of states and reports its end once. Login enters Logining and asks the
 * platform; a success moves on to LoginingToKii, where Update watches the cloud login and calls
 * Bind once that has succeeded. Bind's callbacks, like the failures on the way, end in
 * ChangeSDKState, which stores the platform and runs the caller's callback. Update has to be
 * called repeatedly while the cloud login is pending, since nothing here is told of its success. A
 * preset answer skips the platform and the binding.
 */
#include "account/SocialLoginManager.h"

#include "account/CloudLoginManager.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SignInService.h"
#include "framework/data/DB.h"
#include "framework/tools/logging/GameDebug.h"
#include "player/ProfileLink.h"

namespace {

constexpr const char* kTag = "SocialLogin";

// The profile asks whether a social account is signed in, from the start of the run.
[[maybe_unused]] const bool kSocialLoginLinked = [] {
    // Safe to install before a manager exists, because HasLogined looks the instance up at each
    // question and answers false without one.
    ProfileLink::InstallSocialLogin([] { return SocialLoginManager::HasLogined(); });
    return true;
}();

}  // namespace

SocialLoginManager::SocialLoginManager() {
    if (CloudLoginManager* login = CloudLoginManager::Instance()) {
        // The handler captures nothing and asks for the cloud manager again when it runs, so it
        // depends on neither this object nor the pointer found above.
        login->OnLoginStateChange.push_back([](CloudLoginState state) {
            if (state != CloudLoginState::LoginFailed) return;
            CloudLoginManager* l = CloudLoginManager::Instance();
            if (!l) return;
            l->LogOut(l->LastFailureNoReply() ? CloudLoginManager::LogOutKind::NoReply
                                              : CloudLoginManager::LogOutKind::Failure);
        });
    }
    // A sign-in kept from an earlier run is taken up silently.
    if (DB::GetInt("SocialLoginType", -1) == kGamesPlatform && engine::SignInService::SilentSignIn()) {
        // The fields are set directly instead of through ChangeSDKState: the platform is already
        // stored and no caller is waiting.
        m_loginPlatform = kGamesPlatform;
        m_state = SDKLoginState::Success;
    }
}

bool SocialLoginManager::HasLogined() {
    const SocialLoginManager* social = Instance();
    // The Success state alone is not enough; the platform must still report a signed-in user, or a
    // preset answer must have completed a sign-in.
    return social && social->m_state == SDKLoginState::Success &&
           (engine::SignInService::IsAuthenticated() || (s_loginAnswer && s_answeredSignedIn));
}

void SocialLoginManager::SetLoginAnswer(std::optional<bool> success) {
    s_loginAnswer = success;
    // A new answer counts only after a Login has ended with it, so the mark of the former one is
    // dropped.
    s_answeredSignedIn = false;
}

std::string SocialLoginManager::GetSocialLoginID() const { return engine::SignInService::UserId(); }

void SocialLoginManager::CancelSDKLogin() {
    engine::SignInService::SignOut();
    // Only a finished sign-in falls back to None. One still running keeps its state and its
    // callback.
    if (m_state == SDKLoginState::Success) m_state = SDKLoginState::None;
}

void SocialLoginManager::ChangeSDKState(SDKLoginState state) {
    m_state = state;
    if (state == SDKLoginState::Success) {
        // A platform that names none is the installed games-services sign-in.
        DB::SetInt("SocialLoginType", m_loginPlatform >= 0 ? m_loginPlatform : kGamesPlatform);
    }
    if (state == SDKLoginState::Success || state == SDKLoginState::Failed) {
        GameDebug::Log(kTag, state == SDKLoginState::Success ? "sign-in succeeded" : "sign-in failed");
        // The callback is taken out of the member before it runs, so it may start another Login
        // without that call's new callback being cleared afterwards.
        auto done = std::move(m_onDone);
        m_onDone = nullptr;
        if (done) done(state == SDKLoginState::Success);
    }
}

void SocialLoginManager::Login(int platform, std::function<void(bool)> onDone) {
    // A Login during a running sign-in is ignored: its callback is dropped and the first caller's
    // stays in place.
    if (m_state == SDKLoginState::Logining || m_state == SDKLoginState::LoginingToKii) return;
    // Other platform numbers become -1, which ChangeSDKState stores as kGamesPlatform: Login(0)
    // that succeeds saves 2.
    m_loginPlatform = platform == kGamesPlatform ? platform : -1;
    m_onDone = std::move(onDone);
    ChangeSDKState(SDKLoginState::Logining);
    if (s_loginAnswer) {
        // The manager that asked may be gone by the next frame; the current one ends its sign-in.
        engine::SdkPump::Post([success = *s_loginAnswer] {
            SocialLoginManager* social = Instance();
            if (!social || social->m_state != SDKLoginState::Logining) return;
            s_answeredSignedIn = success;
            social->ChangeSDKState(success ? SDKLoginState::Success : SDKLoginState::Failed);
        });
        return;
    }
    engine::SignInService::SignIn([this](bool ok, const std::string& message) {
        if (!ok) {
            GameDebug::Log(kTag, "platform sign-in ended: " + message);
            ChangeSDKState(SDKLoginState::Failed);
            return;
        }
        // The state must change first, as Update does nothing outside LoginingToKii. Calling it at
        // once binds without delay when the cloud is already logged in.
        ChangeSDKState(SDKLoginState::LoginingToKii);
        Update();
    });
}

void SocialLoginManager::Update() {
    if (m_state != SDKLoginState::LoginingToKii) return;
    CloudLoginManager* login = CloudLoginManager::Instance();
    if (!login) {
        ChangeSDKState(SDKLoginState::Failed);
        return;
    }
    switch (login->CurrLoginState) {
        case CloudLoginState::LoginSuccess:
            m_waitingForCloud = false;
            Bind();
            break;
        case CloudLoginState::Logining:
            m_waitingForCloud = true;
            break;
        case CloudLoginState::UnLogin:
        case CloudLoginState::LoginFailed:
            // The flag allows one new cloud login per wait: the first UnLogin or LoginFailed
            // starts AutoLogin, and finding either state again on a later Update ends the sign-in
            // as failed.
            if (m_waitingForCloud) {
                // The cloud login this sign-in waited for has failed.
                m_waitingForCloud = false;
                ChangeSDKState(SDKLoginState::Failed);
            } else {
                // A failed start left the device logged out: log in again and wait for it.
                m_waitingForCloud = true;
                login->AutoLogin();
            }
            break;
    }
}

void SocialLoginManager::Bind() {
    CloudLoginManager* login = CloudLoginManager::Instance();
    std::optional<std::string> token = engine::SignInService::PlatformToken();
    if (!login || !token) {
        ChangeSDKState(SDKLoginState::Failed);
        return;
    }
    // Leaving LoginingToKii keeps later Update calls from binding a second time, while Logining
    // still makes Login refuse a new sign-in until a callback arrives.
    m_state = SDKLoginState::Logining;
    login->RegeisterToLoginWithSocial(
        engine::SignInService::UserId(), engine::SignInService::DisplayName(), *token,
        [this] { ChangeSDKState(SDKLoginState::Success); }, [this] { ChangeSDKState(SDKLoginState::Failed); });
}
