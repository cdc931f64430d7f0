#pragma once
// The platform layer's settings: the ids and keys of the outside services, the build's version
// and package id, the ad unit ids and the links of the terms of service and the privacy policy,
// from the platform setting record "AndroidSetting" (a built-in text asset that a remote flag of
// the same name can replace). A record that is missing or does not parse is logged once and the
// defaults are used.
//
// Keys, secrets and tokens are shipped empty and are never written to a log; the links are data
// that can be replaced from outside, so whoever opens them goes through the engine's URL opener,
// which opens http and https addresses only.

#include <string>

#include "engine/json/Json.h"
#include "framework/settings/WFSetting.h"

class WrenfoldPluginSetting {
public:
    static constexpr const char* kDefaultPrivacyPolicyUrl = "https://www.wrenfold.com/hollowtop/privacy-policy";
    static constexpr const char* kDefaultUserServiceUrl = "https://www.wrenfold.com/hollowtop/terms-of-service";
    static constexpr const char* kDefaultPackageName = "com.wrenfold.hollowtop";

    // The fields both mobile platforms' records share.
    struct PlatformFields {
        std::string AppsFlyerKey;
        std::string AdjustToken;
        std::string GA_AppId;
        std::string GA_AppSecret;
        std::string BuglyId;
        std::string gameVersion = "1.0.0";
        std::string PackageName = kDefaultPackageName;
        std::string FacebookId;
        std::string FacebookToken;
        std::string AdmobId;
        std::string AppLovinKey;
        std::string adUnitInsertId;
        std::string adUnitVideoId;
        std::string PrivacyPolicyUrl = kDefaultPrivacyPolicyUrl;
        std::string UserServiceUrl = kDefaultUserServiceUrl;
    };

    // The platform setting record of this platform.
    class AndroidSetting : public BuiltInSetting<AndroidSetting>, public PlatformFields {
    public:
        static constexpr const char* kClassName = "AndroidSetting";
        std::string GooglePlayGamesId;
    };

    // The other mobile platform's record: nothing loads it here.
    class IOSSetting : public BuiltInSetting<IOSSetting>, public PlatformFields {
    public:
        static constexpr const char* kClassName = "IOSSetting";
        std::string AppStoreId;
    };

    // The build's signing key store: a build-time record with no asset at run time, so it is
    // never loaded (and its passwords never reach the program).
    class AndroidKeyStore : public GameSetting<AndroidKeyStore> {
    public:
        static constexpr const char* kClassName = "AndroidKeyStore";
        std::string KeyStore;
        std::string KeyStorePwd;
        std::string KeyAlias;
        std::string KeyAliasPwd;
        std::optional<std::string> GetTextAsset(std::string_view) const override { return std::nullopt; }
    };

    static std::string GetAFKey() { return Setting().AppsFlyerKey; }
    static std::string GetAFAppId() { return {}; }
    static std::string GetAdjustToken() { return Setting().AdjustToken; }
    static std::string GetGA_AppId() { return Setting().GA_AppId; }
    static std::string GetGA_Secret() { return Setting().GA_AppSecret; }
    static std::string GetGameVersion() { return Setting().gameVersion; }
    static std::string GetBuglyId() { return Setting().BuglyId; }
    static std::string GetPackageName() { return Setting().PackageName; }
    static std::string GetFacebookId() { return Setting().FacebookId; }
    static std::string GetFacebookToken() { return Setting().FacebookToken; }
    static std::string GetAdmobId() { return Setting().AdmobId; }
    static std::string GetGooglePlayGamesId() { return Setting().GooglePlayGamesId; }
    static std::string GetApplovinMaxKey() { return Setting().AppLovinKey; }
    static std::string GetInsertId() { return Setting().adUnitInsertId; }
    static std::string GetVideoId() { return Setting().adUnitVideoId; }
    static std::string GetPrivacyPolicyUrl() { return Setting().PrivacyPolicyUrl; }
    static std::string GetUserServiceUrl() { return Setting().UserServiceUrl; }

    // The record, read on first use (the hub loads it first thing at start). Tests set
    // AndroidSetting's instance to read their own; setting it to null reads the asset again at
    // the next use.
    static const AndroidSetting& Setting();
};

HT_JSON_FIELDS(WrenfoldPluginSetting::AndroidSetting, AppsFlyerKey, AdjustToken, GA_AppId, GA_AppSecret, BuglyId,
               gameVersion, PackageName, FacebookId, FacebookToken, AdmobId, GooglePlayGamesId, AppLovinKey,
               adUnitInsertId, adUnitVideoId, PrivacyPolicyUrl, UserServiceUrl)
HT_JSON_FIELDS(WrenfoldPluginSetting::IOSSetting, AppsFlyerKey, AdjustToken, GA_AppId, GA_AppSecret, BuglyId,
               gameVersion, PackageName, FacebookId, FacebookToken, AdmobId, AppStoreId, AppLovinKey, adUnitInsertId,
               adUnitVideoId, PrivacyPolicyUrl, UserServiceUrl)
HT_JSON_FIELDS(WrenfoldPluginSetting::AndroidKeyStore, KeyStore, KeyStorePwd, KeyAlias, KeyAliasPwd)
