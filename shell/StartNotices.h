#pragma once
// What the player is told at start, in the login screen's message box: that this run keeps no
// progress (the preference store runs in memory), and that a saved-game file which could not be
// read was moved aside, with the place it was kept. The program knows both once it has opened the
// store and hands them to the loader; a start that hands none shows nothing.

#include <string>

class StateCompanionSet;

struct StartNotices {
    // The data folder whose progress is not kept this run; empty when progress is kept.
    std::string progressNotKeptIn;
    // Where an unreadable store file was moved; empty when none was.
    std::string storeMovedTo;

    bool Empty() const { return progressNotKeptIn.empty() && storeMovedTo.empty(); }

    // Keeps the notices of this start until the first screen with windows shows them.
    static void SetPending(StartNotices notices);
    // Shows the pending notices in the state's message box, with an OK button that closes it, and
    // forgets them. Nothing happens when there are none.
    static void ShowPending(StateCompanionSet& companions);
};
