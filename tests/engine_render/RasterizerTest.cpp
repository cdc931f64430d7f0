// The rasterizer's fast paths against each other: deferred drawing split over threads must give the
// pixels of drawing in order on one thread, and a blend must not depend on where in a row a pixel
// falls (four-pixel lanes and the leftover pixels take different code).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/Rasterizer.h"

namespace {

using namespace engine;

// Small deterministic generator, so the scene is the same on every run.
struct Lcg {
    std::uint32_t state = 12345;
    std::uint32_t Next() { return state = state * 1664525u + 1013904223u; }
    float Range(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() >> 8) / 16777216.0f; }
};

PixelBuffer RandomPicture(Lcg& rng, int w, int h, bool opaque) {
    PixelBuffer p(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = rng.Next();
            std::uint32_t a = opaque ? 255u : (v >> 24);
            if (!opaque && (v & 3u) == 0) a = 0;
            if (!opaque && (v & 3u) == 1) a = 255;
            p.Set(x, y, pixel::FromStraight(a, (v >> 16) & 255, (v >> 8) & 255, v & 255));
        }
    p.AnalyzeAlpha();
    return p;
}

// Draws the same list of calls: every kind of draw, clip changes, masks and tints.
void DrawScene(Rasterizer& r, const std::vector<PixelBuffer>& pictures) {
    Lcg rng;
    r.FillRect({0, 0, 640, 720}, pixel::Pack(255, 10, 20, 30));
    for (int i = 0; i < 160; ++i) {
        const PixelBuffer& pic = pictures[i % pictures.size()];
        const float x = rng.Range(-60, 640), y = rng.Range(-60, 720);
        const float w = rng.Range(5, 220), h = rng.Range(5, 220);
        const float angle = i % 3 == 0 ? rng.Range(-3.0f, 3.0f) : 0.0f;
        const float c = std::cos(angle), s = std::sin(angle);
        const Affine2D map{w * c, w * s, -h * s, h * c, x, y};
        const std::uint32_t tint = i % 4 == 0 ? pixel::FromStraight(200, 255, 128, 64) : 0xFFFFFFFFu;
        const MaskTest mask = i % 7 == 0 ? MaskTest::Inside : (i % 11 == 0 ? MaskTest::Outside : MaskTest::None);
        if (i == 40) r.ClearMask();
        if (i % 20 == 5) r.DrawMask(pic, 0, 0, static_cast<float>(pic.width()), static_cast<float>(pic.height()), map, 0.5f);
        if (i % 13 == 0) r.SetClip({static_cast<int>(x), static_cast<int>(y), 300, 200});
        if (i % 13 == 6) r.ResetClip();
        if (i % 5 == 4) {
            r.FillQuad(map, pixel::FromStraight(static_cast<std::uint32_t>(i * 7) & 255, 255, 0, 0), mask);
        } else {
            r.DrawImage(pic, 1.5f, 0.5f, static_cast<float>(pic.width()) - 0.25f, static_cast<float>(pic.height()), map, tint, mask);
        }
        if (i == 120) r.FillRect({100, 100, 50, 400}, pixel::Pack(255, 1, 2, 3));
    }
}

TEST(RasterizerPathsTest, DeferredBandsOnThreadsDrawWhatImmediateDrawingDraws) {
    Lcg rng;
    const std::vector<PixelBuffer> pictures = {RandomPicture(rng, 37, 23, false), RandomPicture(rng, 64, 64, true),
                                               RandomPicture(rng, 9, 50, false)};
    PixelBuffer expected(640, 720, 0);
    {
        Rasterizer r(&expected);
        DrawScene(r, pictures);
    }
    const int defaultThreads = Rasterizer::threadCount();
    for (int threads : {1, 3, 8}) {
        SCOPED_TRACE(threads);
        Rasterizer::SetThreadCount(threads);
        PixelBuffer got(640, 720, 0);
        Rasterizer r(&got);
        r.SetDeferred(true);
        DrawScene(r, pictures);
        EXPECT_EQ(got.At(320, 360), 0u);  // nothing is drawn before the flush
        r.Flush();
        int differ = 0;
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 640; ++x) differ += got.At(x, y) != expected.At(x, y);
        EXPECT_EQ(differ, 0);
        // Changing the target runs what was recorded for the old one.
        PixelBuffer other(640, 720, 0);
        r.FillRect({0, 0, 10, 10}, pixel::Pack(255, 9, 9, 9));
        r.SetTarget(&other);
        EXPECT_EQ(got.At(5, 5), pixel::Pack(255, 9, 9, 9));
        EXPECT_EQ(other.At(5, 5), 0u);
    }
    Rasterizer::SetThreadCount(defaultThreads);
}

TEST(RasterizerPathsTest, ABlendIsTheSameAtEveryPlaceInARow) {
    Lcg rng;
    for (int trial = 0; trial < 200; ++trial) {
        const std::uint32_t v = rng.Next(), bg = rng.Next();
        const std::uint32_t texel = pixel::FromStraight(v >> 24, (v >> 16) & 255, (v >> 8) & 255, v & 255);
        const std::uint32_t back = pixel::FromStraight(bg >> 24, (bg >> 16) & 255, (bg >> 8) & 255, bg & 255);
        const std::uint32_t tint = trial % 2 ? pixel::FromStraight(rng.Next() >> 24, 255, 200, 100) : 0xFFFFFFFFu;
        PixelBuffer src(1, 1, texel);
        PixelBuffer row(13, 1, back);
        Rasterizer r(&row);
        // One texel stretched over the 13 pixels of the row: lanes of four and a tail of one.
        r.DrawImage(src, 0, 0, 1, 1, Affine2D::Scale(13, 1), tint);
        for (int x = 1; x < 13; ++x) ASSERT_EQ(row.At(x, 0), row.At(0, 0)) << "trial " << trial << " x " << x;
        // The same colour as a solid fill blends alike.
        PixelBuffer fill(13, 1, back);
        Rasterizer f(&fill);
        f.FillQuad(Affine2D::Scale(13, 1), texel);
        for (int x = 1; x < 13; ++x) ASSERT_EQ(fill.At(x, 0), fill.At(0, 0)) << "trial " << trial << " x " << x;
        if (tint == 0xFFFFFFFFu) {
            EXPECT_EQ(fill.At(6, 0), row.At(6, 0));
        }
    }
}

}  // namespace
