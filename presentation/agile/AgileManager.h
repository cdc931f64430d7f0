#pragma once
// The animation player. Game code never builds a tween itself: it asks the player for a pooled
// play builder of one of four modes, chains settings on it and calls Play.
//
//   Mode1  a pooled carrier ("AgileSprite" or "AgileObject" under the panel
//          "TweenAnimationPanel") shows a sprite or carries an object and flies in the agile
//          camera's space; points of any marked camera are converted to it.
//   Mode2  the target plays through its own animated object (added when missing).
//   Mode3  a clone of the target, named "Agile_" + its name, plays while the target is hidden.
//   Mode4  a composite record: its first element on a carrier, the others as nested Mode1s.
//
// Builders, groups and carriers are reused, so a flight allocates nothing in the steady state.
// Update (once a frame) starts builders whose delay ran out, destroys queued objects once no
// builder waits, and runs due time actions; each list is walked by index with its length read
// again at every step, so callbacks may start new plays inside the pass. A builder or action that
// throws is taken off its list first, logged, and the pass goes on.
//
// A play that cannot start (an Agile the tables lack, no animated object, no carrier, a time
// action past the play's end) writes its error line and completes at once: the all-complete
// callback runs once and the builder goes back to its pool.
//
// Before Init (board drivers and rule tests run without the panel and the agile camera) a play
// that finds no animated object is timed on the clock instead: it starts after its delay and
// completes after its length, so the game's pacing holds without anything drawn.
//
// Every play is also written to a record list (Plays) that tools and tests read.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "framework/bundles/SceneObjectPool.h"
#include "presentation/agile/AgileData.h"
#include "presentation/agile/UIAgileObject.h"

namespace engine {
class SpriteRenderer;
class Transform;
}  // namespace engine

// The marker that makes a camera count for the carrier mode's point conversions.
class AgileWorkingCamera final : public engine::Component {};

class AgileManager {
public:
    static constexpr const char* DebugTag = "Agile";

    enum class OriginalType { None = 0, Open = 1, Close = 2 };
    enum class AgileOrder { Low = 0, Middle = 1, Top = 2, Max = 3 };
    enum class AgileMode { Mode1 = 0, Mode2 = 1, Mode3 = 2, Mode4 = 3 };
    enum class UIType { UI = 0, Game = 1 };

    struct TimeAction {
        float execTime = 0.0f;
        std::function<void(engine::GameObject*)> action;
        std::function<bool()> condition;
        engine::Ref<engine::GameObject> obj;
    };

    class Mode1Agile;
    class Mode2Agile;
    class Mode3Agile;
    class Mode4Agile;

    // ---- The play builder shared by every mode ----
    class BaseMode {
    public:
        BaseMode() = default;
        virtual ~BaseMode() = default;
        BaseMode(const BaseMode&) = delete;
        BaseMode& operator=(const BaseMode&) = delete;

