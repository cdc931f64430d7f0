#include "engine/sdk/IpGeolocation.h"

#include "engine/json/Json.h"
#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"

namespace engine {

namespace {

constexpr const char* kSection = "ipGeolocation";

struct Outcome {
    std::string text;
    std::string error;
};

// What the settings make the service answer, read when the lookup starts.
Outcome ConfiguredOutcome() {
    if (auto fail = SdkSettings::ReadString(kSection, "fail")) {
        return {{}, fail->empty() ? std::string("failed") : *fail};
    }
    if (auto text = SdkSettings::ReadString(kSection, "answerText")) return {*text, {}};
    const Json& section = SdkSettings::Section(kSection);
    if (auto it = section.find("answer"); it != section.end()) {
        if (it->is_object()) return {it->dump(), {}};
        SdkSettings::ReportBadMember(kSection, "answer", "an object");
    }
    return {{}, "no network answer"};
}

}  // namespace

std::shared_ptr<IpGeolocationRequest> IpGeolocationRequest::Send(Callback onComplete) {
    auto request = std::make_shared<IpGeolocationRequest>();
    SdkLog::Write(IpGeolocation::kService, "lookup");
    SdkPump::Post([request, outcome = ConfiguredOutcome(), onComplete = std::move(onComplete)]() mutable {
        request->m_text = std::move(outcome.text);
        request->m_error = std::move(outcome.error);
        request->m_done = true;
        SdkLog::Write(IpGeolocation::kService,
                      request->m_error.empty() ? std::string("answer") : "failed " + request->m_error);
        if (onComplete) onComplete(*request);
    });
    return request;
}

}  // namespace engine
