#pragma once
// The windows several subsystems share, as the models below them reach them: the message box,
// the toast and the resource bar (economy/CommonWindowLink.h).

// Installs the shared windows' operations in the models' link. Idempotent; the application and
// the level launcher run it at start, and tests that show these windows from a model run it too.
void InstallCommonWindows();
