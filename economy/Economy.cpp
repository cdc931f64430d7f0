#include "economy/Economy.h"
#include "economy/GameRewardManager.h"

#include <climits>
#include <string>

#include "framework/data/DB.h"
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
