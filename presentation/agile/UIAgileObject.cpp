/*
 * Plays a named animation on one object as a row of steps, each driving position, scale, alpha,
 * rotation and colour through tweens. Play looks the animation up in AgileDB, records the starting
 * values and hands the steps to PlayStep, which starts one and queues those that arrive while it
 * runs. CompletionCount is called by each finite tween and, at the last one of a step, starts the
 * next queued step or ends the play. Other objects are set off along the way, by name from the
 * step's record or from trigger groups queued before Play.
 */
#include "presentation/agile/UIAgileObject.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/render/Animation.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "presentation/GameAudioManager.h"
#include "presentation/agile/AgileDB.h"
#include "presentation/effects/EffectManager.h"

namespace {

// True for an empty string too, since nothing is found in it. Animation, sound and clip names that
// are blank count as not given.
bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// The enum's value is used directly as the index into m_effectStart, so a new channel needs a slot
// there.
int ChannelIndex(UITweenType t) { return static_cast<int>(t); }

}  // namespace

// Holds bare pointers and owns nothing. An object enters in Play and must be out before it is
// destroyed, which the destructor sees to; otherwise StopAll would call into freed memory.
std::unordered_set<UIAgileObject*>& UIAgileObject::PlayingSet() {
    static std::unordered_set<UIAgileObject*> set;
    return set;
}

// The queues and the current group exist from the start, so the Open calls and SetTrigger can use
// them without a null test. They are shared pointers because RunNextGroup may hand a queue on to
// another object.
UIAgileObject::UIAgileObject()
    : m_endTriggers(std::make_shared<TriggerQueue>()),
      m_startTriggers(std::make_shared<TriggerQueue>()),
      m_currentTrigger(std::make_shared<TriggerGroup>()) {}

// Of this class's own fields a copy takes over just fixOriginal and id. It gets empty queues of
// its own, so playing the copy does not use up the source's groups, and tweens bound to the source
// stay with the source.
UIAgileObject::UIAgileObject(const UIAgileObject& other)
    : engine::Component(other),
      fixOriginal(other.fixOriginal),
      id(other.id),
      m_endTriggers(std::make_shared<TriggerQueue>()),
      m_startTriggers(std::make_shared<TriggerQueue>()),
      m_currentTrigger(std::make_shared<TriggerGroup>()) {}

UIAgileObject::~UIAgileObject() {
    // Tweens whose callbacks point here must never run once the object is gone.
    KillTweens(false);
    PlayingSet().erase(this);
}

// A null e stands for something thrown that is not a std::exception and so has no text to print.
void UIAgileObject::LogCallbackError(const char* what, const std::exception* e) {
    GameDebug::LogError(DebugTag, std::string(gameObject() ? gameObject()->name() : std::string()) + " " + what +
                                      " failed in " + m_agileName + ": " + (e ? e->what() : "unknown exception"));
}

// ---- Setters -------------------------------------------------------------------------------

UIAgileObject* UIAgileObject::Ignore(bool pos, bool scale, bool alpha, bool rotation, bool color) {
    // Play clears these flags once it has gone through its steps, so they have to be set again
    // before the next Play that needs them.
    ignorePos = pos;
    ignoreScale = scale;
    ignoreAlpha = alpha;
    ignoreRotation = rotation;
    ignoreColor = color;
    return this;
}

UIAgileObject* UIAgileObject::MoveFromTo(engine::Vector3 from, engine::Vector3 to) {
    // Starts a new path: targets left from an earlier call are dropped, and ThenMoveTo appends to
    // what is set here.
    m_to.clear();
    m_from = from;
    m_to.push_back(to);
    // The object jumps to from at once, before any Play. A Play that records starting values
    // afterwards therefore records from, and a reset returns the object there.
    if (transform()) transform()->SetPosition(from);
    return this;
}

UIAgileObject* UIAgileObject::ThenMoveTo(engine::Vector3 to) {
    m_to.push_back(to);
    return this;
}

UIAgileObject* UIAgileObject::ScaleFromTo(engine::Vector3 from, engine::Vector3 to) {
    m_scaleFrom = from;
    m_scaleTo = to;
    return this;
}

