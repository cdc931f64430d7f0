#pragma once
// The privacy notice: links to the terms of service and the privacy policy and, in its consent
// form, an accept button that stores the player's consent ("AdsGdpr" 1), passes it to the ad
// service and closes the window. The close button (when the window has one) shows and works only
// in the consent form. The links start as the platform setting's and are replaced by
// SetPrivacyPolicy; they are opened through the engine's URL opener, which refuses (and logs)
// anything that is not an http or https address.

#include <string>

#include "presentation/windows/UIWindowManager.h"

class UIPrivacyPolicy final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIPrivacyPolicy";
    static constexpr const char* kConsentKey = "AdsGdpr";

    // Sets the form and both links.
    void SetPrivacyPolicy(bool isGdpr, std::string urlService, std::string urlPrivacy);

    std::string urlService;
    std::string urlPrivacy;
    engine::Button* buttonClose = nullptr;
    engine::Button* buttonAccept = nullptr;
    engine::Button* buttonService = nullptr;
    engine::Button* buttonPrivacy = nullptr;
    bool isGdpr = false;

protected:
    void OnCreate() override;
    void OnPreShow() override;

private:
    void OnAccept();
    void OpenLink(const std::string& url, const char* what);
};
