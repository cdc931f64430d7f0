/*
 * Shows the banner of a won level and hands control back through one callback. Pop hangs that
 * callback on the window's hide, or runs it at once when the window cannot be made, so the caller
 * goes on either way. OnCreate collects the images and effects, and OnPreShow dresses them by
 * difficulty and project through Skin. The music is paused in OnPreShow and released in OnPreHide.
 */
#include "ui/level/UILevelPassEffectNew.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "framework/settings/WFProject.h"
#include "framework/tools/scene/AppExtensions.h"
#include "match/GameLogic.h"
#include "presentation/GameAudioManager.h"
#include "ui/level/LevelWindowSupport.h"
#include "ui/level/LevelWindows.h"

void UILevelPassEffectNew::Pop(std::function<void()> onHidden) {
    UIWindows::Pop(kClassName);
    UIWindowManager* manager = UIWindowManager::Instance();
    if (!manager || (!UIWindowManager::HasLoad<UILevelPassEffectNew>() && !LevelWindowSupport::HasTemplate(kClassName))) {
        // The record was opened just above, so it is closed again before onHidden runs; the caller
        // then finds no banner recorded.
        UIWindows::Close(kClassName);
        if (onHidden) onHidden();
        return;
    }
    UILevelPassEffectNew* w = UIWindowManager::Create<UILevelPassEffectNew>();
    // When the show has finished the banner closes at once, and the controller goes on when the
    // hide has finished.
    w->SetOnPreShow([w, onHidden = std::move(onHidden)]() mutable {
        // onHidden is moved out of the outer lambda into this one, which is why the outer one has
        // to be mutable.
        w->SetOnHideOver([onHidden = std::move(onHidden)] {
            UIWindows::Close(kClassName);
            if (onHidden) onHidden();
        });
        UIWindowManager::ClosePop();
    });
    UIWindowManager::Pop<UILevelPassEffectNew>();
}

// The suffixes of difficulties 1 and 2 swap between the project groups: difficulty 1 gives _1 and
// effect 1 in projects 109 and 1092, but _2 and effect 2 in the others. For a difficulty outside 0
// to 2 the outputs are left untouched.
bool UILevelPassEffectNew::Skin(int difficulty, int projectCode, std::string& suffix, int& effect) {
    const bool variant = projectCode == 109 || projectCode == 1092;
    switch (difficulty) {
        case 0: suffix = ""; effect = 0; return true;
        case 1: suffix = variant ? "_1" : "_2"; effect = variant ? 1 : 2; return true;
        case 2: suffix = variant ? "_2" : "_1"; effect = variant ? 2 : 1; return true;
        default: return false;
    }
}

void UILevelPassEffectNew::OnCreate() {
    m_underFlag = GetChildComponent<engine::Image>("UnderFlag");
    m_board = GetChildComponent<engine::Image>("Board");
    m_textBg = GetChildComponent<engine::Image>("TextBg");
    m_l1 = GetChildComponent<engine::Image>("L1");
    m_e1 = GetChildComponent<engine::Image>("E1");
    m_v = GetChildComponent<engine::Image>("V");
    m_e2 = GetChildComponent<engine::Image>("E2");
    m_l2 = GetChildComponent<engine::Image>("L2");
    m_complete = GetChildComponent<engine::Image>("TextComplete");
    const char* trumpets[] = {"LeftTrumpets1", "LeftTrumpets2", "RightTrumpets1", "RightTrumpets2"};
    for (std::size_t i = 0; i < m_ribbonFlags.size(); ++i) {
        // The four ribbons share one node name, so each is looked up under its own trumpet. A
        // missing node is logged and leaves a null entry.
        engine::Transform* t = transform() ? AppExtensions::FindTransform(transform(), trumpets[i]) : nullptr;
        engine::Transform* ribbon = t ? AppExtensions::FindTransform(t, "g_pass_ribbon") : nullptr;
        if (!ribbon) LogError(std::string("cloud not found ") + trumpets[i] + "/g_pass_ribbon");
        m_ribbonFlags[i] = ribbon ? ribbon->gameObject()->GetComponent<engine::Image>() : nullptr;
    }
    const char* effectNames[] = {"UIEffect_LevelPassNew", "UIEffect_LevelPassNew_1", "UIEffect_LevelPassNew_2"};
    for (std::size_t i = 0; i < effects.size(); ++i) {
        engine::Transform* t = transform() ? AppExtensions::FindTransform(transform(), effectNames[i]) : nullptr;
        if (!t) LogError(std::string("cloud not found ") + effectNames[i]);
        effects[i] = t ? t->gameObject() : nullptr;
    }
}

void UILevelPassEffectNew::OnPreShow() {
    // If the window was shown before, the effect of that show is switched off first. An unknown
    // difficulty then shows no effect and leaves the sprites as they were.
    for (auto& e : effects)
        if (e) e->SetActive(false);
    const WFProject* project = MasterProjectSetting::GetCurrent();
    std::string s;
    int effect = 0;
    if (Skin(static_cast<int>(GameLogic::GetStageDifficuty()), project ? project->code : 0, s, effect)) {
        AppExtensions::SetSprite(m_underFlag.get(), "g_pass_underflag" + s);
        AppExtensions::SetSprite(m_board.get(), "g_pass_bg" + s);
        AppExtensions::SetSprite(m_textBg.get(), "g_pass_textbg" + s);
        AppExtensions::SetSprite(m_l1.get(), "g_pass_l1" + s);
        AppExtensions::SetSprite(m_e1.get(), "g_pass_e1" + s);
        AppExtensions::SetSprite(m_v.get(), "g_pass_v" + s);
        AppExtensions::SetSprite(m_e2.get(), "g_pass_e2" + s);
        AppExtensions::SetSprite(m_l2.get(), "g_pass_l2" + s);
        AppExtensions::SetSprite(m_complete.get(), "g_pass_complete" + s);
        for (auto& ribbon : m_ribbonFlags) AppExtensions::SetSprite(ribbon.get(), "g_pass_ribbon" + s);
        if (effects[static_cast<std::size_t>(effect)]) effects[static_cast<std::size_t>(effect)]->SetActive(true);
    }
    GameAudioManager::Pause(false);
    GameAudioManager::PlaySound("sound_levelpass");
}

void UILevelPassEffectNew::OnPreHide() { GameAudioManager::UnPause(0.5f); }
