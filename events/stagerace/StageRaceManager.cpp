/*
 * Runs a weekly race between the player and four robots over a set number of stages. DetectActive
 * tests the network, the switch and the level, then CheckOpen closes an expired race, keeps the
 * current one or makes a new one. OnGameWin and OnTodayLogin move the racers, each robot by its
 * strategy number, and rank again after each robot because one strategy follows the leader.
 * CurrentData is the one race in memory; Save mirrors it as JSON under kDataKey and Drop removes
 * both. A top-three finish is paid through AcceptReward and MarkRewardTaken, and
 * OnFinishAcceptReward clears up afterwards.
 */
#include "events/stagerace/StageRaceManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <type_traits>
#include <fmt/format.h>

#include "economy/offers/OfferRewards.h"
#include "economy/offers/OnceMark.h"
#include "engine/core/Random.h"
#include "engine/sdk/SystemInfo.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/tools/logging/GameDebug.h"
#include "player/GlobalVars.h"
#include "player/HudLink.h"
#include "player/LocalUser.h"
#include "player/PopQueueLink.h"
#include "presentation/windows/UIWindowManager.h"
#include "services/FireBaseDimension.h"
#include "services/GA.h"

namespace {

constexpr const char* kTag = "StageRace";
constexpr const char* kDataTag = "StageRaceData";

// The portrait numbers the map HUD's portrait manager keeps in the store: the player's choice
// and frame, with the HUD's defaults.
constexpr const char* kPortraitKey = "UserPortrait";
constexpr const char* kFrameKey = "UserPortraitFrame";
constexpr int kDefaultPortrait = 3;
constexpr int kDefaultFrame = 2;
// Robots draw their frame from 1 to this number.
constexpr int kFrameCount = 4;

int UserPortrait() { return DB::GetInt(kPortraitKey, kDefaultPortrait); }
int UserPortraitFrame() { return DB::GetInt(kFrameKey, kDefaultFrame); }

// Without a loaded setting record the callers get a default-built one, so none of them has to test
// for null.
const StageRaceSettingData& Setting() {
    static const StageRaceSettingData empty;
    const StageRaceSettingData* setting = StageRaceSettingData::Instance();
    return setting ? *setting : empty;
}

DateTime Now() { return GlobalVars::TimeNow(); }

int ReachedStage() {
    const LocalUser* user = LocalUser::Current();
    return user ? user->AvailabeStage : 0;
}

bool Blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// A uniform integer from `min` to `max`, both included, from the engine's generator.
int Inclusive(int min, int max) {
    // The bounds may come from two separate cloud values, so they can arrive reversed. Range
    // leaves its upper bound out, hence the + 1 below.
    if (max < min) std::swap(min, max);
    return engine::Random::Range(min, max + 1);
}

// The first service takes one flat name, so callers put a value into it, as in
// "StageRace_FinishStage:2"; the second takes the plain name and the value as a parameter.
void LogBoth(const std::string& gaName, const std::string& eventName, const AnalyticsParams& params = {}) {
    GA::LogEvent(gaName);
    FireBaseDimension::LogEvent(eventName, params);
}

// Opens a window of the map by its class name as a pop-up; one error line when it is missing.
void PopWindowNamed(const char* window) {
    UIWindowManager* manager = UIWindowManager::Instance();
    UIWindowManager::UIWindow* w = manager ? manager->TryGetWindow(window) : nullptr;
    if (!w) {
        GameDebug::LogError(kTag, std::string("the window ") + window + " is not on this build; its pop-up is skipped");
        return;
    }
    UIWindowManager::Pop<UIWindowManager::UIWindow>(w);
}

}  // namespace

// ---- The robot names --------------------------------------------------------------------------

const std::vector<std::string>& StageRaceManager::RobotNames() {
    // CreateNewUserData indexes this list unchecked with group * kNamesPerGroup + i - 1, so it
    // must hold at least kNameGroups * kNamesPerGroup names.
    static const std::vector<std::string> names = {
        "Amber",   "Basil",   "Cedric",  "Dalia",   "Elio",    "Fern",    "Gideon",  "Hazel",   "Ivo",
        "Juniper", "Kasimir", "Linnea",  "Milo",    "Nell",    "Orrin",   "Pippa",   "Quill",   "Rosalind",
        "Silas",   "Tamsin",  "Ulric",   "Vesna",   "Wilder",  "Xanthe",  "Yorick",  "Zinnia",  "Arlo",
        "Briony",  "Corbin",  "Delphine","Emrys",   "Flora",   "Garnet",  "Holm",    "Isolde",  "Jasper",
        "Kit",     "Lark",    "Marlow",  "Niamh",   "Otto",    "Posy",    "Rafe",    "Saffron", "Tobin",
        "Una",     "Vale",    "Wren",    "Yara",    "Zeb",     "Ansel",   "Bryn",    "Clover",  "Dorian",
        "Esme",    "Finch",   "Greer",   "Hollis",  "Ines",    "Jory",    "Keira",   "Lorcan",  "Maple",
        "Nico",    "Odette",  "Perrin",  "Rhea",    "Sorrel",  "Teodor",  "Umber",   "Verity",  "Wystan",
        "Yvaine",  "Zora",    "Alder",   "Bramble", "Cosmo",   "Dune",    "Ember",   "Fable",   "Gale",
        "Heath",   "Indigo",  "Jonah",   "Kestrel", "Linden",  "Moss",    "Nola",    "Oakley",  "Pike",
        "Reed",    "Sage",    "Thistle", "Ursa",    "Vireo",   "Willow",  "Yarrow",  "Zephyr",  "Acorn",
        "Birch",   "Cobble",  "Dusk",    "Elm",     "Fennel",  "Glade",   "Hollow",  "Ivy",     "Jade",
        "Kelp",    "Lumen",   "Meadow",  "Nettle",  "Onyx",    "Pebble",  "Quartz",  "Rowan",   "Slate",
        "Tansy",   "Umbra",   "Violet",  "Wick",    "Yew",     "Zest",    "Aster"};
    return names;
}

