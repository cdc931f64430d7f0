// The typing tween: characters come at an even pace, a rich-text tag is never cut and every tag
// still open is closed, multi-byte characters count as one, and Complete and Kill end it with
// the whole text or where it was.

#include <string>

#include "TweenTestSupport.h"
#include "engine/tween/TextTween.h"

namespace {

using tween_test::TweenTest;
using engine::Tweens::TypedPrefix;

TEST_F(TweenTest, TypedPrefixKeepsTagsWholeAndClosesThem) {
    struct Case {
        std::string text;
        int visible;
        bool rich;
        std::string shown;
    } cases[] = {
        {"Hello", 0, true, ""},
        {"Hello", 3, true, "Hel"},
        {"Hello", 9, true, "Hello"},
        {"a<b>bc</b>d", 2, true, "a<b>b</b>"},
        {"a<b>bc</b>d", 3, true, "a<b>bc</b>"},
        {"<color=#ff0000>ab</color>", 1, true, "<color=#ff0000>a</color>"},
        {"a<b>bc</b>d", 2, false, "a<"},
        {"\xE4\xBD\xA0\xE5\xA5\xBD!", 1, true, "\xE4\xBD\xA0"},
        {"1 < 2", 3, true, "1 <"},
    };
    for (const Case& c : cases) EXPECT_EQ(TypedPrefix(c.text, c.visible, c.rich), c.shown) << c.text << " " << c.visible;
}

TEST_F(TweenTest, TypingWritesOverItsDurationAndCompletesWhole) {
    std::string shown;
    int completions = 0;
    engine::Tween typing = engine::Tweens::TypeText([&](const std::string& s) { shown = s; }, "<b>four</b>", 1.0f, true)
                               .OnComplete([&] { ++completions; });
    Step(0.0f);
    Step(0.5f);
    EXPECT_EQ(shown, "<b>fo</b>");
    typing.Complete();
    EXPECT_EQ(shown, "<b>four</b>");
    EXPECT_EQ(completions, 1);

    engine::Tween killed = engine::Tweens::TypeText([&](const std::string& s) { shown = s; }, "abcd", 1.0f, false);
    Step(0.0f);
    Step(0.25f);
    killed.Kill();
    Step(1.0f);
    EXPECT_EQ(shown, "a");
}

}  // namespace
