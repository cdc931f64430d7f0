#pragma once
// The help window of the teams feature, opened at the end of the map's team tutorial: one panel
// while the join reward is unclaimed ("InfoTip1"), the other once it is claimed ("InfoTip2").
// The backdrop and the back key close it.

#include "presentation/windows/UIWindowManager.h"

class UITeamHelp final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UITeamHelp";
    static constexpr const char* kShowSound = "sound_show_help";

    engine::Button* m_underBtn = nullptr;
    engine::GameObject* gropCoin = nullptr;
    engine::GameObject* gropJoin = nullptr;

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnBackKey() override;
};
