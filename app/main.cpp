// hollowtop: the game's loader object and its application, driven by an SDL2 window at 60 frames
// per second or, with --headless, by a fixed 1/60 s step as fast as the CPU allows.
//
// Start-up: read the command line, choose the back end (a window needs a display; without one
// the program says so in one line and exits with status 1), open the preference store in the data
// folder, load the optional settings file beside it, open the audio player (the null device when
// there is no sound device, and always headless), build the boot scene and put the game's loader
// on the scene, which makes and starts the application (after the intro on a first launch). With --replay an input recording plays
// from the first frame, so presses reach the game through the real input path. Each frame: window events, one engine step, the frame count. At the
// end the application gets its quit notification (which checkpoints the store) and everything is
// released. The whole log goes to a file of the start in the data folder; the terminal shows its
// errors (every line with --verbose).

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "app/CommandLine.h"
#include "app/ProgramOptions.h"
#include "app/ProgramSettings.h"
#include "cloud/CloudSettings.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/sdk/CrashReports.h"
#include "engine/sdk/DesktopNotifications.h"
#include "engine/sdk/SignInService.h"
#include "engine/sdk/SocialSignIn.h"
#include "engine/input/SdlInput.h"
#include "engine/net/WebRequests.h"
#include "engine/render/FrameChanges.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlWindowBackend.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/EventSystem.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/kernel/State.h"
#include "devtools/DevelopFixture.h"
#include "devtools/DevelopPop.h"
#include "devtools/DevelopTools.h"
#include "devtools/ScriptRunner.h"
#include "presentation/windows/VideoLoader.h"
#include "shell/HollowetopApp.h"
#include "shell/HollowtopLoader.h"

#ifndef HOLLOWTOP_VERSION
#define HOLLOWTOP_VERSION "0"
#endif
#ifndef HOLLOWTOP_BUILD_NUMBER
#define HOLLOWTOP_BUILD_NUMBER 1
#endif

