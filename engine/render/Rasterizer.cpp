#include "engine/render/Rasterizer.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// Source-over blend of a premultiplied pixel onto another. Two channels are multiplied at once in
// one 32-bit word; premultiplied input cannot overflow a channel.
inline std::uint32_t Over(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24;
    if (a == 255) return s;
    if (a == 0) return d;
    const std::uint32_t ia = 255 - a;
    std::uint32_t rb = (d & 0x00FF00FFu) * ia + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    std::uint32_t ag = ((d >> 8) & 0x00FF00FFu) * ia + 0x00800080u;
    ag = ((ag + ((ag >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    return s + (rb | (ag << 8));
}

// All four channels of p times m / 255.
inline std::uint32_t ScaleAll(std::uint32_t p, std::uint32_t m) {
    std::uint32_t rb = (p & 0x00FF00FFu) * m + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    std::uint32_t ag = ((p >> 8) & 0x00FF00FFu) * m + 0x00800080u;
    ag = ((ag + ((ag >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    return rb | (ag << 8);
}

inline std::uint32_t MulChannel(std::uint32_t a, std::uint32_t b) {
    std::uint32_t c = a * b + 128u;
    return (c + (c >> 8)) >> 8;
}

// Channel-wise product of a texel and a premultiplied tint.
inline std::uint32_t Tint(std::uint32_t s, std::uint32_t t) {
    return (MulChannel(s >> 24, t >> 24) << 24) | (MulChannel((s >> 16) & 0xFF, (t >> 16) & 0xFF) << 16) |
           (MulChannel((s >> 8) & 0xFF, (t >> 8) & 0xFF) << 8) | MulChannel(s & 0xFF, t & 0xFF);
}

template <MaskTest kMask>
inline std::uint32_t ApplyMask(std::uint32_t s, std::uint8_t m) {
    if constexpr (kMask == MaskTest::Inside) {
        return m == 255 ? s : (m == 0 ? 0u : ScaleAll(s, m));
    } else if constexpr (kMask == MaskTest::Outside) {
        return m == 0 ? s : (m == 255 ? 0u : ScaleAll(s, 255u - m));
    } else {
        return s;
    }
}

struct TexelWalk {
    const std::uint32_t* pixels;
    int stride;
    std::int32_t fx, fy, dfx, dfy;  // 16.16 fixed point texel coordinates
    int minX, maxX, minY, maxY;     // inclusive texel bounds
};

#if defined(__SSE2__)
// Four pixels at a time. The arithmetic is the scalar functions' exactly (the same rounding), so a
// pixel blends to the same value whichever path draws it.

// x * y / 255 per 16-bit lane, rounded as MulChannel does.
inline __m128i Mul255(__m128i x, __m128i y) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Channel-wise product of four texels and one premultiplied tint (tintLanes: the tint's channels
// unpacked to 16 bits, twice).
inline __m128i Tint4(__m128i s, __m128i tintLanes) {
    const __m128i zero = _mm_setzero_si128();
    return _mm_packus_epi16(Mul255(_mm_unpacklo_epi8(s, zero), tintLanes), Mul255(_mm_unpackhi_epi8(s, zero), tintLanes));
}

// Source-over of four premultiplied pixels onto dst[0..3].
inline void Over4(std::uint32_t* dst, __m128i s) {
    const __m128i alpha = _mm_srli_epi32(s, 24);
    const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255)));
    if (opaque == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), s);
        return;
    }
    const __m128i zero = _mm_setzero_si128();
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) return;
    __m128i ia = _mm_sub_epi32(_mm_set1_epi32(255), alpha);
    ia = _mm_or_si128(ia, _mm_slli_epi32(ia, 16));  // the factor in both 16-bit halves of a pixel
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    const __m128i lo = Mul255(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(ia, ia));
    const __m128i hi = Mul255(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(ia, ia));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_add_epi8(_mm_packus_epi16(lo, hi), s));
}
#endif

// One span of a textured draw. kAxis: the source row is constant along the span.
template <bool kAxis, bool kTint, MaskTest kMask>
void ImageSpan(std::uint32_t* dst, const std::uint8_t* mask, int n, TexelWalk w, std::uint32_t tint) {
    const std::uint32_t* srcRow = nullptr;
    if constexpr (kAxis) {
        const int sy = std::clamp(w.fy >> 16, w.minY, w.maxY);
        srcRow = w.pixels + static_cast<std::ptrdiff_t>(sy) * w.stride;
    }
    std::int32_t fx = w.fx;
    std::int32_t fy = w.fy;
    int i = 0;
#if defined(__SSE2__)
    if constexpr (kMask == MaskTest::None) {
        const __m128i tintLanes = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(tint)), _mm_setzero_si128());
        // A 1:1 row whose texels all lie inside the rectangle is read straight from the source.
        const bool contiguous = kAxis && w.dfx == 65536 && (fx >> 16) >= w.minX && (fx >> 16) + n - 1 <= w.maxX;
        for (; i + 4 <= n; i += 4) {
            __m128i s;
            if (contiguous) {
                s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(srcRow + (fx >> 16) + i));
            } else {
                alignas(16) std::uint32_t texels[4];
                for (int k = 0; k < 4; ++k) {
                    const int sx = std::clamp(fx >> 16, w.minX, w.maxX);
                    if constexpr (kAxis) {
                        texels[k] = srcRow[sx];
                    } else {
                        const int sy = std::clamp(fy >> 16, w.minY, w.maxY);
                        texels[k] = w.pixels[static_cast<std::ptrdiff_t>(sy) * w.stride + sx];
                        fy += w.dfy;
                    }
                    fx += w.dfx;
                }
                s = _mm_load_si128(reinterpret_cast<const __m128i*>(texels));
            }
            if constexpr (kTint) s = Tint4(s, tintLanes);
            Over4(dst + i, s);
        }
        if (contiguous) fx += w.dfx * i;
    }
