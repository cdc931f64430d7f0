/*
 * Signs the install in to its cloud account and keeps the account's record in step with the
 * device. AutoLogin uses a saved token or registers the device's name, and an accepted login goes
 * on to LoadPublicData, which sets LoginSuccess and permits one SyncDataToClient. Once that sync
 * has finished, UploadUserData arms uploads and Update sends them. Log-out, registration and token
 * login replace the shared m_user, and the answers of the login steps compare it with the record
 * they captured, so a late answer is ignored. CurrLoginFlow holds the step reached, from which
 * RetryAutoLogin resumes.
 */
#include "account/CloudLoginManager.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "account/CloudBalance.h"
#include "account/CloudSyncManager.h"
#include "account/signin/SocialLoginManager.h"
#include "cloud/CloudInitializing.h"
#include "cloud/CloudObject.h"
#include "cloud/CloudObjectBody.h"
#include "cloud/RequestHelper.h"
#include "economy/EconomyLink.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebUrl.h"
#include "engine/render/Texture.h"
#include "engine/sdk/SecretBytes.h"
#include "engine/sdk/SignInService.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/tools/logging/GameDebug.h"
#include "player/GlobalVars.h"
#include "services/Analytics.h"

namespace {

constexpr const char* kTag = "Cloud";
constexpr const char* kAllZeroId = "00000000-0000-0000-0000-000000000000";
// Seconds between arming an upload and sending it. The fields are gathered only at sending, so
// changes made during the wait travel in the same request.
constexpr float kUploadDelay = 0.25f;

// Empty text counts as blank too, because the search then finds nothing.
bool Blank(const std::string& text) { return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }

// An account name as the log shows it: the device's account is named by its device identifier,
// which never reaches a log, so every name is shown only by its length.
std::string ShownName(const std::string& name) { return name.empty() ? "empty" : "set (" + std::to_string(name.size()) + ")"; }

// The device identifier counts as all zeros in its dashed form and as 32 zeros.
bool AllZero(const std::string& id) { return id == kAllZeroId || id == std::string(32, '0'); }

float Now() {
    // Never 0: 0 marks an unarmed upload.
    const float t = engine::Time::realtimeSinceStartup();
    return t > 0.0f ? t : 1e-6f;
}

// A login name of the platform form: "g" and 20 digits.
bool IsPlatformName(const std::string& name) {
    if (name.size() != 21 || name[0] != 'g') return false;
    return std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A refused request (the server answered and said no), as against no reply or a server fault.
bool Refused(const CloudRequestState& state) {
    // A 404 counts as refused; a 503 or a lost connection does not, as neither says anything about
    // the account.
    return state.Result == CloudRequestResult::ProtocolError && state.ResponseCode >= 400 && state.ResponseCode < 500;
}

}  // namespace

const char* ToString(CloudLoginState state) {
    switch (state) {
        case CloudLoginState::UnLogin: return "UnLogin";
        case CloudLoginState::LoginFailed: return "LoginFailed";
        case CloudLoginState::Logining: return "Logining";
        case CloudLoginState::LoginSuccess: return "LoginSuccess";
    }
    return "UnLogin";
}

const char* ToString(CloudLoginFlow flow) {
    switch (flow) {
        case CloudLoginFlow::None: return "None";
        case CloudLoginFlow::TryRegisterUser: return "TryRegisterUser";
        case CloudLoginFlow::TryLoginAccount: return "TryLoginAccount";
        case CloudLoginFlow::TryLoginWithToken: return "TryLoginWithToken";
        case CloudLoginFlow::TryGetShareData: return "TryGetShareData";
        case CloudLoginFlow::EndLogin: return "EndLogin";
    }
    return "None";
}

// The order matters at the end: SetupDeviceId asks SocialLoginManager for its instance, so one has
// to exist by then. A social manager made elsewhere is used as it is, and only one made here is
// owned by m_social.
CloudLoginManager::CloudLoginManager() {
    MessageCenter::AddListener(MessageName::ON_SYNC_DATA_CHANGE,
                               MessageCenter::MessageNoParam(this, &CloudLoginManager::OnSyncDataChange));
    // The economy's item saves ask the account for an upload; the answer reads the instance.
    EconomyLink::InstallUploadUserData([] {
        if (CloudLoginManager* login = Instance()) login->UploadUserData();
    });
    CloudSyncManager::GetOrCreate();
    if (!SocialLoginManager::Instance()) m_social = std::make_unique<SocialLoginManager>();
    SetupDeviceId();
}

// The message listener holds a pointer to this object and must not outlive it.
CloudLoginManager::~CloudLoginManager() {
    MessageCenter::RemoveListener(MessageName::ON_SYNC_DATA_CHANGE,
                                  MessageCenter::MessageNoParam(this, &CloudLoginManager::OnSyncDataChange));
}

std::string CloudLoginManager::Account() {
    if (CloudLoginManager* manager = Instance()) return manager->m_accountName;
    return std::string();
}

// Returns the password kept for a login name. Without `create` it only looks, so a caller can ask
// about an account without giving it a password the server has never seen.
std::optional<std::string> CloudLoginManager::AccountSecret(const std::string& loginName, bool create) {
    const std::string key = SecretKey(loginName);
    std::string stored = DB::GetString(key, "");
    // 32 random bytes written as hex give 64 characters. A stored text of another length counts as
    // absent.
    if (stored.size() == 64) return stored;
    if (!create) return std::nullopt;
    std::optional<std::string> made = engine::SecretBytes::Hex(32);
    if (!made) return std::nullopt;
    DB::SetString(key, *made);
    return made;
}

// The first id made is stored and returned from then on, so the install keeps one generated
// identity across runs. An empty result means no random bytes could be had, and callers have to
// check for it.
std::string CloudLoginManager::GeneratedId() {
    std::string id = DB::GetString("AutoGenDevicesId", "");
    if (!Blank(id)) return id;
    std::optional<std::string> hex = engine::SecretBytes::Hex(16);
    if (!hex) return std::string();
    // The standard 36-character form of a random (version 4) GUID.
    std::string& h = *hex;
    h[12] = '4';
    // The variant digit has to be 8, 9, a or b, so the random digit is reduced to two bits: '7'
    // gives 7 % 4 = 3 and becomes 'b', 'c' gives 12 % 4 = 0 and becomes '8'.
    h[16] = "89ab"[std::isdigit(static_cast<unsigned char>(h[16])) ? (h[16] - '0') % 4 : (h[16] - 'a' + 10) % 4];
    id = h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20);
    DB::SetString("AutoGenDevicesId", id);
    GA::LogEvent("LoginTrack:0000000000");
    return id;
}

