#include "framework/tools/device/AndroidHelpers.h"

#include <algorithm>
#include <filesystem>

#include "engine/input/Clipboard.h"
#include "engine/sdk/AndroidBridge.h"

void CrashANR::TrySolveSpANR() {
    engine::AndroidJavaClass("com.wrenfold.crashanr.SpHelper").CallStatic("TryHackActivityThread");
}

void ClipboardHelper::Copy(const std::string& text) {
    // The desktop's clipboard (or a headless run's buffer) takes the text first, so a bridge
    // without the class still leaves the text where the developer can paste it.
    engine::Clipboard::SetText(text);
    engine::AndroidJavaObject helper("com.game.ClipboardHelper");
    if (auto activity = engine::AndroidBridge::CurrentActivity()) {
        helper.Call("copyTextToClipboard", *activity, text);
    }
}

std::string PathHelper::GetValidatePath(std::string_view path) {
    std::string out(path);
    constexpr char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    std::replace(out.begin(), out.end(), separator, '/');
    return out;
}
