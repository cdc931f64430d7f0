/*
 * Assembles the cloud settings in three layers: built-in values, then the "cloud" settings
 * section, then a process-wide override address. A bad member is logged and skipped, so loading
 * goes on and the earlier value stands. Site names are lower-cased both when stored and when
 * looked up, which makes them case-insensitive. The override is read during Load, so it has to be
 * set before the settings that should use it are loaded.
 */
#include "cloud/CloudSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/net/WebUrl.h"
#include "engine/sdk/SdkSettings.h"
#include "framework/tools/logging/GameDebug.h"

namespace {

constexpr const char* kSection = "cloud";

// A function-local static, created on first use, which the loader, setter and getter share.
std::optional<std::string>& Override() {
    static std::optional<std::string> url;
    return url;
}

std::string Lower(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A base URL is used without a trailing slash: every path is appended to it.
std::string TrimSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

void BadMember(const std::string& member, const char* expected) {
    GameDebug::LogError("Cloud", "settings \"cloud\": member \"" + member + "\" is not " + expected +
                                     "; the default is kept");
}

// Leaves `out` alone when the member is absent, not a number or outside the range; both bounds are
// allowed. For a whole-number T the final cast drops the fraction, so 2.9 becomes 2.
template <class T>
void ReadNumber(const engine::Json& section, const char* key, T& out, double low, double high) {
    auto it = section.find(key);
    if (it == section.end()) return;
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < low || it->get<double>() > high) {
        BadMember(key, "a number in range");
        return;
    }
    out = static_cast<T>(it->get<double>());
}

}  // namespace

CloudSettings CloudSettings::BuiltIn() {
    CloudSettings s;
    const std::string base = kBuiltInBaseUrl;
    for (const char* site : {"us", "jp", "sg", "cn", "cn3"}) s.Sites[site] = {base, base};
    // These sites have an empty second address until the settings section or the override supplies
    // one.
    for (const char* site : {"bj", "us_taskel"}) s.Sites[site] = {base, ""};
    s.AppKey = "";
    s.MailDomain = "@players.hollowtop.invalid";
    return s;
}

CloudSettings CloudSettings::Load() {
    CloudSettings s = BuiltIn();
    const engine::Json& section = engine::SdkSettings::Section(kSection);
    // If the section is not an object, the built-in values stay and the override below still
    // applies.
    if (section.is_object()) {
        if (auto sites = section.find("sites"); sites != section.end()) {
            if (!sites->is_object()) {
                BadMember("sites", "an object");
            } else {
                for (auto it = sites->begin(); it != sites->end(); ++it) {
                    const std::string key = Lower(it.key());
                    if (!it->is_object()) {
                        BadMember("sites." + it.key(), "an object");
                        continue;
                    }
                    // Starts from the site's present addresses, so a member "US" that gives only
                    // "Kii" keeps the other address of "us". An unknown name adds a site whose
                    // unset address is empty.
                    SiteUrls urls = s.Sites.count(key) ? s.Sites[key] : SiteUrls{};
                    for (const char* kind : {"Wrenfold", "Kii"}) {
                        auto value = it->find(kind);
                        if (value == it->end()) continue;
                        if (!value->is_string() || !engine::IsWebUrl(value->get<std::string>())) {
                            BadMember("sites." + it.key() + "." + kind, "an http or https URL");
                            continue;
                        }
                        (std::string_view(kind) == "Kii" ? urls.Kii : urls.Wrenfold) = TrimSlash(value->get<std::string>());
                    }
                    s.Sites[key] = urls;
                }
            }
        }
        for (auto [key, out] : {std::pair<const char*, std::string*>{"appKey", &s.AppKey}, {"mailDomain", &s.MailDomain}}) {
            auto it = section.find(key);
            if (it == section.end()) continue;
            if (!it->is_string()) {
                BadMember(key, "a text");
                continue;
            }
            *out = it->get<std::string>();
        }
        ReadNumber(section, "connectTimeoutSeconds", s.ConnectTimeoutSeconds, 0.001, 3600);
        ReadNumber(section, "timeoutSeconds", s.TimeoutSeconds, 0.001, 3600);
        ReadNumber(section, "lowSpeedBytesPerSecond", s.LowSpeedBytesPerSecond, 0, 1e9);
        ReadNumber(section, "lowSpeedSeconds", s.LowSpeedSeconds, 0, 3600);
        ReadNumber(section, "maxReplyBytes", s.MaxReplyBytes, 1, 1024.0 * 1024 * 1024);
    }
    // Applied last so that it wins over the section. It replaces both addresses of each known
    // site, empty ones included, but adds no sites.
    if (const auto& url = Override()) {
        for (auto& [key, urls] : s.Sites) urls = {*url, *url};
    }
    return s;
}

// Returns an empty text for an unknown site or an unset address, so callers should test for that.
// Any type other than Kii, None included, gets the Wrenfold address.
std::string CloudSettings::BaseUrl(const std::string& site, CloudServerType type) const {
    auto it = Sites.find(Lower(site));
    if (it == Sites.end()) return {};
    return type == CloudServerType::Kii ? it->second.Kii : it->second.Wrenfold;
}

// An empty optional clears the override. An address that is not a web URL returns false and leaves
// the earlier override in place. Settings objects already loaded keep their addresses.
bool CloudSettings::SetOverrideUrl(std::optional<std::string> url) {
    if (url && !engine::IsWebUrl(*url)) return false;
    Override() = url ? std::optional<std::string>(TrimSlash(*url)) : std::nullopt;
    return true;
}

// Refers to the shared value itself, so a later SetOverrideUrl shows through a kept reference.
const std::optional<std::string>& CloudSettings::OverrideUrl() {
    return Override();
}