// Chooses m_account, the name this install registers with, from the device id and the account
// stored by the last login. With no stored account the device id is used, or a generated id when
// the device id is all zeros. m_accountName is set separately, by the login itself.
void CloudLoginManager::SetupDeviceId() {
    std::string d = GlobalVars::GetDeviceId();
    if (!DB::HasKey("CloudAccount")) {
        if (AllZero(d)) {
            HighProbableLoseAccount = true;
            d = GeneratedId();
        }
        m_account = d;
        return;
    }
    const std::string s = DB::GetString("CloudAccount", "");
    if (Blank(s)) {
        if (AllZero(d)) d = GeneratedId();
        m_account = d;
    } else if (s != d) {
        // The stored account is not this device's id, as after a social login or a login under a
        // generated id. An active social login supplies the name; otherwise the stored name is
        // kept.
        HighProbableLoseAccount = true;
        SocialLoginManager* social = SocialLoginManager::Instance();
        if (social && SocialLoginManager::HasLogined()) {
            m_account = social->GetSocialLoginID();
            // A social login without an id cannot name an account, so it is cancelled. m_account
            // stays blank in this run, and RegisterToLogin fails on a blank name.
            if (Blank(m_account)) {
                social->CancelSDKLogin();
                DB::SetInt("CloudAccountAlert", 1);
                GA::LogEvent("LoginTrack:FBLogout");
            }
        } else {
            GA::LogEvent("LoginTrack:ChangeAccount");
            m_account = s;
            DB::SetInt("CloudAccountAlert", 2);
        }
    } else {
        m_account = s;
    }
    GameDebug::Log(kTag, "Account:" + ShownName(m_account));
}

// Sets the state and tells the listeners, without the success callback and without marking the
// login as ended. It serves the moves to Logining and UnLogin.
void CloudLoginManager::EnterState(CloudLoginState state) {
    CurrLoginState = state;
    // Iterates over a copy, so a listener may add or remove listeners while it runs.
    for (auto& listener : std::vector(OnLoginStateChange))
        if (listener) listener(state);
}

// Ends a login. The success callback and the analytics events run only when the state really
// changes, but the listeners are told even when it is set again.
void CloudLoginManager::ChangeLoginState(CloudLoginState state) {
    if (state == CloudLoginState::LoginSuccess || state == CloudLoginState::LoginFailed) m_loginEnded = true;
    if (state != CurrLoginState) {
        if (state == CloudLoginState::LoginSuccess) {
            GA::LogEvent("LoginTrack:Login Time", engine::Time::realtimeSinceStartup());
            // Moved out before the call, so it runs once and may itself start a login with a new
            // callback.
            Callback success = std::move(m_onLoginSuccess);
            m_onLoginSuccess = nullptr;
            if (success) success();
        } else if (state == CloudLoginState::LoginFailed) {
            GA::LogEvent("LoginTrack:Login Failed");
        }
        CurrLoginState = state;
    }
    for (auto& listener : std::vector(OnLoginStateChange))
        if (listener) listener(state);
}

