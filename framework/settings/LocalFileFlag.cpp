/*
 * Serves flags from a map filled out of JSON text, which comes from a file, the SDK settings or
 * server data handed in by the caller. Constructors fill the map at once, while LoadServerFlag
 * only notes a request that a later Update carries out. All JSON sources pass through
 * LoadFlagsText, which swaps in a complete new map or leaves the old one alone. SetFlag changes a
 * single entry without any load.
 */
#include "framework/settings/LocalFileFlag.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "engine/sdk/SdkSettings.h"
#include "framework/tools/text/DotNet.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/logging/SafeCall.h"

namespace {
constexpr const char* kTag = "LocalFileFlag";
constexpr const char* kSection = "remoteConfig";

// An empty text counts as blank, since the loop finds nothing to reject.
bool IsBlank(std::string_view s) {
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    return true;
}
}  // namespace

LocalFileFlag::LocalFileFlag() {
    if (auto path = engine::SdkSettings::ReadString(kSection, "file")) m_path = *path;
    ReadSource();
}

LocalFileFlag::LocalFileFlag(std::string path) : m_path(std::move(path)) { ReadSource(); }

// Each flag keeps a text, and a number only when the value is whole and fits an int. So true gives
// "1" and 1, 2.5 has a text but no number, and 3000000000 keeps its text while int reads of it
// answer the default.
std::optional<LocalFileFlag::Flag> LocalFileFlag::FlagOf(const engine::Json& value) {
    Flag flag;
    if (value.is_null()) return std::nullopt;
    if (value.is_boolean()) {
        flag.number = value.get<bool>() ? 1 : 0;
        flag.text = std::to_string(*flag.number);
    } else if (value.is_number_integer()) {
        // Read as long long so that the range test happens before the narrowing to int.
        const auto n = value.get<long long>();
        flag.text = std::to_string(n);
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) flag.number = int(n);
    } else if (value.is_number()) {
        const double d = value.get<double>();
        flag.text = FormatDouble(d);
        if (std::floor(d) == d && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max())
            flag.number = int(d);
    } else if (value.is_string()) {
        flag.text = value.get<std::string>();
        if (IsBlank(flag.text)) return std::nullopt;
        flag.number = ParseInt(flag.text);
    } else {
        flag.text = value.dump();
    }
    return flag;
}

bool LocalFileFlag::LoadFlagsText(std::string_view text, std::string_view origin) {
    std::string error;
    auto json = engine::ParseJson(text, &error);
    if (!json || !json->is_object()) {
        GameDebug::LogError(kTag, "flags of " + std::string(origin) + " are not a JSON object" +
                                      (json ? std::string() : " (" + error + ")") + "; the flags stay as they were");
        return false;
    }
    // Filled apart from m_flags, so the old flags stay until the whole text is converted. A flag
    // that is absent, null or blank in the new text is gone after the swap.
    std::map<std::string, Flag, std::less<>> flags;
    for (const auto& [name, value] : json->items()) {
        if (auto flag = FlagOf(value)) flags[name] = std::move(*flag);
    }
    m_flags = std::move(flags);
    return true;
}

// Without a path the settings' "flags" object is written out as text and parsed again, so it
// follows the same rules as a file. When that object is absent the flags stay unchanged and
// nothing is logged.
void LocalFileFlag::ReadSource() {
    if (m_path.empty()) {
        const engine::Json& section = engine::SdkSettings::Section(kSection);
        auto it = section.find("flags");
        if (it != section.end()) LoadFlagsText(it->dump(), "the SDK settings' remoteConfig.flags");
        return;
    }
    std::ifstream in(m_path, std::ios::binary);
    if (!in) {
        GameDebug::LogError(kTag, "cannot read the flags file " + m_path + "; the flags stay as they were");
        return;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LoadFlagsText(text, m_path);
}

// The text is copied because it is used only at a later Update, when the caller's string may be
// gone. A second request before then replaces the first, and one without data drops the earlier
// data.
void LocalFileFlag::LoadServerFlag(const std::string* serverdata) {
    m_loadPending = true;
    if (serverdata) {
        m_pendingData = *serverdata;
    } else {
        m_pendingData.reset();
    }
}

void LocalFileFlag::Update() {
    if (!m_loadPending) return;
    // The request stays pending while the condition says no, so it is asked again at each Update.
    if (m_condition && !m_condition()) return;
    // Cleared before the callbacks run, so a callback that calls LoadServerFlag starts a new load
    // for the next Update.
    m_loadPending = false;
    if (m_pendingData) {
        LoadFlagsText(*m_pendingData, "the server data");
        m_pendingData.reset();
    } else {
        ReadSource();
    }
    m_loadComplete = true;
    std::vector<std::function<void()>> callbacks;
    // The queue is emptied before any callback runs. A callback may therefore call OnComplete
    // without disturbing this loop, and what it adds waits for the next load.
    callbacks.swap(m_callbacks);
    for (auto& callback : callbacks) SafeCall::NoExceptionCall(callback);
}

void LocalFileFlag::OnComplete(std::function<void()> onComplete) {
    if (onComplete) m_callbacks.push_back(std::move(onComplete));
}

// A flag whose text is not a whole number answers the default, just as an absent one does.
int LocalFileFlag::GetIntFlag(std::string_view key, int defaultValue) {
    auto it = m_flags.find(key);
    return it != m_flags.end() && it->second.number ? *it->second.number : defaultValue;
}

std::string LocalFileFlag::GetStringFlag(std::string_view key) {
    auto it = m_flags.find(key);
    return it == m_flags.end() ? std::string() : it->second.text;
}

void LocalFileFlag::SetFlag(std::string_view key, std::string value) {
    if (IsBlank(value)) {
        if (auto it = m_flags.find(key); it != m_flags.end()) m_flags.erase(it);
        return;
    }
    Flag flag;
    // The number must be parsed before the next line moves the text away. SetFlag("MaxHeart", "7")
    // stores the text "7" and the number 7.
    flag.number = ParseInt(value);
    flag.text = std::move(value);
    m_flags[std::string(key)] = std::move(flag);
}
