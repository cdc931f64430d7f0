#pragma once
// Tells the player why achievement points were earned: one medal with its count and reason, or a
// column of them when several kinds have points waiting. Closing it queues the player card
// (UIMasterPoint) on the map's pop-up queue.

#include "engine/core/Ref.h"
#include "engine/ui/Layout.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class UIAchievementMail final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIAchievementMail";

    // One row of the column.
    struct MasterPointObject {
        engine::Image* m_medal = nullptr;
        engine::Text* m_count = nullptr;
        engine::Text* m_reason = nullptr;
        void Fill(int kind, int count) const;
    };

    void OnBackKey() override;

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnShowOver() override;
    void OnPreHide() override;
    void OnHideOver() override;

private:
    engine::Ref<engine::Button> m_topBtn;
    engine::Ref<engine::Transform> m_continue;
    engine::Ref<engine::Transform> m_oneReason;
    engine::Ref<engine::VerticalLayoutGroup> m_multipleGroup;
    engine::Ref<engine::GameObject> m_multipleObj;
    engine::Ref<engine::Image> m_img;
    engine::Ref<engine::Text> m_count;
    engine::Ref<engine::Text> m_reason;
};
