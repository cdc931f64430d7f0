// Template readers of cameras, canvases and filled images, and built-in templates whose sprites
// are built-in pictures.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/Assets.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageMaterial.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/support/TempDir.h"

namespace {

using namespace engine;

// Shared base of the template tests. It starts each test with a reset engine and keeps logged
// errors in a list, because the readers report bad fields through the log and still return a built
// tree; a test must look at both the tree and errors.
struct TemplateReaders : ::testing::Test {
    void SetUp() override {
        Engine::Reset();
        // The sink captures this, so it must be taken down before the fixture dies. Lines of other
        // levels than Error are dropped.
        Log::SetSink([this](LogLevel level, const std::string& line) {
            if (level == LogLevel::Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        // Reset runs while the sink is still in place, so errors it logs still go to a live list.
        Engine::Reset();
        Log::SetSink({});
    }
    bool ErrorMentions(const std::string& text) const {
        for (const auto& line : errors)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // A failed build is recorded with its reason but does not stop the test, as EXPECT lets the
    // function go on and return null; it is up to the caller to assert before following the
    // pointer.
    static GameObject* Build(const char* json) {
        std::string error;
        GameObject* root = ObjectTemplates::Build(std::string_view(json), nullptr, TemplateContext{"test", {}}, &error);
        EXPECT_TRUE(root) << error;
        return root;
    }
    std::vector<std::string> errors;
};

TEST_F(TemplateReaders, CamerasCanvasesAndScalersTakeTheirFields) {
    GameObject* root = Build(R"({"name": "Boot", "children": [
        {"name": "UICamera", "components": [{"type": "Camera", "orthographicSize": 9.6, "depth": 3,
          "cullingMask": 32, "clearFlags": "Depth", "backgroundColor": [0.1, 0.2, 0.3, 1],
          "rect": [0, 0.25, 1, 0.5], "nearClipPlane": -10, "farClipPlane": 10}]},
        {"name": "UI", "rect": {}, "components": [
          {"type": "Canvas", "renderMode": "ScreenSpaceCamera", "worldCamera": "UICamera",
           "planeDistance": 50, "sortingOrder": 4},
          {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
           "screenMatchMode": "Expand", "matchWidthOrHeight": 1}]}]})");
    ASSERT_TRUE(root);
    auto* cam = root->transform()->Find("UICamera")->gameObject()->GetComponent<Camera>();
    ASSERT_TRUE(cam);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 9.6f);
    EXPECT_FLOAT_EQ(cam->depth, 3);
    EXPECT_EQ(cam->cullingMask, 32);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::Depth);
    EXPECT_FLOAT_EQ(cam->backgroundColor.b, 0.3f);
    EXPECT_FLOAT_EQ(cam->rect.y, 0.25f);
    EXPECT_FLOAT_EQ(cam->rect.height, 0.5f);
    // A plane behind the camera is taken as written, with no clamp to zero.
    EXPECT_FLOAT_EQ(cam->nearClipPlane, -10);

    GameObject* ui = root->transform()->Find("UI")->gameObject();
    auto* canvas = ui->GetComponent<Canvas>();
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->renderMode, RenderMode::ScreenSpaceCamera);
    // worldCamera is a name in the template and ends as a link to the very component built from
    // the sibling object.
    EXPECT_EQ(canvas->worldCamera.get(), cam);
    EXPECT_FLOAT_EQ(canvas->planeDistance, 50);
    EXPECT_EQ(canvas->sortingOrder, 4);
    auto* scaler = ui->GetComponent<CanvasScaler>();
    ASSERT_TRUE(scaler);
    EXPECT_EQ(scaler->screenMatchMode, CanvasScaler::ScreenMatchMode::Expand);
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 1);
    EXPECT_EQ(scaler->referenceResolution.y, 1920);
    // The streamed message is evaluated only when the check fails, and then the list has a first
    // line to show.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(TemplateReaders, ACanvasPrefersTheNamedCameraOfItsOwnTree) {
    GameObject* other = GameObject::Create("Elsewhere");
    // A camera of the same name, made first, that a search by name across the whole scene could
    // find. Its depth is not set, so the depth of 7 checked below shows that the canvas took the
    // camera of its own tree.
    GameObject::Create("UICamera", other->transform())->AddComponent<Camera>();
    GameObject* root = Build(R"({"name": "Boot", "children": [
        {"name": "UICamera", "components": [{"type": "Camera", "depth": 7}]},
        {"name": "UI", "rect": {}, "components": [{"type": "Canvas", "renderMode": "ScreenSpaceCamera",
                                                   "worldCamera": "UICamera"}]}]})");
    auto* canvas = root->GetComponentInChildren<Canvas>();
    ASSERT_TRUE(canvas && canvas->worldCamera);
    EXPECT_FLOAT_EQ(canvas->worldCamera->depth, 7);
}

