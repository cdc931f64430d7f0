/*
 * Takes the player from a platform sign-in to a cloud account bound to it. Login chooses the
 * adapter and starts it through ChangeSDKState; the adapter's report comes back as FillUserData
 * and then LoginingToKii, which leads through CloudCheck to BindToCloudServer and ends in Success
 * or Failed. While the cloud login is still running, Update enters LoginingToKii again on each
 * frame until it ends or the wait runs out. Callbacks run inside ChangeSDKState, so one call can
 * pass through several states before it returns. A failed cloud login comes in from the side,
 * through OnLoginStageChanged, and ends the sign-in from outside.
 */
#include "account/signin/SocialLoginManager.h"

#include <stdexcept>

#include "account/CloudLoginManager.h"
#include "account/CloudStore.h"
#include "account/signin/FBLoginAdapter.h"
#include "account/signin/GoogleLoginAdapter.h"
#include "account/signin/SocialDatas.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SignInService.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/tools/logging/GameDebug.h"
#include "player/LocalUser.h"
#include "player/ProfileLink.h"
#include "services/GA.h"

namespace {

constexpr const char* kTag = "SocialLoginManager";
// How long a finished platform sign-in waits for the device's cloud login, in seconds.
constexpr float kCloudWait = 40.0f;

// The profile asks whether a social account is signed in, from the start of the run.
[[maybe_unused]] const bool kSocialLoginLinked = [] {
    // HasLogined looks the manager up when it is asked, so installing it during static
    // initialization needs no manager yet; until one exists the answer is false.
    ProfileLink::InstallSocialLogin([] { return SocialLoginManager::HasLogined(); });
    return true;
}();

// The "[socialLogin]" and state lines go to the engine's debug log.
void EngineLog(const std::string& line) { engine::Log::Write(engine::LogLevel::Info, line); }

float Clock() { return engine::Time::realtimeSinceStartup(); }

bool IsReal(const SocialLoginAdapter* adapter) { return adapter && !dynamic_cast<const EmptyAdapter*>(adapter); }

}  // namespace

const char* ToString(SocialLoginState state) {
    switch (state) {
        case SocialLoginState::UnLogin: return "UnLogin";
        case SocialLoginState::Failed: return "Failed";
        case SocialLoginState::LoginingToSDK: return "LoginingToSDK";
        case SocialLoginState::LoginingToKii: return "LoginingToKii";
        case SocialLoginState::Success: return "Success";
    }
    return "UnLogin";
}

// The user's keys carry the adapter's type name, so the adapter has to be chosen before MyInfo is
// read. InstallAdapter does not read them again: after a change of adapter MyInfo holds the old
// user until FillUserData.
SocialLoginManager::SocialLoginManager() {
    m_needSyncSocialFriends = true;
    m_loginPlatform = -1;
    m_curLoginAdapter = std::make_unique<EmptyAdapter>();
    // A stored 0 gets the games-services adapter too: it is the only one installed.
    const int stored = DB::GetInt("SocialLoginType", -1);
    if (stored == 0 || stored == static_cast<int>(SocialPlatform::Google))
        m_curLoginAdapter = std::make_unique<GoogleLoginAdapter>();
    GameDebug::Log(kTag, std::string("m_curLoginAdapter:") + m_curLoginAdapter->TypeName());
    const std::string prefix = m_curLoginAdapter->TypeName();
    MyInfo.Id = DB::GetString(prefix + "_Id", "");
    MyInfo.NickName = DB::GetString(prefix + "_NickName", "");
    MyInfo.PlatformHeadUrl = DB::GetString(prefix + "_HeadUrl", "");
    if (CloudLoginManager* login = CloudLoginManager::Instance()) {
        // The handler captures nothing and looks the manager up at each call, so a state change
        // that arrives when there is none is passed over.
        login->OnLoginStateChange.push_back([](CloudLoginState state) {
            if (SocialLoginManager* social = Instance()) social->OnLoginStageChanged(state);
        });
    }
}

SocialLoginManager::~SocialLoginManager() = default;

