/*
 * Offers the boosters before a retry: both answers close the record and pop the stage window in
 * its retry form, and accepting first stores the booster marks which that window reads.
 */
#include "ui/level/UIRecommedBooster.h"

#include "framework/kernel/App.h"
#include "framework/kernel/StateWindows.h"
#include "match/GameLogic.h"
#include "ui/level/LevelWindowSupport.h"
#include "ui/level/LevelWindows.h"
#include "ui/level/UIStage.h"

void UIRecommedBooster::Pop() {
    UIWindows::Pop(kClassName);
    if (!UIWindowManager::Instance() ||
        (!UIWindowManager::HasLoad<UIRecommedBooster>() && !LevelWindowSupport::HasTemplate(kClassName)))
        return;
    // The current state's own pop-up record is preferred; without an app, a state or a companion
    // set the window manager pops the window directly.
    App* app = App::Instance();
    ::State* state = app ? app->CurentState() : nullptr;
    StateCompanionSet* companions = state ? StateCompanionSet::Of(*state) : nullptr;
    if (companions) companions->UI.Pop<UIWindowManager, UIRecommedBooster>();
    else UIWindowManager::Pop<UIRecommedBooster>();
}

void UIRecommedBooster::OnCreate() {
    for (const char* name : {"UnderBtn", "ButtonClose", "ButtonQuit"}) AddClickEvent(name, [this] { OnBackKey(); });
    AddClickEvent("ButtonUse", [this] { OnClickUse(); });
}

void UIRecommedBooster::OnPreShow() {
    if (GameLogic* logic = GameLogic::Instance()) logic->HasPopUI = true;
}

void UIRecommedBooster::OnClickUse() {
    // The marks must be stored before OnBackKey, as the stage window reads them while it prepares
    // to show.
    for (int i = 0; i < 3; ++i) UIStage::SetRecommedBooster(i, true);
    OnBackKey();
}

void UIRecommedBooster::OnBackKey() {
    UIWindows::Close(kClassName);
    // Popping the retry window hides this one.
    UIStage::PopStageInfo(true);
    // PopStageInfo shows nothing when the stage window cannot be made; this window is then still
    // up and is closed here.
    if (UIWindowManager::IsActive<UIRecommedBooster>() && !UIWindowManager::IsActive<UIStage>()) UIWindowManager::ClosePop();
}

void UIRecommedBooster::OnHideOver() {
    if (GameLogic* logic = GameLogic::Instance()) logic->HasPopUI = false;
}
