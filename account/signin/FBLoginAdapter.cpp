/*
 * Signs the player in through the social SDK and fetches the profile, picture and friends over the
 * graph API. Authorize leads to OnFacebookLogin, which keeps the token and user id and sends two
 * requests: the profile answer goes to GetMyInfoCallback, which stores the identity and moves
 * SocialLoginManager's state on, and the picture answer goes to ProfilePhotoCallback. Token,
 * UserId and APIUrl are static, so they outlive a single adapter object. Validity checks read the
 * stored "FBID" key, not UserId. The friends request runs apart from the sign-in.
 */
#include "account/signin/FBLoginAdapter.h"

#include "account/CloudLoginManager.h"
#include "account/signin/SocialLoginManager.h"
#include "engine/json/Json.h"
#include "engine/render/Texture.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/sdk/SocialNetwork.h"
#include "engine/sdk/SocialSignIn.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/text/DotNet.h"
#include "framework/tools/text/Utf8Text.h"
#include "services/GA.h"
#include "services/WrenfoldPluginSetting.h"

namespace {

constexpr const char* kTag = "FBLoginAdapter";

std::string GraphBase() {
    std::string host = engine::SdkSettings::ReadString("socialGraph", "host").value_or("https://graph.facebook.com/");
    // The empty test must come first, because back() on an empty string is undefined. The added
    // slash keeps the version path from running into the host name.
    if (host.empty() || host.back() != '/') host += '/';
    return host + "v10.0/";
}

// The text of a member, or empty when it is absent or not a text.
std::string TextOf(const engine::Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

FBLoginAdapter::FBLoginAdapter() {
    if (APIUrl.empty()) APIUrl = GraphBase();
    engine::SocialSignIn::SetAutoLogAppEventsEnabled(true);
    engine::SocialSignIn::SetAdvertiserIDCollectionEnabled(true);
    // Token is static, so a new adapter would otherwise inherit the previous one's;
    // HasSocialToken() is therefore false until a sign-in completes.
    Token.clear();
    // Adapters can be built more than once in a run, while the SDK is initialized just when it is
    // not yet up.
    if (!engine::SocialNetwork::IsInitialized()) {
        engine::SocialNetwork::Initialize(WrenfoldPluginSetting::GetFacebookId(), WrenfoldPluginSetting::GetFacebookToken(),
                                          [] { GameDebug::Log(kTag, "[facebook]  Inited"); });
    }
}

void FBLoginAdapter::Authorize(int) {
    engine::SocialSignIn::LogInWithReadPermissions({"public_profile"}, [](const engine::SocialSignIn::LoginResult& r) {
        // The answer goes to the adapter installed when it comes.
        SocialLoginManager* social = SocialLoginManager::Instance();
        // The cast gives null when another platform's adapter has been installed meanwhile, and
        // the answer is then dropped.
        if (auto* fb = social ? dynamic_cast<FBLoginAdapter*>(social->Adapter()) : nullptr)
            fb->OnFacebookLogin(LoginResult{r.Cancelled, r.Error});
    });
}

void FBLoginAdapter::OnFacebookLogin(const LoginResult& result) {
    SocialLoginManager* social = SocialLoginManager::Instance();
    // Cancellation is tested before the error text, so a result carrying both is counted as
    // cancelled.
    if (result.Cancelled) {
        GA::LogEvent("SocialLogin:SDKAuthorizedCancel");
        if (social) social->ChangeSDKState(SocialLoginState::Failed);
        GA::LogEvent("SocialLogin:Net Check Start");
        return;
    }
    if (!result.Error.empty()) {
        GA::LogEvent("SocialLogin:SDKAuthorizedError");
        GameDebug::LogError(kTag, result.Error);
        if (social) social->ChangeSDKState(SocialLoginState::Failed);
        return;
    }
    const auto token = engine::SocialSignIn::CurrentAccessToken();
    // Both statics are overwritten even without a token, so values left by an earlier sign-in
    // cannot pass the blank check below.
    Token = token ? token->TokenString : std::string();
    UserId = token ? token->UserId : std::string();
    if (utf8::IsBlank(Token) || utf8::IsBlank(UserId)) {
        GA::LogEvent("SocialLogin:UserIdOrTokenNull");
        return;
    }
    GA::LogEvent("SocialLogin:SDKAuthorized");
    // The two requests are independent: this one carries the sign-in forward, while the picture
    // below merely supplies the head image and its failure leaves the sign-in state alone.
    engine::SocialSignIn::GraphGet("me?fields=id,name", [](const engine::SocialSignIn::GraphResult& r) {
        SocialLoginManager* s = SocialLoginManager::Instance();
        auto* fb = s ? dynamic_cast<FBLoginAdapter*>(s->Adapter()) : nullptr;
        if (!r.Error.empty()) {
            GameDebug::LogError(kTag, "the profile request failed: " + r.Error);
            GA::LogEvent("SocialLogin:GetSDKUserDataError");
            return;
        }
        if (fb) fb->GetMyInfoCallback(r.RawResult);
    });
    engine::SocialSignIn::GraphGet("/me/picture", [](const engine::SocialSignIn::GraphResult& r) {
        SocialLoginManager* s = SocialLoginManager::Instance();
        if (auto* fb = s ? dynamic_cast<FBLoginAdapter*>(s->Adapter()) : nullptr)
            fb->ProfilePhotoCallback(GraphResult{r.Error, r.Texture});
    });
}

// Relies on UserId having been set by OnFacebookLogin: the id that is stored comes from the token,
// and the reply supplies just the name.
void FBLoginAdapter::GetMyInfoCallback(const std::string& jsondata) {
    if (jsondata.empty()) return;
    const std::optional<engine::Json> parsed = engine::ParseJson(jsondata);
    if (!parsed) {
        GameDebug::LogError(kTag, "the profile answer is not JSON");
        return;
    }
    // Stays Failed when the reply is valid JSON but not an object, for example "[]".
    SocialLoginState request = SocialLoginState::Failed;
    SocialLoginManager* social = SocialLoginManager::Instance();
    if (parsed->is_object()) {
        GA::LogEvent("SocialLogin:Authorized");
        // Unlike "FBID", this key is not deleted by CancelAuthorize, so the id remains readable
        // after a sign-out.
        DB::SetString("LastFBID", UserId);
        DB::SetString("FBID", UserId);
        auto name = parsed->find("name");
        const std::string nickName = name != parsed->end() && name->is_string() ? name->get<std::string>() : "Anon FB Player";
        const std::string headUrl = GetFaceBookHeadUrl(UserId);
        DB::SetString("FBUserName", nickName);
        DB::SetString("FBUserID", UserId);
        DB::SetString("FBApiUrl", headUrl);
        // The user data is filled in before the state change below, so whatever reacts to the new
        // state finds it in place.
        if (social) social->FillUserData(nickName, UserId, headUrl, nullptr);
        request = SocialLoginState::LoginingToKii;
    }
    if (social) social->ChangeSDKState(request);
}

void FBLoginAdapter::ProfilePhotoCallback(const GraphResult& result) {
    if (!result.Error.empty() || !result.Texture) return;
    if (CloudLoginManager* login = CloudLoginManager::Instance()) login->MyHeadImg(result.Texture);
}

void FBLoginAdapter::CancelAuthorize() {
    try {
        GameDebug::DebugTrace(kTag, "-------------------Cancel Login FB-----------------------");
        // Signing out comes first inside the try: if it throws a std::exception, the stored keys
        // and Token stay as they were.
        engine::SocialSignIn::LogOut();
        DB::DeleteKey("FBID");
        DB::DeleteKey("FBToken");
        DB::DeleteKey("FBLocalLogined");
        Token.clear();
    } catch (const std::exception& error) {
        GameDebug::LogError(kTag, std::string("the sign-out failed: ") + error.what());
    }
}

// Needs both the SDK's session and the stored id; once CancelAuthorize has deleted "FBID" this is
// false whatever the SDK reports.
bool FBLoginAdapter::IsAuthorizedValid() { return engine::SocialSignIn::IsLoggedIn() && !GetSocialLoginID().empty(); }

std::string FBLoginAdapter::GetSocialLoginID() { return DB::GetString("FBID", ""); }

void FBLoginAdapter::SaveAuthorizeState() {
    // Written as decimal ticks of local time; IsTokenTimeOut parses the same text and compares it
    // with the same clock, so the two must change together.
    DB::SetString("FBTokenTimeOutDate", std::to_string(App::LocalNow().AddDays(45).Ticks));
}

bool FBLoginAdapter::IsTokenTimeOut() const {
    const std::string stored = DB::GetString("FBTokenTimeOutDate", "");
    // With no date stored nothing counts as expired, and HasSocialToken() then depends on Token
    // alone.
    if (stored.empty()) return false;
    const std::optional<std::int64_t> ticks = ParseLong(stored);
    if (!ticks) {
        // An unreadable expiry counts as expired: the sign-in is asked for again.
        GameDebug::LogError(kTag, "the stored FBTokenTimeOutDate is not a number of ticks; counted as expired");
        return true;
    }
    const std::int64_t left = *ticks - App::LocalNow().Ticks;
    // Integer division drops the part day, so less than one full day left counts as expired. With
    // 23 hours left the quotient is 0 and the result true; with 25 hours it is 1 and the result
    // false. A date already past gives 0 or less, also expired.
    return left / DateTime::TicksPerDay < 1;
}

void FBLoginAdapter::OnError() {
    if (SocialLoginManager* social = SocialLoginManager::Instance()) social->ChangeSDKState(SocialLoginState::Failed);
}

// On a failed request the callback is not called and the friends list keeps its earlier content.
void FBLoginAdapter::RequestFriendsInsideGame(std::function<void(const std::vector<SocialUser>&)> callback) {
    engine::SocialSignIn::GraphGet("me/friends", [callback](const engine::SocialSignIn::GraphResult& r) {
        if (!r.Error.empty()) {
            GameDebug::LogError(kTag, "the friends request failed: " + r.Error);
            return;
        }
        GameDebug::DebugTrace(kTag, r.RawResult);
        // The list is replaced before the callback runs, so the callback and SocialDatas show the
        // same friends.
        SocialDatas::Instance()->FriendsInsideGameList = GetFriends(r.RawResult);
        if (callback) callback(SocialDatas::Instance()->FriendsInsideGameList);
    });
}

// More than a parser: it also starts a head download for a friend with a well-formed picture. An
// answer that is not an object with a "data" array gives an empty list. For
// {"data":[{"id":"7","name":"Ann"},5]} the result is one friend, id "7", with an empty ImgUrl; the
// 5 is passed over.
std::vector<SocialUser> FBLoginAdapter::GetFriends(const std::string& dataTxt) {
    std::vector<SocialUser> friends;
    const std::optional<engine::Json> parsed = engine::ParseJson(dataTxt);
    if (!parsed || !parsed->is_object()) return friends;
    auto data = parsed->find("data");
    if (data == parsed->end() || !data->is_array()) return friends;
    for (const engine::Json& element : *data) {
        if (!element.is_object()) continue;
        SocialUser user;
        user.Id = TextOf(element, "id");
        user.Name = TextOf(element, "name");
        if (auto picture = element.find("picture"); picture != element.end()) {
            // The lookup is made just on an object; otherwise the end iterator stands in, and the
            // test below rejects it before inner is dereferenced.
            auto inner = picture->is_object() ? picture->find("data") : picture->end();
            if (!picture->is_object() || inner == picture->end() || !inner->is_object()) {
                // A server answer of the wrong shape: the friend stays, without a picture.
                GameDebug::LogError(kTag, "a friend's \"picture\" is not an object with a \"data\" object; kept without a picture");
            } else {
                user.ImgUrl = TextOf(*inner, "url");
                if (CloudLoginManager* login = CloudLoginManager::Instance()) login->DownLoadHead(user.ImgUrl, nullptr);
            }
        }
        friends.push_back(std::move(user));
    }
    return friends;
}

std::string FBLoginAdapter::GetFaceBookHeadUrl(const std::string& userid) {
    // Being static, this can run before an adapter has been constructed, so the base address is
    // filled in here as well. User id "42" gives the base followed by "42/picture?type=square".
    if (APIUrl.empty()) APIUrl = GraphBase();
    return APIUrl + userid + "/picture?type=square";
}