TEST_F(TemplateReaders, AScrollViewFindsItsScrollBarsAndABarItsHandle) {
    // Bar is a full set of valid values; Nowhere, the size 3 and Missing are three separate
    // mistakes in the same template, so the test also shows that one bad field does not stop the
    // others from being read.
    GameObject* root = Build(R"({"name": "View", "rect": {"sizeDelta": [400, 200]}, "components": [
        {"type": "ScrollRect", "content": "Content", "horizontalScrollbar": "Bar", "verticalScrollbar": "Nowhere"}],
      "children": [
        {"name": "Content", "rect": {"sizeDelta": [1200, 200]}},
        {"name": "Bar", "rect": {"sizeDelta": [400, 20]}, "components": [
          {"type": "Scrollbar", "direction": "RightToLeft", "value": 0.25, "size": 0.5, "handleRect": "Area/Handle"}],
         "children": [{"name": "Area", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                       "children": [{"name": "Handle", "rect": {}}]}]},
        {"name": "Loose", "rect": {}, "components": [{"type": "Scrollbar", "size": 3, "handleRect": "Missing"}]}]})");
    ASSERT_TRUE(root);
    auto* scroll = root->GetComponent<ScrollRect>();
    auto* bar = root->transform()->Find("Bar")->gameObject()->GetComponent<Scrollbar>();
    ASSERT_TRUE(scroll && bar);
    EXPECT_EQ(scroll->horizontalScrollbar.get(), bar);
    EXPECT_FALSE(scroll->verticalScrollbar);
    EXPECT_EQ(bar->direction, Scrollbar::Direction::RightToLeft);
    EXPECT_FLOAT_EQ(bar->value(), 0.25f);
    EXPECT_FLOAT_EQ(bar->size(), 0.5f);
    ASSERT_TRUE(bar->handleRect);
    // handleRect is a path below the bar itself, so Area/Handle goes through a child to a
    // grandchild.
    EXPECT_EQ(bar->handleRect->gameObject()->name(), "Handle");
    // Right to left at a quarter: the handle's half of the bar starts at three eighths.
    EXPECT_FLOAT_EQ(bar->handleRect->anchorMin.x, 0.375f);
    // With size 0.5 the handle can travel 0.5 of the bar. RightToLeft turns the value round: (1 -
    // 0.25) * 0.5 = 0.375 for the start, and 0.375 + 0.5 = 0.875 for the end. Left to right it
    // would start at 0.125.
    EXPECT_FLOAT_EQ(bar->handleRect->anchorMax.x, 0.875f);
    // A bar path that names no bar, a size outside 0..1 and a missing handle are each one line.
    EXPECT_TRUE(ErrorMentions("verticalScrollbar Nowhere"));
    EXPECT_TRUE(ErrorMentions("size of the scroll bar on Loose"));
    EXPECT_TRUE(ErrorMentions("handleRect Missing"));
    auto* loose = root->transform()->Find("Loose")->gameObject()->GetComponent<Scrollbar>();
    // The size of 3 is logged and brought back to the nearest end of the range.
    EXPECT_FLOAT_EQ(loose->size(), 1.0f);
}

