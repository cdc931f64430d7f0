#pragma once
// The platform sign-in bound to the cloud account. A sign-in asks the platform's sign-in service,
// then binds its platform id to the cloud account with the platform's proof: an existing platform
// account is logged in (its progress comes back at the next map start), or the logged-in device
// account takes the platform id as its login name. The kept sign-in of an earlier run is taken up
// silently at start. It also answers every failed cloud login with the log-out the failure calls
// for (keeping the profile keys, and after a failure without any reply the token too).

#include <functional>
#include <optional>
#include <string>

#include "framework/kernel/GameSingleton.h"

class SocialLoginManager : public GameSingleton<SocialLoginManager> {
public:
    static constexpr const char* kClassName = "SocialLoginManager";
    enum class SDKLoginState { None = 0, Logining = 1, LoginingToKii = 2, Success = 3, Failed = 4 };
    // The games-services platform, the one this build signs in with.
    static constexpr int kGamesPlatform = 2;

    // Made by the cloud login manager, whose login failures it answers.
    SocialLoginManager();

    static bool HasLogined();
    SDKLoginState State() const { return m_state; }
    // Starts a sign-in with the platform (0 and 1 name none this build has: the games-services
    // sign-in is used). `onDone(success)` runs when it has ended.
    void Login(int platform, std::function<void(bool)> onDone = {});
    std::string GetSocialLoginID() const;
    void CancelSDKLogin();
    // Waits for the cloud login the binding needs.
    void Update();

    // A sign-in answer set by a test or the developer fixture in place of the platform's: every
    // sign-in then ends with it on the next frame without asking the platform, and a success
    // counts as signed in. None gives the platform back.
    static void SetLoginAnswer(std::optional<bool> success);

private:
    void ChangeSDKState(SDKLoginState state);
    void Bind();

    SDKLoginState m_state = SDKLoginState::None;
    int m_loginPlatform = -1;
    std::function<void(bool)> m_onDone;
    bool m_waitingForCloud = false;
    static inline std::optional<bool> s_loginAnswer;
    static inline bool s_answeredSignedIn = false;
};