UIAgileObject* UIAgileObject::ScaleTo(engine::Vector3 targetScale) {
    m_scaleTo = targetScale;
    return this;
}

UIAgileObject* UIAgileObject::RotateFromTo(engine::Vector3 from, engine::Vector3 to) {
    m_rotateFrom = from;
    m_rotateTo = to;
    return this;
}

UIAgileObject* UIAgileObject::RotateTo(engine::Vector3 targetRotate) {
    m_rotateTo = targetRotate;
    return this;
}

UIAgileObject* UIAgileObject::RotateToPos(engine::Vector3 targetPos, engine::Vector3 startOffset) {
    m_rotateToPos = targetPos;
    m_rotateOffset = startOffset;
    return this;
}

UIAgileObject* UIAgileObject::PlayingDepth(int depth) {
    m_sortingOrder = depth;
    return this;
}

UIAgileObject* UIAgileObject::SetTimeScale(float timeScale) {
    // The value is a divisor in StartClip, so zero, negative, infinite and NaN input is replaced
    // by 1.
    if (!std::isfinite(timeScale) || timeScale <= 0.0f) {
        GameDebug::LogError(DebugTag, (gameObject() ? gameObject()->name() : std::string()) +
                                          " time scale " + GameDebug::Text(timeScale) + " is not above 0; 1 is used");
        timeScale = 1.0f;
    }
    m_timeScale = timeScale;
    return this;
}

UIAgileObject* UIAgileObject::ResetOriginal() {
    // Good for one restore: the flag is cleared when the values have been put back. With
    // fixOriginal set, Play clears it before anything starts.
    m_resetOriginal = true;
    return this;
}

UIAgileObject* UIAgileObject::EnableRepeat() {
    // Without this, Play on an object that is still playing returns and changes nothing.
    m_enableRepeatPlay = true;
    return this;
}

UIAgileObject* UIAgileObject::OnAllComplete(std::function<void()> finishedCallback) {
    m_finishedCallback = std::move(finishedCallback);
    return this;
}

void UIAgileObject::ClearCompleteCallback() { m_finishedCallback = nullptr; }

UIAgileObject* UIAgileObject::OnSubItemComplete(std::function<void(int)> animationCallback) {
    m_animationCallback = std::move(animationCallback);
    return this;
}

UIAgileObject* UIAgileObject::OnTweenComplete(std::function<void(int, int, UITweenType)> tweenerCallback) {
    m_tweenCallback = std::move(tweenerCallback);
    return this;
}

UIAgileObject* UIAgileObject::OnTriggerComplete(std::function<void(std::string)> triggerCallback) {
    m_onTriggerCallback = std::move(triggerCallback);
    return this;
}

UIAgileObject* UIAgileObject::OpenStartTrigger() {
    triggerMode = 1;
    // The group is queued while still empty and stays reachable through m_currentTrigger, so items
    // added later by SetTrigger land in the queued group. One group is taken per play, which means
    // that two Open calls prepare two rounds rather than one larger one.
    m_currentTrigger = std::make_shared<TriggerGroup>();
    m_startTriggers->push_back(m_currentTrigger);
    return this;
}

UIAgileObject* UIAgileObject::OpenEndTrigger() {
    triggerMode = 2;
    m_currentTrigger = std::make_shared<TriggerGroup>();
    m_endTriggers->push_back(m_currentTrigger);
    return this;
}

UIAgileObject* UIAgileObject::SetTrigger(const TriggerItem& item) {
    if (triggerMode == 1 && m_startTriggers->empty())
        throw std::logic_error("调用SetTrigger前,必须调用OpenStartTrigger()");
    if (triggerMode == 2 && m_endTriggers->empty()) throw std::logic_error("调用SetTrigger前,必须调用OpenEndTrigger()");
    // Goes to the group opened last, whether that was a start or an end group.
    m_currentTrigger->push_back(item);
    return this;
}

UIAgileObject* UIAgileObject::SetTrigger(const std::string& triggerAgile, engine::GameObject* triggerTarget,
                                         bool isMain) {
    // Play sets triggerMode back to 0, so after a Play a group must be opened again before
    // triggers are added by name.
    if (triggerMode == 0) throw std::logic_error("调用SetTrigger前,必须调用OpenStartTrigger() 或者 OpenEndTrigger()");
    return SetTrigger(TriggerItem{triggerAgile, triggerTarget, isMain});
}

