#include "board/BoardPlayHost.h"

#include "framework/tools/time/Timer.h"

float BoardPlayHost::FrameDeltaTime() { return Timer::s_deltaTime; }

BoardPlayHost& BoardPlayHost::Null() {
    static BoardPlayHost none;
    return none;
}