void SocialLoginManager::InstallAdapter(std::unique_ptr<SocialLoginAdapter> adapter) {
    // A null argument becomes an EmptyAdapter, which keeps m_curLoginAdapter non-null; the other
    // methods call through it without a check. The state and MyInfo are left as they are.
    m_curLoginAdapter = adapter ? std::move(adapter) : std::make_unique<EmptyAdapter>();
}

int SocialLoginManager::InstalledPlatform() const {
    if (dynamic_cast<const GoogleLoginAdapter*>(m_curLoginAdapter.get())) return static_cast<int>(SocialPlatform::Google);
    if (dynamic_cast<const FBLoginAdapter*>(m_curLoginAdapter.get())) return static_cast<int>(SocialPlatform::Facebook);
    return -1;
}

// The platform of the last sign-in that reached Success, not of one under way; that one is
// m_loginPlatform.
int SocialLoginManager::AdapterLogined() { return DB::GetInt("SocialLoginType", -1); }

// With a fixture answer, Success is enough. Otherwise the adapter's authorization decides and
// m_state plays no part, so a sign-in whose binding is still running already counts when the
// adapter holds a valid authorization.
bool SocialLoginManager::HasLogined() {
    const SocialLoginManager* social = Instance();
    if (!social) return false;
    if (s_loginAnswer && s_answeredSignedIn && social->m_state == SocialLoginState::Success) return true;
    return IsReal(social->m_curLoginAdapter.get()) && social->m_curLoginAdapter->IsAuthorizedValid();
}

bool SocialLoginManager::HasCreatedSocialLoginAdapter() const { return IsReal(m_curLoginAdapter.get()); }

std::string SocialLoginManager::GetSocialLoginID() const { return m_curLoginAdapter->GetSocialLoginID(); }

void SocialLoginManager::CancelSDKLogin() { m_curLoginAdapter->CancelAuthorize(); }

void SocialLoginManager::RefreshMyInfo() { m_curLoginAdapter->RefreshHead(); }

// The old result is dropped with the old answer, so a new answer counts as signed in only after a
// sign-in has ended with it.
void SocialLoginManager::SetLoginAnswer(std::optional<bool> success) {
    s_loginAnswer = success;
    s_answeredSignedIn = false;
}

void SocialLoginManager::Login(Callback sucFunc, Callback failedFunc, int loginPlatform) {
    CloudLoginManager* login = CloudLoginManager::Instance();
    // The device login is retried; the sign-in goes on at once.
    if (login && login->CurrLoginState == CloudLoginState::LoginFailed) login->AutoLogin();
    // A negative platform keeps the installed adapter and takes the stored number. Google gets a
    // new adapter even when one is installed already.
    if (loginPlatform < 0) {
        m_loginPlatform = DB::GetInt("SocialLoginType", -1);
    } else if (loginPlatform == static_cast<int>(SocialPlatform::Google)) {
        InstallAdapter(std::make_unique<GoogleLoginAdapter>());
        m_loginPlatform = loginPlatform;
    }
    if (!IsReal(m_curLoginAdapter.get()))
        throw std::logic_error(std::string("错误的SocialLoginAdapter:") + m_curLoginAdapter->TypeName());
    EngineLog(std::string("[socialLogin]CurrentLoginState = ") + ToString(m_state));
    const int stored = DB::GetInt("SocialLoginType", -1);
    // A repeated call for the stored platform is answered at once and its callbacks are not kept,
    // so those of the running sign-in stay in place. With 2 stored and the state LoginingToKii, a
    // second Login for 2 calls its own failedFunc and returns; in Success it calls sucFunc.
    if ((m_state == SocialLoginState::LoginingToSDK || m_state == SocialLoginState::LoginingToKii ||
         m_state == SocialLoginState::Success) &&
        m_loginPlatform == stored) {
        const Callback& answer = m_state == SocialLoginState::Success ? sucFunc : failedFunc;
        if (answer) answer();
        return;
    }
    // Moved only after the early answer above, which still calls through the parameters.
    m_loginSucFunc = std::move(sucFunc);
    m_loginFailedFunc = std::move(failedFunc);
    if (s_loginAnswer) {
        // The fixture's answer ends the sign-in on the next frame, on the manager that exists then.
        m_state = SocialLoginState::LoginingToSDK;
        // The state is set directly above because ChangeSDKState would call Authorize and ask the
        // platform. The answer is copied now, so a later SetLoginAnswer does not alter this
        // sign-in, and it is dropped when the state has moved on by the next frame.
        // s_answeredSignedIn is set before the state change, so a success callback that asks
        // HasLogined gets true.
        engine::SdkPump::Post([success = *s_loginAnswer] {
            SocialLoginManager* social = Instance();
            if (!social || social->m_state != SocialLoginState::LoginingToSDK) return;
            s_answeredSignedIn = success;
            social->ChangeSDKState(success ? SocialLoginState::Success : SocialLoginState::Failed);
        });
        return;
    }
    // An earlier sign-in of this platform that is still valid goes straight to the binding. From
    // Failed (a failure without any reply keeps the authorization) only a new platform sign-in
    // leads on, so that road goes through the platform.
    if (m_state != SocialLoginState::Failed && m_curLoginAdapter->IsAuthorizedValid() && m_loginPlatform == stored) {
        // With the device already logged in this ends in Success without a call to
        // BindToCloudServer. Otherwise CloudCheck takes over, using the MyInfo that the
        // constructor or FillUserData left.
        if (login && login->CurrLoginState == CloudLoginState::LoginSuccess) {
            ChangeSDKState(SocialLoginState::Success);
            EngineLog("[socialLogin] login success!");
        } else {
            ChangeSDKState(SocialLoginState::LoginingToKii);
        }
        return;
    }
    // A wait left from an earlier sign-in would make Update enter LoginingToKii on the next frame,
    // while the platform is still being asked.
    m_needWaittingKii = false;
    EngineLog(std::string("[socialLogin] login state = ") + ToString(m_state));
    ChangeSDKState(SocialLoginState::LoginingToSDK);
}

