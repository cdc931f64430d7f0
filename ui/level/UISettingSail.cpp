/*
 * Marks the player's streak step on one of three tags and leads on to the stage window; the step
 * is read from SettingSailManager::TmpProgress at each show.
 */
#include "ui/level/UISettingSail.h"

#include <string>

#include "engine/core/Transform.h"
#include "events/settingsail/SettingSailManager.h"
#include "framework/tools/scene/AppExtensions.h"
#include "ui/level/LevelWindowSupport.h"
#include "ui/level/UIStage.h"

UISettingSail* UISettingSail::Prepare() {
    if (!UIWindowManager::Instance() || !LevelWindowSupport::HasTemplate(kClassName)) return nullptr;
    return UIWindowManager::Create<UISettingSail>();
}

void UISettingSail::OnCreate() {
    AddClickEvent("PlayBtn", [this] { OnClickPlay(); });
    for (const char* name : {"CloseBtn", "UnderBtn"}) AddClickEvent(name, [this] { OnBackKey(); });
    for (int i = 1; i <= 3; ++i) {
        engine::Transform* tag = AppExtensions::FindTransform(transform(), "CurrentTag" + std::to_string(i));
        if (!tag) LogError("the template has no CurrentTag" + std::to_string(i));
        // The tags are named from 1 but stored from 0: CurrentTag3 goes to levelTag[2]. A missing
        // tag stays null and is passed over later.
        levelTag[static_cast<std::size_t>(i - 1)] = tag ? tag->gameObject() : nullptr;
    }
}

void UISettingSail::OnPreShow() {
    if (SettingSailManager* sail = SettingSailManager::Instance()) sail->OnPopTipWindow();
    // At most one tag lights up: a progress of 2 shows CurrentTag2, and 0 shows none.
    for (int i = 1; i <= 3; ++i) {
        if (engine::GameObject* tag = levelTag[static_cast<std::size_t>(i - 1)].get())
            tag->SetActive(SettingSailManager::TmpProgress == i);
    }
}

bool UISettingSail::TagShown(int i) const {
    if (i < 1 || i > 3) return false;
    const engine::GameObject* tag = levelTag[static_cast<std::size_t>(i - 1)].get();
    return tag && tag->activeSelf();
}

void UISettingSail::OnClickPlay() {
    // The mode is read before ClosePop, so that closing the window cannot change the answer.
    const bool sub = ShowMode() == UIWindowManager::WindowMode::PopSub;
    UIWindowManager::ClosePop();
    if (!sub) UIStage::PopStageInfo(false);
}

void UISettingSail::OnBackKey() { UIWindowManager::ClosePop(); }
