/*
 * Computes points for curved and circular position tracks. The curve functions blend three points
 * by weights that add up to 1, while the circle function first derives a centre and then walks the
 * angle around it. Nothing is kept between calls.
 */
#include "presentation/agile/BezierUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using engine::Vector3;

Vector3 BezierUtils::CalculateCubicBezierPoint(float t, Vector3 p0, Vector3 p1, Vector3 p2) {
    // Of degree two despite the name: B(t) = (1 - t)^2 p0 + 2 (1 - t) t p1 + t^2 p2.
    const float u = 1.0f - t;
    // At t = 0.25 the weights are 0.5625, 0.375 and 0.0625.
    const float a = u * u, b = 2.0f * u * t, c = t * t;
    return Vector3(a * p0.x + b * p1.x + c * p2.x, a * p0.y + b * p1.y + c * p2.y, a * p0.z + b * p1.z + c * p2.z);
}

std::vector<Vector3> BezierUtils::GetBeizerList(Vector3 startPoint, Vector3 controlPoint, Vector3 endPoint,
                                                int segmentNum) {
    std::vector<Vector3> points;
    // Must come before reserve, where a negative count would turn into a huge size.
    if (segmentNum <= 0) return points;
    points.reserve(static_cast<std::size_t>(segmentNum));
    for (int k = 0; k < segmentNum; ++k) {
        // Four segments give t = 0.25, 0.5, 0.75 and 1.
        const float t = static_cast<float>(k + 1) / static_cast<float>(segmentNum);
        points.push_back(CalculateCubicBezierPoint(t, startPoint, controlPoint, endPoint));
    }
    return points;
}

Vector3 BezierUtils::GetBeizerCenter(Vector3 startPoint, Vector3 controlPoint, Vector3 endPoint) {
    return Vector3(0.25f * startPoint.x + 0.5f * controlPoint.x + 0.25f * endPoint.x,
                   0.25f * startPoint.y + 0.5f * controlPoint.y + 0.25f * endPoint.y,
                   0.25f * startPoint.z + 0.5f * controlPoint.z + 0.25f * endPoint.z);
}

std::vector<Vector3> BezierUtils::GetCirclePoint(engine::Vector2 localPos, float defaultAngle, float circleDir,
                                                 float r, int circleCount, Vector3& circlePoint) {
    const float a0 = 360.0f - defaultAngle;
    const float d = circleDir * r;
    // The centre is placed so that the path begins at localPos. With localPos (0, 0), defaultAngle
    // 0 and r 2 it is (-2, 0) for circleDir 1 and (2, 0) for -1.
    circlePoint = Vector3(localPos.x - d * std::cos(a0 * kDegToRad), localPos.y - d * std::sin(a0 * kDegToRad), 0.0f);
    // Clamped before the multiplication, which therefore cannot overflow. A count of -2 gives a
    // span of 720 and 73 points; 0 gives a single point.
    const int turns = std::clamp(circleCount, -kMaxCircleCount, kMaxCircleCount);
    const int span = std::abs(turns * 360);
    std::vector<Vector3> points(static_cast<std::size_t>(span / 10 + 1), Vector3::zero());
    if (!std::isfinite(a0)) return points;
    const Vector3 c = circlePoint;
    std::size_t i = 0;
    const float spanF = static_cast<float>(span);
    if (circleDir == 1.0f) {
        // The angle is a float sum, so the index test keeps rounding from writing past the end.
        for (float a = a0; a <= a0 + spanF && i < points.size(); a += 10.0f)
            points[i++] = Vector3(c.x + r * std::cos(a * kDegToRad), c.y + r * std::sin(a * kDegToRad), 0.0f);
    } else if (circleDir == -1.0f) {
        // Runs from the far end back to a0. Here d is -r, which matches the sign used for the
        // centre.
        for (float f = a0 + spanF; f >= a0 && i < points.size(); f -= 10.0f)
            points[i++] = Vector3(c.x + d * std::cos(f * kDegToRad), c.y + d * std::sin(f * kDegToRad), 0.0f);
    }
    return points;
}
