#pragma once
// The piggy bank's window: the bank's picture, its fill, the money saved against the capacity and
// the amount from which it can be bought. Below the last level its buy button opens the upgrade
// offer; at the last level it buys the bank at once. Opened by the HUD's piggy-bank button, by
// the map's two piggy-bank pop-ups and from the upgrade notice; every opening counts as the
// bank's pop. Its template is in "ui/ui_common"; the map makes the bank's windows once the bundle
// "ui/ui_piggybank" (loaded while the bank is active) is in.

#include <string>

#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class UIPiggyBank final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIPiggyBank";
    static constexpr const char* kBundle = "ui/ui_piggybank";

    // Makes the four piggy-bank windows with the current window manager once the bank's bundle
    // and the templates are loaded, so the pop-up queue and the HUD find them by name, and lets
    // a recorded pop of the upgrade notice open the real window. Nothing without them.
    static void Prepare();

    // The prefix of the bank's big pictures: the piggy for projects 109 and 1092, the safe
    // otherwise.
    static std::string BigPicturePrefix();
    // Puts the named sprite on the image; a sprite the loaded atlases lack clears the image and
    // is logged by the window.
    static void SetSprite(const UIWindowManager::UIWindow& window, engine::Image* image, const std::string& name);
    // Whether the bank has a level after the current one that the upgrade offer can show: the
    // current level is below the last one and the record holds the next.
    static bool HasNextLevel();

    // Below the last level the upgrade offer opens; otherwise the bank is bought.
    void OnClickBuy();
    void OnBackKey() override;

protected:
    void OnCreate() override;
    void OnPreShow() override;

private:
    engine::Image* m_midPic = nullptr;
    engine::Image* m_progress = nullptr;
    engine::Text* m_currentCount = nullptr;
    engine::Text* m_textTips = nullptr;
    engine::Text* m_buyText = nullptr;
    engine::Text* m_textDiamond = nullptr;
    engine::Text* m_maxCount = nullptr;
    engine::Text* m_buyCount = nullptr;
};
