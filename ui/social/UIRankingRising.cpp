/*
 * Collects rises in leaderboard position and shows them as rows in one window. GetInfo stores each
 * rise in a static list, which exists without a window, and queues the pop. OnPreShow turns the
 * list into rows cloned from a hidden template, and OnHideOver empties both list and rows. The
 * list's order matters beyond display, because OpenRanking takes the range of its first entry.
 */
#include "ui/social/UIRankingRising.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/App.h"
#include "framework/kernel/StateWindows.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "player/PopQueueLink.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/windows/PageView.h"
#include "ui/social/SocialHudLink.h"

namespace {

// Continues the search behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty: an empty one matches at every position and the
// loop would not end.
std::string Replace(std::string text, std::string_view from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Run by the pop queue some time after the rise was recorded, so the state is looked up now and
// not at recording. A failure to make the window is logged here and does not reach the queue.
void PopWindow() {
    App* app = App::Instance();
    State* state = app ? app->CurentState() : nullptr;
    StateCompanionSet* companions = state ? StateCompanionSet::Of(*state) : nullptr;
    try {
        if (companions) {
            companions->UI.Pop<UIWindowManager, UIRankingRising>();
        } else {
            UIWindowManager::Pop<UIRankingRising>(UIWindowManager::Create<UIRankingRising>());
        }
    } catch (const std::exception& e) {
        GameDebug::LogError(UIRankingRising::kClassName, std::string("the window cannot be made: ") + e.what());
    }
}

}  // namespace

// The range is checked before the cast, so the list holds only values that RankRange names.
// Positions come in zero-based and are stored one-based: last 11 and now 7 become 12 and 8.
void UIRankingRising::GetInfo(int last, int now, int rankRange) {
    if (rankRange < 0 || rankRange > 2) {
        GameDebug::LogError(kClassName, "a rise in the unknown range " + std::to_string(rankRange) + " is not shown");
        return;
    }
    const auto range = static_cast<RankRange>(rankRange);
    // A newer rise replaces the stored one of its range whole, including the old position. World 9
    // to 6 followed by World 6 to 4 leaves one entry, 7 to 5.
    std::erase_if(m_rankingInfos, [range](const RankingInfo& info) { return info.range == range; });
    m_rankingInfos.push_back({last + 1, now + 1, range});
    // Descending enum values put City (2) before Local (1) before World (0).
    std::stable_sort(m_rankingInfos.begin(), m_rankingInfos.end(),
                     [](const RankingInfo& a, const RankingInfo& b) { return a.range > b.range; });
    // While the entry waits in the queue the name is taken and this adds nothing: the window
    // opens once and shows every rise recorded until then.
    PopQueueLink::AddHighPop(kPopName, kPopOrder, [] { PopWindow(); });
}

void UIRankingRising::OnCreate() {
    UIWindow::OnCreate();
    m_rankingObj = AppExtensions::FindTransform(transform(), "RankingObj");
    m_multipleGroup = AppExtensions::FindTransform(transform(), "MultipleReason");
    // The template row stays hidden and serves only as the source for clones, which is why
    // OnPreShow activates each row itself.
    if (m_rankingObj) m_rankingObj->gameObject()->SetActive(false);
    if (!m_rankingObj || !m_multipleGroup) LogError("the window lacks \"RankingObj\" or \"MultipleReason\"; no row is shown");
    m_rankingBtn = GetChildComponent<engine::Button>("Button_Ranking");
    m_continueBtn = GetChildComponent<engine::Button>("Button_Continue");
    m_maskBtn = GetChildComponent<engine::Button>("Mask");
    if (m_rankingBtn) AddClickEvent(m_rankingBtn, [this] { OpenRanking(); });
    if (m_continueBtn) AddClickEvent(m_continueBtn, [this] { OnBackKey(); });
    if (m_maskBtn) AddClickEvent(m_maskBtn, [this] { OnBackKey(); });
}

void UIRankingRising::OnPreShow() {
    UIWindow::OnPreShow();
    // Without the template or the group no row can be built, but the window still shows and its
    // buttons work.
    if (!m_rankingObj || !m_multipleGroup) return;
    for (const RankingInfo& info : m_rankingInfos) {
        engine::GameObject* row =
            AgileManager::Pool().CreateObject(m_rankingObj->gameObject(), SceneObjectPool::CacheLevel::NoRelease);
        if (!row) continue;
        row->SetActive(true);
        row->transform()->SetParent(m_multipleGroup, false);
        RankingObj obj;
        engine::Transform* t = row->transform();
        if (auto* n = AppExtensions::FindTransform(t, "Img_Icon")) obj.m_medal = n->gameObject()->GetComponent<engine::Image>();
        if (auto* n = AppExtensions::FindTransform(t, "Text_Icon")) obj.m_icon = n->gameObject()->GetComponent<engine::Text>();
        if (auto* n = AppExtensions::FindTransform(t, "RankingName")) obj.m_name = n->gameObject()->GetComponent<engine::Text>();
        if (auto* n = AppExtensions::FindTransform(t, "Describe")) obj.m_describe = n->gameObject()->GetComponent<engine::Text>();
        const char* sprite = nullptr;
        const char* name = nullptr;
        // Only Local and World have a picture and a name here. A City row keeps those its object
        // already has, while its numbers are filled in like the others.
        if (info.range == RankRange::Local) {
            sprite = "ranking_01";
            name = "UIRankingRising_LocalRanking";
        } else if (info.range == RankRange::World) {
            sprite = "ranking_02";
            name = "UIRankingRising_WorldRanking";
        }
        if (sprite && obj.m_medal) {
            if (auto s = GameBundleManager::GetSprite(sprite)) obj.m_medal->sprite = s;
        }
        if (name && obj.m_name) obj.m_name->text = LocalizationManager::GetLocalizationStr(name);
        if (obj.m_icon) obj.m_icon->text = std::to_string(info.nowRanking);
        if (obj.m_describe) {
            std::string text = LocalizationManager::GetLocalizationStr("UIRankingRising_Describe");
            // The two placeholders are filled one after the other, which works in this order
            // because a number never contains "{1}". For an entry of 12 and 8, a text "from {0} to
            // {1}" becomes "from 12 to 8".
            text = Replace(std::move(text), "{0}", std::to_string(info.LastRanking));
            obj.m_describe->text = Replace(std::move(text), "{1}", std::to_string(info.nowRanking));
        }
    }
}

// OnPreShow adds rows without removing earlier ones, so the group has to be emptied here or the
// next show would repeat them. Clearing the list likewise keeps rises already shown from appearing
// again.
void UIRankingRising::OnHideOver() {
    UIWindow::OnHideOver();
    m_rankingInfos.clear();
    if (m_multipleGroup) AppExtensions::DestroyChildren(m_multipleGroup);
}

void UIRankingRising::OnBackKey() {
    UIWindow::OnBackKey();
    UIWindowManager::ClosePop();
}

void UIRankingRising::OpenRanking() {
    // The range is read before ClosePop, because hiding the window empties the list. It is also
    // set before the page turns, so the leaderboard page can open on it. With an empty list the
    // range is left as it was.
    if (!m_rankingInfos.empty()) SocialHudLink::SetPlayerRankRange(static_cast<int>(m_rankingInfos.front().range));
    UIWindowManager::ClosePop();
    if (PageView* pages = PageView::HudPageView()) {
        pages->pageTo(kRankingPage);
    } else {
        LogError("the map HUD has no page view; the leaderboard page is not shown");
    }
}
