#pragma once
// What the leaderboard manager asks of the floors above it: the ranking-rising window (ui/),
// which records a rise of the player's position; the rename window (ui/), which knows whether
// the player ever chose a name; and the achievement points (events/), whose points wait to be
// uploaded to the country total. Each is installed at start by the program that links them in;
// one left empty answers as a program without it would: no rise is shown, the name was never
// changed, no points wait.
//
// Plain function pointers, so an installation at start can never be undone by the order in
// which statics are made.

class RankLink {
public:
    RankLink() = delete;

    // The range of a player list: world 0, local 1, city 2.
    static void ReportRise(int last, int now, int range) {
        if (s_ops.reportRise) s_ops.reportRise(last, now, range);
    }
    static bool NameChanged() { return s_ops.nameChanged ? s_ops.nameChanged() : false; }
    // Points earned but not yet uploaded, and points uploaded during this run.
    static int WaitToAddPoint() { return s_ops.waitToAddPoint ? s_ops.waitToAddPoint() : 0; }
    static int TmpWaitToAddPoint() { return s_ops.tmpWaitToAddPoint ? s_ops.tmpWaitToAddPoint() : 0; }

    struct Operations {
        void (*reportRise)(int, int, int) = nullptr;
        bool (*nameChanged)() = nullptr;
        int (*waitToAddPoint)() = nullptr;
        int (*tmpWaitToAddPoint)() = nullptr;
    };
    static void Install(const Operations& operations) { s_ops = operations; }
    static Operations Installed() { return s_ops; }

private:
    static Operations s_ops;
};

inline RankLink::Operations RankLink::s_ops{};