        virtual BaseMode& GoOn(const std::string& agile);
        // Plays at once without a delay, else waits in the player's list.
        virtual BaseMode& Play();
        virtual BaseMode& RotateToPosition(engine::Vector3 targetPos, engine::Vector3 startRotateOffSet);
        virtual BaseMode& RotateToPosition(engine::Vector3 targetPos);
        virtual BaseMode& MoveFromTo(engine::Vector3 from, engine::Vector3 to);
        virtual BaseMode& ThenMoveTo(engine::Vector3 to);
        virtual BaseMode& MoveTo(engine::Vector2 to);
        virtual BaseMode& Delay(float dely);
        BaseMode& Sound(std::string sound);
        BaseMode& Depth(int depth);
        BaseMode& ScaleTo(engine::Vector3 targetScale);
        BaseMode& ScaleFromTo(engine::Vector3 from, engine::Vector3 to);
        BaseMode& RotateTo(engine::Vector3 targetRotate);
        BaseMode& RotateFromTo(engine::Vector3 from, engine::Vector3 to);
        BaseMode& Ignore(bool pos = false, bool scale = false, bool alpha = false, bool rotation = false,
                         bool color = false);
        BaseMode& SetTimeScale(float timeScale = 1.0f);
        BaseMode& AutoOriginal();
        BaseMode& BanOriginal();
        BaseMode& EnableRepeat();
        BaseMode& TimeAction(float time, std::function<void(engine::GameObject*)> action,
                             std::function<bool()> execCondition = nullptr);
        virtual BaseMode& OpenEndTrigger();
        virtual BaseMode& OpenStartTrigger();
        virtual BaseMode& SetTriggers(const std::string& triggerAgile, engine::GameObject* triggerObj,
                                      bool isMain = false);
        BaseMode& OnAllComplete(std::function<void()> callback);
        BaseMode& OnSubItemComplete(std::function<void(int)> callback);
        BaseMode& OnSubItemComplete(std::function<void(int, engine::GameObject*)> callback);
        BaseMode& OnTweenComplete(std::function<void(int, int, UITweenType)> callback);
        BaseMode& OnTriggerComplete(std::function<void(std::string)> callback);
        BaseMode& OnStart(std::function<void(engine::GameObject*)> callback);
        // A start callback that does not look at the started object.
        BaseMode& OnStart(std::function<void()> callback);
        BaseMode& HangOn();
        bool IsHangOn() const { return m_hangOn; }
        float GetStartTime() const { return m_startTime; }
        float GetDelay() const { return m_delay; }
        void ClearDelay() { m_delay = 0.0f; }
        // The delay plus the Agile's length times the time scale; the length is cached per play.
        float GetDuration();

        // Short forms the board code uses: the path's start, one more waypoint, the sound.
        BaseMode& SetFrom(engine::Vector3 from);
        BaseMode& SetTo(engine::Vector3 to);
        BaseMode& SetSound(std::string sound) { return Sound(std::move(sound)); }

        bool IsWorking() const { return m_isWorking; }
        UIAgileObject* AgileObject() const { return m_agileObj.get(); }
        const std::string& agileName() const { return m_agileName; }
        const engine::Vector3& From() const { return m_from; }
        const std::vector<engine::Vector3>& To() const { return m_to; }
        float TimeScale() const { return m_timeScale; }
        int AgileDepth() const { return m_agileOrder; }

    protected:
        friend class AgileManager;
        virtual void Reset();
        virtual UIAgileObject* GetAgile() { return nullptr; }
        // The base part of playing; false when the play cannot go on (the mode stops).
        virtual bool PlayAgile();
        // The mode's part after the completion callback ran.
        virtual void ReleaseAfterComplete() {}
        virtual const char* ModeName() const = 0;
        virtual engine::Vector3 Convert(engine::Vector3 p) const { return p; }
        static UIAgileObject* Get(AgileMode1Type atlast);

        // Completes a play that cannot start: the all-complete callback once, then the release.
        void CompleteAtOnce();
        // Called by the animated object when the play ends.
        void OnPlayComplete();
        // Hands the settings to the animated object and installs the completion callback.
        bool HandOver(UIAgileObject* agile);
        // Installs the completion callback on the animated object and starts it.
        void StartPlay(UIAgileObject* agile);
        // The timed play of a run without the panel.
        void PlayTimed();
        // Writes the play to the record list when Play is called.
        void Record();
        // The common start of every mode's Prepare: a clean builder, working from now on, with
        // the animation's name.
        void BeginPrepare(const std::string& agileName);
        // The object's animated component, added when it has none.
        static UIAgileObject* AgileOn(engine::GameObject* obj);
        // The animated object a mode plays on after the base part of playing; none (and the play
        // completed at once) when the base refused or there is no object, which is logged when
        // asked.
        UIAgileObject* PlayableAgile(bool logMissing = false);
        // The common end of every mode's release: no longer working, told, back in its pool.
        template <class Mode>
        void BackToPool(std::deque<Mode*>& pool);

