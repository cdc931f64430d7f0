#pragma once
// The social network's sign-in (platform 0), over its SDK and graph API, with the friends request.
// The sign-in's access token is held in memory only: never logged, never stored.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/signin/SocialDatas.h"
#include "account/signin/SocialLoginAdapter.h"

namespace engine {
class Texture2D;
}

class FBLoginAdapter final : public SocialLoginAdapter {
public:
    // The graph API's base address: the host (the setting "socialGraph"."host") and the API's
    // version path; set when first needed, after the settings are read.
    static inline std::string APIUrl;
    static inline std::string Token;
    static inline std::string UserId;
    static inline std::vector<std::string> m_tmpInvites;

    FBLoginAdapter();

    void Authorize(int loginType) override;
    struct LoginResult {
        bool Cancelled = false;
        std::string Error;
    };
    void OnFacebookLogin(const LoginResult& result);
    void GetMyInfoCallback(const std::string& jsondata);
    struct GraphResult {
        std::string Error;
        std::shared_ptr<engine::Texture2D> Texture;
    };
    void ProfilePhotoCallback(const GraphResult& result);
    void CancelAuthorize() override;
    bool IsAuthorizedValid() override;
    void RefreshHead() override { IsAuthorizedValid(); }
    std::string GetSocialLoginID() override;
    // Keeps the sign-in for 45 days.
    void SaveAuthorizeState() override;
    bool IsTokenTimeOut() const;
    bool HasSocialToken() const { return !IsTokenTimeOut() && !Token.empty(); }
    void SetToken(const std::string&) {}
    void OnError();
    const char* TypeName() const override { return "FBLoginAdapter"; }

    // Asks for the friends who play the game; fills SocialDatas' inside-game list.
    static void RequestFriendsInsideGame(std::function<void(const std::vector<SocialUser>&)> callback);
    // The friends of a "me/friends" answer; an element of the wrong shape is skipped, logged.
    static std::vector<SocialUser> GetFriends(const std::string& dataTxt);
    static std::string GetFaceBookHeadUrl(const std::string& userid);
};
