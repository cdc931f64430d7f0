/*
 * Holds the parsed settings in one process-wide State and serves typed reads from it. LoadFile
 * reads the whole file and passes it to LoadText, which parses it, keeps the sections that are
 * objects and raises the version; a load that fails goes through Reset instead. The typed reads
 * find a value through Member, check its kind and return nullopt when it does not fit, leaving the
 * default to the caller.
 */
#include "engine/sdk/SdkSettings.h"

#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

namespace {

struct State {
    Json root = Json::object();
    std::string origin;
    // Starts at 1, so a reader that begins by remembering 0 sees the first state as new.
    std::uint64_t version = 1;
};

State& Current() {
    static State state;
    return state;
}

// Returns a pointer into the stored settings, or null when the section or the member is absent.
// The next load or reset invalidates it, so it must not be kept.
const Json* Member(std::string_view section, std::string_view key) {
    const Json& object = SdkSettings::Section(section);
    auto it = object.find(std::string(key));
    return it == object.end() ? nullptr : &*it;
}

}  // namespace

bool SdkSettings::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Write(LogLevel::Error, "SdkSettings: cannot read " + path + "; defaults are used");
        // Also drops settings loaded earlier: after a failed load the defaults apply, not the
        // previous file.
        Reset();
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadText(text.str(), path);
}

bool SdkSettings::LoadText(std::string_view text, std::string_view origin) {
    std::string error;
    auto json = ParseJson(text, &error);
    // Text that parses but has another kind at the top, such as a list, is refused as well; the
    // message then says "wrong kind" because there is no parse error to show.
    if (!json || !json->is_object()) {
        Log::Write(LogLevel::Error, "SdkSettings: " + std::string(origin) + " is not a JSON object (" +
                                        (json ? std::string("wrong kind") : error) + "); defaults are used");
        Reset();
        return false;
    }
    State& state = Current();
    // The new settings replace the old ones instead of merging, so a section missing from the new
    // text is gone.
    state.root = Json::object();
    for (auto& [name, value] : json->items()) {
        if (!value.is_object()) {
            Log::Write(LogLevel::Error, "SdkSettings: " + std::string(origin) + ": section \"" + name +
                                            "\" is not an object; ignored");
            // One bad section does not fail the load; the others are kept and the result is still
            // true.
            continue;
        }
        state.root[name] = std::move(value);
    }
    state.origin = std::string(origin);
    ++state.version;
    return true;
}

void SdkSettings::Reset() {
    State& state = Current();
    state.root = Json::object();
    state.origin.clear();
    // Raised even when nothing was loaded, so the number tells that a reset happened, not that the
    // content differs.
    ++state.version;
}

const Json& SdkSettings::Section(std::string_view name) {
    // Static because a reference to it is returned and must outlive the call.
    static const Json empty = Json::object();
    const Json& root = Current().root;
    auto it = root.find(std::string(name));
    return it == root.end() ? empty : *it;
}

const std::string& SdkSettings::Origin() {
    return Current().origin;
}

std::uint64_t SdkSettings::Version() {
    return Current().version;
}

// Only logs; nothing is changed here, and keeping the default is up to the caller.
void SdkSettings::ReportBadMember(std::string_view section, std::string_view key, std::string_view expected) {
    Log::Write(LogLevel::Error, "SdkSettings: " + Current().origin + ": \"" + std::string(section) + "." +
                                    std::string(key) + "\" is not " + std::string(expected) +
                                    "; default kept");
}

std::optional<bool> SdkSettings::ReadBool(std::string_view section, std::string_view key) {
    const Json* value = Member(section, key);
    if (!value) return std::nullopt;
    if (!value->is_boolean()) {
        ReportBadMember(section, key, "true or false");
        return std::nullopt;
    }
    return value->get<bool>();
}

std::optional<int> SdkSettings::ReadInt(std::string_view section, std::string_view key) {
    const Json* value = Member(section, key);
    if (!value) return std::nullopt;
    // A number written with a fraction, such as 5.0, is not an integer and goes to the report
    // below.
    if (value->is_number_integer()) {
        // Read in a wider type so the range can be checked before narrowing: 3000000000 does not
        // fit an int and is reported as a bad member instead of being cut.
        const auto n = value->get<long long>();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return static_cast<int>(n);
    }
    ReportBadMember(section, key, "a whole number");
    return std::nullopt;
}

std::optional<double> SdkSettings::ReadNumber(std::string_view section, std::string_view key) {
    const Json* value = Member(section, key);
    if (!value) return std::nullopt;
    // Whole numbers pass too, so 5 is read as 5.0.
    if (!value->is_number()) {
        ReportBadMember(section, key, "a number");
        return std::nullopt;
    }
    return value->get<double>();
}

std::optional<std::string> SdkSettings::ReadString(std::string_view section, std::string_view key) {
    const Json* value = Member(section, key);
    if (!value) return std::nullopt;
    if (!value->is_string()) {
        ReportBadMember(section, key, "a text");
        return std::nullopt;
    }
    return value->get<std::string>();
}

std::optional<std::vector<std::string>> SdkSettings::ReadStringList(std::string_view section,
                                                                    std::string_view key) {
    const Json* value = Member(section, key);
    if (!value) return std::nullopt;
    // The list is taken whole or not at all: a text followed by a number gives nullopt, not a
    // shorter list. An empty array is valid and gives an empty list, which differs from an absent
    // member.
    bool ok = value->is_array();
    std::vector<std::string> out;
    if (ok) {
        for (const auto& item : *value) {
            if (!item.is_string()) {
                ok = false;
                break;
            }
            out.push_back(item.get<std::string>());
        }
    }
    if (!ok) {
        ReportBadMember(section, key, "a list of texts");
        return std::nullopt;
    }
    return out;
}

}  // namespace engine
