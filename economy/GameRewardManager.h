#pragma once
// The one reward builder. A feature appends rewards (directly or through Accept of a reward
// record), sets presentation options and calls one presentation; each append grants at once to
// the balance's owner (coins and money to LocalUser, items to GameUserItemManager, hearts to
// HeartManager, infinite items to InfiniteItemManager) and adds the amount to the pending haul
// that the presentation shows. The builder resets itself when the presentation ends, so a
// dropped presentation loses nothing: the balances have already changed.
//
// The builder is shared: what one feature appends and neither presents nor resets is shown with
// the next feature's haul.
//
// A window presentation opens the current state's reward window (through RewardWindowLink), which
// resets the builder and then runs the completion when the player has claimed. Where the state
// has no reward window (tools, model tests) the presentation is recorded (the list
// Presentations() holds every presentation with its haul) and ends as the window's claim would:
// the builder resets, then the completion runs. It ends at once unless holdPresentations is set,
// in which case it stays open until EndPresentation (tools and tests that claim it themselves).
// The idle presentation plays its animation and ends with it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/RewardTitles.h"
#include "framework/settings/records/RewardRecords.h"
#include "presentation/windows/UIWindowManager.h"
#include "framework/kernel/GameSingleton.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

enum class RewardFlow { None = 0, HasSavedToLocal = 1, PlayAnimation = 2, Success = 3 };

class GameRewardManager : public GameSingleton<GameRewardManager> {
public:
    static constexpr const char* kClassName = "GameRewardManager";
    static constexpr int kItemSlots = 22;
    // The idle presentation's animation and the effect it may add.
    static constexpr const char* kIdleAnim = "RewardIdleAnim";
    static constexpr const char* kIdleEffect = "Effect_Endless_Reward";

    // One presentation as it was asked for, with the haul it showed.
    struct Presentation {
        enum class Kind { Window = 0, IdleAnim = 1, DiamondToPanel = 2 };
        Kind kind = Kind::Window;
        UIWindowManager::WindowMode mode = UIWindowManager::WindowMode::Pop;
        int coins = 0;
        int moneys = 0;
        std::vector<int> items;
        int boxId = 0;
        int boxType = 0;
        RewardTitle titleId = RewardTitle::Default;
        bool disableFly = false;
        bool refreshRes = true;
    };

    GameRewardManager();

    RewardFlow Flow() const { return m_flow; }
    void Flow(RewardFlow flow) { m_flow = flow; }

    // Granting: each grants at once and records the amount (saturating) for the presentation.
    // A blank source is logged and the reward still granted.
    GameRewardManager& AppendCoins(int count, std::string_view source);
    GameRewardManager& AppendMoney(int count, std::string_view sources);
    // An item outside the catalogue (0..21) grants nothing and is logged.
    GameRewardManager& AppendItem(GameItem item, int count, int timelimit, std::string_view source);
    bool HasReward() const;
    int GetCoins() const { return m_coins; }
    int GetMoneys() const { return m_moneys; }
    int PendingMoney() const { return m_moneys; }
    std::vector<int>& GetItems() { return m_items; }

    // Presentation options; each holds until the next reset.
    GameRewardManager& BoxId(int boxId);
    GameRewardManager& BoxType(int type);
    GameRewardManager& FlyBox(engine::Transform* fromBox);
    GameRewardManager& SetTitle(RewardTitle titleId);
    GameRewardManager& DisableFly();
    GameRewardManager& RefreshResources(bool refreshRes);
    GameRewardManager& RewardAgile(std::string agileName);
    // Throws "不要在OnAllComplete中继续调用OnAllComplete!" when a callback is already set.
    GameRewardManager& OnAllComplete(std::function<void()> action);

    // Presentations. With nothing collected each logs its error, runs the callback, and resets.
    void Show(UIWindowManager::WindowMode mode = UIWindowManager::WindowMode::Pop);
    // The window mode as its number, as the builder's first callers pass it.
    void Show(int mode) { Show(static_cast<UIWindowManager::WindowMode>(mode)); }
    // Plays the idle animation on a pooled copy of `rewardObj` (with the particle effect when
    // `witchEffect`); when it ends the callback runs, then the builder resets.
    void ShowByIdleAnim(engine::GameObject* rewardObj, bool witchEffect);
    void ShowByDiamondToPanel(engine::Transform* panelParent, engine::Transform* from);
    // The reset.
    void Finished();
    // Ends the open presentation as the reward window's claim does: the builder resets, then the
    // completion runs. Nothing when no presentation is open.
    void EndPresentation();
    bool Presenting() const { return m_presenting; }
    // The reward window of the current state's windows, once one has been made; null before.
    static UIWindowManager::UIWindow* GetRewardWindow();

    // Weighted tables: one entry picked by weight from the engine's random source; null for an
    // empty list. Weights are summed in 64 bits; negative weights count as 0.
    static const std::vector<CommonReward>* GetRandomReward(const std::vector<RandomCommonReward>& list, int& rewardIndex);
    static const std::vector<CommonReward>* GetRandomReward(const std::vector<RandomCommonReward>& list);
    // The pick for a given draw r in [0, total): the first entry whose running sum passes r.
    static int PickIndex(const std::vector<RandomCommonReward>& list, long long r);
    static std::vector<float> GetExpectCount(const std::vector<RandomCommonReward>& list, int randomCount);

    // Every presentation asked for since the last ClearPresentations, in order.
    const std::vector<Presentation>& Presentations() const { return m_presentations; }
    void ClearPresentations() { m_presentations.clear(); }

    static inline bool holdPresentations = false;

    // The fields of the builder, in their documented order.
    int m_coins = 0;
    int m_moneys = 0;
    std::vector<int> m_items;
    bool m_disableFly = false;
    int m_boxId = 0;
    engine::Transform* m_flyBox = nullptr;
    RewardTitle m_titleId = RewardTitle::Default;
    int m_boxType = 0;
    bool m_refreshRes = true;
    std::string m_rewardAgile = "Reward_Jump";
    std::function<void()> m_onComplete;

private:
    void Record(Presentation::Kind kind, UIWindowManager::WindowMode mode);
    // The empty-presentation ending: the error line, the callback once, Success, the reset.
    void EndEmpty(const std::string& error);
    void EndAfterPresentation();

    RewardFlow m_flow = RewardFlow::None;
    bool m_presenting = false;
    std::vector<Presentation> m_presentations;
};

// The operations of the reward records. Accept grants through the builder with the given source.
void Accept(const CommonReward& reward, std::string_view sources);
void Accept(const CommonRewards& rewards, std::string_view sources);
// An observer of every reward record Accept takes (with its source), for tools that report what a
// run granted; an empty one removes it.
void SetAcceptObserver(std::function<void(const CommonReward&, std::string_view)> observer);
// The sprite name of a reward ("c_coin_2", "c_item_gems", the item's picture, or empty).
std::string GetIconStr(const CommonReward& reward, bool isShop);
// "c_gift_" + iconId for a gift box, else the first record's icon.
std::string GetIconStr(const CommonRewards& rewards);
// "x" + count, or for an infinite item its minutes as "1h30min", "1h", "45min" or "".
std::string GetCountStr(const CommonReward& reward);
std::string GetCountStr(const CommonRewards& rewards);
