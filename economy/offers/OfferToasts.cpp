/*
 * Keeps the toast keys in one list, built on first use and shared by all three functions; a key is
 * recorded before the window call.
 */
#include "economy/offers/OfferToasts.h"

#include "economy/CommonWindowLink.h"

namespace offers {
namespace {

std::vector<std::string>& Shown() {
    static std::vector<std::string> shown;
    return shown;
}

}  // namespace

void ShowToast(const std::string& key, float seconds) {
    Shown().push_back(key);
    CommonWindowLink::ShowTextTips(key, seconds);
}

const std::vector<std::string>& Toasts() { return Shown(); }

void ClearToasts() { Shown().clear(); }

}  // namespace offers