TEST_F(TemplateReaders, ASliderFillsTheImageItNamesAndRefusesAValueOutsideZeroToOne) {
    GameObject* root = Build(R"({"name": "Panel", "rect": {}, "children": [
        {"name": "Slider", "rect": {"sizeDelta": [400, 20]}, "components": [
          {"type": "Slider", "value": 0.6, "fillRect": "Fill Area/Fill"}],
         "children": [{"name": "Fill Area", "rect": {}, "children": [
           {"name": "Fill", "rect": {}, "components": [{"type": "Image"}]}]}]},
        {"name": "Loose", "rect": {}, "components": [{"type": "Slider", "value": 1.5, "fillRect": "Missing"}]}]})");
    ASSERT_TRUE(root);
    auto* slider = root->transform()->Find("Slider")->gameObject()->GetComponent<Slider>();
    ASSERT_TRUE(slider && slider->fillRect);
    EXPECT_EQ(slider->fillRect->gameObject()->name(), "Fill");
    // The template gives Fill no imageType; linking it to the slider is what makes it a filled
    // image, so that fillAmount can show the value.
    EXPECT_EQ(slider->fillRect->type, ImageType::Filled);
    EXPECT_FLOAT_EQ(slider->fillRect->fillAmount, 0.6f);
    auto* loose = root->transform()->Find("Loose")->gameObject()->GetComponent<Slider>();
    ASSERT_TRUE(loose);
    // 1.5 is logged and pulled back to 1, and the slider itself stays.
    EXPECT_FLOAT_EQ(loose->value(), 1.0f);
    EXPECT_FALSE(loose->fillRect);
    EXPECT_TRUE(ErrorMentions("value of the slider on Loose"));
    EXPECT_TRUE(ErrorMentions("fillRect Missing"));
}

TEST_F(TemplateReaders, ARecyclingListFindsItsCellAndScrollViewAndACopyKeepsItsOwn) {
    // The list refers to its cell and scroll view by path from its own object. Bad sits in the
    // same tree with three wrong fields: two paths to nothing and a padding that is a number
    // instead of an object.
    GameObject* root = Build(R"({"name": "List", "rect": {"sizeDelta": [400, 400]}, "components": [
        {"type": "RecyclingListView", "cellTemplate": "View/Content/Cell", "scrollRect": "View", "spacing": 12,
         "padding": {"top": 8, "bottom": 4}}],
      "children": [
        {"name": "View", "rect": {"sizeDelta": [400, 400]}, "components": [{"type": "ScrollRect", "content": "Content"}],
         "children": [{"name": "Content", "rect": {"sizeDelta": [400, 0]},
                       "children": [{"name": "Cell", "rect": {"sizeDelta": [400, 90]}}]}]},
        {"name": "Bad", "rect": {}, "components": [
          {"type": "RecyclingListView", "cellTemplate": "Nowhere", "scrollRect": "Missing", "padding": 3}]}]})");
    ASSERT_TRUE(root);
    auto* list = root->GetComponent<RecyclingListView>();
    ASSERT_TRUE(list);
    GameObject* cell = root->transform()->Find("View/Content/Cell")->gameObject();
    EXPECT_EQ(list->cellTemplate.get(), cell);
    // Building the list switches the cell off, though the template does not say so; it serves as
    // the pattern for rows and must not show as one.
    EXPECT_FALSE(cell->activeSelf()) << "the template is kept out of sight";
    EXPECT_EQ(list->scrollRect.get(), root->transform()->Find("View")->gameObject()->GetComponent<ScrollRect>());
    EXPECT_FLOAT_EQ(list->spacing, 12.0f);
    EXPECT_EQ(list->padding.top, 8);
    EXPECT_EQ(list->padding.bottom, 4);
    EXPECT_TRUE(ErrorMentions("cellTemplate Nowhere"));
    EXPECT_TRUE(ErrorMentions("scrollRect Missing"));
    EXPECT_TRUE(ErrorMentions("padding of the recycling list on Bad"));
    // A window made from the template fills its own content from its own cell.
    GameObject* copy = GameObject::Instantiate(root);
    // Instantiate must point the copied list at the copied cell and scroll view. Links left on the
    // original would make the copy build its rows inside the original's content.
    auto* copied = copy->GetComponent<RecyclingListView>();
    GameObject* copiedCell = copy->transform()->Find("View/Content/Cell")->gameObject();
    EXPECT_EQ(copied->cellTemplate.get(), copiedCell);
    EXPECT_EQ(copied->scrollRect.get(), copy->transform()->Find("View")->gameObject()->GetComponent<ScrollRect>());
    std::vector<int> rows;
    // Runs when a row is filled, and rows records the order. The parent check shows that a row
    // lands in the copy's own content object.
    copied->onFillCell = [&](Transform* c, int row) {
        rows.push_back(row);
        EXPECT_EQ(c->parent(), copiedCell->transform()->parent());
    };
    copied->SetTotalCount(3);
    copied->RefillCells(0);
    // Three rows need 8 + 3 * 90 + 2 * 12 + 4 = 306 of the 400 high view, so they fit without
    // recycling and each is filled once, in order.
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 2}));
    // Top padding plus two steps of cell height and spacing: 8 + 2 * 102 = 212.
    EXPECT_FLOAT_EQ(copied->RowTop(2), 8.0f + 2 * (90.0f + 12.0f));
}

