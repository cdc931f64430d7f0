/*
 * Keeps keys sorted by time and reads them as cubic segments. SetKeys is the one place the keys
 * change, and the other methods rely on the order it leaves: Evaluate finds its segment by binary
 * search, DefiniteIntegral walks neighbouring pairs.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

AnimationCurve AnimationCurve::Linear() {
    return AnimationCurve({Keyframe{0.0f, 0.0f, 0.0f, 1.0f}, Keyframe{1.0f, 1.0f, 1.0f, 0.0f}});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    // Keys with a time that is not a number cannot be placed; they are dropped rather than
    // poisoning every evaluation.
    std::erase_if(keys, [](const Keyframe& k) { return std::isnan(k.time); });
    // Stable, so keys with equal times keep their given order. Between other keys, two keys at 0.5
    // with values 1 and 2 make a jump, and Evaluate(0.5) gives 2.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    m_keys = std::move(keys);
}

float AnimationCurve::Evaluate(float time) const {
    if (m_keys.empty()) {
        return 0.0f;
    }
    // The negated comparison also sends a NaN time here, so it gets the first value.
    if (m_keys.size() == 1 || !(time > m_keys.front().time)) {
        return m_keys.front().value;
    }
    if (time >= m_keys.back().time) {
        return m_keys.back().value;
    }
    // First key strictly later than time; the segment is [it - 1, it].
    const auto it = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *std::prev(it);
    const Keyframe& b = *it;
    const float dt = b.time - a.time;
    if (dt <= 0.0f) {
        return b.value;
    }
    // An infinite tangent marks a step: the segment holds its first value.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) {
        return a.value;
    }
    // Tangents are slopes per unit of time while s runs from 0 to 1, so each tangent term below is
    // scaled by dt.
    const float s = (time - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

float AnimationCurve::DefiniteIntegral() const {
    double sum = 0.0;
    for (std::size_t i = 1; i < m_keys.size(); ++i) {
        const Keyframe& a = m_keys[i - 1];
        const Keyframe& b = m_keys[i];
        const double dt = static_cast<double>(b.time) - a.time;
        if (dt <= 0.0) continue;
        if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) {
            sum += dt * a.value;
            continue;
        }
        // The inner control values lie a third of the segment along each tangent. For Linear they
        // are 0, 1/3, 2/3 and 1, whose mean gives 0.5.
        const double h = dt / 3.0;
        const double p0 = a.value;
        const double p1 = a.value + h * a.outTangent;
        const double p2 = b.value - h * b.inTangent;
        const double p3 = b.value;
        sum += dt * (p0 + p1 + p2 + p3) / 4.0;
    }
    return static_cast<float>(sum);
}

}  // namespace engine
