#include "cloud/CloudUser.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "cloud/CloudBucket.h"
#include "cloud/CloudInitializing.h"
#include "cloud/CloudObjectBody.h"
#include "cloud/RequestHelper.h"
#include "cloud/ServerHead.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "framework/data/DB.h"
#include "framework/tools/logging/GameDebug.h"

namespace {

using J = engine::OrderedJson;

constexpr std::array kSystemFields = {"userID",      "_id",          "numid",         "internalUserID",
                                      "loginName",   "country",      "emailAddress",  "emailAddressVerified",
                                      "phoneNumber", "phoneNumberVerified", "disabled", "createdAt",
                                      "modifiedAt",  "passwordChangedAt", "_disabled", "_hasPassword",
                                      "DisplayName"};

bool IsSystemField(const std::string& key) {
    return std::find(kSystemFields.begin(), kSystemFields.end(), key) != kSystemFields.end();
}

DateTime UtcNow() {
    return DateTime::FromTimePoint(engine::Clock::UtcNow());
}

std::string RequireText(const J& reply, const char* key) {
    auto it = reply.find(key);
    if (it == reply.end() || !it->is_string()) throw std::runtime_error(std::string("reply has no \"") + key + "\"");
    return it->get<std::string>();
}

}  // namespace

CloudUser::CloudUser() : HeadPars(HeadParameters::FromClient()) {}

std::string CloudUser::BaseUsers() const {
    return HeadPars.Url + "/api/apps/" + HeadPars.AppId + "/users";
}

// ---- Fields ----------------------------------------------------------------------------------

J* CloudUser::Item(const std::string& key) {
    auto it = m_userData.find(key);
    return it == m_userData.end() ? nullptr : &*it;
}

void CloudUser::SetItem(const std::string& key, J value) {
    m_userData[key] = std::move(value);
}

bool CloudUser::Has(const std::string& key) const {
    return m_userData.contains(key);
}

std::string CloudUser::ToJson() const {
    return m_userData.dump();
}

std::optional<std::string> CloudUser::UserId() const {
    const char* field = HeadPars.ServerType == CloudServerType::Kii ? "userID" : "_id";
    auto it = m_userData.find(field);
    if (it == m_userData.end() || it->is_null()) return std::nullopt;
    return JsonValueText(*it);
}

void CloudUser::SetUserId(const std::string& id) {
    m_userData[HeadPars.ServerType == CloudServerType::Kii ? "userID" : "_id"] = id;
}

std::int64_t CloudUser::NumberId() const {
    if (HeadPars.ServerType == CloudServerType::Kii) {
        auto it = m_userData.find("emailAddress");
        if (it == m_userData.end() || !it->is_string()) return 0;
        std::string text = it->get<std::string>();
        const std::string& suffix = CloudInitializing::Instance()->Settings.MailDomain;
        if (!suffix.empty() && text.size() >= suffix.size() && text.ends_with(suffix))
            text.resize(text.size() - suffix.size());
        return ParseLong(text).value_or(0);
    }
    auto it = m_userData.find("numid");
    if (it == m_userData.end()) return 0;
    if (it->is_number_integer()) return it->get<std::int64_t>();
    if (it->is_string()) return ParseLong(it->get<std::string>()).value_or(0);
    return 0;
}

void CloudUser::SetNumberId(std::int64_t id) {
    if (HeadPars.ServerType == CloudServerType::Kii)
        m_userData["emailAddress"] = std::to_string(id) + CloudInitializing::Instance()->Settings.MailDomain;
    else
        m_userData["numid"] = id;
}

std::optional<std::string> CloudUser::Account() const {
    auto it = m_userData.find("loginName");
    if (it == m_userData.end() || it->is_null()) return std::nullopt;
    return JsonValueText(*it);
}

void CloudUser::SetAccount(const std::string& name) {
    m_userData["loginName"] = name;
}

std::string CloudUser::Passward() const {
    return Get<std::string>("password");
}

void CloudUser::SetPassward(const std::string& password) {
    m_userData["password"] = password;
}

std::string CloudUser::DisplayName() const {
    std::string name = Get<std::string>("DisplayName");
    return name == "User0" ? "User" : name;
}

void CloudUser::SetDisplayName(const std::string& name) {
    m_userData["DisplayName"] = name;
}

DateTime CloudUser::LoginTime() {
    if (m_loginTime == DateTime{} && Has("LoginTime")) {
        if (auto parsed = ParseInvariantDate(Get<std::string>("LoginTime"))) m_loginTime = *parsed;
    }
    return m_loginTime;
}

void CloudUser::SetLoginTime(DateTime value) {
    m_loginTime = value;
    m_userData["LoginTime"] = FormatInvariantGeneralDate(value);
}

DateTime CloudUser::ServerTime() const {
    return DateTime::FromTimePoint(engine::Clock::UtcNow() + m_serverTimeSpan);
}