// Leaves CurrLoginFlow alone so that RetryAutoLogin can repeat the step that failed. The no-reply
// flag lets LoginWithToken tell a dead connection from a server that answered.
void CloudLoginManager::Fail(const CloudRequestState& state) {
    m_lastFailureNoReply = state.Result == CloudRequestResult::ConnectionError;
    GameDebug::LogError(kTag, std::string("login failed at ") + ToString(CurrLoginFlow) + ": " +
                                  ToString(state.Result) + " " + std::to_string(state.ResponseCode));
    ChangeLoginState(CloudLoginState::LoginFailed);
}

// Has to be called before AutoLogin, which reads the flag. In this mode AutoLogin reports success
// without a request and UploadUserData arms nothing.
void CloudLoginManager::UseFixtureAccount(const std::string& account) {
    if (Blank(account)) {
        GameDebug::LogError(kTag, "a fixture account needs a name; the login stays as it is");
        return;
    }
    m_fixture = true;
    m_fixtureAccount = account;
}

// The state becomes Logining before either path starts, because Login returns early in any other
// state.
void CloudLoginManager::AutoLogin() {
    if (m_fixture) {
        GameDebug::Log(kTag, "AutoLogin: the fixture's account, no request sent");
        m_accountName = m_fixtureAccount;
        ChangeLoginFlow(CloudLoginFlow::EndLogin);
        ChangeLoginState(CloudLoginState::LoginSuccess);
        return;
    }
    CloudInitializing* client = CloudInitializing::Instance();
    client->DetectToken();
    GameDebug::Log(kTag, client->Token.empty() ? "AutoLogin: no saved token" : "AutoLogin: saved token found");
    EnterState(CloudLoginState::Logining);
    if (client->Token.empty()) {
        GameDebug::Log(kTag, "Register Login");
        RegisterToLogin();
    } else {
        GameDebug::Log(kTag, "Login with token");
        LoginWithToken();
    }
}

// Registers m_account and then logs in with the same credentials. A 409 means the name exists
// already, which is normal for a returning install, so it is followed by a login as well. Any
// other answer fails the step.
void CloudLoginManager::RegisterToLogin() {
    ChangeLoginFlow(CloudLoginFlow::TryRegisterUser);
    m_accountName = m_account;
    const std::string name = m_accountName;
    // The password is stored before the registration is sent, so a lost reply keeps the account.
    std::optional<std::string> secret = AccountSecret(name, true);
    if (!secret || Blank(name)) {
        GameDebug::LogError(kTag, secret ? "no account name to register" : "no account secret could be made; offline for this run");
        CloudRequestState state;
        state.Result = CloudRequestResult::DataProcessingError;
        Fail(state);
        return;
    }
    // A platform account is registered and logged in only with the platform's proof of the
    // sign-in; without a sign-in of that id the install stays offline.
    std::optional<std::string> proof;
    if (IsPlatformName(name)) {
        if (engine::SignInService::UserId() == name) proof = engine::SignInService::PlatformToken();
        if (!proof) {
            GameDebug::LogError(kTag, "the account is a platform account and no sign-in of it is active; offline until a sign-in");
            CloudRequestState state;
            state.Result = CloudRequestResult::DataProcessingError;
            Fail(state);
            return;
        }
    }
    // A new record makes answers to earlier requests stale, since they compare their captured
    // record with m_user.
    m_user = CloudGameUser::Create();
    m_user->SetAccount(name);
    m_user->SetPassward(*secret);
    m_user->SetDisplayName("User001");
    if (proof) m_user->PlatformProof = *proof;
    if (CloudSyncManager* sync = CloudSyncManager::Instance())
        for (auto& [key, value] : sync->GetNeedSyncDataInOrder()) m_user->SetItem(key, value);
    m_user->SetItem("Device", CloudGameUser::DeviceName());
    m_user->SetItem("AppVer", App::BuildVersionNum());
    const std::vector<std::string> balances =
        CloudSyncManager::Instance() ? CloudSyncManager::Instance()->MixKeys() : std::vector<std::string>{};
    // Noted after the sync data was put in the record, so the notes hold the values being sent.
    // The user id is empty because the server has not given one yet.
    const std::int64_t note = CloudBalance::Note(balances, *m_user, name, "");
    GameDebug::Log(kTag, " try to register with:" + ShownName(name));
    auto user = m_user;
    // For a platform account the sign-in proof takes the password's place in the login that
    // follows.
    const std::string password = proof ? *proof : *secret;
    m_user->Register([this, user, name, note, secret = password](const CloudRequestState& state) {
        if (user != m_user) return;
        // The proof is meant for this one request and does not stay on the record.
        user->PlatformProof.clear();
        if (state.Result == CloudRequestResult::Success) {
            CloudBalance::Confirm(note);
            // Remembers that this run created the account. Login then marks it as synced, and does
            // not treat a refusal as another install owning the name.
            m_registeredAccount = name;
            Login(name, secret, nullptr);
        } else if (state.ResponseCode == 409) {
            // Nothing of this registration was applied.
            CloudBalance::Drop(note);
            Login(name, secret, nullptr);
        } else {
            Fail(state);
        }
    });
}

