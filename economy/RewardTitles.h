#pragma once
// The titles the reward window can show, as the reward builder chooses them. The window names
// them UINewItem::ETitle; the builder, standing below the windows, reaches them here.

// The title and its sprite: "c_congratulations", "c_reward", "c_vipprivilege".
enum class RewardTitle { Default = 0, Reward = 1, VipPrivilege = 2 };
