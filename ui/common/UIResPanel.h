#pragma once
// The resource bar as the reward flow uses it: a flight of diamonds into the bar. The bar itself
// comes with the map HUD; until then the flight is recorded and lands on the next frame, when its
// completion runs.

#include <functional>

namespace engine {
class Transform;
}  // namespace engine

class UIResPanel {
public:
    static void PlayDiamondToPanel(engine::Transform* panelParent, engine::Transform* from, std::function<void()> onComplete);
    // Flights asked for since the last reset (tests).
    static int Flights() { return s_flights; }
    static void Reset() { s_flights = 0; }

private:
    static inline int s_flights = 0;
};