namespace {

constexpr int kFrameRate = 60;
// The optional settings file in the data folder (what the SDK stand-ins do, the probe's
// endpoints, ...).
constexpr const char* kSettingsFileName = "settings.json";

volatile std::sig_atomic_t g_stopRequested = 0;

void RequestStop(int) { g_stopRequested = 1; }

// Opens the window, or explains in `reason` why there is none. Without a display server in the
// environment SDL is not tried at all; otherwise the window back end's own error line becomes
// the reason.
std::unique_ptr<engine::RenderBackend> OpenWindow(std::string& reason) {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        reason = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return nullptr;
    }
    std::vector<std::string> lines;
    engine::Log::SetSink([&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    std::unique_ptr<engine::RenderBackend> window = engine::SdlWindowBackend::Create(engine::SdlWindowOptions{});
    engine::Log::SetSink({});
    if (!window) reason = lines.empty() ? "the window could not be made" : lines.back();
    return window;
}

// The login screen is up: the start state has loaded.
bool LoginScreenLoaded() {
    App* app = App::Instance();
    State* state = app ? app->CurentState() : nullptr;
    return state && state->ClassName() == "StartState" && state->IsLoadComplete();
}

// The faults of --crash, each inside a function of its own that the report names.
[[gnu::noinline]] void CrashOnPurposeSegv() {
    // The pointer is read at run time, so the compiler cannot prove the write faults and drop it.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}
[[gnu::noinline]] void CrashOnPurposeAbort() { std::abort(); }
[[gnu::noinline]] void CrashOnPurposeThrowInner() {
    throw std::runtime_error("an exception thrown on purpose by --crash throw");
}
// An exception that leaves a function which may not throw ends the program through terminate.
[[gnu::noinline]] void CrashOnPurposeThrow() noexcept { CrashOnPurposeThrowInner(); }

[[gnu::noinline]] void CrashOnPurpose(const std::string& kind) {
    // The context as the crash finds it.
    if (auto* app = dynamic_cast<HollowetopApp*>(App::Instance())) app->RefreshCrashContextNow();
    std::fprintf(stderr, "hollowtop: --crash %s: ending by that fault\n", kind.c_str());
    if (kind == "segv") CrashOnPurposeSegv();
    if (kind == "abort") CrashOnPurposeAbort();
    if (kind == "throw") CrashOnPurposeThrow();
    std::abort();
}

int Run(const hollowtop::ProgramOptions& options) {
    // The engine learns the program's names (the window's title among them) and folders first;
    // downloaded bundles live in the data folder beside the store, so --data-dir keeps a run's
    // whole state together.
    const std::filesystem::path dataDir = options.dataDir.empty() ? hollowtop::DefaultDataDir() : options.dataDir;
    engine::EngineSettings::Set(hollowtop::ProgramEngineSettings(dataDir));

    std::unique_ptr<engine::RenderBackend> backend;
    if (options.headless) {
        // Off screen, frames are drawn only when a screenshot asks for one (the option, or a
        // script's screenshot command): drawing every frame of a 1080 x 1920 screen would slow
        // down the runs that only need the logic.
        const bool draw = !options.screenshot.empty() ||
                          (!options.script.empty() && ScriptRunner::AsksForScreenshot(options.script.string()));
        backend = std::make_unique<engine::HeadlessBackend>(1080, 1920, draw);
        // Every frame of a screenshot run is drawn, so the run keeps the pace its waits on the
        // wall clock were timed against.
        engine::FrameChanges::SetSkipUnchanged(false);
    } else {
        std::string reason;
        backend = OpenWindow(reason);
        if (!backend) {
            std::fprintf(stderr, "hollowtop: no display available (%s); use --headless to run without a window\n",
                         reason.c_str());
            return 1;
        }
    }

    if (dataDir.empty()) {
        std::fputs("hollowtop: no data folder: HOME is not set; use --data-dir DIR\n", stderr);
        return 1;
    }
    // An explicit data folder that cannot be used is refused. An unusable default one leaves the
    // run on a store in memory, which the login screen tells the player, as it tells of a store
    // file moved aside as unreadable.
    const std::string folderProblem = commandline::DataFolderProblem(dataDir.string());
    if (!folderProblem.empty() && !options.dataDir.empty()) {
        std::fprintf(stderr, "hollowtop: --data-dir: %s\n", folderProblem.c_str());
        return 2;
    }
    // The terminal shows the errors (every line with --verbose); the start's log file holds all.
    engine::Log::SetTerminalLevel(options.verbose ? engine::LogLevel::Info : engine::LogLevel::Error);
    if (folderProblem.empty()) {
        engine::Log::OpenFile(dataDir / hollowtop::kLogFile, hollowtop::kKeptLogs);
        engine::PlayerPrefs::Open(dataDir / hollowtop::kStoreFileName);
    } else {
        std::fprintf(stderr, "hollowtop: %s; progress is not kept and no log file is written\n", folderProblem.c_str());
        engine::PlayerPrefs::OpenInMemory();
    }
    // The player is shown whole paths, whatever folder the program was started in.
    const auto whole = [](const std::filesystem::path& path) {
        std::error_code ec;
        const std::filesystem::path absolute = path.empty() ? path : std::filesystem::absolute(path, ec);
        return (ec ? path : absolute).string();
    };
    StartNotices notices;
    if (engine::PlayerPrefs::InMemory()) notices.progressNotKeptIn = whole(dataDir);
    notices.storeMovedTo = whole(engine::PlayerPrefs::MovedAside());
    const std::filesystem::path settings = dataDir / kSettingsFileName;
    std::error_code ec;
    if (std::filesystem::exists(settings, ec)) engine::SdkSettings::LoadFile(settings.string());
    engine::SignInService::SetDataFolder(dataDir);
    engine::SocialSignIn::SetDataFolder(dataDir);
    // Crash reports live beside the store; without a usable folder there are none.
    if (folderProblem.empty()) engine::CrashReports::SetFolder(dataDir / "crashes");

    if (!options.cloudUrl.empty()) CloudSettings::SetOverrideUrl(options.cloudUrl);
    // A develop run at a chosen time: the clock starts there (local time is UTC here) and runs on
    // with the frames, before anything of the game reads it.
    if (options.now) {
        engine::Clock::SetLocalOffset(std::chrono::seconds(0));
        engine::Clock::SetRunning(std::chrono::system_clock::time_point(
            std::chrono::seconds(options.now->UnixSeconds())));
    }

    engine::RenderSystem::SetBackend(backend.get());
    engine::RenderSystem::InstallFrameHook();
    engine::Input::Install();
    engine::EventSystem::Install();
    engine::Time::SetTargetFrameRate(kFrameRate);
    engine::Audio::Init(options.headless ? engine::AudioBackend::Null : engine::AudioBackend::Auto);

    engine::InputReplayer replayer;
    if (!options.replay.empty()) {
        if (!replayer.Load(options.replay.string())) {
            std::fprintf(stderr, "hollowtop: %s is not a readable input recording\n", options.replay.string().c_str());
            engine::Audio::Shutdown();
            engine::RenderSystem::SetBackend(nullptr);
            engine::PlayerPrefs::Close();
            return 1;
        }
        replayer.Start();
    }

    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);

    // The map reaches the develop tools through the hooks they install.
    InstallDevelopTools();
    if (!options.pop.empty()) DevelopPop::Request(options.pop);
    if (!options.fixture.empty()) DevelopFixture::Request(options.fixture.string());

    // The level launcher may end the run with its own status (a refused stage, or the auto-player's
    // result in a headless run); the loop ends after that frame.
    int launcherStatus = 0;
    HollowtopLoader::BuildSettings build;
    build.version = HOLLOWTOP_VERSION;
    build.buildNumber = HOLLOWTOP_BUILD_NUMBER;
    build.developOption = options.develop;
    build.notices = notices;
    // A develop run that names a stage, a stage file or the auto-player enters the level launcher
    // in place of the start state; a script alone runs in the game itself from its first frame
    // (its preferences are written now, before anything reads them).
    std::unique_ptr<ScriptRunner> gameScript;
    if (!options.script.empty() && !options.InLauncher()) gameScript = ScriptRunner::ForGame(options.script.string());
    if (options.InLauncher()) {
        LauncherOptions launcher;
        launcher.stage = options.stage;
        launcher.seed = options.seed;
        launcher.autoPlay = options.autoplay;
        launcher.scriptFile = options.script.string();
        launcher.stageFile = options.stageFile.string();
        // Headless, nobody watches the next level: the auto-player's run ends with its first result.
        launcher.endAfterResult = options.headless && options.autoplay;
        launcher.endRun = [&launcherStatus](int status) {
            launcherStatus = status;
            engine::Engine::RequestQuit();
        };
        build.launcher = launcher;
    }
    // The scene "Start" is the boot scene with the game's loader on it: the engine awakes the
    // loader as it is added, which makes and starts the application. The intro scene comes first
    // on a first launch with a window (or with --intro) and loads "Start" when it ends.
    engine::SceneManager::AddScene(VideoLoader::kStartScene, [build] {
        HollowtopLoader::BuildBootScene();
        HollowtopLoader::Start(build);
    });
    engine::SceneManager::AddScene(VideoLoader::kIntroScene, [] { VideoLoader::BuildIntroScene(); });
    const bool intro = (options.intro || !options.headless) && DB::GetInt(VideoLoader::kWatchedKey, 0) == 0;
    engine::SceneManager::LoadSceneNow(intro ? VideoLoader::kIntroScene : VideoLoader::kStartScene);

    for (long long frame = 0; !options.frames || frame < *options.frames; ++frame) {
        if (g_stopRequested) break;
        if (!options.headless) engine::SdlInput::Poll(backend->width(), backend->height());
        if (gameScript) gameScript->Step();
        engine::Engine::Step(backend->NextFrameDelta(kFrameRate));
        if (!options.crash.empty() && LoginScreenLoaded()) CrashOnPurpose(options.crash);
        // The window closed, or the game asked to quit: the loop ends after this frame.
        if (engine::Input::quitRequested() || engine::Engine::QuitRequested()) break;
        if (const int focus = engine::Input::focusChange()) engine::Engine::Focus(focus > 0);
        if (const int pause = engine::Input::pauseChange()) engine::Engine::Pause(pause > 0);
    }

    // The screenshot shows the last frame drawn; it is written before the scene goes away.
    int status = launcherStatus;
    if (!options.screenshot.empty() && !engine::RenderSystem::SaveScreenshot(options.screenshot.string())) {
        std::fprintf(stderr, "hollowtop: the screenshot %s could not be written\n", options.screenshot.string().c_str());
        status = 1;
    }

    engine::Engine::Quit();
    engine::DesktopNotifications::Shutdown();
    gameScript.reset();
    replayer.Stop();
    engine::WebRequests::Shutdown();
    // Destroying the scene destroys the loader and with it the application.
    engine::Engine::Reset();
    engine::Audio::Shutdown();
    engine::RenderSystem::SetBackend(nullptr);
    engine::PlayerPrefs::Close();
    // A clean quit: the crash reporter's empty pending file goes.
    engine::CrashReports::Stop();
    engine::Log::CloseFile();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    hollowtop::ProgramOptions options;
    if (const auto status = hollowtop::ParseProgramOptions(argc, argv, options)) return *status;
    return Run(options);
}
