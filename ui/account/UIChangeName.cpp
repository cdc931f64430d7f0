/*
 * Runs the name window from typed text to stored nickname. The callers' test, the window's prefill
 * and the OK button share the same blank and default-mark checks, so a name OK accepts also
 * satisfies NeedsName afterwards. OnPreShow fills the input, every text change refreshes the OK
 * button, and a press goes through the checks in OnClickOK before anything is written. Accepting
 * and cancelling both end in Close, and the hide that follows runs the finish callback, so that
 * callback has to look at the stored state to tell the two apart.
 */
#include "ui/account/UIChangeName.h"

#include <exception>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/kernel/StateWindows.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/logging/SafeCall.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/text/FilterWord.h"
#include "framework/tools/text/Utf8.h"
#include "player/LocalUser.h"
#include "ui/common/UIGameTips.h"

namespace {

constexpr const char* kTag = "UIChangeName";
constexpr float kTipSeconds = 2.0f;

// Takes a decoded code point, not a UTF-8 byte: the no-break space U+00A0 and the ideographic
// space U+3000 are several bytes in UTF-8 and would not match byte by byte.
bool IsSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// A case-sensitive search anywhere in the text: "User42" and "SuperUser" match, "user42" does not.
bool HoldsDefaultMark(std::string_view text) { return text.find(UIChangeName::kDefaultMark) != std::string_view::npos; }

// The game's word filter; when nothing has made one yet, one is made on the first name checked
// and kept for the run (it loads the built-in word list).
const FilterWord* WordFilter() {
    if (const FilterWord* filter = FilterWord::Instance()) return filter;
    static std::unique_ptr<FilterWord> own;
    try {
        // When the constructor throws, the pointer keeps its old value, at first null. The caller
        // must therefore handle a null filter, and a later call tries again.
        own = std::make_unique<FilterWord>();
    } catch (const std::exception& error) {
        GameDebug::LogError(kTag, std::string("no word filter: ") + error.what());
    }
    return own.get();
}

// Each link can be null, for instance before a state runs, and a break anywhere in the chain
// yields null rather than an error.
StateUI* CurrentStateUI() {
    App* app = App::Instance();
    State* state = app ? app->CurentState() : nullptr;
    StateCompanionSet* companions = state ? StateCompanionSet::Of(*state) : nullptr;
    return companions ? &companions->UI : nullptr;
}

}  // namespace

bool UIChangeName::NameChanged() { return DB::GetInt(kChangedKey, 0) == 1; }

// With no player profile the name counts as empty, so a name is needed. "User42" needs one while
// the changed flag is unset and no longer once it is 1; a blank name needs one whatever the flag
// says.
bool UIChangeName::NeedsName() {
    const LocalUser* user = LocalUser::Current();
    const std::string name = user ? user->NickName : std::string();
    return IsBlank(name) || (!NameChanged() && HoldsDefaultMark(name));
}

std::size_t UIChangeName::Utf16Length(std::string_view text) {
    std::size_t units = 0;
    // One emoji above U+FFFF plus "a" gives 2 + 1 = 3 units, which just meets the minimum, and ten
    // such emoji reach the maximum of 20.
    for (char32_t c : Utf8ToCodePoints(text)) units += c > 0xFFFF ? 2 : 1;
    return units;
}

bool UIChangeName::IsBlank(std::string_view text) {
    for (char32_t c : Utf8ToCodePoints(text))
        if (!IsSpace(c)) return false;
    return true;
}

UIChangeName* UIChangeName::Acquire() {
    if (!UIWindowManager::Instance()) {
        GameDebug::LogError(kTag, "no window manager; the name window cannot open");
        return nullptr;
    }
    try {
        StateUI* ui = CurrentStateUI();
        // Without a current state's window set, the window comes straight from the window manager.
        return ui ? ui->Get<UIWindowManager, UIChangeName>() : UIWindowManager::Get<UIChangeName>();
    } catch (const std::exception& error) {
        GameDebug::LogError(kTag, std::string("the name window cannot be made: ") + error.what());
        return nullptr;
    }
}

