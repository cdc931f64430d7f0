/*
 * Signs the player in through the sign-in SDK and mirrors the outcome in members and preference
 * keys. The setter overloads of IsAuthenticated and UserId write both places together, and the
 * validity check and login id are answered from the members. Authorize leads to OnLogin, which
 * updates the mirror, fills the user data and then changes the manager's state. AuthorizeSilent is
 * a separate static path with its own state, and it leaves the mirror alone.
 */
#include "account/signin/GoogleLoginAdapter.h"

#include "account/signin/SocialLoginManager.h"
#include "engine/sdk/SignInService.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/text/Utf8Text.h"

namespace {

constexpr const char* kTag = "GoogleLoginAdapter";

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace

GoogleLoginAdapter::GoogleLoginAdapter() {
    if (App::DevelopMode()) engine::SignInService::SetDebugLog(true);
    // The SDK keeps its own sign-in between runs; it is taken up here, so the proof of a kept
    // sign-in is at hand for the start's cloud login.
    engine::SignInService::SilentSignIn();
    // Just a stored 1 counts as signed in; a missing key reads as 0.
    m_isAuthenticated = DB::GetInt(KEY_Authenticated, 0) == 1;
    m_userId = DB::GetString(KEY_UserId, "");
}

// Change the flag through this setter: assigning the member alone would be lost at the next start,
// when the constructor reads the key.
void GoogleLoginAdapter::IsAuthenticated(bool value) {
    m_isAuthenticated = value;
    DB::SetInt(KEY_Authenticated, value ? 1 : 0);
}

void GoogleLoginAdapter::UserId(const std::string& value) {
    m_userId = value;
    DB::SetString(KEY_UserId, value);
}

void GoogleLoginAdapter::Authorize(int) {
    GameDebug::Log(kTag, "Authorize");
    // The adapter may be replaced before the answer comes; the answer goes to the installed one.
    engine::SignInService::SignIn([](bool success, const std::string& message) {
        if (SocialLoginManager* social = SocialLoginManager::Instance())
            if (auto* google = dynamic_cast<GoogleLoginAdapter*>(social->Adapter())) google->OnLogin(success, message);
    });
}

void GoogleLoginAdapter::OnLogin(bool success, const std::string& message) {
    SocialLoginState request = SocialLoginState::Failed;
    SocialLoginManager* social = SocialLoginManager::Instance();
    if (success) {
        IsAuthenticated(engine::SignInService::IsAuthenticated());
        UserId(engine::SignInService::UserId());
        // Filled before ChangeSDKState below, so the user data is there when the state moves on.
        if (social)
            social->FillUserData(engine::SignInService::DisplayName(), engine::SignInService::UserId(),
                                 engine::SignInService::ImageUrl(), nullptr);
        request = SocialLoginState::LoginingToKii;
    } else {
        // A failed attempt also erases a sign-in kept from earlier, in memory and in the store.
        IsAuthenticated(false);
        UserId("");
    }
    if (social) social->ChangeSDKState(request);
    GameDebug::Log(kTag, std::string("Login:") + TrueFalse(success) + ":" + message);
}

void GoogleLoginAdapter::CancelAuthorize() {
    IsAuthenticated(false);
    UserId("");
    engine::SignInService::SignOut();
    GameDebug::Log(kTag, "CancelAuthorize");
}

bool GoogleLoginAdapter::IsAuthorizedValid() {
    GameDebug::Log(kTag, std::string("IsAuthorizedValid:") + TrueFalse(m_isAuthenticated));
    // The flag alone is not enough: a signed-in flag with a blank user id is still invalid.
    return m_isAuthenticated && !utf8::IsBlank(m_userId);
}

std::string GoogleLoginAdapter::GetSocialLoginID() {
    GameDebug::Log(kTag, "GetSocialLoginID:" + m_userId);
    return m_userId;
}

void GoogleLoginAdapter::SaveAuthorizeState() {
    // Copies whatever the SDK holds now, so a signed-out SDK clears the mirror's flag too.
    IsAuthenticated(engine::SignInService::IsAuthenticated());
    UserId(engine::SignInService::UserId());
    GameDebug::Log(kTag, std::string("SaveAuthorizeState:") + TrueFalse(m_isAuthenticated) + ":" + m_userId);
}

void GoogleLoginAdapter::AuthorizeSilent() {
    m_silentAuthorizeState = SilentAuthorizeState::Loading;
    engine::SignInService::SignInSilently([](engine::SignInService::SilentStatus status) {
        // Finished means answered, not succeeded, which is why IsAuthorized also asks the SDK.
        m_silentAuthorizeState = SilentAuthorizeState::Finished;
        GameDebug::Log(kTag, std::string("AuthorizeSilent:") + engine::SignInService::ToString(status));
        // The rest runs once per install.
        if (HasCheckSilentLogin()) return;
        // Set before the status is looked at, so a first silent success also uses up the one
        // interactive attempt.
        DB::SetInt(KEY_HasCheckSilentLogin, 1);
        if (status == engine::SignInService::SilentStatus::Success) return;
        // This answer is just logged; it does not pass through OnLogin, so neither the mirror nor
        // the manager's state changes here.
        engine::SignInService::SignIn([](bool success, const std::string&) {
            GameDebug::Log(kTag, std::string("First Authenticate:") + TrueFalse(success));
        });
    });
}

// Tests that the key exists, not its value, so even a stored 0 would count as checked.
bool GoogleLoginAdapter::HasCheckSilentLogin() { return DB::HasKey(KEY_HasCheckSilentLogin); }

// Unlike IsAuthorizedValid, this ignores the mirror, and it is false until a silent sign-in has
// been answered.
bool GoogleLoginAdapter::IsAuthorized() {
    return m_silentAuthorizeState == SilentAuthorizeState::Finished && engine::SignInService::IsAuthenticated() &&
           !utf8::IsBlank(engine::SignInService::UserId());
}
