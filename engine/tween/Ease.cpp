#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;
// Overshoot of the back family: the curve dips about 10 % below its start before moving on.
constexpr float kBackOvershoot = 1.70158f;
// Period of the elastic family as a fraction of the tween; amplitude 1.
constexpr float kElasticPeriod = 0.3f;

float OutBounce(float t) {
    // Four parabolic hops of shrinking height; the constants make the hops meet at 1.
    constexpr float k = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) {
        return k * t * t;
    }
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}

float InElastic(float t) {
    if (t <= 0.0f || t >= 1.0f) {
        return t <= 0.0f ? 0.0f : 1.0f;
    }
    const float s = kElasticPeriod / 4.0f;
    return -std::pow(2.0f, 10.0f * (t - 1.0f)) * std::sin((t - 1.0f - s) * 2.0f * kPi / kElasticPeriod);
}

float OutElastic(float t) {
    if (t <= 0.0f || t >= 1.0f) {
        return t <= 0.0f ? 0.0f : 1.0f;
    }
    const float s = kElasticPeriod / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / kElasticPeriod) + 1.0f;
}

// The flash family moves in one smooth pulse: the speed rises from rest and falls back to rest
// (Flash), or only rises (InFlash) or only falls (OutFlash). The progress never leaves [0, 1].
float InFlash(float t) { return t - std::sin(kPi * t) / kPi; }
float OutFlash(float t) { return t + std::sin(kPi * t) / kPi; }
float FlashPulse(float t) { return t - std::sin(2.0f * kPi * t) / (2.0f * kPi); }

// Builds the in-out form of an ease from its in form: the first half eases in, the second half is
// the mirrored in form.
template <class F>
float InOutOf(F in, float t) {
    return t < 0.5f ? in(2.0f * t) * 0.5f : 1.0f - in(2.0f - 2.0f * t) * 0.5f;
}

}  // namespace

Ease EaseFromInt(int value) {
    if (value < static_cast<int>(Ease::Unset) || value > static_cast<int>(Ease::InOutFlash)) {
        return kDefaultEase;
    }
    return static_cast<Ease>(value);
}

float EvaluateEase(Ease ease, float t) {
    if (!(t > 0.0f)) {  // also catches NaN
        t = 0.0f;
    }
    t = std::min(t, 1.0f);
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine: return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::InQuad: return t * t;
    case Ease::Unset:
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad: return InOutOf([](float x) { return x * x; }, t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic: return InOutOf([](float x) { return x * x * x; }, t);
    case Ease::InQuart: return std::pow(t, 4.0f);
    case Ease::OutQuart: return 1.0f - std::pow(1.0f - t, 4.0f);
    case Ease::InOutQuart: return InOutOf([](float x) { return std::pow(x, 4.0f); }, t);
    case Ease::InQuint: return std::pow(t, 5.0f);
    case Ease::OutQuint: return 1.0f - std::pow(1.0f - t, 5.0f);
    case Ease::InOutQuint: return InOutOf([](float x) { return std::pow(x, 5.0f); }, t);
    case Ease::InExpo: return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo: return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        return InOutOf([](float x) { return x <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * x - 10.0f); }, t);
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc: return InOutOf([](float x) { return 1.0f - std::sqrt(1.0f - x * x); }, t);
    case Ease::InElastic: return InElastic(t);
    case Ease::OutElastic: return OutElastic(t);
    case Ease::InOutElastic: return InOutOf(InElastic, t);
    case Ease::InBack: return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
    case Ease::OutBack: {
        const float u = t - 1.0f;
        return u * u * ((kBackOvershoot + 1.0f) * u + kBackOvershoot) + 1.0f;
    }
    case Ease::InOutBack:
        return InOutOf([](float x) { return x * x * ((kBackOvershoot + 1.0f) * x - kBackOvershoot); }, t);
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return InOutOf([](float x) { return 1.0f - OutBounce(1.0f - x); }, t);
    case Ease::Flash:
    case Ease::InOutFlash: return FlashPulse(t);
    case Ease::InFlash: return InFlash(t);
    case Ease::OutFlash: return OutFlash(t);
    }
    return EvaluateEase(kDefaultEase, t);
}

}  // namespace engine
