/*
 * Drives the speed of an animation clip from a curve, frame by frame. Play notes the start time
 * and starts the clip; Update then turns the elapsed time into a 0 to 1 position on the curve and
 * writes the value there to the clip's state, until the duration has passed and Complete reports
 * it. The duration, and the curve it may be derived from, must be set before Play.
 */
#include "home/AnimationSpeed.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Animation.h"
#include "framework/tools/logging/GameDebug.h"

namespace {
constexpr const char* kTag = "AnimationSpeed";
}

void AnimationSpeed::Bind() {
    // A player that is already assigned is kept; the lookup only fills an empty reference.
    if (!anim && gameObject()) anim = gameObject()->GetComponent<engine::Animation>();
}

void AnimationSpeed::Awake() {
    Bind();
    if (!anim) {
        GameDebug::Log(kTag, "预制体需要Animation脚本!");
        SetEnabled(false);
    }
}

AnimationSpeed& AnimationSpeed::SetDuration(float duration) {
    m_duration = duration;
    return *this;
}

AnimationSpeed& AnimationSpeed::SetDurationByArea(float speed, float area) {
    // Solves speed * duration * integral = area: area 720, speed 360 and integral 0.5 give 4
    // seconds. The integral is taken now, so a later change of the curve does not alter the
    // duration.
    m_duration = area / speed / DefiniteIntegralCurve();
    return *this;
}

AnimationSpeed& AnimationSpeed::OnAllComplete(std::function<void()> onAllComplete) {
    m_onAllComplete = std::move(onAllComplete);
    return *this;
}

void AnimationSpeed::Play(const std::string& animName) {
    Bind();
    m_startTime = engine::Time::time();
    play = true;
    // A duration that no playback can run (zero or undefined from a flat curve), or no clip
    // player at all, would leave the caller waiting: complete at once instead.
    if (!anim || !std::isfinite(m_duration) || !(m_duration > 0.0f)) {
        GameDebug::LogError(kTag, !anim ? std::string("no clip player: the playback completes at once")
                                        : "the duration " + std::to_string(m_duration) +
                                              " is not a finite number above 0: the playback completes at once");
        // The callback runs inside Play here, before the caller gets control back.
        Complete();
        return;
    }
    m_clipName = animName;
    if (animName.empty()) {
        anim->Play();
        // The default clip's name is stored so that SetAnimSpeed can find its state.
        m_clipName = anim->clip ? anim->clip->name() : std::string();
    } else {
        anim->Play(animName);
    }
}

void AnimationSpeed::ResetAnim() {
    Bind();
    if (!anim) return;
    anim->Rewind();
    // Speed 0 holds the clip at its start. `play` is not touched, so a running playback sets the
    // speed again in its next Update.
    SetAnimSpeed(0.0f);
}

void AnimationSpeed::SetAnimSpeed(float speed) {
    if (!anim) return;
    if (engine::AnimationState* s = anim->GetState(m_clipName)) s->speed = speed;
    if (anim->clip)
        if (engine::AnimationState* s = anim->GetState(anim->clip->name())) s->speed = speed;
}

void AnimationSpeed::Complete() {
    // Cleared before the callback, so that a Play started from inside it is not cancelled
    // afterwards. The callback stays stored and serves later playbacks too.
    play = false;
    if (m_onAllComplete) m_onAllComplete();
}

void AnimationSpeed::Update() {
    if (!play) return;
    // With a start at 10 s and a duration of 4 s, time 12 gives 0.5. Past 1 the playback completes
    // without another curve sample, so the clip keeps the last speed it was given.
    const float u = (engine::Time::time() - m_startTime) / m_duration;
    if (u >= 0.0f && u <= 1.0f) {
        SetAnimSpeed(curve.Evaluate(u));
        return;
    }
    Complete();
}
