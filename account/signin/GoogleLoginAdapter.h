#pragma once
// The games-services sign-in (platform 2), over the sign-in SDK. The authorization is mirrored in
// the preference store ("KeyGoogleAuthenticated", "KeyGoogleUserId"), so it survives restarts and
// is judged without asking the SDK.

#include <string>

#include "account/signin/SocialLoginAdapter.h"

class GoogleLoginAdapter final : public SocialLoginAdapter {
public:
    static constexpr const char* KEY_Authenticated = "KeyGoogleAuthenticated";
    static constexpr const char* KEY_UserId = "KeyGoogleUserId";
    static constexpr const char* KEY_HasCheckSilentLogin = "KeyGoogleSilentLogin";
    enum class SilentAuthorizeState { None = 0, Loading = 1, Finished = 2 };

    GoogleLoginAdapter();

    void Authorize(int loginType) override;
    // The SDK's answer to an interactive sign-in.
    void OnLogin(bool success, const std::string& message);
    void CancelAuthorize() override;
    bool IsAuthorizedValid() override;
    void RefreshHead() override {}
    std::string GetSocialLoginID() override;
    void SaveAuthorizeState() override;
    const char* TypeName() const override { return "GoogleLoginAdapter"; }

    bool IsAuthenticated() const { return m_isAuthenticated; }
    void IsAuthenticated(bool value);
    const std::string& UserId() const { return m_userId; }
    void UserId(const std::string& value);

    // The sign-in without a prompt; on its first run on this install a failed one asks once
    // interactively.
    static void AuthorizeSilent();
    static bool HasCheckSilentLogin();
    // The SDK has answered a silent sign-in and holds a signed-in user.
    static bool IsAuthorized();
    static SilentAuthorizeState SilentState() { return m_silentAuthorizeState; }

private:
    static inline SilentAuthorizeState m_silentAuthorizeState = SilentAuthorizeState::None;
    bool m_isAuthenticated = false;
    std::string m_userId;
};