// Logs in to an existing account with the record in m_user, making one if there is none. The
// success callback is kept until ChangeLoginState reaches LoginSuccess, which happens after the
// share data has loaded and not when the password is accepted.
void CloudLoginManager::Login(const std::string& name, const std::string& password, Callback onSuccess) {
    ChangeLoginFlow(CloudLoginFlow::TryLoginAccount);
    if (CurrLoginState != CloudLoginState::Logining) return;
    if (!m_user) m_user = CloudGameUser::Create();
    m_onLoginSuccess = std::move(onSuccess);
    m_user->SetAccount(name);
    m_user->SetPassward(password);
    GameDebug::Log(kTag, " try login with account:" + ShownName(name));
    auto user = m_user;
    m_user->Login([this, user, name](const CloudUser::Ptr& answered, const CloudRequestState& state) {
        if (user != m_user) return;
        if (state.Result == CloudRequestResult::Success && answered) {
            TakeLoggedInUser(answered);
            // The account was just created from this device's data, so its next sync is not
            // handled as a first one and SetMixAccount receives false.
            if (m_registeredAccount == name) CloudBalance::MarkSynced(m_user->UserId().value_or(""));
            DB::SetString("kiitoken", CloudInitializing::Instance()->Token);
            GameDebug::Log(kTag, " servertime:" + FormatInvariantGeneralDate(m_user->ServerTime()));
            GameDebug::Log(kTag, " number id:" + std::to_string(m_user->NumberId()));
            LoadPublicData();
            return;
        }
        // A taken device name whose password this install does not hold belongs to another
        // install: this install registers once under a generated id of its own.
        if (Refused(state) && CurrLoginFlow == CloudLoginFlow::TryLoginAccount && name == m_account && !IsPlatformName(name) &&
            name == m_accountName && !m_triedGeneratedId && m_registeredAccount != name) {
            // Set before the attempt, so a second refusal under the generated id goes to Fail
            // instead of looping.
            m_triedGeneratedId = true;
            const std::string generated = GeneratedId();
            if (!generated.empty() && generated != name) {
                GameDebug::Log(kTag, "the account name is taken by another install; registering under a generated id " + ShownName(generated));
                // RegisterToLogin reads its name from m_account. After a successful login
                // TakeLoggedInUser stores that name, so the next run finds it as the stored
                // account.
                m_account = generated;
                RegisterToLogin();
                return;
            }
        }
        Fail(state);
    });
}

void CloudLoginManager::TakeLoggedInUser(const CloudUser::Ptr& answered) {
    (void)answered;
    // Looks the manager up at each call instead of capturing it, since the record is shared and
    // can outlive the manager.
    m_user->OnFieldsChange.push_back([](const std::string& field) {
        if (CloudLoginManager* login = Instance()) login->OnFiledChange(field);
    });
    // The name known to the server wins over the one typed or generated here, and is stored for
    // SetupDeviceId to compare at the next start.
    m_accountName = m_user->Account().value_or(m_accountName);
    DB::SetString("CloudAccount", m_accountName);
}

// Logs in with the token that AutoLogin found, needing neither name nor password. The account name
// comes from the answered record.
void CloudLoginManager::LoginWithToken() {
    ChangeLoginFlow(CloudLoginFlow::TryLoginWithToken);
    m_user = CloudGameUser::Create();
    auto user = m_user;
    m_user->LoginWithToken([this, user](const CloudUser::Ptr& answered, const CloudRequestState& state) {
        if (user != m_user) return;
        if (state.Result == CloudRequestResult::Success) {
            if (!answered) return;
            TakeLoggedInUser(answered);
            GameDebug::Log(kTag, "servertime:" + FormatInvariantGeneralDate(m_user->ServerTime()) + " account: " +
                                     m_accountName + "  number id:" + std::to_string(m_user->NumberId()));
            LoadPublicData();
            const std::string id = std::to_string(m_user->NumberId());
            VerovArozizizAnalytics::SetUser_player_id(id);
            VerovArozizizAnalytics::SetUser_player_uid(id);
            VerovArozizizAnalytics::Track_first_check_id(id);
            return;
        }
        // Fail comes first because it logs the current step and sets the flag read on the next
        // line; LogOut then resets the step to None. A missing reply keeps the stored token for
        // another try, while an answered failure deletes it.
        Fail(state);
        LogOut(m_lastFailureNoReply ? LogOutKind::NoReply : LogOutKind::Failure);
    });
}

