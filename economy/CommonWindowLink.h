#pragma once
// What the models ask of the windows several subsystems share (ui/common/): the message box, the
// toast and the resource bar's flight of diamonds. The windows stand floors above the models, so
// they install these operations at start (InstallCommonWindows, run by the application and the
// level launcher); a program without them (a model test, a tool) leaves them empty: no box or
// toast shows and no flight starts.
//
// Plain function pointers, as in HudLink, so an installation can never be undone by the order in
// which statics are made.

#include <functional>
#include <string_view>

namespace engine {
class Transform;
}  // namespace engine

class CommonWindowLink {
public:
    CommonWindowLink() = delete;

    // Shows the current state's message box with the localised texts of the two keys and its
    // centre button; false when the state has no message box.
    static bool ShowMessageBox(std::string_view titleKey, std::string_view tipsKey) {
        return s_showMessageBox ? s_showMessageBox(titleKey, tipsKey) : false;
    }
    // Shows the toast with the localised text of the key for `seconds`, when a window manager
    // exists.
    static void ShowTextTips(std::string_view key, float seconds) {
        if (s_showTextTips) s_showTextTips(key, seconds);
    }
    // Flies diamonds from `from` into the resource bar under `panelParent`; `onComplete` runs
    // when they have landed (UIResPanel::PlayDiamondToPanel).
    static void PlayDiamondToPanel(engine::Transform* panelParent, engine::Transform* from, std::function<void()> onComplete) {
        if (s_playDiamondToPanel) s_playDiamondToPanel(panelParent, from, std::move(onComplete));
    }

    struct Operations {
        bool (*showMessageBox)(std::string_view, std::string_view) = nullptr;
        void (*showTextTips)(std::string_view, float) = nullptr;
        void (*playDiamondToPanel)(engine::Transform*, engine::Transform*, std::function<void()>) = nullptr;
    };
    static void Install(const Operations& operations) {
        s_showMessageBox = operations.showMessageBox;
        s_showTextTips = operations.showTextTips;
        s_playDiamondToPanel = operations.playDiamondToPanel;
    }

private:
    static inline bool (*s_showMessageBox)(std::string_view, std::string_view) = nullptr;
    static inline void (*s_showTextTips)(std::string_view, float) = nullptr;
    static inline void (*s_playDiamondToPanel)(engine::Transform*, engine::Transform*, std::function<void()>) = nullptr;
};
