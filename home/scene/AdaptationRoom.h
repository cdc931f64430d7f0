#pragma once
// Fits the room art to the screen. The component sits on the scene's "Room" object; the room
// scene hands it the room's design sizes (the whole art and the part that must stay visible) and
// it scales "Room" evenly so the visible part always shows and the art never leaves a gap: a
// screen wider than the whole art fills its width, one taller than the whole art fills its
// height, and in between the visible part's height or width is matched.

#include <optional>

#include "framework/tools/screen/ScreenAdaptionComponents.h"
#include "home/RoomManager.h"

class AdaptationRoom : public AdaptationBase {
public:
    static constexpr const char* kClassName = "AdaptationRoom";

    // The room's sizes; none until SetRoomAdaptation.
    std::optional<RoomAdaptation> roomAdaptation;
    float activeAspect = 0.0f;
    float maxAspect = 0.0f;
    float minAspect = 0.0f;
    // The screen in design units, as the last fit measured it.
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;

    // Stores the sizes, derives the three aspects and fits at once.
    void SetRoomAdaptation(const RoomAdaptation& adaptation);
    void DoAwake() override {}
    void DoDestroy() override {}
    // Scales the object to the current screen; nothing before sizes are set.
    void OnScreenChange() override;
    // The fitted art's size in design units (local scale times the whole art's size); 0 before
    // sizes are set.
    float GetRoomWidth() const;
    float GetRoomHeight() const;
};
