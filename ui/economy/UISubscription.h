#pragma once
// The subscription offer: the price note, the buy button (or, for a subscriber, the bought
// button and the active badge), and the privacy-policy and terms links. It pops by itself once
// from the map's pop-up queue while the feature is open, from the HUD's subscription button,
// from the shop and from the add-steps offer; every show counts as the offer having popped.
// Where it came from is sent to analytics. Its look comes from its template in "ui/ui_common";
// the map loads the bundle "ui/ui_subscription" while the feature is open.

#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "presentation/windows/UIWindowManager.h"

class UISubscription final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UISubscription";
    // The bundle of the window's sprite atlas; its sprites themselves are packed with the
    // common interface art, so the window finds them whichever state is current.
    static constexpr const char* kAtlasBundle = "ui/ui_subscription";
    // The remote flag: from how many starts of this version on the buy button reads
    // "UI_store_sub1" (0: never).
    static constexpr const char* kShowFreeTimesFlag = "Subscribe_ShowFreeTimes";

    // Registers the window with the current window manager once its bundle and template are
    // loaded, so the map's pop-up queue and the HUD's button find it by name; nothing without
    // them, or when it is registered already.
    static UISubscription* Prepare();

    ~UISubscription() override;

    // Fills the price note, the buy button's text and which buttons show.
    void RefreshText();
    // Closes back to the add-steps offer when that opened it, else closes the top pop-up.
    void OnClickClose();
    void OnBackKey() override;

protected:
    void OnCreate() override;
    void OnPreShow() override;

private:
    // The pop source logged before a show: 0 alone, 1 from the add-steps offer, 2 from the
    // shop; nothing when some other window opened it.
    void LogPopSource();
    void OpenLink(const std::string& url, const char* what);

    engine::Ref<engine::GameObject> btnBuy;
    engine::Ref<engine::GameObject> btnBought;
    engine::Ref<engine::GameObject> imageActive;
    engine::Ref<engine::GameObject> underFlag;
    engine::Ref<engine::Text> freeTip;
    engine::Ref<engine::Text> freeTips;
    bool listening = false;
};
