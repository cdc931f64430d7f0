#include "account/SocialLoginManager.h"

#include "account/CloudLoginManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "player/ProfileLink.h"

namespace {

// The profile asks whether a social account is signed in, from the start of the run.
[[maybe_unused]] const bool kSocialLoginLinked = [] {
    ProfileLink::InstallSocialLogin([] { return SocialLoginManager::HasLogined(); });
    return true;
}();

}  // namespace

SocialLoginManager::SocialLoginManager() {
    if (CloudLoginManager* login = CloudLoginManager::Instance()) {
        login->OnLoginStateChange.push_back([](CloudLoginState state) {
            if (state != CloudLoginState::LoginFailed) return;
            CloudLoginManager* l = CloudLoginManager::Instance();
            if (!l) return;
            l->LogOut(l->LastFailureNoReply() ? CloudLoginManager::LogOutKind::NoReply
                                              : CloudLoginManager::LogOutKind::Failure);
        });
    }
}

void UIContactUs::OnClickSubmit() { GameDebug::Log("UIContactUs", "OnClickSubmit: the support mail is not sent on this build"); }
