#pragma once
// Points of curved and circular paths for the position tracks of the animated object: a
// quadratic Bezier curve through one control point, and a circle of whole turns that starts and
// ends at the object's position. Angles are in degrees; the circle lies in the x-y plane.

#include <vector>

#include "engine/core/Math.h"

class BezierUtils {
public:
    // `segmentNum` points along the curve: the curve at (k + 1) / segmentNum for k from 0; the
    // start point is left out and the last point is the end point. No points for a count below 1.
    static std::vector<engine::Vector3> GetBeizerList(engine::Vector3 startPoint, engine::Vector3 controlPoint,
                                                      engine::Vector3 endPoint, int segmentNum);
    // The curve's point at t = 0.5.
    static engine::Vector3 GetBeizerCenter(engine::Vector3 startPoint, engine::Vector3 controlPoint,
                                           engine::Vector3 endPoint);
    // Points at 10 degree steps around a circle of radius r that passes through localPos, for
    // |circleCount| whole turns; circleDir 1 turns counter-clockwise, -1 clockwise, anything else
    // gives points at the origin. circlePoint receives the centre.
    static std::vector<engine::Vector3> GetCirclePoint(engine::Vector2 localPos, float defaultAngle, float circleDir,
                                                       float r, int circleCount, engine::Vector3& circlePoint);

    static constexpr float kDegToRad = 0.017453292f;
    // Turns beyond this are refused (clamped), so a table can never ask for millions of points.
    static constexpr int kMaxCircleCount = 100;

private:
    static engine::Vector3 CalculateCubicBezierPoint(float t, engine::Vector3 p0, engine::Vector3 p1,
                                                     engine::Vector3 p2);
};