// Enters a state and does its work at once. m_state is set before any adapter call or callback, so
// code called from here sees the new state, and a nested change is not overwritten on the way
// back.
void SocialLoginManager::ChangeSDKState(SocialLoginState state) {
    EngineLog(std::string("Change to ") + ToString(state) + " " + App::LocalNow().ToString());
    // Failed holds until a new platform sign-in starts, so a late Success or a second Failed is
    // logged and dropped, and the failure callback is not called twice for one failure. The wait
    // flag is cleared even when the change is refused: after a time-out it is still set, and the
    // next Update's attempt ends here and stops the polling.
    if (m_state == SocialLoginState::Failed) {
        m_needWaittingKii = false;
        if (state != SocialLoginState::LoginingToSDK) {
            EngineLog(std::string("[socialLogin]Can only change to LoginingToSDK from failed state") + ToString(state));
            return;
        }
        m_adapterLoginResult = false;
    }
    // A repeated report from the adapter must not bind again or take a finished sign-in back to
    // waiting.
    if (m_state == SocialLoginState::Success && state == SocialLoginState::LoginingToKii) return;
    switch (state) {
        case SocialLoginState::UnLogin:
            m_state = state;
            break;
        case SocialLoginState::Failed:
            m_state = state;
            EngineLog("[socialLogin]failed!");
            // The authorization goes before the callback runs, so the callback already finds the
            // adapter signed out. Only OnLoginStageChanged asks to keep it.
            if (!m_keepAuthorization) m_curLoginAdapter->CancelAuthorize();
            if (m_loginFailedFunc) m_loginFailedFunc();
            break;
        case SocialLoginState::LoginingToSDK:
            m_state = state;
            EngineLog("[socialLogin]Request Authroize");
            GA::LogEvent("SocialLogin:Request Login");
            // The state is set first, so an adapter that reports from inside Authorize is not
            // overwritten by LoginingToSDK afterwards.
            m_curLoginAdapter->Authorize(m_loginPlatform);
            break;
        case SocialLoginState::LoginingToKii:
            m_state = state;
            CloudCheck();
            break;
        case SocialLoginState::Success: {
            m_state = state;
            EngineLog("[socialLogin]Login Suc");
            // A sign-in through the installed adapter that named no platform keeps that adapter's.
            const int platform = m_loginPlatform >= 0 ? m_loginPlatform : InstalledPlatform();
            // The constructor reads this number to choose the adapter. With m_loginPlatform at -1
            // and a GoogleLoginAdapter installed, 2 is stored.
            DB::SetInt("SocialLoginType", platform);
            DB::SetInt("SocialLoginState", 1);
            m_curLoginAdapter->SaveAuthorizeState();
            m_adapterLoginResult = true;
            // Called last, so the callback finds the platform stored and m_adapterLoginResult set.
            if (m_loginSucFunc) m_loginSucFunc();
            break;
        }
    }
}

