/*
 * Gives the team windows common ways to show a tip, ask for confirmation, fill labels, reach the
 * team page and follow the team manager's data. Window lookups start from the current state or the
 * window manager and end in a log line, not an exception, when no window can be made. Listen ties
 * its callbacks to a token owned by the caller, which decides how long they act.
 */
#include "ui/social/TeamWindowSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "framework/kernel/App.h"
#include "framework/kernel/StateWindows.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/text/Utf8.h"
#include "presentation/windows/PageView.h"
#include "presentation/windows/UIWindowManager.h"
#include "social/TeamManager.h"
#include "ui/common/UIGameTips.h"
#include "ui/common/UIMessageBox.h"

namespace TeamWindows {

namespace {
constexpr const char* kTag = "TeamWindows";
// The HUD page of the team (0 shop, 1 leaderboard, 2 main, 3 team, 4 settings).
constexpr int kTeamPage = 3;
}  // namespace

void ShowTip(const std::string& text) {
    UIGameTips* tips = nullptr;
    try {
        if (UIWindowManager::Instance()) tips = UIWindowManager::Create<UIGameTips>();
    } catch (const std::exception& e) {
        GameDebug::LogError(kTag, std::string("the tip window cannot be made: ") + e.what());
    }
    // The pointer is still null both when there is no window manager and when creation threw, so
    // one check covers both; a throw leaves two log lines.
    if (tips) tips->ShowTextTips(text, 2.0f);
    else GameDebug::LogError(kTag, "no tip window for \"" + text + "\"");
}

// Each link of the chain from app to state to companions may be missing, and any gap gives null.
StateUI* CurrentUI() {
    App* app = App::Instance();
    State* state = app ? app->CurentState() : nullptr;
    StateCompanionSet* companions = state ? StateCompanionSet::Of(*state) : nullptr;
    return companions ? &companions->UI : nullptr;
}

// Returns as soon as the box is shown, without waiting for an answer: true means the question was
// asked, not that it was accepted. The window manager is used directly only when the state has no
// window wrapper.
bool Confirm(const std::string& title, const std::string& tips, std::function<void()> onOk) {
    UIMessageBox* box = nullptr;
    try {
        if (StateUI* ui = CurrentUI()) box = ui->Get<UIWindowManager, UIMessageBox>();
        else if (UIWindowManager::Instance()) box = UIWindowManager::Create<UIMessageBox>();
    } catch (const std::exception& e) {
        GameDebug::LogError(kTag, std::string("the message box cannot be made: ") + e.what());
    }
    if (!box) {
        GameDebug::LogError(kTag, "no message box for \"" + tips + "\"; nothing is asked");
        return false;
    }
    box->SetTitle(title)->SetTips(tips)->SetLeftButton()->SetRightButton(std::move(onOk))->ShowMessage();
    return true;
}

// An empty text is blank too, as the search finds nothing in it. Only these four characters count
// as white space, so a text holding a non-breaking space is not blank.
bool Blank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

void SetPlainText(engine::Transform* node, const std::string& text, std::size_t limit) {
    auto* label = node ? node->gameObject()->GetComponent<engine::TextGraphic>() : nullptr;
    if (!label) return;
    label->richText = false;
    // The cut counts code points, not bytes, so it cannot split a UTF-8 sequence: "héllo" with a
    // limit of 3 becomes "hél", which is four bytes.
    std::u32string points = Utf8ToCodePoints(text);
    if (points.size() > limit) points.resize(limit);
    label->text = CodePointsToUtf8(points);
}

void SetShown(engine::Transform* node, bool on) {
    if (node) node->gameObject()->SetActive(on);
}

void GoToTeamPage(const char* owner) {
    // The stack must be emptied before the close, or a waiting pop-up could come back over the
    // team page.
    UIWindowManager::ClearWindowStack();
    UIWindowManager::ClosePop();
    if (PageView* pages = PageView::HudPageView()) pages->pageTo(kTeamPage);
    else GameDebug::LogError(owner, "the map HUD has no page view; the team page is not shown");
}

// The listeners are not removed here, and every call adds three more, so a window should call this
// once in its life. The caller must own the shared token and let it go when it dies; the lambdas
// hold it weakly, since a strong copy would keep it alive as long as the manager keeps them.
void Listen(const std::weak_ptr<bool>& alive, std::function<void()> onRequesting, std::function<void()> onChecked) {
    TeamManager* teams = TeamManager::Instance();
    if (!teams) return;
    teams->AddOnDataRequesting([alive, onRequesting] {
        if (!alive.expired()) onRequesting();
    });
    teams->AddOnDataChecked([alive, onChecked] {
        if (!alive.expired()) onChecked();
    });
    // A failed request runs the same action as a finished check, so whatever onRequesting started
    // can be ended in both cases.
    teams->AddOnDataRequestFail([alive, onChecked] {
        if (!alive.expired()) onChecked();
    });
}

}  // namespace TeamWindows
