#pragma once
// Fonts for the text controls: a font asset names the faces tried in order for each character.
//
// A Font has a primary face and fallbacks (regular and bold lists). The text layout takes, for
// each character, the first face that has a glyph for it, so one text can mix Latin, CJK, Thai and
// Arabic; when no face has the glyph the primary face draws its missing-glyph box. Faces are font
// files on disk or font bytes in memory (a face index selects one font of a collection). The default font is DejaVu
// Sans with the Debian Noto fonts as fallbacks, taking only the files that exist.
//
// FontCache keeps the open SDL_ttf handles per face, pixel size and synthetic style; it starts
// SDL_ttf on first use and closes everything at exit.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

struct FontFace {
    // The font file; for a face in memory, a name that tells it apart from every other face.
    std::string path;
    long index = 0;
    // The font's bytes when the face is read from memory instead of a file.
    std::shared_ptr<const std::vector<std::uint8_t>> bytes = nullptr;

    // A face read from the font bytes themselves; `key` names it in the font cache and in errors.
    static FontFace FromMemory(std::string key, std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                               long index = 0);
};

class Font {
public:
    // A font of the given faces; faces whose file does not exist (or in-memory faces without
    // bytes) are dropped with one error line.
    // An empty bold list uses the regular faces with a synthetic bold style.
    static std::shared_ptr<Font> Create(std::string name, std::vector<FontFace> regular,
                                        std::vector<FontFace> bold = {});
    // The shared default font (see above). Never null; it may have no faces on a machine without
    // fonts, and then texts draw nothing.
    static std::shared_ptr<Font> Default();

    const std::string& name() const { return m_name; }
    const std::vector<FontFace>& regular() const { return m_regular; }
    const std::vector<FontFace>& bold() const { return m_bold; }
    bool hasBoldFaces() const { return !m_bold.empty(); }
    // Faces for a style: the bold list when bold is asked and present, else the regular list.
    const std::vector<FontFace>& faces(bool bold) const { return bold && !m_bold.empty() ? m_bold : m_regular; }

private:
    std::string m_name;
    std::vector<FontFace> m_regular;
    std::vector<FontFace> m_bold;
};

class FontCache {
public:
    // An open handle of the face at a pixel size, with synthetic bold and italic as asked; null (and
    // one error line per face) when the file or the bytes cannot be opened. Handles stay valid until Clear.
    static TTF_Font* Get(const FontFace& face, int pixelSize, bool syntheticBold, bool italic);
    // Closes every handle (tests, shutdown).
    static void Clear();
};

}  // namespace engine
