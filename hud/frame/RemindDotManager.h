#pragma once
// Whether the HUD's red dots should show: how many battle-pass rewards wait to be collected, and
// whether the settings page wants attention. One object, made by the shell once the start state
// has loaded; the first object made is the instance, later ones are not recorded.

class RemindDotManager {
public:
    static constexpr const char* kClassName = "RemindDotManager";
    static constexpr int kPassLevels = 30;

    RemindDotManager();
    ~RemindDotManager();
    RemindDotManager(const RemindDotManager&) = delete;
    RemindDotManager& operator=(const RemindDotManager&) = delete;

    static RemindDotManager* Instance() { return instance; }

    // The waiting rewards over pass levels 1 to 30, the free and the paid track each counted.
    int BattlePassRewardCount() const;
    // True while the player is not signed in through a social account.
    bool SettingDotActive() const;

private:
    static inline RemindDotManager* instance = nullptr;
};
