#pragma once
// The motion of shakes and punches, as offsets from the value they start at.
//
// A shake visits `count` random offsets and returns to zero; the number of offsets is the vibrato
// per second times the duration (at least 1). Each offset points roughly away from the one before:
// `randomness` (degrees, 0 to 180) is how far its direction may stray from the exact opposite.
// With fade-out the offsets shrink linearly towards the end. Only the axes with a non-zero strength
// move. The random numbers come from the caller (the tween factories draw them from engine::Random,
// so a seeded generator repeats a shake exactly).
//
// A punch swings towards the punch vector and back, `vibrato` swings in all, shrinking linearly to
// rest; `elasticity` (0 to 1) scales the swings that overshoot past the start. It draws no random
// numbers.

#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// `uniform` returns numbers in [0, 1]. The result starts with zero and ends with zero.
std::vector<Vector3> MakeShakePoints(float duration, Vector3 strength, int vibrato, float randomness,
                                     bool fadeOut, const std::function<float()>& uniform);

// The shake offset at `fraction` (0 to 1) of the shake, moving straight from point to point.
Vector3 EvaluateShake(const std::vector<Vector3>& points, float fraction);

// The punch offset at `fraction` (0 to 1) of the punch.
Vector3 EvaluatePunch(Vector3 punch, int vibrato, float elasticity, float fraction);

}  // namespace engine
