#pragma once
// The social sign-in as far as this build has one: no platform account is ever signed in. It
// answers every failed cloud login with the log-out the failure calls for, so a failed login
// ends logged out (keeping the profile keys, and after a failure without any reply the token
// too) until the next AutoLogin.

#include <memory>
#include <string>

#include "framework/kernel/GameSingleton.h"

class SocialLoginManager : public GameSingleton<SocialLoginManager> {
public:
    static constexpr const char* kClassName = "SocialLoginManager";
    // Made by the cloud login manager, whose login failures it answers.
    SocialLoginManager();

    static bool HasLogined() { return false; }
    std::string GetSocialLoginID() const { return std::string(); }
    void CancelSDKLogin() {}
    void Update() {}
};

// The support window's submit: the mail is composed and only logged here.
class UIContactUs {
public:
    static void OnClickSubmit();
};
