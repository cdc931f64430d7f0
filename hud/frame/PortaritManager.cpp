/*
 * Keeps the player's portrait and frame numbers in DB and turns such numbers into sprite names.
 * The setters write whatever number they get, so a portrait's upper bound is checked only when
 * GetPortraitString builds the name; frame names are built without a check. The getters hand DB
 * the user defaults, 3 for the portrait and 2 for the frame.
 */
#include "hud/frame/PortaritManager.h"

#include "engine/core/Random.h"
#include "framework/data/DB.h"

PortaritManager::Portarit::Portarit(EPortaritType t, int i) : id(i), type(t) {
    if (id == -1) id = GetRandomPortrait(static_cast<int>(type));
}

void PortaritManager::SetUserPortrait(int id) { DB::SetInt(kPortraitKey, id); }

int PortaritManager::GetUserPortrait() { return DB::GetInt(kPortraitKey, GetUserDefaultPortrait()); }

std::string PortaritManager::GetUserPortraitString() { return GetPortraitString(static_cast<int>(EPortaritType::Normal), GetUserPortrait()); }

std::string PortaritManager::GetPortraitString(int type, int id) {
    if (type == static_cast<int>(EPortaritType::FB)) {
        if (id > PortraitCount_FB) id = GetRandomPortrait(type);
        return "portrait_" + std::to_string(id);
    }
    if (id > PortraitCount) id = GetRandomPortrait(type);
    return "portrait" + std::to_string(id);
}

int PortaritManager::GetRandomPortrait(int type) {
    // The upper bound passed to Range is exclusive, hence the + 1: without it portrait 62 or
    // portrait 10 would never be drawn.
    return type == static_cast<int>(EPortaritType::FB) ? engine::Random::Range(1, PortraitCount_FB + 1)
                                                       : engine::Random::Range(1, PortraitCount + 1);
}

void PortaritManager::SetUserPortraitFrame(int id) { DB::SetInt(kFrameKey, id); }

int PortaritManager::GetUserPortraitFrame() { return DB::GetInt(kFrameKey, GetUserDefaultPortraitFrame()); }

std::string PortaritManager::GetUserPortraitFrameString() { return GetPortraitFrameString(GetUserPortraitFrame()); }

std::string PortaritManager::GetPortraitFrameString(int id) { return "portrait_frame" + std::to_string(id); }

int PortaritManager::GetRandomPortraitFrame() { return engine::Random::Range(1, PortraitFrameCount + 1); }