#endif
    for (; i < n; ++i) {
        const int sx = std::clamp(fx >> 16, w.minX, w.maxX);
        std::uint32_t s;
        if constexpr (kAxis) {
            s = srcRow[sx];
        } else {
            const int sy = std::clamp(fy >> 16, w.minY, w.maxY);
            s = w.pixels[static_cast<std::ptrdiff_t>(sy) * w.stride + sx];
            fy += w.dfy;
        }
        fx += w.dfx;
        if constexpr (kTint) s = Tint(s, tint);
        if constexpr (kMask != MaskTest::None) s = ApplyMask<kMask>(s, mask[i]);
        dst[i] = Over(s, dst[i]);
    }
}

// One row of an axis-aligned, unmasked textured draw: texel i of the span is row[cols[i]], or row[i]
// when cols is null (a 1:1 row read straight from the source).
template <bool kTint>
void AxisRow(std::uint32_t* dst, const std::uint32_t* row, const int* cols, int n, std::uint32_t tint) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i tintLanes = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(tint)), _mm_setzero_si128());
    for (; i + 4 <= n; i += 4) {
        __m128i s;
        if (cols) {
            s = _mm_set_epi32(static_cast<int>(row[cols[i + 3]]), static_cast<int>(row[cols[i + 2]]),
                              static_cast<int>(row[cols[i + 1]]), static_cast<int>(row[cols[i]]));
        } else {
            s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        }
        if constexpr (kTint) s = Tint4(s, tintLanes);
        Over4(dst + i, s);
    }
#endif
    for (; i < n; ++i) {
        std::uint32_t s = cols ? row[cols[i]] : row[i];
        if constexpr (kTint) s = Tint(s, tint);
        dst[i] = Over(s, dst[i]);
    }
}

using SpanFn = void (*)(std::uint32_t*, const std::uint8_t*, int, TexelWalk, std::uint32_t);

template <bool kAxis, bool kTint>
SpanFn PickMask(MaskTest m) {
    switch (m) {
        case MaskTest::Inside: return &ImageSpan<kAxis, kTint, MaskTest::Inside>;
        case MaskTest::Outside: return &ImageSpan<kAxis, kTint, MaskTest::Outside>;
        default: return &ImageSpan<kAxis, kTint, MaskTest::None>;
    }
}

SpanFn PickSpan(bool axis, bool tint, MaskTest m) {
    if (axis) return tint ? PickMask<true, true>(m) : PickMask<true, false>(m);
    return tint ? PickMask<false, true>(m) : PickMask<false, false>(m);
}

// floor, ceil and round (halves away from zero) of values well inside the int range, without the
// library calls a build for the baseline instruction set makes of std::floor and std::lround.
inline int FloorToInt(double v) {
    const int i = static_cast<int>(v);
    return v < i ? i - 1 : i;
}
inline int CeilToInt(double v) {
    const int i = static_cast<int>(v);
    return v > i ? i + 1 : i;
}
inline int RoundToInt(double v) { return v >= 0 ? FloorToInt(v + 0.5) : -FloorToInt(-v + 0.5); }

