/*
 * Creates, reads and writes in-memory pictures, and lends out render textures from a small pool.
 * Callers give y from the bottom while rows are stored from the top, so each pixel access turns y
 * around. Stored pixels are premultiplied; GetPixel and EncodeToPNG convert them back to straight
 * alpha. Whatever fills or changes pixels here ends by telling FrameChanges. The active render
 * texture and the pool are process-wide, and ReadPixels takes its source from the former.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/FrameChanges.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {

// A plain pointer that owns nothing: whoever sets it must keep the texture alive while it is
// active.
RenderTexture*& ActiveSlot() {
    static RenderTexture* active = nullptr;
    return active;
}

// Released temporaries waiting for reuse, bounded so that a leak of sizes cannot grow without end.
std::vector<std::shared_ptr<RenderTexture>>& Pool() {
    static std::vector<std::shared_ptr<RenderTexture>> pool;
    return pool;
}
constexpr std::size_t kPoolLimit = 8;

std::uint32_t ToPixel(Color c) { return pixel::FromStraightFloat(c.r, c.g, c.b, c.a); }

}  // namespace

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, std::string name) {
    auto t = std::make_shared<Texture2D>();
    t->m_pixels = PixelBuffer(std::clamp(width, 1, 16384), std::clamp(height, 1, 16384), 0);
    t->SetName(std::move(name));
    // A new texture may live where a destroyed one lived: its pixels get a version of their own.
    FrameChanges::TextureChanged(*t);
    return t;
}

std::shared_ptr<Texture2D> Texture2D::FromPixels(PixelBuffer pixels, std::string name) {
    auto t = std::make_shared<Texture2D>();
    t->m_pixels = std::move(pixels);
    t->SetName(std::move(name));
    FrameChanges::TextureChanged(*t);
    return t;
}

std::shared_ptr<Texture2D> Texture2D::LoadPNG(const std::string& path) {
    PixelBuffer p = PixelBuffer::LoadPng(path);
    if (p.empty()) return nullptr;
    std::string name = path;
    // The folder is cut before the extension, so a dot in a folder name does no harm: "v1.2/coin"
    // gives "coin", and "ui/coin.big.png" gives "coin.big".
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string::npos) name = name.substr(0, dot);
    return FromPixels(std::move(p), std::move(name));
}

std::shared_ptr<Texture2D> Texture2D::LoadImage(const std::vector<std::uint8_t>& bytes, std::string name) {
    PixelBuffer p = PixelBuffer::LoadPngFromMemory(bytes.data(), bytes.size(), name);
    if (p.empty()) return nullptr;
    return FromPixels(std::move(p), std::move(name));
}

Color Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return Color::clear();
    // Row 0 is the top, so in a texture 4 high, y 0 reads row 3.
    const std::uint32_t s = pixel::ToStraight(m_pixels.At(x, height() - 1 - y));
    return Color::FromBytes(static_cast<std::uint8_t>(pixel::R(s)), static_cast<std::uint8_t>(pixel::G(s)),
                            static_cast<std::uint8_t>(pixel::B(s)), static_cast<std::uint8_t>(pixel::A(s)));
}

void Texture2D::SetPixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    m_pixels.Set(x, height() - 1 - y, ToPixel(color));
    FrameChanges::TextureChanged(*this);
}

void Texture2D::ReadPixels(const Rect& source, int destX, int destY) {
    const PixelBuffer* src = nullptr;
    if (RenderTexture* rt = RenderTexture::active()) {
        src = &rt->pixels();
    } else {
        src = RenderSystem::lastFrame();
    }
    if (!src || src->empty()) {
        Log::Write(LogLevel::Error, "Texture2D::ReadPixels: there is no picture to read from");
        return;
    }
    if (!std::isfinite(source.x) || !std::isfinite(source.y) || !std::isfinite(source.width) ||
        !std::isfinite(source.height)) {
        return;
    }
    // floor also rounds negative starts downwards, where a cast would go towards zero: -0.5
    // becomes -1, not 0.
    const int sx = static_cast<int>(std::floor(source.xMin()));
    const int sy = static_cast<int>(std::floor(source.yMin()));
    const int w = static_cast<int>(std::lround(std::fabs(source.width)));
    const int h = static_cast<int>(std::lround(std::fabs(source.height)));
    for (int y = 0; y < h; ++y) {
        // In a source 100 high, sy 10 and y 0 give row 89. Rows and columns off either picture are
        // skipped singly, so the rest still lands in its place and uncovered texels keep their
        // colour.
        const int srcRow = src->height() - 1 - (sy + y);  // y from the bottom
        const int dstRow = height() - 1 - (destY + y);
        if (srcRow < 0 || srcRow >= src->height() || dstRow < 0 || dstRow >= height()) continue;
        for (int x = 0; x < w; ++x) {
            const int cx = sx + x, dx = destX + x;
            if (cx < 0 || cx >= src->width() || dx < 0 || dx >= width()) continue;
            m_pixels.row(dstRow)[dx] = src->row(srcRow)[cx];
        }
    }
    // The rows were written directly, so the alpha kind is worked out again;
    // SpriteRenderer::CoversOpaquely relies on it.
    m_pixels.AnalyzeAlpha();
    FrameChanges::TextureChanged(*this);
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    std::vector<std::uint8_t> out;
    if (m_pixels.empty()) return out;
    // PNG holds straight alpha. The SDL surface only points at this array, so the array must
    // outlive it.
    std::vector<std::uint32_t> straight(static_cast<std::size_t>(width()) * height());
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x)
            straight[static_cast<std::size_t>(y) * width() + x] = pixel::ToStraight(m_pixels.row(y)[x]);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(straight.data(), width(), height(), 32, width() * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) return out;
    // SDL_image writes through an RWops; a growing memory buffer collects the bytes.
    const std::size_t raw = static_cast<std::size_t>(width()) * height() * 4;
    // For 100 x 100 pixels this is 40000 raw bytes plus 625, 200 and 4096 to spare, 44921 in all.
    // If saving fails, the result stays empty.
    std::vector<std::uint8_t> buffer(raw + raw / 64 + static_cast<std::size_t>(height()) * 2 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    // The 0 keeps the stream open after saving, so its position, which is the number of bytes
    // written, can be read before it is closed.
    if (rw && IMG_SavePNG_RW(s, rw, 0) == 0) {
        const Sint64 size = SDL_RWtell(rw);
        if (size > 0) out.assign(buffer.begin(), buffer.begin() + size);
    }
    if (rw) SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int) {
    // Clamped before the search, so that a request is compared by the size it would really get.
    width = std::clamp(width, 1, 16384);
    height = std::clamp(height, 1, 16384);
    auto& pool = Pool();
    for (auto it = pool.begin(); it != pool.end(); ++it) {
        if ((*it)->width() == width && (*it)->height() == height) {
            // Copied out first, since erase drops the pool's own reference. The fill then removes
            // the earlier user's picture.
            auto t = *it;
            pool.erase(it);
            t->m_pixels.Fill(0);
            FrameChanges::TextureChanged(*t);
            return t;
        }
    }
    auto t = std::make_shared<RenderTexture>();
    t->m_pixels = PixelBuffer(width, height, 0);
    t->SetName("TempBuffer");
    FrameChanges::TextureChanged(*t);
    return t;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture) return;
    // A released texture can be cleared and handed out again, so it stops being the source of
    // ReadPixels.
    if (ActiveSlot() == texture.get()) ActiveSlot() = nullptr;
    auto& pool = Pool();
    // A second release of the same texture is ignored; two entries would lend one texture to two
    // users.
    if (std::find(pool.begin(), pool.end(), texture) != pool.end()) return;
    // The entry released longest ago is at the front and makes room.
    if (pool.size() >= kPoolLimit) pool.erase(pool.begin());
    pool.push_back(texture);
}

RenderTexture* RenderTexture::active() { return ActiveSlot(); }
void RenderTexture::SetActive(RenderTexture* texture) { ActiveSlot() = texture; }

}  // namespace engine
