/*
 * Plays a range of stages one after another and saves a screenshot of each. Start claims the
 * shared state and brings in the first stage, then a coroutine polls once a frame: it waits for
 * the level to take moves, captures the frame, goes back to the map and brings in the next stage
 * from there. The static stage counters, the serial number and the owned stage data are shared
 * between these steps. Each new series and each finish raises the serial, and a coroutine holding
 * an older number stops when it next resumes. Finish puts speed and tutorial back.
 */
#include "devtools/StageScreenShots.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "devtools/UIDevelop.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/core/EndOfFrame.h"
#include "engine/render/ScreenCapture.h"
#include "framework/kernel/App.h"
#include "framework/kernel/StateWindows.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/tools/logging/GameDebug.h"
#include "level/StageData.h"
#include "match/GameLogic.h"
#include "player/GlobalVars.h"
#include "shell/FtueManager.h"
#include "shell/GameState.h"
#include "shell/MapState.h"
#include "shell/UILoading.h"
#include "ui/common/UIMessageBox.h"

namespace {

constexpr const char* kTag = UIDevelop::kClassName;

// The stage of the series in play; GlobalVars keeps only a pointer to it.
std::unique_ptr<StageData>& SeriesStage() {
    static std::unique_ptr<StageData> stage;
    return stage;
}

// A map state that merely exists is not enough: it must be the current state and its flow must
// have reached WaittingUnLoad.
bool MapLoaded() {
    App* app = App::Instance();
    MapState* map = app ? app->GetState<MapState>() : nullptr;
    return map && app->CurentState() == map && map->GetFlow() == State::StateFlow::WaittingUnLoad;
}

// The level of that stage takes moves and the loading window over it has gone.
bool StageInPlay(int stage) {
    // The stage number is compared as well as the flow, so a level still running for another stage
    // does not count.
    GameLogic* logic = GameLogic::Instance();
    if (GlobalVars::CurStageNum != stage || !logic || logic->GetGameFlow() != TGameFlow::EGameState_Playing) return false;
    UIWindowManager* windows = UIWindowManager::Instance();
    UIWindowManager::UIWindow* loading = windows ? windows->TryGetWindow(UILoading::kClassName) : nullptr;
    // A missing window manager or loading window counts as gone. One that exists must be in Hide
    // or None, so a window in any other state holds the picture back.
    return !loading || loading->State() == UIWindowManager::UIWindowState::Hide ||
           loading->State() == UIWindowManager::UIWindowState::None;
}

void ChangeTo(std::unique_ptr<State> state) {
    if (App* app = App::Instance()) app->ChangeState(std::move(state));
}

}  // namespace

std::string StageScreenShots::Folder() {
    return (engine::EngineSettings::Current().dataDir / kFolderName).string();
}

std::string StageScreenShots::PicturePath(const std::string& folder, int stage, int dimension) {
    // For folder "shots", stage 12 and dimension 3 this gives "shots/Stage12_3.png". A picture's
    // name depends on nothing else, so a repeated series uses the same names.
    return folder + "/Stage" + std::to_string(stage) + "_" + std::to_string(dimension) + ".png";
}

std::string StageScreenShots::FinishText(int dimension, int start, int end) {
    return "Dimension" + std::to_string(dimension) + ":  " + std::to_string(start) + "-" + std::to_string(end) +
           "screen shot finished!";
}

// Loads the stage as the current one; false (logged) when its file cannot be read. The loader
// counts numbers past the last stage as the last one, so a stage of another number is missing.
bool StageScreenShots::MakeCurrent(int stage) {
    std::unique_ptr<StageData> data = StageData::LoadStage(stage, 0);
    if (!data || data->StageNum != stage) {
        GameDebug::LogError(kTag, "Stage_" + std::to_string(stage) + "_" + std::to_string(App::DebugDimension) +
                                      "无法装载,清检查关卡文件!");
        return false;
    }
    // This destroys the previous stage's data, to which GlobalVars::CurStageData may still point,
    // so the pointer must be set again below before anything reads it. A failed load returns
    // earlier and leaves the old stage and pointer untouched.
    SeriesStage() = std::move(data);
    GlobalVars::CurStageNum = stage;
    GlobalVars::CurStageData = SeriesStage().get();
    return true;
}

void StageScreenShots::PlayStage(int stage) {
    if (MakeCurrent(stage)) ChangeTo(std::make_unique<GameState>());
}

void StageScreenShots::Start(int start, int end, int dimension) {
    // Raised before anything else, so a coroutine of an earlier series sees a different number and
    // returns without calling Finish, which would reset the state set here.
    const int serial = ++s_serial;
    s_running = true;
    s_takePicNum = start;
    s_takePicEndNum = end;
    const std::string folder = Folder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error)) {
        GameDebug::LogError(kTag, "the screenshot folder " + folder + " cannot be made (" + error.message() + "); the series ends");
        Finish(dimension, start, end);
        return;
    }
    // An empty range, such as 5 to 4, plays nothing; the coroutine then finds the counter past the
    // end and finishes.
    if (start <= end) PlayStage(start);
    App::StartRoutineWork(StartTakePicture(folder, dimension, start, serial));
}

