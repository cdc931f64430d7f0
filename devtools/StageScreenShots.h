#pragma once
// The developer panel's stage screenshot series: from a first to a last stage, each stage is
// brought into play in turn (a new game state on it; after its picture a new map state, and
// once the map has loaded a new game state on the next stage) and, once the level can be
// played, a picture of the screen is written to the data folder's "StageScreenShot~" as
// "Stage" + stage + "_" + dimension + ".png". The series runs at ten times game speed with the
// tutorial off; its finish restores both and says so in the log and in a message box.
//
// A stage whose file is missing is logged and skipped; a stage not in play within 30 s of real
// time is logged and skipped; the back key ends the series as its finish does; a folder that
// cannot be made ends it at once.

#include <string>

#include "engine/core/Routine.h"

class StageScreenShots {
public:
    static constexpr const char* kFolderName = "StageScreenShot~";
    static constexpr float kStageTimeoutSeconds = 30.0f;
    static constexpr float kTimeScale = 10.0f;

    // Starts a series over [start, end] named for `dimension`: makes the first stage current,
    // changes to a new game state on it and starts the routine on the application. A series
    // already running is ended first.
    static void Start(int start, int end, int dimension);
    // The folder the pictures go to.
    static std::string Folder();
    // The file of one stage's picture.
    static std::string PicturePath(const std::string& folder, int stage, int dimension);

    static bool Running() { return s_running; }
    // The stage being photographed and the last one of the series.
    static int TakePicNum() { return s_takePicNum; }
    static int TakePicEndNum() { return s_takePicEndNum; }
    // The text the finish shows and logs.
    static std::string FinishText(int dimension, int start, int end);

private:
    static engine::Routine StartTakePicture(std::string folder, int dimension, int startStage, int serial);
    static void Finish(int dimension, int start, int end);
    static bool MakeCurrent(int stage);
    static void PlayStage(int stage);

    static inline bool s_running = false;
    static inline int s_takePicNum = 0;
    static inline int s_takePicEndNum = 0;
    // Tells a finished series' routine from the one running now.
    static inline int s_serial = 0;
};