// Keeps an interval found by Restrict convertible to int: an empty one stays empty.
inline void Bound(double& lo, double& hi, int clipX0, int clipX1) {
    lo = std::min(lo, static_cast<double>(clipX1));
    hi = std::max(hi, static_cast<double>(clipX0) - 1.0);
}

// Interval of integer x (pixel centres x + 0.5) with 0 <= k (x + 0.5) + m < 1, intersected into [lo, hi).
void Restrict(double k, double m, double& lo, double& hi) {
    constexpr double kEps = 1e-9;
    if (std::fabs(k) < 1e-12) {
        const double v = k * 0.5 + m;
        if (v < -kEps || v >= 1.0 - kEps) hi = lo;  // empty
        return;
    }
    double a = (-m) / k - 0.5;
    double b = (1.0 - m) / k - 0.5;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a - kEps);
    hi = std::min(hi, b - kEps);
}

}  // namespace

PixelRect PixelRect::Intersect(const PixelRect& o) const {
    const int x0 = std::max(x, o.x);
    const int y0 = std::max(y, o.y);
    const int x1 = std::min(x + w, o.x + o.w);
    const int y1 = std::min(y + h, o.y + o.h);
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

Affine2D Affine2D::operator*(const Affine2D& o) const {
    return {a * o.a + c * o.b,        b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d,        a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

bool Affine2D::Inverse(Affine2D& out) const {
    const double det = static_cast<double>(a) * d - static_cast<double>(b) * c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) {
        out = {};
        return false;
    }
    const double id = 1.0 / det;
    out.a = static_cast<float>(d * id);
    out.b = static_cast<float>(-b * id);
    out.c = static_cast<float>(-c * id);
    out.d = static_cast<float>(a * id);
    out.tx = static_cast<float>((static_cast<double>(c) * ty - static_cast<double>(d) * tx) * id);
    out.ty = static_cast<float>((static_cast<double>(b) * tx - static_cast<double>(a) * ty) * id);
    return true;
}

struct Rasterizer::Span {
    int y, x0, x1;
    double u, v, du, dv;  // unit-square coordinates at the centre of x0 and their step per pixel
};

// One recorded call of deferred mode; `kind` says which fields it uses.
struct Rasterizer::Command {
    enum class Kind : std::uint8_t { Start, Clip, ResetClip, FillRect, Image, Quad, ClearMask, Mask };
    explicit Command(Kind k) : kind(k) {}
    Kind kind;
    MaskTest mask = MaskTest::None;
    bool maskActive = false;  // Start: the mask state the draws begin with
    PixelRect rect;           // Start and Clip: the clip; FillRect: the rectangle
    std::uint32_t color = 0;  // FillRect and Quad: the colour; Image: the tint
    const PixelBuffer* src = nullptr;
    float sx0 = 0, sy0 = 0, sx1 = 0, sy1 = 0;
    float cutoff = 0;
    Affine2D map;
    // Rows the draw may touch, so that a band skips the draws outside it at once.
    int y0 = INT_MIN;
    int y1 = INT_MAX;
};

namespace {

// Worker threads for the bands of a flush. The calling thread takes bands too; workers sleep on a
// condition variable between flushes and are joined at exit. Flushes come from one thread (the
// main loop's), one at a time.
class BandPool {
public:
    ~BandPool() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads) t.join();
    }

    // Runs job(0) .. job(count - 1), spread over `threads` threads, and returns when all are done.
    void Run(int count, int threads, const std::function<void(int)>& job) {
        while (static_cast<int>(m_threads.size()) < threads - 1) m_threads.emplace_back([this] { Work(); });
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_job = &job;
            m_count = count;
            m_next.store(0);
            m_done = 0;
            ++m_generation;
        }
        m_wake.notify_all();
        const int mine = Take(job);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done += mine;
        // Also until no worker is inside the job any more: the job dies when this call returns.
        m_finished.wait(lock, [&] { return m_done >= m_count && m_active == 0; });
        m_job = nullptr;
    }

private:
    int Take(const std::function<void(int)>& job) {
        int done = 0;
        for (int i = m_next.fetch_add(1); i < m_count; i = m_next.fetch_add(1)) {
            job(i);
            ++done;
        }
        return done;
    }

    void Work() {
        std::uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        while (true) {
            m_wake.wait(lock, [&] { return m_stop || (m_generation != seen && m_job); });
            if (m_stop) return;
            seen = m_generation;
            const std::function<void(int)>* job = m_job;
            ++m_active;
            lock.unlock();
            const int done = Take(*job);
            lock.lock();
            m_done += done;
            --m_active;
            if (m_done >= m_count && m_active == 0) m_finished.notify_all();
        }
    }

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_finished;
    const std::function<void(int)>* m_job = nullptr;
    int m_count = 0;
    std::atomic<int> m_next{0};
    int m_done = 0;
    int m_active = 0;  // workers between taking the job and reporting their bands
    std::uint64_t m_generation = 0;
    bool m_stop = false;
};

