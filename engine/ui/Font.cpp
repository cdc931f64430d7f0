/*
 * Builds fonts as ordered lists of usable faces and opens SDL_ttf handles for them on demand. Font
 * creation filters out faces that have no file or no bytes, so the lists hold only candidates in
 * their fallback order. Opening is separate: a process-wide cache starts SDL_ttf when first needed
 * and finds handles by face, size and style. Errors are logged once per cause, since layouts may
 * ask for the same broken face again and again.
 */
#include "engine/ui/Font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

#include "engine/core/Log.h"

namespace engine {

namespace {

// The error_code overload makes an unreadable path count as missing instead of throwing. For a
// face in memory the path is only a name and is not looked up on disk.
bool Exists(const FontFace& face) {
    if (face.bytes) return !face.bytes->empty();
    std::error_code ec;
    return std::filesystem::is_regular_file(face.path, ec);
}

// The order of the faces is kept, because it is the order of fallback.
std::vector<FontFace> KeepExisting(const std::string& font, std::vector<FontFace> faces, bool logMissing) {
    std::vector<FontFace> out;
    for (auto& f : faces) {
        if (Exists(f)) {
            out.push_back(std::move(f));
        } else if (logMissing) {
            Log::Write(LogLevel::Error, "Font " + font + ": font file not found: " + f.path);
        }
    }
    return out;
}

class Cache {
public:
    ~Cache() { Clear(); }

    TTF_Font* Get(const FontFace& face, int size, bool bold, bool italic) {
        // Clamped before the key is built, so sizes 0 and 1 share one handle and 5000 shares that
        // of 1000.
        size = std::clamp(size, 1, 1000);
        // A failed start is logged once but tried again on the next call.
        if (!TTF_WasInit() && TTF_Init() != 0) {
            if (!m_initFailed) Log::Write(LogLevel::Error, std::string("FontCache: cannot start SDL_ttf: ") + TTF_GetError());
            m_initFailed = true;
            return nullptr;
        }
        m_started = true;
        // The style is two bits: 1 bold, 2 italic, 3 both. The bytes are not part of the key, so
        // two faces in memory with the same name and index would share a handle; their names must
        // differ.
        const Key key{face.path, face.index, size, (bold ? 1 : 0) | (italic ? 2 : 0)};
        auto it = m_fonts.find(key);
        if (it != m_fonts.end()) return it->second.font;
        TTF_Font* f = Open(face, size);
        if (!f) {
            // insert reports true only for a new path, so a broken face gives one line whatever
            // the sizes asked. The open itself is tried again each time.
            if (m_failed.insert(face.path).second) {
                Log::Write(LogLevel::Error, "FontCache: cannot open font " + face.path + ": " + TTF_GetError());
            }
            return nullptr;
        }
        // Kerning off: the layout measures glyph advances one by one and must match what is drawn.
        TTF_SetFontKerning(f, 0);
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        TTF_SetFontStyle(f, (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0));
        if (m_fonts.size() >= kMaxOpen) Clear();
        // SDL_ttf reads an in-memory face from its bytes for as long as the handle is open, so the
        // handle keeps them.
        m_fonts.emplace(key, OpenFace{f, face.bytes});
        return f;
    }

    void Clear() {
        // Handles are closed while SDL_ttf is still running and before the map lets go of the
        // bytes their streams read from.
        for (auto& [k, f] : m_fonts) TTF_CloseFont(f.font);
        m_fonts.clear();
        if (m_started && TTF_WasInit()) TTF_Quit();
        m_started = false;
    }

private:
    // `bytes` is null for a face opened from a file.
    struct OpenFace {
        TTF_Font* font;
        std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    };

    static TTF_Font* Open(const FontFace& face, int size) {
        if (!face.bytes) return TTF_OpenFontIndex(face.path.c_str(), size, face.index);
        SDL_RWops* rw = SDL_RWFromConstMem(face.bytes->data(), static_cast<int>(face.bytes->size()));
        if (!rw) return nullptr;
        // The handle closes the stream (freesrc 1), also when opening fails.
        return TTF_OpenFontIndexRW(rw, 1, size, face.index);
    }

