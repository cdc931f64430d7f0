/*
 * Sets chosen state of the game's managers from a JSON file. Request stores the path,
 * ApplyRequested reads the file once per request, and Apply hands each top-level member to the
 * setter for the class it names. A setter builds a table of Field entries and passes it to
 * SetFields, which matches names, checks kinds and runs the entry's function. A refused field or
 * member is logged and skipped while the rest still apply, and nothing already set is rolled back.
 * The team and rank setters also switch their managers to answer from the given lists.
 */
#include "devtools/DevelopFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "account/CloudLoginManager.h"
#include "account/signin/SocialLoginManager.h"
#include "engine/json/Json.h"
#include "events/endlessrewards/EndlessRewardsManager.h"
#include "events/achievement/AchievementPointManager.h"
#include "events/battlepass/BattlePassManager.h"
#include "events/championleague/ChampionLeagueManager.h"
#include "events/collectelement/CollectElementManager.h"
#include "events/sevendayreward/SevenDayRewardManager.h"
#include "events/stagerace/StageRaceManager.h"
#include "framework/tools/text/DotNet.h"
#include "player/LocalUser.h"
#include "social/TeamManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "hud/HudManager.h"

namespace {

constexpr const char* kTag = "DevelopFixture";

using engine::Json;

// One field of a class's member: its name, whether a value has the right kind, and what it sets.
struct Field {
    // Compared with the JSON key exactly, including case. The pointer is kept without a copy, so
    // the text has to outlive the table; the callers pass literals.
    const char* name;
    // Runs before set and guards it: a set function may call get<bool>() or walk through the value
    // without testing its kind again.
    bool (*kind)(const Json&);
    const char* kindName;
    // Returns false to refuse the value, after writing the reason to the string. The reason is
    // worded to continue a sentence that starts with the field's path, such as "is below 0".
    std::function<bool(const Json&, std::string&)> set;
};

bool IsBool(const Json& j) { return j.is_boolean(); }
// A number held as floating point does not pass, so 3.0 is refused where 3 is taken. This covers
// only the kind; whether the value suits the target type is left to FitsWhole.
bool IsWhole(const Json& j) { return j.is_number_integer() || j.is_number_unsigned(); }
bool IsObject(const Json& j) { return j.is_object(); }
bool IsArray(const Json& j) { return j.is_array(); }

// Sets the fields of one class's member; each field of the wrong kind (or that its class
// refuses) is one line and skipped.
void SetFields(const std::string& where, const char* className, const Json& member, const std::vector<Field>& fields) {
    // The loop runs over the JSON, not over the table. A field the fixture leaves out is not
    // touched and keeps its present value, and fields apply in the JSON object's iteration order,
    // whatever the order of the table.
    for (auto it = member.begin(); it != member.end(); ++it) {
        const Field* field = nullptr;
        for (const Field& f : fields)
            if (it.key() == f.name) field = &f;
        // The start of each log line. A country's point given as "x" is reported as the fixture's
        // path followed by: CountryRankItem.point needs a whole number, not "x"; skipped.
        const std::string at = where + ": " + className + "." + it.key();
        if (!field) {
            GameDebug::LogError(kTag, at + " is not a field the fixture sets; skipped");
            continue;
        }
        if (!field->kind(it.value())) {
            GameDebug::LogError(kTag, at + " needs " + field->kindName + ", not " + it.value().dump() + "; skipped");
            continue;
        }
        std::string why;
        if (!field->set(it.value(), why)) GameDebug::LogError(kTag, at + " " + why + "; skipped");
    }
}

// Turns an exception from ReadValue into a false return and a reason. The value is assigned only
// after ReadValue has returned, so a refused one leaves out as it was. It serves more than
// numbers: the reward steps are read through it as a vector.
template <class T>
bool FitsWhole(const Json& j, T& out, std::string& why) {
    try {
        out = engine::json_detail::ReadValue<T>(j);
        return true;
    } catch (const std::exception& error) {
        why = std::string("is refused: ") + error.what();
        return false;
    }
}

void SetBattlePass(const std::string& where, const Json& member) {
    // May be null here: the three static fields are set without an instance, and only CurrentData
    // needs one and refuses when there is none.
    BattlePassManager* pass = BattlePassManager::Instance();
    SetFields(where, BattlePassManager::kClassName, member,
              {{"m_isActive", IsBool, "true or false",
                [](const Json& j, std::string&) {
                    BattlePassManager::m_isActive = j.get<bool>();
                    return true;
                }},
               {"lastAddExp", IsWhole, "a whole number",
                [](const Json& j, std::string& why) { return FitsWhole(j, BattlePassManager::lastAddExp, why); }},
               {"LevelUp", IsBool, "true or false",
                [](const Json& j, std::string&) {
                    BattlePassManager::LevelUp = j.get<bool>();
                    return true;
                }},
               {"CurrentData", IsObject, "an object",
                [pass, where](const Json& j, std::string& why) {
                    if (!pass) {
                        why = "has no manager to set";
                        return false;
                    }
                    // Works on a copy, so fields the fixture leaves out keep their present values
                    // and the manager gets the record only once it is complete. A bad level or
                    // paid is logged by the inner call and skipped, yet the record is still
                    // assigned and saved.
                    BattlePassData data = pass->CurrentData;
                    SetFields(where, "BattlePassManager.CurrentData", j,
                              {{"level", IsWhole, "a whole number",
                                [&data](const Json& v, std::string& w) {
                                    return FitsWhole(v, data.level, w);
                                }},
                               {"paid", IsBool, "true or false", [&data](const Json& v, std::string&) {
                                    data.paid = v.get<bool>();
                                    return true;
                                }}});
                    // Runs after the inner fields, so a level out of range is moved to the nearest
                    // end rather than refused: 0 or -4 becomes 1, and anything above kLevels
                    // becomes kLevels.
                    data.level = std::clamp(data.level, 1, BattlePassData::kLevels);
                    pass->CurrentData = data;
                    pass->CurrentData.Save();
                    return true;
                }}});
}

void SetEndlessRewards(const std::string& where, const Json& member) {
    EndlessRewardsManager* endless = EndlessRewardsManager::Instance();
    if (!endless) {
        GameDebug::LogError(kTag, where + ": " + EndlessRewardsManager::kClassName + " is not made; skipped");
        return;
    }
    // Builds the set function for a field whose manager setter takes a long long, so secondsLeft
    // and lastAdsSecondsAgo differ only in the setter given. Both pointers are captured by value
    // because the inner function is used after this one has returned.
    const auto seconds = [endless](void (EndlessRewardsManager::*set)(long long)) {
        return [endless, set](const Json& j, std::string& why) {
            long long value = 0;
            if (!FitsWhole(j, value, why)) return false;
            (endless->*set)(value);
            return true;
        };
    };
    SetFields(where, EndlessRewardsManager::kClassName, member,
              {{"m_isActive", IsBool, "true or false",
                [endless](const Json& j, std::string&) {
                    endless->m_isActive = j.get<bool>();
                    return true;
                }},
               {"m_rewards", IsArray, "a list of reward steps",
                [endless](const Json& j, std::string& why) {
                    // The list is taken whole or not at all: it is read into a local, its steps
                    // are checked, and only then is it moved into the manager. With step types 0,
                    // 2 and 3, the 3 refuses the field and the present chain stays.
                    std::vector<EndlessRewardsSettingData::RewardItem> steps;
                    if (!FitsWhole(j, steps, why)) return false;
                    for (const auto& step : steps) {
                        const int type = static_cast<int>(step.type);
                        if (type < 0 || type > 2) {
                            why = "holds a step of type " + std::to_string(type) + ", which is not 0, 1 or 2";
                            return false;
                        }
                    }
                    endless->SetFixtureChain(std::move(steps));
                    return true;
                }},
               {"secondsLeft", IsWhole, "a whole number", seconds(&EndlessRewardsManager::SetSecondsLeft)},
               {"adsInterval", IsWhole, "a whole number",
                [endless](const Json& j, std::string& why) { return FitsWhole(j, endless->settingData.adsInterval, why); }},
               {"lastAdsSecondsAgo", IsWhole, "a whole number", seconds(&EndlessRewardsManager::SetLastAdsSecondsAgo)}});
}

// A field that sets a flag of the class's instance.
template <class T>
Field Flag(const char* name, T* manager, bool T::*flag) {
    // For flags that are instance members; BattlePassManager and CollectElementManager have a
    // static m_isActive and write it in their own tables. The manager is used without a null test,
    // so callers must have checked it first, as they do after Made.
    return {name, IsBool, "true or false", [manager, flag](const Json& j, std::string&) {
                manager->*flag = j.get<bool>();
                return true;
            }};
}

// Fetches a manager for a setter and logs one line when there is none. On null the setter must
// return at once, which skips the class's whole member, fields set through static calls included.
// T has to offer Instance() and kClassName.
template <class T>
T* Made(const std::string& where) {
    T* manager = T::Instance();
    if (!manager) GameDebug::LogError(kTag, where + ": " + T::kClassName + " is not made; skipped");
    return manager;
}

void SetStageRace(const std::string& where, const Json& member) {
    StageRaceManager* race = Made<StageRaceManager>(where);
    if (!race) return;
    // "CurrentData" is a race record as the store keeps it, read and checked as a stored one is,
    // and saved; "m_isActive" holds until the next detection, which reads the clock and network.
    SetFields(where, StageRaceManager::kClassName, member,
              {Flag("m_isActive", race, &StageRaceManager::m_isActive),
               {"CurrentData", IsObject, "a race record",
                [race](const Json& j, std::string& why) {
                    // FromJson takes text, so the object is written back out to be parsed again. A
                    // record it refuses is neither assigned nor saved, and the reason is left in
                    // why.
                    auto data = StageRaceManager::StageRaceData::FromJson(j.dump(), why);
                    if (!data) return false;
                    race->CurrentData = std::move(data);
                    // Saved through the manager's member because data was moved from on the line
                    // before.
                    race->CurrentData->Save();
                    return true;
                }}});
}

void SetChampionLeague(const std::string& where, const Json& member) {
    ChampionLeagueManager* league = Made<ChampionLeagueManager>(where);
    if (!league) return;
    // The league's numbers go through its setters, so they are stored as play stores them.
    const auto whole = [league](const char* name, void (ChampionLeagueManager::*set)(int)) {
        // The setter's type, void taking one int, also picks that form where the name has other
        // overloads. The JSON keys are member names such as m_cupCount, while the value goes
        // through the setter, here CupCount.
        return Field{name, IsWhole, "a whole number", [league, set](const Json& j, std::string& why) {
                         int value = 0;
                         if (!FitsWhole(j, value, why)) return false;
                         (league->*set)(value);
                         return true;
                     }};
    };
    SetFields(where, ChampionLeagueManager::kClassName, member,
              {Flag("m_isActive", league, &ChampionLeagueManager::m_isActive),
               whole("m_currentStage", &ChampionLeagueManager::CurrentStage),
               whole("m_personalRoundStage", &ChampionLeagueManager::PersonalRoundStage),
               whole("m_cupCount", &ChampionLeagueManager::CupCount)});
}

// The collect element event's record of the current window ("CurrentData", stored as the game
// stores it) and whether the event runs.
void SetCollectElement(const std::string& where, const Json& member) {
    CollectElementManager* collect = Made<CollectElementManager>(where);
    if (!collect) return;
    // Negative values are refused, not clamped as a battle pass level is: -1 logs "is below 0" and
    // the field keeps its value, while 0 is accepted. The value is not compared with the record.
    const auto shown = [collect](const char* name, int CollectElementManager::*field) {
        return Field{name, IsWhole, "a whole number of 0 or more", [collect, field](const Json& j, std::string& why) {
                         int value = 0;
                         if (!FitsWhole(j, value, why)) return false;
                         if (value < 0) {
                             why = "is below 0";
                             return false;
                         }
                         collect->*field = value;
                         return true;
                     }};
    };
    SetFields(where, CollectElementManager::kClassName, member,
              {{"m_isActive", IsBool, "true or false",
                [](const Json& j, std::string&) {
                    CollectElementManager::m_isActive = j.get<bool>();
                    return true;
                }},
               {"CurrentData", IsObject, "an object",
                [collect](const Json& j, std::string& why) {
                    // Parsed into a local and checked before the manager is touched, so a record
                    // that does not parse, or whose type is neither 0 nor 1, is not assigned and
                    // not saved.
                    CollectElementManager::CollectElementData record;
                    std::string error;
                    if (!engine::ParseRecord(j.dump(), record, &error)) {
                        why = "does not read as the record (" + error + ")";
                        return false;
                    }
                    if (record.type != 0 && record.type != 1) {
                        why = "has the type " + std::to_string(record.type) + ", neither 0 nor 1";
                        return false;
                    }
                    collect->CurrentData = record;
                    record.Save();
                    // Called once the new record is in place. The last-shown fields below need to
                    // be applied after it, and which comes first is decided by the JSON object's
                    // iteration order, not by this table.
                    collect->SyncShowToCurrent();
                    return true;
                }},
               // What the title last showed, read after "CurrentData": set below the record, the
               // map's post-game chain plays the title's progress from there.
               shown("lastShowLevel", &CollectElementManager::lastShowLevel),
               shown("lastShowExp", &CollectElementManager::lastShowExp),
               shown("lastElementCount", &CollectElementManager::lastElementCount)});
}

void SetSevenDayReward(const std::string& where, const Json& member) {
    // The claimed days and the open claim are the event's stored record; the map's detection
    // derives the activity from them (and from the stage and switch), so a set flag holds only
    // until the next map entry.
    SevenDayRewardManager* days = Made<SevenDayRewardManager>(where);
    if (!days) return;
    SetFields(where, SevenDayRewardManager::kClassName, member,
              {Flag("m_isActive", days, &SevenDayRewardManager::m_isActive),
               {"progress", IsWhole, "a whole number from 0 to 7",
                [](const Json& j, std::string& why) {
                    int progress = 0;
                    if (!FitsWhole(j, progress, why)) return false;
                    // Both ends are allowed: 0 and kDays pass, -1 and kDays + 1 do not. The 7 in
                    // the two texts is written out by hand, so they have to be changed together
                    // with kDays.
                    if (progress < 0 || progress > SevenDayRewardManager::kDays) {
                        why = "is outside 0 to 7";
                        return false;
                    }
                    SevenDayRewardManager::CurProgress(progress);
                    return true;
                }},
               {"canCollect", IsBool, "true or false", [](const Json& j, std::string&) {
                    SevenDayRewardManager::CanCollect(j.get<bool>());
                    return true;
                }}});
}

void SetAchievementPoint(const std::string& where, const Json& member) {
    AchievementPointManager* points = Made<AchievementPointManager>(where);
    if (!points) return;
    using Type = AchievementPointManager::AchievementType;
    // Ties the names a fixture may use to the enum, so the JSON holds words and not enum numbers.
    // A kind without a row here cannot be set from a fixture.
    static const std::pair<const char*, Type> kinds[] = {{"PassStage", Type::PassStage}, {"WatchAdsV", Type::WatchAdsV},
                                                         {"BattlePass", Type::BattlePass}, {"Subscribe", Type::Subscribe},
                                                         {"Purchase", Type::Purchase},   {"RoomFinish", Type::RoomFinish},
                                                         {"Dev", Type::Dev}};
    SetFields(where, AchievementPointManager::kClassName, member,
              {Flag("m_isActive", points, &AchievementPointManager::m_isActive),
               {"waittingShowPoint", IsObject, "an object of points by kind",
                [points](const Json& j, std::string& why) {
                    // Replaces the waiting points rather than adding to them: {"PassStage": 3,
                    // "Dev": 1} leaves exactly these two kinds waiting, and an empty object clears
                    // them. One unknown kind or refused count refuses the whole object.
                    std::map<Type, int> waiting;
                    for (auto it = j.begin(); it != j.end(); ++it) {
                        const Type* type = nullptr;
                        // Bound by reference so that &kind points into the static table and stays
                        // valid after the loop; the address of a copy would not.
                        for (const auto& [name, kind] : kinds)
                            if (it.key() == name) type = &kind;
                        if (!type || !IsWhole(it.value())) {
                            why = "holds \"" + it.key() + "\": " + it.value().dump() + ", which is not a kind with a whole count";
                            return false;
                        }
                        // The index creates the entry before the count is read. On a refusal that
                        // does not matter, because the local map is dropped.
                        if (!FitsWhole(it.value(), waiting[*type], why)) return false;
                    }
                    points->waittingShowPoint = std::move(waiting);
                    return true;
                }}});
}

// The won level's stash that the map HUD's post-game chain flies in.
void SetHudStash(const std::string& where, const Json& member) {
    // Takes one of HudManager's static counters by reference and returns a set function that
    // writes to it, so no HUD instance is needed. Zero is accepted; a negative count is refused
    // and leaves the counter as it was.
    auto stash = [](int& field) {
        return [&field](const Json& v, std::string& why) {
            int value = 0;
            if (!FitsWhole(v, value, why)) return false;
            if (value < 0) {
                why = "is below 0";
                return false;
            }
            field = value;
            return true;
        };
    };
    SetFields(where, "HudManager", member,
              {{"gameWinDiamond", IsWhole, "a whole number", stash(HudManager::gameWinDiamond)},
               {"gameWinCoin", IsWhole, "a whole number", stash(HudManager::gameWinCoin)}});
}

// ---- Teams and leaderboards --------------------------------------------------------------------

bool IsText(const Json& j) { return j.is_string(); }
// Used by RowTime, which tells the two forms apart again when it stores the value.
bool IsTextOrWhole(const Json& j) { return j.is_string() || IsWhole(j); }

// Holds a reference to out, not a copy, so out has to live until SetFields has run; the tables are
// built in the same call that runs them. The same holds for BoolField and IntField.
Field TextField(const char* name, std::string& out) {
    return {name, IsText, "a text", [&out](const Json& j, std::string&) {
                out = j.get<std::string>();
                return true;
            }};
}
Field BoolField(const char* name, bool& out) {
    return {name, IsBool, "true or false", [&out](const Json& j, std::string&) {
                out = j.get<bool>();
                return true;
            }};
}
// Unlike texts and flags, a whole number can still be refused after its kind check, so this goes
// through FitsWhole and passes on the reason.
Field IntField(const char* name, int& out) {
    return {name, IsWhole, "a whole number", [&out](const Json& j, std::string& why) { return FitsWhole(j, out, why); }};
}
// The id is written through SetItem like the other keys of a row. A record without "_id" is still
// kept, with no id set by the fixture.
Field IdField(CloudObject& record) {
    return {"_id", IsText, "a text", [&record](const Json& j, std::string&) {
                record.SetItem("_id", j.get<std::string>());
                return true;
            }};
}

// A row field kept as the row holds it: its key in the record's client copy.
Field RowText(CloudObject& row, const char* key) {
    // One text serves as both the JSON name and the row's key, so the two cannot differ.
    return {key, IsText, "a text", [&row, key](const Json& j, std::string&) {
                row.SetItem(key, j.get<std::string>());
                return true;
            }};
}
Field RowWhole(CloudObject& row, const char* key) {
    return {key, IsWhole, "a whole number", [&row, key](const Json& j, std::string& why) {
                long long value = 0;
                if (!FitsWhole(j, value, why)) return false;
                row.SetItem(key, value);
                return true;
            }};
}
Field RowFlag(CloudObject& row, const char* key) {
    return {key, IsBool, "true or false", [&row, key](const Json& j, std::string&) {
                row.SetItem(key, j.get<bool>());
                return true;
            }};
}
// "_created" and "_modified" are milliseconds since the epoch, or a date text (ISO 8601, UTC
// unless it says).
Field RowTime(CloudObject& row, const char* key) {
    return {key, IsTextOrWhole, "milliseconds or a date text", [&row, key](const Json& v, std::string& why) {
                if (v.is_string()) {
                    const auto date = ParseInvariantDate(v.get<std::string>());
                    if (!date) {
                        why = "is no date";
                        return false;
                    }
                    // Ticks are 100 nanoseconds each, 10,000 to the millisecond. For
                    // 1970-01-02T00:00:00Z the difference is 864,000,000,000 ticks, which gives
                    // 86,400,000; a rest smaller than a millisecond is dropped. Both branches thus
                    // leave the same unit in the row.
                    row.SetItem(key, (date->Ticks - DateTime::UnixEpochTicks) / DateTime::TicksPerMillisecond);
                    return true;
                }
                long long ms = 0;
                if (!FitsWhole(v, ms, why)) return false;
                row.SetItem(key, ms);
                return true;
            }};
}

// Builds a row from one JSON object and returns it even when fields are missing or refused; those
// keys are simply not set by the fixture.
std::shared_ptr<TeamInfo> ReadTeam(const std::string& where, const Json& j) {
    auto t = std::make_shared<TeamInfo>();
    // The Row helpers take the base class, so one set of them serves teams, members and both kinds
    // of message.
    CloudObject& r = *t;
    SetFields(where, "TeamInfo", j,
              {IdField(r), RowText(r, "teamLogo"), RowText(r, "teamName"), RowText(r, "description"), RowFlag(r, "teamType"),
               RowWhole(r, "requiredLevel"), RowWhole(r, "memberCount"), RowWhole(r, "teamScore"), RowWhole(r, "activity"),
               RowWhole(r, "language"), RowTime(r, "_created"), RowTime(r, "_modified")});
    return t;
}

// Used for the player's own membership as well as for the team's list, so both accept the same
// keys. The team's name and logo are set on the member's row as given, not looked up from the
// team.
std::shared_ptr<TeamMember> ReadMember(const std::string& where, const Json& j) {
    auto m = std::make_shared<TeamMember>();
    CloudObject& r = *m;
    SetFields(where, "TeamMember", j,
              {IdField(r), RowText(r, "teamId"), RowText(r, "userId"), RowText(r, "userName"), RowWhole(r, "userLevel"),
               RowWhole(r, "helpTimes"), RowFlag(r, "hasTicket"), RowWhole(r, "memberType"), RowWhole(r, "language"),
               RowText(r, "userHead"), RowText(r, "teamName"), RowText(r, "teamLogo"), RowWhole(r, "achievementPoint"),
               RowTime(r, "_created"), RowTime(r, "_modified")});
    return m;
}

// Any "messageType" number is kept: the views and checks read only the kinds they know.
std::shared_ptr<TeamMessage> ReadMessage(const std::string& where, const Json& j) {
    auto m = std::make_shared<TeamMessage>();
    CloudObject& r = *m;
    SetFields(where, "TeamMessage", j,
              {IdField(r), RowTime(r, "_created"), RowTime(r, "_modified"), RowText(r, "teamId"), RowText(r, "userId"),
               RowText(r, "userName"), RowWhole(r, "messageType"), RowText(r, "content"), RowText(r, "fromMessage")});
    return m;
}

// Takes no "_modified", unlike the team, member and team message rows: in a personal message it is
// logged as an unknown field. An addressee left out is not filled in here, whereas a lives message
// given only by id gets one in SetTeams.
std::shared_ptr<PersonalMessage> ReadPersonal(const std::string& where, const Json& j) {
    auto m = std::make_shared<PersonalMessage>();
    CloudObject& r = *m;
    SetFields(where, "PersonalMessage", j,
              {IdField(r), RowTime(r, "_created"), RowText(r, "userId"), RowText(r, "userName"), RowText(r, "addressee"),
               RowWhole(r, "messageType"), RowText(r, "content"), RowText(r, "fromMessage")});
    return m;
}

std::shared_ptr<RankPlayerData> ReadPlayer(const std::string& where, const Json& j) {
    // A leaderboard row is a cloud record: its fields are taken as the fixture gives them, each
    // checked for its kind as a fetched row's would be read.
    auto p = std::make_shared<RankPlayerData>();
    // Collected in locals because the row is filled through its own setters. These starting values
    // are what a left-out or refused field ends up as: {"userId": "a", "userLevel": 5} gives a row
    // with 0 achievement points, no ticket and an empty team name.
    std::string userId, userName, teamName, teamLogo, countryCode, teamId;
    int userLevel = 0, achievementPoint = 0;
    bool hasTicket = false;
    SetFields(where, "RankPlayerData", j,
              {TextField("userId", userId), TextField("userName", userName), IntField("userLevel", userLevel),
               BoolField("hasTicket", hasTicket), TextField("teamName", teamName), TextField("teamLogo", teamLogo),
               IntField("achievementPoint", achievementPoint), TextField("countryCode", countryCode),
               TextField("teamId", teamId)});
    p->userId(userId);
    p->userName(userName);
    p->userLevel(userLevel);
    p->hasTicket(hasTicket);
    p->teamName(teamName);
    p->teamLogo(teamLogo);
    p->achievementPoint(achievementPoint);
    p->countryCode(countryCode);
    // An empty id is not written, so for a player without a team the fixture leaves teamId unset
    // rather than setting it to an empty text.
    if (!teamId.empty()) p->teamId(teamId);
    return p;
}

CountryRankItem ReadCountry(const std::string& where, const Json& j) {
    CountryRankItem c;
    SetFields(where, "CountryRankItem", j, {IntField("point", c.point), TextField("code", c.code)});
    return c;
}

// A list of records: each entry must be an object; others are one line each and skipped.
template <class T, class Read>
Field ListField(const char* name, const std::string& where, std::vector<T>& out, Read read) {
    // The name and the path are copied into the function, while out refers to the manager's own
    // list, so the entries land there directly.
    return {name, IsArray, "a list of records", [name, where, &out, read](const Json& j, std::string&) {
                // The list is replaced, not extended, and an empty one clears it. Bad entries cost
                // only themselves: two objects with a 5 between them give two records.
                out.clear();
                for (const Json& e : j) {
                    if (!e.is_object()) {
                        GameDebug::LogError(kTag, where + ": an entry of " + name + " is not an object; skipped");
                        continue;
                    }
                    out.push_back(read(where, e));
                }
                return true;
            }};
}

template <class T, class Read>
Field RecordField(const char* name, const std::string& where, std::shared_ptr<T>& out, Read read) {
    // Leaving the field out and giving null differ: the first keeps the present record, the second
    // clears the pointer. The kind check must capture nothing, since it is stored as a plain
    // function pointer.
    return {name, [](const Json& j) { return j.is_object() || j.is_null(); }, "a record or null",
            [where, &out, read](const Json& j, std::string&) {
                out = j.is_null() ? nullptr : read(where, j);
                return true;
            }};
}

void SetTeams(const std::string& where, const Json& member) {
    TeamManager* teams = TeamManager::Instance();
    if (!teams) {
        GameDebug::LogError(kTag, where + ": " + TeamManager::kClassName + " is not made; skipped");
        return;
    }
    // May be null; only teamId needs the profile, and the other fields apply without it.
    LocalUser* user = LocalUser::Current();
    // Three names differ from the members they set: knownTeams fills localTeams, requestFails sets
    // localFailure and joinRewardWaiting sets hasJoinReward.
    SetFields(where, TeamManager::kClassName, member,
              {BoolField("isActive", teams->isActive),
               {"noNetwork", IsBool, "true or false",
                [teams](const Json& j, std::string&) {
                    teams->noNetwork = j.get<bool>();
                    return true;
                }},
               // The player's team id as the profile holds it (the team page reads it).
               {"teamId", IsText, "a text",
                [user](const Json& j, std::string& why) {
                    if (!user) {
                        why = "has no profile to set";
                        return false;
                    }
                    user->teamId = j.get<std::string>();
                    return true;
                }},
               RecordField("currentTeam", where, teams->currentTeam, ReadTeam),
               RecordField("currentMember", where, teams->currentMember, ReadMember),
               ListField("teamMembers", where, teams->teamMembers, ReadMember),
               ListField("receiveTeamMessages", where, teams->receiveTeamMessages, ReadMessage),
               ListField("sendTeamMessages", where, teams->sendTeamMessages, ReadMessage),
               // A lives message is an object, or the id of a life given to the player.
               {"receiveLivesMessages", IsArray, "a list of messages or message ids",
                [teams, where](const Json& j, std::string& why) {
                    // Built aside and moved in at the end, so a single entry of another kind, such
                    // as a number, refuses the whole list and the present messages stay.
                    // ListField, in contrast, drops only the bad entry.
                    std::vector<PersonalMessage::Ptr> list;
                    for (const Json& e : j) {
                        if (e.is_object()) {
                            list.push_back(ReadPersonal(where, e));
                        } else if (e.is_string()) {
                            // A bare id is short for a GiveLives message to the current account.
                            // Account() is read at this moment, so it matters whether a login
                            // member of the same fixture has been applied yet.
                            auto m = std::make_shared<PersonalMessage>();
                            m->SetId(e.get<std::string>());
                            m->addressee(CloudLoginManager::Account());
                            m->messageType(PersonalMessageType::GiveLives);
                            list.push_back(m);
                        } else {
                            why = "holds an entry that is neither a message nor an id";
                            return false;
                        }
                    }
                    teams->receiveLivesMessages = std::move(list);
                    return true;
                }},
               ListField("receiveBlackListMessages", where, teams->receiveBlackListMessages, ReadPersonal),
               ListField("sendPersonalMessages", where, teams->sendPersonalMessages, ReadPersonal),
               ListField("joinTeams", where, teams->joinTeams, ReadTeam),
               ListField("searchTeams", where, teams->searchTeams, ReadTeam),
               // The teams that searches and the joinable list read in this run.
               ListField("knownTeams", where, teams->localTeams, ReadTeam),
               BoolField("requestFails", teams->localFailure),
               BoolField("joinRewardWaiting", teams->hasJoinReward)});
    // The fixture's lists stand for the service: every fetch answers from them.
    teams->SetLocalSource(true);
}

void SetRanks(const std::string& where, const Json& member) {
    RankManager* ranks = RankManager::Instance();
    if (!ranks) {
        GameDebug::LogError(kTag, where + ": " + RankManager::kClassName + " is not made; skipped");
        return;
    }
    // The switch below is thrown before any field is read, so an empty member is enough to make
    // the fetches answer from the lists as they stand.
    RankManager& r = *ranks;
    // The lists stand for the server's rows: the manager's fetches answer from them.
    r.answerFromLists = true;
    // Lists and orders are set separately and not compared, so an order need not match the
    // player's place in the list. countryWorldRank holds country entries, while countryLocalRank
    // holds players.
    SetFields(where, RankManager::kClassName, member,
              {BoolField("isActive", r.isActive), ListField("teamWorldRank", where, r.teamWorldRank, ReadTeam),
               ListField("teamLocalRank", where, r.teamLocalRank, ReadTeam),
               ListField("playerWorldRank", where, r.playerWorldRank, ReadPlayer),
               ListField("playerLocalRank", where, r.playerLocalRank, ReadPlayer),
               ListField("playerCityRank", where, r.playerCityRank, ReadPlayer),
               ListField("countryWorldRank", where, r.countryWorldRank, ReadCountry),
               ListField("countryLocalRank", where, r.countryLocalRank, ReadPlayer),
               IntField("teamWorldOrder", r.teamWorldOrder), IntField("teamLocalOrder", r.teamLocalOrder),
               IntField("playerWorldOrder", r.playerWorldOrder), IntField("playerLocalOrder", r.playerLocalOrder),
               IntField("playerCityOrder", r.playerCityOrder), IntField("countryWorldOrder", r.countryWorldOrder),
               IntField("countryLocalOrder", r.countryLocalOrder),
               RecordField("currentUser", where, r.currentUser, ReadPlayer)});
}

// The sign-in's answer in place of the platform's: every sign-in ends with it on the next frame.
void SetSocialLogin(const std::string& where, const Json& member) {
    // The answer is set through a static call, so no manager instance is needed. A member without
    // LoginAnswer changes nothing.
    SetFields(where, SocialLoginManager::kClassName, member,
              {{"LoginAnswer", IsBool, "true or false", [](const Json& j, std::string&) {
                    SocialLoginManager::SetLoginAnswer(j.get<bool>());
                    return true;
                }}});
}

// The device's cloud account in place of a login: the run counts as logged in to it, with no
// request sent and uploads only counted.
void SetCloudLogin(const std::string& where, const Json& member) {
    SetFields(where, CloudLoginManager::kClassName, member,
              {{"Account", IsText, "a text", [](const Json& j, std::string& why) {
                    const std::string account = j.get<std::string>();
                    // Each byte is cast to unsigned first because char may be signed: the UTF-8
                    // byte 0xC3 would otherwise count as -61 and fall below 0x20. With the cast,
                    // non-ASCII text passes.
                    const bool printable = std::all_of(account.begin(), account.end(), [](char c) {
                        return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
                    });
                    // Finding no character other than a space covers both an empty text and one of
                    // spaces alone. A text with spaces around it passes and is used as given,
                    // untrimmed.
                    if (account.find_first_not_of(' ') == std::string::npos || !printable) {
                        why = "is blank or holds control characters";
                        return false;
                    }
                    CloudLoginManager* login = CloudLoginManager::Instance();
                    // Tested after the text, so an unusable account is reported as such even when
                    // there is no manager.
                    if (!login) {
                        why = "has no login manager to set";
                        return false;
                    }
                    login->UseFixtureAccount(account);
                    return true;
                }}});
}

}  // namespace

