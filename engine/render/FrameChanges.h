#pragma once
// What the render system knows about the changes between frames.
//
// A frame that would look exactly like the one on screen is neither drawn nor presented. After
// its scene walk the render system folds the frame's state into a FrameHash: the screen size,
// every camera's view, viewport, clear and target, and for every draw item its world map, its
// sort keys and what its drawable draws (colours, pictures and their pixel versions, texts,
// sizes, particles, the whole subtree of a UI canvas). When that hash equals the hash of the
// frame on screen, the back end's buffer still holds the right picture and nothing is drawn.
//
// Drawables are described by state hashers: the renderer's own kinds are built in, the UI
// library adds its canvases and world texts. A drawable no hasher knows (a playing video, a
// trail, a class of the game's own) makes every frame it is in a drawn frame. A camera drawing
// into a render texture, a camera drawn by hand into the screen, or Invalidate draws the next
// frame again.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Event.h"

namespace engine {

class Drawable;
class Texture;

// Folds values into one 64-bit number by their bytes (FNV-1a): plain numbers, enums, structs of
// floats or ints without padding, pointers (an object's identity) and strings.
class FrameHash {
public:
    void AddBytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            m_value ^= p[i];
            m_value *= 0x100000001B3ull;
        }
    }
    template <class T>
        requires std::is_trivially_copyable_v<T>
    void Add(const T& value) {
        AddBytes(&value, sizeof(T));
    }
    void Add(std::string_view text) {
        Add(text.size());
        AddBytes(text.data(), text.size());
    }
    void Add(const std::string& text) { Add(std::string_view(text)); }
    template <class T>
    void Add(const std::shared_ptr<T>& p) {
        Add(static_cast<const void*>(p.get()));
    }
    // A texture's identity and the version of its pixels.
    void AddTexture(const Texture* texture);

    std::uint64_t value() const { return m_value; }

private:
    std::uint64_t m_value = 0xCBF29CE484222325ull;
};

class FrameChanges {
public:
    // Folds a drawable's state into the hash and returns true when it knows the drawable's exact
    // class; sets `known` to false when the drawable's picture cannot be told from its state.
    using StateHasher = bool (*)(const Drawable& drawable, FrameHash& hash, bool& known);
    static void AddStateHasher(StateHasher hasher);
    // The renderer's question: folds the drawable's state; false when no hasher can tell it.
    static bool HashDrawable(const Drawable& drawable, FrameHash& hash);

    // Raised at the start of the first frame in which the screen has a new size (a window
    // resized, a back end of another size installed); Screen::width and height already give it.
    static Event<>& screenSizeChanged();

    // Frames drawn into the back end's buffer since the program started; frames kept because
    // nothing changed do not count.
    static std::uint64_t framesDrawn();
    // Draws the next frame even when nothing in it changed.
    static void Invalidate();
    // Whether frames like the one on screen are skipped (on at start). Off, every frame is drawn,
    // as a run that must keep the pace of fully drawn frames needs (a headless program run whose
    // frames also measure wall-clock waits).
    static void SetSkipUnchanged(bool skip);

    // Texture pixel versions: every change made through the texture's own operations (creation,
    // SetPixel, ReadPixels, Apply) or drawn by a camera moves it. Code writing into a texture's
    // pixels() directly calls TextureChanged.
    static void TextureChanged(const Texture& texture);
    static std::uint64_t textureVersion(const Texture* texture);
};

}  // namespace engine
