#pragma once
// What the reward builder asks of the reward window. The window stands floors above the builder,
// so it installs its presenter at start (InstallRewardWindow in ui/economy/); a program without
// it (a model test, a tool) leaves it empty, and so does a state that has no reward window: the
// builder then records the presentation and ends it as the window's claim would.
//
// A plain function pointer, as in HudLink, so an installation can never be undone by the order in
// which statics are made.

#include <functional>
#include <vector>

#include "economy/RewardTitles.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Transform;
}  // namespace engine

class RewardWindowLink {
public:
    RewardWindowLink() = delete;

    // Everything the window is configured with, in the order the builder sets it.
    struct Request {
        engine::Transform* flyBox = nullptr;
        int boxId = 0;
        int boxType = 0;
        RewardTitle title = RewardTitle::Default;
        int coins = 0;
        int moneys = 0;
        std::vector<int> items;
        std::function<void()> onComplete;
        bool refreshRes = true;
        bool disableFly = false;
        UIWindowManager::WindowMode mode = UIWindowManager::WindowMode::Pop;
    };

    // Configures and opens the current state's reward window; false when the state has none (or
    // no presenter is installed), and then nothing was opened.
    static bool Present(Request request) { return s_present ? s_present(std::move(request)) : false; }

    static void Install(bool (*present)(Request)) { s_present = present; }

private:
    static inline bool (*s_present)(Request) = nullptr;
};
