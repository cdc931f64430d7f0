// The start of the post-game flow at the end of every HUD show. Until the flow of effects is
// built, its one duty is the arrival on the main page: once the state loading window has hidden
// (before that the map's list of due pop-ups is not built), the next due map pop-up opens, else
// the tutorial that waits for the HUD starts.

#include "hud/HudManager.h"

void HudManager::ShowHudPlayingFlow() { s_waitArrive = true; }
