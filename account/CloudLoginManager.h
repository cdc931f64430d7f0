#pragma once
// The device's account on the cloud data service, kept logged in. At start it picks the account
// name (the device identifier, or the name last logged in here), then logs in with the saved
// access token or, without one, registers the account and logs in with its password. Each account
// this install registers has a password of its own, drawn from the OS's random source and kept in
// the store of the player's data folder under "CloudSecret_" + the login name; it is sent only in
// that account's registration and password logins and never logged.
//
// Once per login the server's copy of the player record is merged into the profile
// (SyncDataToClient, from the map's start); from the first merge of the run on, UploadUserData
// arms one upload that the per-frame pump sends 0.25 s later, at most one at a time.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/CloudGameUser.h"
#include "account/CloudStore.h"
#include "framework/kernel/GameSingleton.h"
#include "framework/tools/text/DotNet.h"

class SocialLoginManager;
namespace engine {
class Texture2D;
}

enum class CloudLoginState { UnLogin = 0, LoginFailed = 1, Logining = 2, LoginSuccess = 3 };
enum class CloudLoginFlow { None = 0, TryRegisterUser = 1, TryLoginAccount = 2, TryLoginWithToken = 3, TryGetShareData = 4, EndLogin = 5 };

const char* ToString(CloudLoginState state);
const char* ToString(CloudLoginFlow flow);

class CloudLoginManager : public GameSingleton<CloudLoginManager> {
public:
    static constexpr const char* kClassName = "CloudLoginManager";
    using Callback = std::function<void()>;
    // How much a log-out forgets: the player's own forgets the account's local keys; one that a
    // refused login caused keeps the profile keys (name, head); one that no reply caused also
    // keeps the token, so the next start tries it again.
    enum class LogOutKind { Player, Failure, NoReply };

    // Makes the user record, the sync manager and the social login manager, then picks the
    // device's account name. Listens to the profile's changes of synced fields while it exists.
    CloudLoginManager();
    ~CloudLoginManager();

    std::vector<Callback> OnUploadDataToServer;
    std::vector<Callback> OnDownloadDataFromServer;
    std::vector<Callback> OnDownloadHead;
    std::vector<std::function<void(CloudLoginState)>> OnLoginStateChange;

    CloudLoginState CurrLoginState = CloudLoginState::UnLogin;
    CloudLoginFlow CurrLoginFlow = CloudLoginFlow::None;
    bool IsUploadingUserData = false;
    bool CheatUser = false;
    bool IsLowVersion = false;
    bool GetNewProgress = false;
    static inline bool HighProbableLoseAccount = false;

    CloudGameUser& CurrentUser() { return *m_user; }
    const CloudGameUser& CurrentUser() const { return *m_user; }
    const CloudGameUser::Ptr& CurrentUserPtr() const { return m_user; }
    bool IsLogined() const { return CurrLoginState == CloudLoginState::LoginSuccess; }
    // The login name of the current account (empty before any login in this run).
    static std::string Account();

    void SetupDeviceId();
    void AutoLogin();
    void RegisterToLogin();
    void Login(const std::string& name, const std::string& password, Callback onSuccess);
    void LoginWithToken();
    void LoadPublicData();
    void ChangeLoginState(CloudLoginState state);
    void ChangeLoginFlow(CloudLoginFlow flow) { CurrLoginFlow = flow; }
    void RetryAutoLogin();
    void LogOut() { LogOut(LogOutKind::Player); }
    void LogOut(LogOutKind kind);
    bool SyncDataToClient();
    void UploadUserData(Callback onSuccess = {}, Callback onError = {});
    void Update();
    void RefreshMyPublicData();
    void OnFiledChange(const std::string& field);
    std::string GenerateAccount() const { return m_account; }
    // Binds a platform account to the cloud account. `platformToken` is the platform's proof of
    // the sign-in (held in memory only): it opens an existing platform account, or lets the
    // logged-in device account take the platform id as its login name.
    void RegeisterToLoginWithSocial(const std::string& platformId, const std::string& nickName,
                                    const std::string& platformToken, Callback onSuccess, Callback onError);
    // Logs out and logs in as `loginName` with `password` (a platform account: its token).
    void OnRegistered(Callback onSuccess, const std::string& loginName, const std::string& password);
    // A login of this run has ended: LoginSuccess reached or LoginFailed entered.
    bool LoginEnded() const { return m_loginEnded; }
    // The last failed login had no reply at all (a connection error).
    bool LastFailureNoReply() const { return m_lastFailureNoReply; }

