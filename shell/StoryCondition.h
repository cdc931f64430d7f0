#pragma once
// A designer's note on a scene object of the map: which story moment the object belongs to (the
// first play, a finished stage, an unlocked point or item, a room entered or finished, a click)
// and the chapter, room, stage and furniture it names. The game itself reads none of it.

#include "engine/core/Component.h"

class StoryCondition final : public engine::Component {
public:
    enum class Trigger {
        None = 0,
        FirstPlay = 1,
        FinishStage = 2,
        UnlockPoint = 3,
        UnlockPointCount = 4,
        UnlockItem = 5,
        EnterRoom = 6,
        FinishRoom = 7,
        ClickEvent = 8,
    };

    Trigger trigger = Trigger::None;
    int chapterId = 0;
    int roomId = 0;
    int stage = 0;
    int furnitureId = 0;
    int furnitureCount = 0;
};
