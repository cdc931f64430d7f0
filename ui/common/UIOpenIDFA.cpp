/*
 * Looks the controls up once at creation and wires the mask to the hide, then fills the guide
 * again before each showing. One version test picks both the picture and the text, so the two
 * match.
 */
#include "ui/common/UIOpenIDFA.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/device/DeviceInfo.h"
#include "framework/tools/logging/GameDebug.h"
#include "services/Analytics.h"

void UIOpenIDFA::OnCreate() {
    UIWindow::OnCreate();
    buttonClose = GetChildComponent<engine::Button>("ImageMask");
    imageIcon = GetChildComponent<engine::Image>("ImageIcon");
    textTips = GetChildComponent<engine::Text>("TextTips");
    if (buttonClose) AddClickEvent(buttonClose, [this] { HideTips(); });
}

void UIOpenIDFA::OnPreShow() {
    UIWindow::OnPreShow();
    // Below version 14 the system asks differently; every platform but the one it names is 0.
    const bool before14 = DeviceInfo::GetIOSVersionID() < 14;
    // An unnamed platform's 0 also passes the test and gets the c_idfa_13 picture; 14 itself is
    // the first version to get c_idfa_14.
    m_iconName = before14 ? "c_idfa_13" : "c_idfa_14";
    if (imageIcon) {
        if (auto sprite = GameBundleManager::GetSprite(m_iconName)) {
            imageIcon->sprite = sprite;
        } else {
            // The image keeps the sprite it had, and the text and events still follow.
            LogError("sprite " + m_iconName + " is not loaded");
        }
    }
    if (textTips) textTips->text = LocalizationManager::GetLocalizationStr(before14 ? "UI_Tracking2" : "UI_Tracking");
    GA::LogEvent("IDFA:PopOpenGuide");
    FireBaseDimension::LogEvent("IDFA:PopOpenGuide");
    GameDebug::DebugTrace("UIOpenIDFA", "IDFA:PopOpenGuide");
}
