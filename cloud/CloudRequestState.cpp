/*
 * Turns a finished web request into an outcome record, and gives that record two printable forms
 * with secrets masked. The constructor maps the transport error and HTTP code to a result, picks
 * the text to keep, and in develop or editor mode logs itself through Dump. The reply-shape test
 * is a separate step that can later turn a successful state into a data error. Secret handling
 * rests on the flag given at construction and on one list of JSON member names.
 */
#include "cloud/CloudRequestState.h"

#include "cloud/CloudInitializing.h"
#include "engine/json/Json.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebUrl.h"
#include "framework/kernel/App.h"
#include "framework/tools/logging/GameDebug.h"

namespace {

// Gates both the keeping of request text and the automatic log line, so other runs hold no copy of
// what was sent.
bool DevelopOrEditor() {
    return App::DevelopMode() || App::IsEditorMode();
}

// An empty text counts as blank.
bool IsBlank(std::string_view text) {
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    return true;
}

// Names match exactly, case included. RedactSecrets depends on this list, so a new secret member
// has to be added here.
bool IsSecretKey(const std::string& key) {
    return key == "password" || key == "access_token" || key == "Token" || key == "AppKey";
}

// Walks objects and arrays to any depth; plain values end the recursion. A matching member is
// replaced whole, even if it holds an object: {"user":{"password":"x","id":3}} becomes
// {"user":{"password":"***","id":3}}.
void RedactInPlace(engine::OrderedJson& json) {
    if (json.is_object()) {
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (IsSecretKey(it.key()))
                it.value() = "***";
            else
                RedactInPlace(it.value());
        }
    } else if (json.is_array()) {
        for (auto& element : json) RedactInPlace(element);
    }
}

}  // namespace

const char* ToString(CloudRequestResult result) {
    switch (result) {
        case CloudRequestResult::InProgress:
            return "InProgress";
        case CloudRequestResult::Success:
            return "Success";
        case CloudRequestResult::ConnectionError:
            return "ConnectionError";
        case CloudRequestResult::ProtocolError:
            return "ProtocolError";
        case CloudRequestResult::DataProcessingError:
            return "DataProcessingError";
    }
    // Reached by a number cast to the enum that matches no listed value.
    return "Unknown";
}

// Copies the values, so a later change in the client does not reach the snapshot. The client
// instance is read without a null test and must exist by then.
HeadParameters HeadParameters::FromClient() {
    const CloudInitializing* client = CloudInitializing::Instance();
    HeadParameters pars;
    pars.Token = client->Token;
    pars.AppId = client->AppID;
    pars.Appkey = client->AppKey;
    pars.ServerType = client->ServerType;
    pars.Url = client->Url;
    return pars;
}

// Leaves the address empty, which Dump reports as an empty request.
CloudRequestState::CloudRequestState() : Result(CloudRequestResult::Success), ResponseCode(200) {
    GameDebug::Log("Cloud", " request need't to upload server!");
}

CloudRequestState::CloudRequestState(const engine::WebRequest& request, std::string_view sentBody, bool secret)
    : m_secret(secret) {
    Url = request.Url();
    Method = request.Method();
    const long code = request.ResponseCode();
    switch (request.Error()) {
        case engine::WebError::None:
            // Redirects are not followed: a 3xx stored nothing and is no success.
            if (code >= 300 && code < 400) {
                Result = CloudRequestResult::ProtocolError;
                Message = "HTTP " + std::to_string(code) + ": redirect not followed";
            } else {
                Result = CloudRequestResult::Success;
            }
            ResponseCode = static_cast<std::int32_t>(code);
            break;
        case engine::WebError::ProtocolError:
            Result = CloudRequestResult::ProtocolError;
            ResponseCode = static_cast<std::int32_t>(code);
            Message = request.ErrorText();
            break;
        case engine::WebError::ConnectionError:
        case engine::WebError::TimedOut:
        case engine::WebError::Aborted:
            Result = CloudRequestResult::ConnectionError;
            // No HTTP status is kept for these errors. The negative code cannot be confused with a
            // real one.
            ResponseCode = kCloudNoReply;
            Message = request.ErrorText();
            break;
    }
    if (DevelopOrEditor() && !sentBody.empty() && !secret) RequestData = std::string(sentBody);
    // The reply text is kept for code 200 with a non-empty body; otherwise the message stands in.
    // A 302 therefore yields "HTTP 302: redirect not followed" here as well.
    DataText = (ResponseCode == 200 && !request.Text().empty()) ? request.Text() : Message;
    // Has to come last, since Dump reads the fields filled above.
    if (DevelopOrEditor()) Dump();
}

void CloudRequestState::Dump() const {
    if (IsBlank(Url)) {
        GameDebug::Log("CloudRequestState", "Empty Request!");
        return;
    }
    const std::string data = m_secret ? std::string() : CloudTool::RedactSecrets(DataText);
    GameDebug::Log("CloudRequestState", "url:" + engine::RedactUrl(Url) + " result:" + ToString(Result) +
                                            " method:" + Method + " responseCode:" + std::to_string(ResponseCode) +
                                            "\n message:" + Message + "\n data:" + data +
                                            "\n requestData:" + CloudTool::RedactSecrets(RequestData));
}

std::string CloudRequestState::ToJsonLine() const {
    engine::OrderedJson line;
    line["result"] = ToString(Result);
    line["code"] = ResponseCode;
    line["method"] = Method;
    line["url"] = engine::RedactUrl(Url);
    line["message"] = Message;
    // Without an indent argument the output has no line breaks, and those inside the message are
    // escaped, so the result stays on one line.
    return line.dump();
}

// Works on the outer shape without parsing. On success the state is left untouched. " {"a":1} "
// passes, while "{]" and a text with a line feed after its first bracket fail.
bool CloudTool::ValidateJson(std::string_view content, CloudRequestState& state) {
    auto fail = [&state] {
        state.Result = CloudRequestResult::DataProcessingError;
        return false;
    };
    // White space as the regular expression's \s knows it (line feeds included) may surround the
    // value; between the outer brackets only a line feed is refused.
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    std::size_t begin = 0, end = content.size();
    while (begin < end && isSpace(content[begin])) ++begin;
    while (end > begin && isSpace(content[end - 1])) --end;
    // Covers empty and all-blank text, and stops a lone bracket from serving as both opening and
    // closing one.
    if (end - begin < 2) return fail();
    const char open = content[begin], close = content[end - 1];
    if (!((open == '{' && close == '}') || (open == '[' && close == ']'))) return fail();
    if (content.substr(begin, end - begin).find('\n') != std::string_view::npos) return fail();
    return true;
}

std::string CloudTool::RedactSecrets(std::string_view text) {
    if (text.empty()) return {};
    // The last argument turns exceptions off, so text that is not JSON gives a discarded value to
    // test for.
    auto json = engine::OrderedJson::parse(text, nullptr, false);
    if (json.is_discarded()) return std::string(text);
    RedactInPlace(json);
    // The text is written afresh from the parsed value, so spacing between members is not
    // preserved.
    return json.dump();
}
