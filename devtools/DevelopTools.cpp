#include "devtools/DevelopTools.h"

#include "devtools/DevelopFixture.h"
#include "devtools/DevelopPop.h"
#include "devtools/ScriptRunner.h"
#include "devtools/UIDevelop.h"
#include "match/LevelScriptLink.h"
#include "shell/MapState.h"
#include "shell/StartState.h"

void InstallDevelopTools() {
    MapState::InstallDevelopHooks({&DevelopPop::Update, &UIDevelop::Toggle});
    LevelScript::Install(&ScriptRunner::MakeForLauncher);
    StartState::InstallManagersMadeHook(&DevelopFixture::ApplyRequested);
}
