/*
 * Keeps the single cloud client, works out its base URL from the loaded settings and hands web
 * requests to the engine. Init fills the client that Instance returns, and later callers read that
 * same object. Log turns the state of a request into a log entry chosen by its result.
 */
#include "cloud/CloudInitializing.h"

#include "engine/net/WebRequest.h"
#include "framework/data/DB.h"
#include "framework/tools/logging/GameDebug.h"

namespace {
// Returns the pointer by reference, so that Instance can fill it and Reset can clear it.
CloudInitializing*& Slot() {
    static CloudInitializing* instance = nullptr;
    return instance;
}
}  // namespace

CloudInitializing* CloudInitializing::Instance() {
    CloudInitializing*& slot = Slot();
    if (!slot) slot = new CloudInitializing();
    return slot;
}

// Pointers obtained earlier from Instance dangle after this; the next Instance call makes a new
// client that has to go through Init again.
void CloudInitializing::Reset() {
    delete Slot();
    Slot() = nullptr;
}

void CloudInitializing::Init(const engine::Object* host, std::string appId, std::string site) {
    CloudInitializing* client = Instance();
    client->Settings = CloudSettings::Load();
    client->Site = std::move(site);
    client->AppID = std::move(appId);
    client->Host = host;
    client->AppKey = client->Settings.AppKey;
    // Settings and Site must be set by now, since the lookup reads both.
    client->Url = client->GetUrlByServerType(CloudServerType::Wrenfold);
    client->ServerType = CloudServerType::Wrenfold;
    if (client->Url.empty())
        GameDebug::LogError("Cloud", "no base URL for the site \"" + client->Site + "\": every cloud request will fail");
}

std::string CloudInitializing::GetUrlByServerType(CloudServerType type) const {
    return Settings.BaseUrl(Site, type);
}

void CloudInitializing::DetectToken() {
    Token = DB::GetString("kiitoken");
}

void CloudInitializing::StartRoutine(const std::shared_ptr<engine::WebRequest>& request,
                                     std::function<void(engine::WebRequest&)> onDone) {
    // The handler is attached before sending, so it is in place whenever the request finishes.
    request->OnComplete(std::move(onDone));
    request->Send();
}

void CloudInitializing::Log(const CloudRequestState& state) {
    if (state.ResponseCode == kCloudNoReply) {
        GameDebug::Log("Cloud", " can't connect server!");
        return;
    }
    // A secret request loses its whole body here, other bodies pass through RedactSecrets, and
    // only the success entry prints the result.
    const std::string requestData = state.IsSecret() ? std::string() : CloudTool::RedactSecrets(state.RequestData);
    const std::string where = state.Method + " code:" + std::to_string(state.ResponseCode) + " " + state.Url;
    switch (state.Result) {
        case CloudRequestResult::Success:
            GameDebug::Log("Cloud", where + "\n" + requestData);
            break;
        case CloudRequestResult::ConnectionError:
            GameDebug::Log("Cloud", state.Message + " " + where + "\r\n connect to server timeout!");
            break;
        case CloudRequestResult::ProtocolError:
            GameDebug::Log("Cloud", state.Message + " " + where + "\r\n request error!");
            break;
        case CloudRequestResult::DataProcessingError:
            GameDebug::Log("Cloud", state.Message + " " + where + "\r\n request cancel!");
            break;
        case CloudRequestResult::InProgress:
            break;
    }
}