        OriginalType m_resetOriginal = OriginalType::None;
        float m_startTime = 0.0f;
        float m_delay = 0.0f;
        bool m_isWorking = false;
        bool m_hangOn = false;
        int m_goOnCounter = 0;
        int m_agileOrder = 1;
        std::string m_agileName;
        engine::Vector3 m_from = engine::Vector3::zero();
        std::vector<AgileManager::TimeAction> m_modeTimeActions;
        std::vector<engine::Vector3> m_to;
        engine::Vector3 m_scaleTo, m_scaleFrom, m_rotateTo, m_rotateFrom, m_rotateToPos, m_rotateStartOffset;
        std::string m_sound;
        float m_totalPlayTime = 0.0f;
        bool ignorePos = false, ignoreScale = false, ignoreAlpha = false, ignoreRotation = false,
             ignoreColor = false;
        engine::Ref<UIAgileObject> m_agileObj;
        std::deque<std::vector<UIAgileObject::TriggerItem>> m_EndTriggers;
        std::deque<std::vector<UIAgileObject::TriggerItem>> m_StartTriggers;
        std::vector<UIAgileObject::TriggerItem>* m_currentTriggers = nullptr;
        const Agile* m_data = nullptr;
        std::function<void()> m_onAll;
        std::function<void(int)> m_onSingle;
        std::function<void(std::string)> m_onTrigger;
        std::function<void(int, engine::GameObject*)> m_onSingle1;
        std::function<void(int, int, UITweenType)> m_onTween;
        std::function<void(engine::GameObject*)> m_onStart;
        float m_timeScale = 1.0f;
        bool m_fromToCallFlag = false;
        int triggerMode = 0;
        // Counts plays so a completion of an earlier play of this builder is told apart.
        std::uint64_t m_playSerial = 0;
    };

    // ---- Mode1: the flying carrier ----
    class Mode1Agile final : public BaseMode {
    public:
        void Prepare(const std::string& agileName);
        Mode1Agile& Object();
        Mode1Agile& Object(engine::GameObject* obj);
        Mode1Agile& Image(const std::string& spriteName);
        Mode1Agile& Image(const std::string& spriteName, engine::Vector2 sacle);
        Mode1Agile& Order(AgileOrder o);
        Mode1Agile& ChangeAgile(const std::string& agile);
        using BaseMode::Depth;
        Mode1Agile& Depth(engine::Transform* parent, int depth);
        Mode1Agile& SetStartPos(engine::Vector3 pos);
        Mode1Agile& SetStartLocalPos(engine::Vector3 localpos);
        Mode1Agile& SetStartScale(engine::Vector3 scale);
        Mode1Agile& SetStartRotate(engine::Vector3 rotate);
        Mode1Agile& SetStartAlpha(float alpha);
        Mode1Agile& MoveFromToByScreen(engine::Vector2 from, engine::Vector2 to);
        Mode1Agile& ThenMoveToByScreen(engine::Vector3 to);
        Mode1Agile& Merge(Mode1Agile& mode1);
        Mode1Agile& Merge(const std::string& agileName);
        Mode1Agile& Merge(const std::string& agileName, const std::string& spriteName);
        Mode1Agile& Merge(const std::string& agileName, const std::string& spriteName, engine::Vector2 size);
        Mode1Agile& MergeBrother(Mode1Agile& mode1);
        Mode1Agile& MergeBrother(const std::string& agileName);
        Mode1Agile& MergeBrother(const std::string& agileName, const std::string& spriteName);
        Mode1Agile& MergeBrother(const std::string& agileName, const std::string& spriteName, engine::Vector2 size);
        engine::Transform* GetTrans() const;
        // Gives back the carrier, the carried object and the builder. A builder that is not
        // working is left alone (logged), so it never sits in the pool twice.
        void Release(UIAgileObject* agileObj = nullptr, engine::SpriteRenderer* spriteRenderer = nullptr);

        BaseMode& GoOn(const std::string& agile) override;
        BaseMode& RotateToPosition(engine::Vector3 targetPos, engine::Vector3 startRotateOffSet) override;
        using BaseMode::RotateToPosition;
        BaseMode& MoveFromTo(engine::Vector3 from, engine::Vector3 to) override;
        BaseMode& ThenMoveTo(engine::Vector3 to) override;
        BaseMode& MoveTo(engine::Vector2 to) override;
        BaseMode& Delay(float dely) override;

