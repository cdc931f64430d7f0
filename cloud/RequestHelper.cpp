#include "cloud/RequestHelper.h"

#include <exception>
#include <stdexcept>

#include "cloud/CloudInitializing.h"
#include "engine/net/WebRequest.h"
#include "framework/kernel/App.h"
#include "framework/tools/logging/GameDebug.h"

namespace {

RequestHelper::Request Configure(RequestHelper::Request request) {
    const CloudSettings& s = CloudInitializing::Instance()->Settings;
    request->SetTimeout(s.TimeoutSeconds)
        .SetConnectTimeout(s.ConnectTimeoutSeconds)
        .SetLowSpeed(s.LowSpeedBytesPerSecond, s.LowSpeedSeconds)
        .SetMaxResponseBytes(s.MaxReplyBytes)
        .SetFollowRedirects(false);
    return request;
}

}  // namespace

RequestHelper::Request RequestHelper::GET(std::string url) {
    return Configure(engine::WebRequest::Get(std::move(url)));
}
RequestHelper::Request RequestHelper::GET_Image(std::string url) {
    return Configure(engine::WebRequest::Get(std::move(url)));
}
RequestHelper::Request RequestHelper::POST(std::string url, std::optional<std::string> bytes) {
    return Configure(engine::WebRequest::Post(std::move(url), bytes ? std::move(*bytes) : std::string(), std::nullopt));
}
RequestHelper::Request RequestHelper::PUT(std::string url, std::string bytes) {
    return Configure(engine::WebRequest::Put(std::move(url), std::move(bytes), std::nullopt));
}
RequestHelper::Request RequestHelper::DELETE(std::string url) {
    return Configure(engine::WebRequest::Delete(std::move(url)));
}

std::string RequestHelper::BodyText(const engine::OrderedJson& body) {
    return body.dump(2);
}

std::string FillUrlTemplate(std::string templ, const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string slot = "{" + std::to_string(i) + "}";
        for (std::size_t at; (at = templ.find(slot)) != std::string::npos;) templ.replace(at, slot.size(), values[i]);
    }
    return templ;
}

engine::OrderedJson ParseReplyObject(std::string_view text) {
    auto json = engine::OrderedJson::parse(text, nullptr, false);
    if (json.is_discarded()) throw std::runtime_error("reply is not JSON");
    if (!json.is_object()) throw std::runtime_error("reply is not a JSON object");
    return json;
}

void CloudFrame::Run(const std::shared_ptr<engine::WebRequest>& request, CloudFrame frame) {
    auto shared = std::make_shared<CloudFrame>(std::move(frame));
    CloudInitializing::Instance()->StartRoutine(request, [shared](engine::WebRequest& done) {
        CloudRequestState state(done, shared->body, shared->secret);
        auto fail = [&] {
            if (shared->onFailure) shared->onFailure(state);
        };
        if (state.Result != CloudRequestResult::Success) return fail();
        if (shared->readsReply && !CloudTool::ValidateJson(done.Text(), state)) return fail();
        std::function<void()> then;
        try {
            if (shared->process) then = shared->process(done, state);
        } catch (const std::exception& e) {
            if (App::DevelopMode()) {
                const std::string content = shared->secret ? std::string() : CloudTool::RedactSecrets(done.Text());
                GameDebug::LogError("Cloud", std::string(e.what()) + ",content=" + content);
            }
            state.Result = CloudRequestResult::ProtocolError;
            return fail();
        }
        if (then) then();
    });
}