void UIAgileObject::Print() const {
    GameDebug::Log(DebugTag, (gameObject() ? gameObject()->name() : std::string()) + " Playing = " +
                                 std::to_string(m_playingTweenCount) + " Played = " + std::to_string(m_playedTweenCount));
}

int UIAgileObject::GetPlayingAgileCount() { return static_cast<int>(PlayingSet().size()); }

void UIAgileObject::StopAll() {
    if (PlayingSet().empty()) return;
    // Walks a copy because completing an animation takes it out of the set, which would invalidate
    // the iterator. The membership test skips objects that a callback of an earlier one has
    // stopped or destroyed in the meantime.
    const std::vector<UIAgileObject*> copy(PlayingSet().begin(), PlayingSet().end());
    for (UIAgileObject* agile : copy)
        if (PlayingSet().count(agile)) agile->Stop(true);
    PlayingSet().clear();
}

void UIAgileObject::DropAll() {
    const std::vector<UIAgileObject*> copy(PlayingSet().begin(), PlayingSet().end());
    // Emptied first, since Stop(false) does not take an object out of the set. Tweens are killed
    // without being completed, so the completion path with its triggers and callbacks is not used.
    PlayingSet().clear();
    for (UIAgileObject* agile : copy) agile->Stop(false);
}

void UIAgileObject::LeavePlayingSet() { PlayingSet().erase(this); }

// ---- Play ------------------------------------------------------------------------------------

void UIAgileObject::Play(const std::string& agileName) {
    if (IsBlank(agileName)) return;
    // A second Play is ignored unless repeating is enabled; then the running one is completed
    // first, so its callbacks come before the new animation begins.
    if (State == AnimState::Playing) {
        if (!m_enableRepeatPlay) return;
        Stop(true);
    }
    triggerMode = 0;
    m_agileName = agileName;
    m_animation = nullptr;
    AgileDB* db = AgileDB::Instance();
    // A missing database is treated like an unknown name: both give null and end in the error
    // branch below.
    m_currentAgile = db ? db->GetAgile(agileName) : nullptr;
    const std::string objectName = gameObject() ? gameObject()->name() : std::string();
    if (!m_currentAgile || m_currentAgile->datas.empty()) {
        GameDebug::LogError(DebugTag, "提示: 物件<color=green> " + objectName + " </color>的" + agileName + " " +
                                          (m_currentAgile ? "has no datas!" : "is null!"));
        m_currentAgile = nullptr;
        // Nothing plays; the play is over at once so that nobody waits for it for ever.
        CallOnce(m_finishedCallback);
        return;
    }
    PlayingSet().insert(this);
    // Has to come before TakeOriginal, which reads the positions that the layout sets.
    SettleLayout();
    // With fixOriginal the starting values are taken on the first play only. If the object has
    // moved by the second Play, the values of the first still stand, and the object is not put
    // back at the end.
    if (fixOriginal) {
        m_resetOriginal = false;
        if (!m_hasfixOriginal) {
            TakeOriginal();
            m_hasfixOriginal = true;
        }
    } else {
        TakeOriginal();
    }
    // Start groups go off before this object's own first step.
    RunNextGroup(m_startTriggers, true);
    // While this is on, PlayStep queues instead of starting. Of three finite steps A, B and C, A
    // starts in the loop below while B and C wait for CompletionCount.
    m_openSequence = true;
    const Agile* agile = m_currentAgile;
    // PlayStep raises m_agileSubCode for each step it really starts, so an unchanged number after
    // the loop shows that no step was started.
    const auto started = m_agileSubCode;
    for (const AgileData& step : agile->datas) PlayStep(&step);
    // Every step had nothing to play: the play is over at once, as one of endless tweens only
    // is, instead of counting as playing for ever.
    if (m_agileSubCode == started && State != AnimState::Playing) {
        State = AnimState::Looping;
        CallOnce(m_finishedCallback);
        LeavePlayingSet();
    }
    ignorePos = ignoreScale = ignoreAlpha = ignoreRotation = ignoreColor = false;
}

