/*
 * Keeps the player in the window until a countdown ends on the first showing, and lets them leave
 * at once on later ones. OnPreShow picks the case from a stored flag, OnShowOver starts the clock,
 * and OnUpdate counts down and unlocks. The button and the back key both go through OnBackKey,
 * which does nothing until m_canQuit is set.
 */
#include "ui/home/UIFinishAllRoom.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "framework/data/DB.h"
#include "framework/tools/scene/AppExtensions.h"

void UIFinishAllRoom::OnCreate() {
    UIWindow::OnCreate();
    btnGo = GetChildComponent<engine::Button>("StartBtn");
    if (btnGo) AddClickEvent(btnGo, [this] { OnBackKey(); });
    if (engine::Transform* grey = AppExtensions::FindTransform(transform(), "GrayBtn")) gray = grey->gameObject();
    else LogError("the template has no GrayBtn");
    countDown = GetChildComponent<engine::Text>("CountDown");
}

void UIFinishAllRoom::SetButtonReady(bool ready) {
    if (btnGo) btnGo->gameObject()->SetActive(ready);
    if (gray) gray->SetActive(!ready);
}

void UIFinishAllRoom::OnPreShow() {
    UIWindow::OnPreShow();
    m_startCountDown = false;
    if (DB::GetInt(kShownKey, 0) != 0) {
        SetButtonReady(true);
        m_playCountDown = false;
        m_canQuit = true;
        return;
    }
    // Stored before the countdown runs, so a first showing that is cut short still makes the next
    // one closable at once.
    DB::SetInt(kShownKey, 1);
    SetButtonReady(false);
    m_playCountDown = true;
    m_canQuit = false;
}

void UIFinishAllRoom::OnShowOver() {
    UIWindow::OnShowOver();
    if (!m_playCountDown) return;
    m_playCountDown = false;
    m_startCountDown = true;
    m_startTime = engine::Time::time();
}

void UIFinishAllRoom::OnUpdate() {
    UIWindow::OnUpdate();
    if (!m_startCountDown) return;
    // The whole seconds left, truncated toward zero: 5 to 1 over a 6 s countdown, 0 once more
    // than 5 s have passed.
    int left = static_cast<int>(std::trunc(m_startTime + duration - engine::Time::time()));
    // With a start at 10 s and a duration of 6, the time 15.5 s leaves 0.5, cut to 0, so the
    // button unlocks within the last second and not at 16 s.
    if (left <= 0) {
        left = 0;
        m_canQuit = true;
        m_startCountDown = false;
        SetButtonReady(true);
    }
    if (countDown) countDown->text = std::to_string(left);
}

void UIFinishAllRoom::OnBackKey() {
    if (!m_canQuit) return;
    UIWindow::OnBackKey();
    UIWindowManager::ClosePop();
}
