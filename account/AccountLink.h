#pragma once
// What the account's sync reaches on the floors above it: the tutorial's finished list (shell/),
// the battle pass's current record (events/) and the rooms' reached index (home/). The shell installs the answers at start
// (shell/ModelLinks.cpp); a program without them (a model test) leaves them empty and the calls
// do nothing.
//
// Plain function pointers, as in ProfileLink, so an installation made while statics are made is
// never undone by the order in which they are made.

#include <string_view>

class AccountLink {
public:
    AccountLink() = delete;

    // FtueManager::LoadFinishId with the stored finished list.
    static void LoadFinishId(std::string_view text) {
        if (s_loadFinishId) s_loadFinishId(text);
    }
    // The battle pass manager takes the stored pass record as its current one.
    static void ReloadBattlePass() {
        if (s_reloadBattlePass) s_reloadBattlePass();
    }

    // UserRoomManager::ReloadUserRoomIndex of the rooms in play.
    static void ReloadUserRoomIndex() {
        if (s_reloadUserRoomIndex) s_reloadUserRoomIndex();
    }

    static void Install(void (*loadFinishId)(std::string_view), void (*reloadBattlePass)(),
                        void (*reloadUserRoomIndex)()) {
        s_loadFinishId = loadFinishId;
        s_reloadBattlePass = reloadBattlePass;
        s_reloadUserRoomIndex = reloadUserRoomIndex;
    }

private:
    static inline void (*s_loadFinishId)(std::string_view) = nullptr;
    static inline void (*s_reloadBattlePass)() = nullptr;
    static inline void (*s_reloadUserRoomIndex)() = nullptr;
};