        AgileMode1Type Kind() const { return m_mode1Type; }
        engine::GameObject* Carried() const { return m_obj.get(); }

    protected:
        friend class AgileManager;
        void Reset() override;
        UIAgileObject* GetAgile() override;
        bool PlayAgile() override;
        void ReleaseAfterComplete() override { Release(); }
        const char* ModeName() const override { return "Mode1"; }
        engine::Vector3 Convert(engine::Vector3 p) const override;
        static engine::Camera* GetWorkingCamera(engine::Vector3 worldPos);

    private:
        std::unique_ptr<Mode1Agile> MakeMember(const std::string& agileName, const std::string* sprite,
                                               const engine::Vector2* size);
        void PlayMerges();
        static Mode1Agile* Keep(std::unique_ptr<Mode1Agile> member);

        engine::Ref<engine::Transform> m_parent;
        engine::Ref<engine::Transform> m_saveParent;
        engine::Ref<engine::GameObject> m_obj;
        engine::Vector2 m_scale = engine::Vector2::zero();
        std::string m_image;
        AgileMode1Type m_mode1Type = AgileMode1Type::None;
        AgileOrder m_order = AgileOrder::Low;
        engine::Vector3 m_startWorldPos, m_startLocalPos, m_startRotate, m_startScale;
        float m_startAlpha = 1.0f;
        std::deque<std::vector<Mode1Agile*>> m_mergeItems;
        std::vector<Mode1Agile*>* m_currentMerges = nullptr;
    };

    // ---- Mode2: the target plays ----
    class Mode2Agile final : public BaseMode {
    public:
        void Prepare(const std::string& agileName, engine::GameObject* target);
        // Only inside the start callback: the rest of the play applies to `target`.
        Mode2Agile* ChangeTarget(engine::GameObject* target);
        engine::GameObject* Target() const { return m_target.get(); }

    protected:
        friend class AgileManager;
        UIAgileObject* GetAgile() override;
        bool PlayAgile() override;
        void ReleaseAfterComplete() override;
        const char* ModeName() const override { return "Mode2"; }

    private:
        engine::Ref<engine::GameObject> m_target;
    };

    // ---- Mode3: a clone of the target plays ----
    class Mode3Agile final : public BaseMode {
    public:
        void Prepare(const std::string& agileName, engine::GameObject* obj);
        engine::GameObject* Clone() const { return m_cloneTarget.get(); }

    protected:
        friend class AgileManager;
        UIAgileObject* GetAgile() override;
        bool PlayAgile() override;
        void ReleaseAfterComplete() override;
        const char* ModeName() const override { return "Mode3"; }

    private:
        engine::Ref<engine::GameObject> m_target;
        engine::Ref<engine::GameObject> m_cloneTarget;
    };

    // ---- Mode4: a composite ----
    class Mode4Agile final : public BaseMode {
    public:
        void Prepare(const AgileComplex& mergeAgile);
        Mode4Agile& Image(AgileMode1Type atlas, const std::string& img, engine::Vector2 size);
        Mode4Agile& Image(AgileMode1Type atlas, const std::string& img);
        // The carriers of the elements played, element 0 first (tests and tools).
        const std::vector<engine::Ref<engine::Transform>>& ElementCarriers() const { return m_elementCarriers; }

    protected:
        friend class AgileManager;
        UIAgileObject* GetAgile() override;
        bool PlayAgile() override;
        void ReleaseAfterComplete() override;
        const char* ModeName() const override { return "Mode4"; }

    private:
        AgileComplex m_mergeData;
        AgileMode1Type m_atlas = AgileMode1Type::Image;
        std::string m_img = "none";
        engine::Vector2 m_size = engine::Vector2::zero();
        std::vector<engine::Ref<engine::Transform>> m_elementCarriers;
    };

