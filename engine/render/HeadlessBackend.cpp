/*
 * Lends out one member buffer for drawing and steps time by a stored delta, whatever frame rate is
 * asked for.
 */
#include "engine/render/HeadlessBackend.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

HeadlessBackend::HeadlessBackend(int width, int height, bool draw)
    : m_width(std::clamp(width, 1, 16384)), m_height(std::clamp(height, 1, 16384)), m_draw(draw) {}

PixelBuffer* HeadlessBackend::BeginFrame() {
    // The one-shot request is used up even while drawing is on, so it cannot leak into a later
    // frame.
    const bool once = std::exchange(m_drawOnce, false);
    if (!m_draw && !once) return nullptr;
    m_frame.Resize(m_width, m_height);
    m_drawn = true;
    return &m_frame;
}

const PixelBuffer* HeadlessBackend::lastFrame() const { return m_drawn ? &m_frame : nullptr; }

float HeadlessBackend::NextFrameDelta(int) { return m_delta; }

void HeadlessBackend::SetFixedDelta(float seconds) {
    if (std::isfinite(seconds) && seconds > 0.0f) m_delta = seconds;
}

}  // namespace engine