BandPool& Pool() {
    static BandPool pool;
    return pool;
}

int DefaultThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(n == 0 ? 1 : n), 1, 4);
}

std::atomic<int>& ThreadSetting() {
    static std::atomic<int> threads{DefaultThreads()};
    return threads;
}

// Bands are at least this many rows: below it a flush runs on the calling thread alone.
constexpr int kMinBandRows = 96;

}  // namespace

Rasterizer::Rasterizer(PixelBuffer* target) { SetTarget(target); }
Rasterizer::~Rasterizer() = default;

void Rasterizer::SetThreadCount(int threads) { ThreadSetting().store(std::clamp(threads, 1, 16)); }
int Rasterizer::threadCount() { return ThreadSetting().load(); }

void Rasterizer::SetTarget(PixelBuffer* target) {
    if (m_deferred && target && target == m_target && !m_commands.empty()) {
        // Another pass over the picture being recorded (the next camera of the frame): it goes on
        // the same recording, from the full picture and without the last pass's mask, so a frame
        // runs its bands once however many cameras draw into it.
        m_maskActive = false;
        m_clip = PixelRect{0, 0, m_target->width(), m_target->height()};
        Command start(Command::Kind::Start);
        start.rect = m_clip;
        start.maskActive = false;
        m_commands.push_back(start);
        return;
    }
    Flush();
    m_target = target;
    m_maskActive = false;
    ResetClip();
}

void Rasterizer::SetDeferred(bool deferred) {
    if (!deferred) Flush();
    m_deferred = deferred;
}

void Rasterizer::Record(const Command& command) {
    Command c = command;
    if (c.kind == Command::Kind::Image || c.kind == Command::Kind::Quad || c.kind == Command::Kind::Mask) {
        const Affine2D& m = c.map;
        const float ys[4] = {m.MapY(0, 0), m.MapY(1, 0), m.MapY(0, 1), m.MapY(1, 1)};
        const float lo = *std::min_element(ys, ys + 4), hi = *std::max_element(ys, ys + 4);
        if (std::isfinite(lo) && std::isfinite(hi)) {
            c.y0 = FloorToInt(std::clamp(lo, -1e7f, 1e7f)) - 1;
            c.y1 = CeilToInt(std::clamp(hi, -1e7f, 1e7f)) + 1;
        }
    } else if (c.kind == Command::Kind::FillRect) {
        c.y0 = c.rect.y;
        c.y1 = c.rect.y + std::max(0, c.rect.h);
    }
    if (m_commands.empty()) {
        Command start(Command::Kind::Start);
        start.rect = m_clip;
        start.maskActive = m_maskActive;
        m_commands.push_back(start);
    }
    m_commands.push_back(c);
}

void Rasterizer::Flush() {
    if (m_commands.empty()) return;
    if (m_target) {
        const int rows = m_target->height();
        const int threads = threadCount();
        // A few bands more than threads, so a thread that finishes early takes another one.
        const int bands = threads == 1 ? 1 : std::clamp(rows / kMinBandRows, 1, threads * 3);
        // The band job captures one pointer, so the function that carries it to the workers is
        // held in place rather than allocated on every flush.
        struct Flushing {
            Rasterizer* self;
            int rows, bands;
        } flushing{this, rows, bands};
        auto runBand = [f = &flushing](int b) {
            Rasterizer band;
            band.m_target = f->self->m_target;
            band.m_bandY0 = static_cast<int>(static_cast<long long>(f->rows) * b / f->bands);
            band.m_bandY1 = static_cast<int>(static_cast<long long>(f->rows) * (b + 1) / f->bands);
            band.m_sharedMask = &f->self->m_mask;
            band.Replay(f->self->m_commands);
        };
        if (bands == 1) {
            runBand(0);
        } else {
            const std::function<void(int)> job = runBand;
            Pool().Run(bands, std::min(threads, bands), job);
        }
    }
    // The list keeps its storage for the next frame's recording.
    m_commands.clear();
}

