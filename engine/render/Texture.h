#pragma once
// Textures: pictures the renderer samples (Texture2D) and pictures cameras draw into (RenderTexture).
//
// Pixels live in memory (the rasterizer is on the CPU), so reading a render texture back into a
// Texture2D is a copy. Texture coordinates in this API follow the engine's convention: x from the
// left, y from the bottom (GetPixel, SetPixel, ReadPixels, sprite rectangles); the buffer itself
// stores rows from the top.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/PixelBuffer.h"

namespace engine {

class Texture : public Object {
public:
    int width() const { return m_pixels.width(); }
    int height() const { return m_pixels.height(); }
    const PixelBuffer& pixels() const { return m_pixels; }
    PixelBuffer& pixels() { return m_pixels; }

protected:
    Texture() = default;
    PixelBuffer m_pixels;
};

class RenderTexture;

class Texture2D final : public Texture {
public:
    // A texture of the given size, fully transparent. Sizes are clamped to 1..16384.
    static std::shared_ptr<Texture2D> Create(int width, int height, std::string name = {});
    static std::shared_ptr<Texture2D> FromPixels(PixelBuffer pixels, std::string name = {});
    // Null (and one error line) when the file is missing or not an image.
    static std::shared_ptr<Texture2D> LoadPNG(const std::string& path);
    static std::shared_ptr<Texture2D> LoadImage(const std::vector<std::uint8_t>& bytes, std::string name);

    // Straight-alpha colour of a texel (y from the bottom); clear outside the texture.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);
    // Copies the rectangle `source` (pixels, y from the bottom) of the active render texture (or, when
    // none is active, of the last frame on screen) to (destX, destY) of this texture. Parts outside
    // either picture are skipped.
    void ReadPixels(const Rect& source, int destX, int destY);
    // Marks direct pixel writes as done (the renderer re-examines the alpha channel).
    void Apply() { m_pixels.AnalyzeAlpha(); }

    std::vector<std::uint8_t> EncodeToPNG() const;
    bool SavePNG(const std::string& path) const { return m_pixels.SavePng(path); }

    Texture2D() = default;
};

class RenderTexture final : public Texture {
public:
    // A render texture of the given size (clamped to 1..16384), transparent. `depth` is accepted for
    // the usual call shape; the 2D renderer has no depth buffer.
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depth = 0);
    // Gives a temporary texture back for reuse; null is ignored.
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);

    // The render texture ReadPixels reads from; null for the screen.
    static RenderTexture* active();
    static void SetActive(RenderTexture* texture);

    RenderTexture() = default;
};

}  // namespace engine
