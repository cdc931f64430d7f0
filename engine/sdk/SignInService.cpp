#include "engine/sdk/SignInService.h"

#include <ctime>
#include <fstream>
#include <memory>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/sdk/PlatformToken.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"

namespace engine {

namespace {

constexpr const char* kTag = "SignInService";

const Json* Games() {
    const Json& section = SdkSettings::Section("signIn");
    if (!section.is_object()) return nullptr;
    auto it = section.find("games");
    return it != section.end() && it->is_object() ? &*it : nullptr;
}

std::string Text(const Json& games, const char* key, const std::string& fallback) {
    auto it = games.find(key);
    return it != games.end() && it->is_string() ? it->get<std::string>() : fallback;
}

int Int(const Json& games, const char* key, int fallback) {
    auto it = games.find(key);
    return it != games.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

bool IsPlatformId(const std::string& id) {
    if (id.size() != 21 || id[0] != 'g') return false;
    for (std::size_t i = 1; i < id.size(); ++i)
        if (id[i] < '0' || id[i] > '9') return false;
    return true;
}

void Say(const std::string& line) { Log::Write(LogLevel::Info, std::string(kTag) + ": " + line); }

// Runs `task` after `frames` frames.
void After(int frames, std::function<void()> task) {
    if (frames <= 1) {
        SdkPump::Post(std::move(task));
        return;
    }
    SdkPump::Post([frames, task = std::move(task)]() mutable { After(frames - 1, std::move(task)); });
}

}  // namespace

void SignInService::SetDataFolder(const std::filesystem::path& folder) { s_folder = folder; }

std::filesystem::path SignInService::StateFile() { return s_folder / "signin-state.json"; }

void SignInService::SignIn(std::function<void(bool, const std::string&)> callback) {
    const Json* games = Games();
    const std::string answer = games ? Text(*games, "answer", "fail") : "fail";
    const int frames = games ? Int(*games, "frames", 1) : 1;
    Say("SignIn: asked; the answer is " + answer);
    if (answer == "none") return;
    const std::string userId = games ? Text(*games, "userId", "") : "";
    const std::string name = games ? Text(*games, "displayName", "") : "";
    const std::string image = games ? Text(*games, "imageUrl", "") : "";
    After(frames, [answer, userId, name, image, callback] {
        bool ok = answer == "success";
        std::string message = answer == "cancel" ? "cancelled" : "";
        if (ok && !IsPlatformId(userId)) {
            ok = false;
            message = "the sign-in section has no user id of the platform form";
        }
        if (ok) {
            s_signedIn = true;
            s_userId = userId;
            s_displayName = name;
            s_imageUrl = image;
            if (!PlatformToken()) {
                s_signedIn = false;
                ok = false;
                message = "the sign-in has no signing key";
            }
        }
        if (ok) {
            Json state = Json::object();
            state["userId"] = userId;
            state["displayName"] = name;
            state["imageUrl"] = image;
            std::ofstream(StateFile(), std::ios::trunc) << state.dump();
        } else if (message.empty()) {
            message = "the sign-in failed";
        }
        Say(std::string("SignIn: ") + (ok ? "signed in" : message));
        if (callback) callback(ok, message);
    });
}

bool SignInService::SilentSignIn() {
    const Json* games = Games();
    std::ifstream in(StateFile());
    const Json state = in ? Json::parse(in, nullptr, false) : Json();
    if (!games || !state.is_object()) return false;
    const std::string userId = state.value("userId", std::string());
    if (!IsPlatformId(userId) || userId != Text(*games, "userId", "")) {
        Say("SilentSignIn: no kept sign-in of this user");
        return false;
    }
    s_signedIn = true;
    s_userId = userId;
    s_displayName = state.value("displayName", std::string());
    s_imageUrl = state.value("imageUrl", std::string());
    Say("SilentSignIn: signed in");
    return true;
}

const char* SignInService::ToString(SilentStatus status) {
    return status == SilentStatus::Success ? "Success" : "SignInRequired";
}

void SignInService::SignInSilently(std::function<void(SilentStatus)> callback) {
    Say("SignInSilently: asked");
    SdkPump::Post([callback] {
        const SilentStatus status = SilentSignIn() ? SilentStatus::Success : SilentStatus::SignInRequired;
        if (callback) callback(status);
    });
}

void SignInService::SetDebugLog(bool on) { Say(std::string("debug log ") + (on ? "on" : "off")); }

void SignInService::SignOut() {
    s_signedIn = false;
    s_userId.clear();
    std::error_code ec;
    std::filesystem::remove(StateFile(), ec);
    Say("SignOut");
}

std::optional<std::string> SignInService::PlatformToken() {
    const Json* games = Games();
    if (!s_signedIn || !games) return std::nullopt;
    const std::filesystem::path key = s_folder / Text(*games, "key", "platform-key.pem");
    const int seconds = Int(*games, "tokenSeconds", 3600);
    return engine::PlatformToken::Make(key, 2, s_userId, static_cast<std::int64_t>(std::time(nullptr)) + seconds);
}

void SignInService::Reset() {
    s_signedIn = false;
    s_userId.clear();
    s_displayName.clear();
    s_imageUrl.clear();
}

}  // namespace engine
