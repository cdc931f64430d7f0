#pragma once
// The IP country lookup: the IP-geolocation service's JSON answer is kept as it came under
// "UserIPData", used on later starts and refreshed at most once a day (the hub's daily gate
// "CountryTag_" + the stored code). The completion is delivered by Update, once, with the record
// or with null on failure; an optional condition holds it back. GetCountryCode gives the record's
// code, upper-cased, or one guessed from the device's language while none is known. The stored
// answer holds the device's address and city: it is kept, never logged.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Routine.h"

class IpDetector {
public:
    static constexpr const char* kStoreKey = "UserIPData";
    static constexpr const char* kDayFlagPrefix = "CountryTag_";

    struct IpData {
        static constexpr const char* SuccessResult = "success";
        std::string Status;
        std::string Country;
        std::string IpAddress;
        std::string CountryCode;
        std::string Region;
        std::string RegionName;
        std::string City;
    };
    enum class IpState { None = 0, Success = 1, NetError = 2, DataError = 3 };

    // Starts or refreshes the lookup; `activeCondition` may be empty. A call once a record is
    // known returns at once and its completion never runs.
    void GetUserIpInformation(std::function<void(const IpData*)> onComplete,
                              std::function<bool()> activeCondition = {});
    // A new lookup routine, not started.
    engine::Routine GetUserIpInformation();
    // Delivers the result of the last load (the hub's pump, each frame).
    void Update();
    static std::string GetCountryCode();
    // The record a text holds: the JSON answer with its code checked; none when it is not one.
    static std::optional<IpData> ReadRecord(const std::string& text);

    IpState Result() const { return m_result; }

    static inline std::optional<IpData> UserIpData;

private:
    std::function<bool()> m_condition;
    std::function<void(const IpData*)> m_onComplete;
    IpState m_result = IpState::None;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
