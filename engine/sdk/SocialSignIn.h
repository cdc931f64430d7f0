#pragma once
// The social network's sign-in and graph stand-in (SocialNetwork is its initialisation and app
// events), set by the "social" member of the "signIn" section of the settings file:
//   "signIn": { "social": {
//       "answer": "success" | "cancel" | "fail" | "none",  the log-in's answer (default "fail")
//       "frames": 1,              the log-in and every graph answer come that many frames later
//       "error": "...",           the error text of a "fail" answer
//       "userId": "...",          the signed-in user; a blank one gives a token without a user
//       "displayName": "...",     "name" of "me?fields=id,name" (left out when absent)
//       "picture": "file.png",    what "/me/picture" answers (a path relative to the data folder)
//       "friends": [ ... ],       the "data" list of "me/friends"; a text is answered as it stands
//       "graphErrors": { "PATH": "error text" },  a graph path that answers an error
//       "tokenSeconds": 3600 } }
// A successful log-in makes a fresh random access token held in memory only; the log names each
// call and its outcome, never the token or a raw answer. Without the section every log-in fails.
// Main thread only; answers run from the SDK pump.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Texture2D;

class SocialSignIn {
public:
    static constexpr const char* kService = "SocialSignIn";

    struct LoginResult {
        bool Cancelled = false;
        std::string Error;
        // The SDK's raw result text; it holds the token, so it is never logged.
        std::string RawResult;
    };
    struct AccessToken {
        std::string TokenString;
        std::string UserId;
        std::int64_t ExpiresUnixSeconds = 0;
    };
    struct GraphResult {
        std::string Error;
        std::string RawResult;
        std::shared_ptr<Texture2D> Texture;
    };

    SocialSignIn() = delete;

    static void SetDataFolder(const std::filesystem::path& folder);
    // The SDK's two collection switches; only logged.
    static void SetAutoLogAppEventsEnabled(bool on);
    static void SetAdvertiserIDCollectionEnabled(bool on);
    static void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                         std::function<void(const LoginResult&)> callback);
    static bool IsLoggedIn();
    // The token of the current log-in while it has not expired.
    static std::optional<AccessToken> CurrentAccessToken();
    static void LogOut();
    // A graph GET; `callback` runs on a later frame with an error text or the answer.
    static void GraphGet(const std::string& path, std::function<void(const GraphResult&)> callback);
    static void Reset();
};

}  // namespace engine
