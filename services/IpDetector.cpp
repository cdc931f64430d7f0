/*
 * Finds the user's country from a stored or freshly requested geolocation answer, with the device
 * language as a fallback. The loading call and its routine only leave a result in m_result; Update
 * turns that into the callback, so the callback runs from the frame pump. The record itself is
 * static and shared by all instances, which lets GetCountryCode work without one.
 */
#include "services/IpDetector.h"

#include <cctype>

#include "engine/json/Json.h"
#include "engine/sdk/IpGeolocation.h"
#include "framework/data/DB.h"
#include "framework/localization/GameLanguage.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/text/Utf8Text.h"
#include "services/TextExcerpt.h"
#include "services/WrenfoldPlugin.h"

namespace {

constexpr const char* kTag = "IpDetector";

// The size test comes first so that both indexes exist. isalpha follows the C locale and may
// accept bytes above 0x7F, hence the separate ASCII tests.
bool TwoLetters(const std::string& code) {
    return code.size() == 2 && std::isalpha(static_cast<unsigned char>(code[0])) &&
           std::isalpha(static_cast<unsigned char>(code[1])) && static_cast<unsigned char>(code[0]) < 0x80 &&
           static_cast<unsigned char>(code[1]) < 0x80;
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// Parsing is told not to throw, so broken text ends as a non-object and gives no record. A field
// that is missing or not a string reads as empty, so "{}" is still a record, with every field
// blank. A code such as "USA" is cleared while the other fields stay.
std::optional<IpDetector::IpData> IpDetector::ReadRecord(const std::string& text) {
    const engine::Json json = engine::Json::parse(text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    auto field = [&](const char* name) {
        auto it = json.find(name);
        return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    IpData data{field("status"),      field("country"),    field("query"), field("countryCode"),
                field("region"),      field("regionName"), field("city")};
    // The code becomes part of flag names, sprite names and queries: two ASCII letters only.
    if (!data.CountryCode.empty() && !TwoLetters(data.CountryCode)) {
        GameDebug::LogError(kTag, "the IP answer's country code " + TextExcerpt(data.CountryCode, 16) +
                                      " is not two letters; read as none");
        data.CountryCode.clear();
    }
    return data;
}

void IpDetector::GetUserIpInformation(std::function<void(const IpData*)> onComplete,
                                      std::function<bool()> activeCondition) {
    if (UserIpData) return;
    m_condition = std::move(activeCondition);
    m_onComplete = std::move(onComplete);
    if (DB::HasKey(kStoreKey)) {
        const std::string text = DB::GetString(kStoreKey);
        if (auto record = ReadRecord(text)) {
            UserIpData = std::move(record);
            // Set before any refresh, so Update can deliver the stored record without waiting for
            // the network.
            m_result = IpState::Success;
            // The gate's name needs the stored code, so the record is read first. When the gate
            // declines, the stored record serves as it is; otherwise the routine below asks for a
            // newer one.
            if (!WrenfoldPlugin::StartPerDayLogic(kDayFlagPrefix + UserIpData->CountryCode)) return;
        } else {
            // A broken copy would stop every later lookup for good: drop it and ask again.
            GameDebug::LogError(kTag, std::string("stored \"") + kStoreKey + "\" is not an IP answer " + TextExcerpt(text) +
                                          "; deleted and looked up again");
            DB::DeleteKey(kStoreKey);
        }
    }
    WrenfoldPlugin::StartRoutineWork(GetUserIpInformation());
}

engine::Routine IpDetector::GetUserIpInformation() {
    // The detector may be destroyed while the request runs. The weak pointer is a local of the
    // routine and is tested after the wait, before any member is touched.
    std::weak_ptr<int> alive = m_alive;
    auto request = engine::IpGeolocationRequest::Send();
    engine::WaitUntil done{[request] { return request->isDone(); }};
    co_await done;
    if (alive.expired()) co_return;
    if (!request->succeeded()) {
        m_result = IpState::NetError;
        co_return;
    }
    const std::string& text = request->text();
    if (auto record = ReadRecord(text)) {
        // The answer is stored as received, not as checked, so the next start runs ReadRecord over
        // it again. It is stored only once it has parsed; a bad answer leaves the earlier copy
        // alone.
        DB::SetString(kStoreKey, text);
        UserIpData = std::move(record);
        m_result = IpState::Success;
    } else {
        m_result = IpState::DataError;
        GameDebug::LogError(kTag, "the IP answer is not an IP record " + TextExcerpt(text));
    }
}

void IpDetector::Update() {
    switch (m_result) {
        case IpState::None: return;
        case IpState::Success: {
            // A refresh that succeeds after the stored record was delivered ends here: the
            // callback is already spent, so only the shared record changes.
            if (!m_onComplete) return;
            // While the condition says no, the result stays Success and the condition is asked
            // again at the next Update.
            if (m_condition && !m_condition()) return;
            // The members are emptied before the call, so a callback that starts another lookup
            // can set its own without having them wiped afterwards. The explicit nullptr is needed
            // because a moved-from std::function has an unspecified value.
            auto complete = std::move(m_onComplete);
            m_onComplete = nullptr;
            m_condition = nullptr;
            m_result = IpState::None;
            complete(UserIpData ? &*UserIpData : nullptr);
            return;
        }
        // A failure does not ask the condition: the callback gets null at the next Update.
        case IpState::NetError:
        case IpState::DataError: {
            auto complete = std::move(m_onComplete);
            m_onComplete = nullptr;
            m_condition = nullptr;
            m_result = IpState::None;
            if (complete) complete(nullptr);
            return;
        }
    }
}

// The fallback is a coarse guess from language to one country: Portuguese gives "BR" and both
// Chinese scripts give "CN". A language outside the list gives an empty string, which callers must
// expect.
std::string IpDetector::GetCountryCode() {
    if (UserIpData && !utf8::IsBlank(UserIpData->CountryCode)) return Upper(UserIpData->CountryCode);
    switch (DeviceLanguage::Get()) {
        case SystemLanguage::Korean: return "KR";
        case SystemLanguage::Russian: return "RU";
        case SystemLanguage::Indonesian: return "ID";
        case SystemLanguage::ChineseTraditional:
        case SystemLanguage::ChineseSimplified: return "CN";
        case SystemLanguage::Portuguese: return "BR";
        case SystemLanguage::Japanese: return "JP";
        case SystemLanguage::Italian: return "IT";
        case SystemLanguage::German: return "DE";
        case SystemLanguage::French: return "FR";
        case SystemLanguage::Turkish: return "TR";
        case SystemLanguage::Thai: return "TH";
        case SystemLanguage::Polish: return "PL";
        case SystemLanguage::Spanish: return "ES";
        case SystemLanguage::Vietnamese: return "VN";
        case SystemLanguage::Afrikaans: return "ZA";
        case SystemLanguage::English: return "US";
        default: return "";
    }
}
