#pragma once
// Request factories of the cloud client and the one reply frame every request follows.
//
// Every request takes the client's transport settings: the connect and whole-transfer
// time-outs, the lowest speed and the reply cap; it follows no redirect (a 3xx would carry the
// token elsewhere) and sets no header of its own, so the dialects decide every header.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/CloudRequestState.h"
#include "engine/json/Json.h"

namespace engine {
class WebRequest;
}

class RequestHelper {
public:
    using Request = std::shared_ptr<engine::WebRequest>;
    static Request GET(std::string url);
    static Request GET_Image(std::string url);
    // Without bytes the POST sends an empty body with a zero length.
    static Request POST(std::string url, std::optional<std::string> bytes);
    static Request PUT(std::string url, std::string bytes);
    static Request DELETE(std::string url);

    // The JSON writer's indented form, the body of every JSON request.
    static std::string BodyText(const engine::OrderedJson& body);
};

// The reply frame. `process` parses and processes the reply text of a successful request whose
// text passed the shape test (unless `validate` is false, for replies the client does not read);
// a fault it throws ends the request as ProtocolError, with one develop-mode error line. Exactly
// one of `onFailure` or the success path of `process` reaches the caller.
struct CloudFrame {
    std::string body;      // what the request sends, for the state
    bool secret = false;   // login and registration: no request text, no reply text in logs
    bool readsReply = true;  // false: the frame stops after the outcome (steps 1 to 3)
    // Runs on Success (after the shape test when the reply is read); may throw. It returns what to
    // run once processing is over (the caller's callback), which runs outside the fault path so a
    // callback that throws never brings a second answer.
    std::function<std::function<void()>(engine::WebRequest&, CloudRequestState&)> process;
    // Runs on every other outcome, with the state.
    std::function<void(CloudRequestState&)> onFailure;

    // Sends the request through the client and runs the frame on its answer.
    static void Run(const std::shared_ptr<engine::WebRequest>& request, CloudFrame frame);
};

// Fills the slots {0}, {1}, ... of a URL template with the values, in order.
std::string FillUrlTemplate(std::string templ, const std::vector<std::string>& values);

// Parses a reply text as one JSON object; throws std::runtime_error when it is not one.
engine::OrderedJson ParseReplyObject(std::string_view text);
