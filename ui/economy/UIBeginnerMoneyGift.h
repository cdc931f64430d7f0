#pragma once
// The beginner money gift window: the current pack of the chain (BeginnerMoneyGiftManager) with
// its discount badge, its price (with a crossed-out old price when the pack has one), up to nine
// reward rows and the countdown of the pack's 24-hour window, refreshed every frame. Popped after
// a level by the map's queue and from the HUD's button; the map makes it once the offer's bundle
// is in. A pack of nine rewards or more lays its rows out compact; rewards past the ninth have no
// row and are left out, logged (the purchase grants them all).

#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "framework/settings/records/GameEnums.h"
#include "framework/settings/records/RewardRecords.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

class UIBeginnerMoneyGift final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIBeginnerMoneyGift";
    // The offer's bundle: the map loads it while the offer is active.
    static constexpr const char* kBundle = "ui/ui_beginnermoneygift";
    static constexpr int kRowCount = 9;
    // Row spacing of the compact layout (nine rewards or more) and of the normal one.
    static constexpr float kCompactSpacing = 15.0f;
    static constexpr float kNormalSpacing = 53.0f;

    // One reward row: its icon, its count (in the money or the plain text, or by the infinite
    // flag), and the plus sign before it.
    class UIItem {
    public:
        void Bind(engine::Transform* row);
        void Show(const CommonReward& reward);
        void Hide();
        // The compact (true) or the normal scale of the icon and place of the plus sign.
        void SetScale(bool change);
        engine::Transform* transform() const { return m_row.get(); }

    private:
        engine::Ref<engine::Transform> m_row;
        engine::Ref<engine::Text> txtCount, txtInfiniteCount, txtCountInfiniteHeart, txtCountMoney;
        engine::Ref<engine::Image> imgReward, imageInfinite, imgAdd;
        bool m_isInfiniteHeart = false;
    };

    // Registers the window with the current window manager once the offer's bundle is loaded and
    // its template is there, so the pop-up queue and the HUD's button find it by name.
    static UIBeginnerMoneyGift* Prepare();
    // The flag sprite of an infinite item; empty for any other item.
    static std::string GetInfiniteIconStr(GameItem item);

    void OnBackKey() override;
    // Buys the current pack; a completed purchase refreshes the HUD and shows the reward window.
    void OnClickBuy();
    const UIItem& Row(int index) const { return m_rows[static_cast<std::size_t>(index)]; }

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnUpdate() override;

private:
    std::array<UIItem, kRowCount> m_rows;
};
