/*
 * Supplies the host defaults that need the engine clock, so that a plane's animation still
 * completes without views.
 */
#include "board/BoardPlayHost.h"

#include "framework/tools/time/Timer.h"

float BoardPlayHost::FrameDeltaTime() { return Timer::s_deltaTime; }

void BoardPlayHost::PlayFlyBombAnimation(const std::string& name, const Position&, const Position&, int, int,
                                         float delay, float timeScale, std::function<void()> onComplete) {
    const float scale = timeScale > 0.0f ? timeScale : 1.0f;
    // The delay is not scaled: 2 seconds at time scale 2 after a delay of 0.5 take 1.5 seconds.
    const float length = AnimationDuration(name) / scale + (delay > 0.0f ? delay : 0.0f);
    if (length <= 0.0f) {
        if (onComplete) onComplete();
        return;
    }
    Timer::AddDelayFunc(length, std::move(onComplete));
}

BoardPlayHost& BoardPlayHost::Null() {
    static BoardPlayHost none;
    return none;
}
