#pragma once
// The player's card: name, achievement points, country and its place, team and team points,
// reached level and room, world and local places and the first-entry date. Points earned since
// the card was last shown fly in as medals, one per point, and the counter counts up.

#include "engine/core/Ref.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace engine

class UIMasterPoint final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIMasterPoint";
    // The medals of one showing fly in over this long, whatever their number (seconds).
    static constexpr float kFlightSpan = 1.5f;

    // A place as the card shows it: the 1-based number, or the list's capacity and "+" for a
    // player who is not listed.
    static std::string PlaceText(int order, int capacity);
    bool WaittingToAdd() const { return waittingToAdd; }
    ~UIMasterPoint() override;

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnShowOver() override;
    void OnBackKey() override;

private:
    void FillCountry();
    // Shows the nickname in the plain or the paid-player style; a rename while the card lives
    // calls it again, so an open card never shows the old name.
    void FillName();
    void OnMedalArrived(int number, int total);

    engine::Text* m_masterPointTop = nullptr;
    engine::Text* m_country = nullptr;
    engine::Text* m_countryRank = nullptr;
    engine::Text* m_countryLowRank = nullptr;
    engine::Text* m_masterPoint = nullptr;
    engine::Text* m_teamPoint = nullptr;
    engine::Text* m_level = nullptr;
    engine::Text* m_room = nullptr;
    engine::Text* m_worldRank = nullptr;
    engine::Text* m_localRank = nullptr;
    engine::Text* m_time = nullptr;
    engine::Text* m_userName = nullptr;
    engine::Text* m_userVipName = nullptr;
    engine::Text* m_teamName = nullptr;
    engine::Image* m_crown = nullptr;
    engine::Image* m_flag = nullptr;
    engine::Image* m_flagOutLine = nullptr;
    engine::Image* m_teamLogo = nullptr;
    engine::Button* m_underBtn = nullptr;
    engine::Button* m_closeBtn = nullptr;
    engine::Ref<engine::Transform> m_medal;
    engine::Ref<engine::Transform> m_midBg;
    bool waittingToAdd = false;
    bool m_listening = false;
    // How long the counter takes to count up to the new total.
    float m_countUpTime = 0.0f;
};
