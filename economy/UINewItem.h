#pragma once
// The reward window as the reward builder addresses it: its titles. The window itself comes with
// the shop's windows; the builder records what it would show (GameRewardManager).

class UINewItem {
public:
    static constexpr const char* kClassName = "UINewItem";
    // The title and its sprite: "c_congratulations", "c_reward", "c_vipprivilege".
    enum class ETitle { Default = 0, Reward = 1, VipPrivilege = 2 };
};
