/*
 * Static helpers that the in-level windows call for templates, texts, fonts and leaving the level.
 * They hold no window; their state is the record of tips, map requests and font materials already
 * reported missing, kept until the matching reset is called.
 */
#include "ui/level/LevelWindowSupport.h"

#include <memory>

#include "economy/GameUserItemManager.h"
#include "engine/assets/Assets.h"
#include "engine/ui/Text.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/App.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "match/LevelAppLink.h"
#include "ui/level/LevelWindows.h"

bool LevelWindowSupport::HasTemplate(std::string_view name) { return GameBundleManager::GetTemplate(name) != nullptr; }

std::string LevelWindowSupport::ItemName(GameItem item) { return GameUserItemManager::ItemName(item); }

void LevelWindowSupport::ShowTips(const std::string& text, float seconds) {
    s_tips.push_back(text);
    GameDebug::Log("UIGameTips", text + " (" + std::to_string(seconds) + " s)");
}

void LevelWindowSupport::SetFontMaterial(engine::TextGraphic* text, std::string_view suffix) {
    if (!text) return;
    const std::string name = LocalizationManager::GetLanguageFont() + std::string(suffix);
    // A FindMaterial function, when set, replaces the bundles entirely: a null from it is not
    // looked up again there.
    std::shared_ptr<engine::Material> material = FindMaterial ? FindMaterial(name) : GameBundleManager::GetMaterial(name);
    if (material) {
        text->fontMaterial = material->AsFontMaterial();
        return;
    }
    text->fontMaterial = nullptr;
    if (s_missingMaterials.insert(name).second)
        GameDebug::LogError("LevelWindowSupport", "the font material " + name + " is not loaded; texts keep the default look");
}

void LevelWindowSupport::PopGiveUp() {
    // A confirmation already on top of the record is not popped twice.
    if (UIWindows::Current() != "UIGiveUp") UIGiveUp::Pop();
}

void LevelWindowSupport::ChangeToMap(int roomIndex) {
    // Counted before the app is looked for, so a request is recorded even when no app runs.
    ++s_mapChanges;
    s_lastMapRoom = roomIndex;
    App* app = App::Instance();
    if (!app) return;
    // Changed on the next frame, outside the click that asked: the level and its windows go.
    App::ExecNextFrame([roomIndex] {
        // Asked again because the app may be gone by then.
        if (App::Instance()) LevelAppLink::ChangeToMap(roomIndex);
    });
}