// The last step of a login. If it fails, the flow stays at TryGetShareData and a retry loads only
// the share data, without logging in again.
void CloudLoginManager::LoadPublicData() {
    ChangeLoginFlow(CloudLoginFlow::TryGetShareData);
    CloudStore* store = CloudStore::Instance();
    auto user = m_user;
    auto onSuccess = [this, user] {
        if (user != m_user) return;
        ChangeLoginFlow(CloudLoginFlow::EndLogin);
        // Set before the state changes, so a listener that reacts to LoginSuccess by calling
        // SyncDataToClient is not turned away.
        m_needSyncDataToClient = true;
        ChangeLoginState(CloudLoginState::LoginSuccess);
    };
    auto onError = [this, user] {
        if (user != m_user) return;
        GameDebug::LogError(kTag, "the account's share data could not be loaded");
        ChangeLoginState(CloudLoginState::LoginFailed);
    };
    // Without a store there is nothing to load, and the login counts as complete.
    if (!store) {
        onSuccess();
        return;
    }
    store->RefreshPublicData(m_user, onSuccess, onError);
}

// Replacing the record detaches requests that are still running. The client's token is cleared for
// every kind, but the stored one survives a NoReply log-out, and the profile entries are deleted
// only when the player asked to log out.
void CloudLoginManager::LogOut(LogOutKind kind) {
    m_user = CloudGameUser::Create();
    if (kind != LogOutKind::NoReply) DB::DeleteKey("kiitoken");
    if (kind == LogOutKind::Player) {
        for (const char* key : {"kiiEmail", "HeadUrl", "DisplayName", "UserShortId", "SocialHeadUrl"}) DB::DeleteKey(key);
    }
    ChangeLoginFlow(CloudLoginFlow::None);
    EnterState(CloudLoginState::UnLogin);
    CloudInitializing::Instance()->Token.clear();
    GetNewProgress = false;
}

// Resumes at the step where the last login stopped. It does nothing while a login runs or after
// one has finished.
void CloudLoginManager::RetryAutoLogin() {
    if (CurrLoginState == CloudLoginState::Logining) return;
    switch (CurrLoginFlow) {
        // A failed token login also arrives here, because its log-out has reset the flow.
        case CloudLoginFlow::None:
            EnterState(CloudLoginState::UnLogin);
            AutoLogin();
            break;
        case CloudLoginFlow::TryRegisterUser:
            EnterState(CloudLoginState::Logining);
            RegisterToLogin();
            break;
        case CloudLoginFlow::TryLoginAccount: {
            EnterState(CloudLoginState::Logining);
            // Does not create a secret: a new one could not match the password the account was
            // registered with. Without a stored one an empty password is sent.
            Login(m_accountName, AccountSecret(m_accountName, false).value_or(""), nullptr);
            break;
        }
        case CloudLoginFlow::TryLoginWithToken:
            EnterState(CloudLoginState::Logining);
            LoginWithToken();
            break;
        case CloudLoginFlow::TryGetShareData:
            EnterState(CloudLoginState::Logining);
            LoadPublicData();
            break;
        case CloudLoginFlow::EndLogin:
            break;
    }
}

// Reads the first four bytes of a hex id as big-endian Unix seconds: an id starting "5f5e1000"
// gives 1600000000, which is 13 September 2020. Empty or non-hex input throws, so callers have to
// catch.
DateTime CloudLoginManager::ParseToDate(const std::string& hexIn) {
    if (hexIn.empty()) throw std::invalid_argument("s is null");
    // An odd length gets a leading zero, which keeps the value: "abc" is read as 0a bc.
    const std::string hex = hexIn.size() % 2 ? "0" + hexIn : hexIn;
    std::vector<unsigned> bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const std::string pair = hex.substr(i, 2);
        if (!std::isxdigit(static_cast<unsigned char>(pair[0])) || !std::isxdigit(static_cast<unsigned char>(pair[1])))
            throw std::invalid_argument("Invalid hex string " + hexIn + ". Problem with substring " + pair +
                                        " starting at position " + std::to_string(i));
        bytes.push_back(static_cast<unsigned>(std::stoul(pair, nullptr, 16)));
    }
    std::uint32_t seconds = 0;
    for (std::size_t i = 0; i < 4; ++i) seconds = (seconds << 8) | (i < bytes.size() ? bytes[i] : 0u);
    // Undoes the zero padding of short input: 0a bc was read as 0x0abc0000 and becomes 0x0abc, or
    // 2748. Empty input has already thrown, so the shift is at most 24 bits.
    if (bytes.size() < 4) seconds >>= 8 * (4 - bytes.size());
    return DateTime::FromUnixSeconds(seconds);
}