// ---- Racers -----------------------------------------------------------------------------------

int StageRaceManager::StageRaceUserData::SetStage(int target) {
    // A racer with a final rank has finished and no longer moves.
    if (final_rank > 0) return 0;
    const int before = stage;
    // A target behind the racer changes nothing and one past the end stops there. At stage 10 with
    // end stage 12, a target of 14 moves to 12 and returns 2, while a target of 8 returns 0.
    stage = std::max(stage, std::min(target, end_stage));
    return stage - before;
}

// ---- The race record --------------------------------------------------------------------------

int StageRaceManager::StageRaceData::GetUserRank(int id) const {
    // The rank is the racer's position in allRank counted from 1; 0 means the racer is not ranked
    // yet.
    for (std::size_t i = 0; i < allRank.size(); ++i)
        if (allRank[i] == id) return static_cast<int>(i) + 1;
    return 0;
}

int StageRaceManager::StageRaceData::GetUserRank_Old(int id) const {
    for (std::size_t i = 0; i < allRankOld.size(); ++i)
        if (allRankOld[i] == id) return static_cast<int>(i) + 1;
    return 0;
}

void StageRaceManager::StageRaceData::CalRank(bool force) {
    const int count = static_cast<int>(userDatas.size());
    // The earlier ranks must be read before allRank is cleared, since they decide ties between
    // racers at the same stage.
    for (StageRaceUserData& racer : userDatas) racer.old_rank = GetUserRank(racer.id);
    allRank.clear();
    for (int i = 0; i < count; ++i) allRank.push_back(i);
    // A comes before B: higher stage; at equal stages, both ranked: the lower final rank; else
    // the lower earlier rank.
    const auto before = [this](int a, int b) {
        const StageRaceUserData& A = userDatas[static_cast<std::size_t>(a)];
        const StageRaceUserData& B = userDatas[static_cast<std::size_t>(b)];
        if (A.stage != B.stage) return A.stage > B.stage;
        // Finished racers all stand at the end stage, so their final ranks keep the order in which
        // they arrived.
        if (A.final_rank != 0 && B.final_rank != 0) return A.final_rank < B.final_rank;
        return A.old_rank < B.old_rank;
    };
    // Insertion by moving left while the left neighbour does not come before: full ties move
    // past each other, so a fresh race starts 4, 3, 2, 1, 0.
    for (int k = 1; k < count; ++k) {
        // Once a ranking exists the earlier ranks differ, so racers at equal stages keep their
        // order: a racer who catches up with another is placed behind, not ahead.
        for (int j = k; j > 0 && !before(allRank[static_cast<std::size_t>(j - 1)], allRank[static_cast<std::size_t>(j)]); --j)
            std::swap(allRank[static_cast<std::size_t>(j - 1)], allRank[static_cast<std::size_t>(j)]);
    }
    const int end = EndStage();
    for (int pos = 0; pos < count; ++pos) {
        StageRaceUserData& racer = userDatas[static_cast<std::size_t>(allRank[static_cast<std::size_t>(pos)])];
        // Reaching the end fixes the place at once; `force` gives each racer a final rank wherever
        // it stands, which is how a race is closed.
        if (force || racer.stage >= end) racer.final_rank = pos + 1;
    }
    // The first ranking of a race sets the player's starting place; after that only SyncUserRank
    // moves it.
    if (userOldRank == 0) userOldRank = GetUserRank(0);
    if (App::DevelopMode()) {
        std::string order;
        for (int id : allRank) order += (order.empty() ? "" : ",") + std::to_string(id);
        GameDebug::Log(kTag, "排名：" + order);
    }
}

// A racer's end_stage and old_rank are not written: FromJson works the first out from the race and
// CalRank refills the second. A field added here needs its matching read in FromJson.
std::string StageRaceManager::StageRaceData::ToJson() const {
    engine::OrderedJson users = engine::OrderedJson::array();
    for (const StageRaceUserData& u : userDatas) {
        engine::OrderedJson j = engine::OrderedJson::object();
        j["id"] = u.id;
        j["isUser"] = u.isUser;
        j["portrait"] = u.portrait;
        j["portrait_frame"] = u.portrait_frame;
        j["name"] = u.name;
        j["stage"] = u.stage;
        j["final_rank"] = u.final_rank;
        j["strategy"] = u.strategy;
        j["user_pass_stage"] = u.user_pass_stage;
        j["last_show_stage"] = u.last_show_stage;
        j["last_add_stage_time"] = u.last_add_stage_time;
        j["portrait_type"] = u.portrait_type;
        users.push_back(std::move(j));
    }
    engine::OrderedJson j = engine::OrderedJson::object();
    j["startTime"] = startTime;
    j["start_stage"] = start_stage;
    j["total_stage"] = total_stage;
    j["lastLoginTime"] = lastLoginTime;
    j["userDatas"] = std::move(users);
    j["allRank"] = allRank;
    j["allRankOld"] = allRankOld;
    j["hasGetReward"] = hasGetReward;
    j["IsFinished"] = IsFinished;
    j["IsAutoReward"] = IsAutoReward;
    j["userOldRank"] = userOldRank;
    return j.dump();
}

