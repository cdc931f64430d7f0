/*
 * Runs one window in two forms chosen by isGdpr: both open the links, and the consent form also
 * takes the acceptance and lets the close button work. The handlers read isGdpr and the links at
 * the moment of the press, so new values take effect without connecting anything again.
 */
#include "ui/common/UIPrivacyPolicy.h"

#include "engine/core/GameObject.h"
#include "engine/sdk/UrlOpener.h"
#include "framework/data/DB.h"
#include "services/AdsAdapter.h"
#include "services/WrenfoldPlugin.h"
#include "services/WrenfoldPluginSetting.h"

void UIPrivacyPolicy::SetPrivacyPolicy(bool gdpr, std::string service, std::string privacy) {
    isGdpr = gdpr;
    urlService = std::move(service);
    urlPrivacy = std::move(privacy);
}

void UIPrivacyPolicy::OnCreate() {
    UIWindow::OnCreate();
    // These defaults overwrite whatever the fields held, so SetPrivacyPolicy has to be called
    // after creation, and before the showing if the close button is to match the form.
    urlService = WrenfoldPluginSetting::GetUserServiceUrl();
    urlPrivacy = WrenfoldPluginSetting::GetPrivacyPolicyUrl();
    buttonClose = GetChildComponent<engine::Button>("ButtonClose");
    buttonAccept = GetChildComponent<engine::Button>("ButtonAccept");
    buttonService = GetChildComponent<engine::Button>("ButtonService");
    buttonPrivacy = GetChildComponent<engine::Button>("ButtonPrivacy");
    if (buttonAccept) AddClickEvent(buttonAccept, [this] { OnAccept(); });
    else LogError("the window has no \"ButtonAccept\"");
    if (buttonService) AddClickEvent(buttonService, [this] { OpenLink(urlService, "terms of service"); });
    if (buttonPrivacy) AddClickEvent(buttonPrivacy, [this] { OpenLink(urlPrivacy, "privacy policy"); });
    if (buttonClose) {
        AddClickEvent(buttonClose, [this] {
            if (isGdpr) UIWindowManager::ClosePop();
        });
    }
}

void UIPrivacyPolicy::OnPreShow() {
    UIWindow::OnPreShow();
    // Set on each showing, since the form may have changed since the last one.
    if (buttonClose) buttonClose->gameObject()->SetActive(isGdpr);
}

void UIPrivacyPolicy::OnAccept() {
    // Outside the consent form there is nothing to accept.
    if (!isGdpr) return;
    DB::SetInt(kConsentKey, 1);
    WrenfoldPlugin::Ads().SendAcceptGdpr();
    UIWindowManager::ClosePop();
}

void UIPrivacyPolicy::OpenLink(const std::string& url, const char* what) {
    // The opener logs the refusal of an address that is not http or https.
    if (!engine::UrlOpener::Open(url)) LogError(std::string("the ") + what + " link is not opened");
}
