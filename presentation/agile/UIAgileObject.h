#pragma once
// The component that plays Agiles, the named animations of the animation tables, on its object.
//
// A caller sets up one play through chained setters (move targets, scale and rotation
// overrides, trigger groups, callbacks, depth, time scale, channel suppression) and calls Play
// last. The steps of the Agile play one after another; each step starts up to five channel
// tweens (position, scale, alpha, rotation, colour) with its sounds, particle effects and clip,
// fires start and end triggers that make other objects play, and reports tween, step and play
// completion through callbacks.
//
// Callbacks run inside the tween library's frame pass. A game callback that throws is caught
// here, logged under "UIAgileObject" and its one-shot cleared, so nothing runs twice and the
// object's counting goes on.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "presentation/agile/AgileData.h"


class EffectBase;

class UIAgileObject : public engine::Component {
public:
    enum class AnimState { None = 0, Played = 1, Playing = 2, Prepare = 3, Looping = 4, Stoped = 5 };

    struct TriggerItem {
        std::string Agile;
        engine::Ref<engine::GameObject> TriggerTarget;
        bool IsMain = false;
    };

    static constexpr const char* DebugTag = "UIAgileObject";
    // Vibrato and circle turns read from tables are bounded before they become integers.
    static constexpr float kMaxVibrato = 1000.0f;
    static constexpr float kMaxCircleTurns = 100.0f;

    UIAgileObject();
    // A copy (an instantiated template) carries the editor settings only, never a running play.
    UIAgileObject(const UIAgileObject& other);
    ~UIAgileObject() override;

    void Play(const std::string& agileName);
    // Stops the play; with `complete` its running tweens complete first (their callbacks run).
    void Stop(bool complete = true);

    UIAgileObject* Ignore(bool pos = true, bool scale = true, bool alpha = true, bool rotation = true, bool color = true);
    UIAgileObject* MoveFromTo(engine::Vector3 from, engine::Vector3 to);
    UIAgileObject* ThenMoveTo(engine::Vector3 to);
    UIAgileObject* ScaleFromTo(engine::Vector3 from, engine::Vector3 to);
    UIAgileObject* ScaleTo(engine::Vector3 targetScale);
    UIAgileObject* RotateFromTo(engine::Vector3 from, engine::Vector3 to);
    UIAgileObject* RotateTo(engine::Vector3 targetRotate);
    UIAgileObject* RotateToPos(engine::Vector3 targetPos, engine::Vector3 startOffset);
    UIAgileObject* PlayingDepth(int depth);
    // A factor on every tween length; 0, below 0 or not finite reads as 1 (it divides the
    // clip's speed), logged.
    UIAgileObject* SetTimeScale(float timeScale);
    UIAgileObject* ResetOriginal();
    UIAgileObject* EnableRepeat();
    UIAgileObject* OnAllComplete(std::function<void()> finishedCallback);
    void ClearCompleteCallback();
    UIAgileObject* OnSubItemComplete(std::function<void(int)> animationCallback);
    UIAgileObject* OnTweenComplete(std::function<void(int, int, UITweenType)> tweenerCallback);
    UIAgileObject* OnTriggerComplete(std::function<void(std::string)> triggerCallback);
    UIAgileObject* OpenStartTrigger();
    UIAgileObject* OpenEndTrigger();
    UIAgileObject* SetTrigger(const TriggerItem& item);
    UIAgileObject* SetTrigger(const std::string& triggerAgile, engine::GameObject* triggerTarget, bool isMain = false);

    int PlayingAnimCount() const { return m_playingTweenCount; }
    int PlayedAnimCount() const { return m_playedTweenCount; }
    void Print() const;
    const std::string& agileName() const { return m_agileName; }
    int agileSubCode() const { return m_agileSubCode; }
    float timeScale() const { return m_timeScale; }

    static int GetPlayingAgileCount();
    static void StopAll();
    // Stops every play without completing it and forgets it: for when the builders and records
    // those plays point into are released, so no completion can reach them later.
    static void DropAll();

    // The screen-edge rule of the AutoScreen position mode (p and o in the parent's space).
    engine::Vector3 GetToLocalPos(engine::Vector3 from, engine::Vector3 moveOffset) const;

    AnimState State = AnimState::None;
    bool fixOriginal = false;
    std::string id;
    bool ignorePos = false;
    bool ignoreScale = false;
    bool ignoreAlpha = false;
    bool ignoreRotation = false;
    bool ignoreColor = false;
    int triggerMode = 0;
    const AgileData* agileData = nullptr;

    engine::Vector3 originalPos = engine::Vector3::zero();
    engine::Vector3 originalLocalPos = engine::Vector3::zero();
    engine::Vector3 originalScale = engine::Vector3::zero();
    engine::Vector3 originalRotate = engine::Vector3::zero();

protected:
    // Runs when a play has finished all its steps; the base forgets the Agile's name.
    virtual void OnComplete();
    void OnDisable() override;