std::optional<StageRaceManager::StageRaceData> StageRaceManager::StageRaceData::FromJson(const std::string& text,
                                                                                         std::string& why) {
    auto json = engine::ParseJson(text, &why);
    if (!json) return std::nullopt;
    if (!json->is_object()) {
        why = "not an object";
        return std::nullopt;
    }
    StageRaceData data;
    try {
        const engine::Json& j = *json;
        // Fields are read by name; a missing one keeps its default, a mistyped one refuses the race.
        const auto read = [](const engine::Json& from, const char* name, auto& into) {
            const auto it = from.find(name);
            // A null value counts as missing. The get throws on a type that does not fit, and the
            // catch below turns that into a refusal of the whole race.
            if (it != from.end() && !it->is_null()) into = it->get<std::remove_reference_t<decltype(into)>>();
        };
        read(j, "startTime", data.startTime);
        read(j, "start_stage", data.start_stage);
        read(j, "total_stage", data.total_stage);
        read(j, "lastLoginTime", data.lastLoginTime);
        read(j, "allRank", data.allRank);
        read(j, "allRankOld", data.allRankOld);
        read(j, "hasGetReward", data.hasGetReward);
        read(j, "IsFinished", data.IsFinished);
        read(j, "IsAutoReward", data.IsAutoReward);
        read(j, "userOldRank", data.userOldRank);
        if (const auto users = j.find("userDatas"); users != j.end() && users->is_array()) {
            for (const engine::Json& u : *users) {
                StageRaceUserData racer;
                read(u, "id", racer.id);
                read(u, "isUser", racer.isUser);
                read(u, "portrait", racer.portrait);
                read(u, "portrait_frame", racer.portrait_frame);
                read(u, "name", racer.name);
                read(u, "stage", racer.stage);
                read(u, "final_rank", racer.final_rank);
                read(u, "strategy", racer.strategy);
                read(u, "user_pass_stage", racer.user_pass_stage);
                read(u, "last_show_stage", racer.last_show_stage);
                read(u, "last_add_stage_time", racer.last_add_stage_time);
                read(u, "portrait_type", racer.portrait_type);
                data.userDatas.push_back(std::move(racer));
            }
        }
    } catch (const std::exception& e) {
        why = e.what();
        return std::nullopt;
    }
    // A missing racer list also ends here, with 0 racers. The rest of the manager reads
    // userDatas[0] and the rank lists by index and relies on this count.
    if (data.userDatas.size() != kRacerCount) {
        why = "the race holds " + std::to_string(data.userDatas.size()) + " racers, not 5";
        return std::nullopt;
    }
    // GetProgress divides by the length, and a race of no stages would be over as it starts.
    if (data.total_stage < 1) {
        why = "the race is " + std::to_string(data.total_stage) + " stages long";
        return std::nullopt;
    }
    // The robots must hold the strategies 1 to 4 once each: a missing one would move the player
    // by a robot's rule.
    std::vector<int> strategies;
    for (std::size_t i = 1; i < data.userDatas.size(); ++i) strategies.push_back(data.userDatas[i].strategy);
    std::sort(strategies.begin(), strategies.end());
    if (strategies != std::vector<int>{1, 2, 3, 4}) {
        why = "the robots do not hold the strategies 1 to 4 once each";
        return std::nullopt;
    }
    // The ranking names each racer once, or it is rebuilt at the next ranking.
    std::vector<int> ranked = data.allRank;
    std::sort(ranked.begin(), ranked.end());
    // allRank holds indexes into userDatas, so a repeated or out-of-range entry would read the
    // wrong racer or past the list.
    if (!data.allRank.empty() && ranked != std::vector<int>{0, 1, 2, 3, 4}) data.allRank.clear();
    if (!data.allRankOld.empty() && data.allRankOld.size() != kRacerCount) data.allRankOld.clear();
    const int end = data.EndStage();
    for (std::size_t i = 0; i < data.userDatas.size(); ++i) {
        StageRaceUserData& racer = data.userDatas[i];
        // Identity goes by position and not by the stored values: index 0 is the player and 1 to 4
        // are the robots, as the ranking and the reward checks expect.
        racer.id = static_cast<int>(i);
        racer.isUser = i == 0;
        racer.end_stage = end;
        racer.final_rank = std::clamp(racer.final_rank, 0, kRacerCount);
    }
    // Runs last, because the ranking needs the racers' stages and the bounded final ranks to be in
    // place.
    if (data.allRank.empty()) data.CalRank(false);
    return data;
}

void StageRaceManager::StageRaceData::Save() const { DB::SetString(kDataKey, ToJson()); }

