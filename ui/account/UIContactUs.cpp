/*
 * Composes the support mail and handles the developer code. The mail side is static and reads only
 * global state (player, login, app and settings), so it works without a window: OnClickSubmit
 * joins the lines and hands address, subject and body to the system's mail program. The code side
 * runs from the input through OnRewardCode, which rejects short entries with a tip, to
 * OpenRewardCode, which compares against a code built from settings and the current project.
 */
#include "ui/account/UIContactUs.h"

#include <cctype>

#include "account/CloudGameUser.h"
#include "account/CloudLoginManager.h"
#include "engine/core/Time.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/sdk/UrlOpener.h"
#include "engine/ui/InputField.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/WFProject.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/text/DotNet.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "ui/common/UIGameTips.h"

namespace {

constexpr const char* kTag = "UIContactUs";
constexpr const char* kSeparator = "<br/>-------------------------------------------";

std::string Upper(std::string s) {
    // The cast to unsigned char matters: toupper is undefined for negative values, which bytes
    // above 0x7F become where char is signed.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool IsBlank(const std::string& s) {
    for (const char c : s)
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    return true;
}

// One of the developer code's fixed parts: the setting when it has seven characters, else the
// default (a wrong setting is logged without its value).
std::string CodePart(const char* key, const char* fallback) {
    const auto value = engine::SdkSettings::ReadString("support", key);
    // A missing setting is normal and falls back silently; only one of the wrong length is logged.
    if (!value) return fallback;
    if (value->size() != 7) {
        GameDebug::LogError(kTag, std::string("the setting support.") + key + " is not seven characters; the default is used");
        return fallback;
    }
    return *value;
}

void ShowTip(const std::string& text, bool localized) {
    if (!UIWindowManager::Instance()) return;
    try {
        UIGameTips* tips = UIWindowManager::Create<UIGameTips>();
        // The flag tells a localization key, looked up by the tips window, from literal text shown
        // as it is.
        if (localized) tips->ShowLocalizationTips(text, 2.0f);
        else tips->ShowTextTips(text, 2.0f);
    } catch (const std::exception& e) {
        GameDebug::LogError(kTag, std::string("the tip cannot be shown: ") + e.what());
    }
}

}  // namespace

void UIContactUs::OnCreate() {
    // The close and mail actions are static and capture nothing; only the code action needs this
    // window.
    AddClickEvent("ButtonClose", [] { UIWindowManager::ClosePop(); });
    AddClickEvent("BtEmail", [] { OnClickSubmit(); });
    AddClickEvent("BtRewardCode", [this] { OnRewardCode(); });
    if (!GetChildComponent<engine::InputField>("InputCode")) LogError("the window has no text input \"InputCode\"");
}

void UIContactUs::OnRewardCode() {
    engine::InputField* input = GetChildComponent<engine::InputField>("InputCode");
    // A missing input reads as an empty code and so ends in the error tip below.
    const std::string code = Upper(input ? input->text() : std::string());
    // The real code has at least 15 characters (7 + at least one digit + 7), so the minimum of 8
    // never stops it.
    if (IsBlank(code) || code.size() < 8) {
        ShowTip("UIContactUs_CodeError", true);
        return;
    }
    OpenRewardCode(code);
}

std::string UIContactUs::DeveloperCode() {
    const WFProject* project = MasterProjectSetting::GetCurrent();
    // Without a current project the middle part is "0", so a code still exists.
    const std::int64_t code = project ? project->code : 0;
    return Upper(CodePart("codeHead", "hollowt") + std::to_string(code) + CodePart("codeTail", "opsuppo"));
}

