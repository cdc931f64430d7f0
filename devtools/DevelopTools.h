#pragma once
// The develop tools as the game reaches them: the window a develop run asked for by name
// (DevelopPop) and the developer panel's key (UIDevelop) on the map, the script runner in the
// level launcher, and the fixture the start reads once its managers are made.

// Installs the tools' hooks in the map state, the launcher and the start state. Idempotent; the program runs it at start, and tests
// of the map's develop keys run it too.
void InstallDevelopTools();