std::optional<StageRaceManager::StageRaceData> StageRaceManager::StageRaceData::Load() {
    const std::string text = DB::GetString(kDataKey);
    if (text.empty()) return std::nullopt;
    std::string why;
    auto data = FromJson(text, why);
    if (!data) {
        GameDebug::LogError(kDataTag, "the stored race \"" + std::string(kDataKey) + "\" is dropped: " + why);
        // Deleting the unreadable text keeps the same error from coming back at each start, and
        // the next detection can make a new race.
        DB::DeleteKey(kDataKey);
    }
    return data;
}

// ---- The manager ------------------------------------------------------------------------------

StageRaceManager::StageRaceManager() { CurrentData = StageRaceData::Load(); }

// Midnight of the latest start day, today included. It is worked out afresh from the clock on each
// call, so it jumps forward a week when the next start day begins.
DateTime StageRaceManager::GetStartTime() {
    const DateTime now = Now();
    const int today = static_cast<int>(now.DayOfWeek());
    const int start = static_cast<int>(Setting().m_startDay);
    // The remainder of a negative number is negative in C++, so 7 is added before the second one.
    // With today 1 and start 5, -4 becomes 3: the window began three days ago.
    const int back = ((today - start) % 7 + 7) % 7;
    return now.Date().AddDays(-back);
}

bool StageRaceManager::IsOpenTime() { return Now().Ticks < GetStartTime().AddDays(Setting().m_totalDays).Ticks; }

bool StageRaceManager::IsThisWeek() const {
    if (!CurrentData) return false;
    const std::int64_t diff = CurrentData->startTime - GetStartTime().Ticks;
    // The stored start belongs to this week's window when it lies less than ten seconds from the
    // computed one, in either direction; an exact match is not required.
    return std::llabs(diff) < 10 * DateTime::TicksPerSecond;
}

DateTime StageRaceManager::GetEndTime() const { return GetStartTime().AddDays(Setting().m_totalDays); }
DateTime StageRaceManager::GetNoRewardEndTime() const { return GetStartTime().AddDays(Setting().m_totalDays + 1); }

bool StageRaceManager::CanPopUp() const {
    return IsOpenTime() && m_isActive &&
           engine::SystemInfo::internetReachability() != engine::NetworkReachability::NotReachable;
}

void StageRaceManager::DetectActive() {
    // CheckOpen can come back into this method through CheckExpire. That ends after one level,
    // because the race is dropped first and CheckExpire returns at once without one.
    m_isActive = false;
    if (engine::SystemInfo::internetReachability() == engine::NetworkReachability::NotReachable) return;
    const ModuleSwitch* switches = ModuleSwitch::Instance();
    if (!switches || !switches->StageRace.IsActive()) return;
    if (ReachedStage() < Setting().openLevel) return;
    m_isActive = CheckOpen();
}

// The condition is a plain function that looks the manager up when it is asked, so the queue holds
// no pointer to it. `window` is kept as a bare pointer, so pass a literal or other text that
// outlives the queue entry.
void StageRaceManager::RegisterPop(const char* name, bool (*condition)(), const char* window) {
    PopQueueLink::AddHighPopIf(name, 100, condition, [window] { PopWindowNamed(window); });
    PopQueueLink::CheckPopWindow();
}

namespace {
// An entry whose window this build lacks is never due, so it does not hold back the entries
// behind it; without a window manager (a model test, a tool) the race's own condition decides.
bool OnBuild(const char* window) {
    const UIWindowManager* manager = UIWindowManager::Instance();
    return !manager || manager->TryGetWindow(window) != nullptr;
}
// Due while a race is held whose reward was not taken; CheckOpen registers it only after it has
// checked that the player finished in the top three.
bool RewardNotCollected() {
    const StageRaceManager* race = StageRaceManager::Instance();
    return race && race->CurrentData && !race->CurrentData->hasGetReward && OnBuild("UIMergeRace");
}
bool RaceShownInHud() {
    const StageRaceManager* race = StageRaceManager::Instance();
    return race && race->IsShowInHUD() && OnBuild("UIMergeRaceTip");
}
bool RaceRewardDue() {
    const StageRaceManager* race = StageRaceManager::Instance();
    return race && race->IsShowReward() && OnBuild("UIMergeRace");
}
}  // namespace

bool StageRaceManager::CheckOpen() {
    // True means that the old race has been dealt with here, either kept for its reward or dropped
    // with a fresh detection already run, so nothing more is opened in this pass.
    if (CheckExpire()) return true;
    if (!IsOpenTime()) return false;
    if (CurrentData && IsThisWeek()) {
        const int rank = CurrentData->GetUserRank(0);
        // Outside the top three, or with no rank, there is no reward to announce, but the race
        // still counts as open.
        if (rank < 1 || rank > 3) return true;
        // A top place counts only once the player stands at the end stage; before that it is just
        // the current order.
        if (CurrentData->userDatas[0].stage != CurrentData->EndStage() || CurrentData->hasGetReward) return true;
        RegisterPop("UIStageRace", &RewardNotCollected, "UIMergeRace");
        return true;
    }
    // A new race needs enough stages ahead of the player. With 100 stages in all, 95 reached and a
    // race of 10, only 5 are left and none is made.
    if (GlobalVars::CurrentStageToRoomConfig.MaxStageCount - ReachedStage() < Setting().m_totalStages) return false;
    CreateNewRace();
    return true;
}

