#pragma once
// The cloud client's settings: the "cloud" section of the settings file, over built-in defaults.
//
//   "cloud": {
//     "sites": { "us": { "Wrenfold": "https://...", "Kii": "https://..." }, ... },
//     "appKey": "...",                 the Kii dialect's application key
//     "mailDomain": "@example.com",    appended to the number id in the Kii dialect's mail field
//     "connectTimeoutSeconds": 10, "timeoutSeconds": 30,
//     "lowSpeedBytesPerSecond": 64, "lowSpeedSeconds": 10, "maxReplyBytes": 16777216
//   }
//
// No public server is set up: the built-in table puts every site on one loopback address. A member
// of the wrong kind or out of range keeps its default and is logged; a base URL is taken only when
// it is an http or https address without control characters. An override URL (the program's
// --cloud-url) becomes the base of every site and server kind for the run.

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "cloud/CloudRequestState.h"

struct CloudSettings {
    struct SiteUrls {
        std::string Wrenfold;  // also used for server type None
        std::string Kii;       // empty: the site has no Kii endpoint
    };
    std::map<std::string, SiteUrls> Sites;
    std::string AppKey;
    std::string MailDomain;
    double ConnectTimeoutSeconds = 10;
    double TimeoutSeconds = 30;
    long LowSpeedBytesPerSecond = 64;
    long LowSpeedSeconds = 10;
    std::size_t MaxReplyBytes = 16u * 1024u * 1024u;

    static constexpr const char* kBuiltInBaseUrl = "http://127.0.0.1:47120";

    static CloudSettings BuiltIn();
    // The built-in settings with the settings file's "cloud" section and the override applied.
    static CloudSettings Load();

    // The base URL for a site key (any case) and server type; empty when the table has none.
    std::string BaseUrl(const std::string& site, CloudServerType type) const;

    // The base URL of every site for the run (the --cloud-url option); nullopt removes it. False
    // (and nothing changed) for a URL that is not http or https.
    static bool SetOverrideUrl(std::optional<std::string> url);
    static const std::optional<std::string>& OverrideUrl();
};
