#pragma once
// The remote-configuration stand-in: a flag provider whose "service" is a local JSON file, so a
// test or a developer can set any remote flag without the outside service.
//
// The file is one JSON object, flag name to value:
//   { "MaxHeart": 7, "HollowtopSettingData": "{\"MaxHeart\": 7}", "CloudSwitchTeam": 1 }
// A number that is a whole number is an int flag (its text is the number); a text that parses as
// a whole number is an int flag too, any other text a text flag; true and false are the ints 1
// and 0; an object or array becomes the text of its JSON. Null and blank texts are no flag.
//
// Which file: the path given to the constructor, else the "file" member of the "remoteConfig"
// section of the SDK settings; without either, the section's "flags" object itself serves.
// The flags are read when the provider is made (as a real provider would have them mirrored from
// its last fetch) and read again by every LoadServerFlag, which completes at the next Update
// that its load condition allows: the flags are replaced, then the queued completion callbacks
// run once each. A file that cannot be read or is not a JSON object is logged as one error line
// and leaves the flags as they were.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Json.h"
#include "framework/settings/CloudFlag.h"

class LocalFileFlag : public CloudFlagInterface {
public:
    LocalFileFlag();
    explicit LocalFileFlag(std::string path);

    void LoadServerFlag(const std::string* serverdata = nullptr) override;
    void SetLoadCondition(std::function<bool()> condition) override { m_condition = std::move(condition); }
    int GetIntFlag(std::string_view key) override { return GetIntFlag(key, 0); }
    int GetIntFlag(std::string_view key, int defaultValue) override;
    std::string GetStringFlag(std::string_view key) override;
    bool IsActive() override { return true; }
    bool IsLoadComplete() override { return m_loadComplete; }
    void Update() override;
    void ClearCache() override { m_flags.clear(); }
    void OnComplete(std::function<void()> onComplete) override;

    // Sets one flag at once (tests and developers); an empty text removes it.
    void SetFlag(std::string_view key, std::string value);
    // Replaces every flag with those of a JSON object text; false (flags unchanged, one error
    // line naming `origin`) when it is not a JSON object.
    bool LoadFlagsText(std::string_view text, std::string_view origin);

    const std::string& Path() const { return m_path; }

private:
    struct Flag {
        std::string text;
        std::optional<int> number;
    };

    void ReadSource();
    static std::optional<Flag> FlagOf(const engine::Json& value);

    std::string m_path;
    std::map<std::string, Flag, std::less<>> m_flags;
    std::function<bool()> m_condition;
    std::vector<std::function<void()>> m_callbacks;
    std::optional<std::string> m_pendingData;
    bool m_loadPending = false;
    bool m_loadComplete = false;
};
