#pragma once
// The out-of-steps warning: a board with a character that stays a few seconds (the back key and
// the quick-close button cut it short), then hides and opens the offer to continue (UIAddStep).
//
// The match controller sets m_showBoard and calls Pop: the pop is recorded in the window record
// and, when a window manager holds the window, it shows; without one the offer is recorded at
// once, as tools and headless runs meet it.

#include "presentation/windows/UIWindowManager.h"

class UIStepLimit final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIStepLimit";
    // The board is up and its wait runs; set by the match controller before the pop.
    static inline bool m_showBoard = false;

    static void Pop();
    static void ShowBoard(bool show) { m_showBoard = show; }

    float Duration() const { return m_duration; }
    void OnBackKey() override;

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnShowOver() override {}
    void OnUpdate() override;

private:
    float m_duration = 3.0f;
    float m_startTime = 0.0f;
    bool m_hiding = false;
};