// Decides by the device's cloud login whether to wait, bind or fail. FillUserData has to come
// first, since an empty id fails the sign-in; a missing cloud login manager counts as UnLogin.
void SocialLoginManager::CloudCheck() {
    if (MyInfo.Id.empty()) {
        GA::LogEvent("SocialLogin:User Data Error");
        ChangeSDKState(SocialLoginState::Failed);
        return;
    }
    CloudLoginManager* login = CloudLoginManager::Instance();
    const CloudLoginState cloud = login ? login->CurrLoginState : CloudLoginState::UnLogin;
    if (cloud == CloudLoginState::Logining) {
        // Update comes through here on each frame of the wait. The start time is taken on the
        // first pass only; taken each time, the limit would never be reached.
        if (!m_needWaittingKii) {
            m_needWaittingKii = true;
            m_curLoginStateStartTime = Clock();
        }
        return;
    }
    // Cleared before the binding starts, or Update would start it again on the next frame.
    m_needWaittingKii = false;
    if (cloud == CloudLoginState::LoginSuccess) {
        BindToCloudServer();
        return;
    }
    if (login && m_cloudFailed) {
        // The failure's log-out left the cloud login UnLogin, where nothing retries it: log the
        // device in again, once, and wait for it.
        m_cloudFailed = false;
        GameDebug::Log(kTag, "the cloud login failed before; logging the device in again for the sign-in");
        login->AutoLogin();
        // The state is read again because AutoLogin may have changed it since `cloud` was taken. A
        // login that is already complete has to be bound here, as OnLoginStageChanged binds
        // nothing on success.
        if (login->CurrLoginState == CloudLoginState::Logining) {
            m_needWaittingKii = true;
            m_curLoginStateStartTime = Clock();
            return;
        }
        if (login->CurrLoginState == CloudLoginState::LoginSuccess) {
            BindToCloudServer();
            return;
        }
    }
    GA::LogEvent("SocialLogin:Cloud Login Faile");
    ChangeSDKState(SocialLoginState::Failed);
}

void SocialLoginManager::Update() {
    // Entering the state again is how the wait is polled; CloudCheck may end it in this call,
    // which is why the time test below looks at the state and the flag afresh. A wait begun at 12
    // s fails on the first frame later than 52 s.
    if (m_needWaittingKii) ChangeSDKState(SocialLoginState::LoginingToKii);
    if (m_state == SocialLoginState::LoginingToKii && m_needWaittingKii && m_curLoginStateStartTime > 0.0f &&
        Clock() - m_curLoginStateStartTime > kCloudWait) {
        GA::LogEvent("SocialLogin:Time out");
        EngineLog("[socialLogin]time out!");
        ChangeSDKState(SocialLoginState::Failed);
    }
    CloudLoginManager* login = CloudLoginManager::Instance();
    // The friends list may fill long after the sign-in, so this is looked at each frame. The flag
    // is lowered after the first import and not raised again, which makes it one import for each
    // manager.
    if (login && login->CurrLoginState == CloudLoginState::LoginSuccess && m_state == SocialLoginState::Success &&
        !SocialDatas::Instance()->FriendsInsideGameList.empty() && m_needSyncSocialFriends) {
        CloudSocialLoginManager::ImportSocialDatas(nullptr, 1);
        m_needSyncSocialFriends = false;
    }
}

void SocialLoginManager::OnPause() {
    m_pauseTime = Clock();
    GameDebug::Log(kTag, "Social Login Pause");
}

