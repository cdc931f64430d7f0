/*
 * Supplies the converters for profile fields that need more than a plain larger, smaller or copy
 * merge. The constructor registers a pair per record key with the sync manager, whose passes then
 * call them with the key alone; each converter reads the server side through ServerInt or
 * ServerText and the local side from DB or LocalUser. Downward converters mostly fill gaps or
 * raise progress, and upward ones write through SetServer. The destructor takes the pairs out
 * again. The login manager should exist before the adapter is made, or the upload after a download
 * is not hooked up.
 */
#include "account/AccountLink.h"
#include "account/CloudLoginManager.h"
#include "account/CloudSyncManager.h"
#include "economy/GameUserItemManager.h"
#include "framework/data/DB.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/tools/logging/GameDebug.h"
#include "player/LocalUser.h"
#include "services/AdsAdapter.h"
#include "services/WrenfoldPlugin.h"

#include <algorithm>
#include <stdexcept>

namespace {

using J = engine::OrderedJson;

// True for an empty text as well as for one of white space only.
bool Blank(const std::string& text) { return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }

// The record the converters work on: the logged-in player's.
CloudUser* Server() {
    CloudLoginManager* login = CloudLoginManager::Instance();
    return login ? &login->CurrentUser() : nullptr;
}

// Without a login manager the server side reads as 0, or as an empty text in ServerText, which the
// converters below mostly treat as nothing to take.
int ServerInt(const std::string& key) {
    CloudUser* server = Server();
    return server ? server->Get<int>(key) : 0;
}

std::string ServerText(const std::string& key) {
    CloudUser* server = Server();
    return server ? server->Get<std::string>(key) : std::string();
}

// Does nothing when there is no login manager.
void SetServer(const std::string& key, J value) {
    if (CloudUser* server = Server()) server->SetItem(key, std::move(value));
}

// The local pass record as the device stores it.
struct LocalPass {
    int id = 0;
    int level = 1;
    int exp = 0;
    bool paid = false;
    std::vector<int> rewards = std::vector<int>(30, 0);

