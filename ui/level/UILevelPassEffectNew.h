#pragma once
// The level-passed banner: a title in letter images, a board, ribbons and a particle effect in
// one of three skins chosen by the stage's difficulty and the build variant, with the music
// paused and a fanfare. The match controller pops it once per won level; it plays its show
// animation, then at once its hide animation, and the controller goes on when it has hidden.

#include <array>
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Image;
class SpriteRenderer;
class GameObject;
}  // namespace engine

class UILevelPassEffectNew final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UILevelPassEffectNew";

    // Pops the banner; `onHidden` runs when it has hidden. Without a window manager holding the
    // banner it runs at once.
    static void Pop(std::function<void()> onHidden);
    // The sprite suffix and effect index of a difficulty (0 to 2) in a project; false for a
    // difficulty outside that range.
    static bool Skin(int difficulty, int projectCode, std::string& suffix, int& effect);

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnPreHide() override;

private:
    engine::Ref<engine::Image> m_underFlag, m_board, m_textBg, m_l1, m_e1, m_v, m_e2, m_l2, m_complete;
    std::array<engine::Ref<engine::Image>, 4> m_ribbonFlags;
    std::array<engine::Ref<engine::GameObject>, 3> effects;
};