void SocialLoginManager::OnResume() {
    const float paused = Clock() - m_pauseTime;
    // With a wait begun at 12 s, a pause at 20 s and a resume at 50 s, the start moves by 30 to 42
    // s: 8 s are used and 32 s remain. A start of 0 means that no wait is timed and must stay 0.
    GameDebug::Log(kTag, "[socialLogin]resume time delay " + std::to_string(paused));
    // A pause does not count toward the wait for the cloud login.
    if (m_curLoginStateStartTime > 0.0f) m_curLoginStateStartTime += paused;
}

void SocialLoginManager::OnLoginStageChanged(CloudLoginState loginState) {
    if (loginState == CloudLoginState::LoginSuccess) m_cloudFailed = false;
    if (loginState != CloudLoginState::LoginFailed) return;
    CloudLoginManager* login = CloudLoginManager::Instance();
    // A failure without any reply keeps the token and the platform authorization for the next
    // try; a refused login forgets both (the profile keys stay either way).
    const bool noReply = login && login->LastFailureNoReply();
    m_cloudFailed = true;
    // Set only around this one change, so that a later failure of another kind cancels the
    // authorization again.
    m_keepAuthorization = noReply;
    ChangeSDKState(SocialLoginState::Failed);
    m_keepAuthorization = false;
    if (login) login->LogOut(noReply ? CloudLoginManager::LogOutKind::NoReply : CloudLoginManager::LogOutKind::Failure);
    // Not covered by the change to Failed above: when the state was Failed already, that change is
    // refused before it reaches its own CancelAuthorize.
    if (!noReply) m_curLoginAdapter->CancelAuthorize();
}

// To be called before the change to LoginingToKii, while the adapter that signed in is still
// installed, since its type name makes the keys. Data is kept in memory only.
void SocialLoginManager::FillUserData(const std::string& nickName, const std::string& ID, const std::string& headUrl,
                                      std::shared_ptr<std::map<std::string, std::string>> data) {
    GameDebug::Log(kTag, "[Social] id:" + ID + "  nickName:" + nickName + "  headUrl:" + headUrl);
    MyInfo.Id = ID;
    MyInfo.NickName = nickName;
    MyInfo.PlatformHeadUrl = headUrl;
    MyInfo.Data = std::move(data);
    if (LocalUser* user = LocalUser::Current()) user->SetNickName(nickName);
    const std::string prefix = m_curLoginAdapter->TypeName();
    DB::SetString(prefix + "_Id", ID);
    DB::SetString(prefix + "_NickName", nickName);
    DB::SetString(prefix + "_HeadUrl", headUrl);
}

void SocialLoginManager::DownloadHeadPicture() {
    if (MyInfo.PlatformHeadUrl.empty()) return;
    DB::SetString("SocialHeadUrl", MyInfo.PlatformHeadUrl);
    if (CloudLoginManager* login = CloudLoginManager::Instance()) {
        login->DownLoadHead(MyInfo.PlatformHeadUrl, [](const std::shared_ptr<engine::Texture2D>& picture) {
            // The picture arrives later, so the cloud login manager is looked up again instead of
            // being captured.
            if (CloudLoginManager* l = CloudLoginManager::Instance()) l->MyHeadImg(picture);
        });
    }
}

void SocialLoginManager::OnBound() {
    if (CloudLoginManager* login = CloudLoginManager::Instance()) login->CurrentUser().SetDisplayName(MyInfo.NickName);
    if (LocalUser* user = LocalUser::Current()) user->SetNickName(MyInfo.NickName);
}