TEST_F(TemplateReaders, FilledImagesAndBadNamesOfValues) {
    // Odd collects wrong values for three component types: unknown names, a number where a name
    // belongs, and a camera that does not exist.
    GameObject* root = Build(R"({"name": "Bar", "rect": {}, "children": [
        {"name": "Progress", "rect": {}, "components": [{"type": "Image", "imageType": "Filled",
          "fillMethod": "Vertical", "fillOrigin": 1, "fillAmount": 0.4}]},
        {"name": "Clock", "rect": {}, "components": [{"type": "Image", "imageType": "Filled",
          "fillMethod": "Radial360", "fillOrigin": 2, "fillClockwise": false}]},
        {"name": "Caption", "rect": {}, "components": [{"type": "Text", "text": "x2", "gradient": true,
          "gradientTop": [1, 0.8, 0], "gradientBottom": [1, 0.2, 0, 0.5]}]},
        {"name": "Odd", "rect": {}, "components": [{"type": "Image", "imageType": "Stretched",
          "fillMethod": 3}, {"type": "Camera", "clearFlags": "Skybox"},
          {"type": "Canvas", "renderMode": "ScreenSpaceCamera", "worldCamera": "NoSuchCamera"}]}]})");
    ASSERT_TRUE(root);
    auto* progress = root->transform()->Find("Progress")->gameObject()->GetComponent<Image>();
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->type, ImageType::Filled);
    EXPECT_EQ(progress->fillMethod, FillMethod::Vertical);
    EXPECT_EQ(progress->fillOrigin, 1);
    EXPECT_FLOAT_EQ(progress->fillAmount, 0.4f);
    // Not in the template, so this is the default; Clock shows it can be turned off.
    EXPECT_TRUE(progress->fillClockwise);
    auto* clock = root->transform()->Find("Clock")->gameObject()->GetComponent<Image>();
    EXPECT_EQ(clock->fillMethod, FillMethod::Radial360);
    EXPECT_FALSE(clock->fillClockwise);
    auto* caption = root->transform()->Find("Caption")->gameObject()->GetComponent<Text>();
    ASSERT_TRUE(caption);
    EXPECT_TRUE(caption->gradient.enabled);
    EXPECT_FLOAT_EQ(caption->gradient.top.g, 0.8f);
    EXPECT_FLOAT_EQ(caption->gradient.bottom.a, 0.5f);

    // Unknown names keep the defaults, one error line each; the component itself stays.
    GameObject* odd = root->transform()->Find("Odd")->gameObject();
    EXPECT_EQ(odd->GetComponent<Image>()->type, ImageType::Simple);
    // The field was the number 3; numbers are not taken as enum positions.
    EXPECT_EQ(odd->GetComponent<Image>()->fillMethod, FillMethod::Horizontal);
    EXPECT_EQ(odd->GetComponent<Camera>()->clearFlags, CameraClearFlags::SolidColor);
    // The Camera on this same object is no substitute, since its name is not NoSuchCamera.
    EXPECT_FALSE(odd->GetComponent<Canvas>()->worldCamera);
    EXPECT_TRUE(ErrorMentions("field imageType is not one of its names"));
    EXPECT_TRUE(ErrorMentions("field fillMethod is not one of its names"));
    EXPECT_TRUE(ErrorMentions("field clearFlags is not one of its names"));
    EXPECT_TRUE(ErrorMentions("camera NoSuchCamera for the canvas on Odd is not built"));
}

