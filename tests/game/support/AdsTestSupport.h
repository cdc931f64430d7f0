#pragma once
// Ads for window and manager tests: the ads adapter made and initialised as the hub does, over
// the mediation stand-in, with every load answered at once and each shown ad's card closing at
// the next pump. Placement answers come from the shipped ad rules; a point a test switches off
// gets a remote unit of that point with a cap of -1, and "only" switches off every other point.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sdk/AdMediation.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"
#include "framework/settings/CloudFlag.h"
#include "services/AdsAdapter.h"
#include "services/AdsPlaySetting.h"
#include "services/Analytics.h"
#include "services/WrenfoldPlugin.h"
#include "tests/game/support/TableFlags.h"

namespace ads_test {

struct Offer {
    // Whether the service has ads at all (no "adMediation" section without).
    bool fill = true;
    // When not empty, only these points may show.
    std::vector<std::string> only{};
    // These points never show.
    std::vector<std::string> off{};
    // "rewarded", "closedEarly" or "otherUnit".
    std::string video = "rewarded";
    // Further members of the settings text, each with its leading comma.
    std::string extra{};
};

// Runs the pumps that carry the service's answers (initialise, loads, a show to its hidden end).
inline void Answer(int pumps = 4) {
    for (int i = 0; i < pumps; ++i) engine::SdkPump::Run();
}

// The remote flags the points are switched off with: the installed table, or a new one.
inline test_flags::TableFlags& Flags() {
    if (auto* table = dynamic_cast<test_flags::TableFlags*>(CloudFlag::Provider())) return *table;
    auto table = std::make_unique<test_flags::TableFlags>();
    test_flags::TableFlags& ref = *table;
    CloudFlag::Install(std::move(table));
    return ref;
}

// A remote unit of the point that never shows.
inline std::string NeverUnit(std::string_view point, AdType type) {
    const std::string never = R"({"perDayCount": -1})";
    return R"({"type": )" + std::to_string(static_cast<int>(type)) + R"(, "logicPoint": ")" + std::string(point) +
           R"(", "normalCondition": )" + never + R"(, "purchaseCondition": )" + never + "}";
}

// The points switched off by the last Start, whose flags the next Start takes back.
inline std::vector<std::string>& SwitchedOff() {
    static std::vector<std::string> points;
    return points;
}

inline void SwitchOff(std::string_view point) {
    SwitchedOff().emplace_back(point);
    const AdLogicUnit* unit = nullptr;
    for (const AdLogicUnit& u : WrenfoldPlugin::Ads().Setting.logicUnits)
        if (u.logicPoint == point) unit = &u;
    Flags().values[std::string(point)] = NeverUnit(point, unit ? unit->type : AdType::Video);
}

// The points whose show was requested of the service since the last Start, in order.
inline std::vector<std::string>& Requests() {
    static std::vector<std::string> requests;
    return requests;
}

// Starts the ads; the adapter keeps its paying mark from "RemoveAD".
inline void Start(const Offer& offer = {}) {
    Requests().clear();
    WrenfoldPlugin::ResetAds();
    engine::SdkPump::Reset();
    std::string settings = "{";
    if (offer.fill)
        settings += R"("adMediation": {"loadSeconds": 0, "cardSeconds": 0, "video": ")" + offer.video + R"("})";
    settings += (offer.fill || offer.extra.empty() ? offer.extra : offer.extra.substr(1)) + "}";
    ASSERT_TRUE(engine::SdkSettings::LoadText(settings));
    // No global interstitial pause in these tests.
    test_flags::TableFlags& flags = Flags();
    for (const std::string& point : SwitchedOff()) flags.values.erase(point);
    SwitchedOff().clear();
    flags.values["ADS_I_GCD"] = "0";
    WrenfoldPlugin::InitAdsAdapter();
    for (const std::string& point : offer.off) SwitchOff(point);
    if (!offer.only.empty())
        for (const AdLogicUnit& unit : std::vector<AdLogicUnit>(WrenfoldPlugin::Ads().Setting.logicUnits))
            if (std::find(offer.only.begin(), offer.only.end(), unit.logicPoint) == offer.only.end()) SwitchOff(unit.logicPoint);
    WrenfoldPlugin::Ads().OnBeforeShowAds.RemoveAllListeners();
    WrenfoldPlugin::Ads().OnBeforeShowAds.AddListener(
        [](AdType, const std::string& point, const std::string&) { Requests().push_back(point); });
    WrenfoldPlugin::InitAds();
    Answer();
    AdsPlaySetting::SetLastShowAdTime(-1.0f);
}

// How many shows of the point were requested of the service.
inline int Shown(std::string_view point) {
    return static_cast<int>(std::count(Requests().begin(), Requests().end(), point));
}

// How many shows of the point were asked for while the rules allowed it: shown, or found
// without a loaded ad.
inline int Asked(std::string_view point) {
    int n = Shown(point);
    for (const auto& e : AnalyticsLog::Events())
        if (e.service == "GA" && (e.name == "ADS_V_Show:NoFill:" + std::string(point) ||
                                  e.name == "ADS_I_Show:NoFill:" + std::string(point)))
            ++n;
    return n;
}

}  // namespace ads_test