void UIContactUs::OpenRewardCode(const std::string& code) {
    // A code that is long enough but wrong ends here with no tip, and the window stays open. Both
    // sides are upper-cased, so callers other than OnRewardCode may pass any case.
    if (Upper(code) != DeveloperCode()) return;
    if (App::IsDevelopPackage()) {
        ShowTip("Debug包无需开启", false);
        return;
    }
    // The switch holds only in a run started with --develop; a release run logs and keeps it.
    App::SetDevelopMode(!App::DevelopMode());
    GameDebug::Log(kTag, std::string("develop mode is ") + (App::DevelopMode() ? "on" : "off"));
    // The mode is read back instead of assumed, because the switch may not have taken effect. The
    // developer mark is set on the player and in the stored data only when the mode is really on,
    // and turning the mode off again does not remove it.
    if (App::DevelopMode()) {
        if (LocalUser* user = LocalUser::Current()) user->DevUser = 1;
        DB::SetInt("DevUser", 1);
    }
    UIWindowManager::ClosePop();
}

std::string UIContactUs::SupportAddress() {
    return engine::SdkSettings::ReadString("support", "mail").value_or("support@hollowtop.games");
}

std::string UIContactUs::MailSubject() {
    // Three bracketed fields: device name, build number and app name, for example
    // "[device][120][app]" for build 120.
    return "[" + std::string(CloudGameUser::DeviceName()) + "][" + std::to_string(App::BuildVersionNum()) + "][" + App::Name + "]";
}

std::vector<std::string> UIContactUs::MailLines() {
    const LocalUser* user = LocalUser::Current();
    const CloudLoginManager* login = CloudLoginManager::Instance();
    // The account's number when logged in, else the device's identifier; never the token.
    const std::string id = login && login->CurrLoginState == CloudLoginState::LoginSuccess
                               ? std::to_string(login->CurrentUser().NumberId())
                               : GlobalVars::GetDeviceId();
    // Every player line goes through this helper, so a missing profile prints "0" instead of being
    // dereferenced. The parameter is auto because each line passes its own lambda type.
    const auto number = [user](auto field) { return user ? std::to_string(field(*user)) : std::string("0"); };
    return {
        "<br/>" + LocalizationManager::GetLocalizationStr("UIContactUs_Title_OnClickSubmit"),
        "<br/>" + LocalizationManager::GetLocalizationStr("UIContactUs_Tip_OnClickSubmit"),
        kSeparator,
        "<br/>Package:" + App::packageName,
        "<br/>Platform:" + std::string(CloudGameUser::DeviceName()),
        "<br/>Version:" + App::Version(),
        std::string("<br/>NewUser:") + FormatBool(App::isVersionNewUser),
        "<br/>Date:" + FormatInvariantGeneralDate(App::LocalNow()),
        "<br/>UTC:" + FormatInvariantGeneralDate(DateTime::FromTimePoint(engine::Clock::UtcNow())),
        "<br/>ID:" + id,
        "<br/>R:" + number([](const LocalUser& u) { return u.AvailableRoomIndex; }),
        "<br/>L:" + number([](const LocalUser& u) { return u.AvailabeStage; }),
        "<br/>G:" + number([](const LocalUser& u) { return static_cast<int>(u.Coins); }),
        "<br/>M:" + number([](const LocalUser& u) { return static_cast<int>(u.Money); }),
        "<br/>O:" + std::to_string(App::OpenAppCount),
        "<br/>T:" + std::to_string(App::PlayMinutes),
        kSeparator,
        "<br/>" + LocalizationManager::GetLocalizationStr("UIContactUs_End_OnClickSubmit"),
        "<br/>",
    };
}

void UIContactUs::OnClickSubmit() {
    std::string body;
    // Each line carries its own "<br/>" and also gets a newline, so the body breaks both where
    // markup is rendered and where it is shown as plain text.
    for (const std::string& line : MailLines()) body += line + "\n";
    // Nothing is sent by the game: the mail program opens with the mail written.
    if (!engine::UrlOpener::OpenMail(SupportAddress(), MailSubject(), body))
        GameDebug::LogError(kTag, "the support mail cannot be opened");
}
