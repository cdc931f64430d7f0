#pragma once
// The seven-day reward window: six day cells and the seventh day's board ("MidBg"), today's
// claim button or, with no claim open, a grey button that explains when the next one comes.
// The map pops it while a claim is open (SevenDayRewardManager::NeedPop) and the HUD's button
// opens it while the event runs. Its template ships in the bundle "ui/ui_sevendayreward", which
// the map loads only while the event is active, so the map makes the window once it is in.
//
// While a claim is open the back key and the close buttons do nothing: the claim is the way out.

#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Animation;
class Image;
class Text;
}  // namespace engine

class UISevenDayReward final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UISevenDayReward";
    static constexpr const char* kBundle = "ui/ui_sevendayreward";
    static constexpr const char* kIdleEffect = "UIEffect_SevenDay_Idle";
    static constexpr const char* kShowEffect = "UIEffect_SevenDay_show";
    static constexpr const char* kDay7Clip = "AniUISevenDayReward_day7";
    static constexpr const char* kIdleClip = "AniUISevenDayReward_Idle";
    static constexpr const char* kShowClip = "AniUISevenDayReward_show";
    static constexpr int kCells = 6;

    // Makes the window once its template is loaded, so the map's pop-up and the HUD's button
    // find it by name; nothing without the template.
    static UISevenDayReward* Prepare();

    // One day cell, "Day" + n.
    struct DayItem {
        int day = 0;
        engine::Ref<engine::GameObject> root;
        engine::Ref<engine::Image> image;
        engine::Ref<engine::Animation> anim;
        engine::Ref<engine::Text> dayText, dayText1, itemCount;
        engine::Ref<engine::GameObject> bgToday, collected, item, imageSelect;
        // What the cell shows, for tests and the developer: the sprite of the cell image and of
        // the reward, and whether it is today's.
        std::string cellSprite, itemSprite;
        bool today = false;
    };

    // Takes the open claim: grants the set, shows the reward window in this window's place,
    // detects the event again and refreshes the HUD's button.
    void OnClickGet();
    // Without a claim: the tip of when the next claim comes.
    void OnClickGrey();
    // Develop mode: opens a claim and closes the window.
    void OnClickDev();
    void OnBackKey() override;

    // The cells and buttons from the event's state.
    void Refresh();
    const DayItem& Cell(int day) const { return m_cells[static_cast<std::size_t>(day - 1)]; }
    // The clip "MidBg" plays last.
    const std::string& MidClip() const { return m_midClip; }

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnShowOver() override;
    void OnPreHide() override;

private:
    void DrawCell(DayItem& cell, int projectCode);
    void SetEffects(bool on);

    std::array<DayItem, kCells> m_cells;
    engine::Ref<engine::GameObject> m_buttonGet, m_buttonGrey, m_buttonClose, m_devBtn;
    engine::Ref<engine::Animation> m_midBg;
    engine::Ref<engine::GameObject> m_idleEffect, m_showEffect;
    std::string m_midClip;
};
