#pragma once
// What the models and windows below the shell ask of the tutorial (shell/FtueManager): its
// state, whether a stage has a tutorial, the triggers that prepare and start one, and the presses
// a waiting step takes. The tutorial stands floors above them, so the shell installs its
// operations here (InstallTutorialLink, run at start and whenever the tutorial's code is linked
// in); a program without the tutorial leaves them empty, and then every question answers as if
// no tutorial existed and every call does nothing, as the tutorial itself does without a manager.
//
// The enumerations are the tutorial's own: FtueManager and the tutorial records keep them under
// their names (FtueManager::State, FtueData::FTUE::TriggerType, FtueData::FTUE::ContinueType).
//
// Plain function pointers, so they are set before any dynamic initialisation runs and an
// installation at start can never be undone by the order in which statics are made.

#include <functional>
#include <vector>

namespace engine {
class GameObject;
}

class TutorialLink {
public:
    TutorialLink() = delete;

    // The tutorial's state: none prepared, prepared, a step playing, a step waiting for the
    // player, paused, or ended.
    enum class State : int { None = 0, Prepare = 1, Playing = 2, WaitingAction = 3, Pause = 4, End = 5 };
    // What may start a tutorial record.
    enum class TriggerType : int {
        None = 0, ShowUI = 1, HideUI = 2, ActiveRoom = 3, GameStart = 4, BuildFinished = 5,
        EnterFestivalRoom = 6, ShowHUD = 7
    };
    // What the player must do to continue a step.
    enum class ContinueType : int { ClickAny = 0, ClickFinger = 1, ClickObj = 2, DragObj = 3 };
    // The objects a press landed on.
    using Objects = std::vector<engine::GameObject*>;

    static State GetState() { return s_ops.getState ? s_ops.getState() : State::None; }
    // A tutorial is prepared, playing, waiting or paused, and the overlay is there to show it.
    static bool Working() { return s_ops.working ? s_ops.working() : false; }
    // The stage (in that dimension) has a stage tutorial that is not finished yet, or has one at
    // all when `ignoreFinish` is set.
    static bool HasStageFtue(int stage, int dimension, bool ignoreFinish) {
        return s_ops.hasStageFtue ? s_ops.hasStageFtue(stage, dimension, ignoreFinish) : false;
    }
    // Prepares the stage's first unfinished tutorial for the trigger; false when none was
    // prepared.
    static bool PrepareStage(int stage, int dimension, TriggerType type) {
        return s_ops.prepareStage ? s_ops.prepareStage(stage, dimension, type) : false;
    }
    // Starts the prepared tutorial when it waits for this trigger; false when none started.
    static bool Start(TriggerType type) { return s_ops.start ? s_ops.start(type) : false; }
    // The objects are the ones the waiting step points at.
    static bool IsFtueObj(const Objects& objects) { return s_ops.isFtueObj ? s_ops.isFtueObj(objects) : false; }
    // The waiting step continues with this kind of action.
    static bool IsAction(ContinueType action) { return s_ops.isAction ? s_ops.isAction(action) : false; }
    // Hands a press on the objects to the waiting step.
    static void OnEventTrigger(const Objects& objects) {
        if (s_ops.onEventTrigger) s_ops.onEventTrigger(objects);
    }
    // Lets a paused tutorial play on.
    static void ContinuePauseFtue() {
        if (s_ops.continuePauseFtue) s_ops.continuePauseFtue();
    }

    // Sets the running tutorial's one-shot finish action (the map HUD's chain waits for it).
    static void SetOnFinish(std::function<void()> onFinish) {
        if (s_ops.setOnFinish) s_ops.setOnFinish(std::move(onFinish));
    }

    // The operations in the order above; one an installation leaves out stays empty.
    struct Operations {
        State (*getState)();
        bool (*working)();
        bool (*hasStageFtue)(int, int, bool);
        bool (*prepareStage)(int, int, TriggerType);
        bool (*start)(TriggerType);
        bool (*isFtueObj)(const Objects&);
        bool (*isAction)(ContinueType);
        void (*onEventTrigger)(const Objects&);
        void (*continuePauseFtue)();
        void (*setOnFinish)(std::function<void()>);
    };
    static void Install(const Operations& operations) { s_ops = operations; }

private:
    static inline Operations s_ops{};
};