bool StageRaceManager::CheckExpire() {
    // A race expires when the window is closed or when it was started in another week's window;
    // without a race there is nothing to expire.
    if (!CurrentData || (IsOpenTime() && IsThisWeek())) return false;
    if (CurrentData->hasGetReward) {
        Drop();
        DetectActive();
        return true;
    }
    // The forced ranking gives the player a final rank even if the end was not reached, and the
    // test below depends on it. It runs before IsFinished is set, because CalRank refuses a
    // finished race.
    if (!CurrentData->IsFinished) CalRank(true);
    const StageRaceUserData& player = CurrentData->userDatas[0];
    if (player.final_rank <= 3 && player.stage == CurrentData->EndStage()) {
        // Neither flag is saved: the next load finds the race unflagged and closes it again.
        CurrentData->IsFinished = true;
        // Measured from the race's own start, not this week's: the reward pop-up is registered
        // only once that race's window has really passed.
        if (Now().Ticks <= CurrentData->GetStartTime().AddDays(Setting().m_totalDays).Ticks) return true;
        CurrentData->IsAutoReward = true;
        RegisterPop("UIStageRace", &RaceRewardDue, "UIMergeRace");
        return true;
    }
    // No reward is due. The detection may already have made this week's race; on false, CheckOpen
    // goes on, finds that race and does not make a second one.
    Drop();
    DetectActive();
    return false;
}

void StageRaceManager::CreateNewRace() {
    const DateTime now = Now();
    StageRaceData data;
    data.startTime = GetStartTime().Ticks;
    data.start_stage = ReachedStage();
    // At least 1, because FromJson refuses a shorter race and GetProgress divides by this length.
    data.total_stage = std::max(1, Setting().m_totalStages);
    data.lastLoginTime = now.Ticks;
    CreateNewUserData(data);
    // SetStage stops at a racer's end_stage, so it must be filled in before any robot moves.
    for (StageRaceUserData& racer : data.userDatas) racer.end_stage = data.EndStage();
    CurrentData = std::move(data);
    // The manager's CalRank and OnTodayLogin both work on CurrentData, so the race has to be moved
    // there first. This first ranking also gives the robots that follow the leader a leader to
    // read.
    CalRank(false);
    // No hours have passed yet, but the robot of strategy 3 catches up on the slots since the
    // window began, so a race opened late does not start level.
    OnTodayLogin();
    Save();
    LogBoth("StageRace_Open", "StageRace_Open");
    RegisterPop("UIStageRaceTip", &RaceShownInHud, "UIMergeRaceTip");
}

void StageRaceManager::CreateNewUserData(StageRaceData& data) const {
    // Draws entries out at random until the list is empty, so each value comes out exactly once.
    const auto shuffle = [](std::vector<int> list) {
        std::vector<int> out;
        while (!list.empty()) {
            const int at = engine::Random::Range(0, static_cast<int>(list.size()));
            out.push_back(list[static_cast<std::size_t>(at)]);
            list.erase(list.begin() + at);
        }
        return out;
    };
    const std::vector<int> strategies = shuffle({1, 2, 3, 4});

    const int groupCount = kNameGroups;
    int group = engine::Random::Range(0, groupCount);
    if (DB::HasKey(kRobotKey)) {
        // A negative stored value reads as 0.
        const int value = std::max(0, DB::GetInt(kRobotKey, 0));
        // Steps one past the stored position, wraps at the end of the names and turns the result
        // into a group. With 4 names a group, a stored 7 gives 8 / 4, which is group 2.
        group = static_cast<int>(((static_cast<long long>(value) + 1) % (groupCount * kNamesPerGroup)) / kNamesPerGroup);
    }

    // Portraits: one normal, one social, then two of either kind, shuffled.
    struct Ref {
        // 0 is a normal portrait and 1 a social one; the racers keep it as portrait_type.
        int type;
        int id;
    };
    const auto nextFB = [] {
        // Hands out the social portraits in turn and stores the last one used, so the next race
        // goes on from there. After the last number it returns to 1, and an out-of-range stored
        // value is brought back into the range first.
        int id = std::clamp(DB::GetInt(kFBIdKey, 0), 0, kFBPortraitCount) + 1;
        if (id > kFBPortraitCount) id = 1;
        DB::SetInt(kFBIdKey, id);
        return id;
    };
    std::vector<Ref> portraits;
    portraits.push_back({0, engine::Random::Range(1, kNormalRobotPortraits + 1)});
    portraits.push_back({1, nextFB()});
    for (int i = 0; i < 2; ++i) {
        if (engine::Random::Range(0, 2) == 0) portraits.push_back({1, nextFB()});
        else portraits.push_back({0, engine::Random::Range(1, kNormalRobotPortraits + 1)});
    }
    const std::vector<int> order = shuffle({0, 1, 2, 3});

    const LocalUser* user = LocalUser::Current();
    const int stage = data.start_stage;
    for (int i = 0; i < kRacerCount; ++i) {
        StageRaceUserData racer;
        racer.id = i;
        racer.isUser = i == 0;
        racer.stage = stage;
        racer.last_show_stage = stage;
        // The window's start and not the present moment, so strategy 3 counts its slots from the
        // first day of the race.
        racer.last_add_stage_time = data.startTime;
        if (i == 0) {
            racer.portrait = UserPortrait();
            racer.portrait_type = 0;
            racer.portrait_frame = UserPortraitFrame();
            racer.name = user ? user->NickName : std::string();
            racer.strategy = 0;
        } else {
            // `order` is a shuffled list of positions, so each of the four portraits goes to one
            // robot and the normal and social kinds are not tied to fixed places.
            const Ref& p = portraits[static_cast<std::size_t>(order[static_cast<std::size_t>(i - 1)])];
            racer.portrait = p.id;
            racer.portrait_type = p.type;
            racer.portrait_frame = engine::Random::Range(1, kFrameCount + 1);
            // The four robots take neighbouring names of one group, so no two of them share a
            // name.
            racer.name = RobotNames()[static_cast<std::size_t>(group * kNamesPerGroup + i - 1)];
            racer.strategy = strategies[static_cast<std::size_t>(i - 1)];
        }
        data.userDatas.push_back(std::move(racer));
    }
}