    // The creation time in a hex id (its first four bytes, big-endian Unix seconds). Throws on
    // an empty text or a pair that is not hex.
    static DateTime ParseToDate(const std::string& hex);

    // The stored password of an account of this install; made (64 hex digits from the OS's
    // random source) and stored first when `create` is set and there is none. None when there is
    // none and none could be made.
    static std::optional<std::string> AccountSecret(const std::string& loginName, bool create);
    static std::string SecretKey(const std::string& loginName) { return "CloudSecret_" + loginName; }

    // Head pictures. The player's own picture: setting it raises OnDownloadHead.
    using TextureCallback = std::function<void(const std::shared_ptr<engine::Texture2D>&)>;
    const std::shared_ptr<engine::Texture2D>& MyHeadImg() const { return m_head; }
    void MyHeadImg(std::shared_ptr<engine::Texture2D> head);
    // One entry of the head-picture cache: the picture once downloaded, and whether a download
    // of its address has started and not (yet) brought a picture.
    struct WebImg {
        std::shared_ptr<engine::Texture2D> Img;
        bool IsDownloading = false;
    };
    // Downloads the picture at `url` once per run and keeps it: a cached picture answers at once;
    // while its download runs, and after it failed, later callers of that address get no answer.
    // A failed download answers its own caller once with none.
    void DownLoadHead(const std::string& url, TextureCallback callback);
    // Saves a new record in the application-scope file bucket "HeadBucket", uploads the picture
    // as its body and publishes it; the published address becomes "HeadUrl" (stored and on the
    // user record) and an upload is armed. `callback` runs once at the end of every road.
    void UploadHeadImage(std::string bytes, Callback callback);
    const std::map<std::string, WebImg>& DownLoadHeadMap() const { return m_downLoadHeadMap; }

    // How many uploads were asked for in this run (armed or not).
    int UploadRequests() const { return m_uploadRequests; }

    // Develop fixtures only: the next AutoLogin counts this run as logged in to `account` with
    // no request sent, and uploads are only counted (UploadRequests), so screens that need an
    // account stand without a server. A blank account is refused with an error line.
    void UseFixtureAccount(const std::string& account);
    bool HasFixtureAccount() const { return m_fixture; }

private:
    void OnSyncDataChange() { UploadUserData(); }
    void EnterState(CloudLoginState state);
    void Fail(const CloudRequestState& state);
    std::string GeneratedId();
    void TakeLoggedInUser(const CloudUser::Ptr& user);

    CloudGameUser::Ptr m_user = CloudGameUser::Create();
    std::shared_ptr<engine::Texture2D> m_head;
    std::map<std::string, WebImg> m_downLoadHeadMap;
    std::unique_ptr<SocialLoginManager> m_social;
    std::string m_accountName;
    std::string m_account;
    bool m_needSyncDataToClient = false;
    bool m_syncToClient = false;
    float m_uploadStartTime = 0.0f;
    Callback m_onLoginSuccess;
    Callback m_onUploadSuccess;
    Callback m_onUploadError;
    // The account whose registration this run was answered Success: its first sync is done.
    std::string m_registeredAccount;
    // The registration under the generated id has been tried in this run (a taken device name).
    bool m_triedGeneratedId = false;
    bool m_lastFailureNoReply = false;
    bool m_loginEnded = false;
    int m_uploadRequests = 0;
    bool m_fixture = false;
    std::string m_fixtureAccount;
};
