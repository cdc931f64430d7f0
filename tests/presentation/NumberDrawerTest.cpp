/*
 * Checks components that change what is shown: a number drawn as digits or as text, a text typed
 * out character by character, and a colour forced on images. Each test builds its objects in a
 * freshly reset engine and, where time matters, steps it by hand, so results follow from frame
 * counts. Loops that wait for an effect are bounded, so one that never ends fails the test instead
 * of hanging it.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "presentation/windows/NumberDrawer.h"
#include "presentation/windows/RawImageColor.h"
#include "presentation/windows/TextMeshWriterEffect.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class NumberDrawerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        root = engine::GameObject::Create("Score");
        drawer = root->AddComponent<NumberDrawer>();
        drawer->SurName = "num";
        for (int i = 0; i < 3; ++i) {
            auto* digit = engine::GameObject::Create("D" + std::to_string(i), root->transform());
            drawer->m_numbers.emplace_back(digit->AddComponent<engine::SpriteRenderer>());
        }
    }
    void TearDown() override { engine::Engine::Reset(); }
    void Frame() { engine::Engine::Step(kFrame); }

    // The row as shown: per sprite its x, "-" when inactive. (Sprite pictures come from the loaded
    // atlases, which these tests do not load, so the digits are checked through the label.)
    std::vector<std::string> Row() const {
        std::vector<std::string> row;
        for (auto& s : drawer->m_numbers) {
            if (!s->gameObject()->activeSelf()) {
                row.push_back("-");
                continue;
            }
            row.push_back("@" + std::to_string(int(s->transform()->localPosition.x)));
        }
        return row;
    }

    engine::GameObject* root = nullptr;
    NumberDrawer* drawer = nullptr;
};

TEST_F(NumberDrawerTest, DigitRowsByAlignment) {
    using Shown = std::vector<std::string>;
    struct Case {
        NumberAlign align;
        bool zeros;
        int number;
        Shown row;
    };
    // The sprites stand 20 apart, and unused places are hidden from the front of the list. With 42
    // two sprites remain, at 10 and -10 when centred, at 20 and 0 for Left, at 0 and -20 for
    // Right. Zero is the exception: it shows on sprite 0.
    const Case cases[] = {
        {NumberAlign::Center, false, 7, {"-", "-", "@0"}},
        {NumberAlign::Center, false, 42, {"-", "@10", "@-10"}},
        {NumberAlign::Center, false, 105, {"@20", "@0", "@-20"}},
        {NumberAlign::Left, false, 42, {"-", "@20", "@0"}},
        {NumberAlign::Right, false, 42, {"-", "@0", "@-20"}},
        {NumberAlign::Center, true, 5, {"@20", "@0", "@-20"}},
        {NumberAlign::Center, false, 0, {"@0", "-", "-"}},
        {NumberAlign::Center, false, 1234, {"@20", "@0", "@-20"}},  // only the lowest three digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        drawer->Align = c.align;
        drawer->FilledWithZero = c.zeros;
        // 42 comes twice running, first with Left and then with Right; the -1 between them makes
        // the second a change of number and not a repeat.
        drawer->SetNumberRapid(-1);
        drawer->SetNumberRapid(c.number);
        EXPECT_EQ(Row(), c.row);
        EXPECT_EQ(drawer->GetNumber(), c.number);
    }
}

TEST_F(NumberDrawerTest, MultiplierFormAndALabelInsteadOfSprites) {
    drawer->SetNumberX(25);  // 125 on three positions, the leading 1 replaced by the sign
    EXPECT_EQ(Row(), (std::vector<std::string>{"@20", "@0", "@-20"}));
    EXPECT_EQ(drawer->GetNumber(), 125);

    auto* label = engine::GameObject::Create("Label")->AddComponent<engine::Text>();
    drawer->AttachLabel = label;
    drawer->SetNumberRapid(9876);
    EXPECT_EQ(label->text, "9876");
    drawer->SetEnable(false);
    EXPECT_EQ(label->text, "");
    EXPECT_FALSE(drawer->m_numbers[0]->gameObject()->activeSelf());
    drawer->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(drawer->m_numbers[2]->color.a, 0.5f);

    // Fewer sprites than positions: the missing positions show nothing, nothing breaks.
    drawer->AttachLabel = nullptr;
    drawer->SetEnable(true);
    drawer->maxIntLenth = 5;
    drawer->SetNumberRapid(12345);
    EXPECT_EQ(Row().size(), 3u);
}

TEST_F(NumberDrawerTest, TimedChangesReachTheirTargetOnce) {
    auto* label = engine::GameObject::Create("Label")->AddComponent<engine::Text>();
    drawer->AttachLabel = label;
    Frame();
    drawer->SetNumberRapid(0);
    int finished = 0;
    drawer->OnNumberChangeFinished = [&] { ++finished; };
    drawer->SetNumber(100, 0.5f);
    EXPECT_EQ(drawer->TargetNumber(), 100);
    int last = 0;
    for (int i = 0; i < 200 && drawer->IsChanging(); ++i) {
        Frame();
        EXPECT_GE(drawer->GetNumber(), last);
        last = drawer->GetNumber();
    }
    EXPECT_EQ(label->text, "100");
    EXPECT_EQ(finished, 1);

    // An exactly zero duration shows at once and keeps the target; the same target does nothing.
    drawer->SetNumber(7, 0.0f);
    EXPECT_EQ(drawer->GetNumber(), 7);
    EXPECT_EQ(drawer->TargetNumber(), 100);
    // The target is still 100 while 7 is shown, so this call repeats the target and no count
    // starts.
    drawer->SetNumber(100, 1.0f);
    EXPECT_FALSE(drawer->IsChanging());

    // A frame longer than the duration does not carry the count past the target.
    drawer->SetSpaceNumber(10, 5, 0.05f);
    EXPECT_EQ(drawer->GetNumber(), 10);
    // This step is twenty times the duration; without a clamp the count from 10 to 5 would run on
    // far below 5.
    engine::Engine::Step(1.0f);
    EXPECT_EQ(drawer->GetNumber(), 5);
    EXPECT_FALSE(drawer->IsChanging());
}

class WriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        auto* go = engine::GameObject::Create("Story");
        text = go->AddComponent<engine::Text>();
        writer = go->AddComponent<TextMeshWriterEffect>();
        // The value does not act as a rate: a later test gets two characters from seven frames,
        // about 0.117 s, which fits a gap of 0.1 s between characters.
        writer->charsPerSecond = 0.1f;
        writer->delay = 0.0f;
        writer->onFinished = [this] { ++finished; };
    }
    void TearDown() override { engine::Engine::Reset(); }
    // The texts shown, one per step, until the effect ends.
    std::vector<std::string> Type() {
        // The text at the time of the call opens the list and repeats are dropped, so the result
        // is the sequence of distinct texts, not one entry per frame.
        std::vector<std::string> shown{text->text};
        for (int i = 0; i < 2000 && writer->IsActive(); ++i) {
            engine::Engine::Step(kFrame);
            if (text->text != shown.back()) shown.push_back(text->text);
        }
        return shown;
    }
    engine::Text* text = nullptr;
    TextMeshWriterEffect* writer = nullptr;
    int finished = 0;
};

TEST_F(WriterTest, TypesCharactersWithTagsKeptClosed) {
    using V = std::vector<std::string>;
    struct Case {
        std::string full;
        V steps;
    };
    // The first step brings two visible characters, and tags cost no step. In the first case a and
    // b appear together, with the bold tag closed behind b until its own end is reached. The
    // accented letter counts as one character, though it takes two bytes in UTF-8.
    const Case cases[] = {
        {"a<b>bc</b>d", {"", "a<b>b</b>", "a<b>bc</b>", "a<b>bc</b>d"}},
        {"abc", {"", "ab", "abc"}},
        {"héllo", {"", "hé", "hél", "héll", "héllo"}},
        {"<i></i>x", {"", "<i></i>x"}},  // an empty element leaves no stray characters
        {"x<color=red>y", {"", "x<color=red>y"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.full);
        finished = 0;
        writer->onFinished = [this] { ++finished; };
        text->text = c.full;
        writer->StartEffect();
        EXPECT_EQ(text->text, "");
        EXPECT_EQ(Type(), c.steps);
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(writer->IsActive());
    }
}

TEST_F(WriterTest, DelayAndTransparencyHoldTheTypingAndResetClears) {
    writer->delay = 0.5f;
    text->text = "abcd";
    writer->StartEffect();
    for (int i = 0; i < 30; ++i) engine::Engine::Step(kFrame);  // 0.5 s: the delay only
    EXPECT_EQ(text->text, "");
    text->color.a = 0.5f;
    for (int i = 0; i < 30; ++i) engine::Engine::Step(kFrame);
    EXPECT_EQ(text->text, "");
    text->color.a = 1.0f;
    // Seven frames are about 0.117 s, enough for two characters. The half second spent at alpha
    // 0.5 is not made up, or all four would be shown.
    for (int i = 0; i < 7; ++i) engine::Engine::Step(kFrame);
    EXPECT_EQ(text->text, "ab");
    writer->Reset();
    EXPECT_EQ(text->text, "");
    EXPECT_FALSE(writer->IsActive());
    EXPECT_EQ(finished, 0);
    // Reset emptied the label, so the text has to be set again before the restart.
    text->text = "abcd";
    writer->StartEffect();
    // This comes within the 0.5 s delay: Finish does not wait, it shows the whole text and runs
    // the callback, which has outlived Reset.
    writer->Finish();
    EXPECT_EQ(text->text, "abcd");
    EXPECT_EQ(finished, 1);
}

TEST(RawImageColorTest, ForcesItsColourAfterTheUpdates) {
    engine::Engine::Reset();
    auto* go = engine::GameObject::Create("Tint");
    auto* raw = engine::GameObject::Create("Raw", go->transform())->AddComponent<engine::RawImage>();
    auto* image = engine::GameObject::Create("Img", go->transform())->AddComponent<engine::Image>();
    auto* tint = go->AddComponent<RawImageColor>();
    tint->rawImage_list.emplace_back(raw);
    tint->image_list.emplace_back(image);
    // A null entry in the list must not break the step.
    tint->image_list.emplace_back(nullptr);
    tint->color = engine::Color(1.0f, 0.0f, 0.0f, 0.5f);
    // White has a green of 1, so reading 0 after the step shows that the tint replaced this
    // colour.
    raw->color = engine::Color::white();
    engine::Engine::Step(kFrame);
    EXPECT_FLOAT_EQ(raw->color.g, 0.0f);
    EXPECT_FLOAT_EQ(image->color.a, 0.5f);
    engine::Engine::Reset();
}

}  // namespace
