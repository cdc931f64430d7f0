/*
 * Runs the out-of-steps board from its pop to the offer that follows it. Pop shows the window or,
 * when there is none to show, opens UIAddStep itself. OnPreShow starts a clock, OnUpdate compares
 * it with the duration, and the end of the hide animation opens UIAddStep. The static m_showBoard
 * must be true before the pop, since OnPreShow and OnUpdate do nothing more for the board without
 * it.
 */
#include "ui/level/UIStepLimit.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "framework/settings/WFProject.h"
#include "framework/settings/records/MatchConfig.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/time/Timer.h"
#include "match/GameLogic.h"
#include "presentation/agile/AgileManager.h"
#include "ui/level/LevelWindowSupport.h"
#include "ui/level/LevelWindows.h"
#include "ui/level/UIAddStep.h"

void UIStepLimit::Pop() {
    UIWindows::Pop(kClassName);
    if (UIWindowManager::Instance() && (UIWindowManager::HasLoad<UIStepLimit>() || LevelWindowSupport::HasTemplate(kClassName))) {
        UIWindowManager::Pop<UIStepLimit>();
        return;
    }
    // No warning to wait for: the offer follows at once.
    m_showBoard = false;
    UIAddStep::Open();
}

void UIStepLimit::OnCreate() { AddClickEvent("ButtonQuickClose", [this] { OnBackKey(); }); }

void UIStepLimit::OnPreShow() {
    m_hiding = false;
    if (GameLogic* logic = GameLogic::Instance()) logic->HasPopUI = true;
    if (!m_showBoard) return;
    const WFProject* project = MasterProjectSetting::GetCurrent();
    const int code = project ? project->code : 0;
    // Only these two project codes choose the board sprite by stage difficulty; under any other
    // code ImageBG keeps the sprite it has.
    if (code == 109 || code == 1092) {
        const StageData::StageDifficuty d = GameLogic::GetStageDifficuty();
        const char* sprite = d == StageData::StageDifficuty::SuperHard ? "g_board5_2"
                             : d == StageData::StageDifficuty::Hard    ? "g_board5_1"
                                                                       : "g_board5";
        AppExtensions::SetSprite(GetChildComponent<engine::Image>("ImageBG"), sprite);
    }
    for (const char* child : {"ImageBG", "ImageNPC"})
        if (engine::Transform* t = AppExtensions::FindTransform(transform(), child)) t->gameObject()->SetActive(true);
    AgileManager::Mode2("UIStepLimit_Show", transform()->gameObject()).Play();
    const MatchConfig* config = MatchConfig::Instance();
    // Set again on every show, because OnBackKey leaves the duration at zero. Without a config the
    // wait is 3 seconds.
    m_duration = config ? config->defaultStartDuration : 3.0f;
    m_startTime = Timer::s_currentGameTime;
}

void UIStepLimit::OnUpdate() {
    // With a start at 10.0 and a duration of 3.0, the board stays at 13.0 and goes on the first
    // update after it. Clearing m_showBoard and setting m_hiding before the animation starts lets
    // this step run once per show.
    if (!m_showBoard || m_hiding || Timer::s_currentGameTime - m_startTime <= m_duration) return;
    m_showBoard = false;
    m_hiding = true;
    engine::Ref<engine::Transform> self = transform();
    // The offer opens from the completion callback, so it comes after the hide animation and only
    // if the captured reference still holds the transform.
    AgileManager::Mode2("UIStepLimit_Hide", transform()->gameObject())
        .OnAllComplete([self] {
            if (self) UIAddStep::Open();
        })
        .Play();
}

// Does not close the window itself: a zero duration makes a following OnUpdate take the normal
// hide path, so the offer still opens. Once hiding has begun, m_showBoard is false and the key has
// no effect.
void UIStepLimit::OnBackKey() {
    if (m_showBoard) m_duration = 0.0f;
}
