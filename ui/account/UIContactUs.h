#pragma once
// The support window. Its mail button opens the desktop's mail program with a support mail that
// carries the player's account and progress lines; its code field takes the developer code,
// which switches develop mode (in a run started with --develop only; a release run logs). The
// mail composition is static: the loading window's help button uses it too.
//
// The support address and the developer code's two seven-character parts are settings: the
// section "support" of the program's settings file ("mail", "codeHead", "codeTail"), with
// defaults of our own.

#include <string>
#include <vector>

#include "presentation/windows/UIWindowManager.h"

class UIContactUs final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIContactUs";

    void OnRewardCode();
    // Compares an upper-cased code with the developer code and acts on it.
    void OpenRewardCode(const std::string& code);
    // Composes the support mail and opens it.
    static void OnClickSubmit();

    // The mail's parts, as OnClickSubmit composes them.
    static std::vector<std::string> MailLines();
    static std::string MailSubject();
    static std::string SupportAddress();
    // The developer code: head, the current project's code, tail, upper-cased.
    static std::string DeveloperCode();

protected:
    void OnCreate() override;
};
