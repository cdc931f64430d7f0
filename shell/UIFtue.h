#pragma once
// The tutorial overlay: the display adapter of the tutorial manager. It plays one tutorial record
// step by step. For each step it shows a dialog with the step's texts, masks the screen around
// the step's targets (UI objects, board cells or furniture layers), lifts the targets above the
// mask, points a finger or an arrow at them, puts press receivers on them and waits until the
// player presses or swaps the right objects; then it goes on to the next step or ends the
// tutorial. From the start of a step until its highlight shows, every other window and the map
// HUD ignore input.
//
// The map state makes the overlay once through the window manager (so no state owns it) and
// installs it as the manager's adapter; the same overlay serves map, HUD, window and stage
// tutorials.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "presentation/windows/UIWindowManager.h"
#include "shell/FtueManager.h"

namespace engine {
class Camera;
class Canvas;
class Image;
class Text;
}  // namespace engine

class FtuePressReceiver;

class UIFtue final : public UIWindowManager::UIWindow, public FtueManager::IFtueAdapter {
public:
    static constexpr const char* kClassName = "UIFtue";
    using FTUE = FtueData::FTUE;

    enum class FtueUIFlow : int { None = 0, ShowFtue = 1, ShowDialog = 2, ShowText = 3, WaitingAction = 4, HideDialog = 5 };

    // Presses closer together than this are one press (except for swaps).
    static constexpr float kClickSpace = 0.3f;

    ~UIFtue() override;

    // Makes the overlay from its template through the window manager (under its class name, so
    // no state's window list holds it) and installs it as the tutorial manager's adapter; null
    // (logged) when there is no window manager or no template.
    static UIFtue* Install();

    // ---- The adapter ----
    void SetData(const FTUE& data) override;
    void Start() override;
    void End() override;
    void OnEventTrigger(const FtueManager::Objects& objects) override;
    bool IsFtueObj(const FtueManager::Objects& objects) override;
    void ContinuePauseFtue() override;
    engine::Camera* GetCamera() override { return m_pointCamera.get(); }
    bool IsAction(FtueData::FTUE::ContinueType action) override;
    // While texts are shown, a step with more texts or a dialog to hide goes on with any press.
    bool WantsAnyPress() const override { return m_uiflow == FtueUIFlow::ShowText; }

    // The first camera that sees `world` on screen, else the first camera; null with none.
    static engine::Camera* GetWorkingCamera(engine::Vector3 world);

    // ---- What tests and tools read ----
    FtueUIFlow Flow() const { return m_uiflow; }
    int CurrentIndex() const { return m_currentIndex; }
    int DialogIndex() const { return m_dialogIndex; }
    std::vector<engine::GameObject*> LightObjs() const { return Raw(m_lightObjs); }
    std::vector<engine::GameObject*> ClickObjs() const { return Raw(m_clickObjs); }
    const std::vector<int>& FingerIndexs() const { return m_fingerIndexs; }
    engine::Vector3 FingerFrom() const { return m_fingerFrom; }
    const std::vector<engine::Vector3>& FingerTos() const { return m_fingerTos; }
    int FingerPlay() const { return m_fingerPlay; }
    bool DialogShown() const { return m_isDialogShow; }
    bool ClickedSkip() const { return m_clickedSkip; }
    engine::Transform* CurrentMask() const { return current_mask.get(); }

    engine::RectTransform* ui_maskArea = nullptr;
    engine::Image* ui_maskAll = nullptr;
    engine::Ref<engine::Transform> game_Mask;
    engine::Ref<engine::Canvas> maskCanvas;
    engine::Ref<engine::Transform> map_Mask;
    engine::RectTransform* ftueDialog = nullptr;
    engine::Text* content = nullptr;
    engine::Transform* m_lightPanel = nullptr;
    engine::RectTransform* finger = nullptr;
    engine::Transform* fingerClick = nullptr;
    engine::Transform* fingerDrag = nullptr;
    engine::Transform* arrowClick = nullptr;
    engine::Button* buttonSkip = nullptr;

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    using LightType = FTUE::LightType;
    using FingerType = FTUE::FingerType;
    using ContinueType = FTUE::ContinueType;
    using LightObj = FTUE::Action::LightObj;

    const FTUE::Item* CurrentItem() const;
    bool IsSwapStep() const;
    void ShowFtue();
    void ShowDialog();
    void ShowFtueText();
    void OnTextComplete();
    void ShowHighLigtAndFinger();
    void ContinueFtueWithObjectEvent(const FtueManager::Objects& objects);
    void GoOn();
    void HideFtue(std::function<void()> callback);
    void Reset();
    void LoadViewData(const FTUE::ViewData& view);
    void SetAreaLayout(float w, float h);
    void SetBoardLayout();
    // Places the finger by the step's finger type; false when the step shows none.
    bool PlaceFinger(const FTUE::Item& item);
    // The object an entry of the path points at (see ShowHighLigtAndFinger).
    engine::GameObject* TargetOf(const LightObj& entry, std::size_t index) const;
    // A target's world position seen on its camera, as a point of the overlay's own camera.
    engine::Vector3 UiPoint(engine::GameObject* target);
    // A local offset under the finger's parent as a world displacement.
    engine::Vector3 OffsetVector(const FtueVector3& offset) const;
    void LockOthers(bool lock);
    void ShowWindow();
    void HideWindow();
    void SetMask(engine::Transform* mask, bool on);
    // Plays a named animation on an object and runs `done` when it ends, unless the step moved
    // on or the overlay went in the meantime.
    void PlayOn(const std::string& agile, engine::GameObject* target, std::function<void()> done);
    std::function<void()> Guard(std::function<void()> action);
    static std::vector<engine::GameObject*> Raw(const std::vector<engine::Ref<engine::GameObject>>& list);

    FTUE m_data;
    bool m_hasData = false;
    FtueUIFlow m_uiflow = FtueUIFlow::None;
    int m_currentIndex = 0;
    int m_dialogIndex = 0;
    engine::Ref<engine::Camera> m_pointCamera;
    engine::Ref<engine::Transform> current_mask;
    bool m_clickedSkip = false;
    bool m_isDialogShow = false;
    std::vector<int> m_fingerIndexs;
    // Handles, since a target can go with its window while a step waits.
    std::vector<engine::Ref<engine::GameObject>> m_lightObjs;
    std::vector<engine::Ref<engine::Transform>> m_lightParents;
    std::vector<engine::Ref<engine::GameObject>> m_clickObjs;
    std::vector<engine::Ref<FtuePressReceiver>> m_receivers;
    engine::Vector3 m_fingerFrom = engine::Vector3::zero();
    std::vector<engine::Vector3> m_fingerTos;
    int m_fingerPlay = -1;
    engine::Tween m_dialogTween;
    float m_lastClickTime = -1000.0f;
    float m_maskAllAlpha = 1.0f;
    // Counts the steps shown and the hides, so a callback of an earlier one does nothing.
    unsigned m_serial = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