void StageRaceManager::CalRank(bool force) {
    if (!CurrentData || CurrentData->IsFinished) return;
    // The player's final rank is compared before and after, so the finish is reported once, when
    // it first changes from 0. A forced ranking reports it as a finish by time.
    const int before = CurrentData->userDatas[0].final_rank;
    CurrentData->CalRank(force);
    const int rank = CurrentData->userDatas[0].final_rank;
    if (before == 0 && rank != 0) {
        const std::string name = force ? "StageRace_FinishOverTime" : "StageRace_FinishStage";
        LogBoth(name + ":" + std::to_string(rank), name, {{"rank", std::to_string(rank)}});
    }
}

// Needs a race in CurrentData. The fallback returns the player, whom a robot's rule would then
// move; FromJson and CreateNewUserData prevent this by giving out strategies 1 to 4 once each.
StageRaceManager::StageRaceUserData& StageRaceManager::GetUserDataByStrategy(int strategy) {
    for (StageRaceUserData& racer : CurrentData->userDatas)
        if (racer.strategy == strategy) return racer;
    GameDebug::LogError(kTag, "GetUserDataByStrategy Error: " + std::to_string(strategy));
    return CurrentData->userDatas[0];
}

int StageRaceManager::GetRandomAddStage() {
    // Out of 100 draws about 60 give 0 stages, 20 give 1, 15 give 2 and 5 give 3, so a robot gains
    // 0.65 stages a call on average.
    const int r = engine::Random::Range(0, 100);
    if (r < 60) return 0;
    if (r < 80) return 1;
    if (r < 95) return 2;
    return 3;
}

// The offset from the player's stage, by default -2 to 2, so a robot may land just behind or just
// ahead. Both ends can be set from the cloud.
int StageRaceManager::GetRandAddStageByConfig() {
    return Inclusive(CloudFlag::GetInt("StageRaceRand_Min", -2), CloudFlag::GetInt("StageRaceRand_Max", 2));
}

void StageRaceManager::OnGameWin() {
    if (!CurrentData || CurrentData->IsFinished) return;
    StageRaceData& race = *CurrentData;
    StageRaceUserData& player = race.userDatas[0];
    int gained = 0;
    if (player.final_rank <= 0) {
        // The player follows the reached stage and not a count of wins, so progress made elsewhere
        // is caught up here; stages past the end do not count.
        const int target = std::min(ReachedStage(), race.EndStage());
        if (player.stage < target) {
            gained = target - player.stage;
            player.stage = target;
        }
    }
    for (int strategy = 1; strategy <= 4; ++strategy) {
        UpdateStrategyByStage(GetUserDataByStrategy(strategy), race.userDatas[0].stage, gained);
        // Ranks after each robot and not once at the end: strategy 4 reads the leader from
        // allRank, and robots that finish in the same call take their places in this order.
        CalRank(false);
    }
    Save();
}

// One robot's answer to the player's win. `S` is the player's stage after it and `gained` the
// stages just won. Strategy 3 has no case here, because it moves only with time.
void StageRaceManager::UpdateStrategyByStage(StageRaceUserData& robot, int S, int gained) {
    const StageRaceData& race = *CurrentData;
    const int end = race.EndStage();
    if (robot.stage >= end) return;
    const int start = race.start_stage;
    const auto share = [start](int stage, float part) {
        // Takes a part of the stages gained since the start, rounded down. From start 100, stage
        // 110 at 0.85 gives 100 + 8 = 108.
        return start + static_cast<int>(static_cast<float>(stage - start) * part);
    };
    switch (robot.strategy) {
        case 1:
            // One stage for every two the player gains. user_pass_stage carries the odd one over
            // to the next win: from 0, a gain of 3 moves the robot once and leaves 1.
            if (S < end && gained > 0) {
                for (int i = 0; i < gained; ++i) {
                    if (robot.user_pass_stage == 1) {
                        robot.AddStage(1);
                        robot.user_pass_stage = 0;
                    } else {
                        ++robot.user_pass_stage;
                    }
                }
            }
            break;
        case 2:
            // Up to 20 stages past the start this robot trails at 85 percent of the player's gain,
            // and after that it moves by chance. SetStage never moves it back.
            if (S - start > 20) robot.AddStage(GetRandomAddStage());
            else robot.SetStage(share(race.userDatas[0].stage, 0.85f));
            break;
        case 4: {
            // allRank[0] is the current leader, robot or player; with no ranking the player stands
            // in.
            const int leader = race.userDatas[static_cast<std::size_t>(race.allRank.empty() ? 0 : race.allRank[0])].stage;
            if (S - start > 20) robot.AddStage(GetRandomAddStage());
            else robot.SetStage(share(leader, 0.6f));
            break;
        }
        default: break;
    }
}