void UIAgileObject::SettleLayout() {
    // A UI object's local position follows from its anchors only when the canvas lays it out;
    // one made or switched on this frame has not been laid out yet, so the chain from the top is
    // laid out here before its starting values are read.
    engine::RectTransform* chain[32];
    int n = 0;
    // The walk goes upward from this object, so the array is read backwards afterwards to lay out
    // parents before their children. The limit of 32 counts RectTransforms; other ancestors take
    // up no slot.
    for (engine::Transform* t = transform(); t && n < 32; t = t->parent())
        if (auto* rect = dynamic_cast<engine::RectTransform*>(t)) chain[n++] = rect;
    while (n > 0) chain[--n]->ApplyLayout();
}

void UIAgileObject::PlayStep(const AgileData* step) {
    if (!step || !step->Valid()) return;
    if (m_openSequence && State == AnimState::Playing) {
        // A step with the same name as the running one is dropped, not queued a second time.
        if (agileData && step->name == agileData->name) return;
        m_playSequence.push_back(step);
        return;
    }
    agileData = step;
    ResetAnimation();
    // This is the step number that the callbacks receive. It returns to 0 when CompletionCount
    // ends the play.
    ++m_agileSubCode;
    // Counts finite tweens only. A step with a finite move and an endless rotation gets 1 and is
    // over when the move is.
    int counted = 0;
    const AgileData& s = *step;
    if (s.CanPlayPos() && !ignorePos)
        counted += StartChannel(m_tweenPos, UITweenType::Pos, &s.posData->effect, s.posData->sound) ? 1 : 0;
    if (s.CanPlayScale() && !ignoreScale)
        counted += StartChannel(m_tweenScale, UITweenType::Scale, &s.scaleData->effect, s.scaleData->sound) ? 1 : 0;
    if (s.CanPlayAlpha() && !ignoreAlpha)
        counted += StartChannel(m_tweenAlpha, UITweenType::Alpha, &s.alphaData->effect, s.alphaData->sound) ? 1 : 0;
    if (s.CanPlayRotate() && !ignoreRotation)
        counted += StartChannel(m_tweenRotate, UITweenType::Rotate, &s.rotateData->effect, s.rotateData->sound) ? 1 : 0;
    if (s.CanPlayColor() && !ignoreColor)
        counted += StartChannel(m_tweenColor, UITweenType::Color, &s.colorData->effect, s.colorData->sound) ? 1 : 0;
    // Nothing here will ever report completion, so the finished callback is called now and the
    // object leaves the set, even though endless tweens may go on running.
    if (counted == 0) {
        State = AnimState::Looping;
        CallOnce(m_finishedCallback);
        LeavePlayingSet();
    } else {
        State = AnimState::Playing;
    }
    RunStaticTriggers(true);
}

// Returns true only for a tween whose end will be counted. The effect record is kept as a bare
// pointer in the start callback, so it has to stay in place for as long as the tween may start.
bool UIAgileObject::StartChannel(engine::Tween tween, UITweenType type, const TweenerEffectData* effect,
                                 const std::string& sound) {
    if (tween.IsEmpty() || !tween.IsActive()) return false;
    // The sound is played right here, whereas clip and effect wait for the tween's start callback.
    if (!IsBlank(sound)) GameAudioManager::PlaySound(sound);
    bool counted = false;
    if (!tween.state()->IsEndless()) {
        // Raised before the tween runs, because CompletionCount compares the finished tweens with
        // this number to recognise the last one.
        ++m_playingTweenCount;
        tween.OnComplete([this, type] { CompletionCount(type); });
        counted = true;
    }
    if (agileData && !IsBlank(agileData->clipName)) PrepareClip();
    tween.OnStart([this, type, effect] {
        StartClip();
        if (effect && effect->HasEffect()) StartEffect(*effect, type);
    });
    // Comes after both callbacks are attached, so neither the start nor the end can be missed.
    tween.Play();
    return counted;
}