void CloudUser::LoadFrom(const CloudUser& other) {
    HeadPars = other.HeadPars;
    LoadFrom(other.m_userData);
}

void CloudUser::LoadFrom(const J& json) {
    if (!json.is_object()) return;
    for (auto it = json.begin(); it != json.end(); ++it) {
        m_userData[it.key()] = it.value();
        if (HeadPars.ServerType == CloudServerType::Wrenfold) m_serverData[it.key()] = it.value();
    }
}

void CloudUser::ClearCustomerData(bool full) {
    J kept = J::object();
    for (auto it = m_userData.begin(); it != m_userData.end(); ++it) {
        const std::string& key = it.key();
        const bool join = key == "JoinVersion" || key == "JoinConfigVersion" || key == "ChannelName";
        if (IsSystemField(key) || (!full && join)) kept[key] = it.value();
    }
    m_userData = std::move(kept);
}

std::shared_ptr<CloudBucket> CloudUser::CreateBucket(const std::string& name) {
    auto bucket = CloudBucket::Create(name, BucketScope::User);
    bucket->BelongUser = weak_from_this();
    return bucket;
}

DateTime CloudUser::GMT2Local(const std::optional<std::string>& text) {
    if (!text) return UtcNow();
    return ParseHttpDate(*text).value_or(UtcNow());
}

void CloudUser::TakeServerTime(J& reply, const engine::WebRequest& request) {
    DateTime server = UtcNow();
    if (HeadPars.ServerType == CloudServerType::Wrenfold) {
        if (auto it = reply.find("_time"); it != reply.end()) {
            auto parsed = it->is_string() ? ParseInvariantDate(it->get<std::string>()) : std::nullopt;
            if (!parsed) throw std::runtime_error("unreadable \"_time\" in the reply");
            server = *parsed;
            reply.erase("_time");
        }
    } else {
        server = GMT2Local(request.GetResponseHeader("date"));
    }
    // Whole ticks of the difference, measured against the one settable clock.
    const DateTime now = UtcNow();
    m_serverTimeSpan = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::nanoseconds((server.Ticks - now.Ticks) * 100));
}

void CloudUser::CopyFields(const J& reply) {
    for (auto it = reply.begin(); it != reply.end(); ++it) {
        m_userData[it.key()] = it.value();
        if (HeadPars.ServerType == CloudServerType::Wrenfold) m_serverData[it.key()] = it.value();
    }
}

// ---- Requests --------------------------------------------------------------------------------

void CloudUser::Register(StateCallback callback) {
    const std::string body = RequestHelper::BodyText(m_userData);
    auto request = RequestHelper::POST(BaseUsers(), body);
    HeadLoader::Instance()->SetRegisterHead(*request, HeadPars);
    if (!PlatformProof.empty()) request->SetRequestHeader("X-Platform-Token", PlatformProof);
    CloudFrame frame;
    frame.body = body;
    frame.secret = true;
    frame.readsReply = false;
    auto self = shared_from_this();
    frame.process = [self, callback](engine::WebRequest&, CloudRequestState& state) -> std::function<void()> {
        if (!callback) return {};
        return [callback, state] { callback(state); };
    };
    frame.onFailure = [self, callback](CloudRequestState& state) {
        if (callback) callback(state);
    };
    CloudFrame::Run(request, std::move(frame));
}

void CloudUser::Login(UserCallback callback) {
    J credentials;
    credentials["username"] = Account().value_or("");
    credentials["password"] = Passward();
    const std::string body = RequestHelper::BodyText(credentials);
    auto request = RequestHelper::POST(HeadPars.Url + "/api/oauth2/token", body);
    HeadLoader::Instance()->SetLoginHead(*request, HeadPars);
    CloudFrame frame;
    frame.body = body;
    frame.secret = true;
    auto self = shared_from_this();
    frame.process = [self, callback](engine::WebRequest& done, CloudRequestState&) -> std::function<void()> {
        J reply = ParseReplyObject(done.Text());
        self->SetUserId(RequireText(reply, "id"));
        self->TakeServerTime(reply, done);
        const std::string token = RequireText(reply, "access_token");
        self->Token = token;
        self->HeadPars.Token = token;
        DB::SetString("kiitoken", token);
        CloudInitializing::Instance()->DetectToken();
        CloudFileBucket::LoadFileServerInfo();
        self->ClearCustomerData(false);
        // The login answers with the refresh's outcome.
        return [self, callback] {
            self->Refresh([callback](const Ptr& user, const CloudRequestState& state) {
                if (callback) callback(state.Result == CloudRequestResult::Success ? user : nullptr, state);
            });
        };
    };
    frame.onFailure = [self, callback](CloudRequestState& state) {
        if (callback) callback(nullptr, state);
    };
    CloudFrame::Run(request, std::move(frame));
}

