#include "economy/Economy.h"
#include "economy/GameRewardManager.h"

#include <climits>
#include <string>

#include "framework/data/CountDownManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "social/TeamManager.h"
#include "presentation/windows/UIWindowManager.h"
#include "match/GameLogic.h"
#include "shell/LocalUser.h"
#include "ui/level/LevelWindows.h"

namespace {

std::string ItemKey(GameItem item) { return "GameItem_" + std::to_string(static_cast<int>(item)); }

}  // namespace

void HeartManager::TakeHeartOnEntry() {
    tookOnEntry = hearts > 0;
    if (tookOnEntry) --hearts;
}

void HeartManager::ExitStageRecoverHeart() {
    if (!tookOnEntry) return;
    tookOnEntry = false;
    if (hearts < INT_MAX) ++hearts;
}

int GameUserItemManager::GetItemCount(GameItem item) {
    const int n = DB::GetInt(ItemKey(item), 0);
    return n < 0 ? 0 : n;
}

void GameUserItemManager::AddItem(GameItem item, int count, int, std::string_view) {
    if (count < 1) return;
    const int have = GetItemCount(item);
    DB::SetInt(ItemKey(item), have > INT_MAX - count ? INT_MAX : have + count);
}

bool GameUserItemManager::UseItem(GameItem item) {
    const int have = GetItemCount(item);
    if (have < 1) return false;
    DB::SetInt(ItemKey(item), have - 1);
    return true;
}

int GameUserItemManager::GetTotalItemCount() {
    long long total = 0;
    for (int i = 0; i < static_cast<int>(GameItem::None); ++i) total += GetItemCount(static_cast<GameItem>(i));
    return total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

void UIShop::Show() {
    if (s_shown) return;
    s_shown = true;
    if (GameLogic* logic = GameLogic::Instance()) logic->PauseRewardTime();
    UIWindows::Pop("UIShop");
}

void UIShop::Hide() {
    if (!s_shown) return;
    s_shown = false;
    UIWindows::Close("UIShop");
    if (GameLogic* logic = GameLogic::Instance()) logic->ResumeRewardTime();
}

GameRewardManager& GameRewardManager::OnAllComplete(std::function<void()> onAllComplete) {
    m_onAllComplete = std::move(onAllComplete);
    return *this;
}

void GameRewardManager::Show(int) {
    if (UIWindowManager::Instance() && UIWindowManager::CurrentPop()) UIWindowManager::ClosePop();
    std::function<void()> done = std::move(m_onAllComplete);
    Finished();
    if (done) done();
}

void GameRewardManager::Finished() {
    m_pendingMoney = 0;
    m_onAllComplete = nullptr;
}

void GameRewardManager::AppendMoney(int count, const std::string& source) {
    if (count < 1) return;
    LocalUser::Current()->AddMoney(count, source);
    m_pendingMoney = m_pendingMoney > INT_MAX - count ? INT_MAX : m_pendingMoney + count;
}

bool HeartManager::CanUseHeart() { return InfiniteItemManager::HasInfiniteItem(GameItem::Item_InfiniteHeart) || hearts > 0; }

void HeartManager::EnterStageUseHeart() {
    if (InfiniteItemManager::HasInfiniteItem(GameItem::Item_InfiniteHeart)) {
        tookOnEntry = false;
        return;
    }
    TakeHeartOnEntry();
    MessageCenter::SendMessage(MessageName::ON_HEART_CHANGE, {});
}

void HeartManager::AddHeart(int count, std::string_view source, bool refresh) {
    const long long next = static_cast<long long>(hearts) + count;
    hearts = next < 0 ? 0 : next > INT_MAX ? INT_MAX : static_cast<int>(next);
    GameDebug::Log("HeartManager", "AddHeart " + std::to_string(count) + " " + std::string(source));
    if (refresh) MessageCenter::SendMessage(MessageName::ON_HEART_CHANGE, {});
}

std::string HeartManager::GetHeartTimeStr() {
    const CountDownManager* countdowns = CountDownManager::Instance();
    return countdowns ? countdowns->GetCountDownStandardStr("GetHeartTime") : "00:00:00";
}

void TeamManager::AddTeamLives(const PersonalMessage& message, const std::function<void(TeamResult)>& onComplete, bool refresh) {
    TeamResult result = TeamResult::LivesFull;
    if (!HeartManager::IsFullHeart()) {
        HeartManager::AddHeart(1, "Team", refresh);
        auto& list = receiveLivesMessages;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->id != message.id) continue;
            list.erase(it);
            break;
        }
        result = TeamResult::Success;
    }
    if (onComplete) onComplete(result);
}

std::string TeamManager::GetResultContent(TeamResult result) {
    switch (result) {
        case TeamResult::Success: return LocalizationManager::GetLocalizationStr("Team_Success");
        case TeamResult::LivesFull: return LocalizationManager::GetLocalizationStr("Team_LivesFull");
        default: return LocalizationManager::GetLocalizationStr("Team_NetworkError");
    }
}
