#pragma once
// The player's portrait and portrait frame, kept as numbers in the preference store, with the
// defaults, random picks and the sprite names the numbers stand for. Ordinary portraits are
// "portrait1".."portrait10", the larger social-style set "portrait_1".."portrait_62", frames
// "portrait_frame" + number. Random picks draw from the engine's global generator, never from a
// board's.

#include <string>

class PortaritManager {
public:
    PortaritManager() = delete;

    static constexpr int PortraitCount = 10;
    static constexpr int PortraitCount_FB = 62;
    static constexpr int PortraitFrameCount = 4;
    static constexpr const char* kPortraitKey = "UserPortrait";
    static constexpr const char* kFrameKey = "UserPortraitFrame";

    enum class EPortaritType { Normal = 0, FB = 1 };

    // A portrait reference; an id of -1 is replaced at once by a random id of its set.
    struct Portarit {
        int id = 0;
        EPortaritType type = EPortaritType::Normal;
        Portarit(EPortaritType type, int id);
    };

    static void SetUserPortrait(int id);
    static int GetUserPortrait();
    static int GetUserDefaultPortrait() { return 3; }
    // "portrait" + the stored number; a number above the set is replaced by a random one on each
    // call (the store keeps the number). A number of 0 or below goes in unchanged.
    static std::string GetUserPortraitString();
    // Type 1 is the social set ("portrait_"), any other the ordinary one.
    static std::string GetPortraitString(int type, int id);
    static int GetRandomPortrait(int type);
    static int GetDefaultPortrait() { return 1; }

    static void SetUserPortraitFrame(int id);
    static int GetUserPortraitFrame();
    static int GetUserDefaultPortraitFrame() { return 2; }
    static std::string GetUserPortraitFrameString();
    static std::string GetPortraitFrameString(int id);
    static int GetDefaultPortraitFrame() { return 1; }
    static int GetRandomPortraitFrame();
};