    // ---- Groups ----
    class ModeGroup {
    public:
        struct GroupEventArgs {
            engine::GameObject* obj = nullptr;
            int index = 0;
            bool IsOmega = false;
        };
        virtual ~ModeGroup() = default;
        ModeGroup& MoveTo(engine::Vector3 pos) { m_moveTo = pos; return *this; }
        ModeGroup& ScaleTo(engine::Vector3 scale) { m_scaleTo = scale; return *this; }
        ModeGroup& RotateTo(engine::Vector3 rotate) { m_rotateTo = rotate; return *this; }
        ModeGroup& OnComplete(std::function<void(const GroupEventArgs&)> cb) { m_onComplete = std::move(cb); return *this; }
        ModeGroup& OnStart(std::function<void(const GroupEventArgs&)> cb) { m_onStart = std::move(cb); return *this; }
        ModeGroup& SetTimeScale(float timeScale) { m_timeScale = timeScale; return *this; }
        ModeGroup& DelySapce(float space) { m_dely = space; return *this; }
        virtual void Play();

    protected:
        friend class AgileManager;
        void Reset();
        // Applies the group's settings to member i and plays it.
        void PlayMember(BaseMode& member, int i, int count, engine::GameObject* obj, bool convert);
        virtual void BackToPool() = 0;

        std::string m_agileName;
        bool m_isfree = false;
        float m_dely = 0.0f;
        float m_timeScale = 1.0f;
        engine::Vector3 m_moveTo, m_scaleTo, m_rotateTo;
        std::function<void(const GroupEventArgs&)> m_onComplete;
        std::function<void(const GroupEventArgs&)> m_onStart;
        // Counts preparations, so members of an earlier use never call a later one's callbacks.
        std::uint64_t m_serial = 0;
    };
    class Mode1Group final : public ModeGroup {
    public:
        void Prepare(const std::string& agile, int count);
        void Play() override;

    protected:
        void BackToPool() override;

    private:
        int m_count = 0;
    };
    class Mode2Group final : public ModeGroup {
    public:
        void Prepare(const std::string& agile, std::vector<engine::GameObject*> objs);
        void Play() override;

    protected:
        void BackToPool() override;

    private:
        std::vector<engine::Ref<engine::GameObject>> m_objs;
    };

    // ---- Static state ----
    static inline float screenWidth = 0.0f;
    static inline float screenHeight = 0.0f;
    static inline const engine::Vector3 defaultPos{-999.0f, -999.0f, -999.0f};
    static inline const engine::Vector3 defaultScale{100.0f, 100.0f, 1.0f};
    static inline engine::Ref<engine::GameObject> m_agileGamePanel;
    static inline engine::Ref<engine::Camera> agileCamera;

    // Whether a vector setting holds the unset marker.
    static bool IsUnset(const engine::Vector3& v);

    // One-time set-up: tables, the agile camera, the panel and its carrier templates, the bands.
    // False (logged) when the scene or the bundles lack a part; a later call tries again.
    static bool Init();
    // The same with the panel template given (tools and tests).
    static bool Init(engine::GameObject* panelTemplate);
    static bool IsInit() { return m_init; }
    static void PreloadAgileObjects();
    static void Update();
    static void StopAll();
    static bool IsPlaying();
    static float angle_360(engine::Vector3 from, engine::Vector3 to);

    static Mode1Agile& Mode1(const std::string& agileName);
    static Mode2Agile& Mode2(const std::string& agileName, engine::GameObject* target);
    // A play with no target: logged as missing its animated object (timed before Init).
    static Mode2Agile& Mode2(const std::string& agileName) { return Mode2(agileName, nullptr); }
    static Mode3Agile& Mode3(const std::string& agileName, engine::GameObject* target);
    static Mode4Agile& Mode4(const AgileComplex& mergeAgile);
    static Mode1Group& Mode1s(const std::string& agileName, int count);
    static Mode2Group& Mode2s(const std::string& agileName, std::vector<engine::GameObject*> objs);

    static int GetDefaultAgileOrder(AgileOrder order);
    static void AddTimeAction(AgileManager::TimeAction action);

