// The text engine: rich tags, scripts drawn by the fallback faces of the default font (the Debian
// DejaVu and Noto fonts the set-up installs), characters no face has, and best fit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"

namespace {

using namespace engine;

TextImage Draw(std::string_view text, float size = 40, std::shared_ptr<Font> font = nullptr) {
    TextSettings s;
    s.text = text;
    s.font = std::move(font);
    s.fontSize = size;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    return TextLayout::Render(s);
}

int Ink(const TextImage& image) {
    int n = 0;
    for (int y = 0; y < image.pixels.height(); ++y)
        for (int x = 0; x < image.pixels.width(); ++x) n += pixel::A(image.pixels.At(x, y)) > 128;
    return n;
}

// Rows of the image that hold ink.
int InkRows(const TextImage& image) {
    int rows = 0;
    for (int y = 0; y < image.pixels.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.pixels.width() && !ink; ++x) ink = pixel::A(image.pixels.At(x, y)) > 128;
        rows += ink;
    }
    return rows;
}

bool SamePicture(const TextImage& a, const TextImage& b) {
    if (a.pixels.width() != b.pixels.width() || a.pixels.height() != b.pixels.height()) return false;
    for (int y = 0; y < a.pixels.height(); ++y)
        for (int x = 0; x < a.pixels.width(); ++x)
            if (a.pixels.At(x, y) != b.pixels.At(x, y)) return false;
    return true;
}

