/*
 * Posts a call to a named server-code entry and passes the parsed reply, or nothing on failure, to
 * the callback. The address comes from the client at the time of the call, but the headers come
 * from the snapshot taken at construction.
 */
#include "cloud/CloudServerCodeEntry.h"

#include "cloud/CloudInitializing.h"
#include "cloud/RequestHelper.h"
#include "cloud/ServerHead.h"
#include "engine/net/WebRequest.h"

CloudServerCodeEntry::CloudServerCodeEntry() : HeadPars(HeadParameters::FromClient()) {}

void CloudServerCodeEntry::Execute(const std::string& entry, const std::optional<engine::OrderedJson>& parameters,
                                   Callback callback) {
    const CloudInitializing* client = CloudInitializing::Instance();
    const std::string url = client->Url + "/api/apps/" + client->AppID + "/server-code/versions/current/" + entry;
    const std::string body = parameters ? RequestHelper::BodyText(*parameters) : std::string();
    auto request = RequestHelper::POST(url, body);
    HeadLoader::Instance()->SetServerEndPointHead(*request, HeadPars);
    CloudFrame frame;
    frame.body = body;
    // The reply is parsed even without a callback. The returned function holds its own copies of
    // reply and state, so it does not depend on the references passed in here.
    frame.process = [callback](engine::WebRequest& done, CloudRequestState& state) -> std::function<void()> {
        auto reply = ParseReplyObject(done.Text());
        if (!callback) return {};
        return [callback, reply, state] { callback(reply, state); };
    };
    frame.onFailure = [callback](CloudRequestState& state) {
        if (callback) callback(std::nullopt, state);
    };
    CloudFrame::Run(request, std::move(frame));
}
