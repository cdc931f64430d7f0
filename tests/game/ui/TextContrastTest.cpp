// The contrast measure the screenshot tests use: the WCAG figures themselves, and on a drawn
// frame of a small window (panels in flat colours, texts over them) which texts it finds, what
// it reads behind each, how it treats an outline, and how it reports the texts under the ratio.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/game/support/TextContrast.h"

namespace {

using engine::Color;

TEST(TextContrastTest, RatiosFollowTheWcagFormula) {
    struct Case {
        Color a, b;
        double ratio;
    };
    const Case cases[] = {
        {Color::white(), Color::black(), 21.0},
        {Color::white(), Color::white(), 1.0},
        // #777777 on white, the classic grey just under the line.
        {Color::FromBytes(0x77, 0x77, 0x77), Color::white(), 4.48},
        // The pre-level window's blue caption on white.
        {{0.1372549f, 0.4627451f, 0.6666667f}, Color::white(), 4.95},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(gametest::ContrastRatio(c.a, c.b), c.ratio, 0.02);
        EXPECT_NEAR(gametest::ContrastRatio(c.b, c.a), c.ratio, 0.02) << "the order does not matter";
    }
}

class TextContrastScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::RenderSystem::SetBackend(&backend);
        root = engine::GameObject::Create<engine::RectTransform>("UI");
        root->AddComponent<engine::Canvas>()->UpdateRootRect();
        window = Node("UIPanelWindow", root->transform(), {0, 0}, {500, 700});
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::RenderSystem::SetBackend(nullptr);
    }
    static engine::GameObject* Node(const char* name, engine::Transform* parent, engine::Vector2 at, engine::Vector2 size) {
        engine::GameObject* go = engine::GameObject::Create<engine::RectTransform>(name, parent);
        auto* rt = static_cast<engine::RectTransform*>(go->transform());
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        return go;
    }
    engine::GameObject* Panel(const char* name, float y, Color colour) {
        engine::GameObject* go = Node(name, window->transform(), {0, y}, {460, 120});
        go->AddComponent<engine::Image>()->color = colour;
        return go;
    }
    engine::Text* Label(const char* name, engine::GameObject* panel, const char* text, Color colour) {
        engine::GameObject* go = Node(name, panel->transform(), {0, 0}, {420, 90});
        auto* t = go->AddComponent<engine::Text>();
        t->text = text;
        t->fontSize = 48;
        t->alignment = engine::TextAnchor::MiddleCenter;
        t->color = colour;
        return t;
    }
    static const gametest::TextContrast* Find(const std::vector<gametest::TextContrast>& all, const std::string& path) {
        for (const auto& m : all)
            if (m.path == path) return &m;
        return nullptr;
    }

    engine::HeadlessBackend backend{600, 800, true};
    engine::GameObject* root = nullptr;
    engine::GameObject* window = nullptr;
};

TEST_F(TextContrastScreenTest, FindsTheShownTextsAndReadsWhatLiesBehindThem) {
    const Color mustard{0.78f, 0.63f, 0.18f}, blue{0.1372549f, 0.4627451f, 0.6666667f}, navy{0.05f, 0.08f, 0.25f};
    Label("Collect", Panel("Mustard", 250, mustard), "Collect:", blue);
    Label("Title", Panel("Navy", 100, navy), "Level 1", Color::white());
    // Fill and outline in one family: read against its outline, the yellow on yellow still
    // stands out.
    engine::Text* outlined = Label("Outlined", Panel("Yellow", -50, {1.0f, 0.85f, 0.2f}), "Play", Color::white());
    auto material = std::make_shared<engine::FontMaterial>();
    material->outlineColor = {0.45f, 0.2f, 0.0f, 1.0f};
    material->outlineWidth = 0.08f;
    outlined->fontMaterial = material;
    // Not shown: under an inactive object, and a blank text.
    engine::GameObject* closed = Panel("Closed", -200, Color::white());
    Label("Hidden", closed, "Hidden", Color::white());
    closed->SetActive(false);
    Label("Blank", Panel("Blank", -320, navy), "  ", Color::white());
    engine::RenderSystem::RenderFrame();
    const engine::PixelBuffer before = *engine::RenderSystem::lastFrame();

    const auto measured = gametest::MeasureTextContrast();
    ASSERT_EQ(measured.size(), 3u) << gametest::ContrastFailures(measured, 100.0);
    const auto* collect = Find(measured, "UI/UIPanelWindow/Mustard/Collect");
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->window, "UIPanelWindow");
    EXPECT_GT(collect->glyphPixels, 100);
    EXPECT_NEAR(collect->ratio, gametest::ContrastRatio(blue, mustard), 0.1) << "measured against the panel behind it";
    const auto* title = Find(measured, "UI/UIPanelWindow/Navy/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_GT(title->ratio, 14.0);
    const auto* play = Find(measured, "UI/UIPanelWindow/Yellow/Outlined");
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->outlined);
    EXPECT_NEAR(play->ratio, gametest::ContrastRatio(Color::white(), material->outlineColor), 0.05);

    // Only the blue caption is reported, by window, path and ratio; the frame is left as drawn.
    const std::string report = gametest::ContrastFailures(measured);
    EXPECT_NE(report.find("UIPanelWindow: UI/UIPanelWindow/Mustard/Collect 2."), std::string::npos) << report;
    EXPECT_EQ(report.find("Title"), std::string::npos) << report;
    EXPECT_EQ(report.find("Outlined"), std::string::npos) << report;
    const engine::PixelBuffer* after = engine::RenderSystem::lastFrame();
    ASSERT_NE(after, nullptr);
    for (int y = 0; y < before.height(); y += 7)
        for (int x = 0; x < before.width(); x += 7) ASSERT_EQ(before.At(x, y), after->At(x, y)) << x << "," << y;

    // A text in the very colour of its panel draws nothing, and is reported all the same.
    Label("Invisible", Panel("Grey", -200, Color::gray()), "Gone", Color::gray());
    engine::RenderSystem::RenderFrame();
    const auto again = gametest::MeasureTextContrast();
    const auto* gone = Find(again, "UI/UIPanelWindow/Grey/Invisible");
    ASSERT_NE(gone, nullptr);
    EXPECT_LT(gone->ratio, 1.05);
}

TEST_F(TextContrastScreenTest, NothingDrawnNothingMeasured) {
    engine::RenderSystem::SetBackend(nullptr);
    EXPECT_TRUE(gametest::MeasureTextContrast().empty());
}

}  // namespace
