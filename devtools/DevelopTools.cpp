/*
 * Hands callbacks to the map state, the level launcher, the start state and the window openers.
 * Nothing is popped, run or read at this point; each callback does its work when its holder calls
 * it.
 */
#include "devtools/DevelopTools.h"

#include "devtools/DevelopFixture.h"
#include "devtools/DevelopPop.h"
#include "devtools/ScriptRunner.h"
#include "devtools/UIDevelop.h"
#include "match/LevelScriptLink.h"
#include "presentation/windows/UIWindows.h"
#include "shell/MapState.h"
#include "shell/StartState.h"

void InstallDevelopTools() {
    MapState::InstallDevelopHooks({&DevelopPop::Update, &UIDevelop::Toggle});
    LevelScript::Install(&ScriptRunner::MakeForLauncher);
    StartState::InstallManagersMadeHook(&DevelopFixture::ApplyRequested);
    // The HUD's settings page reaches the developer panel by its class name.
    UIWindows::RegisterOpener(UIDevelop::kClassName, [] { DevelopPop::Pop(UIDevelop::kClassName); });
}
