#pragma once
// What the economy's models ask of the models on the floors above them: the cloud account's
// upload of the player's data (account/) and the battle pass's paid ticket (events/). Each of
// those models installs its answer when it is made (CloudLoginManager, BattlePassManager), and
// the answer reads the model's instance, so it falls silent once the model is gone. A program
// without them (a model test, a tool) leaves the answers empty: nothing is uploaded and no pass
// is paid.
//
// Plain function pointers, as in HudLink, so an installation can never be undone by the order in
// which statics are made.

class EconomyLink {
public:
    EconomyLink() = delete;

    // CloudLoginManager::UploadUserData of the account, when one exists.
    static void UploadUserData() {
        if (s_uploadUserData) s_uploadUserData();
    }
    // BattlePassManager::IsPaidUser of the pass, when one exists; false otherwise.
    static bool IsPaidPassUser() { return s_isPaidPassUser ? s_isPaidPassUser() : false; }

    static void InstallUploadUserData(void (*uploadUserData)()) { s_uploadUserData = uploadUserData; }
    static void InstallIsPaidPassUser(bool (*isPaidPassUser)()) { s_isPaidPassUser = isPaidPassUser; }

private:
    static inline void (*s_uploadUserData)() = nullptr;
    static inline bool (*s_isPaidPassUser)() = nullptr;
};
