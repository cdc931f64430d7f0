/*
 * Serves feature flags from two sources. FireBaseFlag fetches the remote configuration, copies it
 * into DB entries and answers its getters from those entries, so values from an earlier run are
 * there before any fetch ends. WrenfoldFlag parses one packed text from DB into a map and answers
 * from that. In both, completion callbacks are collected by OnComplete and run from Update.
 */
#include "services/RemoteFlags.h"

#include <cctype>
#include <climits>
#include <optional>
#include <set>

#include "engine/core/Time.h"
#include "engine/json/Json.h"
#include "engine/sdk/EventAnalytics.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/logging/SafeCall.h"
#include "framework/tools/text/DotNet.h"
#include "framework/tools/text/Utf8Text.h"
#include "services/FireBaseDimension.h"
#include "services/WrenfoldPlugin.h"

namespace {

// The prefix separates mirrored flags from other DB entries. The stored key list holds the bare
// keys, so every read, write or delete of an entry has to pass through here.
std::string EntryName(std::string_view key) { return std::string(FireBaseFlag::Tag) + std::string(key); }

// Accepts bytes 0x21 to 0x7E, which leaves out spaces, control characters and anything beyond
// ASCII. The loop variable is unsigned so that bytes from 0x80 up compare as large, not negative.
bool PrintableKey(const std::string& key) {
    if (key.empty() || key.size() > FireBaseFlag::kMaxKeyBytes) return false;
    for (unsigned char c : key) {
        if (c < 0x21 || c > 0x7E) return false;
    }
    return true;
}

// Runs each callback once, skipping empty ones; a callback that throws is logged.
void RunAll(std::vector<std::function<void()>>& callbacks) {
    // The list is moved out first: a callback may register another one while it runs, and that one
    // lands in the emptied vector for a later run instead of disturbing this loop.
    auto list = std::move(callbacks);
    callbacks.clear();
    for (auto& callback : list) {
        if (callback) SafeCall::NoExceptionCall(callback);
    }
}

}  // namespace

// Reads a whole text as a signed 64-bit decimal, allowing outer whitespace and one sign. Empty
// text, a lone sign or any other character gives none, so "12" is a number while "1.5" and "12a"
// are not.
std::optional<std::int64_t> FireBaseFlag::ParseInteger(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    std::string_view core = text.substr(begin, end - begin);
    bool negative = false;
    if (!core.empty() && (core[0] == '+' || core[0] == '-')) {
        negative = core[0] == '-';
        core.remove_prefix(1);
    }
    // Nineteen digits stay below 10^19, which fits in 64 unsigned bits, so the loop cannot
    // overflow. Leading zeros count towards the limit.
    if (core.empty() || core.size() > 19) return std::nullopt;
    unsigned long long magnitude = 0;
    for (char c : core) {
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
    }
    const unsigned long long limit = negative ? 9223372036854775808ull : 9223372036854775807ull;
    if (magnitude > limit) return std::nullopt;
    // The negative range reaches one further than the positive: 9223372036854775808 is accepted
    // only with a minus sign. That magnitude has no positive int64 form to negate, so INT64_MIN is
    // returned directly.
    if (negative) return magnitude == limit ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
    return static_cast<std::int64_t>(magnitude);
}

// The bare keys of the last mirror. No stored list is the normal first-run case and is silent; an
// unreadable one is logged and also read as empty. Entries that are not strings are skipped.
std::vector<std::string> FireBaseFlag::StoredKeys() {
    if (!DB::HasKey(kKeyListKey)) return {};
    const std::string text = DB::GetString(kKeyListKey);
    const engine::Json json = engine::Json::parse(text, nullptr, false);
    std::vector<std::string> keys;
    auto it = json.is_object() ? json.find("data") : json.end();
    if (!json.is_object() || it == json.end() || !it->is_array()) {
        GameDebug::LogError(Tag, std::string("stored \"") + kKeyListKey + "\" is not a key list; read as empty");
        return keys;
    }
    for (const auto& key : *it) {
        if (key.is_string()) keys.push_back(key.get<std::string>());
    }
    return keys;
}

bool FireBaseFlag::IsActive() { return FireBaseDimension::Active(); }

