/*
 * Shows the achievement points waiting in AchievementPointManager, either in one fixed entry or as
 * a column of rows cloned from a template, then queues the UIMasterPoint popup as it hides.
 * OnCreate looks up the children that the later steps share, and OnPreShow picks the layout and
 * fills it from waittingShowPoint, which is only read here. OnHideOver empties the column again.
 */
#include "ui/account/UIAchievementMail.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "events/achievement/AchievementPointManager.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/App.h"
#include "framework/kernel/StateWindows.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "player/PopQueueLink.h"
#include "presentation/agile/AgileManager.h"
#include "ui/common/UIMasterPoint.h"

namespace {

// Accepts null, so callers can pass a child that OnCreate did not find.
void SetShown(engine::Transform* t, bool on) {
    if (t) t->gameObject()->SetActive(on);
}

// Null when the app, its state or the state's companion set is absent; OnPreShow then falls back
// to the scene pool, while OnPreHide's callback logs and stops.
StateCompanionSet* CurrentCompanions() {
    App* app = App::Instance();
    State* state = app ? app->CurentState() : nullptr;
    return state ? StateCompanionSet::Of(*state) : nullptr;
}

// Searches below the given transform, so each cloned row yields its own Img, Count and Reason
// rather than another row's.
template <class T>
T* ComponentIn(engine::Transform* under, const char* name) {
    engine::Transform* t = under ? AppExtensions::FindTransform(under, name) : nullptr;
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace

// Kinds count from 0 but asset and text keys from 1: kind 0 with count 3 gives sprite
// c_masterpoint1, text "x3" and key MasterPointReason1. Null widgets are skipped.
void UIAchievementMail::MasterPointObject::Fill(int kind, int count) const {
    if (m_medal) m_medal->sprite = GameBundleManager::GetSprite("c_masterpoint" + std::to_string(kind + 1));
    if (m_count) m_count->text = "x" + std::to_string(count);
    if (m_reason) m_reason->text = LocalizationManager::GetLocalizationStr("MasterPointReason" + std::to_string(kind + 1));
}

void UIAchievementMail::OnCreate() {
    m_topBtn = GetChildComponent<engine::Button>("TopBtn");
    m_continue = AppExtensions::FindTransform(transform(), "TapToContinue");
    m_oneReason = AppExtensions::FindTransform(transform(), "OneReason");
    m_multipleGroup = GetChildComponent<engine::VerticalLayoutGroup>("MultipleReason");
    if (engine::Transform* row = AppExtensions::FindTransform(transform(), "MasterPointObj")) m_multipleObj = row->gameObject();
    m_img = GetChildComponent<engine::Image>("MasterPoint1");
    m_count = GetChildComponent<engine::Text>("Count1");
    m_reason = GetChildComponent<engine::Text>("Reason1");
    // A missing child is logged but does not stop setup, which is why later methods test these
    // pointers again.
    if (!m_topBtn || !m_continue || !m_oneReason || !m_multipleGroup || !m_multipleObj || !m_img || !m_count || !m_reason)
        LogError("a child is missing (TopBtn, TapToContinue, OneReason, MultipleReason, MasterPointObj, MasterPoint1, Count1, Reason1)");
    if (m_topBtn) AddClickEvent(m_topBtn.get(), [this] { OnBackKey(); });
    // The template itself stays hidden; each clone is switched on separately in OnPreShow.
    if (m_multipleObj) m_multipleObj->SetActive(false);
}

void UIAchievementMail::OnPreShow() {
    SetShown(m_continue.get(), false);
    AchievementPointManager* points = AchievementPointManager::Instance();
    if (!points) {
        LogError("no achievement points; nothing to show");
        return;
    }
    engine::Transform* group = m_multipleGroup ? m_multipleGroup->transform() : nullptr;
    if (points->HasMultipleReasonPoint()) {
        SetShown(group, true);
        SetShown(m_oneReason.get(), false);
        if (!group || !m_multipleObj) return;
        StateCompanionSet* companions = CurrentCompanions();
        int rows = 0;
        for (const auto& [kind, count] : points->waittingShowPoint) {
            // Skipped entries do not raise rows, so the layout below depends on rows really made.
            if (count < 1) continue;
            engine::GameObject* row = companions ? companions->Pool.CreateObject(m_multipleObj.get(), StateObjectPool::CacheLevel::NoRelease)
                                                 : SceneObjectPool::Instance().CreateObject(m_multipleObj.get(), SceneObjectPool::CacheLevel::NoRelease);
            if (!row) continue;
            row->SetActive(true);
            row->transform()->SetParent(group, false);
            MasterPointObject entry{ComponentIn<engine::Image>(row->transform(), "Img"), ComponentIn<engine::Text>(row->transform(), "Count"),
                                    ComponentIn<engine::Text>(row->transform(), "Reason")};
            entry.Fill(static_cast<int>(kind), count);
            ++rows;
        }
        // Spacing tightens as rows grow: 3 rows give 70, 4 give 0, 5 give -70. The top padding
        // changes only at 5 rows, from -220 to 0.
        m_multipleGroup->spacing = rows <= 3 ? 70.0f : rows == 4 ? 0.0f : -70.0f;
        m_multipleGroup->padding.top = rows >= 5 ? 0 : -220;
        return;
    }
    SetShown(group, false);
    SetShown(m_oneReason.get(), true);
    for (const auto& [kind, count] : points->waittingShowPoint) {
        if (count <= 0) continue;
        MasterPointObject{m_img.get(), m_count.get(), m_reason.get()}.Fill(static_cast<int>(kind), count);
        // There is one set of widgets, so stopping at the first positive count keeps later entries
        // from overwriting it.
        break;
    }
}

void UIAchievementMail::OnShowOver() {
    if (m_continue) AgileManager::Mode2("UIGameWin_TextAlpha", m_continue->gameObject()).Play();
}

void UIAchievementMail::OnPreHide() {
    // The callback captures nothing and looks up the companions when it runs, so it does not rely
    // on this window still existing.
    PopQueueLink::AddHighPop(UIMasterPoint::kClassName, -11, [] {
        StateCompanionSet* companions = CurrentCompanions();
        if (!companions) {
            GameDebug::LogError(kClassName, "no current state with windows; the player card is not shown");
            return;
        }
        companions->UI.Pop<UIWindowManager, UIMasterPoint>();
    });
}

void UIAchievementMail::OnHideOver() {
    // The rows made for this showing go, so a second showing never doubles the column.
    if (m_multipleGroup) AppExtensions::DestroyChildren(m_multipleGroup->transform());
}

// TopBtn's click handler also calls this, so button and back key close the window the same way.
void UIAchievementMail::OnBackKey() {
    UIWindow::OnBackKey();
    UIWindowManager::ClosePop();
}