// A size fitter takes its two fits by name; a bad name keeps Unconstrained and is logged.
TEST_F(TemplateReaders, ASizeFitterTakesItsFitsByName) {
    GameObject* root = Build(R"({"name": "List", "rect": {}, "children": [
        {"name": "Content", "rect": {}, "components": [{"type": "VerticalLayoutGroup"},
          {"type": "ContentSizeFitter", "verticalFit": "PreferredSize", "horizontalFit": "MinSize"}]},
        {"name": "Odd", "rect": {}, "components": [{"type": "ContentSizeFitter", "verticalFit": "Biggest"}]}]})");
    ASSERT_TRUE(root);
    auto* fitter = root->transform()->Find("Content")->gameObject()->GetComponent<ContentSizeFitter>();
    ASSERT_TRUE(fitter);
    EXPECT_EQ(fitter->verticalFit, ContentSizeFitter::FitMode::PreferredSize);
    EXPECT_EQ(fitter->horizontalFit, ContentSizeFitter::FitMode::MinSize);
    auto* odd = root->transform()->Find("Odd")->gameObject()->GetComponent<ContentSizeFitter>();
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->verticalFit, ContentSizeFitter::FitMode::Unconstrained);
    EXPECT_TRUE(ErrorMentions("field verticalFit is not one of its names"));
}

// An image material is grey exactly when its "grey" property is true; anything else there is
// logged and leaves the picture as it is.
TEST_F(TemplateReaders, AnImageMaterialIsGreyByItsProperty) {
    struct Case {
        const char* json;
        bool grey;
        // Whether the case must leave an error line. A missing property is normal and stays
        // silent; one of the wrong type does not.
        bool logged;
    };
    const Case cases[] = {
        {R"({"name": "greyed", "properties": {"grey": true}})", true, false},
        {R"({"properties": {"grey": false}})", false, false},
        {R"({"properties": {}})", false, false},
        {R"({"properties": {"grey": 1}})", false, true},
    };
    for (const Case& c : cases) {
        // The fixture's list spans the whole loop, so old lines must go before a case is judged by
        // whether the list is empty.
        errors.clear();
        auto material = Material::FromJson("fallback", c.json);
        ASSERT_TRUE(material) << c.json;
        auto look = material->AsImageMaterial();
        ASSERT_TRUE(look);
        EXPECT_EQ(look->grey, c.grey) << c.json;
        EXPECT_EQ(!errors.empty(), c.logged) << c.json;
        EXPECT_EQ(look->name, material->name());
    }
}

