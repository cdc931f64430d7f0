#pragma once
// Marks a scene object that a tutorial step waits for: a press whose hit object (or one of its
// ancestors) carries an enabled receiver is a press on a tutorial target. Add also gives the
// object a box collider for the press test; on the "UI" layer the collider covers twice the
// object's rectangle, centred on it whatever its pivot.

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

class FtuePressReceiver final : public engine::Component {
public:
    // The object's receiver (made when it has none) with its collider; null for no object.
    static FtuePressReceiver* Add(engine::GameObject* object);
    // Removes the receiver, and the collider too when Add made it; an object that had its own
    // collider (the board mask, the finger) keeps it.
    static void Release(FtuePressReceiver* receiver);

    // The first enabled receiver on the object or its ancestors; null when none.
    static FtuePressReceiver* Find(engine::GameObject* object);

private:
    bool m_addedCollider = false;
};
