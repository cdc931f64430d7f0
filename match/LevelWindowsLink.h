#pragma once
// The in-level windows the match controller, its driver and its auto-player drive (ui/level/):
// the quit confirmation, the level-passed banner, the end bonus's skip button, the out-of-steps
// warning and the offer to continue, the stage window's retry and the recommended boosters. The
// windows stand a floor above the controller, so they install their operations here
// (InstallLevelWindows) and call the controller downward themselves. A program without them
// leaves the operations empty: nothing opens, a press answers that nothing was there, and the
// banner's callback runs at once, as the banner does when no window manager holds it.
//
// Plain function pointers, so they are set before any dynamic initialisation runs and an
// installation at start can never be undone by the order in which statics are made.

#include <functional>
#include <optional>
#include <utility>

#include "engine/core/Math.h"

class LevelWindowsLink {
public:
    LevelWindowsLink() = delete;

    // ---- The quit confirmation (UIGiveUp) ----------------------------------------------------
    static void PopGiveUp() {
        if (s_ops.popGiveUp) s_ops.popGiveUp();
    }
    // The player confirms quitting the level; false when no level is in play.
    static bool ConfirmGiveUp() { return s_ops.confirmGiveUp ? s_ops.confirmGiveUp() : false; }

    // ---- The level-passed banner (UILevelPassEffectNew) --------------------------------------
    // `onHidden` runs when the banner has hidden.
    static void PopLevelPassEffect(std::function<void()> onHidden) {
        if (s_ops.popLevelPassEffect) {
            s_ops.popLevelPassEffect(std::move(onHidden));
        } else if (onHidden) {
            onHidden();
        }
    }

    // ---- The end bonus's skip button (UIQuickEnd) --------------------------------------------
    static void ShowQuickEnd() {
        if (s_ops.showQuickEnd) s_ops.showQuickEnd();
    }
    static void HideQuickEnd() {
        if (s_ops.hideQuickEnd) s_ops.hideQuickEnd();
    }
    static bool QuickEndShown() { return s_ops.quickEndShown ? s_ops.quickEndShown() : false; }
    // The skip button's press; false when it is not up or no level is in play.
    static bool PressQuickEnd() { return s_ops.pressQuickEnd ? s_ops.pressQuickEnd() : false; }

    // ---- The out-of-steps warning (UIStepLimit) and the offer to continue (UIAddStep) --------
    // Pops the warning, with its board up or not; the offer follows it.
    static void PopStepLimit(bool showBoard) {
        if (s_ops.popStepLimit) s_ops.popStepLimit(showBoard);
    }
    // Where the offer's step button is, while the offer is up.
    static std::optional<engine::Vector3> AddStepBtnPos() {
        return s_ops.addStepBtnPos ? s_ops.addStepBtnPos() : std::nullopt;
    }
    // Forgets the step packs taken for ads in this level.
    static void ClearAddStepDataEachGame() {
        if (s_ops.clearAddStepDataEachGame) s_ops.clearAddStepDataEachGame();
    }
    // The player buys `steps` steps, with money or by an ad; false when nothing was bought.
    static bool BuyAddStep(int steps, bool byAds) { return s_ops.buyAddStep ? s_ops.buyAddStep(steps, byAds) : false; }
    // The player closes the offer: the loss is final.
    static bool DeclineAddStep() { return s_ops.declineAddStep ? s_ops.declineAddStep() : false; }

    // ---- The stage window (UIStage) and the recommended boosters (UIRecommedBooster) ---------
    static void PopStageInfo(bool isRetry) {
        if (s_ops.popStageInfo) s_ops.popStageInfo(isRetry);
    }
    static void SetRecommedBooster(int index, bool open) {
        if (s_ops.setRecommedBooster) s_ops.setRecommedBooster(index, open);
    }
    // The retry after a loss, without a window: the controller plays the stage again.
    static bool RetryStage() { return s_ops.retryStage ? s_ops.retryStage() : false; }
    static void PopRecommedBooster() {
        if (s_ops.popRecommedBooster) s_ops.popRecommedBooster();
    }

    // The operations in the order above; one an installation leaves out stays empty.
    struct Operations {
        void (*popGiveUp)();
        bool (*confirmGiveUp)();
        void (*popLevelPassEffect)(std::function<void()>);
        void (*showQuickEnd)();
        void (*hideQuickEnd)();
        bool (*quickEndShown)();
        bool (*pressQuickEnd)();
        void (*popStepLimit)(bool);
        std::optional<engine::Vector3> (*addStepBtnPos)();
        void (*clearAddStepDataEachGame)();
        bool (*buyAddStep)(int, bool);
        bool (*declineAddStep)();
        void (*popStageInfo)(bool);
        void (*setRecommedBooster)(int, bool);
        bool (*retryStage)();
        void (*popRecommedBooster)();
    };
    static void Install(const Operations& operations) { s_ops = operations; }

private:
    static inline Operations s_ops{};
};