// Brings the server's data to the device once per login. True means the sync was started; uploads
// open only when its callback has run.
bool CloudLoginManager::SyncDataToClient() {
    if (CurrLoginState != CloudLoginState::LoginSuccess || !m_needSyncDataToClient) return false;
    // Cleared before the version check, so a build that is too old is turned away once and not on
    // every call.
    m_needSyncDataToClient = false;
    // The record carries the build number that last wrote it. Build 11 refuses a record written by
    // build 12, whose data it may not understand.
    if (m_user->Has("AppVer") && App::BuildVersionNum() < m_user->Get<int>("AppVer")) {
        GameDebug::LogError(kTag, "client app is low version! sync data fail!");
        IsLowVersion = true;
        return false;
    }
    CloudSyncManager* sync = CloudSyncManager::GetOrCreate();
    const std::string userId = m_user->UserId().value_or("");
    // Set before the sync starts, because the last argument says whether this is the account's
    // first sync on this install, which decides how the balances are combined.
    sync->SetMixAccount(m_accountName, userId, !CloudBalance::Synced(userId));
    sync->SetSyncServerObject(m_user);
    sync->SyncDataToClient([this, userId] {
        // Marked only when the sync has completed, so one that was cut short is still treated as
        // the first next time.
        CloudBalance::MarkSynced(userId);
        m_syncToClient = true;
        m_user->SetLoginTime(m_user->ServerTime());
        CheatUser = m_user->Get<int>("CheatUser") > 0;
        for (auto& listener : std::vector(OnDownloadDataFromServer))
            if (listener) listener();
        GameDebug::Log(kTag, "<color=green>login account:" + m_accountName + "</color>");
        std::string created;
        // The creation date is only logged, so a user id that is not hex must not stop the sync.
        try {
            created = FormatInvariantGeneralDate(ParseToDate(userId));
        } catch (const std::exception&) {
            created = "unknown";
        }
        GameDebug::Log(kTag, "<color=green>user register time:</color>" + created);
    });
    return true;
}

// Arms an upload that Update sends later. Calls made while one is armed or on its way are counted
// but do not replace its callbacks, and theirs are not kept.
void CloudLoginManager::UploadUserData(Callback onSuccess, Callback onError) {
    ++m_uploadRequests;
    if (m_fixture) return;
    // Before the first sync has finished, the device's data could overwrite progress that it has
    // not yet received.
    if (CurrLoginState != CloudLoginState::LoginSuccess || !m_syncToClient || IsUploadingUserData) return;
    // A record written by a newer build is not overwritten by an older one.
    if (m_user->Has("AppVer") && m_user->Get<int>("AppVer") > App::BuildVersionNum()) return;
    m_onUploadSuccess = std::move(onSuccess);
    m_onUploadError = std::move(onError);
    IsUploadingUserData = true;
    m_uploadStartTime = Now();
}

