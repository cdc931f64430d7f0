/*
 * Decides whether a logic point may show an ad now and keeps the counters behind that decision.
 * RuntimeLoad reads the built-in units and the stored counters; GetUnit finds a unit and lets a
 * cloud text replace the built-in one; Validate runs the rules in a fixed order and answers with
 * the first refusal, with one exception for interstitials. After a show Record raises the counters
 * and sets the spacing, which SpaceReduce works off. The counters and the remote units are static,
 * so they outlast a setting object.
 */
#include "services/AdsPlaySetting.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Time.h"
#include "engine/sdk/SystemInfo.h"
#include "framework/data/CountDownManager.h"
#include "framework/data/DB.h"
#include "framework/settings/AssetLookup.h"
#include "framework/settings/CloudFlag.h"
#include "framework/tools/json/WFJson.h"
#include "framework/tools/text/DotNet.h"
#include "services/AdsAdapter.h"
#include "services/WrenfoldPlugin.h"

namespace {

// True for an empty text as well. The unsigned char parameter matters: std::isspace is undefined
// for negative values, which the bytes of non-ASCII text can be.
bool Blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

void Log(const std::string& message) { PluginDebug::Log(AdsPlaySetting::Tag, message); }

// One cap of Validate: false (and the log line) when the count is refused.
bool CapPasses(const std::string& point, int cap, int played, const char* never, const char* only) {
    // A negative cap forbids the ad, zero means no limit and a positive cap is the number of shows
    // allowed. With a cap of 3, a count of 2 passes and a count of 3 is refused.
    if (cap < 0) {
        Log(point + never);
        return false;
    }
    if (cap > 0 && played >= cap) {
        Log(point + only + std::to_string(cap));
        return false;
    }
    return true;
}

}  // namespace

const char* ShowResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Success: return "Success";
        case ShowResult::LevelErr: return "LevelErr";
        case ShowResult::CDErr: return "CDErr";
        case ShowResult::CountErr: return "CountErr";
        case ShowResult::SpaceErr: return "SpaceErr";
        case ShowResult::AdsNotFill: return "AdsNotFill";
        case ShowResult::LogicPointNotFound: return "LogicPointNotFound";
    }
    return "Unknown";
}

const char* AdTypeName(AdType type) {
    switch (type) {
        case AdType::Insert: return "Insert";
        case AdType::Banner: return "Banner";
        case AdType::Video: return "Video";
        case AdType::Native: return "Native";
    }
    return "Unknown";
}

// Blank names are refused too, not only empty ones.
bool AdsPlaySetting::UsablePoint(std::string_view logicPoint) {
    return !logicPoint.empty() && !Blank(logicPoint) && logicPoint.find('_') == std::string_view::npos;
}

// Returns a reference into the unit, so what Validate writes to the condition stays there for
// later calls.
AdCondition& AdLogicUnit::Condition() {
    return WrenfoldPlugin::IsEarlyPurchaseUser() ? purchaseCondition : normalCondition;
}

// Units have no id of their own: the setting holds one id for videos and one for interstitials.
// Other types are reported and get an empty id.
std::string AdLogicUnit::GetAdUnitId() const {
    const AdsPlaySetting& setting = WrenfoldPlugin::Ads().Setting;
    if (type == AdType::Video) return setting.adVideoId;
    if (type == AdType::Insert) return setting.adInsertId;
    PluginDebug::LogError(AdsPlaySetting::Tag, std::string("Error Ads type :") + AdTypeName(type));
    return {};
}