void UIChangeName::OnCreate() {
    UIWindow::OnCreate();
    m_inputName = GetChildComponent<engine::InputField>("InputName");
    m_buttonOK = GetChildComponent<engine::Button>("ButtonOK");
    if (!m_inputName) LogError("the window has no input \"InputName\"; no name can be typed");
    if (!m_buttonOK) LogError("the window has no button \"ButtonOK\"");
    // Every change of the text, typed or set, decides whether OK can be pressed; this is not a
    // guarded event, so a text set while the window shows still counts.
    if (m_inputName) m_inputName->onValueChanged.AddListener([this](const std::string&) { RefreshOK(); });
    if (m_buttonOK) AddClickEvent(m_buttonOK.get(), [this] { OnClickOK(); });
}

void UIChangeName::OnPreShow() {
    UIWindow::OnPreShow();
    const LocalUser* user = LocalUser::Current();
    const std::string name = user ? user->NickName : std::string();
    if (m_inputName) {
        // A default name is shown as an empty input, so the player starts from the placeholder
        // instead of deleting it. Setting the text this way does not raise onValueChanged, which
        // is why RefreshOK is called by hand below.
        m_inputName->SetTextWithoutNotify(HoldsDefaultMark(name) ? std::string() : name);
        if (auto* placeholder = dynamic_cast<engine::TextGraphic*>(m_inputName->placeholder.get()))
            placeholder->text = m_inputName->text().empty() ? kPlaceholder : "";
    }
    RefreshOK();
}

void UIChangeName::RefreshOK() {
    // Only emptiness is tested here; blank text and the default mark are turned away in OnClickOK.
    if (m_buttonOK) m_buttonOK->interactable = m_inputName && !m_inputName->text().empty();
}

void UIChangeName::OnClickOK() {
    if (!m_inputName) return;
    const std::string text = m_inputName->text();
    if (IsBlank(text) || HoldsDefaultMark(text)) return;
    // The length is checked before the word filter, so an overlong name is told so first.
    const std::size_t length = Utf16Length(text);
    if (length < static_cast<std::size_t>(kMinLength)) {
        ShowTip("Team_WrongName");
        return;
    }
    if (length > static_cast<std::size_t>(kMaxLength)) {
        ShowTip("Name_TooLong");
        return;
    }
    // The filter answers true for a clean text. Without a filter a name cannot be checked, so
    // it is refused rather than taken unchecked.
    const FilterWord* filter = WordFilter();
    if (!filter || !filter->IsIllegal(text)) {
        ShowTip("Name_Illegal");
        return;
    }
    // The flag is written only after a profile has taken the name. Setting it without one would
    // make NameChanged report a choice that was never stored.
    if (LocalUser* user = LocalUser::Current()) {
        user->SetNickName(text);
    } else {
        LogError("no player profile; the name is not stored");
        return;
    }
    DB::SetInt(kChangedKey, 1);
    Close();
}

void UIChangeName::ShowTip(const char* key) {
    try {
        if (UIGameTips* tips = UIWindowManager::Create<UIGameTips>())
            tips->ShowTextTips(LocalizationManager::GetLocalizationStr(key), kTipSeconds);
    } catch (const std::exception& error) {
        LogError(std::string("no toast for ") + key + ": " + error.what());
    }
}

void UIChangeName::Close() {
    // ClosePop acts on whichever window is the current pop-up, so it is used only when that is
    // this window; otherwise another window would be closed.
    if (UIWindowManager::CurrentPop() == this) UIWindowManager::ClosePop();
    else Hide();
}

void UIChangeName::OnBackKey() {
    UIWindow::OnBackKey();
    Close();
}

void UIChangeName::OnHideOver() {
    UIWindow::OnHideOver();
    SafeCall::Call(onFinish);
}
