#pragma once
// The platform sign-in (social sign-in) bound to the cloud account, so that the same cloud record
// is found again from any device signed in with the same platform account. It holds one sign-in
// adapter, runs a five-state machine, waits for the device's own cloud login to end and then binds
// the platform id to the cloud account with the platform's proof of the sign-in: an existing
// platform account is logged in, or the logged-in device account takes the platform id as its
// login name. It also answers every failed cloud login with the log-out the failure calls for.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/signin/SocialLoginAdapter.h"
#include "framework/kernel/GameSingleton.h"

enum class CloudLoginState;

enum class SocialLoginState { UnLogin = 0, Failed = 1, LoginingToSDK = 2, LoginingToKii = 3, Success = 4 };
const char* ToString(SocialLoginState state);

// Platform numbers, passed and stored as an int; -1 is none.
enum class SocialPlatform { Facebook = 0, Apple = 1, Google = 2 };

class SocialLoginManager : public GameSingleton<SocialLoginManager> {
public:
    static constexpr const char* kClassName = "SocialLoginManager";
    static constexpr const char* kDuplicateMessage = "重复的单例!";
    using Callback = std::function<void()>;

    // The signed-in platform user.
    struct SDKUser {
        std::string NickName;
        std::string Id;
        std::string PlatformHeadUrl;
        std::shared_ptr<std::map<std::string, std::string>> Data;
    };

    // Made by the cloud login manager while it is made itself; installs the adapter of the
    // stored platform.
    SocialLoginManager();
    ~SocialLoginManager();

    std::vector<Callback> OnLoginSuccess;
    SDKUser MyInfo;

    // Starts or answers a sign-in with `loginPlatform` (negative: the stored platform). Throws
    // std::logic_error while no real adapter is installed and the call installs none.
    void Login(Callback sucFunc, Callback failedFunc, int loginPlatform);
    static bool HasLogined();
    bool HasCreatedSocialLoginAdapter() const;
    std::string GetSocialLoginID() const;
    void CancelSDKLogin();
    void RefreshMyInfo();
    void FillUserData(const std::string& nickName, const std::string& ID, const std::string& headUrl,
                      std::shared_ptr<std::map<std::string, std::string>> data);
    // The state machine's only entry.
    void ChangeSDKState(SocialLoginState state);
    void OnLoginStageChanged(CloudLoginState loginState);
    void BindToCloudServer();
    // The per-frame tick: the wait for the cloud login, its 40 s limit and the friends import.
    void Update();
    void OnPause();
    void OnResume();
    void SetLoginPlatform(int platform) { m_loginPlatform = platform; }
    // The player's log-out: forgets the sign-in and the local progress, then quits.
    void LogOut();
    void ResetAccountToNewUser();
    void TryBindToGoogle();
    void LogOutToLoginUI(const Callback&) {}
    void RefreshLoginBtn(const void*) {}

    SocialLoginState CurrentLoginState() const { return m_state; }
    void CurrentLoginState(SocialLoginState state) { m_state = state; }
    bool AdapterLoginResult() const { return m_adapterLoginResult; }
    int AdapterLogining() const { return m_loginPlatform; }
    static int AdapterLogined();
    SocialLoginAdapter* Adapter() const { return m_curLoginAdapter.get(); }
    // Installs `adapter` in place of the current one (the manager's creation and Login do).
    void InstallAdapter(std::unique_ptr<SocialLoginAdapter> adapter);
    bool WaitingForCloud() const { return m_needWaittingKii; }

    // A sign-in answer set by a test or the developer fixture in place of the platform's: every
    // sign-in then ends with it on the next frame without asking the platform or binding, and a
    // success counts as signed in. None gives the platform back.
    static void SetLoginAnswer(std::optional<bool> success);

private:
    void CloudCheck();
    void OnBound();
    void DownloadHeadPicture();
    // The platform of the installed adapter; -1 for none.
    int InstalledPlatform() const;

    std::unique_ptr<SocialLoginAdapter> m_curLoginAdapter;
    SocialLoginState m_state = SocialLoginState::UnLogin;
    bool m_needWaittingKii = false;
    Callback m_loginSucFunc;
    Callback m_loginFailedFunc;
    float m_curLoginStateStartTime = 0.0f;
    float m_pauseTime = 0.0f;
    bool m_adapterLoginResult = false;
    int m_loginPlatform = -1;
    bool m_needSyncSocialFriends = true;
    bool hasTryBindToGoogle = false;
    // A cloud login failure was seen and its log-out left the cloud login UnLogin; the next cloud
    // check logs the device in again once instead of failing the sign-in.
    bool m_cloudFailed = false;
    // While set, entering Failed keeps the platform authorization (a failure without any reply).
    bool m_keepAuthorization = false;
    static inline std::optional<bool> s_loginAnswer;
    static inline bool s_answeredSignedIn = false;
};