// A font material's shadow: its colour and its [x, y] offset; malformed values keep no shadow.
TEST(FontMaterialTest, ShadowComesFromTheMaterialsProperties) {
    struct Case {
        const char* json;
        Color color;
        float x, y;
    };
    // The bad cases cover a colour that is text, an offset with one number and an offset whose
    // first item is text. In the last one the valid 1 is dropped too: the offset is taken whole or
    // not at all.
    const Case cases[] = {
        {R"({"properties": {"shadowColor": [0.1, 0.2, 0.6, 0.8], "shadowOffset": [2, -3]}})", {0.1f, 0.2f, 0.6f, 0.8f}, 2, -3},
        {R"({"properties": {"outlineWidth": 0.1}})", {0, 0, 0, 0}, 0, 0},
        {R"({"properties": {"shadowColor": "blue", "shadowOffset": [1]}})", {0, 0, 0, 0}, 0, 0},
        {R"({"properties": {"shadowOffset": ["a", 1]}})", {0, 0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        auto material = Material::FromJson("Font_Normal-shadow_blue", c.json);
        ASSERT_TRUE(material) << c.json;
        auto look = material->AsFontMaterial();
        ASSERT_TRUE(look);
        EXPECT_EQ(look->shadowColor, c.color) << c.json;
        EXPECT_FLOAT_EQ(look->shadowOffsetX, c.x) << c.json;
        EXPECT_FLOAT_EQ(look->shadowOffsetY, c.y) << c.json;
    }
}

// A font material's outline; properties that are missing or malformed keep the bare look.
TEST(FontMaterialTest, OutlineComesFromTheMaterialsProperties) {
    struct Case {
        const char* json;
        Color outline;
        float width;
    };
    // Three numbers are a colour with alpha 1, as in the first case, and four set the alpha as
    // well. Two numbers are refused and leave black. Numbers outside 0 to 1 are clamped, so [3,
    // -1, 0.5] becomes [1, 0, 0.5], while a width of -3 ends as 0.
    const Case cases[] = {
        {R"({"properties": {"outlineColor": [0.1, 0.2, 0.9], "outlineWidth": 0.12}})", {0.1f, 0.2f, 0.9f, 1.0f}, 0.12f},
        {R"({"properties": {"outlineColor": [0, 1, 0, 0.5]}})", {0.0f, 1.0f, 0.0f, 0.5f}, 0.0f},
        {R"({"properties": {}})", Color::black(), 0.0f},
        {R"({"properties": {"outlineColor": "blue", "outlineWidth": -3}})", Color::black(), 0.0f},
        {R"({"properties": {"outlineColor": [1, 2], "outlineWidth": "wide"}})", Color::black(), 0.0f},
        {R"({"properties": {"outlineColor": [3, -1, 0.5]}})", {1.0f, 0.0f, 0.5f, 1.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        auto material = Material::FromJson("Font_Normal-blue", c.json);
        ASSERT_TRUE(material) << c.json;
        auto look = material->AsFontMaterial();
        ASSERT_TRUE(look);
        // The JSON has no name of its own, so the first argument of FromJson is used.
        EXPECT_EQ(look->name, "Font_Normal-blue");
        EXPECT_EQ(look->outlineColor, c.outline) << c.json;
        EXPECT_FLOAT_EQ(look->outlineWidth, c.width) << c.json;
    }
}

// Adds a private pair of resource folders to the base fixture. Resources keeps its roots and its
// loaded sprites for the whole process, so the old roots are put back and the sprites dropped when
// a test ends.
struct BuiltInTemplates : TemplateReaders {
    void SetUp() override {
        TemplateReaders::SetUp();
        oldRoot = Resources::Root();
        oldGenerated = Resources::GeneratedRoot();
        Resources::SetRoot(folder.Path() / "resources");
        Resources::SetGeneratedRoot(folder.Path() / "generated");
        // Sprites loaded under the old roots could otherwise answer for the same names here.
        Resources::ClearSprites();
    }
    void TearDown() override {
        Resources::SetRoot(oldRoot);
        Resources::SetGeneratedRoot(oldGenerated);
        // Pictures from the temporary folder must not be served to later tests.
        Resources::ClearSprites();
        TemplateReaders::TearDown();
    }
    // Creates the parent folders first, since ofstream does not make them. Binary mode keeps PNG
    // bytes unchanged on platforms that translate line ends.
    void Write(const std::filesystem::path& file, const std::string& bytes) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // Builds the picture with the engine's own encoder, so no image file has to ship with the
    // tests.
    void WritePng(const std::filesystem::path& file, int w, int h, Color color) {
        auto tex = Texture2D::Create(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) tex->SetPixel(x, y, color);
        const auto bytes = tex->EncodeToPNG();
        Write(file, std::string(bytes.begin(), bytes.end()));
    }

    // gtest makes a new fixture object per test, so each test gets its own folder.
    test_support::TempDir folder{"builtin-templates"};
    std::filesystem::path oldRoot, oldGenerated;
};

TEST_F(BuiltInTemplates, SpritesComeFromBuiltInPicturesInEitherFolder) {
    // The picture is one the build generates; the template is shipped.
    WritePng(folder.Path() / "generated/boot/picture.png", 6, 4, Color(0, 0, 1, 1));
    // Sprite names have no extension and no folder root, so boot/picture must be found although it
    // lies under the generated root and the template under the other.
    Write(folder.Path() / "resources/Boot.json", R"({"name": "Boot", "rect": {}, "children": [
        {"name": "Picture", "rect": {}, "components": [{"type": "Image", "sprite": "boot/picture"}]},
        {"name": "Missing", "rect": {}, "components": [{"type": "Image", "sprite": "boot/nothing"}]}]})");

    GameObject* first = Resources::Instantiate("Boot");
    ASSERT_TRUE(first);
    auto sprite = first->transform()->Find("Picture")->gameObject()->GetComponent<Image>()->sprite;
    ASSERT_TRUE(sprite);
    // The rect covers the whole 6 by 4 picture, and 100 pixels per unit applies without being
    // asked for.
    EXPECT_FLOAT_EQ(sprite->rect().width, 6);
    EXPECT_FLOAT_EQ(sprite->rect().height, 4);
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 100);
    EXPECT_FLOAT_EQ(sprite->texture()->GetPixel(2, 2).b, 1);
    EXPECT_FALSE(first->transform()->Find("Missing")->gameObject()->GetComponent<Image>()->sprite);
    // The missing picture costs one link, not the template: its object and Image are still built.
    EXPECT_TRUE(ErrorMentions("no built-in picture \"boot/nothing\""));

    // A second copy shares the loaded picture, under the parent it is given.
    GameObject* parent = GameObject::Create("PopUp");
    GameObject* second = Resources::Instantiate("Boot", parent->transform());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->transform()->parent(), parent->transform());
    // The same sprite object, not an equal one: the second build takes it from the store that
    // ClearSprites empties.
    EXPECT_EQ(second->transform()->Find("Picture")->gameObject()->GetComponent<Image>()->sprite, sprite);
}