    // Sets the agile camera (Init finds "AgileCamera"; tools and tests set it) and measures the
    // screen through it.
    static void SetAgileCamera(engine::Camera* camera);
    static void MeasureScreen();

    // ---- What tools and tests read ----
    struct PlayRecord {
        std::string agile;
        std::string mode;
        float startTime = 0.0f;  // engine time at which it starts (after its delay)
        float duration = 0.0f;   // seconds from start to completion
        float timeScale = 1.0f;
        engine::Vector3 from;
        engine::Vector3 to;
        std::string sound;
    };
    static const std::vector<PlayRecord>& Plays() { return s_records; }
    static void ClearRecords() { s_records.clear(); }
    // Raised when a play starts on its object and when its completion ran (name, mode).
    static inline std::function<void(const std::string& what, const std::string& agile, const std::string& mode)> OnEvent;

    // Idle builders of each pool, and the waiting list (tests and benchmarks).
    static std::size_t PoolSize(AgileMode mode);
    static std::size_t GroupPoolSize(bool mode2);
    static std::size_t WaitingCount() { return m_list.size(); }
    static std::size_t TimeActionCount() { return m_agileTimeActions.size(); }
    static std::size_t DestroyQueueCount() { return m_destoryObjs.size(); }
    static std::array<int, 3> Orders() { return m_orders; }
    // The pool carriers and Mode3 clones come from: the current state's, else a global one.
    static SceneObjectPool& Pool();

    // Lengths of Agiles that the animation tables lack, read from a table of step records
    // (board runs without the tables); an Agile of the tables always uses the tables.
    struct TweenerTable {
        std::string useFlag;
        std::string text;
    };
    static void LoadTables(std::string_view agileTable, const std::vector<TweenerTable>& tweenerTables);
    static void SetLength(std::string_view agile, float seconds);
    // The Agile's length at time scale 1 (loops counted once); 0 without data.
    static float Length(std::string_view agile);
    static bool HasData(std::string_view agile);

    // Drops every play, pool, record and the set-up (a fresh run).
    static void Reset();

private:
    friend class BaseMode;
    struct Timed {
        BaseMode* mode = nullptr;
        std::uint64_t serial = 0;
        float endTime = 0.0f;
    };
    static void DestroyQueued(engine::GameObject* obj);
    static void Emit(const char* what, const BaseMode& mode);

    static inline std::array<int, 3> m_orderSplit{0, 0, 0};
    static inline std::array<int, 3> m_orders{0, 0, 0};
    static inline std::vector<AgileManager::TimeAction> m_agileTimeActions;
    static inline std::vector<BaseMode*> m_list;
    static inline std::vector<engine::Ref<engine::GameObject>> m_destoryObjs;
    static inline std::vector<std::pair<std::string, engine::Ref<engine::GameObject>>> m_agilGameCacheMap;
    static inline bool m_init = false;
    static inline std::deque<Mode1Agile*> m_mode1Pool;
    static inline std::deque<Mode2Agile*> m_mode2Pool;
    static inline std::deque<Mode3Agile*> m_mode3Pool;
    static inline std::deque<Mode4Agile*> m_mode4Pool;
    static inline std::deque<Mode1Group*> m_mode1GroupPool;
    static inline std::deque<Mode2Group*> m_mode2GroupPool;
    static inline float m_lastOrderChangeTime = 0.0f;
    // Every builder and group ever made; they live for the run.
    static inline std::vector<std::unique_ptr<BaseMode>> s_builders;
    static inline std::vector<std::unique_ptr<ModeGroup>> s_groups;
    static inline std::vector<Timed> s_timed;
    // The Mode2 builder whose completion each animated object reports to.
    static inline std::vector<std::pair<engine::Ref<UIAgileObject>, Mode2Agile*>> s_mode2Playing;
    static inline std::vector<PlayRecord> s_records;
    static inline std::map<std::string, float, std::less<>> s_lengths;
    static inline std::unique_ptr<SceneObjectPool> s_fallbackPool;
};
