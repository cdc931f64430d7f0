#pragma once
// The develop tools as the map reaches them: the window a develop run asked for by name
// (DevelopPop) and the developer panel's key (UIDevelop).

// Installs the tools' hooks in the map state. Idempotent; the program runs it at start, and tests
// of the map's develop keys run it too.
void InstallDevelopTools();
