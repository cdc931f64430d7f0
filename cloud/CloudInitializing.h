#pragma once
// The cloud client: its configuration, the access token, and the start of every request.
//
// Requests are sent at once and answered through the engine's web request pump, which runs at
// the start of a frame: every callback therefore comes on a later frame than its call, exactly
// once, and a request keeps what it answers for alive until then. At quit the program's
// WebRequests::Shutdown drops the requests in flight without callbacks.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "cloud/CloudRequestState.h"
#include "cloud/CloudSettings.h"

namespace engine {
class WebRequest;
class Object;
}

class CloudInitializing {
public:
    // The one client, made on first use with an empty token.
    static CloudInitializing* Instance();

    // Stores the site, the app id and the host, loads the settings and sets the base URL and the
    // server type (Wrenfold). An unlisted site is logged: every request would fail.
    static void Init(const engine::Object* host, std::string appId, std::string site);

    std::string AppID;
    std::string AppKey;
    std::string Site;
    std::string Url;
    std::string Token;
    bool IsDebug = false;
    CloudServerType ServerType = CloudServerType::None;
    const engine::Object* Host = nullptr;
    CloudSettings Settings = CloudSettings::BuiltIn();

    std::string GetUrlByServerType(CloudServerType type) const;
    // Token := the stored "kiitoken" text (empty when absent).
    void DetectToken();

    // Sends the request; `onDone` runs once, on a later frame, when it has finished.
    void StartRoutine(const std::shared_ptr<engine::WebRequest>& request,
                      std::function<void(engine::WebRequest&)> onDone);

    // One log line for a request state, without tokens or passwords.
    static void Log(const CloudRequestState& state);

    // Tests: back to a fresh client.
    static void Reset();

private:
    CloudInitializing() = default;
};
