#pragma once
// Thin helpers over the platform: the maker's workaround against application-not-responding
// stalls, the Android clipboard, and path separators. Errors of the Android bridge
// (engine::AndroidBridgeError) reach the caller.

#include <string>
#include <string_view>

class CrashANR {
public:
    // Calls the static TryHackActivityThread() of the maker's com.wrenfold.crashanr.SpHelper.
    static void TrySolveSpANR();
};

class ClipboardHelper {
public:
    // Puts `text` on the engine's clipboard (the desktop's, or a headless run's buffer), then
    // makes a com.game.ClipboardHelper and, when the game runs in an activity, has it copy
    // `text` to the clipboard with copyTextToClipboard(activity, text).
    static void Copy(const std::string& text);
};

class PathHelper {
public:
    // The path with every directory separator of this platform replaced by '/'.
    static std::string GetValidatePath(std::string_view path);
    // The same; the platform, whatever the caller passes, does not change the result.
    template <class Platform>
    static std::string GetValidatePath(std::string_view path, const Platform&) {
        return GetValidatePath(path);
    }
};
