// The seven-day and daily gift windows built from their shipped templates show their fixed
// labels in the player's language: the templates carry no text of their own for them.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/assets/ObjectTemplate.h"
#include "engine/ui/Text.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/text/StringHelper.h"
#include "tests/game/support/ShopTestSupport.h"
#include "ui/events/UIDailyReward.h"
#include "ui/events/UISevenDayReward.h"

namespace {

// Compares label texts in windows that are created but never popped, so the labels have to be in
// place as soon as Create returns.
class CalendarWindowLabelsTest : public shop_test::ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        // Loaded before a window is built, because both the window and the expected texts below
        // take their strings from it.
        LocalizationManager::LoadLocal();
    }
    void TearDown() override {
        LocalizationManager::Reset();
        ShopFixture::TearDown();
    }
    // Null when the template does not build, with the reason recorded as a test failure; callers
    // check before use.
    template <class T>
    T* Window(const std::string& file) {
        const std::string text = shop_test::ReadSource(file);
        engine::TemplateContext context;
        context.templateName = T::kClassName;
        std::string error;
        engine::GameObject* object = engine::ObjectTemplates::Build(std::string_view(text), nullptr, context, &error);
        EXPECT_NE(object, nullptr) << error;
        return object ? UIWindowManager::Create<T>(object) : nullptr;
    }
    static std::string TextAt(UIWindowManager::UIWindow* w, const std::string& path) {
        // Looks the label up by its full path, so a text of the same name elsewhere in the window
        // cannot stand in for it. A wrong path yields a message naming it.
        engine::Transform* t = w->transform()->Find(path);
        engine::Text* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "<no " + path + ">";
    }
    static std::string L(const char* key) { return LocalizationManager::GetLocalizationStr(key); }
};

TEST_F(CalendarWindowLabelsTest, TheLabelsComeFromTheLanguage) {
    UISevenDayReward* seven = Window<UISevenDayReward>("assets/bundles/ui/ui_sevendayreward/UISevenDayReward.prefab");
    ASSERT_NE(seven, nullptr);
    // The day label is a pattern: the expected text is the translated string with "7" filled in,
    // not the raw entry.
    const std::vector<std::pair<std::string, std::string>> sevenLabels = {
        {"Board/Title", L("UISevenDayReward_Title")},
        {"Board/MidBg/Day7Text", StringHelper::Format(L("UIDailyReward_DayText"), "7")},
        {"Board/MidBg/Day7Tip", L("UISevenDayReward_Day7Tip")},
        {"Board/ButtonGet/Label", L("UI_Btn_Claim")},
        {"Board/ButtonGrey/Label", L("UISevenDayReward_Tomorrow")}};
    for (const auto& [path, text] : sevenLabels) {
        // Without this check an empty translation would match an empty label and the comparison
        // below would pass.
        EXPECT_FALSE(text.empty()) << path;
        EXPECT_EQ(TextAt(seven, path), text) << path;
    }
    UIDailyReward* daily = Window<UIDailyReward>("assets/bundles/ui/ui_hud/UIDailyReward.template");
    ASSERT_NE(daily, nullptr);
    // The expected strings come from the language table rather than being written out, so
    // rewording a translation does not break the test.
    const std::vector<std::pair<std::string, std::string>> dailyLabels = {
        {"Board/Title", L("UIDailyReward_Title")},
        {"Board/Tip", L("UIDailyReward_Tip")},
        {"Board/CollectBtn/Label", L("UIDailyReward_Watch")},
        {"Board/AbandonBtn/Label", L("UIDailyReward_NoThanks")}};
    for (const auto& [path, text] : dailyLabels) {
        EXPECT_FALSE(text.empty()) << path;
        EXPECT_EQ(TextAt(daily, path), text) << path;
    }
}

}  // namespace
