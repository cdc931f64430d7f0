/*
 * Checks a project's content servers, picks the one to use for a country, and holds the master
 * project record. The choice runs from country code to continent code to the first server of that
 * continent, then falls back to Europe and to the first server listed. The country table is loaded
 * on first need and shared through its static Instance.
 */
#include "framework/settings/WFProject.h"

#include <fmt/format.h>

namespace {

const char* ContinentName(WFProject::Continent c) {
    switch (c) {
        case WFProject::Continent::None: return "None";
        case WFProject::Continent::NA: return "NA";
        case WFProject::Continent::SA: return "SA";
        case WFProject::Continent::EU: return "EU";
        case WFProject::Continent::AS: return "AS";
    }
    return "";
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// An http or https address with a host part and no control characters or blanks.
bool IsServerUrl(std::string_view url) {
    std::size_t rest = 0;
    if (StartsWithNoCase(url, "https://")) {
        rest = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        rest = 7;
    } else {
        return false;
    }
    if (url.size() <= rest || url[rest] == '/') return false;
    for (char c : url) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Up to 0x20 covers the control characters and the space, 0x7F is delete. Bytes from 0x80
        // up pass, which is why the comparison is unsigned.
        if (u <= 0x20 || u == 0x7F) return false;
    }
    return true;
}

}  // namespace

bool WFProject::HasValidServers(std::string* why) const {
    // Stops at the first bad server, so `why` names just that one. An empty list passes.
    for (const BundleUrl& server : bundleServers) {
        if (!IsServerUrl(server.url)) {
            if (why) *why = "\"" + server.url + "\" is not an http(s) address";
            return false;
        }
    }
    return true;
}

WFProject::CDNResult WFProject::GetBestCDN(std::string_view countryCode) const {
    if (!CountrySettingData::Instance()) {
        try {
            // A failed load leaves Instance null: this call goes on without a country and ends at
            // the fallbacks, and the next call tries the load again.
            CountrySettingData::SetInstance(WFSetting::RuntimeLoad<CountrySettingData>());
        } catch (const std::exception& e) {
            GameDebug::LogError("WFProject", std::string("the country table cannot be loaded: ") + e.what());
        }
    }
    const CountrySettingData::Country* country = nullptr;
    if (const CountrySettingData* table = CountrySettingData::Instance()) {
        for (const auto& entry : table->countrys) {
            if (entry.country_code == countryCode) {
                country = &entry;
                break;
            }
        }
    }
    // Returns the first match in list order, as a pointer into bundleServers, so the order of the
    // servers decides between two of one continent.
    auto firstOf = [this](auto matches) -> const BundleUrl* {
        for (const BundleUrl& server : bundleServers)
            if (matches(server)) return &server;
        return nullptr;
    };
    const BundleUrl* chosen = nullptr;
    if (country) {
        const std::string& continent = country->continent_code;
        // Africa is served from Europe and Oceania from Asia; the others by their own name.
        if (continent == "AF") {
            chosen = firstOf([](const BundleUrl& s) { return s.code == Continent::EU; });
        } else if (continent == "OC") {
            chosen = firstOf([](const BundleUrl& s) { return s.code == Continent::AS; });
        } else {
            chosen = firstOf([&](const BundleUrl& s) { return continent == ContinentName(s.code); });
        }
    }
    if (!chosen) chosen = firstOf([](const BundleUrl& s) { return s.code == Continent::EU; });
    // Without a European server the first server serves, so the bundle manager always has one
    // when the project names any.
    if (!chosen && !bundleServers.empty()) chosen = &bundleServers.front();

    CDNResult result;
    if (!chosen) {
        GameDebug::LogError("WFProject", "the project " + std::to_string(code) + " names no content server");
        return result;
    }
    GameDebug::Log("WFProject", fmt::format("CountryCode:{0}  CDN:{1}", countryCode, chosen->url));
    result.bestCdnUrl = chosen->url;
    for (const BundleUrl& server : bundleServers) {
        // Compares addresses, not positions, so a second entry with the chosen address is left out
        // too. With servers A, B, A and A chosen, the backups are just B.
        if (server.url != result.bestCdnUrl) result.backupCdnUrls.push_back(server.url);
    }
    return result;
}

namespace {
std::unique_ptr<MasterProjectSetting>& MasterSlot() {
    static std::unique_ptr<MasterProjectSetting> slot = std::make_unique<MasterProjectSetting>();
    return slot;
}
}  // namespace

MasterProjectSetting* MasterProjectSetting::Instance() { return MasterSlot().get(); }

void MasterProjectSetting::SetInstance(std::unique_ptr<MasterProjectSetting> record) {
    // A null record is swapped for an empty one to keep Instance non-null. The previous record is
    // destroyed here, so pointers taken from Instance earlier must not be used afterwards.
    MasterSlot() = record ? std::move(record) : std::make_unique<MasterProjectSetting>();
}
