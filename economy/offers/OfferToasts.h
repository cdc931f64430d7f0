#pragma once
// The offers' short toasts: shown through the toast window when a window manager exists, and
// always recorded, so tools and tests without windows see what the player was told.

#include <string>
#include <vector>

namespace offers {

// Shows the localised text of `key` for `seconds`.
void ShowToast(const std::string& key, float seconds);
// The keys shown, oldest first; Clear forgets them.
const std::vector<std::string>& Toasts();
void ClearToasts();

}  // namespace offers
