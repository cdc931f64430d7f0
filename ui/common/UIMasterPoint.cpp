/*
 * Fills the player's card before it shows and plays the earned points after it has shown.
 * OnPreShow writes the fields and, if points are waiting, sets the top counter back by that
 * number; OnShowOver then sends out one medal per point, and OnMedalArrived starts the counter at
 * the first landing and unlocks input events at the last. waittingToAdd carries the decision from
 * the first step to the second. A name-change listener lives from OnCreate to the destructor and
 * keeps the shown name current.
 */
#include "ui/common/UIMasterPoint.h"

#include <cctype>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "events/achievement/AchievementPointManager.h"
#include "events/battlepass/BattlePassManager.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/scene/AppExtensions.h"
#include "presentation/GameAudioManager.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/windows/GameExtensions.h"
#include "services/IpDetector.h"
#include "player/LocalUser.h"
#include "social/TeamManager.h"

namespace {

// Country places that carry a crown.
constexpr int kCrownPlaces = 3;
// Adding and removing the listener both use this name together with the card's address, so the two
// places must stay in step.
constexpr const char* kNameListener = "UIMasterPoint.FillName";

// This and SetShown skip a null component, so a child missing from the layout costs only its own
// field.
void SetText(engine::Text* text, const std::string& value) {
    if (text) text->text = value;
}

void SetShown(engine::Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

}  // namespace

// Orders are 0-based and negative means unlisted: order 0 gives "1", while order -1 with a
// capacity of 100 gives "100+".
std::string UIMasterPoint::PlaceText(int order, int capacity) {
    if (order >= 0) return std::to_string(order + 1);
    return std::to_string(capacity) + "+";
}

// The listener's callback captures this, so it must not outlive the card. A card destroyed before
// OnCreate has nothing to remove.
UIMasterPoint::~UIMasterPoint() {
    if (m_listening)
        MessageCenter::RemoveListener(MessageName::ON_NAME_CHANGE, MessageCenter::MessageNoParam(this, kNameListener, nullptr));
}

void UIMasterPoint::OnCreate() {
    UIWindow::OnCreate();
    MessageCenter::AddListener(MessageName::ON_NAME_CHANGE, MessageCenter::MessageNoParam(this, kNameListener, [this] { FillName(); }));
    m_listening = true;
    m_masterPointTop = GetChildComponent<engine::Text>("MasterPointText");
    m_country = GetChildComponent<engine::Text>("CountryName");
    m_countryRank = GetChildComponent<engine::Text>("CrownText");
    m_countryLowRank = GetChildComponent<engine::Text>("NoCrownText");
    m_masterPoint = GetChildComponent<engine::Text>("MasterPointScore");
    m_teamPoint = GetChildComponent<engine::Text>("TeamPointScore");
    m_level = GetChildComponent<engine::Text>("LevelCount");
    m_room = GetChildComponent<engine::Text>("RoomCount");
    m_worldRank = GetChildComponent<engine::Text>("WorldRankCount");
    m_localRank = GetChildComponent<engine::Text>("LocalRankCount");
    m_time = GetChildComponent<engine::Text>("Time");
    m_userName = GetChildComponent<engine::Text>("PlayerName");
    m_userVipName = GetChildComponent<engine::Text>("TextVipName");
    m_teamName = GetChildComponent<engine::Text>("TeamName");
    m_crown = GetChildComponent<engine::Image>("Crown");
    m_flag = GetChildComponent<engine::Image>("Flag");
    m_flagOutLine = GetChildComponent<engine::Image>("OutLine");
    m_teamLogo = GetChildComponent<engine::Image>("TeamIcon");
    m_underBtn = GetChildComponent<engine::Button>("UnderBtn");
    m_closeBtn = GetChildComponent<engine::Button>("ButtonClose");
    m_medal = AppExtensions::FindTransform(transform(), "Medel");
    m_midBg = AppExtensions::FindTransform(transform(), "MidBg");
    if (!m_medal || !m_midBg) LogError("the card has no \"Medel\" or \"MidBg\"; earned points are only counted");
    if (m_underBtn) AddClickEvent(m_underBtn, [this] { OnBackKey(); });
    if (m_closeBtn) AddClickEvent(m_closeBtn, [this] { OnBackKey(); });
}

void UIMasterPoint::OnBackKey() {
    UIWindow::OnBackKey();
    UIWindowManager::ClosePop();
}

// Chooses the country name, its place and the flag. Without IP data the name and the place both
// read as unknown, the crown is hidden and the flag stays "no_country"; that flag also stands in
// for a country the rank manager does not accept.
void UIMasterPoint::FillCountry() {
    const auto& ip = IpDetector::UserIpData;
    std::string flag = "no_country";
    if (ip) {
        SetText(m_country, LocalizationManager::GetLocalizationStr(ip->CountryCode));
        RankManager* ranks = RankManager::Instance();
        if (ranks && ranks->AvailableCountry(ip->CountryCode)) {
            flag.clear();
            // The flag sprite is named by the lower-case country code, so "DE" looks for "de".
            for (char c : ip->CountryCode) flag += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // Order 1 gives "NO.2" with the sprite "a_master_crown_2"; order 7 gives "NO.8" in the
        // crownless label. At -1 both labels are hidden, so the "NO.0" built from it is never
        // seen.
        const int order = ranks ? ranks->countryWorldOrder : -1;
        const std::string place = "NO." + std::to_string(order + 1);
        const bool crowned = order >= 0 && order < kCrownPlaces;
        SetShown(m_crown, crowned);
        SetShown(m_countryRank, crowned);
        SetShown(m_countryLowRank, order >= kCrownPlaces);
        if (crowned) {
            SetText(m_countryRank, place);
            if (auto sprite = GameBundleManager::GetSprite("a_master_crown_" + std::to_string(order + 1))) m_crown->sprite = sprite;
        } else {
            SetText(m_countryLowRank, place);
        }
    } else {
        const std::string unknown = LocalizationManager::GetLocalizationStr("UI_Unknown");
        SetText(m_country, unknown);
        SetText(m_countryLowRank, unknown);
        SetShown(m_countryLowRank, true);
        SetShown(m_countryRank, false);
        SetShown(m_crown, false);
    }
    if (!m_flag) return;
    auto sprite = GameBundleManager::GetSprite(flag);
    if (!sprite) {
        LogError("flag sprite " + flag + " is not loaded");
        return;
    }
    m_flag->sprite = sprite;
    // The frame takes the flag's aspect at the flag's width.
    auto* flagRect = m_flag->gameObject()->GetComponent<engine::RectTransform>();
    // A 64 by 48 sprite on a flag 80 wide gives a frame of 80 by 60. The width test prevents a
    // division by zero.
    auto* frame = m_flagOutLine ? m_flagOutLine->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    const engine::Rect& pixels = sprite->rect();
    if (flagRect && frame && pixels.width > 0.0f) {
        const float width = flagRect->sizeDelta.x;
        frame->sizeDelta = engine::Vector2(width, pixels.height * width / pixels.width);
    }
}

// Two labels share the name and just one is visible: the paid style when the battle pass says so,
// otherwise the plain one, also when there is no battle pass manager. Only the visible label gets
// the text, so visibility and text must be set together.
void UIMasterPoint::FillName() {
    LocalUser* user = LocalUser::Current();
    if (!user) return;
    BattlePassManager* pass = BattlePassManager::Instance();
    const bool paid = pass && pass->IsPaidUser();
    SetShown(m_userVipName, paid);
    SetShown(m_userName, !paid);
    SetText(paid ? m_userVipName : m_userName, user->NickName);
}

void UIMasterPoint::OnPreShow() {
    UIWindow::OnPreShow();
    AchievementPointManager* points = AchievementPointManager::Instance();
    // Runs before uiMasterPointShowPoint is read further down, so the card works with the count as
    // it stands after this call.
    if (points) points->OnPreShow();
    FillCountry();
    LocalUser* user = LocalUser::Current();
    if (!user) {
        LogError("no player profile; the card stays empty");
        return;
    }
    FillName();
    SetText(m_masterPoint, std::to_string(user->AchievementPoint));
    const std::string teamName = LocalUser::teamName();
    SetText(m_teamName, teamName.empty() ? LocalizationManager::GetLocalizationStr("UI_FreelanceDesigner") : teamName);
    const std::string logo = LocalUser::teamLogo();
    if (m_teamLogo) {
        if (auto sprite = GameBundleManager::GetSprite(logo.empty() ? "team_logo_empty" : logo)) m_teamLogo->sprite = sprite;
    }
    TeamManager* teams = TeamManager::Instance();
    SetText(m_teamPoint, teams && teams->currentTeam ? std::to_string(teams->currentTeam->teamScore()) : "0");
    SetText(m_level, std::to_string(user->AvailabeStage));
    // The room index is 0-based, the card counts from 1.
    SetText(m_room, std::to_string(user->AvailableRoomIndex + 1));
    const RankConfig& config = RankConfig::InstanceOrDefault();
    RankManager* ranks = RankManager::Instance();
    SetText(m_worldRank, PlaceText(ranks ? ranks->playerWorldOrder : -1, config.playerWorldRankCapacity));
    SetText(m_localRank, PlaceText(ranks ? ranks->playerLocalOrder : -1, config.playerLocalRankCapacity));
    SetText(m_time, user->entryDate);
    // With 120 points of which 5 are waiting, the top counter starts at 115 and later counts up to
    // 120, while the score field set above shows 120 from the start.
    const int waiting = points ? points->uiMasterPointShowPoint : 0;
    waittingToAdd = waiting >= 1;
    SetText(m_masterPointTop, std::to_string(waittingToAdd ? user->AchievementPoint - waiting : user->AchievementPoint));
}

void UIMasterPoint::OnShowOver() {
    UIWindow::OnShowOver();
    if (!waittingToAdd) return;
    // Cleared before anything else, so one OnPreShow leads to at most one flight of medals.
    waittingToAdd = false;
    AchievementPointManager* points = AchievementPointManager::Instance();
    if (!points || points->uiMasterPointShowPoint < 1) return;
    // The matching UnLockEvent is in OnMedalArrived, at the landing whose number equals total.
    LockEvent();
    const int total = points->uiMasterPointShowPoint;
    // Medals start evenly spaced: with 5 points the interval is 0.3 s and the delays are 0, 0.3,
    // 0.6, 0.9 and 1.2. The test above guarantees a total of at least 1, so the division is sound.
    const float interval = kFlightSpan / static_cast<float>(total);
    float delay = 0.0f;
    int number = 0;
    engine::Transform* parent = m_medal ? m_medal->parent() : nullptr;
    for (const auto& [type, count] : points->waittingShowPoint) {
        for (int i = 0; i < count; ++i) {
            // Numbers run on across all point types, so the counts in waittingShowPoint have to
            // add up to total for the last landing to be recognised.
            ++number;
            if (!m_medal || !m_midBg || !m_masterPointTop) {
                delay += interval;
                continue;
            }
            // The current state's pool; the flight gives the medal back to it when it lands.
            engine::GameObject* medal = AgileManager::Pool().CreateObject(m_medal->gameObject(), SceneObjectPool::CacheLevel::NoRelease);
            if (!medal) continue;
            medal->transform()->SetParent(parent, false);
            medal->SetActive(true);
            if (auto* image = medal->GetComponent<engine::Image>()) {
                // The type value is 0-based, the sprite names start at 1: type 0 uses
                // "c_masterpoint1".
                if (auto sprite = GameBundleManager::GetSprite("c_masterpoint" + std::to_string(static_cast<int>(type) + 1)))
                    image->sprite = sprite;
            }
            // Copied, because number has moved on by the time the medal lands and the callback
            // needs this medal's own value.
            const int n = number;
            AgileManager::Mode1("UI_MasterPointAdd")
                .Object(medal)
                .MoveFromTo(m_medal->position(), m_masterPointTop->transform()->position())
                .Delay(delay)
                .OpenEndTrigger()
                .SetTriggers("UI_MasterPointHit", m_midBg->gameObject())
                .OnAllComplete([this, n, total] {
                    // The card may have gone with its state while the medals flew.
                    UIWindowManager* manager = UIWindowManager::Instance();
                    // Only the pointer is compared here; no member is touched until the window
                    // manager confirms that this very card is still registered.
                    if (manager && manager->TryGetWindow(kClassName) == this) OnMedalArrived(n, total);
                })
                .Play();
            delay += interval;
        }
    }
    // The counter runs from the first medal's landing until the last one's.
    m_countUpTime = delay - interval;
    // Comes after the loop, which still reads the waiting points from the manager.
    points->OnShowOver();
}

// Each landing plays the coin sound, but only the first starts the counter and only the last
// unlocks events. In the example of 5 points the count takes 1.2 s, ending with the fifth landing;
// a single medal gives a time of 0 and does both at once.
void UIMasterPoint::OnMedalArrived(int number, int total) {
    LocalUser* user = LocalUser::Current();
    if (number == 1 && user && m_masterPointTop)
        GameExtensions::DONumber(m_masterPointTop, static_cast<float>(user->AchievementPoint), m_countUpTime);
    if (number == total) UnLockEvent();
    GameAudioManager::PlaySound("sound_coin");
}