void Rasterizer::Replay(const std::vector<Command>& commands) {
    for (const Command& c : commands) {
        if (c.y1 <= m_bandY0 || c.y0 >= m_bandY1) continue;
        switch (c.kind) {
            case Command::Kind::Start:
                m_maskActive = c.maskActive;
                SetClip(c.rect);
                break;
            case Command::Kind::Clip: SetClip(c.rect); break;
            case Command::Kind::ResetClip: ResetClip(); break;
            case Command::Kind::FillRect: FillRectNow(c.rect, c.color); break;
            case Command::Kind::Image: DrawImageNow(*c.src, c.sx0, c.sy0, c.sx1, c.sy1, c.map, c.color, c.mask); break;
            case Command::Kind::Quad: FillQuadNow(c.map, c.color, c.mask); break;
            case Command::Kind::ClearMask: ClearMaskNow(); break;
            case Command::Kind::Mask: DrawMaskNow(*c.src, c.sx0, c.sy0, c.sx1, c.sy1, c.map, c.cutoff); break;
        }
    }
}

void Rasterizer::ResetClip() {
    if (m_deferred) Record(Command(Command::Kind::ResetClip));
    m_clip = m_target ? PixelRect{0, 0, m_target->width(), m_target->height()} : PixelRect{};
    if (m_bandY0 > 0 || m_bandY1 < (1 << 30)) m_clip = m_clip.Intersect({0, m_bandY0, m_clip.w, m_bandY1 - m_bandY0});
}

void Rasterizer::SetClip(const PixelRect& clip) {
    const bool deferred = m_deferred;
    m_deferred = false;  // one command for the whole call
    ResetClip();
    m_deferred = deferred;
    if (m_deferred) {
        Command c(Command::Kind::Clip);
        c.rect = clip;
        Record(c);
    }
    m_clip = m_clip.Intersect(clip);
}

void Rasterizer::FillRect(const PixelRect& rect, std::uint32_t p) {
    if (!m_deferred) return FillRectNow(rect, p);
    Command c(Command::Kind::FillRect);
    c.rect = rect;
    c.color = p;
    Record(c);
}

void Rasterizer::FillRectNow(const PixelRect& rect, std::uint32_t p) {
    if (!m_target) return;
    PixelRect r = rect.Intersect({0, 0, m_target->width(), m_target->height()});
    r = r.Intersect({0, m_bandY0, m_target->width(), m_bandY1 - m_bandY0});
    if (r.empty()) return;
    if (r.x == 0 && r.y == 0 && r.w == m_target->width() && r.h == m_target->height()) {
        m_target->Fill(p);
        return;
    }
    for (int y = r.y; y < r.y + r.h; ++y) std::fill_n(m_target->row(y) + r.x, r.w, p);
}