// The order is caps, watch cool-down, stage range, spacing, shared interstitial gap, loaded ad.
// Spacing comes after the rules of the point itself, so a try refused by a cap, the cool-down or
// the stage does not return SpaceErr and does not use up spacing in ShowAds.
ShowResult AdLogicUnit::Validate() {
    // Creates the entry on first use, and Record relies on that, since it ignores a point without
    // one. Adding another point can move the entries, so the reference must not be kept beyond
    // this call.
    const AdPlayData& data = AdsPlaySetting::GetAdPlayData(logicPoint);
    AdCondition& condition = Condition();
    const std::string& p = logicPoint;
    // Small devices get a long pause after every interstitial, for the rest of the run.
    if (engine::SystemInfo::systemMemorySize() <= 1024 && type == AdType::Insert) condition.watchCD = 600;
    if (!CapPasses(p, condition.perDayCount, data.perDayPlayCount, "没有每日播放次数", " 每日只能播放:"))
        return ShowResult::CountErr;
    if (!CapPasses(p, condition.perOpenCount, data.perOpenPlayCount, "没有每次打开播放次数", " 每次打开只能播放:"))
        return ShowResult::CountErr;
    if (!CapPasses(p, condition.perStageCount, data.perStagePlayCount, "没有每关播放次数", " 每关只能播放:"))
        return ShowResult::CountErr;
    if (condition.watchCD > 0) {
        const CountDownManager* countdowns = CountDownManager::Instance();
        // Without a count-down manager the cool-down is not enforced.
        if (countdowns && countdowns->HasCountDown(p, CountDownManager::CountDownType::Local)) {
            Log(p + " 播放CD剩余:" + countdowns->GetCountDownStandardStr(p, CountDownManager::CountDownType::Local));
            return ShowResult::CDErr;
        }
    }
    const int level = WrenfoldPlugin::GetLevel();
    const int s = condition.stageStart;
    const int e = condition.stageEnd;
    // A bound below 1 is open. The start is included and the end is not: 5 and 10 allow stages 5
    // to 9, 0 and 10 allow those below 10, 5 and 0 allow 5 and up. With both open the rule is
    // skipped.
    if (s >= 1 || e >= 1) {
        bool pass = false;
        if (s >= 1 && e >= 1) {
            pass = s <= level && level < e;
            Log(p + " 只在" + std::to_string(s) + "~" + std::to_string(e) + "关/级才生效!当前" + std::to_string(level) + "关/级");
        } else {
            pass = s < 1 ? level < e : level >= s;
            Log(p + " 通过第" + std::to_string(s) + "关/级才生效!当前" + std::to_string(level) + "关/级");
        }
        if (!pass) return ShowResult::LevelErr;
    }
    // Both are needed: leftover spacing stops counting once the condition no longer asks for it.
    if (condition.showSpace > 0 && data.space > 0) {
        Log(p + " 再调用" + std::to_string(data.space) + "次才生效");
        return ShowResult::SpaceErr;
    }
    const float g = static_cast<float>(CloudFlag::GetInt("ADS_I_GCD", 300));
    const float t = engine::Time::time();
    const float last = AdsPlaySetting::LastShowAdTime();
    // Holds a refusal back until the loaded check below, so that a missing ad is reported first.
    // ShowAds answers AdsNotFill with a load, which lets the ad be fetched during the opening gap.
    ShowResult pending = ShowResult::Success;
    if (type == AdType::Insert) {
        // Native is the value ResetRun sets, so here it stands for no recorded show yet, and the
        // gap runs from the time RuntimeLoad stored. With a gap of 300 s and a load at 2 s, a try
        // at 100 s logs 202 s left.
        if (AdsPlaySetting::GetLastShowAdType() == AdType::Native) {
            if (t - last <= g) {
                Log("首次打开应用有插屏公共CD， " + FormatFloat(last - t + g) + "秒后" + p + "才生效");
                pending = ShowResult::CDErr;
            }
        } else if (AdsPlaySetting::GetLastShowAdType() == AdType::Video && t - last < g) {
            Log("因刚看过激励视频, " + p + "单元需要等待插屏广告公共CD " + FormatFloat(last - t + g) + "秒后才生效");
            // Unlike the opening gap this returns at once, so a missing ad goes unreported. An
            // interstitial that follows another one has no shared gap, only its own cool-down.
            return ShowResult::CDErr;
        }
    }
    const std::string unitId = GetAdUnitId();
    AdsAdapter& ads = WrenfoldPlugin::Ads();
    // Types other than Insert are asked as videos.
    const bool loaded = type == AdType::Insert ? ads.IsInsertLoaded(unitId) : ads.IsVedioLoaded(unitId);
    return loaded ? pending : ShowResult::AdsNotFill;
}