// Expects agileData to be set, which StartChannel checks. The player is looked for in this order:
// the one already found in this play, one on the object or its children, and finally a new one on
// the object itself.
void UIAgileObject::PrepareClip() {
    engine::Animation* player = m_animation.get();
    if (!player) player = GetComponentInChildren<engine::Animation>(false);
    if (!player && gameObject()) player = gameObject()->AddComponent<engine::Animation>();
    if (!player) return;
    m_animation = player;
    const std::string& clipName = agileData->clipName;
    std::shared_ptr<engine::AnimationClip> clip = player->GetClip(clipName);
    if (!clip) {
        clip = GameBundleManager::GetAnimationClip(clipName);
        // Added under its name, so a later request finds it on the player and does not go to the
        // bundles again.
        if (clip) player->AddClip(clip, clipName);
    }
    if (!clip) {
        GameDebug::LogError(DebugTag, "找不 Animation 动画文件:" + clipName);
    } else {
        player->clip = clip;
    }
    // Kept switched off until StartClip has set the first pose.
    player->SetEnabled(false);
}

void UIAgileObject::StartClip() {
    engine::Animation* player = m_animation.get();
    if (!player || !player->clip || !agileData) return;
    const std::string& clipName = agileData->clipName;
    player->playAutomatically = false;
    player->Play(clipName);
    // The clip is rewound and sampled at time 0 before it gets its speed. A time scale of 2 gives
    // speed 0.5, so the clip takes twice as long.
    if (engine::AnimationState* state = player->GetState(clipName)) {
        state->time = 0.0f;
        player->Sample();
        state->speed = 1.0f / m_timeScale;
    }
    player->clip->SampleAnimation(player->gameObject(), 0.0f);
    // Enabled last, so the player begins updating from the first pose.
    player->SetEnabled(true);
}

void UIAgileObject::StartEffect(const TweenerEffectData& record, UITweenType type) {
    auto effect = EffectManager::CreateEffect<ParticleEffect>(record.effect);
    // The sorting group is put one above or one below the depth from PlayingDepth: at depth 10,
    // Front gives 11 and the other choice 9.
    if (record.sort != TweenEffectSorting::None && effect->EffectObj()) {
        engine::GameObject* obj = effect->EffectObj();
        auto* group = obj->GetComponent<engine::SortingGroup>();
        if (!group) group = obj->AddComponent<engine::SortingGroup>();
        if (group) group->sortingOrder = m_sortingOrder + (record.sort == TweenEffectSorting::Front ? 1 : -1);
    }
    effect->SetOffset(record.offset.x, record.offset.y, record.offset.z)
        .SetDelay(record.delay)
        .SetTarget(transform(), record.asChild, false)
        .SetScale(record.scale.x, record.scale.y, record.scale.z)
        .SetLayer(gameObject() ? gameObject()->layer : 0)
        .Play();
    // One handle per channel: an effect started by a later step takes the slot of the earlier one.
    // What is held at the end of the play is stopped by CompletionCount.
    m_effectStart[ChannelIndex(type)] = std::move(effect);
}

// Steps may not be added from inside a callback. If 2 were waiting before the call and 3 are there
// after it, the third is logged and cut off; a shorter queue is accepted.
void UIAgileObject::CheckQueue(std::size_t expected) {
    if (m_playSequence.size() <= expected) return;
    GameDebug::LogError(DebugTag, "AgileObject Error! " + (m_currentAgile ? m_currentAgile->Id : std::string()) +
                                      " 不能在回调中改变动画播放序列!");
    m_playSequence.resize(expected);
}

