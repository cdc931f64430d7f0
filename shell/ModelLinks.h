#pragma once
// The links through which the models and windows below the shell reach the level in play and the
// map state (economy/LevelLink.h, home/MapLink.h).

// Installs the level's and the map's operations in those links. Idempotent; the application and
// the level launcher run it at start, and tests that play a level or change to the map without
// the application run it too.
void InstallModelLinks();
