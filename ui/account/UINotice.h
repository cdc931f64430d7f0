#pragma once
// The short messages over the login screen and the map: the notice record the remote
// configuration holds per language (or the prompt to install a newer build), shown by UINotice
// with a three-second lock; and the mini-game notice, whose texts come from the notice-board
// setting record.

#include <string>

#include "engine/core/Ref.h"
#include "engine/json/Json.h"
#include "framework/kernel/App.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine

// One notice or mail. Remote texts are this record in JSON, one member per field.
struct UINoticeData {
    std::string id;
    int room = 0;
    int minVersion = 0;
    int maxVersion = 0;
    std::string startTime;
    std::string endTime;
    std::string title;
    std::string content;
    std::string buttonContent;
    bool popOnce = false;
    std::string url;
    bool closeApp = false;
    App::InstallState userType = App::InstallState::Normal;

    // Whether it may show in this run: an id, the build inside the version range, the run's
    // install state when one is named, the local now inside the showing period, and a message.
    bool IsAvailable() const;
};
HT_JSON_FIELDS(UINoticeData, id, room, minVersion, maxVersion, startTime, endTime, title, content, buttonContent, popOnce,
               url, closeApp, userType)

class UINotice final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UINotice";
    static constexpr float lockTimeConfig = 3.0f;

    // Shows the upgrade prompt when a newer build is out and today's prompt for it is still
    // free, else the language notice when there is one that may show.
    void TryShow();
    void ShowNewVersionNotice();
    void ShowNotice();
    void OnMainBtnClick();
    void OnBackKey() override;

    bool Locked() const { return locked; }
    bool ShowsUpgrade() const { return showUpgrade; }
    const UINoticeData& Data() const { return m_data; }

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnShowOver() override;
    void OnUpdate() override;

private:
    void SetTexts(const std::string& title, const std::string& tips, const std::string& button);

    engine::Ref<engine::Text> textTitle;
    engine::Ref<engine::Text> textTips;
    engine::Ref<engine::Button> mianBtn;
    engine::Ref<engine::Text> textBtn;
    float lockTime = 0.0f;
    bool locked = false;
    engine::Ref<engine::Text> countDown;
    engine::Ref<engine::Transform> countObj;
    bool showUpgrade = false;
    UINoticeData m_data;
};

class UINoticeMiniGame final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UINoticeMiniGame";

    // Pops the window.
    static void ShowNotice();
    void OnBackKey() override;

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnShowOver() override;

private:
    // The other game's page: nothing to open on this build.
    void JumpToOtherApp() {}

    engine::Ref<engine::Text> textTitle;
    engine::Ref<engine::Text> textTips;
    engine::Ref<engine::Button> continueBtn;
    engine::Ref<engine::Button> closeBtn;
};