std::unique_ptr<AdsPlaySetting> AdsPlaySetting::RuntimeLoad() {
    auto setting = std::make_unique<AdsPlaySetting>();
    const std::optional<std::string> text = AssetLookup::GetBuiltInText(kClassName);
    // A missing, blank or unreadable asset ends in the same handler. The caller still gets a
    // setting, with no units, so points without a remote unit answer LogicPointNotFound.
    try {
        if (!text) throw std::runtime_error("the built-in asset is missing");
        std::optional<AdsPlaySetting> read = WFJson::FromEngineJson<AdsPlaySetting>(*text);
        if (!read) throw std::runtime_error("the built-in asset is blank");
        *setting = std::move(*read);
    } catch (const std::exception& e) {
        PluginDebug::LogError(Tag, std::string("AdsPlaySetting cannot be read (") + e.what() + "); no ad point is known");
        *setting = AdsPlaySetting();
    }
    // A point without a name, or with "_", cannot key its watch cool-down.
    auto& units = setting->logicUnits;
    units.erase(std::remove_if(units.begin(), units.end(),
                               [](const AdLogicUnit& unit) {
                                   if (UsablePoint(unit.logicPoint)) return false;
                                   PluginDebug::LogError(Tag, "an ad unit with the logic point \"" + unit.logicPoint +
                                                                  "\" is refused: a point is a plain name without \"_\"");
                                   return true;
                               }),
                units.end());
    // Emptied first, so that a missing key or a blank stored text leaves no counters from an
    // earlier load.
    s_playDatas = AdPlayDataList();
    if (DB::HasKey(kPlayDataKey)) {
        try {
            if (auto stored = WFJson::FromEngineJson<AdPlayDataList>(DB::GetString(kPlayDataKey))) s_playDatas = std::move(*stored);
        } catch (const std::exception& e) {
            PluginDebug::LogError(Tag, std::string("stored \"") + kPlayDataKey + "\" does not read (" + e.what() +
                                           "); the ad counters start empty");
            s_playDatas = AdPlayDataList();
        }
    }
    // A load counts as a new opening of the game. This must follow the reading of the stored
    // counters, or the old ones would come back.
    RefreshPerOpen();
    if (WrenfoldPlugin::LoginSpace != 0) RefreshPerDay();
    // Starts the opening gap for interstitials that Validate measures.
    s_lastAdTime = engine::Time::time();
    return setting;
}

// The pointer refers to storage of this setting or of the remote table; do not keep it across a
// reload or ResetRun.
AdLogicUnit* AdsPlaySetting::GetUnit(std::string_view logicPoint) {
    AdLogicUnit* local = nullptr;
    for (AdLogicUnit& unit : logicUnits) {
        if (unit.logicPoint == logicPoint) {
            local = &unit;
            break;
        }
    }
    const std::string text = CloudFlag::GetString(logicPoint);
    // Tested before the remembered units, so a cloud text that disappears brings the local unit
    // back at once.
    if (text.empty() || Blank(text)) return local;
    // The first text read for a point holds for the run; a changed text is not parsed again. A
    // null entry marks a refused text and gives the local unit.
    if (auto it = s_remoteUnits.find(logicPoint); it != s_remoteUnits.end()) return it->second ? it->second.get() : local;
    std::unique_ptr<AdLogicUnit> remote;
    try {
        if (auto unit = WFJson::FromEngineJson<AdLogicUnit>(text)) remote = std::make_unique<AdLogicUnit>(std::move(*unit));
    } catch (const std::exception& e) {
        PluginDebug::LogError(Tag, "the remote ad unit " + std::string(logicPoint) + " does not read (" + e.what() +
                                       "); the local unit stays");
    }
    if (remote && !UsablePoint(remote->logicPoint)) {
        PluginDebug::LogError(Tag, "the remote ad unit " + std::string(logicPoint) + " has the logic point \"" +
                                       remote->logicPoint + "\"; refused, the local unit stays");
        remote.reset();
    }
    // A refused text is remembered too, so it is read and reported once a run.
    AdLogicUnit* found = remote.get();
    // The raw pointer was taken before this move and stays good, because the unit lives on the
    // heap and only its owner changes.
    s_remoteUnits[std::string(logicPoint)] = std::move(remote);
    return found ? found : local;
}

bool AdsPlaySetting::IsActive(std::string_view logicPoint) {
    AdLogicUnit* unit = GetUnit(logicPoint);
    return unit && unit->Validate() == ShowResult::Success;
}

bool AdsPlaySetting::IsActive(const std::vector<std::string>& logicPoints) {
    return std::any_of(logicPoints.begin(), logicPoints.end(), [this](const std::string& p) { return IsActive(p); });
}

