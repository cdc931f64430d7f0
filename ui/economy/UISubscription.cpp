/*
 * Runs the subscription offer window, from its registration with the window manager to its close.
 * Creation wires the buttons, looks up the children once and registers a language listener; after
 * that RefreshText decides the texts and which buttons show, both before a show and when the
 * language changes. The subscriber state and the price are read afresh from their managers on each
 * refresh, and the window keeps no copy of them. The window from which it was popped steers two
 * things: the source number sent to analytics and the way the close button leaves.
 */
#include "ui/economy/UISubscription.h"

#include "economy/offers/SubscribeManager.h"
#include "economy/purchase/PurchaseManager.h"
#include "engine/sdk/UrlOpener.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/CloudFlag.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/text/StringHelper.h"
#include "player/GlobalVars.h"
#include "services/WrenfoldPluginSetting.h"
#include "ui/economy/UIShop.h"
#include "ui/level/LevelWindowSupport.h"
#include "ui/level/UIAddStep.h"

namespace {

// The listener is added and removed under this same name, so both calls must keep using the one
// constant.
constexpr const char* kListenerName = "UISubscription.RefreshText";

std::string StorePrice() {
    const PurchaseManager* purchase = PurchaseManager::Instance();
    return purchase ? purchase->GetStorePurchaseString(SubscribeManager::SubscribePayIndex) : std::string();
}

// Without a manager the player counts as not subscribed, so the buy button shows.
bool Subscribed() {
    const SubscribeManager* subscription = SubscribeManager::Instance();
    return subscription && subscription->IsSubscribed();
}

void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

UISubscription* UISubscription::Prepare() {
    // The map loads the bundle only while the feature is open.
    if (!UIWindowManager::Instance() || !GameBundleManager::HasLoaded(kAtlasBundle) || !LevelWindowSupport::HasTemplate(kClassName))
        return nullptr;
    // Null is returned here also for a window that is already registered, so a null result alone
    // does not mean the offer is unavailable.
    if (UIWindowManager::HasLoad<UISubscription>()) return nullptr;
    return UIWindowManager::Create<UISubscription>();
}

// The flag is set at the end of OnCreate, so a window destroyed before its creation step ran
// removes no listener.
UISubscription::~UISubscription() {
    if (listening) MessageCenter::RemoveListener(MessageName::ON_LANGUAGE_CHANGE, MessageCenter::MessageNoParam(this, kListenerName, nullptr));
}

void UISubscription::OnCreate() {
    GameBundleManager::LoadBundleSpriteAtlas(kAtlasBundle);
    AddClickEvent("CloseBtn", [this] { OnClickClose(); });
    AddClickEvent("BtnBuy", [] {
        if (SubscribeManager* subscription = SubscribeManager::Instance()) {
            subscription->LogEventSubscribeClick();
            subscription->BuySubscribe();
        }
    });
    AddClickEvent("BtnBought", [] {
        if (SubscribeManager* subscription = SubscribeManager::Instance()) subscription->BuySubscribe();
    });
    // Both addresses are asked for at the press, not when the window is created.
    AddClickEvent("BtnPrivacyPolicy", [this] { OpenLink(WrenfoldPluginSetting::GetPrivacyPolicyUrl(), "privacy policy"); });
    AddClickEvent("BtnTermsOfUse", [this] { OpenLink(WrenfoldPluginSetting::GetUserServiceUrl(), "terms of use"); });
    // A missing child is logged once here; its step of the refresh is then skipped.
    auto object = [this](const char* name) -> engine::GameObject* {
        engine::Transform* t = AppExtensions::FindTransform(transform(), name);
        if (!t) LogError(std::string("the window has no \"") + name + "\"");
        return t ? t->gameObject() : nullptr;
    };
    btnBuy = object("BtnBuy");
    btnBought = object("BtnBought");
    imageActive = object("ImageActive");
    underFlag = object("UnderFlag");
    freeTip = GetChildComponent<engine::Text>("FreeTip");
    freeTips = GetChildComponent<engine::Text>("FreeTips");
    MessageCenter::AddListener(MessageName::ON_LANGUAGE_CHANGE, MessageCenter::MessageNoParam(this, kListenerName, [this] { RefreshText(); }));
    listening = true;
}

void UISubscription::OnPreShow() {
    if (SubscribeManager* subscription = SubscribeManager::Instance()) subscription->OnPopTipWindow();
    RefreshText();
    LogPopSource();
}

void UISubscription::RefreshText() {
    const std::string price = StorePrice();
    if (freeTips) freeTips->text = StringHelper::Format(LocalizationManager::GetLocalizationStr("UISubscribe_tip3"), price);
    const bool subscribed = Subscribed();
    SetShown(imageActive.get(), subscribed);
    SetShown(btnBuy.get(), !subscribed);
    SetShown(btnBought.get(), subscribed);
    // A subscriber sees no buy button, so its text is left as it was.
    if (subscribed) return;
    const int freeTimes = CloudFlag::GetInt(kShowFreeTimesFlag, 0);
    // With the flag at 3, an open count of 3 still shows the price (3 > 3 is false) and a count of
    // 4 switches to the other text; 0, which is also the default, keeps the price text.
    const bool free = freeTimes >= 1 && GlobalVars::m_versionOpenTimes > freeTimes;
    if (freeTip)
        freeTip->text = free ? LocalizationManager::GetLocalizationStr("UI_store_sub1")
                             : StringHelper::Format(LocalizationManager::GetLocalizationStr("UISubscribe_btn1"), price);
}

void UISubscription::LogPopSource() {
    SubscribeManager* subscription = SubscribeManager::Instance();
    if (!subscription) return;
    if (PopFrom) {
        if (IsPopFrom<UIAddStep>()) {
            subscription->LogEventSubscribePop(1);
        } else if (IsPopFrom<UIShop>()) {
            subscription->LogEventSubscribePop(2);
            // Hidden here and on a lone pop; nothing shows it again.
            SetShown(underFlag.get(), false);
        }
        return;
    }
    subscription->LogEventSubscribePop(0);
    SetShown(underFlag.get(), false);
}

void UISubscription::OnClickClose() {
    UIWindowManager* manager = UIWindowManager::Instance();
    UIWindowManager::UIWindow* addStep = manager ? manager->TryGetWindow(UIAddStep::kClassName) : nullptr;
    // Popping the add-steps window brings it forward again; it must both exist in the manager and
    // be the source, otherwise the top pop-up is simply closed.
    if (addStep && IsPopFrom<UIAddStep>()) UIWindowManager::Pop<UIWindowManager::UIWindow>(addStep);
    else UIWindowManager::ClosePop();
}

void UISubscription::OnBackKey() { UIWindowManager::ClosePop(); }

void UISubscription::OpenLink(const std::string& url, const char* what) {
    // The opener refuses, with its own line, an address that is not http or https.
    if (!engine::UrlOpener::Open(url)) LogError(std::string("the ") + what + " link is not opened");
}
