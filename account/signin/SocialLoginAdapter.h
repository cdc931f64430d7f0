#pragma once
// The one platform sign-in the social login manager holds. An adapter reports a finished sign-in
// to the manager with FillUserData and then ChangeSDKState(LoginingToKii), a failed one with
// ChangeSDKState(Failed).

#include <string>

class SocialLoginAdapter {
public:
    virtual ~SocialLoginAdapter() = default;

    // Starts the platform sign-in; the outcome arrives later through the manager.
    virtual void Authorize(int loginType) = 0;
    // Signs out of the platform and forgets the stored authorization.
    virtual void CancelAuthorize() = 0;
    virtual bool IsAuthorizedValid() = 0;
    virtual void RefreshHead() = 0;
    // The platform user id; empty when none.
    virtual std::string GetSocialLoginID() = 0;
    // Keeps the authorization after a successful binding.
    virtual void SaveAuthorizeState() = 0;

    // The adapter's type name, the prefix of the manager's stored user keys.
    virtual const char* TypeName() const = 0;
};

// Installed until a real adapter is: it does nothing and holds no authorization.
class EmptyAdapter final : public SocialLoginAdapter {
public:
    void Authorize(int) override {}
    void CancelAuthorize() override {}
    bool IsAuthorizedValid() override { return false; }
    void RefreshHead() override {}
    std::string GetSocialLoginID() override { return std::string(); }
    void SaveAuthorizeState() override {}
    const char* TypeName() const override { return "EmptyAdapter"; }
};
