// The name window on the map's interface bundle: a default name opens empty under the
// placeholder, OK follows the input's emptiness, the OK rules by length in UTF-16 units before
// the word filter, the stored name and mark, and the finish callback once at every hide.

#include <string>
#include <vector>

#include "engine/assets/ObjectTemplate.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/data/DB.h"
#include "framework/localization/LocalizationManager.h"
#include "player/LocalUser.h"
#include "tests/game/support/RewardWindowTestSupport.h"
#include "ui/account/UIChangeName.h"
#include "ui/common/UIGameTips.h"

namespace {

class ChangeNameTest : public rewardtest::MapInterfaceTest {
protected:
    void SetUp() override {
        // The template's input field needs the engine's reader of "InputField"; until the engine
        // registers one, the test reads the three fields the window's template sets.
        if (!engine::ObjectTemplates::HasComponent("InputField")) {
            engine::ObjectTemplates::RegisterComponent(
                "InputField", [](engine::GameObject& o, const engine::Json& j, const engine::TemplateContext& c) {
                    auto* field = o.AddComponent<engine::InputField>();
                    field->characterLimit = j.value("characterLimit", 0);
                    const std::string text = j.value("textComponent", std::string());
                    const std::string placeholder = j.value("placeholder", std::string());
                    engine::Ref<engine::InputField> ref(field);
                    c.Defer([ref, text, placeholder, &o] {
                        if (!ref) return;
                        if (engine::Transform* t = o.transform()->Find(text)) ref->textComponent = t->GetComponent<engine::TextGraphic>();
                        if (engine::Transform* t = o.transform()->Find(placeholder)) ref->placeholder = t->GetComponent<engine::Graphic>();
                    });
                });
        }
        MapInterfaceTest::SetUp();
    }
    // Opens the window as the callers do and waits for its show to end.
    UIChangeName* Open() {
        UIChangeName* window = UIChangeName::Acquire();
        EXPECT_NE(window, nullptr);
        if (!window) return nullptr;
        UIWindowManager::Pop<UIChangeName>(window);
        EXPECT_TRUE(MapUntil([&] { return window->State() == UIWindowManager::UIWindowState::Show; }, 2.0f));
        return window;
    }
    bool Hidden(UIChangeName* window) {
        return MapUntil([&] { return window->State() == UIWindowManager::UIWindowState::Hide; }, 2.0f);
    }
    static std::string Placeholder(UIChangeName* window) {
        auto* text = dynamic_cast<engine::TextGraphic*>(window->inputName()->placeholder.get());
        return text ? text->text : "<no placeholder text>";
    }
    // The toast's text, or "" while none shows.
    static std::string Tip() {
        UIWindowManager* m = UIWindowManager::Instance();
        auto* tips = m ? dynamic_cast<UIGameTips*>(m->TryGetWindow(UIGameTips::kClassName)) : nullptr;
        return tips && tips->showing() ? tips->text() : std::string();
    }
    static std::string Repeat(const std::string& piece, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += piece;
        return out;
    }
};

TEST_F(ChangeNameTest, ADefaultNameOpensEmptyUnderThePlaceholderAndOkFollowsTheInput) {
    LocalUser::Current()->NickName = "User42";
    UIChangeName* window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->inputName(), nullptr) << "the template's input field";
    ASSERT_NE(window->buttonOK(), nullptr);
    EXPECT_EQ(window->inputName()->text(), "");
    EXPECT_EQ(Placeholder(window), UIChangeName::kPlaceholder);
    EXPECT_FALSE(window->buttonOK()->interactable) << "OK is disabled while the input is empty";
    window->inputName()->SetText("Ann");
    EXPECT_TRUE(window->buttonOK()->interactable);
    window->inputName()->SetText("");
    EXPECT_FALSE(window->buttonOK()->interactable);
    // A typed name that holds "User" is ignored by OK: no tip, nothing stored, still open.
    window->inputName()->SetText("SuperUser7");
    window->OnClickOK();
    EXPECT_EQ(Tip(), "");
    EXPECT_EQ(LocalUser::Current()->NickName, "User42");
    EXPECT_TRUE(window->Activite());
    UIWindowManager::ClosePop();
    ASSERT_TRUE(Hidden(window));