void StageRaceManager::OnTodayLogin() {
    if (!CurrentData || CurrentData->IsFinished) return;
    const DateTime now = Now();
    // A clock set back gives a negative span, which counts as none.
    const double hours = std::max(0.0, now.SecondsSince(DateTime::FromTicks(CurrentData->lastLoginTime)) / 3600.0);
    for (int strategy = 1; strategy <= 4; ++strategy) {
        UpdateStrategyByLoginTime(GetUserDataByStrategy(strategy), CurrentData->userDatas[0].stage, hours, now);
        CalRank(false);
    }
    // Moved on only after the loop, because the robots are moved by the hours since the previous
    // value.
    CurrentData->lastLoginTime = now.Ticks;
    Save();
}

// One robot's move for the time away: `S` is the player's stage and `h` the hours since the last
// login. Strategy 2 has no case here, because it moves only when the player wins.
void StageRaceManager::UpdateStrategyByLoginTime(StageRaceUserData& robot, int S, double h, DateTime now) {
    const StageRaceData& race = *CurrentData;
    const int end = race.EndStage();
    const int start = race.start_stage;
    // Whole hours, bounded so the draw's range stays inside an int.
    const int whole = static_cast<int>(std::min(std::floor(h), 1.0e6));
    switch (robot.strategy) {
        case 1:
            // After three hours or more the robot is set close to the player's stage. Once the
            // player has finished, it draws from the hours instead: 5 hours give 5 to 15 stages.
            if (h >= 3 && S < end) robot.SetStage(S + GetRandAddStageByConfig());
            else if (S == end) robot.AddStage(Inclusive(whole, 3 * whole));
            break;
        case 4: {
            const int leader = race.userDatas[static_cast<std::size_t>(race.allRank.empty() ? 0 : race.allRank[0])].stage;
            if (S >= 21 && h >= 12 && S < end) robot.SetStage(S + GetRandAddStageByConfig());
            else if (S == end) robot.AddStage(Inclusive(whole, 3 * whole));
            else if (S - start <= 20) robot.SetStage(start + static_cast<int>(static_cast<float>(leader - start) * 0.6f));
            break;
        }
        case 3: {
            // Two fixed slots a day, 10:00 and 19:00, from the race's start to the window's end.
            const std::int64_t L = robot.last_add_stage_time;
            const std::int64_t N = now.Ticks;
            const std::int64_t windowEnd = GetStartTime().AddDays(Setting().m_totalDays).Ticks;
            const std::int64_t slotHours[2] = {10, 19};
            bool stop = false;
            // Bounded by the window: at most 367 days are walked, whatever the stored times say.
            for (std::int64_t day = race.startTime, walked = 0; !stop && walked <= 367; day += DateTime::TicksPerDay, ++walked) {
                for (std::int64_t hour : slotHours) {
                    const std::int64_t s = day + hour * DateTime::TicksPerHour;
                    // Slots before the last update give 0 or less here, as the division rounds
                    // toward zero, so they are not paid again and the walk passes over them.
                    const std::int64_t hoursPart = ((s - L) / DateTime::TicksPerHour) % 24;
                    // A passed slot brings 3 to 6 stages. In a race made at noon on the window's
                    // third day, both slots of two days and one of today have passed, which makes
                    // five draws.
                    if (N > s && hoursPart >= 2) {
                        robot.AddStage(Inclusive(3, 6));
                        if (robot.stage >= end) {
                            stop = true;
                            break;
                        }
                    } else if (s >= L) {
                        stop = true;
                        break;
                    }
                }
                if (!stop && day + DateTime::TicksPerDay > windowEnd) stop = true;
            }
            // Set even when no slot was due, so the next call measures its slots from now.
            robot.last_add_stage_time = N;
            break;
        }
        default: break;
    }
}

const StageRaceManager::StageRaceUserData* StageRaceManager::GetUserData(int index) const {
    // Null without a race or for an index outside the racers, so callers must test the result.
    if (!CurrentData || index < 0 || static_cast<std::size_t>(index) >= CurrentData->userDatas.size()) return nullptr;
    return &CurrentData->userDatas[static_cast<std::size_t>(index)];
}

float StageRaceManager::GetProgress(int stage) const {
    if (!CurrentData || CurrentData->total_stage < 1) return 0.0f;
    // The share of the race covered: from start 100 and 30 stages long, stage 115 gives 0.5.
    // Nothing is bounded here, so a stage outside the race gives a value below 0 or above 1.
    return static_cast<float>(stage - CurrentData->start_stage) / static_cast<float>(CurrentData->total_stage);
}