engine::Routine StageScreenShots::StartTakePicture(std::string folder, int dimension, int startStage, int serial) {
    engine::Time::SetTimeScale(kTimeScale);
    FtueManager::IsOpen = false;
    const int start = startStage;
    const int end = s_takePicEndNum;
    // The next stage waits for the map to load before it is brought into play.
    bool waitForMap = false;
    float since = engine::Time::realtimeSinceStartup();
    // Moves on to the next stage that exists; false when the series is over.
    auto advance = [&]() {
        // With an end of 8 and stage 6 missing, a call at stage 5 logs 6 and settles on 7. At
        // stage 8 the counter becomes 9 and the call returns false without changing state.
        ++s_takePicNum;
        while (s_takePicNum <= end) {
            std::unique_ptr<StageData> probe = StageData::LoadStage(s_takePicNum, 0);
            if (probe && probe->StageNum == s_takePicNum) break;
            GameDebug::LogError(kTag, "Stage_" + std::to_string(s_takePicNum) + "_" + std::to_string(dimension) +
                                          "无法装载,清检查关卡文件!");
            ++s_takePicNum;
        }
        if (s_takePicNum > end) return false;
        GlobalVars::CurStageNum = s_takePicNum;
        ChangeTo(std::make_unique<MapState>(-1));
        waitForMap = true;
        since = engine::Time::realtimeSinceStartup();
        return true;
    };
    // The first stage's file may be missing as well.
    if (start <= end && !(SeriesStage() && SeriesStage()->StageNum == start)) {
        // Stepping back by one lets advance() probe the first stage again and go on to the next
        // one that loads, through the map like any later stage.
        --s_takePicNum;
        if (!advance()) s_takePicNum = end + 1;
    }
    while (true) {
        // Every pass yields here first, so the continue statements below cannot spin within one
        // frame.
        co_await engine::NextFrame{};
        // The serial is checked after each wait, since another series may have started or this one
        // finished meanwhile.
        if (serial != s_serial) co_return;
        if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
            GameDebug::Log(kTag, "the back key ends the screenshot series at stage " + std::to_string(s_takePicNum));
            Finish(dimension, start, end);
            co_return;
        }
        if (s_takePicNum > s_takePicEndNum) {
            Finish(dimension, start, end);
            co_return;
        }
        if (waitForMap) {
            if (!MapLoaded()) continue;
            waitForMap = false;
            PlayStage(s_takePicNum);
            // The time limit starts again here, so loading the map does not use up the stage's 30
            // seconds.
            since = engine::Time::realtimeSinceStartup();
            continue;
        }
        if (StageInPlay(s_takePicNum)) {
            co_await engine::WaitForSeconds{s_takePicNum == start ? 0.5f : 0.3f};
            if (serial != s_serial) co_return;
            const std::string path = PicturePath(folder, GlobalVars::CurStageNum, dimension);
            // The capture is written at the end of this frame, once it has been drawn (a headless
            // run draws that frame for it).
            engine::ScreenCapture::CaptureScreenshot(path, [path, stage = s_takePicNum](bool written) {
                if (written) GameDebug::Log(kTag, "stage picture " + path);
                else GameDebug::LogError(kTag, "the picture of stage " + std::to_string(stage) + " cannot be written to " + path);
            });
            // The state must not change before the frame has been captured, so advance() comes
            // only after this wait.
            co_await engine::WaitForEndOfFrame{};
            if (serial != s_serial) co_return;
            if (!advance()) {
                Finish(dimension, start, end);
                co_return;
            }
            continue;
        }
        if (engine::Time::realtimeSinceStartup() - since > kStageTimeoutSeconds) {
            GameDebug::LogError(kTag, "stage " + std::to_string(s_takePicNum) + " was not in play within " +
                                          std::to_string(static_cast<int>(kStageTimeoutSeconds)) + " s; it is skipped");
            if (!advance()) {
                Finish(dimension, start, end);
                co_return;
            }
        }
    }
}

void StageScreenShots::Finish(int dimension, int start, int end) {
    s_running = false;
    // Retires the coroutine's serial: a series started as 1 leaves 2 here, and the next one runs
    // as 3.
    ++s_serial;
    engine::Time::SetTimeScale(1.0f);
    const ModuleSwitch* switches = ModuleSwitch::Instance();
    // The tutorial flag is taken from the module switch, not from a value saved at the start;
    // without a ModuleSwitch it stays off.
    FtueManager::IsOpen = switches && switches->Ftue.IsActive();
    const std::string text = FinishText(dimension, start, end);
    GameDebug::Log(kTag, text);
    App* app = App::Instance();
    ::State* state = app ? app->CurentState() : nullptr;
    StateCompanionSet* companions = state ? StateCompanionSet::Of(*state) : nullptr;
    // Without a current state or window manager, the log line above is the only notice.
    if (!companions || !UIWindowManager::Instance()) return;
    try {
        UIMessageBox* box = companions->UI.Get<UIWindowManager, UIMessageBox>();
        box->SetTitle()->SetTips(text)->SetCenterButton([] {
            App* current = App::Instance();
            // The map is opened only if it is not already the current state, which avoids
            // reloading it when the series ended there.
            if (current && current->CurentState() != current->GetState<MapState>()) ChangeTo(std::make_unique<MapState>(-1));
        });
        box->ShowMessage();
    } catch (const std::exception& e) {
        GameDebug::LogError(kTag, std::string("no message box for the finished series: ") + e.what());
    }
}