template <class PixelFn>
void Rasterizer::Rasterize(const Affine2D& m, PixelFn&& fn) {
    if (!m_target || m_clip.empty()) return;
    Affine2D inv;
    if (!m.Inverse(inv)) return;
    const float xs[4] = {m.MapX(0, 0), m.MapX(1, 0), m.MapX(0, 1), m.MapX(1, 1)};
    const float ys[4] = {m.MapY(0, 0), m.MapY(1, 0), m.MapY(0, 1), m.MapY(1, 1)};
    const float minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
    const float minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY)) return;
    const int clipX1 = m_clip.x + m_clip.w, clipY1 = m_clip.y + m_clip.h;
    const int y0 = std::max(m_clip.y, static_cast<int>(std::floor(std::max(minY, -1e7f))));
    const int y1 = std::min(clipY1, static_cast<int>(std::ceil(std::min(maxY, 1e7f))));
    if (y0 >= y1) return;
    // Without rotation or shear the span of every row is the same, so it is found once.
    const bool axis = inv.b == 0.0f && inv.c == 0.0f;
    int axisX0 = 0, axisX1 = 0;
    if (axis) {
        double lo = m_clip.x, hi = clipX1;
        Restrict(inv.a, inv.tx, lo, hi);
        Bound(lo, hi, m_clip.x, clipX1);
        axisX0 = std::max(m_clip.x, CeilToInt(lo));
        axisX1 = std::min(clipX1, FloorToInt(hi) + 1);
        if (axisX0 >= axisX1) return;
    }
    for (int y = y0; y < y1; ++y) {
        const double cy = y + 0.5;
        // Unit coordinates along this row: u = ia (x + 0.5) + (ic cy + itx).
        const double mu = static_cast<double>(inv.c) * cy + inv.tx;
        const double mv = static_cast<double>(inv.d) * cy + inv.ty;
        int x0, x1;
        if (axis) {
            // The row test of Restrict for a zero slope.
            if (mv < -1e-9 || mv >= 1.0 - 1e-9) continue;
            x0 = axisX0;
            x1 = axisX1;
        } else {
            double lo = m_clip.x, hi = clipX1;
            Restrict(inv.a, mu, lo, hi);
            Restrict(inv.b, mv, lo, hi);
            Bound(lo, hi, m_clip.x, clipX1);
            x0 = std::max(m_clip.x, CeilToInt(lo));
            x1 = std::min(clipX1, FloorToInt(hi) + 1);
            if (x0 >= x1) continue;
        }
        Span s{y, x0, x1, inv.a * (x0 + 0.5) + mu, inv.b * (x0 + 0.5) + mv, inv.a, inv.b};
        fn(s);
    }
}

void Rasterizer::DrawImage(const PixelBuffer& src, float sx0, float sy0, float sx1, float sy1,
                           const Affine2D& unitToDst, std::uint32_t tint, MaskTest mask) {
    if (src.empty() || !(sx1 > sx0) || !(sy1 > sy0)) return;
    if (mask != MaskTest::None && !m_maskActive) {
        // Without any mask drawn, everything lies outside of it.
        if (mask == MaskTest::Inside) return;
        mask = MaskTest::None;
    }
    if (pixel::A(tint) == 0) return;
    if (!m_deferred) return DrawImageNow(src, sx0, sy0, sx1, sy1, unitToDst, tint, mask);
    Command c(Command::Kind::Image);
    c.src = &src;
    c.sx0 = sx0;
    c.sy0 = sy0;
    c.sx1 = sx1;
    c.sy1 = sy1;
    c.map = unitToDst;
    c.color = tint;
    c.mask = mask;
    Record(c);
}

