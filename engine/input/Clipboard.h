#pragma once
// Clipboard: the system clipboard of a window run, or a buffer of the run's own.
//
// With SDL's video up (a window), a copied text goes to SDL's clipboard, where other programs of
// the desktop find it. Without it (a headless run, a test) the text stays in a buffer of this
// process that tests read back. Either way one log line tells the length of the text in
// characters, never the text: what is copied may be a token or an identifier.

#include <string>
#include <string_view>

namespace engine {

class Clipboard {
public:
    // Puts `text` (UTF-8) on the clipboard.
    static void SetText(std::string_view text);
    // The clipboard's text: the system's in a window run, else the buffer.
    static std::string GetText();
    // Whether the system clipboard (SDL's) is in use now.
    static bool UsesSystem();
    // Empties the buffer (tests).
    static void Reset();
};

}  // namespace engine