void UIAgileObject::CompletionCount(UITweenType type) {
    ++m_playedTweenCount;
    // Queue length and step number are read before any callback runs, since a callback can change
    // both.
    const std::size_t n = m_playSequence.size();
    const int step = m_agileSubCode;
    const auto tweenCallback = [&] {
        if (!m_tweenCallback) return;
        try {
            // Called through a copy, because the callback may replace m_tweenCallback and would
            // otherwise destroy the function that is running.
            auto callback = m_tweenCallback;
            callback(step, m_playedTweenCount, type);
        } catch (const std::exception& e) {
            LogCallbackError("tween callback", &e);
        } catch (...) {
            LogCallbackError("tween callback", nullptr);
        }
    };
    // Not the last tween of the step: with 3 counted, the first two report to the tween callback
    // and stop here.
    if (m_playedTweenCount != m_playingTweenCount) {
        tweenCallback();
        CheckQueue(n);
        return;
    }
    // Writes the exact end value from the record when the tween that finished last is the colour
    // or the alpha one.
    if (agileData) {
        if (type == UITweenType::Color && agileData->colorData)
            WriteColor(agileData->colorData->to, agileData->colorData->hdr);
        if (type == UITweenType::Alpha && agileData->alphaData) WriteAlpha(agileData->alphaData->to);
    }
    tweenCallback();
    State = AnimState::Played;
    CheckQueue(n);
    CallOnce(m_animationCallback, m_agileSubCode);
    CheckQueue(n);
    RunStaticTriggers(false);
    // The second test is needed because a callback may have emptied the queue, for example through
    // Stop(true).
    if (n > 0 && !m_playSequence.empty()) {
        const AgileData* next = m_playSequence.front();
        m_playSequence.pop_front();
        // With this off, PlayStep starts the step it is given instead of putting it back into the
        // queue.
        m_openSequence = false;
        PlayStep(next);
        return;
    }
    // No step is left, so from here on the whole play is wound up. End groups go off first, while
    // this object still shows its final values.
    RunNextGroup(m_endTriggers, false);
    for (auto& effect : m_effectStart) {
        if (effect) effect->Stop(true);
        effect.reset();
    }
    m_agileSubCode = 0;
    m_animation = nullptr;
    OnComplete();
    m_tweenCallback = nullptr;
    // Restored before the finished callback, which therefore finds the object back at its starting
    // values.
    if (m_resetOriginal) {
        RestoreOriginal();
        m_resetOriginal = false;
    }
    CallOnce(m_finishedCallback);
    LeavePlayingSet();
}

void UIAgileObject::OnComplete() { m_agileName.clear(); }

// ---- Starting values -------------------------------------------------------------------------

void UIAgileObject::TakeOriginal() {
    m_renders.clear();
    m_graphics.clear();
    m_renderOriginalAlphas.clear();
    m_graphicrenderOriginalAlphas.clear();
    m_canvansOriginalAlpha = 0.0f;
    // The first step that uses alpha or colour decides for the whole play which components are
    // collected. Later steps write to those same lists.
    const AgileData* decider = nullptr;
    if (m_currentAgile)
        for (const AgileData& s : m_currentAgile->datas)
            if (s.useAlpha || s.useColor) {
                decider = &s;
                break;
            }
    if (decider) {
        const auto collectRenders = [this] {
            for (auto* r : GetComponentsInChildren<engine::SpriteRenderer>(false)) m_renders.emplace_back(r);
        };
        const auto collectGraphics = [this] {
            for (auto* g : GetComponentsInChildren<engine::Graphic>(false)) m_graphics.emplace_back(g);
        };
        if (decider->useAlpha) {
            m_canvasGroup = GetComponent<engine::CanvasGroup>();
            collectRenders();
            // With a CanvasGroup the alpha of the graphics is governed by the group, so they are
            // not collected one by one.
            if (!m_canvasGroup) collectGraphics();
        } else {
            collectRenders();
            collectGraphics();
        }
        // A component that is gone still gets an entry, 1, so that each alpha keeps the same index
        // as its component.
        for (auto& r : m_renders) m_renderOriginalAlphas.push_back(r ? r->color.a : 1.0f);
        for (auto& g : m_graphics) m_graphicrenderOriginalAlphas.push_back(g ? g->color.a : 1.0f);
        if (m_canvasGroup) m_canvansOriginalAlpha = m_canvasGroup->alpha;
    }
    if (engine::Transform* t = transform()) {
        originalPos = t->position();
        originalLocalPos = t->localPosition;
        originalRotate = t->localEulerAngles();
        originalScale = t->localScale;
    }
}

