#include "ui/level/LevelWindowSupport.h"

#include <array>
#include <memory>

#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/App.h"
#include "match/LevelLauncher.h"
#include "shell/MapState.h"
#include "framework/tools/logging/GameDebug.h"
#include "ui/level/LevelWindows.h"

bool LevelWindowSupport::HasTemplate(std::string_view name) { return GameBundleManager::GetTemplate(name) != nullptr; }

std::string LevelWindowSupport::ItemName(GameItem item) {
    static constexpr std::array<const char*, 23> kNames = {
        "ItemPreGame_Rainbow",   "ItemPreGame_Bomb",     "ItemPreGame_Line",     "ItemInGame_Hammer",
        "ItemInGame_EatLineVer", "ItemInGame_EatLineHor", "ItemInGame_Resort",   "Item_AddStep_LineBomb",
        "Item_AddStep_Bomb",     "Item_AddStep_FlyBomb", "Item_AddStep_Rainbow", "Item_InfiniteRainbow",
        "Item_InfiniteHeart",    "Item_AddStep",         "Item_InfiniteBomb",    "Item_InfiniteLine",
        "Item_AddOneHeart",      "Item_MaxHeart3",       "Item_GoldProfile",     "Item_GiftForTeam",
        "Item_CollectDouble",    "Item_TeamLive",        "None"};
    const int i = static_cast<int>(item);
    return i >= 0 && i < static_cast<int>(kNames.size()) ? kNames[static_cast<std::size_t>(i)] : "None";
}

void LevelWindowSupport::ShowTips(const std::string& text, float seconds) {
    s_tips.push_back(text);
    GameDebug::Log("UIGameTips", text + " (" + std::to_string(seconds) + " s)");
}

void LevelWindowSupport::PopGiveUp() {
    if (UIWindows::Current() != "UIGiveUp") UIGiveUp::Pop();
}

void LevelWindowSupport::ChangeToMap(int roomIndex) {
    ++s_mapChanges;
    s_lastMapRoom = roomIndex;
    App* app = App::Instance();
    if (!app) return;
    // Changed on the next frame, outside the click that asked: the level and its windows go.
    App::ExecNextFrame([roomIndex] {
        App* current = App::Instance();
        if (!current) return;
        // A develop run plays its stages in the level launcher, which has no map: it goes on to
        // the reached stage there.
        if (auto* launcher = dynamic_cast<LevelLauncher*>(current->CurentState())) {
            launcher->PlayReachedStage();
            return;
        }
        current->ChangeState(std::make_unique<MapState>(roomIndex));
    });
}