    // Runs a one-shot callback: it is taken out of its variable and run; a throw is logged and
    // the callback stays cleared.
    template <class... P, class... A>
    void CallOnce(std::function<void(P...)>& callback, A&&... args);
    void LogCallbackError(const char* what, const std::exception* e);

private:
    using TriggerGroup = std::vector<TriggerItem>;
    using TriggerQueue = std::deque<std::shared_ptr<TriggerGroup>>;

    void PlayStep(const AgileData* step);
    bool StartChannel(engine::Tween tween, UITweenType type, const TweenerEffectData* effect, const std::string& sound);
    void PrepareClip();
    void StartClip();
    void StartEffect(const TweenerEffectData& effect, UITweenType type);
    void CompletionCount(UITweenType type);
    void CheckQueue(std::size_t expected);
    void SettleLayout();
    void TakeOriginal();
    void RestoreOriginal();
    void RunStaticTriggers(bool start);
    void RunNextGroup(const std::shared_ptr<TriggerQueue>& queue, bool start);
    UIAgileObject* PrepareTriggerTarget(engine::GameObject* target, const std::string& agile);
    void LeavePlayingSet();
    void KillTweens(bool completeUnfinished);

    // Track tweens (UIAgileObjectTracks.cpp): the step's records as paused tweens.
    void ResetAnimation();
    engine::Tween BuildPosition(const TweenerData_Pos& r, float d);
    engine::Tween BuildScale(const TweenerData_Scale& r, float d);
    engine::Tween BuildRotation(const TweenerData_Rotation& r, float d);
    engine::Tween BuildAlpha(const TweenerData_Alpha& r, float d);
    engine::Tween BuildColor(const TweenerData_Color& r, float d);
    void ApplyCommon(engine::Tween& tween, const TweenerData& r, bool withEase = true) const;
    engine::Vector3 WorldToParentLocal(engine::Vector3 world) const;
    engine::Vector3 ParentLocalToWorld(engine::Vector3 local) const;
    void FaceCircle(engine::Vector3 centre, const TweenerData_Pos& r);
    void LogUnknownKind(const char* channel, int kind) const;

    // Alpha and colour writes.
    void SetAlphaDriven(float value);
    void WriteAlpha(float value);
    void SetColorDriven(engine::Color value, bool hdr);
    void WriteColor(engine::Color value, bool hdr);

    static std::unordered_set<UIAgileObject*>& PlayingSet();

    std::vector<engine::Ref<engine::SpriteRenderer>> m_renders;
    std::vector<engine::Ref<engine::Graphic>> m_graphics;
    engine::Ref<engine::CanvasGroup> m_canvasGroup;
    engine::Tween m_tweenPos, m_tweenScale, m_tweenAlpha, m_tweenRotate, m_tweenColor;
    engine::Ref<engine::Animation> m_animation;
    int m_playingTweenCount = 0;
    int m_playedTweenCount = 0;
    std::function<void()> m_finishedCallback;
    std::function<void(int)> m_animationCallback;
    std::function<void(std::string)> m_onTriggerCallback;
    std::function<void(int, int, UITweenType)> m_tweenCallback;
    std::deque<const AgileData*> m_playSequence;
    std::shared_ptr<TriggerQueue> m_endTriggers;
    std::shared_ptr<TriggerQueue> m_startTriggers;
    std::shared_ptr<TriggerGroup> m_currentTrigger;
    bool m_openSequence = false;
    std::shared_ptr<EffectBase> m_effectStart[5];
    engine::Vector3 m_from = engine::Vector3::zero();
    std::vector<engine::Vector3> m_to;
    engine::Vector3 m_scaleTo = engine::Vector3::zero();
    engine::Vector3 m_scaleFrom = engine::Vector3::zero();
    engine::Vector3 m_rotateTo = engine::Vector3::zero();
    engine::Vector3 m_rotateFrom = engine::Vector3::zero();
    engine::Vector3 m_rotateToPos = engine::Vector3::zero();
    engine::Vector3 m_rotateOffset = engine::Vector3::zero();
    const Agile* m_currentAgile = nullptr;
    int m_sortingOrder = 0;
    std::vector<float> m_renderOriginalAlphas;
    std::vector<float> m_graphicrenderOriginalAlphas;
    float m_canvansOriginalAlpha = 0.0f;
    std::string m_agileName;
    int m_agileSubCode = 0;
    bool m_hasfixOriginal = false;
    bool m_colorChange = false;
    bool m_enableRepeatPlay = false;
    float m_alphaValue = 0.0f;
    engine::Color m_colorValue = engine::Color::white();
    float m_timeScale = 1.0f;
    bool m_resetOriginal = false;
};

template <class... P, class... A>
void UIAgileObject::CallOnce(std::function<void(P...)>& callback, A&&... args) {
    if (!callback) return;
    std::function<void(P...)> taken = std::move(callback);
    callback = nullptr;
    try {
        taken(std::forward<A>(args)...);
    } catch (const std::exception& e) {
        LogCallbackError("callback", &e);
    } catch (...) {
        LogCallbackError("callback", nullptr);
    }
}