void Rasterizer::DrawImageNow(const PixelBuffer& src, float sx0, float sy0, float sx1, float sy1,
                              const Affine2D& unitToDst, std::uint32_t tint, MaskTest mask) {
    const TexelWalk base{src.data(),
                         src.width(),
                         0,
                         0,
                         0,
                         0,
                         std::clamp(static_cast<int>(std::floor(sx0)), 0, src.width() - 1),
                         std::clamp(static_cast<int>(std::ceil(sx1)) - 1, 0, src.width() - 1),
                         std::clamp(static_cast<int>(std::floor(sy0)), 0, src.height() - 1),
                         std::clamp(static_cast<int>(std::ceil(sy1)) - 1, 0, src.height() - 1)};
    const double w = static_cast<double>(sx1) - sx0;
    const double h = static_cast<double>(sy1) - sy0;
    const bool tinted = tint != 0xFFFFFFFFu;
    const bool axis = std::fabs(unitToDst.b) < 1e-9f && std::fabs(unitToDst.c) < 1e-9f;
    const SpanFn spanFn = PickSpan(axis, tinted, mask);
    const int width = m_target ? m_target->width() : 0;
    if (axis && mask == MaskTest::None) {
        // Every row of an axis-aligned draw covers the same columns with the same texel columns, so
        // those are worked out on the first row and each row only picks its source row.
        const bool opaqueCopy = !tinted && src.alphaKind() == AlphaKind::Opaque;
        bool prepared = false;
        int start = 0;  // first texel column of a 1:1 row, or -1 when the columns are listed
        Rasterize(unitToDst, [&](const Span& s) {
            const int n = s.x1 - s.x0;
            if (!prepared) {
                prepared = true;
                const std::int32_t fx = FloorToInt((sx0 + s.u * w) * 65536.0);
                const std::int32_t dfx = RoundToInt(s.du * w * 65536.0);
                if (dfx == 65536 && (fx >> 16) >= base.minX && (fx >> 16) + n - 1 <= base.maxX) {
                    start = fx >> 16;
                } else {
                    start = -1;
                    m_columns.resize(static_cast<std::size_t>(n));
                    std::int32_t x = fx;
                    for (int i = 0; i < n; ++i, x += dfx) m_columns[static_cast<std::size_t>(i)] = std::clamp(x >> 16, base.minX, base.maxX);
                }
            }
            const int sy = std::clamp(FloorToInt((sy0 + s.v * h) * 65536.0) >> 16, base.minY, base.maxY);
            const std::uint32_t* srow = src.row(sy);
            std::uint32_t* dst = m_target->row(s.y) + s.x0;
            const int* cols = start < 0 ? m_columns.data() : nullptr;
            if (start >= 0) srow += start;
            if (opaqueCopy) {
                if (!cols) {
                    std::memcpy(dst, srow, static_cast<std::size_t>(n) * 4);
                } else {
                    for (int i = 0; i < n; ++i) dst[i] = srow[cols[i]];
                }
            } else if (tinted) {
                AxisRow<true>(dst, srow, cols, n, tint);
            } else {
                AxisRow<false>(dst, srow, cols, n, tint);
            }
        });
        return;
    }
    Rasterize(unitToDst, [&](const Span& s) {
        TexelWalk wk = base;
        wk.fx = FloorToInt((sx0 + s.u * w) * 65536.0);
        wk.fy = FloorToInt((sy0 + s.v * h) * 65536.0);
        wk.dfx = RoundToInt(s.du * w * 65536.0);
        wk.dfy = RoundToInt(s.dv * h * 65536.0);
        std::uint32_t* dst = m_target->row(s.y) + s.x0;
        const std::uint8_t* mrow =
            mask != MaskTest::None ? this->mask().data() + static_cast<std::size_t>(s.y) * width + s.x0 : nullptr;
        const int n = s.x1 - s.x0;
        if (axis && !tinted && mask == MaskTest::None && src.alphaKind() == AlphaKind::Opaque) {
            // Opaque, untinted and unmasked: a plain copy (a memcpy when the scale is 1:1).
            const int sy = std::clamp(wk.fy >> 16, wk.minY, wk.maxY);
            const std::uint32_t* srow = src.row(sy);
            if (wk.dfx == 65536 && (wk.fx >> 16) >= wk.minX && (wk.fx >> 16) + n - 1 <= wk.maxX) {
                std::memcpy(dst, srow + (wk.fx >> 16), static_cast<std::size_t>(n) * 4);
                return;
            }
            std::int32_t fx = wk.fx;
            for (int i = 0; i < n; ++i, fx += wk.dfx) dst[i] = srow[std::clamp(fx >> 16, wk.minX, wk.maxX)];
            return;
        }
        spanFn(dst, mrow, n, wk, tint);
    });
}

void Rasterizer::FillQuad(const Affine2D& unitToDst, std::uint32_t color, MaskTest mask) {
    if (pixel::A(color) == 0) return;
    if (mask != MaskTest::None && !m_maskActive) {
        if (mask == MaskTest::Inside) return;
        mask = MaskTest::None;
    }
    if (!m_deferred) return FillQuadNow(unitToDst, color, mask);
    Command c(Command::Kind::Quad);
    c.map = unitToDst;
    c.color = color;
    c.mask = mask;
    Record(c);
}

void Rasterizer::FillQuadNow(const Affine2D& unitToDst, std::uint32_t color, MaskTest mask) {
    const int width = m_target ? m_target->width() : 0;
    const std::uint8_t* maskData = mask != MaskTest::None ? this->mask().data() : nullptr;
    Rasterize(unitToDst, [&](const Span& s) {
        std::uint32_t* dst = m_target->row(s.y) + s.x0;
        const int n = s.x1 - s.x0;
        if (mask == MaskTest::None) {
            if (pixel::A(color) == 255) {
                std::fill_n(dst, n, color);
                return;
            }
            int i = 0;
#if defined(__SSE2__)
            const __m128i s = _mm_set1_epi32(static_cast<int>(color));
            for (; i + 4 <= n; i += 4) Over4(dst + i, s);
#endif
            for (; i < n; ++i) dst[i] = Over(color, dst[i]);
            return;
        }
        const std::uint8_t* mrow = maskData + static_cast<std::size_t>(s.y) * width + s.x0;
        for (int i = 0; i < n; ++i) {
            const std::uint32_t c =
                mask == MaskTest::Inside ? ApplyMask<MaskTest::Inside>(color, mrow[i])
                                         : ApplyMask<MaskTest::Outside>(color, mrow[i]);
            dst[i] = Over(c, dst[i]);
        }
    });
}

