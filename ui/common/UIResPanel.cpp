#include "ui/common/UIResPanel.h"

#include <memory>

#include "framework/tools/time/Timer.h"

void UIResPanel::PlayDiamondToPanel(engine::Transform*, engine::Transform*, std::function<void()> onComplete) {
    ++s_flights;
    // The flight lands in a later pass of the timer queue than the one that asked for it.
    auto asked = std::make_shared<float>(Timer::s_currentTime);
    Timer::AddDelayFunc([asked] { return Timer::s_currentTime > *asked; }, [done = std::move(onComplete)] {
        if (done) done();
    });
}