int FireBaseFlag::GetIntFlag(std::string_view key, int defaultValue) { return DB::GetInt(EntryName(key), defaultValue); }

std::string FireBaseFlag::GetStringFlag(std::string_view key) { return DB::GetString(EntryName(key)); }

void FireBaseFlag::SetLoadCondition(std::function<bool()> condition) {
    m_condition = std::move(condition);
    // Zero stands for "condition not met yet" in Update, so a new condition also restarts the
    // delay.
    m_conditionFetchStartTime = 0.0f;
}

void FireBaseFlag::OnComplete(std::function<void()> onComplete) { m_onCompletes.push_back(std::move(onComplete)); }

void FireBaseFlag::StartFetch(bool logResult) {
    m_state = State::Fetching;
    // The answers come at later pumps; a source replaced meanwhile is not touched.
    std::weak_ptr<int> alive = m_alive;
    // The fetch's own result is ignored: activation follows either way, and the state reaches
    // FetchComplete even when nothing was activated. Callbacks waiting for completion are
    // therefore released after a failed fetch too.
    engine::EventAnalytics::FetchRemoteConfig(0.0, [this, alive, logResult](bool) {
        if (alive.expired()) return;
        engine::EventAnalytics::ActivateRemoteConfig([this, alive, logResult](bool activated) {
            if (alive.expired()) return;
            if (logResult) {
                PluginDebug::Log("FireBaseFlag", "RemoteConfig:" + std::to_string(engine::EventAnalytics::RemoteConfigKeys().size()) +
                                                     "  result = " + (activated ? "True" : "False"));
            }
            m_state = State::FetchComplete;
        });
    });
}

// The text argument is unused, since this source asks the service itself. A call while a fetch is
// running is dropped, not queued.
void FireBaseFlag::LoadServerFlag(const std::string*) {
    if (!FireBaseDimension::Active() || m_state == State::Fetching || App::IsEditorMode()) return;
    StartFetch(true);
}

void FireBaseFlag::Update() {
    if (!FireBaseDimension::Active()) return;
    if (m_condition) {
        const float now = engine::Time::time();
        if (m_conditionFetchStartTime == 0.0f) {
            // Once the condition holds it is not asked again; the fetch starts 30 s later. If it
            // first holds at 12 s, the fetch starts at the first Update from 42 s on. Until then
            // each Update returns early, so a finished fetch is not mirrored either.
            if (m_condition()) m_conditionFetchStartTime = now + 30.0f;
            return;
        }
        if (now < m_conditionFetchStartTime) return;
        m_condition = nullptr;
        m_conditionFetchStartTime = 0.0f;
        StartFetch(false);
        return;
    }
    if (m_state != State::FetchComplete) return;
    // The mirror is written before the callbacks run, so they read the new values through the
    // getters. The state change below makes this happen once per fetch; a callback added later
    // waits for the next one.
    WriteMirror();
    RunAll(m_onCompletes);
    m_state = State::WriteToLocal;
}

