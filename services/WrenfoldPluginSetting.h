#pragma once
// The platform layer's settings: the package name the game reports itself under, and the links
// of the terms of service and the privacy policy from the platform setting record "AndroidSetting"
// (a built-in text asset that a remote flag of the same name can replace). A record that is
// missing or does not parse is logged once and the built-in https links are used.
//
// The links are data that can be replaced from outside: whoever opens them goes through the
// engine's URL opener, which opens http and https addresses only.

#include <string>

#include "engine/json/Json.h"
#include "framework/settings/WFSetting.h"

class WrenfoldPluginSetting {
public:
    static constexpr const char* kDefaultPrivacyPolicyUrl = "https://www.wrenfold.com/hollowtop/privacy-policy";
    static constexpr const char* kDefaultUserServiceUrl = "https://www.wrenfold.com/hollowtop/terms-of-service";

    // The platform setting record of this platform.
    class AndroidSetting : public BuiltInSetting<AndroidSetting> {
    public:
        static constexpr const char* kClassName = "AndroidSetting";
        std::string PrivacyPolicyUrl = kDefaultPrivacyPolicyUrl;
        std::string UserServiceUrl = kDefaultUserServiceUrl;
        // The ad-mediation service's SDK key and the two ad unit ids.
        std::string AppLovinKey;
        std::string adUnitInsertId;
        std::string adUnitVideoId;
    };

    static std::string GetPackageName() { return "com.wrenfold.hollowtop"; }
    static std::string GetPrivacyPolicyUrl() { return Setting().PrivacyPolicyUrl; }
    static std::string GetUserServiceUrl() { return Setting().UserServiceUrl; }
    static std::string GetApplovinMaxKey() { return Setting().AppLovinKey; }
    static std::string GetInsertId() { return Setting().adUnitInsertId; }
    static std::string GetVideoId() { return Setting().adUnitVideoId; }

    // The record, read on first use. Tests set AndroidSetting's instance to read their own;
    // setting it to null reads the asset again at the next use.
    static const AndroidSetting& Setting();
};

HT_JSON_FIELDS(WrenfoldPluginSetting::AndroidSetting, PrivacyPolicyUrl, UserServiceUrl, AppLovinKey, adUnitInsertId, adUnitVideoId)
