#pragma once
// The settings file of the SDK stand-ins: one JSON object with a member object per service,
// which chooses how each stand-in behaves (what the device reports, which calls fail, and so on).
//
//   {
//     "systemInfo": { "systemMemorySize": 1499, "graphicsDeviceName": "Adreno (TM) 640" },
//     "android":    { "staticFields": { "android.os.Build": { "BRAND": "samsung" } } }
//   }
//
// Every member is optional: without a file, or for anything the file leaves out, each stand-in
// keeps its defaults (for a desktop: what the machine reports). A file that cannot be read or is
// not a JSON object is logged as one error line and the defaults stay; a member of the wrong kind
// is logged naming the file, the section and the member, and its default stays. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Json.h"

namespace engine {

class SdkSettings {
public:
    // Replaces the settings with the file's; false (defaults in force) when it is unusable.
    static bool LoadFile(const std::string& path);
    // The same from a text; `origin` names it in error lines.
    static bool LoadText(std::string_view text, std::string_view origin = "SDK settings text");
    // Back to the defaults (no settings).
    static void Reset();

    // The object of one service; an empty object when the settings have none.
    static const Json& Section(std::string_view name);
    // Where the settings came from ("" while defaults are in force).
    static const std::string& Origin();
    // Changes with every load and reset, so stand-ins know when to read their section again.
    static std::uint64_t Version();

    // Typed reads of one member of a section: nullopt when absent, and also when it is of the
    // wrong kind, which is then logged.
    static std::optional<bool> ReadBool(std::string_view section, std::string_view key);
    static std::optional<int> ReadInt(std::string_view section, std::string_view key);
    static std::optional<double> ReadNumber(std::string_view section, std::string_view key);
    static std::optional<std::string> ReadString(std::string_view section, std::string_view key);
    static std::optional<std::vector<std::string>> ReadStringList(std::string_view section,
                                                                  std::string_view key);

    // Logs a member of the wrong kind; for stand-ins that read nested members themselves.
    static void ReportBadMember(std::string_view section, std::string_view key, std::string_view expected);
};

}  // namespace engine