void UIAgileObject::RestoreOriginal() {
    engine::Transform* t = transform();
    if (!t) return;
    t->SetPosition(originalPos);
    // The local position is written after the world position and so has the last word if the
    // parent has moved since the values were taken.
    t->localPosition = originalLocalPos;
    t->localScale = originalScale;
    t->SetLocalEulerAngles(originalRotate);
    // Alphas are put back only if a tween has driven alpha or colour. Alpha is the one part of a
    // colour that TakeOriginal records, so the other parts are left as they are.
    if (!m_colorChange) return;
    for (std::size_t i = 0; i < m_renders.size() && i < m_renderOriginalAlphas.size(); ++i)
        if (m_renders[i]) m_renders[i]->color.a = m_renderOriginalAlphas[i];
    for (std::size_t i = 0; i < m_graphics.size() && i < m_graphicrenderOriginalAlphas.size(); ++i)
        if (m_graphics[i]) m_graphics[i]->color.a = m_graphicrenderOriginalAlphas[i];
    if (m_canvasGroup) m_canvasGroup->alpha = m_canvansOriginalAlpha;
}

// ---- Alpha and colour ------------------------------------------------------------------------

void UIAgileObject::SetAlphaDriven(float value) {
    m_alphaValue = value;
    for (auto& r : m_renders)
        if (r) r->color.a = value;
    for (auto& g : m_graphics)
        if (g) g->color.a = value;
    if (m_canvasGroup) m_canvasGroup->alpha = value;
    // Tells RestoreOriginal that there are alphas to put back.
    m_colorChange = true;
}

// Writes a value without touching m_alphaValue or m_colorChange, unlike SetAlphaDriven. If there
// is a CanvasGroup, it carries the alpha for the graphics and only the sprites are set besides.
void UIAgileObject::WriteAlpha(float value) {
    if (m_canvasGroup) {
        m_canvasGroup->alpha = value;
        for (auto& r : m_renders)
            if (r) r->color.a = value;
        return;
    }
    for (auto& r : m_renders)
        if (r) r->color.a = value;
    for (auto& g : m_graphics)
        if (g) g->color.a = value;
}

void UIAgileObject::SetColorDriven(engine::Color value, bool hdr) {
    m_colorValue = value;
    WriteColor(value, hdr);
    m_colorChange = true;
}

// Replaces the whole colour, alpha included. With hdr the value goes to the material's colour and
// the component's own colour stays as it was.
void UIAgileObject::WriteColor(engine::Color value, bool hdr) {
    for (auto& r : m_renders)
        if (r) (hdr ? r->materialColor : r->color) = value;
    for (auto& g : m_graphics)
        if (g) (hdr ? g->materialColor : g->color) = value;
}

// ---- Triggers --------------------------------------------------------------------------------

void UIAgileObject::RunStaticTriggers(bool start) {
    if (!agileData) return;
    const AgileData& s = *agileData;
    const std::vector<std::string>& objs = start ? s.startTriggerObj : s.endTriggerObj;
    const std::vector<std::string>& agiles = start ? s.startTrigger : s.endTrigger;
    const int count = start ? s.startTriggerCount : s.endTriggerCount;
    // Also keeps a negative count from becoming a huge one in the cast below.
    if (count <= 0) return;
    // Object and animation names are paired by index, so the shortest list sets the limit: a count
    // of 3 with 2 objects and 3 animations plays 2.
    const std::size_t pairs = std::min({static_cast<std::size_t>(count), objs.size(), agiles.size()});
    if (pairs < static_cast<std::size_t>(count)) {
        static std::unordered_set<const void*> logged;
        // The address of the list in the step's record serves as key, so each step is reported
        // once for its start and once for its end, however often it plays.
        const void* key = start ? static_cast<const void*>(&s.startTriggerObj) : static_cast<const void*>(&s.endTriggerObj);
        if (logged.insert(key).second)
            GameDebug::LogError(DebugTag, m_agileName + ":" + s.name + " lists fewer " + (start ? "start" : "end") +
                                              " triggers than its count " + std::to_string(count) + "; " +
                                              std::to_string(pairs) + " play");
    }
    // A copy, because the target may be this very object, whose Play assigns m_agileName anew.
    const std::string agileName = m_agileName;
    for (std::size_t i = 0; i < pairs; ++i) {
        engine::GameObject* target = engine::GameObject::FindIncludingInactive(objs[i]);
        if (!target) {
            GameDebug::LogError(DebugTag, "<color=green>" + agileName + "</color> could no found trigger object:<color=red>" +
                                              objs[i] + "</color>");
            continue;
        }
        // The search includes inactive objects so that a wrong name can be told from a target that
        // is merely switched off; the latter is passed over without an error.
        if (!target->activeInHierarchy()) continue;
        if (UIAgileObject* agile = PrepareTriggerTarget(target, agiles[i])) {
            // Lets a target that is already playing be restarted instead of ignoring the trigger.
            agile->m_enableRepeatPlay = true;
            agile->Play(agiles[i]);
        }
    }
}