void FireBaseFlag::WriteMirror() {
    const std::vector<std::string> remote = engine::EventAnalytics::RemoteConfigKeys();
    // An empty configuration leaves the mirror as it was, so a fetch that brought nothing does not
    // wipe the known flags.
    if (remote.empty()) return;
    std::vector<std::string> keys;
    std::set<std::string> current;
    for (const std::string& key : remote) {
        if (keys.size() >= kMaxKeys) {
            GameDebug::LogError(Tag, "the remote configuration has " + std::to_string(remote.size()) + " keys; only the first " +
                                         std::to_string(kMaxKeys) + " are mirrored");
            break;
        }
        if (!PrintableKey(key)) {
            GameDebug::LogError(Tag, "a remote key of " + std::to_string(key.size()) + " bytes is not a printable key; refused");
            continue;
        }
        keys.push_back(key);
        current.insert(key);
    }
    DB::BeginBatch();
    // The old list must be read before the new one replaces it below, or entries of keys gone from
    // the remote could no longer be found. A key refused above counts as gone.
    for (const std::string& old : StoredKeys()) {
        if (current.contains(old)) continue;
        DB::DeleteKey(EntryName(old));
        PluginDebug::Log(Tag, "Key = " + EntryName(old) + " has remove in remote!");
    }
    engine::Json list = engine::Json::object();
    list["data"] = keys;
    // The list includes keys whose value turns out blank or too long, so any entry they have can
    // still be found by a later mirror or by ClearCache.
    DB::SetString(kKeyListKey, list.dump());
    for (const std::string& key : keys) {
        const std::string name = EntryName(key);
        const std::string value = engine::EventAnalytics::RemoteConfigValue(key);
        if (utf8::IsBlank(value)) {
            // With the entry gone, GetIntFlag falls back to the caller's default.
            DB::DeleteKey(name);
            continue;
        }
        if (value.size() > kMaxValueBytes) {
            GameDebug::LogError(Tag, "Key = " + name + " holds " + std::to_string(value.size()) + " bytes; refused");
            // An oversized value is not written, and an entry from an earlier mirror keeps its old
            // value.
            continue;
        }
        // For example, "4294967297" is stored as 1 and "3000000000" as -1294967296.
        if (auto number = ParseInteger(value)) {
            // The low 32 bits, as the store's integer entries hold.
            DB::SetInt(name, static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(*number))));
        } else if (DB::GetString(name) != value) {
            DB::SetString(name, value);
        }
        PluginDebug::Log(Tag, "Key = " + name + " Value length = " + std::to_string(value.size()));
    }
    DB::EndBatch();
}

// Deletes the entries first and the list last, because the list is the only record of which
// entries exist.
void FireBaseFlag::ClearCache() {
    const std::vector<std::string> keys = StoredKeys();
    if (keys.empty()) return;
    for (const std::string& key : keys) {
        const std::string name = EntryName(key);
        PluginDebug::Log(Tag, "Delete Key = " + name);
        DB::DeleteKey(name);
    }
    DB::DeleteKey(kKeyListKey);
}

// Loads the text kept from an earlier run, so flags can be read before the server sends anything.
WrenfoldFlag::WrenfoldFlag() { LoadServerExtend(); }

void WrenfoldFlag::LoadServerFlag(const std::string* serverdata) {
    // A null or blank text does not overwrite the stored one; the stored text is then simply
    // parsed again.
    if (serverdata && !utf8::IsBlank(*serverdata)) DB::SetString(kServerExtendKey, *serverdata);
    LoadServerExtend();
}

// The text is "key,value" entries joined by "|". From "a,1|b,2,x|c" come a = "1" and b = "2":
// anything after a second comma is ignored, and an entry without a comma is skipped. When a key
// repeats, emplace keeps the first value.
void WrenfoldFlag::LoadServerExtend() {
    // Cleared first so that keys absent from the new text do not linger.
    m_serverExtend.clear();
    const std::string text = DB::GetString(kServerExtendKey);
    if (text.empty()) return;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t bar = text.find('|', start);
        const std::string entry = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (!entry.empty()) {
            const std::size_t comma = entry.find(',');
            if (comma != std::string::npos) {
                const std::size_t next = entry.find(',', comma + 1);
                m_serverExtend.emplace(entry.substr(0, comma),
                                       entry.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1));
            }
        }
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    // Any non-empty text activates the source, even if no entry in it could be used. Empty text
    // returns earlier and leaves the flag as it was.
    m_isActive = true;
}

int WrenfoldFlag::GetIntFlag(std::string_view key, int defaultValue) {
    auto it = m_serverExtend.find(key);
    if (it == m_serverExtend.end()) return defaultValue;
    const auto value = ParseInt(it->second);
    // A value that does not parse as an integer gives the caller's default, the same as a missing
    // key.
    return value ? *value : defaultValue;
}

std::string WrenfoldFlag::GetStringFlag(std::string_view key) {
    auto it = m_serverExtend.find(key);
    return it == m_serverExtend.end() ? std::string() : it->second;
}

void WrenfoldFlag::Update() {
    // Once active, a callback added at any time runs at the next Update, with no new load needed.
    if (m_isActive && !m_onCompletes.empty()) RunAll(m_onCompletes);
}

void WrenfoldFlag::OnComplete(std::function<void()> onComplete) { m_onCompletes.push_back(std::move(onComplete)); }
