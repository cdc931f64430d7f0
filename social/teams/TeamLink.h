#pragma once
// What the team manager asks of the floors above it: the battle pass's paid flag (events), the
// player's portrait number (the map HUD) and the game's once-only analytics events (the shell).
// Those floors install their operations at start; a program without them (a model test, a tool)
// leaves them empty, and each call answers its default.

#include <string>

class TeamLink {
public:
    TeamLink() = delete;

    // The player bought the paid battle-pass track; false without the battle pass.
    static bool IsPaidUser() { return s_isPaidUser ? s_isPaidUser() : false; }
    // The player's portrait number; 1 without the HUD.
    static int GetUserPortrait() { return s_getUserPortrait ? s_getUserPortrait() : 1; }
    // Logs an analytics event once per install; nothing without the shell.
    static void OnceOnlyEvent(const std::string& name) {
        if (s_onceOnlyEvent) s_onceOnlyEvent(name);
    }

    struct Operations {
        bool (*isPaidUser)() = nullptr;
        int (*getUserPortrait)() = nullptr;
        void (*onceOnlyEvent)(const std::string&) = nullptr;
    };
    // Sets the operations given (a null one keeps what is installed), so each floor installs its
    // own part.
    static void Install(const Operations& operations) {
        if (operations.isPaidUser) s_isPaidUser = operations.isPaidUser;
        if (operations.getUserPortrait) s_getUserPortrait = operations.getUserPortrait;
        if (operations.onceOnlyEvent) s_onceOnlyEvent = operations.onceOnlyEvent;
    }

private:
    static inline bool (*s_isPaidUser)() = nullptr;
    static inline int (*s_getUserPortrait)() = nullptr;
    static inline void (*s_onceOnlyEvent)(const std::string&) = nullptr;
};