    // The parse call is told not to throw, so broken JSON gives a value that is not an object and
    // ends in false. A member of the wrong type throws in value() and is caught, but members read
    // before it are already in out, so a caller must not use out after false.
    static bool Parse(const std::string& text, LocalPass& out) {
        if (text.empty()) return false;
        J j = J::parse(text, nullptr, false);
        if (!j.is_object()) return false;
        try {
            out.id = j.value("id", 0);
            out.level = j.value("level", 1);
            out.exp = j.value("exp", 0);
            out.paid = j.value("paid", false);
            // A missing list keeps the 30 zeros of the default.
            if (auto it = j.find("getRewards"); it != j.end() && it->is_array()) out.rewards = it->get<std::vector<int>>();
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }
    std::string ToJson() const {
        J j = J::object();
        // The pass manager's record, its fields in their declared order.
        j["id"] = id;
        j["paid"] = paid;
        j["exp"] = exp;
        j["level"] = level;
        j["getRewards"] = rewards;
        return j.dump();
    }
};

// Joins two claim states so that neither side's claim is lost: 0 and 2 give 2, 1 and 2 give 3, and
// 3 with 1 stays 3. For the states 0 to 3 this equals a bitwise or.
int MergeFlag(int b, int c) {
    if (b == c) return b;
    if (b != 0 && c != 0) return 3;
    return std::max(b, c);
}

}  // namespace

// Reads into a separate record and moves it over at the end, so out is untouched when the result
// is false. A member "r" that is not a list fails the record, while an absent one keeps the
// default.
bool CloudBattlePass::Parse(std::string_view text, CloudBattlePass& out) {
    if (text.empty()) return false;
    J j = J::parse(text, nullptr, false);
    if (!j.is_object()) return false;
    try {
        CloudBattlePass d;
        d.i = j.value("i", 0);
        d.l = j.value("l", 1);
        d.e = j.value("e", 0);
        d.p = j.value("p", 0);
        if (auto it = j.find("r"); it != j.end()) {
            if (!it->is_array()) return false;
            d.r = it->get<std::vector<int>>();
        }
        out = std::move(d);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

std::string CloudBattlePass::ToJson() const {
    J j = J::object();
    j["i"] = i;
    j["p"] = p;
    j["e"] = e;
    j["r"] = r;
    j["l"] = l;
    return j.dump();
}

// The higher level brings its own experience along, since experience is only comparable within one
// level: level 5 with 80 merged with level 6 with 10 gives level 6 with 10. At equal levels the
// larger experience stays. The pass ids are not compared here, so the caller must have matched
// them. Claim states beyond the shorter list stay as they are.
void CloudBattlePass::MergeFrom(const CloudBattlePass& s) {
    if (l < s.l) {
        l = s.l;
        e = s.e;
    } else if (l == s.l) {
        e = std::max(e, s.e);
    }
    p = std::max(p, s.p);
    for (std::size_t k = 0; k < s.r.size() && k < r.size(); ++k) r[k] = MergeFlag(r[k], s.r[k]);
}

// Three rooms to a group, rounded up: 10 rooms give 3 + 1 = 4 groups, and 40 rooms would give 14
// but are held at 11.
int HollowtopSyncAdapter::RoomGroupCount(int maxRoomCount) {
    if (maxRoomCount <= 0) return 0;
    // The profile declares the fields "RoomGroup1" to "RoomGroup11": the first 33 rooms travel.
    return std::min(11, maxRoomCount / 3 + (maxRoomCount % 3 > 0 ? 1 : 0));
}

// The key is noted in m_converters so that the destructor knows what to remove.
void HollowtopSyncAdapter::Register(const std::string& key, CloudSyncManager::Converter toClient,
                                    CloudSyncManager::Converter toCloud) {
    m_converters.push_back(key);
    if (CloudSyncManager* sync = CloudSyncManager::Instance())
        sync->AddCustomerSyncMethod(key, std::move(toClient), std::move(toCloud));
}

HollowtopSyncAdapter::HollowtopSyncAdapter() {
    // Every completed server-to-local sync arms an upload of the merged record.
    if (CloudLoginManager* login = CloudLoginManager::Instance()) {
        // The handler captures nothing and looks the login manager up again when it runs, so it
        // depends neither on this adapter nor on the pointer found here.
        login->OnDownloadDataFromServer.push_back([] {
            if (CloudLoginManager* l = CloudLoginManager::Instance()) l->UploadUserData(nullptr, nullptr);
        });
    }
    // The login manager hands the sync manager its current record before each pass.
    CloudSyncManager::GetOrCreate();

    // The stage only rises, in both directions. A server stage above the released total is cut to
    // it and compared again: with local 40, server 120 and total 100 the player gets 100, but with
    // local 100 nothing changes. A total of 0 or less means no cut.
    Register(
        "AvailabeStage",
        [](const std::string& key) {
            const int local = DB::GetInt("AvailabeStage", 1);
            int server = ServerInt(key);
            if (local < server) {
                const int total = HollowtopSettingData::InstanceOrDefault().TotalStageCount();
                if (total > 0 && server > total) server = total;
                if (server > local) LocalUser::Current()->SetAvailabeStage(server);
            }
        },
        [](const std::string& key) {
            const int local = DB::GetInt("AvailabeStage", 1);
            if (ServerInt(key) < local) SetServer(key, local);
        });
    // A mark on either side is enough, as the larger of the two is tested. The local store uses
    // the key "RemoveAD", the record "RemoveADS".
    Register(
        "RemoveADS",
        [](const std::string& key) {
            if (std::max(DB::GetInt("RemoveAD", 0), ServerInt(key)) == 1) WrenfoldPlugin::Ads().TagPurchase();
        },
        [](const std::string& key) {
            const int local = DB::GetInt("RemoveAD", 0);
            if (ServerInt(key) < local) SetServer(key, local);
        });
    // The server's text only fills a blank local one, so a picture set on this device is not
    // replaced. HeadFrame and TeamId follow the same rule.
    Register(
        "HeadUrl",
        [](const std::string& key) {
            const std::string server = ServerText(key);
            if (Blank(LocalUser::Current()->HeadUrl) && !Blank(server)) LocalUser::Current()->SetHeadUrl(server);
        },
        [](const std::string& key) { SetServer(key, DB::GetString("HeadUrl", "")); });
    Register(
        "HeadFrame",
        [](const std::string& key) {
            const std::string server = ServerText(key);
            if (Blank(LocalUser::Current()->HeadFrame) && !Blank(server)) LocalUser::Current()->SetHeadFrame(server);
        },
        [](const std::string& key) { SetServer(key, DB::GetString("HeadFrame", "")); });
    // A name that contains "User" is treated like a blank one: "User123" gives way to the server's
    // name on the way down and is not sent on the way up.
    Register(
        "DisplayName",
        [](const std::string& key) {
            const std::string server = ServerText(key);
            const std::string& local = LocalUser::Current()->NickName;
            if ((Blank(local) || local.find("User") != std::string::npos) && !Blank(server))
                LocalUser::Current()->SetNickName(server);
        },
        [](const std::string& key) {
            const std::string local = DB::GetString("DisplayName", "");
            if (!Blank(local) && local.find("User") == std::string::npos) SetServer(key, local);
        });
    Register(
        "TeamId",
        [](const std::string& key) {
            const std::string server = ServerText(key);
            if (Blank(LocalUser::Current()->teamId) && !Blank(server)) LocalUser::Current()->SetTeamId(server);
        },
        [](const std::string& key) { SetServer(key, DB::GetString("TeamId", "")); });
    Register(
        "UserItemData", [this](const std::string& key) { UserItemDataToClient(ServerText(key)); },
        [this](const std::string& key) {
            const std::string text = UserItemDataToCloud();
            if (!text.empty()) SetServer(key, text);
        });
    // The longer text wins, its length standing for progress: a server text of 8 characters
    // replaces a local one of 5, while at equal length the local one stays. It is stored before
    // LoadFinishId takes it over.
    Register(
        "FinishedFtue",
        [](const std::string& key) {
            const std::string server = ServerText(key);
            const std::string local = DB::GetString(key, "");
            if (!Blank(server) && server.size() > local.size()) {
                DB::SetString(key, server);
                AccountLink::LoadFinishId(server);
            }
        },
        [](const std::string& key) {
            const std::string local = DB::GetString(key, "");
            if (!Blank(local)) SetServer(key, local);
        });
    Register(
        "UserBattlePassData",
        [](const std::string& key) {
            LocalPass local;
            const bool hasLocal = LocalPass::Parse(DB::GetString(key, ""), local);
            const std::string s = ServerText(key);
            if (s.empty()) return;
            CloudBattlePass d;
            // SyncDataToClient catches this, logs the key and goes on with the next field; the
            // local pass stays as it was.
            if (!CloudBattlePass::Parse(s, d)) throw std::runtime_error("unreadable battle pass record");
            // Only the levels both records have are merged; the server's extra entries are dropped.
            if (d.r.size() > 30)
                GameDebug::LogError("HollowtopSyncAdapter", "the server's battle pass record has " + std::to_string(d.r.size()) +
                                                                " claim states; the first 30 are merged");
            // A failed Parse may have filled part of the record, so it starts again from the
            // defaults. Taking the server's id lets the merge below go ahead as for a matching
            // pass.
            if (!hasLocal) {
                local = LocalPass();
                local.id = d.i;
            } else if (local.id != d.i) {
                // The two records belong to different passes, so the local one stays unchanged.
                return;
            }
            CloudBattlePass merged{local.id, local.level, local.exp, local.paid ? 1 : 0, local.rewards};
            // Down, a paid pass is never taken back and the server's paid mark counts when above 0.
            merged.MergeFrom(d);
            local.level = merged.l;
            local.exp = merged.e;
            local.paid = local.paid || d.p > 0;
            local.rewards = merged.r;
            // Stored before ReloadBattlePass is called, so that the merged record is in place by
            // then.
            DB::SetString(key, local.ToJson());
            AccountLink::ReloadBattlePass();
        },
        [](const std::string& key) {
            LocalPass local;
            std::optional<CloudBattlePass> d;
            if (LocalPass::Parse(DB::GetString(key, ""), local))
                d = CloudBattlePass{local.id, local.level, local.exp, local.paid ? 1 : 0, local.rewards};
            CloudBattlePass s;
            // Only a server record of the same pass is merged in; with another id the local record
            // goes up as it is.
            if (d && CloudBattlePass::Parse(ServerText(key), s) && s.i == d->i) d->MergeFrom(s);
            SetServer(key, d ? d->ToJson() : std::string());
        });
    // An index has to lie below the room count: with 10 rooms a server value of 9 is taken and 10
    // is ignored. Upward the value is only raised.
    Register(
        "AvailableRoomIndex",
        [](const std::string& key) {
            const int server = ServerInt(key);
            LocalUser* user = LocalUser::Current();
            if (user->AvailableRoomIndex < server && server < HollowtopSettingData::InstanceOrDefault().maxRoomCount()) {
                user->SetAvailableRoomIndex(server, true);
                AccountLink::ReloadUserRoomIndex();
            }
        },
        [](const std::string& key) {
            const int local = LocalUser::Current()->AvailableRoomIndex;
            if (ServerInt(key) < local) SetServer(key, local);
        });
    // The count is fixed when the adapter is made: 7 rooms register "RoomGroup1" to "RoomGroup3",
    // and a room count that grows later adds none.
    const int groups = RoomGroupCount(HollowtopSettingData::InstanceOrDefault().maxRoomCount());
    for (int n = 1; n <= groups; ++n) RegisterRoomGroup(n);
}

// Some converters capture this, so leaving them in the sync manager would let a later pass call
// into a destroyed adapter.
HollowtopSyncAdapter::~HollowtopSyncAdapter() {
    if (CloudSyncManager* sync = CloudSyncManager::Instance())
        for (const std::string& key : m_converters) sync->RemoveCustomerSyncMethod(key);
}

void HollowtopSyncAdapter::RegisterRoomGroup(int n) {
    // The rooms merge the server's group into their records; up goes the rooms' compact record of
    // the group, never an empty text over the server's when no room manager answers.
    Register(
        "RoomGroup" + std::to_string(n),
        [this](const std::string& key) { RoomGroupToClient(key, ServerText(key)); },
        [this](const std::string& key) {
            const std::string text = RoomGroupToCloud(key);
            if (!text.empty()) SetServer(key, text);
        });
}

// An empty result tells the registered converter to skip the write, so a device without items does
// not blank the server's record.
std::string HollowtopSyncAdapter::UserItemDataToCloud() const {
    const std::string local = DB::GetString(GameUserItemManager::kStoreKey);
    if (local.empty()) return std::string();
    return GameUserItemManager::ConvertToCloudData(local);
}

// Existing local items win outright; nothing is merged. When the conversion yields nothing,
// nothing is stored either, so the local record stays empty and a later sync can try again.
void HollowtopSyncAdapter::UserItemDataToClient(std::string_view cloudText) {
    if (!DB::GetString(GameUserItemManager::kStoreKey).empty()) return;
    if (cloudText.empty()) return;
    const std::string converted = GameUserItemManager::ConverToClientData(cloudText);
    if (converted.empty()) return;
    DB::SetString(GameUserItemManager::kStoreKey, converted);
    // The text is already in DB, so without an item manager the items are still kept on the
    // device.
    if (GameUserItemManager* items = GameUserItemManager::Instance()) items->ReloadItemData(converted);
}
