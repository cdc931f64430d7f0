/*
 * Draws the week's treasure progress when the window is about to show. OnCreate looks the controls
 * up once and logs those the template lacks; OnPreShow then reads the treasure manager and its
 * config afresh, so later steps have to tolerate a null control or manager. The bar and the icons
 * go by treasures, while the text counts stages.
 */
#include "ui/events/UILevelTreasure.h"

#include <string>

#include "engine/ui/Controls.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "events/leveltreasure/LevelTreasureManager.h"
#include "framework/settings/records/EventSettings.h"
#include "framework/tools/scene/AppExtensions.h"
#include "ui/level/LevelWindowSupport.h"

UILevelTreasure* UILevelTreasure::Prepare() {
    // Null means that no window could be made, so a caller has to test the result.
    if (!UIWindowManager::Instance() || !LevelWindowSupport::HasTemplate(kClassName)) return nullptr;
    return UIWindowManager::Create<UILevelTreasure>();
}

void UILevelTreasure::OnCreate() {
    getBtn = GetChildComponent<engine::Button>("GetBtn");
    closeBtn = GetChildComponent<engine::Button>("CloseBtn");
    underBtn = GetChildComponent<engine::Button>("UnderBtn");
    for (int i = 0; i < 3; ++i) {
        blockBtns[static_cast<std::size_t>(i)] = GetChildComponent<engine::Button>("ProgressIcon" + std::to_string(i + 1));
        if (!blockBtns[static_cast<std::size_t>(i)]) LogError("the template has no ProgressIcon" + std::to_string(i + 1));
    }
    if (engine::Transform* bar = AppExtensions::FindTransform(transform(), "Progress"))
        progress = dynamic_cast<engine::RectTransform*>(bar);
    if (!getBtn || !closeBtn || !underBtn || !progress) LogError("the template lacks \"GetBtn\", \"CloseBtn\", \"UnderBtn\" or \"Progress\"");
    for (engine::Button* button : {closeBtn.get(), underBtn.get()})
        if (button) AddClickEvent(button, [this] { OnBackKey(); });
    if (getBtn) AddClickEvent(getBtn.get(), [] {});
}

void UILevelTreasure::OnPreShow() {
    RefreshProgressWidth();
    const LevelTreasureManager* treasure = LevelTreasureManager::Instance();
    const LevelTreasureConfig* config = LevelTreasureConfig::Instance();
    if (engine::Text* count = GetChildComponent<engine::Text>("CountText")) {
        const int passed = treasure ? treasure->PassedCount() : 0;
        // The target is the stage count of the last task in the list: 12 stages passed with tasks
        // at 10, 20 and 30 reads "12/30". Without a config or tasks it is 0.
        const int target = config && !config->tasks.empty() ? config->tasks.back().stageCount : 0;
        count->text = std::to_string(passed) + "/" + std::to_string(target);
    }
    for (int i = 0; i < 3; ++i) {
        engine::Button* icon = blockBtns[static_cast<std::size_t>(i)].get();
        if (!icon) continue;
        // A treasure handed out shows open.
        if (engine::Transform* open = AppExtensions::FindTransform(icon->transform(), "Open"))
            open->gameObject()->SetActive(treasure && treasure->CollectedLevel(i + 1));
    }
}

float UILevelTreasure::RefreshProgressWidth() {
    const LevelTreasureManager* treasure = LevelTreasureManager::Instance();
    int level = treasure ? treasure->CurrentLevel() : 0;
    if (level < 0) level = 0;
    // Both clamps keep the index inside the four widths: a level of 5 takes progressHolder[3],
    // 754, and -1 takes progressHolder[0], 0.
    if (level > 3) level = 3;
    const float width = progressHolder[static_cast<std::size_t>(level)];
    if (engine::RectTransform* bar = progress.get()) bar->sizeDelta.x = width;
    return width;
}

void UILevelTreasure::OnBackKey() { UIWindowManager::ClosePop(); }
