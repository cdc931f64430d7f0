#pragma once
// Project settings: one code base is built as several projects told apart by a project number.
// The built-in resource "CurrentProject" describes the build's own project (number, name, the
// cloud service's application id, content servers by continent, rating page); a remote flag
// "CurrentProject" may replace that description. GetBestCDN picks the content server for the
// player's country with the country table "CountrySettingData".
//
// A description, built-in or remote, is used only when it parses and every content server in it
// is an http or https address without control characters; any other is logged and passed over.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/settings/WFSetting.h"

class WFProject {
public:
    enum class Continent { None = 0, NA = 1, SA = 2, EU = 3, AS = 4 };

    // One content server: its continent and its base address.
    struct BundleUrl {
        Continent code = Continent::None;
        std::string url;
    };

    // The main content server and the others, for the bundle manager.
    struct CDNResult {
        std::string bestCdnUrl;
        std::vector<std::string> backupCdnUrls;
    };

    virtual ~WFProject() = default;

    std::int64_t code = 0;
    std::string name;
    std::string resDir;
    std::string bundleDir;
    std::string excelDataDir;
    std::string excelToCodeDir;
    std::string excelToJsonDir;
    std::string logicServerUrl;
    std::string logicServerGPId;
    std::string logicServerIOSAppId;
    std::string logicServerWebGLAppId;
    std::vector<BundleUrl> bundleServers;
    std::string rateUs_Url;
    std::string rateUsIOS_Url;

    std::int64_t Code() const { return code; }
    const std::string& GetName() const { return name; }
    const std::string& GetServerAppId() const { return logicServerGPId; }

    // The main and backup content servers for a two-letter country code (compared exactly).
    CDNResult GetBestCDN(std::string_view countryCode) const;

    // Whether every content server is an http(s) address without control characters; the reason
    // in *why when not.
    bool HasValidServers(std::string* why = nullptr) const;

    // Projects are equal when their codes are; two absent projects are equal, an absent and a
    // present one are not.
    static bool Equals(const WFProject* a, const WFProject* b) {
        if (!a || !b) return a == b;
        return a->code == b->code;
    }
    friend bool operator==(const WFProject& a, const WFProject& b) { return a.code == b.code; }
};

// The country table: each country's two-letter code and its continent code ("EU", "AF", "OC" ...).
class CountrySettingData : public BuiltInSetting<CountrySettingData> {
public:
    static constexpr const char* kClassName = "CountrySettingData";
    struct Country {
        std::string country_code;
        std::string continent_code;
    };
    std::vector<Country> countrys;
};

// The project setting of a project class T: its asset is always the built-in "CurrentProject",
// and the current project is kept per T for the whole run.
template <class T>
class WFProjectSetting : public BuiltInSetting<WFProjectSetting<T>> {
public:
    static constexpr const char* kResourceName = "CurrentProject";

    std::vector<T> projects;

    std::optional<std::string> GetTextAsset(std::string_view) const override {
        return AssetLookup::GetBuiltInText(kResourceName);
    }

    // The current project: the cached one, else the remote "CurrentProject" when it is usable,
    // else the built-in description; none when neither gives one. Cached for the run.
    static const T* GetCurrent();
    // Forgets the cached project (tests).
    static void ResetCurrent() { m_current.reset(); }

protected:
    void OnRuntimeLoadComplete() override { GetCurrent(); }

private:
    static std::unique_ptr<T> ReadProject(std::string_view text, std::string& why);
    static inline std::unique_ptr<T> m_current;
};

class MasterProjectSetting : public WFProjectSetting<WFProject> {
public:
    static constexpr const char* kClassName = "MasterProjectSetting";
    // The project class of this setting; it adds nothing to WFProject.
    using Project = WFProject;

    // Never null: an empty record until the game loads the real one.
    static MasterProjectSetting* Instance();
    static void SetInstance(std::unique_ptr<MasterProjectSetting> record);
};

HT_JSON_FIELDS(WFProject::BundleUrl, code, url)
HT_JSON_FIELDS(WFProject, code, name, resDir, bundleDir, excelDataDir, excelToCodeDir, excelToJsonDir, logicServerUrl,
               logicServerGPId, logicServerIOSAppId, logicServerWebGLAppId, bundleServers, rateUs_Url, rateUsIOS_Url)
HT_JSON_FIELDS(CountrySettingData::Country, country_code, continent_code)
HT_JSON_FIELDS(CountrySettingData, countrys)

template <class T>
void to_json(engine::Json& j, const WFProjectSetting<T>& value) {
    j = engine::Json{{"projects", value.projects}};
}
template <class T>
void from_json(const engine::Json& j, WFProjectSetting<T>& value) {
    value.projects = j.value("projects", std::vector<T>());
}
inline void to_json(engine::Json& j, const MasterProjectSetting& value) {
    to_json(j, static_cast<const WFProjectSetting<WFProject>&>(value));
}
inline void from_json(const engine::Json& j, MasterProjectSetting& value) {
    from_json(j, static_cast<WFProjectSetting<WFProject>&>(value));
}

// Reads a description; null, with the reason in `why`, when it does not parse or names a content
// server that is not usable.
template <class T>
std::unique_ptr<T> WFProjectSetting<T>::ReadProject(std::string_view text, std::string& why) {
    try {
        auto project = WFJson::FromEngineJson<T>(text);
        if (!project) {
            why = "blank text";
            return nullptr;
        }
        if (!project->HasValidServers(&why)) return nullptr;
        return std::make_unique<T>(std::move(*project));
    } catch (const std::exception& e) {
        why = e.what();
        return nullptr;
    }
}

template <class T>
const T* WFProjectSetting<T>::GetCurrent() {
    if (m_current) return m_current.get();
    const std::string remote = CloudFlag::GetString(kResourceName);
    if (remote.find_first_not_of(" \t\r\n") != std::string::npos) {
        std::string why;
        m_current = ReadProject(remote, why);
        if (!m_current)
            GameDebug::LogError("WFProjectSetting", "远程CurrentProject配置错误：" + remote + " (" + why + ")");
    }
    if (!m_current) {
        if (auto text = AssetLookup::GetBuiltInText(kResourceName)) {
            std::string why;
            m_current = ReadProject(*text, why);
            if (!m_current)
                GameDebug::LogError("WFProjectSetting", "the built-in CurrentProject is not usable (" + why + ")");
        } else {
            GameDebug::LogError("WFProjectSetting", "the built-in resource CurrentProject is missing");
        }
    }
    return m_current.get();
}
