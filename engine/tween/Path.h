#pragma once
// A path through waypoints, sampled into a polyline so that a tween can move along it at constant
// speed. Each segment between two waypoints is sampled `resolution` times (10 by default); a
// Catmull-Rom path passes through every waypoint on a smooth curve, a linear path runs straight
// from waypoint to waypoint.

#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class PathType { Linear, CatmullRom };

class PathCurve {
public:
    static constexpr int kDefaultResolution = 10;

    PathCurve() = default;
    // `points` includes the start point. A resolution below 1 counts as 1.
    PathCurve(std::vector<Vector3> points, PathType type, int resolution = kDefaultResolution);

    // The point at `fraction` of the path's length; fractions outside [0, 1] give the ends. An
    // empty path gives the origin.
    Vector3 Evaluate(float fraction) const;

    float length() const { return m_length; }
    const std::vector<Vector3>& samples() const { return m_samples; }

private:
    std::vector<Vector3> m_samples;
    std::vector<float> m_distances;  // distance along the polyline to each sample
    float m_length = 0.0f;
};

// One point of the uniform Catmull-Rom segment from p1 to p2 (p0 and p3 are the neighbours).
Vector3 CatmullRomPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t);

}  // namespace engine
