#pragma once
// Plays a clip whose playback speed follows a curve over a set duration. The duration is set
// directly, or derived from a distance to cover, a base speed and the curve's integral, so that a
// rotation driven by the clip covers exactly that distance while easing along the curve. The step
// wheel spins with it.
//
// A playback whose duration is not a finite number above 0 (a curve whose integral is 0), or a
// component without a clip player, completes at once with an error line, so a caller waiting on
// the completion never waits for ever.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Animation.h"
#include "engine/tween/AnimationCurve.h"

class AnimationSpeed final : public engine::Component {
public:
    engine::AnimationCurve curve;
    engine::Ref<engine::Animation> anim;

    AnimationSpeed& SetDuration(float duration);
    AnimationSpeed& SetDurationByArea(float speed, float area);
    float DefiniteIntegralCurve() const { return curve.DefiniteIntegral(); }
    AnimationSpeed& OnAllComplete(std::function<void()> onAllComplete);
    void Play(const std::string& animName = {});
    void ResetAnim();
    void SetAnimSpeed(float speed);

    float Duration() const { return m_duration; }
    bool Playing() const { return play; }

protected:
    void Awake() override;
    void Update() override;

private:
    void Bind();
    void Complete();

    float m_duration = 0.0f;
    bool play = false;
    float m_startTime = 0.0f;
    std::string m_clipName;
    std::function<void()> m_onAllComplete;
};
