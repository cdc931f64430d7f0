/*
 * Keeps the latest copied text in a mutex-guarded buffer of the process and, while SDL's video
 * subsystem is up, hands it to SDL as well; reads come from SDL in that case and from the buffer
 * otherwise.
 */
#include "engine/input/Clipboard.h"

#include <SDL.h>

#include <mutex>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::mutex& Lock() {
    static std::mutex m;
    return m;
}

std::string& Buffer() {
    static std::string text;
    return text;
}

// Code points, not bytes: the line tells how long the copied text reads.
std::size_t Characters(std::string_view utf8) {
    std::size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter such
    // as C3 A9 counts once.
    for (const char ch : utf8)
        if ((static_cast<unsigned char>(ch) & 0xC0u) != 0x80u) ++n;
    return n;
}

}  // namespace

bool Clipboard::UsesSystem() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

void Clipboard::SetText(std::string_view text) {
    // A string_view need not end in a zero byte, which SDL's C interface requires.
    const std::string copy(text);
    {
        const std::lock_guard<std::mutex> lock(Lock());
        Buffer() = copy;
    }
    if (UsesSystem() && SDL_SetClipboardText(copy.c_str()) != 0) {
        Log::Write(LogLevel::Error, std::string("clipboard: the system clipboard refused the text: ") + SDL_GetError());
    }
    Log::Write(LogLevel::Info, "clipboard: " + std::to_string(Characters(copy)) + " characters");
}

std::string Clipboard::GetText() {
    if (UsesSystem()) {
        char* text = SDL_GetClipboardText();
        std::string out = text ? text : "";
        SDL_free(text);
        return out;
    }
    const std::lock_guard<std::mutex> lock(Lock());
    return Buffer();
}

void Clipboard::Reset() {
    const std::lock_guard<std::mutex> lock(Lock());
    Buffer().clear();
}

}  // namespace engine