void CloudUser::LoginWithToken(UserCallback callback) {
    auto request = RequestHelper::GET(BaseUsers() + "/me");
    HeadLoader::Instance()->SetLoginTokenHead(*request, HeadPars);
    CloudFrame frame;
    auto self = shared_from_this();
    frame.process = [self, callback](engine::WebRequest& done, CloudRequestState& state) -> std::function<void()> {
        J reply = ParseReplyObject(done.Text());
        self->TakeServerTime(reply, done);
        self->CopyFields(reply);
        CloudFileBucket::LoadFileServerInfo();
        if (!callback) return {};
        return [self, callback, state] { callback(self, state); };
    };
    frame.onFailure = [self, callback](CloudRequestState& state) {
        if (callback) callback(nullptr, state);
    };
    CloudFrame::Run(request, std::move(frame));
}

void CloudUser::Refresh(UserCallback callback) {
    std::string address;
    if (auto id = UserId(); id && !id->empty()) {
        address = BaseUsers() + "/" + *id;
    } else if (NumberId() > 0) {
        const std::string key = HeadPars.ServerType == CloudServerType::Kii ? Get<std::string>("emailAddress")
                                                                             : std::to_string(NumberId());
        address = BaseUsers() + "/EMAIL:" + key;
    } else if (auto account = Account(); account && !account->empty()) {
        address = BaseUsers() + "/LOGIN_NAME:" + *account;
    } else {
        // No address: the request to an empty URL fails as a connection error.
        GameDebug::LogError("Cloud", "refresh of a user without id, number id or login name");
    }
    auto request = RequestHelper::GET(address);
    HeadLoader::Instance()->SetRefreshHead(*request, HeadPars);
    CloudFrame frame;
    auto self = shared_from_this();
    frame.process = [self, callback](engine::WebRequest& done, CloudRequestState& state) -> std::function<void()> {
        J reply = ParseReplyObject(done.Text());
        self->m_userData.erase("password");
        self->CopyFields(reply);
        if (!callback) return {};
        return [self, callback, state] { callback(self, state); };
    };
    frame.onFailure = [self, callback](CloudRequestState& state) {
        if (callback) callback(nullptr, state);
    };
    CloudFrame::Run(request, std::move(frame));
}

void CloudUser::Update(UserCallback callback) {
    auto id = UserId();
    if (!id || id->empty()) throw std::logic_error("User not login!");
    J difference = J::object();
    for (auto it = m_userData.begin(); it != m_userData.end(); ++it) {
        const std::string& key = it.key();
        // The password travels only with the login; the id and the login time are the server's.
        if (key == "_id" || key == "LoginTime" || key == "password") continue;
        auto server = m_serverData.find(key);
        if (server == m_serverData.end() || JsonValueText(*server) != JsonValueText(it.value()))
            difference[key] = it.value();
    }
    if (difference.empty()) {
        CloudRequestState state;
        if (callback) callback(shared_from_this(), state);
        return;
    }
    const std::string body = RequestHelper::BodyText(difference);
    auto request = RequestHelper::POST(BaseUsers() + "/" + *id, body);
    HeadLoader::Instance()->SetUpdateUserHead(*request, HeadPars);
    if (!PlatformProof.empty()) request->SetRequestHeader("X-Platform-Token", PlatformProof);
    CloudFrame frame;
    frame.body = body;
    frame.readsReply = false;
    auto self = shared_from_this();
    frame.process = [self, callback, difference](engine::WebRequest&, CloudRequestState& state) -> std::function<void()> {
        // The server copy takes what was sent, not what the client copy holds now: a field
        // changed while the request was in flight is still sent by the next update.
        if (self->HeadPars.ServerType == CloudServerType::Wrenfold) {
            for (auto it = difference.begin(); it != difference.end(); ++it) self->m_serverData[it.key()] = it.value();
        }
        return [self, callback, difference, state] {
            if (callback) callback(self, state);
            for (auto it = difference.begin(); it != difference.end(); ++it)
                for (const auto& listener : self->OnFieldsChange)
                    if (listener) listener(it.key());
        };
    };
    frame.onFailure = [self, callback](CloudRequestState& state) {
        if (callback) callback(nullptr, state);
    };
    CloudFrame::Run(request, std::move(frame));
}

void CloudUser::Delete(std::function<void()> callback) {
    auto request = RequestHelper::DELETE(BaseUsers() + "/me");
    HeadLoader::Instance()->SetDeleteHead(*request, HeadPars);
    CloudFrame frame;
    frame.readsReply = false;
    auto self = shared_from_this();
    frame.process = [self, callback](engine::WebRequest&, CloudRequestState&) -> std::function<void()> {
        return callback;
    };
    CloudFrame::Run(request, std::move(frame));
}