    // Enough for every size of a few faces; text images are cached by the controls, so a reopen
    // after a clear costs only the next layouts.
    static constexpr std::size_t kMaxOpen = 256;
    using Key = std::tuple<std::string, long, int, int>;
    std::map<Key, OpenFace> m_fonts;
    // Clear leaves this set and m_initFailed alone, so known failures are not logged again after
    // it.
    std::set<std::string> m_failed;
    bool m_started = false;
    bool m_initFailed = false;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

}  // namespace

// A null `bytes` gives a face that is treated as a file whose path is the key.
FontFace FontFace::FromMemory(std::string key, std::shared_ptr<const std::vector<std::uint8_t>> bytes, long index) {
    FontFace face;
    face.path = std::move(key);
    face.index = index;
    face.bytes = std::move(bytes);
    return face;
}

std::shared_ptr<Font> Font::Create(std::string name, std::vector<FontFace> regular, std::vector<FontFace> bold) {
    auto f = std::make_shared<Font>();
    f->m_regular = KeepExisting(name, std::move(regular), true);
    f->m_bold = KeepExisting(name, std::move(bold), true);
    // The name is moved last because both KeepExisting calls above still read it for their
    // messages.
    f->m_name = std::move(name);
    return f;
}

std::shared_ptr<Font> Font::Default() {
    // Built on the first call and kept until exit, so the disk is checked once and fonts installed
    // later are not noticed by a running program.
    static const std::shared_ptr<Font> font = [] {
        const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
        const std::string noto = "/usr/share/fonts/truetype/noto/";
        const std::string cjk = "/usr/share/fonts/opentype/noto/";
        // Face 2 of the CJK collections is the Simplified Chinese design; it covers Japanese kana and
        // Korean Hangul as well.
        std::vector<FontFace> regular = {{dejavu + "DejaVuSans.ttf", 0},
                                         {noto + "NotoSans-Regular.ttf", 0},
                                         {cjk + "NotoSansCJK-Regular.ttc", 2},
                                         {noto + "NotoSansThai-Regular.ttf", 0},
                                         {noto + "NotoSansArabic-Regular.ttf", 0},
                                         {noto + "NotoSansHebrew-Regular.ttf", 0},
                                         {noto + "NotoSansDevanagari-Regular.ttf", 0},
                                         {noto + "NotoSansSymbols-Regular.ttf", 0},
                                         {noto + "NotoSansSymbols2-Regular.ttf", 0}};
        // Same script order as the regular list, so fallback runs alike in both styles. The last
        // entry is a regular file.
        std::vector<FontFace> bold = {{dejavu + "DejaVuSans-Bold.ttf", 0},
                                      {noto + "NotoSans-Bold.ttf", 0},
                                      {cjk + "NotoSansCJK-Bold.ttc", 2},
                                      {noto + "NotoSansThai-Bold.ttf", 0},
                                      {noto + "NotoSansArabic-Bold.ttf", 0},
                                      {noto + "NotoSansHebrew-Bold.ttf", 0},
                                      {noto + "NotoSansDevanagari-Bold.ttf", 0},
                                      {noto + "NotoSansSymbols-Bold.ttf", 0},
                                      {noto + "NotoSansSymbols2-Regular.ttf", 0}};
        auto f = std::make_shared<Font>();
        f->m_name = "Default";
        // Missing files are expected here and pass silently; only an empty regular list is
        // reported.
        f->m_regular = KeepExisting("Default", std::move(regular), false);
        f->m_bold = KeepExisting("Default", std::move(bold), false);
        if (f->m_regular.empty()) Log::Write(LogLevel::Error, "Font Default: no font files found; texts draw nothing");
        return f;
    }();
    return font;
}

TTF_Font* FontCache::Get(const FontFace& face, int pixelSize, bool syntheticBold, bool italic) {
    return TheCache().Get(face, pixelSize, syntheticBold, italic);
}

void FontCache::Clear() { TheCache().Clear(); }

}  // namespace engine