// Only records the path; the file is opened by ApplyRequested. Clearing s_applied means that
// asking for the same path again applies it again, while an empty path leaves nothing to apply.
void DevelopFixture::Request(std::string path) {
    s_requested = std::move(path);
    s_applied = false;
}

void DevelopFixture::ApplyRequested() {
    if (s_applied || s_requested.empty()) return;
    // Set before the file is read, so a missing or broken fixture is reported once and not again
    // on later calls; another try takes a new Request.
    s_applied = true;
    std::error_code folderError;
    std::ifstream in(s_requested, std::ios::binary);
    // The stream test alone would not do: on some platforms, Linux among them, a directory can be
    // opened as a stream and fails only when read. The error_code form keeps is_directory from
    // throwing on a path that does not exist, and !in then catches that case.
    if (std::filesystem::is_directory(s_requested, folderError) || !in) {
        GameDebug::LogError(kTag, "the fixture " + s_requested + " cannot be read; it sets nothing");
        return;
    }
    std::stringstream text;
    // Copies the whole file in one go. An empty file puts nothing into text, and Apply then
    // reports it as not being a JSON object.
    text << in.rdbuf();
    // Traced even when some members were skipped, since Apply refuses only a text that is not a
    // JSON object.
    if (Apply(text.str(), s_requested)) GameDebug::DebugTrace(kTag, "applied " + s_requested);
}