void UIAgileObject::RunNextGroup(const std::shared_ptr<TriggerQueue>& queue, bool start) {
    if (!queue || queue->empty()) return;
    // Holds the group after it has left the queue, so it stays alive while its targets are
    // started.
    const std::shared_ptr<TriggerGroup> group = queue->front();
    queue->pop_front();
    for (const TriggerItem& item : *group) {
        engine::GameObject* target = item.TriggerTarget.get();
        if (!target) continue;
        UIAgileObject* agile = PrepareTriggerTarget(target, item.Agile);
        if (!agile) continue;
        // The main target takes over the remaining queue itself, not a copy. With start groups A,
        // B and C, this play sets off A, and the Play of A's main target then takes B. It has to
        // be assigned before that Play.
        if (item.IsMain && !queue->empty()) (start ? agile->m_startTriggers : agile->m_endTriggers) = queue;
        agile->m_enableRepeatPlay = true;
        agile->Play(item.Agile);
    }
}

UIAgileObject* UIAgileObject::PrepareTriggerTarget(engine::GameObject* target, const std::string& agileName) {
    UIAgileObject* agile = target->GetComponent<UIAgileObject>();
    if (!agile) agile = target->AddComponent<UIAgileObject>();
    // An inactive target yields null, and the callers then skip it. None of the settings below are
    // made on it.
    if (!agile || !target->activeInHierarchy()) return nullptr;
    // The target goes back to its starting values after the play unless it has fixOriginal. It
    // also inherits the trigger callback, so triggers further down the chain report to the same
    // place.
    agile->m_resetOriginal = true;
    agile->m_onTriggerCallback = m_onTriggerCallback;
    engine::Ref<UIAgileObject> self(this);
    // Replaces any finished callback the target had. This object may be gone by the time the
    // target ends, so it is reached through a Ref that is tested first.
    agile->m_finishedCallback = [self, agileName] {
        if (UIAgileObject* owner = self.get())
            if (owner->m_onTriggerCallback) {
                auto callback = owner->m_onTriggerCallback;
                callback(agileName);
            }
    };
    return agile;
}

// ---- Stopping --------------------------------------------------------------------------------

void UIAgileObject::KillTweens(bool completeUnfinished) {
    engine::Tween* tweens[] = {&m_tweenAlpha, &m_tweenColor, &m_tweenPos, &m_tweenRotate, &m_tweenScale};
    for (engine::Tween* t : tweens) {
        // Works on a copy of the handle, since completing a tween can run callbacks that reach
        // this object's members.
        engine::Tween tween = *t;
        if (!tween.IsEmpty() && tween.IsActive() && !tween.IsComplete()) tween.Kill(completeUnfinished);
    }
    // Cleared only after all have been dealt with, so no handle to a dead tween remains.
    for (engine::Tween* t : tweens) *t = engine::Tween();
}

void UIAgileObject::Stop(bool complete) {
    // A second Stop does nothing, so completion cannot be forced twice.
    if (State == AnimState::Stoped) return;
    // Completing the running step must end the play here: steps still waiting would otherwise
    // start tweens that nothing holds any more.
    if (complete) m_playSequence.clear();
    KillTweens(complete);
    // Set after the kill, because completing the last tween passes through CompletionCount, which
    // sets Played.
    State = AnimState::Stoped;
}

void UIAgileObject::OnDisable() {
    if (m_resetOriginal) {
        RestoreOriginal();
        m_resetOriginal = false;
    }
    LeavePlayingSet();
    // The counts differ while finite tweens are still running, say 3 started and 1 finished. Those
    // are completed, so that callers waiting for the end are still told; with equal counts the
    // remaining tweens are simply killed.
    Stop(m_playingTweenCount != m_playedTweenCount);
}
