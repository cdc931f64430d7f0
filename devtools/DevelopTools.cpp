#include "devtools/DevelopTools.h"

#include "devtools/DevelopPop.h"
#include "devtools/UIDevelop.h"
#include "shell/MapState.h"

void InstallDevelopTools() { MapState::InstallDevelopHooks({&DevelopPop::Update, &UIDevelop::Toggle}); }
