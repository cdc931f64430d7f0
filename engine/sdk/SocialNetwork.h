#pragma once
// The social-network SDK stand-in, as far as the platform layer starts it: initialise with the
// app id and client token (answered at the next SDK pump), app activation reports and named app
// events with text parameters. Calls before the initialisation has answered are logged as
// dropped. Entries under "SocialNetwork": "initialize" (the id and token only as "set" and their
// length), "initialized", "activate app", "app event NAME {…}". Main thread only.
//
//   "socialNetwork": {}     no members: the stand-in has no behaviour to choose

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class SocialNetwork {
public:
    static constexpr const char* kService = "SocialNetwork";

    static void Initialize(std::string_view appId, std::string_view clientToken, std::function<void()> onInitialized);
    static bool IsInitialized();
    static void ActivateApp();
    static void LogAppEvent(std::string_view name, const std::map<std::string, std::string>& parameters);
    static void Reset();
};

}  // namespace engine