// Needs a logged-in device account with a user id. An account that already bears the platform id
// is finished at once; another one needs the platform's proof, and then the reply decides.
void SocialLoginManager::BindToCloudServer() {
    CloudLoginManager* login = CloudLoginManager::Instance();
    if (!login || !login->CurrentUser().UserId() || login->CurrentUser().UserId()->empty()) {
        engine::Log::Write(engine::LogLevel::Error, "fb 登录发生意外!userid is null");
        ChangeSDKState(SocialLoginState::Failed);
        return;
    }
    // An account without a name compares as empty, which matches no id that came through
    // CloudCheck.
    if (login->CurrentUser().Account().value_or("") == MyInfo.Id) {
        GA::LogEvent("SocialLogin:DirectLogin");
        OnBound();
        DownloadHeadPicture();
        ChangeSDKState(SocialLoginState::Success);
        return;
    }
    // The binding opens or renames an account only with the platform's proof of this sign-in;
    // the games-services sign-in gives one, the others none.
    std::optional<std::string> proof;
    // MyInfo may come from an earlier run, so the token is taken only when the service's present
    // user is the same one; otherwise it would prove a different account.
    if (dynamic_cast<GoogleLoginAdapter*>(m_curLoginAdapter.get()) && engine::SignInService::UserId() == MyInfo.Id)
        proof = engine::SignInService::PlatformToken();
    if (!proof) {
        GameDebug::LogError(kTag, "the platform sign-in gives no proof of the sign-in; the account is not bound");
        GA::LogEvent("SocialLogin:RegisterToKiiFailed");
        ChangeSDKState(SocialLoginState::Failed);
        return;
    }
    // The timed wait is over; at 0, OnResume leaves it alone.
    m_curLoginStateStartTime = 0.0f;
    GA::LogEvent("SocialLogin:StartBind");
    login->RegeisterToLoginWithSocial(
        MyInfo.Id, MyInfo.NickName, *proof,
        [] {
            SocialLoginManager* social = Instance();
            if (!social) return;
            GA::LogEvent("SocialLogin:Logined");
            // The picture and the names come before Success, because Success runs the caller's
            // callback.
            social->DownloadHeadPicture();
            social->OnBound();
            social->ChangeSDKState(SocialLoginState::Success);
        },
        [] {
            GA::LogEvent("SocialLogin:RegisterToKiiFailed");
            if (SocialLoginManager* social = Instance()) social->ChangeSDKState(SocialLoginState::Failed);
        });
}

void SocialLoginManager::LogOut() {
    DB::DeleteKey("SocialLoginType");
    // The state stays as it is, since the program quits at the end. Save follows the last change
    // and comes before Quit.
    DB::DeleteKey("SocialLoginState");
    m_curLoginAdapter->CancelAuthorize();
    if (CloudLoginManager* login = CloudLoginManager::Instance()) login->LogOut();
    if (CloudStore* store = CloudStore::Instance()) store->ClearLocalProgress();
    DB::Save();
    if (App* app = App::Instance()) app->Quit();
}

void SocialLoginManager::ResetAccountToNewUser() {
    if (CloudLoginManager* login = CloudLoginManager::Instance()) login->AutoLogin();
    // Set directly, because ChangeSDKState refuses UnLogin after a failure. The adapter and the
    // stored platform stay.
    m_state = SocialLoginState::UnLogin;
}

void SocialLoginManager::TryBindToGoogle() {
    CloudLoginManager* login = CloudLoginManager::Instance();
    // The one try is used up only once the cloud login has succeeded, so earlier calls can be
    // repeated.
    if (hasTryBindToGoogle || !login || login->CurrLoginState != CloudLoginState::LoginSuccess) return;
    hasTryBindToGoogle = true;
    const bool a = GoogleLoginAdapter::IsAuthorized();
    const bool google = dynamic_cast<GoogleLoginAdapter*>(m_curLoginAdapter.get()) != nullptr;
    const bool b = IsReal(m_curLoginAdapter.get()) && m_curLoginAdapter->IsAuthorizedValid();
    // When Google is authorized, Login runs unless the installed Google adapter is valid already.
    // When it is not, only a Google adapter that still reports a valid authorization needs work,
    // below.
    if (a) {
        if (b && google) return;
        Login(
            [] {
                GameDebug::Log(kTag, "auto games-services sign-in succeeded");
                GA::LogEvent("SocialLogin:AutoGoogleLogin");
            },
            [] {
                GameDebug::Log(kTag, "auto games-services sign-in failed");
                GA::LogEvent("SocialLogin:AutoGoogleFailed");
            },
            static_cast<int>(SocialPlatform::Google));
        return;
    }
    if (b && google) {
        // Undoes the sign-in without the rest of LogOut: the local progress stays and the program
        // runs on.
        DB::DeleteKey("SocialLoginType");
        DB::DeleteKey("SocialLoginState");
        m_curLoginAdapter->CancelAuthorize();
        login->LogOut();
    }
}
