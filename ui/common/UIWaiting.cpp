/*
 * Shows a text and counts frame time until the close button may appear; ShowWaiting arms the timer
 * and OnUpdate runs it down.
 */
#include "ui/common/UIWaiting.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"

void UIWaiting::OnCreate() {
    UIWindow::OnCreate();
    m_textTips = GetChildComponent<engine::TextGraphic>("TextTips");
    m_buttonClose = GetChildComponent<engine::Button>("ButtonClose");
    if (m_buttonClose) AddClickEvent(m_buttonClose, [this] { Hide(); });
}

bool UIWaiting::CloseButtonShown() const { return m_buttonClose && m_buttonClose->gameObject()->activeSelf(); }

void UIWaiting::ShowWaiting(float waitingTime, const std::string& content) {
    if (m_textTips) m_textTips->text = content;
    m_currentTime = 0.0f;
    m_waitingTime = waitingTime;
    // Hidden again on each call, since an earlier wait may have revealed it.
    if (m_buttonClose) m_buttonClose->gameObject()->SetActive(false);
    Show();
}

void UIWaiting::OnUpdate() {
    UIWindow::OnUpdate();
    // Zero means no timer: with 5 the button appears once the summed frame times reach 5, then
    // this return ends the counting.
    if (m_waitingTime <= 0.0f) return;
    m_currentTime += engine::Time::deltaTime();
    if (m_currentTime >= m_waitingTime) {
        m_currentTime = 0.0f;
        m_waitingTime = 0.0f;
        if (m_buttonClose) m_buttonClose->gameObject()->SetActive(true);
    }
}
