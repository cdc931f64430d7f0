#include "engine/sdk/SocialSignIn.h"

#include <chrono>

#include "engine/core/Time.h"
#include "engine/json/Json.h"
#include "engine/render/Texture.h"
#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/sdk/SecretBytes.h"

namespace engine {

namespace {

struct State {
    std::filesystem::path folder;
    bool loggedIn = false;
    std::string token;
    std::string userId;
    std::int64_t expires = 0;
    // Answers posted before a Reset are dropped.
    unsigned generation = 0;
};

State& Current() {
    static State state;
    return state;
}

const Json& Social() {
    static const Json none = Json::object();
    const Json& section = SdkSettings::Section("signIn");
    if (!section.is_object()) return none;
    auto it = section.find("social");
    return it != section.end() && it->is_object() ? *it : none;
}

std::string Text(const Json& social, const char* key, const std::string& fallback) {
    auto it = social.find(key);
    return it != social.end() && it->is_string() ? it->get<std::string>() : fallback;
}

int Int(const Json& social, const char* key, int fallback) {
    auto it = social.find(key);
    return it != social.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

std::int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(Clock::UtcNow().time_since_epoch()).count();
}

void Say(const std::string& line) { SdkLog::Write(SocialSignIn::kService, line); }

// Runs `task` after `frames` frames, unless the stand-in was reset meanwhile.
void After(int frames, std::function<void()> task) {
    const unsigned generation = Current().generation;
    auto guarded = [generation, task = std::move(task)] {
        if (generation == Current().generation) task();
    };
    if (frames <= 1) {
        SdkPump::Post(std::move(guarded));
        return;
    }
    SdkPump::Post([frames, guarded = std::move(guarded)]() mutable { After(frames - 1, std::move(guarded)); });
}

// The graph path without a leading slash, so "/me/picture" and "me/picture" are one path.
std::string Normalized(const std::string& path) { return !path.empty() && path.front() == '/' ? path.substr(1) : path; }

SocialSignIn::GraphResult Answer(const std::string& path) {
    SocialSignIn::GraphResult result;
    const Json& social = Social();
    const std::string p = Normalized(path);
    if (!Current().loggedIn) {
        result.Error = "not logged in";
        return result;
    }
    if (auto errors = social.find("graphErrors"); errors != social.end() && errors->is_object()) {
        for (auto it = errors->begin(); it != errors->end(); ++it)
            if (Normalized(it.key()) == p) {
                result.Error = it->is_string() ? it->get<std::string>() : "graph error";
                return result;
            }
    }
    if (p == "me?fields=id,name") {
        Json me = Json::object();
        me["id"] = Current().userId;
        if (auto name = social.find("displayName"); name != social.end() && name->is_string()) me["name"] = *name;
        result.RawResult = me.dump();
    } else if (p == "me/picture") {
        const std::string file = Text(social, "picture", "");
        if (!file.empty()) result.Texture = Texture2D::LoadPNG((Current().folder / file).string());
        if (!result.Texture) result.Error = "no picture";
    } else if (p == "me/friends") {
        auto friends = social.find("friends");
        if (friends != social.end() && friends->is_string()) {
            result.RawResult = friends->get<std::string>();
        } else {
            Json answer = Json::object();
            answer["data"] = friends != social.end() && friends->is_array() ? *friends : Json::array();
            result.RawResult = answer.dump();
        }
    } else {
        result.Error = "unknown graph path";
    }
    return result;
}

}  // namespace

void SocialSignIn::SetDataFolder(const std::filesystem::path& folder) { Current().folder = folder; }

void SocialSignIn::SetAutoLogAppEventsEnabled(bool on) { Say(std::string("auto log app events ") + (on ? "on" : "off")); }

void SocialSignIn::SetAdvertiserIDCollectionEnabled(bool on) {
    Say(std::string("advertiser id collection ") + (on ? "on" : "off"));
}

void SocialSignIn::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                            std::function<void(const LoginResult&)> callback) {
    const Json& social = Social();
    const std::string answer = Text(social, "answer", "fail");
    std::string asked;
    for (const auto& p : permissions) asked += (asked.empty() ? "" : ",") + p;
    Say("log in with read permissions [" + asked + "]; the answer is " + answer);
    if (answer == "none") return;
    const std::string userId = Text(social, "userId", "");
    const std::string error = Text(social, "error", "the log-in failed");
    const int seconds = Int(social, "tokenSeconds", 3600);
    After(Int(social, "frames", 1), [answer, userId, error, seconds, callback] {
        LoginResult result;
        State& state = Current();
        if (answer == "success") {
            std::optional<std::string> token = SecretBytes::Hex(32);
            if (!token) {
                result.Error = "no token could be made";
            } else {
                state.loggedIn = true;
                state.token = *token;
                state.userId = userId;
                state.expires = NowSeconds() + seconds;
                Json raw = Json::object();
                raw["access_token"] = state.token;
                raw["user_id"] = userId;
                result.RawResult = raw.dump();
            }
        } else if (answer == "cancel") {
            result.Cancelled = true;
        } else {
            result.Error = error;
        }
        Say(std::string("log in: ") + (result.Cancelled ? "cancelled" : !result.Error.empty() ? "error" : "logged in"));
        if (callback) callback(result);
    });
}

bool SocialSignIn::IsLoggedIn() { return Current().loggedIn && NowSeconds() < Current().expires; }

std::optional<SocialSignIn::AccessToken> SocialSignIn::CurrentAccessToken() {
    if (!IsLoggedIn()) return std::nullopt;
    return AccessToken{Current().token, Current().userId, Current().expires};
}

void SocialSignIn::LogOut() {
    State& state = Current();
    state.loggedIn = false;
    state.token.clear();
    state.userId.clear();
    state.expires = 0;
    Say("log out");
}

void SocialSignIn::GraphGet(const std::string& path, std::function<void(const GraphResult&)> callback) {
    // The answer is what the network holds when the request is sent; it arrives later.
    GraphResult result = Answer(path);
    Say("graph GET " + path);
    After(Int(Social(), "frames", 1), [path, result = std::move(result), callback] {
        Say("graph GET " + path + ": " + (result.Error.empty() ? "answered" : "error " + result.Error));
        if (callback) callback(result);
    });
}

void SocialSignIn::Reset() {
    const unsigned generation = Current().generation + 1;
    const std::filesystem::path folder = Current().folder;
    Current() = State{};
    Current().generation = generation;
    Current().folder = folder;
}

}  // namespace engine