TEST_F(BuiltInTemplates, MissingBrokenAndEscapingResourcesAreRefused) {
    // Cut off after the name key, so it is found but cannot be parsed, which gives a different
    // message from a template that is absent.
    Write(folder.Path() / "resources/Broken.json", "{\"name\": ");
    Write(folder.Path() / "resources/NotAPicture.png", "text");
    EXPECT_FALSE(Resources::Instantiate("Nowhere"));
    EXPECT_TRUE(ErrorMentions("no built-in template \"Nowhere\""));
    EXPECT_FALSE(Resources::Instantiate("Broken"));
    EXPECT_TRUE(ErrorMentions("template \"Broken\""));
    EXPECT_FALSE(Resources::Instantiate("../resources/Broken"));
    EXPECT_FALSE(Resources::LoadSprite("NotAPicture"));
    EXPECT_TRUE(ErrorMentions("is not a readable picture"));
    EXPECT_FALSE(Resources::LoadSprite("Broken"));  // a text, not a picture
    // A refused template must leave no half-built objects behind.
    EXPECT_EQ(Engine::objectCount(), 0);
}

}  // namespace

namespace {

// A text input links its text and placeholder below it and takes its limits; a path that is not
// there is named in one error line and the field still works without it.
TEST_F(TemplateReaders, InputFieldsLinkTheirTextAndPlaceholder) {
    // Hint is listed before Text, so the links must follow the names and not the order of the
    // children.
    GameObject* root = Build(R"({"name": "Code", "rect": {}, "components": [
        {"type": "InputField", "textComponent": "Text", "placeholder": "Hint", "characterLimit": 12, "contentType": "Alphanumeric"}],
        "children": [
          {"name": "Hint", "rect": {}, "components": [{"type": "Text", "text": "code"}]},
          {"name": "Text", "rect": {}, "components": [{"type": "Text", "text": ""}]}]})");
    ASSERT_TRUE(root);
    auto* field = root->GetComponent<InputField>();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->characterLimit, 12);
    EXPECT_EQ(field->contentType, InputField::ContentType::Alphanumeric);
    ASSERT_TRUE(field->textComponent);
    EXPECT_EQ(field->textComponent->gameObject()->name(), "Text");
    ASSERT_TRUE(field->placeholder);
    EXPECT_EQ(field->placeholder->gameObject()->name(), "Hint");
    // Alphanumeric drops the hyphen and keeps the rest; the five characters left are within the
    // limit of 12.
    field->SetText("abc-12");
    EXPECT_EQ(field->text(), "abc12");
    EXPECT_TRUE(errors.empty());

    GameObject* lost = Build(R"({"name": "Lost", "rect": {}, "components": [{"type": "InputField", "textComponent": "Nope"}]})");
    ASSERT_TRUE(lost);
    ASSERT_TRUE(lost->GetComponent<InputField>());
    EXPECT_FALSE(lost->GetComponent<InputField>()->textComponent);
    // The message picks an empty text when there is no line, because front() on an empty vector is
    // undefined.
    EXPECT_TRUE(ErrorMentions("textComponent Nope")) << (errors.empty() ? "" : errors.front());
}

}  // namespace