// Tells an unknown point from a refused one, which IsActive merges into false.
ShowResult AdsPlaySetting::GetState(std::string_view logicPoint) {
    AdLogicUnit* unit = GetUnit(logicPoint);
    return unit ? unit->Validate() : ShowResult::LogicPointNotFound;
}

// Linear search; an unknown point gets an entry with its counters at their defaults. The new entry
// is not stored until something calls SavePlayData.
AdPlayData& AdsPlaySetting::GetAdPlayData(std::string_view logicPoint) {
    for (AdPlayData& data : s_playDatas.values)
        if (data.logicPoint == logicPoint) return data;
    AdPlayData data;
    data.logicPoint = std::string(logicPoint);
    s_playDatas.values.push_back(std::move(data));
    return s_playDatas.values.back();
}

void AdsPlaySetting::Record(std::string_view logicPoint) {
    if (logicPoint.empty() || Blank(logicPoint)) return;
    AdLogicUnit* unit = GetUnit(logicPoint);
    auto it = std::find_if(s_playDatas.values.begin(), s_playDatas.values.end(),
                           [logicPoint](const AdPlayData& d) { return d.logicPoint == logicPoint; });
    if (!unit || it == s_playDatas.values.end()) return;
    // The type and time feed the shared interstitial gap, and they change even for a unit without
    // caps.
    s_lastAdType = unit->type;
    s_lastAdTime = engine::Time::time();
    Log("record time = " + FormatFloat(s_lastAdTime));
    const AdCondition& condition = unit->Condition();
    // Only capped periods are counted. A point without a daily cap keeps its daily count
    // unchanged, so a cap that appears later does not include earlier shows.
    if (condition.perDayCount > 0) ++it->perDayPlayCount;
    if (condition.perOpenCount > 0) ++it->perOpenPlayCount;
    if (condition.perStageCount > 0) ++it->perStagePlayCount;
    // Refills the spacing: a showSpace of 2 makes the next two tries that get as far as the
    // spacing rule fail.
    if (condition.showSpace > 0) it->space = condition.showSpace;
    SavePlayData();
}

void AdsPlaySetting::SpaceReduce(std::string_view logicPoint) {
    if (logicPoint.empty() || Blank(logicPoint)) return;
    auto it = std::find_if(s_playDatas.values.begin(), s_playDatas.values.end(),
                           [logicPoint](const AdPlayData& d) { return d.logicPoint == logicPoint; });
    if (it == s_playDatas.values.end()) return;
    if (it->space > 0) --it->space;
    SavePlayData();
}

void AdsPlaySetting::RefreshPerOpen() {
    bool changed = false;
    for (AdPlayData& data : s_playDatas.values) {
        // Read before the counters are cleared; the flag spares a write to DB when they were all
        // zero already.
        changed = changed || data.perOpenPlayCount > 0 || data.space > 0;
        data.perOpenPlayCount = 0;
        data.space = 0;
    }
    if (changed) SavePlayData();
}

void AdsPlaySetting::RefreshPerDay() {
    bool changed = false;
    for (AdPlayData& data : s_playDatas.values) {
        changed = changed || data.perDayPlayCount > 0;
        data.perDayPlayCount = 0;
    }
    if (changed) SavePlayData();
}

void AdsPlaySetting::RefreshPerStage() {
    for (AdPlayData& data : s_playDatas.values) data.perStagePlayCount = 0;
}

// Writes the counters of all points as one text under one key, so a change to one point rewrites
// the whole list.
void AdsPlaySetting::SavePlayData() { DB::SetString(kPlayDataKey, WFJson::ToEngineJson(s_playDatas)); }

// Restarts the shared gap from now without touching the last type. It delays interstitials after a
// video or before the first recorded show; after an interstitial the gap is not consulted.
void AdsPlaySetting::ExtendInsertAdPlayTime() { s_lastAdTime = engine::Time::time(); }

void AdsPlaySetting::ResetRun() {
    s_playDatas = AdPlayDataList();
    // Destroys the remote units, so pointers that GetUnit gave out for them end here.
    s_remoteUnits.clear();
    // Native puts Validate back on the opening gap, as at the start of a run.
    s_lastAdType = AdType::Native;
    s_lastAdTime = 0.0f;
}
