#pragma once
// ScreenCapture: the screen as game code asks for it, the frame at its end written as a PNG.
//
// A capture asked for during a frame is written at that frame's end (a FramePhase::EndOfFrame
// hook), once the frame has been drawn; one asked for between frames is written at the end of
// the next one, and one asked for from the end of a frame at the end of the frame after. A routine
// that asks and then awaits WaitForEndOfFrame finds the file written. A headless back end that
// draws nothing is asked to draw the frame of the capture (HeadlessBackend::DrawNextFrame), so a
// run needs no screenshot option for the game to take pictures. RenderSystem::SaveScreenshot
// stays the immediate form: the last frame drawn, now.

#include <functional>
#include <string>

namespace engine {

class ScreenCapture {
public:
    // Asks for the screen at the end of the frame as a PNG at `path`; `done` (when given) learns
    // at that point whether the file was written. Without a back end it fails at once with one
    // error line.
    static void CaptureScreenshot(const std::string& path, std::function<void(bool)> done = {});
    // Captures asked for and not yet written.
    static int pending();
    // Forgets the captures not yet written without calling them (tests).
    static void Reset();
};

}  // namespace engine