// Has to be called regularly, since it is what sends an armed upload. It gathers the fields, lets
// the listeners add theirs, notes the balances and then saves. A start time of 0 means nothing is
// waiting to be sent.
void CloudLoginManager::Update() {
    if (!m_syncToClient || !IsUploadingUserData || m_uploadStartTime <= 0.0f) return;
    if (engine::Time::realtimeSinceStartup() - m_uploadStartTime < kUploadDelay) return;
    // From here on the upload counts as sent. IsUploadingUserData stays true until the answer,
    // which blocks new requests without sending this one twice.
    m_uploadStartTime = 0.0f;
    const std::string userId = m_user->UserId().value_or("");
    if (userId.empty()) {
        // Armed before a log-out: the record has no server id to update.
        GameDebug::Log(kTag, "upload dropped: no account is logged in");
        IsUploadingUserData = false;
        // Flag and callbacks are reset before the error callback runs, so that callback can arm a
        // new upload.
        m_onUploadSuccess = nullptr;
        Callback error = std::move(m_onUploadError);
        m_onUploadError = nullptr;
        if (error) error();
        return;
    }
    m_user->SetItem("AppVer", App::BuildVersionNum());
    CloudSyncManager* sync = CloudSyncManager::GetOrCreate();
    sync->SetSyncServerObject(m_user);
    // An exception while gathering ends this upload and frees the pump; otherwise
    // IsUploadingUserData would stay true and block later uploads.
    try {
        sync->SyncDataToCloud();
    } catch (const std::exception& e) {
        GameDebug::LogError(kTag, std::string("upload stopped: ") + e.what());
        IsUploadingUserData = false;
        m_onUploadSuccess = nullptr;
        Callback failed = std::move(m_onUploadError);
        m_onUploadError = nullptr;
        if (failed) failed();
        return;
    }
    for (auto& listener : std::vector(OnUploadDataToServer))
        if (listener) listener();
    // Taken after the listeners have run and before Save, so the noted values are the ones in the
    // request and the note exists even if no answer comes.
    const std::int64_t note = CloudBalance::Note(sync->MixKeys(), *m_user, m_accountName, userId);
    Callback success = std::move(m_onUploadSuccess);
    Callback error = std::move(m_onUploadError);
    m_onUploadSuccess = nullptr;
    m_onUploadError = nullptr;
    m_user->Save(success, error, [note](bool ok) {
        // A failed answer leaves the note in place, because the write may still have landed; the
        // next sync settles it against the server's value.
        if (ok) CloudBalance::Confirm(note);
    });
}

// Switches to another account. LogOut discards the current record and token, and the state has to
// be Logining again before Login will send anything.
void CloudLoginManager::OnRegistered(Callback onSuccess, const std::string& loginName, const std::string& password) {
    LogOut();
    EnterState(CloudLoginState::Logining);
    Login(loginName, password, std::move(onSuccess));
}

// Signs in with a social account. If the server knows the platform id, the install switches to
// that account; otherwise the account now logged in is renamed to the platform id and keeps its
// progress.
void CloudLoginManager::RegeisterToLoginWithSocial(const std::string& platformId, const std::string& nickName,
                                                   const std::string& platformToken, Callback onSuccess,
                                                   Callback onError) {
    // A separate record is used for the test, so m_user still holds the current account if the
    // login fails.
    auto probe = CloudGameUser::Create();
    probe->SetAccount(platformId);
    probe->SetPassward(platformToken);
    probe->Login([this, platformId, nickName, platformToken, onSuccess, onError](const CloudUser::Ptr& found,
                                                                                const CloudRequestState& state) {
        if (state.Result == CloudRequestResult::Success && found) {
            GameDebug::Log(kTag, " find social account in server!");
            m_accountName = platformId;
            OnRegistered(onSuccess, platformId, platformToken);
            return;
        }
        // The probe's failed login left the client's token alone only when it never got one; the
        // device account's token is the one stored.
        CloudInitializing::Instance()->DetectToken();
        GameDebug::Log(kTag, " regeister social account in server!");
        // Binding updates an account that exists on the server, so a record without a user id
        // cannot be bound.
        if (!m_user->UserId()) {
            GameDebug::LogError(kTag, " bind social account failed! no account is logged in");
            if (onError) onError();
            return;
        }
        auto user = m_user;
        user->SetAccount(platformId);
        user->SetDisplayName(nickName);
        user->SetItem("NewSocialUser", 1);
        user->PlatformProof = platformToken;
        user->Update([this, user, platformId, platformToken, onSuccess, onError](const CloudUser::Ptr&,
                                                                                 const CloudRequestState& answer) {
            // Cleared on every answer, since the proof belongs to this update only.
            user->PlatformProof.clear();
            if (answer.Result == CloudRequestResult::Success) {
                DB::SetString("CloudAccount", platformId);
                // The shared rows written from now on carry the name the server knows.
                m_accountName = platformId;
                m_account = platformId;
                if (onSuccess) onSuccess();
            } else if (answer.ResponseCode == 409) {
                GameDebug::Log(kTag, " server social account is exist!");
                m_accountName = platformId;
                OnRegistered(onSuccess, platformId, platformToken);
            } else {
                GameDebug::LogError(kTag, " bind social account failed!");
                m_lastFailureNoReply = answer.Result == CloudRequestResult::ConnectionError;
                ChangeLoginState(CloudLoginState::LoginFailed);
                if (onError) onError();
            }
        });
    });
}

// No callbacks are passed, so a failed refresh leaves the login state as it was, unlike
// LoadPublicData.
void CloudLoginManager::RefreshMyPublicData() {
    if (IsLogined() && m_user)
        if (CloudStore* store = CloudStore::Instance()) store->RefreshPublicData(m_user, nullptr, nullptr);
}