std::string StageRaceManager::GetDeltaTime(bool showDay) const {
    std::int64_t span = GetEndTime().Ticks - Now().Ticks;
    // After the window closes the countdown rests at zero and does not turn negative.
    if (span < 0) span = 0;
    const std::int64_t seconds = span / DateTime::TicksPerSecond;
    const std::int64_t days = seconds / 86400;
    // The day text starts at three full days. Below that the hours run past 24, so two days and
    // five hours show as 53:00:00.
    if (showDay && days > 2) return std::to_string(days) + LocalizationManager::GetLocalizationStr("Text_Day");
    return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

// Any rank other than 1 or 2 gets the third set, so the caller has to check that a reward is due,
// as AcceptReward does.
std::vector<CommonReward> StageRaceManager::GetRewardByRank(int rank) const {
    if (rank == 1) return Setting().m_rewards_1;
    if (rank == 2) return Setting().m_rewards_2;
    return Setting().m_rewards_3;
}

void StageRaceManager::AcceptReward() {
    if (!CurrentData) return;
    const int rank = CurrentData->userDatas[0].final_rank;
    // Tests hasGetReward as well as the rank, because the race stays in memory after the claim and
    // the window can ask again.
    if (CurrentData->hasGetReward || rank < 1 || rank > 3) {
        GameDebug::LogError(kTag, "AcceptReward: no reward is due (final rank " + std::to_string(rank) +
                                      (CurrentData->hasGetReward ? ", collected" : "") + ")");
        return;
    }
    const std::vector<CommonReward> rewards = GetRewardByRank(rank);
    // The rewards and the mark that they were taken (the dropped race, or hasGetReward) are
    // written in one batch, so a kill between them neither repeats nor loses the reward.
    offers::GrantWithMark(
        kClassName, [&rewards] { offers::AcceptRewards(rewards, kRewardSource); }, [this] { MarkRewardTaken(); });
}

void StageRaceManager::MarkRewardTaken() {
    if (!CurrentData) return;
    if (CurrentData->IsFinished) {
        // The closed race is dropped from the store; the window keeps showing it until the box
        // has opened, and the flag in memory keeps a second claim from paying again.
        CurrentData->hasGetReward = true;
        DB::DeleteKey(kDataKey);
    } else {
        // A race still inside its window stays in the store with the flag set, so the robots go on
        // racing and CheckOpen no longer announces the reward.
        CurrentData->hasGetReward = true;
        Save();
    }
}

// The last step of a claim, after MarkRewardTaken. A closed race is let go only now, then a
// detection may open the next one and the HUD is refreshed; for a running race this just sets the
// same flag again.
void StageRaceManager::OnFinishAcceptReward() {
    if (!CurrentData) return;
    if (CurrentData->IsFinished) {
        Drop();
        DetectActive();
        HudLink::RefreshData();
    } else {
        CurrentData->hasGetReward = true;
        Save();
    }
}

void StageRaceManager::SetPlayerNameAndHead(const std::string& name, int headId) {
    if (LocalUser* user = LocalUser::Current()) {
        user->SetNickName(name);
        user->SetHeadUrl("portrait" + std::to_string(headId));
    }
    DB::SetInt(kPortraitKey, headId);
    // The race keeps its own copy of name and portrait, so it is changed too. That copy changes
    // only in memory here and reaches the store with a later Save.
    if (CurrentData && !CurrentData->userDatas.empty()) {
        CurrentData->userDatas[0].name = name;
        CurrentData->userDatas[0].portrait = headId;
    }
}

// Asks whether the player still has to choose a name or portrait. The profile, the race's copy and
// the stored portrait must all be filled; blanks alone count as empty, and so does portrait 0.
bool StageRaceManager::IsEmptyNameOrHead() const {
    const LocalUser* user = LocalUser::Current();
    if (!user || Blank(user->NickName) || Blank(user->HeadUrl)) return true;
    if (CurrentData && !CurrentData->userDatas.empty() &&
        (Blank(CurrentData->userDatas[0].name) || CurrentData->userDatas[0].portrait == 0))
        return true;
    return UserPortrait() == 0;
}

void StageRaceManager::AnalyticsClick() const { LogBoth("StageRace_Click", "StageRace_Click"); }

void StageRaceManager::ClearOldData() {
    Drop();
    DetectActive();
}

void StageRaceManager::SyncAllRank() {
    // An automatically closed race is left out, because saving it would write its closing flags to
    // the store.
    if (!m_isActive || !CurrentData || CurrentData->IsAutoReward) return;
    // Takes the current order as the old one, so GetUserRank_Old answers with these places until
    // the next call.
    CurrentData->allRankOld = CurrentData->allRank;
    Save();
}

void StageRaceManager::SyncUserRank() {
    if (!CurrentData) return;
    CurrentData->userOldRank = CurrentData->GetUserRank(0);
    Save();
}

// Clears memory and store together; with only the memory cleared, the constructor would load the
// race again at the next run.
void StageRaceManager::Drop() {
    CurrentData.reset();
    DB::DeleteKey(kDataKey);
}

engine::OrderedJson StageRaceManager::State() const {
    engine::OrderedJson state = engine::OrderedJson::object();
    state["active"] = m_isActive;
    // Without a race the report still has all its keys, with start time 0 and an empty racer list.
    state["startTime"] = CurrentData ? CurrentData->startTime : 0;
    engine::OrderedJson racers = engine::OrderedJson::array();
    if (CurrentData) {
        for (const StageRaceUserData& r : CurrentData->userDatas)
            racers.push_back({{"id", r.id}, {"stage", r.stage}, {"final_rank", r.final_rank}, {"strategy", r.strategy}});
    }
    state["racers"] = racers;
    state["rank"] = GetUserRank(0);
    return state;
}
