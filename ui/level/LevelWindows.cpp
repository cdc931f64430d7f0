#include "ui/level/LevelWindows.h"

#include "framework/data/DB.h"
#include "framework/tools/logging/GameDebug.h"
#include "match/GameLogic.h"

void UIWindows::Pop(std::string_view window, int slot) {
    s_current = std::string(window);
    s_pops.push_back({s_current, slot});
}

void UIWindows::Close(std::string_view window) {
    if (s_current == window) s_current.clear();
}

void UIWindows::CloseCurrent() { s_current.clear(); }

void UIWindows::Reset() {
    s_current.clear();
    s_pops.clear();
    UIQuickEnd::Hide();
}

void UIStepLimit::Pop() {
    UIWindows::Pop("UIStepLimit");
    UIWindows::Pop("UIAddStep");
}

bool UIAddStep::Buy(int steps, bool byAds) {
    GameLogic* logic = GameLogic::Instance();
    if (!logic || UIWindows::Current() != "UIAddStep" || steps < 1) return false;
    UIWindows::Close("UIAddStep");
    AddStepConfig config;
    config.step = steps;
    if (byAds) ++adsPackCount;
    logic->AddStepExtras(config, byAds, false, false);
    return true;
}

bool UIAddStep::Decline() {
    GameLogic* logic = GameLogic::Instance();
    if (!logic || UIWindows::Current() != "UIAddStep") return false;
    UIWindows::Close("UIAddStep");
    logic->GameReallyFail();
    return true;
}