// Returns false only when the text as a whole cannot be used; skipped members do not change the
// result, so {} returns true. The where argument only labels log lines and is not opened as a
// path.
bool DevelopFixture::Apply(const std::string& text, const std::string& where) {
    std::string error;
    const std::optional<Json> json = engine::ParseJson(text, &error);
    if (!json || !json->is_object()) {
        // Tells the two causes apart: text that does not parse shows the parser's error, while a
        // valid value of another kind shows its type, so 5 is reported as "a number".
        GameDebug::LogError(kTag, "the fixture " + where + " is not a JSON object (" +
                                      (json ? std::string("a ") + json->type_name() : error) + "); it sets nothing");
        return false;
    }
    // Members are applied in the object's iteration order, which matters where one setter reads
    // state that another may set, as the lives messages do with the account.
    for (auto it = json->begin(); it != json->end(); ++it) {
        // Tested before the names, so a setter can rely on getting an object to walk through,
        // possibly an empty one.
        if (!it.value().is_object()) {
            GameDebug::LogError(kTag, where + ": " + it.key() + " needs an object of fields; skipped");
        } else if (it.key() == BattlePassManager::kClassName) {
            SetBattlePass(where, it.value());
        } else if (it.key() == EndlessRewardsManager::kClassName) {
            SetEndlessRewards(where, it.value());
        } else if (it.key() == CloudLoginManager::kClassName) {
            SetCloudLogin(where, it.value());
        } else if (it.key() == SocialLoginManager::kClassName) {
            SetSocialLogin(where, it.value());
        } else if (it.key() == TeamManager::kClassName) {
            SetTeams(where, it.value());
        } else if (it.key() == RankManager::kClassName) {
            SetRanks(where, it.value());
        } else if (it.key() == "HudManager") {
            // Compared as a literal, unlike the other class names here; SetHudStash repeats it for
            // its log lines.
            SetHudStash(where, it.value());
        } else if (it.key() == StageRaceManager::kClassName) {
            SetStageRace(where, it.value());
        } else if (it.key() == ChampionLeagueManager::kClassName) {
            SetChampionLeague(where, it.value());
        } else if (it.key() == SevenDayRewardManager::kClassName) {
            SetSevenDayReward(where, it.value());
        } else if (it.key() == AchievementPointManager::kClassName) {
            SetAchievementPoint(where, it.value());
        } else if (it.key() == CollectElementManager::kClassName) {
            SetCollectElement(where, it.value());
        } else {
            // The comparisons are exact, so a name that differs only in case ends up here too. A
            // new class needs its own branch above as well as a setter.
            GameDebug::LogError(kTag, where + ": " + it.key() + " names no class the fixture sets; skipped");
        }
    }
    return true;
}
