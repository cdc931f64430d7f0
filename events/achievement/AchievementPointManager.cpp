/*
 * Turns milestones into achievement points and passes them on to the player's country row in the
 * cloud. The hooks work out a count and hand it to AddAchievementPoint, which raises three
 * tallies: the per-kind counts for the pop-up and card, the lifetime total, and the stored share
 * that waits for upload. The card reads its tally through OnPreShow and clears it with OnShowOver.
 * SaveCloudObjectPerDay takes a snapshot of the waiting share, adds it to the row asynchronously,
 * and only a successful save takes that amount off again. m_uploading keeps two uploads from
 * overlapping.
 */
#include "events/achievement/AchievementPointManager.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "account/CloudLoginManager.h"
#include "cloud/CloudBucket.h"
#include "cloud/CloudObject.h"
#include "cloud/CloudQuery.h"
#include "economy/Saturate.h"
#include "economy/offers/OnceMark.h"
#include "economy/offers/SubscribeManager.h"
#include "economy/purchase/PurchaseManager.h"
#include "events/battlepass/BattlePassManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/tools/logging/GameDebug.h"
#include "player/LocalUser.h"
#include "services/FireBaseDimension.h"
#include "services/GA.h"
#include "services/IpDetector.h"

namespace {

constexpr const char* kTag = AchievementPointManager::kClassName;
constexpr int kStagesPerPoint = 20;
constexpr int kAdsPerPoint = 30;

// A country code as the IP lookup gives it is two ASCII letters; anything else is no code.
bool IsCountryCode(const std::string& code) {
    if (code.size() != 2) return false;
    for (char c : code)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

// Changes ASCII letters only, so the result does not depend on the locale. Both the country table
// lookup and the row's "code" use this upper-case form.
std::string Upper(std::string code) {
    for (char& c : code)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return code;
}

}  // namespace

// The names become part of an analytics event name, so changing one starts a new event there. Max
// gives an empty text, which AddAchievementPoint reports as "Empty".
const char* AchievementPointManager::TypeName(AchievementType type) {
    switch (type) {
    case AchievementType::PassStage: return "PassStage";
    case AchievementType::WatchAdsV: return "WatchAdsV";
    case AchievementType::BattlePass: return "BattlePass";
    case AchievementType::Subscribe: return "Subscribe";
    case AchievementType::Purchase: return "Purchase";
    case AchievementType::RoomFinish: return "RoomFinish";
    case AchievementType::Dev: return "Dev";
    case AchievementType::Max: break;
    }
    return "";
}

AchievementPointManager::AchievementPointManager() {
    // Only the first instance made runs Init; GameSingleton refuses a second one.
    Init();
}

void AchievementPointManager::Init() {
    // Gives each kind below Max an entry up front, so later code can walk the map and find them
    // present with 0.
    for (int kind = 0; kind < static_cast<int>(AchievementType::Max); ++kind)
        waittingShowPoint[static_cast<AchievementType>(kind)] = 0;
    // Players with progress from before the feature are awarded what they already did. Without a
    // single point the key stays absent, so the back-fill runs again at the next start.
    if (DB::HasKey(kPointKey)) return;
    // The key was tested once before this point because the first award below writes it; testing
    // it again between the awards would stop the back-fill after its first source. Stage 45 gives
    // 45 / 20 = 2 points, and the later milestones come through the hooks. Without a current user
    // the stage and room shares are left out.
    const LocalUser* user = LocalUser::Current();
    if (user) AddAchievementPoint(user->AvailabeStage / kStagesPerPoint, AchievementType::PassStage);
    AddAchievementPoint(DB::GetInt("ADS_V_COUNT", 1) / kAdsPerPoint, AchievementType::WatchAdsV);
    if (const BattlePassManager* pass = BattlePassManager::Instance(); pass && pass->IsPaidUser())
        AddAchievementPoint(5, AchievementType::BattlePass);
    if (const SubscribeManager* subscription = SubscribeManager::Instance(); subscription && subscription->isSubscribed)
        AddAchievementPoint(5, AchievementType::Subscribe);
    // The lifetime spending is rounded up once as a single sum, not purchase by purchase.
    OnPurchased(PurchaseManager::TotalPurchase());
    if (user) AddAchievementPoint(user->AvailableRoomIndex, AchievementType::RoomFinish);
}

void AchievementPointManager::AddAchievementPoint(int count, AchievementType kind) {
    if (count < 1) return;
    if (kind == AchievementType::Dev) {
        // Developer awards alternate. With devTrigger false, five points go to Purchase, five to
        // BattlePass and one to PassStage, and count becomes 11 to match their sum. The next award
        // gives only the one PassStage point, matching the 1 that OnDev passes. Changing one of
        // these numbers means changing the total too, or the card and the stored score drift
        // apart.
        if (!devTrigger) {
            int& purchase = waittingShowPoint[AchievementType::Purchase];
            int& pass = waittingShowPoint[AchievementType::BattlePass];
            purchase = economy::SaturatingAdd(purchase, 5);
            pass = economy::SaturatingAdd(pass, 5);
            count = 11;
        }
        int& stage = waittingShowPoint[AchievementType::PassStage];
        stage = economy::SaturatingAdd(stage, 1);
        devTrigger = !devTrigger;
    } else if (kind != AchievementType::Max) {
        int& waiting = waittingShowPoint[kind];
        waiting = economy::SaturatingAdd(waiting, count);
    }
    // The total and the points waiting for the country upload are written in one batch, so a
    // kill between them neither loses the upload's share nor counts it twice.
    LocalUser* user = LocalUser::Current();
    offers::GrantWithMark(
        kTag,
        [&] {
            // The user object's total takes precedence over the stored one when there is a user;
            // both are then set to the same value so that they stay in step. Sums stop at the
            // largest int instead of overflowing.
            const int total = economy::SaturatingAdd(user ? user->AchievementPoint : DB::GetInt(kPointKey, 0), count);
            if (user) user->AchievementPoint = total;
            DB::SetInt(kPointKey, total);
        },
        [&] { SetWaitToAddPoint(economy::SaturatingAdd(WaitToAddPoint(), count)); });
    ArmPopup();
    // A developer award leaves before the analytics below, so it does not count as earned currency
    // there, and sends the user data to the cloud at once instead.
    if (kind == AchievementType::Dev) {
        if (CloudLoginManager* login = CloudLoginManager::Instance()) login->UploadUserData();
        return;
    }
    FireBaseDimension::LogEvent(FireBaseDimension::Earn_Virtual_Currency,
                                {{"virtual_currency_name", "AchievementPoint"}, {"value", std::to_string(count)}});
    GA::LogResource(true, "AchievementPoint", static_cast<float>(count), "AchievementPoint", "AchievementPoint");
    GA::LogEvent("Resources:Get:AchievementPoint", count);
    const std::string name = TypeName(kind);
    GA::LogEvent("Resources:Get:AchievementPoint:" + (name.empty() ? std::string("Empty") : name), count);
}

void AchievementPointManager::ArmPopup() {
    if (!links.armPopup) return;
    // The condition captures nothing and looks the manager up each time it is asked, so it can
    // outlive the instance. It needs m_isActive as well as waiting points, and that flag changes
    // only in DetectActive.
    links.armPopup([] {
        const AchievementPointManager* self = Instance();
        return self && self->m_isActive && self->NeedPopUI();
    });
}

void AchievementPointManager::OnStageFinish() {
    const LocalUser* user = LocalUser::Current();
    // Tests the current stage number, not a crossing, so this must run once per finished stage: 40
    // awards a point, 41 does not, and a second call at 40 would award again. The check above 0 is
    // needed because 0 % 20 is also 0.
    if (user && user->AvailabeStage > 0 && user->AvailabeStage % kStagesPerPoint == 0)
        AddAchievementPoint(1, AchievementType::PassStage);
}

// League points have no kind of their own and are shown to the player as PassStage points.
void AchievementPointManager::OnChampionLeagueReward(int points) { AddAchievementPoint(points, AchievementType::PassStage); }

void AchievementPointManager::OnBuyBattlePass() { AddAchievementPoint(5, AchievementType::BattlePass); }

void AchievementPointManager::OnRoomFinish() { AddAchievementPoint(1, AchievementType::RoomFinish); }

void AchievementPointManager::OnDev() {
    if (!App::DevelopMode()) {
        GameDebug::LogError(kTag, "OnDev is a developer award; ignored outside develop mode");
        return;
    }
    AddAchievementPoint(1, AchievementType::Dev);
}

void AchievementPointManager::OnWatchAdsV() {
    const int watched = DB::GetInt("ADS_V_COUNT", 1);
    // Reads the counter as it is stored, so the hook has to run once for each new value, after it
    // is written. A count of 60 gives a point, 61 gives none; the default of 1 for an absent key
    // gives none either.
    if (watched > 0 && watched % kAdsPerPoint == 0) AddAchievementPoint(1, AchievementType::WatchAdsV);
}

void AchievementPointManager::OnSubscribe() { AddAchievementPoint(5, AchievementType::Subscribe); }

void AchievementPointManager::OnPurchased(float amount) {
    // Written as a negation so that NaN is turned away along with zero and negative amounts.
    if (!(amount > 0.0f)) return;
    // Each started unit of the amount is worth a point: 4.99 gives 5. The small subtraction
    // absorbs float noise, so 3.00001 gives 3 and not 4.
    const double up = std::ceil(static_cast<double>(amount) - 1e-4);
    // The limit is tested before the cast because converting a double outside int's range is
    // undefined behaviour.
    AddAchievementPoint(up >= double(INT_MAX) ? INT_MAX : static_cast<int>(up), AchievementType::Purchase);
}

void AchievementPointManager::DetectActive() {
    const LocalUser* user = LocalUser::Current();
    // Looks only at the user object's total, not the stored key; without a current user the
    // feature is inactive.
    m_isActive = user && user->AchievementPoint != 0;
}

bool AchievementPointManager::NeedPopUI() const {
    for (const auto& [kind, count] : waittingShowPoint)
        if (count >= 1) return true;
    return false;
}

bool AchievementPointManager::HasMultipleReasonPoint() const {
    int kinds = 0;
    for (const auto& [kind, count] : waittingShowPoint) kinds += count > 0 ? 1 : 0;
    return kinds >= 2;
}

void AchievementPointManager::OnPreShow() {
    // Starts from the total already there and leaves the per-kind counts in place, so OnShowOver
    // has to run before the next call or the same points are added twice. The 64-bit sum cannot
    // overflow on the way to the clamp.
    std::int64_t total = uiMasterPointShowPoint;
    for (const auto& [kind, count] : waittingShowPoint) total += count > 0 ? count : 0;
    uiMasterPointShowPoint = total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

void AchievementPointManager::OnShowOver() {
    // Sets the counts to 0 instead of clearing the map, which keeps an entry for each kind.
    for (auto& [kind, count] : waittingShowPoint) count = 0;
    uiMasterPointShowPoint = 0;
}

int AchievementPointManager::WaitToAddPoint() {
    const int value = DB::GetInt(kWaitKey, 0);
    if (value >= 0) return value;
    GameDebug::LogError(kTag, "stored " + std::string(kWaitKey) + " " + std::to_string(value) + " is negative; read as 0");
    return 0;
}

void AchievementPointManager::SetWaitToAddPoint(int value) { DB::SetInt(kWaitKey, value < 0 ? 0 : value); }

// An absent key reads as saved, so a new player does not start with an open attempt.
bool AchievementPointManager::savedToday() { return DB::GetInt(kSavedTodayKey, 1) == 1; }

void AchievementPointManager::SetSavedToday(bool saved) { DB::SetInt(kSavedTodayKey, saved ? 1 : 0); }

std::string AchievementPointManager::GetAreaCode() { return IpDetector::GetCountryCode(); }

void AchievementPointManager::SaveCloudObjectPerDay() {
    // One upload at a time: points awarded while one is in flight wait for the next.
    if (m_uploading) {
        GameDebug::Log(kTag, "Not start Upload, an upload is in flight");
        return;
    }
    // The attempt is marked open before any work, so a kill or a failed request leaves the flag at
    // false. It goes back to true when there is no usable country code, when no points wait, or
    // when a save succeeds; a country outside the table leaves it false.
    SetSavedToday(false);
    const std::string code = IpDetector::UserIpData ? GetAreaCode() : std::string();
    if (IpDetector::UserIpData && !IsCountryCode(code))
        GameDebug::LogError(kTag, "the IP record's country code \"" + code + "\" is not two letters; read as no IP record");
    if (!IsCountryCode(code)) {
        GameDebug::Log(kTag, "Not start Upload, Ip is null!");
        SetSavedToday(true);
        return;
    }
    // This snapshot is the amount the whole upload carries. Both callbacks capture it, so points
    // awarded meanwhile do not change what is added to the row or what is taken off afterwards.
    const int waiting = WaitToAddPoint();
    if (waiting < 1) {
        GameDebug::Log(kTag, "Not start Upload, No AchievementPoint!");
        SetSavedToday(true);
        return;
    }
    const std::string country = Upper(code);
    if (!links.availableCountry || !links.availableCountry(country)) {
        GameDebug::Log(kTag, "Not start Upload, Unavailable CountryCode!" + country);
        return;
    }
    GameDebug::Log(kTag, "Start Upload AchievementPoint");
    m_uploading = true;
    // The save answers of the rows still out, and whether the points have been taken off (once
    // per upload, however many rows it saves).
    struct Upload {
        int pending = 0;
        bool taken = false;
    };
    // Shared ownership is needed because both callbacks use the counters after this method has
    // returned.
    auto upload = std::make_shared<Upload>();
    auto bucket = CloudBucket::Create(CountryDataTable, BucketScope::Application);
    CloudQuery query(CloudClause::Equals(std::string("code"), CloudClause::Text(country)));
    bucket->SafeSave(
        &query,
        [bucket, country, waiting, upload](const std::optional<CloudBucket::Records>& found,
                                           const CloudRequestState& state) -> std::optional<CloudBucket::Records> {
            // The manager is looked up again on each answer instead of capturing this, since it
            // may be gone by then.
            AchievementPointManager* self = Instance();
            if (!found || state.Result != CloudRequestResult::Success) {
                GA::LogEvent("AchievementPoint:QueryError");
                if (self) self->m_uploading = false;
                return std::nullopt;
            }
            CloudBucket::Records toSave;
            // The first upload for a country creates its row with the waiting points as the
            // starting value.
            if (found->empty()) {
                auto record = bucket->CreateNewObj();
                record->SetItem("code", country);
                record->SetItem("point", waiting);
                GameDebug::Log(kTag, "Query Success! Create new table" + record->m_clientdata.dump());
                toSave.push_back(record);
            } else {
                for (const auto& record : *found) {
                    if (!record) continue;
                    const std::int64_t point = record->Get<std::int64_t>("point", 0);
                    // The country's sum saturates at the largest int.
                    const int before = point > INT_MAX ? INT_MAX : point < 0 ? 0 : static_cast<int>(point);
                    // With 100 in the row and 7 waiting, 107 is saved. If several rows match the
                    // country, each of them gets the full amount.
                    record->SetItem("point", economy::SaturatingAdd(before, waiting));
                    GameDebug::Log(kTag, "Query Success! " + record->m_clientdata.dump());
                    toSave.push_back(record);
                }
            }
            // Set before the rows are handed back, because the save callback counts this down once
            // per answer. With nothing to save there is no answer to wait for, so the upload is
            // closed here.
            upload->pending = static_cast<int>(toSave.size());
            if (toSave.empty() && self) self->m_uploading = false;
            return toSave;
        },
        [waiting, upload](const std::shared_ptr<CloudObject>&, const CloudRequestState& state, int) {
            GameDebug::Log(kTag, "Save Start");
            AchievementPointManager* self = Instance();
            --upload->pending;
            if (state.Result == CloudRequestResult::Success) {
                GameDebug::Log(kTag, "Save Success!");
                // The first successful row takes the points off; taken stops further rows of the
                // same upload from taking them off again.
                if (!upload->taken && self) self->FinishUpload(waiting);
                upload->taken = true;
            }
            // A failed save leaves the points waiting and the attempt open.
            if (upload->pending <= 0 && self) self->m_uploading = false;
        });
}

void AchievementPointManager::FinishUpload(int uploaded) {
    tmp_waitToAddPoint = uploaded;
    // Only what this upload carried is taken off: points awarded since its query wait on.
    SetWaitToAddPoint(WaitToAddPoint() - uploaded);
    SetSavedToday(true);
}

engine::OrderedJson AchievementPointManager::State() const {
    engine::OrderedJson state = engine::OrderedJson::object();
    state["active"] = m_isActive;
    state["waitToAddPoint"] = WaitToAddPoint();
    return state;
}
