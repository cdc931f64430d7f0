/*
 * Steps a timer through preparing, playing and finishing, and draws the title card meanwhile.
 * Play, Pause and Stop only set state; Update acts on it and raises the events, so handlers run
 * from Update and not from the call that caused them.
 */
#include "engine/render/VideoPlayer.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

void VideoPlayer::Prepare() {
    if (!m_prepared) m_preparing = true;
}

void VideoPlayer::Play() {
    if (m_playing) return;
    if (!m_prepared) Prepare();
    m_playing = true;
    // Pause keeps the time, but playing again after it raises `started` again.
    m_startPending = true;
}

void VideoPlayer::Pause() { m_playing = false; }

void VideoPlayer::Stop() {
    m_playing = false;
    m_prepared = false;
    m_preparing = false;
    m_time = 0.0;
}

// Being prepared is not required, so the card already shows between Play and the first playing
// update.
bool VideoPlayer::IsDrawable() const { return titleCard && m_playing && isActiveAndEnabled(); }

void VideoPlayer::Draw(RenderContext& ctx) {
    if (!titleCard || !ctx.raster || ctx.viewport.empty()) return;
    // Overlay space is screen pixels from the bottom-left corner: the card fills the viewport.
    SpriteQuad quad{};
    quad.x0 = 0.0f;
    quad.y0 = 0.0f;
    quad.x1 = static_cast<float>(ctx.viewport.w);
    quad.y1 = static_cast<float>(ctx.viewport.h);
    DrawSpriteQuad(*ctx.raster, *titleCard, quad, ctx.view, 0xFFFFFFFFu, MaskTest::None);
}

void VideoPlayer::OnEnable() {
    if (playOnAwake) Play();
}

void VideoPlayer::Update() {
    if (m_preparing) {
        m_preparing = false;
        m_prepared = true;
        prepareCompleted.Invoke(this);
        return;  // playing starts on the frame after preparation
    }
    if (!m_playing || !m_prepared) return;
    if (m_startPending) {
        m_startPending = false;
        started.Invoke(this);
    }
    m_time += Time::unscaledDeltaTime();
    const double len = std::isfinite(length) && length > 0 ? length : 0.0;
    // A length of 0, or one that is negative or not finite, ends on the first playing update.
    if (m_time >= len) {
        if (isLooping) {
            // With length 5 and time 5.2, play goes on at 0.2. A long frame that spans several
            // loops still raises one event.
            m_time = len > 0 ? std::fmod(m_time, len) : 0.0;
        } else {
            m_playing = false;
            m_time = len;
        }
        loopPointReached.Invoke(this);
    }
}

}  // namespace engine
