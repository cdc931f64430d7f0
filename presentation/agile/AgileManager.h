#pragma once
// What the animation system shares across every animated object: the camera through which
// animated objects see the screen, and the screen's size in pixels as that camera sees it.
//
// It also times the plays that the match controller asks for (Mode1, Mode2), without drawing:
// every play is a timed record on the engine clock (Timer::s_currentTime). A play waits its
// delay, starts (its start callback runs), lasts its Agile's length divided by its time scale,
// and completes (its completion callback runs). An Agile without data completes at once.
//
// The lengths come from the animation tables: the "Agile" table (each Agile's steps) and the
// tweener tables (each step's channel records with their delay and duration). Update works
// off the due starts and completions once a frame; the frame owner calls it after the clocks
// moved. Every play is written to a list that tests read.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

class AgileManager {
public:
    // The camera of the scene object "AgileCamera"; null until the game sets it.
    static inline engine::Ref<engine::Camera> agileCamera;
    // The screen size in pixels as the agile camera sees it; 0 while no camera is set.
    static inline int screenWidth = 0;
    static inline int screenHeight = 0;

    // Sets the agile camera and measures the screen through it.
    static void SetAgileCamera(engine::Camera* camera);
    // Measures the screen again through the agile camera (the screen's size may have changed).
    static void MeasureScreen();

    // ---- Headless plays ----
    // One play as it was asked for, kept for tests and tools.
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

    // The fluent builder of one play; ends with Play.
    class BaseMode {
    public:
        BaseMode(std::string agile, std::string mode) : m_agile(std::move(agile)), m_mode(std::move(mode)) {}
        BaseMode& SetFrom(const engine::Vector3& from) { m_from = from; return *this; }
        BaseMode& SetTo(const engine::Vector3& to) { m_to = to; return *this; }
        BaseMode& Delay(float seconds) { m_delay = seconds > 0.0f ? seconds : 0.0f; return *this; }
        BaseMode& SetTimeScale(float scale) { m_timeScale = scale > 0.0f ? scale : 1.0f; return *this; }
        BaseMode& SetSound(std::string sound) { m_sound = std::move(sound); return *this; }
        BaseMode& OnStart(std::function<void()> action) { m_onStart = std::move(action); return *this; }
        BaseMode& OnAllComplete(std::function<void()> action) { m_onComplete = std::move(action); return *this; }
        // Delay plus the Agile's length divided by the time scale.
        float GetDuration() const;
        // Starts the play; its id (0 when it completed at once).
        int Play();

    private:
        std::string m_agile;
        std::string m_mode;
        engine::Vector3 m_from;
        engine::Vector3 m_to;
        float m_delay = 0.0f;
        float m_timeScale = 1.0f;
        std::string m_sound;
        std::function<void()> m_onStart;
        std::function<void()> m_onComplete;
    };

    // A flight of an image (Mode1) and a play on an existing object (Mode2).
    static BaseMode Mode1(std::string_view agile) { return BaseMode(std::string(agile), "Mode1"); }
    static BaseMode Mode2(std::string_view agile) { return BaseMode(std::string(agile), "Mode2"); }

    // One tweener table: the step's use flag of its channel ("usePos", "useScale", ...) and its
    // text.
    struct TweenerTable {
        std::string useFlag;
        std::string text;
    };
    // Loads the Agile table and the tweener tables (JSON objects with a "values" list); a table
    // that does not parse is logged and left out. Replaces what was loaded before.
    static void LoadTables(std::string_view agileTable, const std::vector<TweenerTable>& tweenerTables);
    // Sets one Agile's length directly (tests).
    static void SetLength(std::string_view agile, float seconds);
    // The Agile's length at time scale 1; 0 without data.
    static float Length(std::string_view agile);
    static bool HasData(std::string_view agile);

    // Works off the plays that are due on the engine clock.
    static void Update();
    // HangOn holds every play where it is (the engine clock's advance is not counted); GoOn lets
    // them run again. Release drops the hold and every play without its callbacks.
    static void HangOn();
    static void GoOn();
    static void Release();
    // Something plays or waits to play.
    static bool IsPlaying();
    // Stops every play; no callback runs.
    static void StopAll();

    static const std::vector<PlayRecord>& Plays() { return s_records; }
    static void ClearRecords() { s_records.clear(); }
    // Drops the tables, the plays and the records (a fresh run).
    static void Reset();

private:
    struct Active {
        int id = 0;
        float startTime = 0.0f;
        float endTime = 0.0f;
        bool started = false;
        std::function<void()> onStart;
        std::function<void()> onComplete;
    };
    static int Start(const BaseMode& mode, PlayRecord record, std::function<void()> onStart,
                     std::function<void()> onComplete);
    friend class BaseMode;

    static inline std::map<std::string, float, std::less<>> s_lengths;
    static inline std::vector<std::shared_ptr<Active>> s_active;
    static inline std::vector<PlayRecord> s_records;
    static inline int s_nextId = 1;
    static inline bool s_hanging = false;
    static inline float s_hangStart = 0.0f;
};
