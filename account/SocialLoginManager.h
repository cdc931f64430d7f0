#pragma once
// The social network sign-in: no social account is ever signed in on this build.

#include "framework/kernel/GameSingleton.h"

class SocialLoginManager : public GameSingleton<SocialLoginManager> {
public:
    static constexpr const char* kClassName = "SocialLoginManager";
    static bool HasLogined() { return false; }
    void Update() {}
};

// The support window's submit: the mail is composed and only logged here.
class UIContactUs {
public:
    static void OnClickSubmit();
};
