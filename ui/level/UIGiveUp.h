#pragma once
// The quit confirmation: asks a player leaving a level in play to confirm and shows what leaving
// costs, first the heart, then one press at a time the live-event progress the level would have
// earned. When nothing more is left to show, the next press fails the level (quit by self).
//
// The static Pop and Confirm are the match controller's and the tools': Pop opens it (recorded in
// the window record, and as a window when a window manager holds it); Confirm quits at once.

#include "engine/core/Ref.h"
#include "presentation/windows/UIWindowManager.h"
#include "ui/common/QuitUITool.h"

namespace engine {
class Image;
class Text;
class Transform;
}  // namespace engine

class UIGiveUp final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIGiveUp";

    static void Pop();
    // The player confirms quitting the level, whatever board is up.
    static bool Confirm();

    void OnClickSure();
    // Shows the heart board, or advances to the next event board; whether a board is shown.
    bool RefreshMidBoard(bool showHeart);
    void OnBackKey() override;
    QuitUITool::LoseAcitvity CurrentActivity() const { return QuitTool.m_curActivity; }

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnHideOver() override;

private:
    void Skin();
    static void FailLevel();

    QuitUITool QuitTool;
    engine::Ref<engine::Transform> m_heartBoard;
    engine::Ref<engine::Transform> m_mergeBoard;
    engine::Ref<engine::Transform> m_passBoard;
};
