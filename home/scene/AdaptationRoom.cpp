/*
 * Turns the room's design sizes into three aspect limits once, then picks one even scale from them
 * at each screen change. The size getters read that scale back from the transform, so they follow
 * the latest fit.
 */
#include "home/scene/AdaptationRoom.h"

#include "engine/core/Transform.h"
#include "framework/tools/screen/ScreenAdaption.h"

void AdaptationRoom::SetRoomAdaptation(const RoomAdaptation& adaptation) {
    roomAdaptation = adaptation;
    // The registry reads sizes below 1 as the defaults, so no division below can be by zero;
    // a record built elsewhere is held to the same floor.
    RoomAdaptation& a = *roomAdaptation;
    const RoomAdaptation defaults;
    if (a.realWidth < 1) a.realWidth = defaults.realWidth;
    if (a.realHeight < 1) a.realHeight = defaults.realHeight;
    if (a.activeWidth < 1) a.activeWidth = defaults.activeWidth;
    if (a.activeHeight < 1) a.activeHeight = defaults.activeHeight;
    // A visible part of 1000 by 500 in art of 1200 by 800 gives activeAspect 2, maxAspect 2.4 and
    // minAspect 1.25. All three must be set before the fit below reads them.
    activeAspect = float(a.activeWidth) / float(a.activeHeight);
    maxAspect = float(a.realWidth) / float(a.activeHeight);
    minAspect = float(a.activeWidth) / float(a.realHeight);
    OnScreenChange();
}

void AdaptationRoom::OnScreenChange() {
    if (!roomAdaptation) return;
    const ScreenAdaption* screen = ScreenAdaption::Instance();
    const float aspect = screen->Aspect;
    if (aspect <= 0.0f) return;  // not measured yet: the next screen change fits
    if (aspect >= screen->DefaultAspect) {
        screenHeight = screen->GameHeight;
        screenWidth = screen->GameHeight * aspect;
    } else {
        screenWidth = screen->GameWidth;
        screenHeight = screen->GameWidth / aspect;
    }
    const RoomAdaptation& a = *roomAdaptation;
    float s;
    // With those sizes, a 1500 by 500 screen has aspect 3, above 2.4, and scales by 1500 / 1200 =
    // 1.25. At each limit the neighbouring formulas agree, so the scale does not jump.
    if (aspect > maxAspect) s = screenWidth / float(a.realWidth);
    else if (aspect < minAspect) s = screenHeight / float(a.realHeight);
    else if (aspect >= activeAspect) s = screenHeight / float(a.activeHeight);
    else s = screenWidth / float(a.activeWidth);
    transform()->localScale = {s, s, s};
}

float AdaptationRoom::GetRoomWidth() const {
    return roomAdaptation ? transform()->localScale.x * float(roomAdaptation->realWidth) : 0.0f;
}

float AdaptationRoom::GetRoomHeight() const {
    return roomAdaptation ? transform()->localScale.y * float(roomAdaptation->realHeight) : 0.0f;
}