void Rasterizer::AllocateMask() {
    const std::size_t n = static_cast<std::size_t>(m_target->width()) * m_target->height();
    if (mask().size() != n) mask().assign(n, 0);
}

void Rasterizer::ClearMask() {
    if (!m_target) return;
    if (!m_deferred) return ClearMaskNow();
    // The buffer is sized now, on the recording thread; the bands clear their own rows.
    AllocateMask();
    m_maskActive = true;
    Record(Command(Command::Kind::ClearMask));
}

void Rasterizer::ClearMaskNow() {
    if (!m_target) return;
    AllocateMask();
    const int w = m_target->width();
    const int y0 = std::clamp(m_bandY0, 0, m_target->height()), y1 = std::clamp(m_bandY1, 0, m_target->height());
    if (y1 > y0) std::fill(mask().begin() + static_cast<std::ptrdiff_t>(y0) * w, mask().begin() + static_cast<std::ptrdiff_t>(y1) * w, 0);
    m_maskActive = true;
}

void Rasterizer::DrawMask(const PixelBuffer& src, float sx0, float sy0, float sx1, float sy1,
                          const Affine2D& unitToDst, float alphaCutoff) {
    if (!m_target || src.empty() || !(sx1 > sx0) || !(sy1 > sy0)) return;
    if (!m_maskActive) ClearMask();
    if (!m_deferred) return DrawMaskNow(src, sx0, sy0, sx1, sy1, unitToDst, alphaCutoff);
    Command c(Command::Kind::Mask);
    c.src = &src;
    c.sx0 = sx0;
    c.sy0 = sy0;
    c.sx1 = sx1;
    c.sy1 = sy1;
    c.map = unitToDst;
    c.cutoff = alphaCutoff;
    Record(c);
}

void Rasterizer::DrawMaskNow(const PixelBuffer& src, float sx0, float sy0, float sx1, float sy1,
                             const Affine2D& unitToDst, float alphaCutoff) {
    if (!m_target || src.empty() || !(sx1 > sx0) || !(sy1 > sy0)) return;
    if (!m_maskActive) ClearMaskNow();
    const float cut = std::clamp(std::isfinite(alphaCutoff) ? alphaCutoff : 0.0f, 0.0f, 1.0f);
    const std::uint32_t threshold = static_cast<std::uint32_t>(cut * 255.0f);
    const int minX = std::clamp(static_cast<int>(std::floor(sx0)), 0, src.width() - 1);
    const int maxX = std::clamp(static_cast<int>(std::ceil(sx1)) - 1, 0, src.width() - 1);
    const int minY = std::clamp(static_cast<int>(std::floor(sy0)), 0, src.height() - 1);
    const int maxY = std::clamp(static_cast<int>(std::ceil(sy1)) - 1, 0, src.height() - 1);
    const double w = static_cast<double>(sx1) - sx0;
    const double h = static_cast<double>(sy1) - sy0;
    const int width = m_target->width();
    std::uint8_t* maskData = mask().data();
    Rasterize(unitToDst, [&](const Span& s) {
        std::uint8_t* mrow = maskData + static_cast<std::size_t>(s.y) * width + s.x0;
        double tx = sx0 + s.u * w, ty = sy0 + s.v * h;
        const double dtx = s.du * w, dty = s.dv * h;
        for (int i = 0; i < s.x1 - s.x0; ++i, tx += dtx, ty += dty) {
            const int sx = std::clamp(FloorToInt(tx), minX, maxX);
            const int sy = std::clamp(FloorToInt(ty), minY, maxY);
            if (pixel::A(src.row(sy)[sx]) > threshold) mrow[i] = 255;
        }
    });
}

std::uint8_t Rasterizer::MaskAt(int x, int y) const {
    if (!m_maskActive || !m_target || x < 0 || y < 0 || x >= m_target->width() || y >= m_target->height()) return 0;
    const std::size_t i = static_cast<std::size_t>(y) * m_target->width() + x;
    return i < m_mask.size() ? m_mask[i] : 0;
}

}  // namespace engine
