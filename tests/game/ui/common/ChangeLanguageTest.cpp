// The language choice window on the started game: one flag per active language, the current
// language's mark, and a switch that waits for the language's bundle, reloads the texts, tells
// the game, lets go of the last language's bundle and closes with a toast.

#include <cstdlib>
#include <filesystem>

#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/localization/LocalizationManager.h"
#include "ui/common/UIChangeLanguage.h"
#include "ui/common/UIGameTips.h"
#include "tests/game/support/ShellTestSupport.h"

namespace shelltest {
namespace {

class ChangeLanguageTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        StartToLoginWindow();
        if (HasFatalFailure()) return;
        MessageCenter::AddListener(MessageName::ON_LANGUAGE_CHANGE, listener);
    }
    void TearDown() override {
        MessageCenter::RemoveListener(MessageName::ON_LANGUAGE_CHANGE, listener);
        ShellTest::TearDown();
    }
    UIChangeLanguage* Open() {
        UIChangeLanguage* window = UIWindowManager::Pop<UIChangeLanguage>();
        RunUntil([&] { return window->State() == UIWindowManager::UIWindowState::Show; }, 120);
        return window;
    }
    static void Press(UIChangeLanguage* window, GameLanguage language) {
        engine::Transform* mark = window->LanguageSelects()[static_cast<std::size_t>(language)];
        ASSERT_NE(mark, nullptr) << LanguageName(language);
        mark->parent()->gameObject()->GetComponent<engine::Button>()->Press();
    }
    // The languages whose mark shows.
    static std::vector<GameLanguage> Marked(UIChangeLanguage* window) {
        std::vector<GameLanguage> out;
        for (std::size_t i = 0; i < window->LanguageSelects().size(); ++i) {
            engine::Transform* mark = window->LanguageSelects()[i];
            if (mark && mark->gameObject()->activeInHierarchy()) out.push_back(static_cast<GameLanguage>(i));
        }
        return out;
    }

    int changes = 0;
    MessageCenter::MessageNoParam listener{this, "count language changes", [this] { ++changes; }};
};

TEST_F(ChangeLanguageTest, SwitchesThroughTheLanguagesBundleAndBackToTheBuiltInTexts) {
    ASSERT_EQ(LocalizationManager::CurLanguage(), GameLanguage::English);
    UIChangeLanguage* window = Open();
    int flags = 0;
    for (engine::Transform* mark : window->LanguageSelects()) flags += mark ? 1 : 0;
    EXPECT_EQ(flags, 14) << "one flag per active language";
    EXPECT_EQ(Marked(window), std::vector<GameLanguage>{GameLanguage::English});
    // A picture of the window for whoever asks for one.
    if (const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR"); dir && *dir) {
        engine::HeadlessBackend drawing(1080, 1920, true);
        engine::RenderSystem::SetBackend(&drawing);
        engine::RenderSystem::RenderFrame();
        EXPECT_TRUE(engine::RenderSystem::SaveScreenshot((std::filesystem::path(dir) / "change_language.png").string()));
        engine::RenderSystem::SetBackend(backend.get());
    }

    // The current language: nothing happens.
    Press(window, GameLanguage::English);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(window->Activite());

    // Japanese comes with its bundle: the change waits for it.
    const std::string japanese = LocalizationManager::GetLanguageBundle(GameLanguage::Japanese);
    ASSERT_FALSE(GameBundleManager::HasLoaded(japanese));
    Press(window, GameLanguage::Japanese);
    EXPECT_EQ(changes, 0) << "told before the texts were there";
    EXPECT_EQ(DB::GetInt("UserLanguage", -1), static_cast<int>(GameLanguage::Japanese));
    ASSERT_TRUE(RunUntil([&] { return changes == 1; }, 600));
    EXPECT_TRUE(GameBundleManager::HasLoaded(japanese));
    EXPECT_EQ(LocalizationManager::CurLanguage(), GameLanguage::Japanese);
    RunUntil([&] { return !window->Activite(); }, 120);
    EXPECT_FALSE(window->Activite());
    UIGameTips* tips = UIWindowManager::Get<UIGameTips>();
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->text(), LocalizationManager::GetLocalizationStr("Tip_LanguageChange"));
    EXPECT_NE(tips->text(), "Tip_LanguageChange") << "the toast reads the new language's text";

    // Back to English: at once, and the Japanese bundle is let go.
    window = Open();
    EXPECT_EQ(Marked(window), std::vector<GameLanguage>{GameLanguage::Japanese});
    Press(window, GameLanguage::English);
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(GameBundleManager::HasLoaded(japanese));
    EXPECT_EQ(DB::GetInt("UserLanguage", -1), 0);
    RunUntil([&] { return !window->Activite(); }, 120);
    EXPECT_FALSE(window->Activite());
}

}  // namespace
}  // namespace shelltest