    // A chosen name opens as it is, without the placeholder.
    LocalUser::Current()->NickName = "Ann";
    Open();
    EXPECT_EQ(window->inputName()->text(), "Ann");
    EXPECT_EQ(Placeholder(window), "");
    EXPECT_TRUE(window->buttonOK()->interactable);
}

TEST_F(ChangeNameTest, OkChecksTheLengthInUtf16UnitsBeforeTheWordFilter) {
    const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600: two UTF-16 units
    struct Case {
        std::string typed;
        const char* tip;  // null: accepted
    };
    const std::vector<Case> cases = {
        {"Ab", "Team_WrongName"},
        {"   ", nullptr},  // blank: nothing happens (checked apart below)
        {"Abc", nullptr},
        {Repeat("a", 20), nullptr},
        {Repeat("a", 21), "Name_TooLong"},
        {"fuck" + Repeat("a", 17), "Name_TooLong"},  // too long is told before the bad word
        {"fuckface", "Name_Illegal"},
        {emoji, "Team_WrongName"},               // 2 units
        {emoji + "a", nullptr},                  // 3 units
        {Repeat(emoji, 10), nullptr},            // 20 units
        {Repeat(emoji, 10) + "a", "Name_TooLong"},  // 21 units, 11 code points
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        DB::SetInt(UIChangeName::kChangedKey, 0);
        LocalUser::Current()->NickName = "User42";
        UIChangeName* window = Open();
        ASSERT_NE(window, nullptr);
        window->inputName()->SetText(c.typed);
        window->OnClickOK();
        const bool blank = c.typed == "   ";
        if (c.tip || blank) {
            EXPECT_EQ(Tip(), blank ? "" : LocalizationManager::GetLocalizationStr(c.tip));
            EXPECT_EQ(LocalUser::Current()->NickName, "User42") << "nothing is stored";
            EXPECT_FALSE(UIChangeName::NameChanged());
            EXPECT_TRUE(window->Activite()) << "the window stays open";
            UIWindowManager::ClosePop();
        } else {
            EXPECT_EQ(LocalUser::Current()->NickName, c.typed) << "stored as typed";
            EXPECT_EQ(DB::GetString("DisplayName"), c.typed);
            EXPECT_EQ(DB::GetInt(UIChangeName::kChangedKey), 1);
            EXPECT_TRUE(UIChangeName::NameChanged());
        }
        ASSERT_TRUE(Hidden(window)) << "an accepted name closes the window";
        // The next case starts without the last one's toast.
        MapFrames(2.5f);
    }
}

TEST_F(ChangeNameTest, TheFinishRunsOnceAtEveryHideAlsoAfterACancel) {
    LocalUser::Current()->NickName = "User42";
    int finished = 0;
    UIChangeName* window = UIChangeName::Acquire();
    ASSERT_NE(window, nullptr);
    window->SetOnFinish([&] { ++finished; });
    Open();
    window->OnBackKey();  // a cancel
    ASSERT_TRUE(Hidden(window));
    EXPECT_EQ(finished, 1);
    Open();
    window->OnBackKey();
    ASSERT_TRUE(Hidden(window));
    EXPECT_EQ(finished, 1) << "the callback was cleared after it ran";

    // A finish that opens the window again re-arms itself; an accepted name ends the round.
    window->onFinish = [&] { ++finished; };
    Open();
    window->inputName()->SetText("Annabel");
    window->buttonOK()->Press();
    ASSERT_TRUE(Hidden(window));
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(LocalUser::Current()->NickName, "Annabel");
}

TEST_F(ChangeNameTest, TheDefaultNameTestAsCallersApplyIt) {
    struct Case {
        const char* name;
        int changed;
        bool needs;
    };
    const Case cases[] = {{"", 0, true},       {" \t", 1, true},    {"User42", 0, true},
                          {"User42", 1, false}, {"Ann", 0, false}, {"user42", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " changed " + std::to_string(c.changed));
        LocalUser::Current()->NickName = c.name;
        DB::SetInt(UIChangeName::kChangedKey, c.changed);
        EXPECT_EQ(UIChangeName::NeedsName(), c.needs);
    }
}

}  // namespace