void CloudLoginManager::OnFiledChange(const std::string& field) {
    // The balances are settled by the answer of the request that carried them (CloudBalance);
    // any other tracked field's change is dropped once the server has taken it.
    CloudSyncManager* sync = CloudSyncManager::Instance();
    if (sync) {
        const std::vector<std::string> mix = sync->MixKeys();
        if (std::find(mix.begin(), mix.end(), field) != mix.end()) return;
    }
    DB::ClearCoreResourceChange(field);
}

void CloudLoginManager::MyHeadImg(std::shared_ptr<engine::Texture2D> head) {
    m_head = std::move(head);
    for (auto& listener : std::vector(OnDownloadHead))
        if (listener) listener();
}

// Each address is requested once per run. A finished picture is answered from the map at once, and
// a caller that comes while the download runs gets no callback.
void CloudLoginManager::DownLoadHead(const std::string& url, TextureCallback callback) {
    auto found = m_downLoadHeadMap.find(url);
    if (found != m_downLoadHeadMap.end()) {
        // A download that runs, or one that failed, answers nobody else in this run.
        if (!found->second.IsDownloading && callback) callback(found->second.Img);
        return;
    }
    // The entry is made before the request goes out, so a second call for the same address does
    // not start another download.
    m_downLoadHeadMap[url].IsDownloading = true;
    // The cloud client's transport settings bound the reply (its size cap, no redirects);
    // an address that is not http or https fails as a connection error.
    auto request = RequestHelper::GET_Image(url);
    CloudInitializing::Instance()->StartRoutine(request, [url, callback](engine::WebRequest& done) {
        std::shared_ptr<engine::Texture2D> picture;
        if (done.Succeeded()) {
            const std::string& text = done.Text();
            picture = engine::Texture2D::LoadImage(std::vector<std::uint8_t>(text.begin(), text.end()), "HeadImg");
            if (!picture) GameDebug::LogError(kTag, "head picture is not an image: " + engine::RedactUrl(url));
        } else {
            GameDebug::LogError(kTag, std::string("head picture download failed (") + engine::ToString(done.Error()) +
                                          " " + std::to_string(done.ResponseCode()) + "): " + engine::RedactUrl(url));
        }
        // Looked up when the answer arrives, because the manager may be gone by then; the caller
        // still gets the picture.
        CloudLoginManager* manager = Instance();
        if (picture && manager) {
            WebImg& entry = manager->m_downLoadHeadMap[url];
            entry.Img = picture;
            entry.IsDownloading = false;
        }
        // Runs after a failure too, with a null picture, so the first caller has to check for it.
        if (callback) callback(picture);
    });
}

// Works in three steps, each started by the success of the one before: save an empty record,
// upload the bytes as its body, publish the body for an address. The callback runs at every exit
// and does not say whether the upload worked.
void CloudLoginManager::UploadHeadImage(std::string bytes, Callback callback) {
    auto bucket = CloudFileBucket::Create("HeadBucket", BucketScope::Application);
    auto record = bucket->CreateNewObj();
    auto done = [callback] {
        if (callback) callback();
    };
    record->Save([bytes = std::move(bytes), done](const CloudObject::Ptr& saved, const CloudRequestState& state) mutable {
        if (state.Result != CloudRequestResult::Success || !saved) {
            GameDebug::LogError(kTag, " save head obj error!");
            return done();
        }
        GameDebug::Log(kTag, "save obj success! nd=" + saved->m_clientdata.dump());
        // The body is attached to the saved record, which the closure holds on to because
        // publishing needs it again.
        saved->Body->UploadImgBody(std::move(bytes), [saved, done](const CloudObject::Ptr& uploaded,
                                                                   const CloudRequestState& upload) {
            if (upload.Result != CloudRequestResult::Success || !uploaded) {
                GameDebug::LogError(kTag, " upload head error!");
                return done();
            }
            GameDebug::Log(kTag, "save img success!");
            saved->Body->Publish([done](const std::optional<std::string>& url) {
                if (!url) return done();
                GameDebug::Log(kTag, " publish head url success! " + *url);
                // The address is kept as published: rewriting "https" to "http" would send the
                // picture's later downloads over a plain connection.
                DB::SetString("HeadUrl", *url);
                CloudLoginManager* manager = Instance();
                // The address goes into both the store and the record, so the upload requested
                // below carries it.
                if (manager) manager->m_user->SetItem("HeadUrl", *url);
                // The player's own picture replaces the one from the social account.
                DB::DeleteKey("SocialHeadUrl");
                // The caller is told before the account upload is armed, so it does not wait for
                // that request.
                done();
                if (manager) manager->UploadUserData(nullptr, nullptr);
            });
        });
    });
}
