/*
 * Fills a GameInfo from two sources: InitAsync reads the version list out of a field of the
 * record, and DownLoadBody fetches the packed body and hands it to TakeBody. Both paths pass each
 * element through Canonical, which settles the spelling of its names, and then through from_json.
 * InitAsync belongs before DownLoadBody, because called afterwards it would drop the notices,
 * roll-backs and reward codes already taken.
 */
#include "account/GameInfo.h"

#include <cctype>

#include "cloud/CloudObject.h"
#include "cloud/CloudObjectBody.h"
#include "cloud/CloudRequestState.h"
#include "framework/settings/CloudFlag.h"
#include "framework/tools/encoding/Compression.h"
#include "framework/tools/logging/GameDebug.h"

namespace {

constexpr const char* kTag = "GameInfo";

// The cast is needed because tolower is undefined for negative values other than EOF, and a plain
// char can be negative for bytes above 127.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The members of a record's object renamed to the record's own spelling when they match it
// without regard to case; others are left as they are (and ignored by the record).
template <class T>
nlohmann::json Canonical(const nlohmann::json& object) {
    if (!object.is_object()) return object;
    nlohmann::json names;
    // A default T written to JSON yields the record's member names, so no second list of names has
    // to be kept. For GameVersion, "lowversion" is then stored as "LowVersion".
    to_json(names, T{});
    std::map<std::string, std::string> byLower;
    for (auto it = names.begin(); it != names.end(); ++it) byLower[Lower(it.key())] = it.key();
    nlohmann::json out = nlohmann::json::object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto found = byLower.find(Lower(it.key()));
        // If two members differ only in case, both land on the same name and the one visited later
        // wins.
        out[found == byLower.end() ? it.key() : found->second] = it.value();
    }
    return out;
}

// A list member of the body: absent or null gives none; each element read as a T.
template <class T>
std::vector<T> ReadList(const nlohmann::json& body, const char* name) {
    std::vector<T> out;
    const auto it = body.find(name);
    if (it == body.end() || it->is_null()) return out;
    // The throw gives up the whole body: TakeBody catches it and takes none of the lists.
    if (!it->is_array()) throw std::invalid_argument(std::string(name) + " is not a list");
    for (const nlohmann::json& element : *it) {
        T value;
        from_json(Canonical<T>(element), value);
        out.push_back(std::move(value));
    }
    return out;
}

}  // namespace

void to_json(nlohmann::json& json, const DateTime& value) { json = FormatIso8601(value); }

// Throws rather than leaving a default date, so one bad date refuses the list it stands in and, in
// a body, all four lists.
void from_json(const nlohmann::json& json, DateTime& value) {
    if (!json.is_string()) throw std::invalid_argument("a date is not a text: " + json.dump());
    const auto parsed = ParseInvariantDate(json.get<std::string>());
    if (!parsed) throw std::invalid_argument("not a date: " + json.get<std::string>());
    value = *parsed;
}

void GameInfo::InitAsync() {
    Version.clear();
    if (m_data && m_data->Has("NewGameVersion")) {
        const engine::OrderedJson* field = m_data->Item("NewGameVersion");
        try {
            // The field can be a text that holds JSON or the list itself; the latter is dumped and
            // parsed again to get from OrderedJson to plain json. A null pointer counts as an
            // empty list.
            nlohmann::json list = field && field->is_string() ? nlohmann::json::parse(field->get<std::string>())
                                                              : nlohmann::json::parse(field ? field->dump() : "[]");
            if (!list.is_array()) throw std::invalid_argument("not a list");
            for (const nlohmann::json& element : list) {
                GameVersion v;
                from_json(Canonical<GameVersion>(element), v);
                Version.push_back(std::move(v));
            }
        } catch (const std::exception& e) {
            // Versions read before the failing one are dropped too, so the list is either complete
            // or empty.
            Version.clear();
            GameDebug::LogError(kTag, std::string("the field NewGameVersion is not a list of versions: ") + e.what());
        }
    }
    Notices.clear();
    RollBacks.clear();
    RewardCodes.clear();
    try {
        UserQualityFriendCount = CloudFlag::GetInt("FriendPassStage");
        UserQualityStageCount = CloudFlag::GetInt("FriendCount");
    } catch (const std::exception&) {
        GameDebug::Log(kTag, "GameInfo 中有未配置的服务器项!");
    }
}

bool GameInfo::TakeBody(const std::string& packed) {
    const std::string text = ZipHelper::GZipDecompressString(packed);
    // A packed text never unpacks to nothing: an empty result of a text is a body that could not
    // be read (the unpacker has said why).
    if (text.empty() && !packed.empty()) return false;
    // An empty body counts as taken: the lists and HasGetDataFromServer stay as they are, and
    // DownLoadBody still runs its callback.
    if (text.empty()) return true;
    auto json = engine::ParseJson(text);
    if (!json || !json->is_object()) {
        GameDebug::LogError(kTag, "the body is not a JSON object; nothing taken");
        return false;
    }
    // Maps the lower-case form of each member to its spelling in the body, so that "NOTICES" is
    // found and copied as "Notices", the name ReadList asks for.
    std::map<std::string, std::string> names;
    for (auto it = json->begin(); it != json->end(); ++it) names[Lower(it.key())] = it.key();
    nlohmann::json body = nlohmann::json::object();
    for (const char* name : {"Notices", "RollBacks", "RewardCodes", "UserPrices"}) {
        const auto found = names.find(Lower(name));
        if (found != names.end()) body[name] = (*json)[found->second];
    }
    try {
        // All four lists are read into locals before a member is assigned, so a throw in the last
        // one leaves the earlier contents whole.
        auto notices = ReadList<NoticeItem>(body, "Notices");
        auto rollBacks = ReadList<CloudRollBack>(body, "RollBacks");
        auto rewardCodes = ReadList<CloudReward>(body, "RewardCodes");
        auto userPrices = ReadList<UserPrice>(body, "UserPrices");
        RollBacks = std::move(rollBacks);
        RewardCodes = std::move(rewardCodes);
        Notices = std::move(notices);
        UserPrices = std::move(userPrices);
        HasGetDataFromServer = true;
    } catch (const std::exception& e) {
        GameDebug::LogError(kTag, std::string("the body is not a game-information record (") + e.what() + "); nothing taken");
        return false;
    }
    return true;
}

// The callback runs only when TakeBody accepts the text; a missing body, a failed request or a
// refused text ends without it. The reply handler captures this, so the GameInfo must still exist
// when the reply arrives.
void GameInfo::DownLoadBody(std::function<void()> callback) {
    if (!m_data || !m_data->Body) {
        GameDebug::LogError(kTag, "the record has no body to download");
        HasGetDataFromServer = false;
        return;
    }
    m_data->Body->DownLoadText([this, callback = std::move(callback)](const std::shared_ptr<CloudObject>&,
                                                                      const std::optional<std::string>& text,
                                                                      const CloudRequestState& state) {
        if (state.Result != CloudRequestResult::Success) {
            HasGetDataFromServer = false;
            return;
        }
        if (!TakeBody(text.value_or(std::string()))) return;
        if (callback) callback();
    });
}
