#pragma once
// What the match controller asks of the level's top bar (UIGameTop, in ui/level/): the step
// counter's lock, whether the bar is meant to be up, and the bar's slots, icons and tweens that
// the flights and effects of a level aim at. The bar stands a floor above the controller, so the
// level windows install its operations here (InstallLevelWindows); a program without them leaves
// them empty, and then the controller plays as it does without a bar: every question answers
// that there is none and every call does nothing.
//
// Plain function pointers, so they are set before any dynamic initialisation runs and an
// installation at start can never be undone by the order in which statics are made.

#include <optional>

#include "engine/core/Math.h"

namespace engine {
class Transform;
}

class GameTopLink {
public:
    GameTopLink() = delete;

    // A bar is there (made by the current state's window manager).
    static bool HasBar() { return s_ops.hasBar ? s_ops.hasBar() : false; }

    // ---- Level-wide switches, valid without a bar --------------------------------------------
    // While locked the step counter ignores step changes and refreshes.
    static void LockStepNum() {
        if (s_ops.lockStepNum) s_ops.lockStepNum();
    }
    static void UnlockStepNum() {
        if (s_ops.unlockStepNum) s_ops.unlockStepNum();
    }
    // The bar is meant to be up as the level starts, and down as it ends.
    static void SetShown(bool on) {
        if (s_ops.setShown) s_ops.setShown(on);
    }

    // ---- The bar's operations: nothing (or no answer) without a bar --------------------------
    static void PlayShowBottom() {
        if (s_ops.playShowBottom) s_ops.playShowBottom();
    }
    static void PlayHideBottom() {
        if (s_ops.playHideBottom) s_ops.playHideBottom();
    }
    static void PlayStepEffect() {
        if (s_ops.playStepEffect) s_ops.playStepEffect();
    }
    // Where the added steps land: the step counter's position.
    static std::optional<engine::Vector3> StepTransformPos() {
        return s_ops.stepTransformPos ? s_ops.stepTransformPos() : std::nullopt;
    }
    // The icon of a collect slot; null without a bar or when the slot has none.
    static engine::Transform* GetCollectTrans(int index) {
        return s_ops.getCollectTrans ? s_ops.getCollectTrans(index) : nullptr;
    }
    static engine::Vector3 GetCollectPosition(int index) {
        return s_ops.getCollectPosition ? s_ops.getCollectPosition(index) : engine::Vector3();
    }
    // The displayed count of a collect slot changes: a piece is needed, or one arrived.
    static void RefreshCollectTarget(int index, bool isAddCollect) {
        if (s_ops.refreshCollectTarget) s_ops.refreshCollectTarget(index, isAddCollect);
    }
    static void OnUseItem(bool isUsing) {
        if (s_ops.onUseItem) s_ops.onUseItem(isUsing);
    }
    static void SwitchCoinAndTarget(bool showCoin) {
        if (s_ops.switchCoinAndTarget) s_ops.switchCoinAndTarget(showCoin);
    }
    // The money icon the end bonus's money flies to; null without a bar.
    static engine::Transform* GetCoinTrans() { return s_ops.getCoinTrans ? s_ops.getCoinTrans() : nullptr; }
    static void OnGetMoney() {
        if (s_ops.onGetMoney) s_ops.onGetMoney();
    }
    // The booster in use takes the tapped cell.
    static void SelectTarget(int x, int y) {
        if (s_ops.selectTarget) s_ops.selectTarget(x, y);
    }

    // The operations in the order above; one an installation leaves out stays empty.
    struct Operations {
        bool (*hasBar)();
        void (*lockStepNum)();
        void (*unlockStepNum)();
        void (*setShown)(bool);
        void (*playShowBottom)();
        void (*playHideBottom)();
        void (*playStepEffect)();
        std::optional<engine::Vector3> (*stepTransformPos)();
        engine::Transform* (*getCollectTrans)(int);
        engine::Vector3 (*getCollectPosition)(int);
        void (*refreshCollectTarget)(int, bool);
        void (*onUseItem)(bool);
        void (*switchCoinAndTarget)(bool);
        engine::Transform* (*getCoinTrans)();
        void (*onGetMoney)();
        void (*selectTarget)(int, int);
    };
    static void Install(const Operations& operations) { s_ops = operations; }

private:
    static inline Operations s_ops{};
};
