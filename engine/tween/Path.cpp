#include "engine/tween/Path.h"

#include <algorithm>

namespace engine {

Vector3 CatmullRomPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

PathCurve::PathCurve(std::vector<Vector3> points, PathType type, int resolution) {
    resolution = std::max(1, resolution);
    if (points.empty()) {
        return;
    }
    const std::size_t n = points.size();
    m_samples.push_back(points.front());
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Vector3 p1 = points[i];
        const Vector3 p2 = points[i + 1];
        // The curve's ends get mirrored neighbours, so it leaves the first point heading for the
        // second and arrives at the last point coming from the one before.
        const Vector3 p0 = i > 0 ? points[i - 1] : p1 * 2.0f - p2;
        const Vector3 p3 = i + 2 < n ? points[i + 2] : p2 * 2.0f - p1;
        for (int k = 1; k <= resolution; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(resolution);
            m_samples.push_back(type == PathType::CatmullRom ? CatmullRomPoint(p0, p1, p2, p3, t)
                                                              : Vector3::LerpUnclamped(p1, p2, t));
        }
    }
    m_distances.reserve(m_samples.size());
    m_distances.push_back(0.0f);
    for (std::size_t i = 1; i < m_samples.size(); ++i) {
        m_length += Vector3::Distance(m_samples[i - 1], m_samples[i]);
        m_distances.push_back(m_length);
    }
}

Vector3 PathCurve::Evaluate(float fraction) const {
    if (m_samples.empty()) {
        return Vector3::zero();
    }
    if (!(fraction > 0.0f)) {
        return m_samples.front();
    }
    if (fraction >= 1.0f || m_length <= 0.0f) {
        return m_samples.back();
    }
    const float target = fraction * m_length;
    // First sample at or beyond the target distance; the point lies on the segment before it.
    const auto it = std::lower_bound(m_distances.begin(), m_distances.end(), target);
    const std::size_t i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, it - m_distances.begin()));
    const float d0 = m_distances[i - 1];
    const float d1 = m_distances[i];
    const float t = d1 > d0 ? (target - d0) / (d1 - d0) : 1.0f;
    return Vector3::LerpUnclamped(m_samples[i - 1], m_samples[i], t);
}

}  // namespace engine