namespace {

// Toggles take their first value, show their graphic only while on and join the group they
// name, whether it holds them or sits beside them; a missing graphic or group is one error line
// each and the toggle still switches.
TEST_F(TemplateReaders, TogglesLinkTheirGraphicAndGroup) {
    // Four toggles: A and B inside the group, Side beside it, and Lost with two links to nothing.
    // The graphic is looked up below the toggle that names it, so A and B can both call theirs
    // Check.
    GameObject* root = Build(R"({"name": "Page", "rect": {}, "children": [
        {"name": "Tabs", "rect": {}, "components": [{"type": "ToggleGroup"}], "children": [
          {"name": "A", "rect": {}, "components": [{"type": "Toggle", "isOn": true, "graphic": "Check", "group": "Tabs"}],
           "children": [{"name": "Check", "rect": {}, "components": [{"type": "Image"}]}]},
          {"name": "B", "rect": {}, "components": [{"type": "Toggle", "isOn": false, "graphic": "Check", "group": "Tabs"}],
           "children": [{"name": "Check", "rect": {}, "components": [{"type": "Image"}]}]}]},
        {"name": "Side", "rect": {}, "components": [{"type": "Toggle", "isOn": false, "interactable": false, "group": "Tabs"}]},
        {"name": "Lost", "rect": {}, "components": [{"type": "Toggle", "graphic": "Nope", "group": "Nowhere"}]}]})");
    ASSERT_TRUE(root);
    auto toggle = [&](const char* path) { return root->transform()->Find(path)->gameObject()->GetComponent<Toggle>(); };
    Toggle* a = toggle("Tabs/A");
    Toggle* b = toggle("Tabs/B");
    Toggle* side = toggle("Side");
    ASSERT_TRUE(a && b && side);
    auto* group = root->transform()->Find("Tabs")->gameObject()->GetComponent<ToggleGroup>();
    EXPECT_EQ(a->group.get(), group);
    EXPECT_EQ(b->group.get(), group);
    EXPECT_EQ(side->group.get(), group) << "a group beside the toggle";
    EXPECT_FALSE(side->interactable);
    ASSERT_TRUE(a->graphic && b->graphic);
    EXPECT_TRUE(a->isOn());
    EXPECT_TRUE(a->graphic->enabled());
    EXPECT_FALSE(b->isOn());
    EXPECT_FALSE(b->graphic->enabled()) << "an off toggle hides its graphic from the start";

    int changes = 0;
    // Added after the build, so values set while building are not counted.
    b->onValueChanged.AddListener([&](bool) { ++changes; });
    // Turning B on makes the group turn A off. B's own listener hears one change, and A's graphic
    // follows A's new state.
    b->SetIsOn(true);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(a->isOn()) << "the group keeps one on";
    EXPECT_FALSE(a->graphic->enabled());
    EXPECT_TRUE(b->graphic->enabled());
    // Exactly two lines: the fields of the other three toggles are right, and Lost adds one line
    // per missing link.
    EXPECT_TRUE(errors.size() == 2u && ErrorMentions("graphic Nope") && ErrorMentions("group Nowhere"))
        << errors.size() << (errors.empty() ? "" : errors.front());
    Toggle* lost = toggle("Lost");
    ASSERT_TRUE(lost);
    // Without a group, nothing holds the last toggle on, and the missing graphic must not get in
    // the way of switching.
    lost->SetIsOn(false);
    EXPECT_FALSE(lost->isOn());
}

}  // namespace
