/*
 * Saves whatever lastFrame returns through the PixelBuffer's own PNG writer, without drawing a new
 * frame.
 */
#include "engine/render/RenderBackend.h"

#include "engine/core/Log.h"

namespace engine {

bool RenderBackend::SaveScreenshot(const std::string& path) const {
    const PixelBuffer* frame = lastFrame();
    // Null is tested first because empty() needs a buffer to be called on.
    if (!frame || frame->empty()) {
        Log::Write(LogLevel::Error, std::string("Screenshot: the ") + name() + " back end has no frame to save to " +
                                        path);
        return false;
    }
    return frame->SavePng(path);
}

}  // namespace engine
