#include "economy/offers/OfferToasts.h"

#include "framework/localization/LocalizationManager.h"
#include "presentation/windows/UIWindowManager.h"
#include "ui/common/UIGameTips.h"

namespace offers {
namespace {

std::vector<std::string>& Shown() {
    static std::vector<std::string> shown;
    return shown;
}

}  // namespace

void ShowToast(const std::string& key, float seconds) {
    Shown().push_back(key);
    if (!UIWindowManager::Instance()) return;
    if (UIGameTips* tips = UIWindowManager::Create<UIGameTips>()) tips->ShowTextTips(LocalizationManager::GetLocalizationStr(key), seconds);
}

const std::vector<std::string>& Toasts() { return Shown(); }

void ClearToasts() { Shown().clear(); }

}  // namespace offers
