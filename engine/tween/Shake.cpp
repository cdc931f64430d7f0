/*
 * Builds a shake as a list of offsets and reads it back by fraction, while a punch is computed
 * directly from a shrinking sine. MakeShakePoints draws its random numbers up front, so
 * EvaluateShake gives the same offset for the same list and fraction. How many numbers are drawn
 * depends on the offset count and on how many axes move, not on the randomness setting.
 */
#include "engine/tween/Shake.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Bounds the point count: vibrato and duration come from animation data.
constexpr int kMaxShakePoints = 1000;

// A missing generator or a NaN counts as 0.5, and other results are clamped, so callers can rely
// on a number from 0 to 1.
float Draw(const std::function<float()>& uniform) {
    const float u = uniform ? uniform() : 0.5f;
    return std::clamp(std::isnan(u) ? 0.5f : u, 0.0f, 1.0f);
}

}  // namespace

std::vector<Vector3> MakeShakePoints(float duration, Vector3 strength, int vibrato, float randomness,
                                     bool fadeOut, const std::function<float()>& uniform) {
    const float perSecond = static_cast<float>(std::max(0, vibrato));
    // A zero, negative or non-finite duration gives 0 here, which the clamp below raises to one
    // offset. Vibrato 10 over 0.5 seconds gives 5 offsets, and 7 points with the zeros at both
    // ends.
    const float wanted = std::isfinite(duration) && duration > 0.0f ? perSecond * duration : 0.0f;
    // Clamped as a float first: a huge product would not fit an int.
    const int count = static_cast<int>(std::clamp(wanted, 1.0f, static_cast<float>(kMaxShakePoints)));
    const float k = std::clamp(std::isnan(randomness) ? 0.0f : randomness, 0.0f, 180.0f) / 180.0f;

    // The axes that move, in x, y, z order.
    int axes[3];
    int dims = 0;
    if (strength.x != 0.0f) axes[dims++] = 0;
    if (strength.y != 0.0f) axes[dims++] = 1;
    if (strength.z != 0.0f) axes[dims++] = 2;

    std::vector<Vector3> points;
    points.reserve(static_cast<std::size_t>(count) + 2);
    points.push_back(Vector3::zero());

    float dir[3] = {0.0f, 0.0f, 0.0f};  // unit direction in the active axes
    float angle = 0.0f;                 // the same direction as an angle, for two axes
    // A uniform height z and a uniform angle around the axis spread directions evenly over the
    // sphere. The max keeps rounding from passing a negative number to sqrt.
    auto randomUnit3 = [&](float out[3]) {
        const float z = Draw(uniform) * 2.0f - 1.0f;
        const float phi = Draw(uniform) * 2.0f * Mathf::PI;
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        out[0] = r * std::cos(phi);
        out[1] = r * std::sin(phi);
        out[2] = z;
    };

    for (int i = 0; i < count; ++i) {
        float magnitude = 1.0f;
        if (dims == 1) {
            // A single axis can only flip sign, so randomness shortens the swing instead, by at
            // most half. At 90 degrees k is 0.5, and a draw of 1 gives 0.75.
            dir[0] = i == 0 ? (Draw(uniform) < 0.5f ? -1.0f : 1.0f) : -dir[0];
            magnitude = 1.0f - 0.5f * k * Draw(uniform);
        } else if (dims == 2) {
            // Half a turn plus a stray of up to k half turns either way: with randomness 90 the
            // direction turns by 90 to 270 degrees.
            angle = i == 0 ? Draw(uniform) * 360.0f : angle + 180.0f + (Draw(uniform) * 2.0f - 1.0f) * k * 180.0f;
            dir[0] = std::cos(angle * Mathf::Deg2Rad);
            dir[1] = std::sin(angle * Mathf::Deg2Rad);
        } else if (dims == 3) {
            float r[3];
            randomUnit3(r);
            if (i == 0) {
                std::copy(r, r + 3, dir);
            } else {
                float next[3];
                for (int a = 0; a < 3; ++a) {
                    // Blends from the exact opposite (k = 0) to the random direction (k = 1).
                    next[a] = -dir[a] + (r[a] + dir[a]) * k;
                }
                const float len = std::sqrt(next[0] * next[0] + next[1] * next[1] + next[2] * next[2]);
                for (int a = 0; a < 3; ++a) {
                    // The blend is scaled back to unit length; when its two parts nearly cancel
                    // there is no direction left to scale, so the random one is used.
                    dir[a] = len > 1e-4f ? next[a] / len : r[a];
                }
            }
        }
        // With 4 offsets the factors are 1, 0.75, 0.5 and 0.25, and the closing zero point
        // completes the fade.
        const float fade = fadeOut ? static_cast<float>(count - i) / static_cast<float>(count) : 1.0f;
        float offset[3] = {0.0f, 0.0f, 0.0f};
        const float s[3] = {strength.x, strength.y, strength.z};
        for (int a = 0; a < dims; ++a) {
            offset[axes[a]] = s[axes[a]] * dir[a] * magnitude * fade;
        }
        points.push_back(Vector3{offset[0], offset[1], offset[2]});
    }
    points.push_back(Vector3::zero());
    return points;
}

Vector3 EvaluateShake(const std::vector<Vector3>& points, float fraction) {
    if (points.size() < 2) {
        return Vector3::zero();
    }
    if (!(fraction > 0.0f) || fraction >= 1.0f) {
        return fraction >= 1.0f ? points.back() : points.front();
    }
    const float segments = static_cast<float>(points.size() - 1);
    const float position = fraction * segments;
    // The cap keeps i + 1 inside the list if the product rounds up to the last point.
    const std::size_t i = std::min(static_cast<std::size_t>(position), points.size() - 2);
    return Vector3::LerpUnclamped(points[i], points[i + 1], position - static_cast<float>(i));
}

Vector3 EvaluatePunch(Vector3 punch, int vibrato, float elasticity, float fraction) {
    if (!(fraction > 0.0f) || fraction >= 1.0f) {
        return Vector3::zero();
    }
    const int swings = std::clamp(vibrato, 1, kMaxShakePoints);
    const float e = std::clamp(std::isnan(elasticity) ? 0.0f : elasticity, 0.0f, 1.0f);
    // Each swing is half a sine wave, and the negative halves are the ones past the start. With
    // vibrato 2, fraction 0.25 gives 0.75 of the punch and fraction 0.75 gives -0.25 times the
    // elasticity.
    float wave = std::sin(fraction * Mathf::PI * static_cast<float>(swings));
    if (wave < 0.0f) {
        wave *= e;
    }
    return punch * (wave * (1.0f - fraction));
}

}  // namespace engine
