#pragma once
// What every cloud request shares: the server kinds, the snapshot of connection parameters that
// users, buckets and server-code entries take when they are made, the outcome record of one
// request and the reply-shape test.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class WebRequest;
}

enum class CloudServerType { None = 0, Kii = 1, Wrenfold = 2 };

// The connection parameters as they stood when an object was made. Objects made before a login
// keep the old token; callers make new objects after a login.
struct HeadParameters {
    std::string Token;
    std::string AppId;
    std::string Appkey;
    CloudServerType ServerType = CloudServerType::None;
    std::string Url;

    // The client's current parameters.
    static HeadParameters FromClient();
};

enum class CloudRequestResult { InProgress = 0, Success = 1, ConnectionError = 2, ProtocolError = 3, DataProcessingError = 4 };

const char* ToString(CloudRequestResult result);

class CloudRequestState {
public:
    CloudRequestResult Result = CloudRequestResult::InProgress;
    std::int32_t ResponseCode = 0;
    std::string Message;
    std::string Url;
    std::string Method;
    std::string RequestData;
    std::string DataText;

    // The nothing-to-send outcome: Success with 200 and no request.
    CloudRequestState();
    // The outcome of a finished request. `sentBody` is what the request sent. A secret request
    // (the login and the registration, which carry the password or bring a new token) keeps no
    // request text, and the logs leave out its reply.
    CloudRequestState(const engine::WebRequest& request, std::string_view sentBody, bool secret);

    bool IsSecret() const { return m_secret; }
    // The develop-mode log line of the state, with every secret value left out.
    void Dump() const;
    // The one-line JSON form used by tools: result, code, method, address (without its query),
    // message; never a token or a password.
    std::string ToJsonLine() const;

private:
    bool m_secret = false;
};

class CloudTool {
public:
    // True when the text, apart from white space around it, is one JSON object or array with no
    // line feed between its outer brackets (a carriage return and other line separators pass).
    // Otherwise sets state.Result to DataProcessingError and returns false. Nothing more of the
    // JSON is checked here.
    static bool ValidateJson(std::string_view content, CloudRequestState& state);
    // The text with every value under "password", "access_token", "Token" and "AppKey" replaced,
    // at any depth, when it is JSON; a text that is not JSON is returned as it is.
    static std::string RedactSecrets(std::string_view text);
};

// The no-reply code of a request state.
inline constexpr std::int32_t kCloudNoReply = -1;
