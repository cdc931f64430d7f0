#pragma once
// A curve of keys with tangents, evaluated as cubic Hermite segments between neighbouring keys.
// Animation tables use it as a tween's ease: it maps the elapsed fraction of a cycle to the progress
// fraction. Outside its first and last key the curve holds the end values.

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

class AnimationCurve {
public:
    // An empty curve evaluates to 0 everywhere.
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // The straight line from (0, 0) to (1, 1): two keys whose tangents are 1 on the inner side.
    static AnimationCurve Linear();

    float Evaluate(float time) const;
    // The definite integral between the first and the last key, in closed form segment by
    // segment (the integral of a cubic Hermite segment is its length times the mean of its four
    // control values). A segment that holds its value (an infinite tangent) integrates as that
    // value; a curve with fewer than two keys integrates to 0.
    float DefiniteIntegral() const;

    // Keys sorted by time; keys read from data may come in any order.
    const std::vector<Keyframe>& keys() const { return m_keys; }
    void SetKeys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(m_keys.size()); }

private:
    std::vector<Keyframe> m_keys;
};

}  // namespace engine
