#include "engine/render/ScreenCapture.h"

#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/FrameChanges.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {

struct Request {
    std::string path;
    std::function<void(bool)> done;
};

struct CaptureState {
    std::vector<Request> pending;
    FrameHookId hook = 0;
};

CaptureState& C() {
    static CaptureState c;
    return c;
}

// At the end of the frame: every capture asked for before the frame was drawn is written from it.
void WritePending() {
    CaptureState& c = C();
    std::vector<Request> now = std::move(c.pending);
    c.pending.clear();
    if (c.hook) Engine::RemoveFrameHook(c.hook);
    c.hook = 0;
    for (Request& r : now) {
        const bool ok = RenderSystem::SaveScreenshot(r.path);
        if (r.done) r.done(ok);
    }
}

}  // namespace

void ScreenCapture::CaptureScreenshot(const std::string& path, std::function<void(bool)> done) {
    RenderBackend* backend = RenderSystem::backend();
    if (!backend) {
        Log::Write(LogLevel::Error, "Screenshot: no render back end to capture " + path + " from");
        if (done) done(false);
        return;
    }
    CaptureState& c = C();
    c.pending.push_back({path, std::move(done)});
    // The frame of the capture is drawn even where frames are otherwise not drawn, and in full.
    if (auto* headless = dynamic_cast<HeadlessBackend*>(backend)) headless->DrawNextFrame();
    FrameChanges::Invalidate();
    // One hook for the captures of a frame. It is made again on each request, since a reset of
    // the engine removes every hook; a hook added now runs at the end of this frame (or, asked
    // from the end of a frame, of the next).
    if (c.hook) Engine::RemoveFrameHook(c.hook);
    c.hook = Engine::AddFrameHook(FramePhase::EndOfFrame, &WritePending, 1000);
}

int ScreenCapture::pending() { return static_cast<int>(C().pending.size()); }

void ScreenCapture::Reset() {
    CaptureState& c = C();
    c.pending.clear();
    if (c.hook) Engine::RemoveFrameHook(c.hook);
    c.hook = 0;
}

}  // namespace engine
