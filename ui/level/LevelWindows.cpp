/*
 * Connects the match code to the level windows through two tables of functions, so that it can
 * drive them without including them. InstallLevelWindows fills both tables and registers the
 * opener and the reset with the pop record. The top bar is looked up at each call, so a bar that
 * is replaced or gone needs no new installation.
 */
#include "ui/level/LevelWindows.h"

#include "framework/data/DB.h"
#include "framework/tools/logging/GameDebug.h"
#include "match/GameLogic.h"
#include "match/GameTopLink.h"
#include "match/LevelWindowsLink.h"
#include "ui/level/LevelWindowSupport.h"

namespace {

// The top bar as the match controller drives it: the level-wide switches work without a bar,
// everything else acts on the current state's bar when there is one.
void InstallGameTopLink() {
    // The entries are matched by position, so their order must follow the fields of the link's
    // struct. Swapping two of the same signature, such as the lock and unlock of the step number,
    // would still compile.
    GameTopLink::Install({
        [] { return UIGameTop::Current() != nullptr; },
        [] { UIGameTop::LockStepNum(); },
        [] { UIGameTop::UnlockStepNum(); },
        [](bool on) { UIGameTop::SetShown(on); },
        [] {
            if (UIGameTop* top = UIGameTop::Current()) top->PlayShowBottom();
        },
        [] {
            if (UIGameTop* top = UIGameTop::Current()) top->PlayHideBottom();
        },
        [] {
            if (UIGameTop* top = UIGameTop::Current()) top->PlayStepEffect();
        },
        []() -> std::optional<engine::Vector3> {
            // An empty result tells the caller that there is no bar, which a zero position could
            // not.
            if (const UIGameTop* top = UIGameTop::Current()) return top->StepTransformPos;
            return std::nullopt;
        },
        [](int index) -> engine::Transform* {
            const UIGameTop* top = UIGameTop::Current();
            return top ? top->GetCollectTrans(index) : nullptr;
        },
        [](int index) {
            const UIGameTop* top = UIGameTop::Current();
            // Without a bar this gives a default vector, unlike the step position above.
            return top ? top->GetCollectPosition(index) : engine::Vector3();
        },
        [](int index, bool isAddCollect) {
            if (UIGameTop* top = UIGameTop::Current()) top->RefreshCollectTarget(index, isAddCollect);
        },
        [](bool isUsing) {
            if (UIGameTop* top = UIGameTop::Current()) top->OnUseItem(isUsing);
        },
        [](bool showCoin) {
            if (UIGameTop* top = UIGameTop::Current()) top->SwitchCoinAndTarget(showCoin);
        },
        []() -> engine::Transform* {
            const UIGameTop* top = UIGameTop::Current();
            return top ? top->GetCoinTrans() : nullptr;
        },
        [] {
            if (UIGameTop* top = UIGameTop::Current()) top->OnGetMoney();
        },
        [](int x, int y) {
            if (UIGameTop* top = UIGameTop::Current()) top->SelectTarget(x, y);
        },
    });
}

// The other windows of a level, each through its own static entry point.
void InstallLevelWindowsLink() {
    // Also matched by position; many entries share a signature, so a wrong order would go
    // unnoticed by the compiler.
    LevelWindowsLink::Install({
        [] { UIGiveUp::Pop(); },
        [] { return UIGiveUp::Confirm(); },
        [](std::function<void()> onHidden) { UILevelPassEffectNew::Pop(std::move(onHidden)); },
        [] { UIQuickEnd::Show(); },
        [] { UIQuickEnd::Hide(); },
        [] { return UIQuickEnd::Shown(); },
        [] { return UIQuickEnd::Press(); },
        [](bool showBoard) {
            // The board choice is given before the pop, so it is in place when the window opens.
            UIStepLimit::ShowBoard(showBoard);
            UIStepLimit::Pop();
        },
        []() -> std::optional<engine::Vector3> {
            // Empty when no offer window exists; the position is asked of the window itself, not
            // of the record.
            if (const UIAddStep* offer = UIAddStep::Current()) return offer->AddStepBtnPos();
            return std::nullopt;
        },
        [] { UIAddStep::ClearDataEachGame(); },
        [](int steps, bool byAds) { return UIAddStep::Buy(steps, byAds); },
        [] { return UIAddStep::Decline(); },
        [](bool isRetry) { UIStage::PopStageInfo(isRetry); },
        [](int index, bool open) { UIStage::SetRecommedBooster(index, open); },
        [] { return UIStage::Retry(); },
        [] { UIRecommedBooster::Pop(); },
    });
}

}  // namespace

void InstallLevelWindows() {
    // The links go in first, before the pop record can open or reset anything.
    InstallGameTopLink();
    InstallLevelWindowsLink();
    // The after-level pop list names the result window; it shows when a manager holds it.
    UIWindows::RegisterOpener(UIGameWin::kClassName, [] { UIGameWin::Open(); });
    UIWindows::RegisterReset("LevelWindows", [] {
        // The state cleared here is static and would otherwise carry over into whatever runs after
        // the reset.
        UIQuickEnd::Hide();
        UIStepLimit::m_showBoard = false;
        UIAddStep::ClearDataEachGame();
        LevelWindowSupport::ResetMapChanges();
    });
}
