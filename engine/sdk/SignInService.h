#pragma once
// The platform sign-in stand-in (the games-services sign-in), set by the "games" member of the
// "signIn" section of the settings file:
//   "signIn": { "games": { "answer": "success" | "cancel" | "fail" | "none", "frames": 1,
//               "userId": "g" + 20 digits, "displayName": "...", "imageUrl": "...",
//               "tokenSeconds": 3600, "key": "platform-key.pem" } }
// An interactive sign-in answers `frames` frames later as the section says ("none": never). A
// signed-in user is kept in "signin-state.json" in the data folder, as a platform SDK keeps its
// sign-in, so the next run is signed in silently; two data folders given the same "userId" play
// one platform account on two devices. While signed in it gives the platform's proof of the
// sign-in (PlatformToken), signed with the Ed25519 key of "key" (a path relative to the data
// folder). Without the section, or without its key, every sign-in fails. The log names each call
// and its outcome, never a token.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {

class SignInService {
public:
    SignInService() = delete;

    static void SetDataFolder(const std::filesystem::path& folder);
    // Interactive sign-in; `callback(success, message)` runs on a later frame (or never).
    static void SignIn(std::function<void(bool, const std::string&)> callback);
    // The sign-in kept from an earlier run, when its user is still the section's.
    static bool SilentSignIn();
    // The sign-in without any prompt: the kept sign-in, answered with a status on the next frame.
    enum class SilentStatus { Success, SignInRequired };
    static const char* ToString(SilentStatus status);
    static void SignInSilently(std::function<void(SilentStatus)> callback);
    // The SDK's debug-log switch; only logged.
    static void SetDebugLog(bool on);
    static void SignOut();
    static bool IsAuthenticated() { return s_signedIn; }
    static std::string UserId() { return s_signedIn ? s_userId : std::string(); }
    static std::string DisplayName() { return s_signedIn ? s_displayName : std::string(); }
    static std::string ImageUrl() { return s_signedIn ? s_imageUrl : std::string(); }
    // A fresh proof of the sign-in while signed in; none otherwise or without a key.
    static std::optional<std::string> PlatformToken();
    static void Reset();

private:
    static std::filesystem::path StateFile();
    static inline std::filesystem::path s_folder;
    static inline bool s_signedIn = false;
    static inline std::string s_userId;
    static inline std::string s_displayName;
    static inline std::string s_imageUrl;
};

}  // namespace engine