TEST(RichTextTest, TagsSplitTheTextIntoStyledRuns) {
    struct Case {
        const char* text;
        std::vector<std::string> runs;  // text|b|size|#rrggbb ("-" for no colour)
    };
    auto show = [](const TextRun& r) {
        char colour[8] = "-";
        if (r.hasColor) std::snprintf(colour, sizeof colour, "%02x%02x%02x", r.color.r, r.color.g, r.color.b);
        return r.text + "|" + (r.bold ? "b" : "") + "|" + std::to_string(static_cast<int>(r.size)) + "|" + colour;
    };
    const Case cases[] = {
        {"plain", {"plain||0|-"}},
        {"a<b>b</b>c", {"a||0|-", "b|b|0|-", "c||0|-"}},
        {"<color=#FF0000>red <size=50>big</size></color>", {"red ||0|ff0000", "big||50|ff0000"}},
        {"<color=yellow>x</color>", {"x||0|ffff00"}},
        {"<b>open to the end", {"open to the end|b|0|-"}},
        {"<u>kept</u> </b> <size=abc>", {"<u>kept</u> </b> <size=abc>||0|-"}},
        {"1 < 2 > 0", {"1 < 2 > 0||0|-"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const TextRun& r : RichText::Parse(c.text, true))
            if (!r.text.empty()) got.push_back(show(r));
        EXPECT_EQ(got, c.runs) << c.text;
    }
    EXPECT_EQ(RichText::StripTags("<b>Lv.</b><color=#00ff00>12</color>"), "Lv.12");
    EXPECT_EQ(RichText::Parse("<b>x</b>", false).front().text, "<b>x</b>");
}

TEST(TextRenderTest, SizeAndBoldTagsChangeTheInk) {
    const int plain = InkRows(Draw("H"));
    EXPECT_GT(plain, 20);
    EXPECT_GT(InkRows(Draw("<size=80>H</size>")), plain * 3 / 2);
    EXPECT_GT(Ink(Draw("<b>HHH</b>")), Ink(Draw("HHH")) * 11 / 10);
    // A colour tag colours its run only.
    const TextImage two = Draw("<color=#FF0000>I</color>I");
    int red = 0, white = 0;
    for (int y = 0; y < two.pixels.height(); ++y)
        for (int x = 0; x < two.pixels.width(); ++x) {
            const std::uint32_t p = two.pixels.At(x, y);
            if (pixel::A(p) < 250) continue;
            red += pixel::R(p) > 200 && pixel::G(p) < 50;
            white += pixel::R(p) > 200 && pixel::G(p) > 200;
        }
    EXPECT_GT(red, 20);
    EXPECT_GT(white, 20);
}

TEST(TextRenderTest, OtherScriptsAreDrawnByTheFallbackFaces) {
    auto latinOnly = Font::Create("LatinOnly", {{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0}});
    ASSERT_FALSE(latinOnly->regular().empty());
    ASSERT_GT(Font::Default()->regular().size(), 2u) << "the Noto fonts are missing";
    // Pairs of different characters of a script the first face lacks: without fallback both are the
    // same missing-glyph box; with the default font they are real, different glyphs.
    struct Case {
        const char* script;
        const char* a;
        const char* b;
    };
    const Case cases[] = {
        {"Chinese", "\xE4\xBD\xA0", "\xE5\xA5\xBD"},        // 你 好
        {"Japanese kana", "\xE3\x81\x82", "\xE3\x82\xAB"},  // あ カ
        {"Korean", "\xED\x95\x9C", "\xEA\xB8\x80"},          // 한 글
        {"Thai", "\xE0\xB8\x81", "\xE0\xB8\x82"},            // ก ข
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const TextImage boxA = Draw(c.a, 40, latinOnly), boxB = Draw(c.b, 40, latinOnly);
        EXPECT_TRUE(SamePicture(boxA, boxB));
        const TextImage a = Draw(c.a), b = Draw(c.b);
        EXPECT_GT(Ink(a), 20);
        EXPECT_FALSE(SamePicture(a, b));
        EXPECT_FALSE(SamePicture(a, boxA));
    }
    // Mixed scripts in one line, rich tags around CJK, and a character no face has (a private-use
    // code point): all drawn, the unknown one as the missing-glyph box.
    const TextImage mixed = Draw("Lv.3 <color=#ff0>\xE5\x85\xB3\xE5\x8D\xA1</color> \xEE\x80\x80 \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7");
    EXPECT_GT(Ink(mixed), Ink(Draw("Lv.3")) * 2);
    EXPECT_GT(Ink(Draw("\xEE\x80\x80")), 10);
}

TEST(TextRenderTest, BrokenTextAndEmptyFontsDrawSafely) {
    // Cut and invalid UTF-8 sequences become replacement characters.
    EXPECT_GT(Ink(Draw("ok \xE4\xBD \xFF\xFE end \xF0\x9F")), Ink(Draw("ok  end ")));
    EXPECT_TRUE(Draw("").pixels.empty());
    // A font without faces (every file missing) says so once and draws nothing.
    std::vector<std::string> errors;
    Log::SetSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    auto none = Font::Create("Gone", {{"/nonexistent/font.ttf", 0}});
    EXPECT_TRUE(Draw("text", 40, none).pixels.empty());
    Log::SetSink({});
    EXPECT_EQ(errors.size(), 1u);
    // Absurd sizes are bounded.
    EXPECT_FALSE(Draw("x", 1e9f).pixels.empty());
    EXPECT_FALSE(Draw("x", -3).pixels.empty());
}

TEST(TextRenderTest, BestFitShrinksTheTextIntoItsBox) {
    TextSettings s;
    const std::string text = "A long line of words that must wrap in a narrow box";
    s.text = text;
    s.width = 200;
    s.height = 120;
    s.bestFit = true;
    s.minSize = 10;
    s.maxSize = 60;
    const TextImage fit = TextLayout::Render(s);
    EXPECT_LT(fit.fontSizeUsed, 60);
    EXPECT_GE(fit.fontSizeUsed, 10);
    EXPECT_LE(fit.textHeight, 120.5f);
    EXPECT_LE(fit.textWidth, 200.5f);
    // One size larger would not fit.
    s.bestFit = false;
    s.fontSize = static_cast<float>(fit.fontSizeUsed + 1);
    s.verticalOverflow = VerticalWrapMode::Overflow;
    const TextImage bigger = TextLayout::Render(s);
    EXPECT_TRUE(bigger.textHeight > 120.5f || bigger.textWidth > 200.5f);
    // A short text keeps the largest size.
    s.bestFit = true;
    s.text = "Hi";
    EXPECT_EQ(TextLayout::Render(s).fontSizeUsed, 60);
}

}  // namespace
