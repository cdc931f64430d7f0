// The web image loader against a local picture server: the load into a UI image and into a
// sprite renderer with its fade, the MD5-named cache file, one download shared by two loaders,
// the uncached mode, a cache hit without a request, and every failure through the error path.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "account/WebImage.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequests.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;
// The scene time of one step. Fades and delays given in seconds turn into frame counts through it:
// 0.5 s is 30 frames.
constexpr float kFrame = 1.0f / 60.0f;

// A picture of one colour, so the size alone tells pictures apart. The cache test encodes it a
// second time and compares the bytes, so equal sizes have to give equal bytes.
std::string PngBytes(int width, int height) {
    auto texture = engine::Texture2D::Create(width, height);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) texture->SetPixel(x, y, engine::Color(0.2f, 0.6f, 0.9f, 1.0f));
    const auto png = texture->EncodeToPNG();
    return std::string(png.begin(), png.end());
}

// Gives each test an empty scene, its own data folder and a local server with one picture of 6 by
// 4. The engine settings, the log sink and the table of running loads are shared by the whole
// process, so both SetUp and TearDown take care of them.
class WebImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        // This static table is how loaders of one address find each other. An entry left by an
        // earlier test would make a new loader of that address wait for a download that no longer
        // runs.
        WebImage::underProcessWebRenderes.clear();
        savedDataDir = engine::EngineSettings::Current().dataDir;
        // The picture cache lies in a "WebRender" folder below the data folder, so this keeps the
        // tests away from real cached files.
        engine::EngineSettings::Edit().dataDir = dir.Path();
        // The sink holds this fixture's pointer, so TearDown has to remove it before the fixture
        // is gone.
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            lines.push_back(line);
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
        server.Handle("GET", "/pic.png", {200, {{"Content-Type", "image/png"}}, PngBytes(6, 4)});
    }
    void TearDown() override {
        // The requests are ended before the scene is reset, so no late answer reaches a destroyed
        // loader. The sink goes last, which lets lines logged during the teardown still find the
        // vectors.
        engine::WebRequests::Shutdown();
        engine::Engine::Reset();
        WebImage::underProcessWebRenderes.clear();
        engine::EngineSettings::Edit().dataDir = savedDataDir;
        engine::Log::SetSink({});
    }

    // One frame: finished web requests are delivered, then the scene and its routines step.
    void Frame() {
        // Waits up to 5 ms of real time for the network, while the scene below always moves by
        // 1/60 s. Fades are therefore counted in frames and do not depend on the speed of the
        // machine.
        engine::WebRequests::WaitForResult(5ms);
        engine::WebRequests::Pump();
        engine::Engine::Step(kFrame);
    }
    // The condition is asked before the first frame, so a load that ended inside start() passes
    // without one. The limit of 600 frames is 10 s of scene time and keeps a stuck load from
    // hanging the test.
    bool FramesUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit && !done(); ++i) Frame();
        return done();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    engine::Image* MakeImage(const std::string& name = "Head") {
        return engine::GameObject::Create(name)->AddComponent<engine::Image>();
    }
    // What a loader reported, in order.
    struct Record {
        // The loader's actions hold a reference to this record, so it has to live until the loader
        // has ended.
        std::vector<std::string> steps;
        std::vector<std::string> errorTexts;
        std::vector<int> progress;
        bool ended = false;
    };
    // Returns the loader configured but not started, so a test can still add settings or replace
    // the target with another into. The image may be null for that purpose.
    WebImage* Loader(const std::string& url, engine::Image* image, Record& r) {
        return WebImage::get()
            ->load(url)
            ->into(image)
            ->withStartAction([&r] { r.steps.push_back("start"); })
            ->withDownloadedAction([&r] { r.steps.push_back("downloaded"); })
            ->withDownloadProgressChangedAction([&r](int p) { r.progress.push_back(p); })
            ->withLoadedAction([&r] { r.steps.push_back("loaded"); })
            ->withErrorAction([&r](const std::string& e) {
                r.steps.push_back("error");
                r.errorTexts.push_back(e);
            })
            ->withEndAction([&r] {
                r.steps.push_back("end");
                r.ended = true;
            });
    }
    std::string CacheFileOf(const std::string& url) const {
        // The digest is the whole file name; no extension from the address is added.
        return (dir.Path() / "WebRender" / WebImage::CreateMD5(url)).string();
    }

    test_support::TempDir dir{"webimage-test"};
    std::filesystem::path savedDataDir;
    test_support::LocalHttpServer server;
    std::vector<std::string> lines;
    std::vector<std::string> errors;
};

TEST_F(WebImageTest, LoadsIntoAUiImageWithAFadeCachesByDigestAndGoesAwayHalfASecondAfterTheEnd) {
    const std::string url = server.Url("/pic.png");
    engine::Image* image = MakeImage();
    Record r;
    WebImage* loader = Loader(url, image, r)->setFadeTime(0.5f)->setEnableLog(true);
    // The loader destroys its own object after the end. This reference then turns empty, where a
    // plain pointer would dangle and could not be checked.
    engine::Ref<engine::GameObject> object(loader->gameObject());
    EXPECT_EQ(object->name(), "WebRender");
    loader->start();
    ASSERT_TRUE(FramesUntil([&] { return image->sprite != nullptr; }));
    EXPECT_EQ(image->sprite->rect().width, 6);
    EXPECT_EQ(image->sprite->rect().height, 4);
    // Mid-fade the alpha lies between none and full; the loaded step waits for the fade.
    Frames(10);
    // Ten frames are about 0.17 s, a third of the fade of 0.5 s.
    EXPECT_GT(image->color.a, 0.0f);
    EXPECT_LT(image->color.a, 1.0f);
    EXPECT_FALSE(r.ended);
    ASSERT_TRUE(FramesUntil([&] { return r.ended; }));
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
    EXPECT_EQ(r.steps, (std::vector<std::string>{"start", "downloaded", "loaded", "end"}));
    ASSERT_FALSE(r.progress.empty());
    EXPECT_EQ(r.progress.back(), 100);

    // The cache file is named by the upper-case MD5 of the address and holds the bytes as sent.
    const std::string digest = WebImage::CreateMD5(url);
    EXPECT_EQ(digest.size(), 32u);
    EXPECT_EQ(digest.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    std::ifstream in(CacheFileOf(url), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), PngBytes(6, 4));

    // Searched as parts of the lines, since the sink may receive more text around them. The
    // messages depend on the setEnableLog(true) above.
    for (const char* expected : {"[WebRender] Start Working.", "[WebRender] Download started.",
                                 "[WebRender] Downloading progress : 100%", "[WebRender] Start loading image.",
                                 "[WebRender] Image has been loaded.", "[WebRender] Operation has been finished."}) {
        bool seen = false;
        for (const auto& line : lines) seen = seen || line.find(expected) != std::string::npos;
        EXPECT_TRUE(seen) << expected;
    }
    // The scene object stays for 0.5 s after the end, then it is gone.
    Frames(20);
    // 20 frames are 0.33 s, still short of the 0.5 s; the next 20 make 0.67 s and pass it.
    EXPECT_TRUE(object.get());
    Frames(20);
    EXPECT_FALSE(object.get());
    EXPECT_TRUE(errors.empty());
}

TEST_F(WebImageTest, IntoASpriteRendererFadesTheMaterialColour) {
    auto* renderer = engine::GameObject::Create("Board")->AddComponent<engine::SpriteRenderer>();
    Record r;
    // The second into replaces the null image. The cast selects the overload for renderers.
    Loader(server.Url("/pic.png"), nullptr, r)->into(static_cast<engine::Renderer*>(renderer))->setFadeTime(0.3f)->start();
    ASSERT_TRUE(FramesUntil([&] { return renderer->sprite != nullptr; }));
    // The fade works on the material's alpha and leaves the renderer's own colour at full.
    EXPECT_LT(renderer->materialColor.a, 1.0f);
    EXPECT_FLOAT_EQ(renderer->color.a, 1.0f);
    ASSERT_TRUE(FramesUntil([&] { return r.ended; }));
    EXPECT_FLOAT_EQ(renderer->materialColor.a, 1.0f);
    EXPECT_EQ(renderer->sprite->rect().width, 6);
}

TEST_F(WebImageTest, TwoLoadersOfOneAddressShareOneDownload) {
    const std::string url = server.Url("/pic.png");
    engine::Image* first = MakeImage("First");
    engine::Image* second = MakeImage("Second");
    Record a, b;
    // Not cached: the first loader deletes the file at its end, which must come after the
    // second loader has read it.
    Loader(url, first, a)->setCached(false)->setFadeTime(0)->start();
    // Started before any frame has run, so the first download is still under way and this loader
    // joins it. It reports the same steps, "downloaded" included, without a request of its own.
    Loader(url, second, b)->setFadeTime(0)->start();
    ASSERT_TRUE(FramesUntil([&] { return a.ended && b.ended; }));
    EXPECT_EQ(server.RequestCount(), 1u);
    ASSERT_TRUE(first->sprite);
    ASSERT_TRUE(second->sprite);
    EXPECT_EQ(b.steps, (std::vector<std::string>{"start", "downloaded", "loaded", "end"}));
    EXPECT_TRUE(WebImage::underProcessWebRenderes.empty());
}

TEST_F(WebImageTest, UncachedDeletesTheFileSoTheNextLoaderDownloadsAgain) {
    const std::string url = server.Url("/pic.png");
    Record a, b;
    Loader(url, MakeImage(), a)->setCached(false)->setFadeTime(0)->start();
    ASSERT_TRUE(FramesUntil([&] { return a.ended; }));
    EXPECT_FALSE(std::filesystem::exists(CacheFileOf(url)));
    Loader(url, MakeImage(), b)->setFadeTime(0)->start();
    ASSERT_TRUE(FramesUntil([&] { return b.ended; }));
    // One request for each loader: the first removed its file at the end, so the second found
    // nothing in the cache. The second keeps the default caching, and its file stays.
    EXPECT_EQ(server.RequestCount(), 2u);
    EXPECT_TRUE(std::filesystem::exists(CacheFileOf(url)));
}

TEST_F(WebImageTest, ACachedAddressLoadsWithoutARequestAndFadeZeroShowsFullColourAtOnce) {
    const std::string url = server.Url("/cached.png");
    std::filesystem::create_directories(dir.Path() / "WebRender");
    // The file is placed under the name the loader will look for. The temporary stream closes at
    // the end of this statement, so the picture is complete on the disk before start() reads it.
    std::ofstream(CacheFileOf(url), std::ios::binary) << PngBytes(3, 3);
    engine::Image* image = MakeImage();
    // An alpha other than 1 shows that the loader ends at the image's own alpha and does not force
    // full opacity.
    image->color.a = 0.8f;
    Record r;
    Loader(url, image, r)->setFadeTime(0)->start();
    // The picture and its colour are there in the first step, before any frame ran.
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->rect().width, 3);
    EXPECT_FLOAT_EQ(image->color.a, 0.8f);
    // With a cached file and no fade, the whole run up to the end action happens inside start().
    EXPECT_TRUE(r.ended);
    Frames(5);
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(WebImageTest, EveryFailureGoesThroughTheErrorPathWithItsText) {
    server.Handle("GET", "/garbage.png", {200, {{"Content-Type", "image/png"}}, "no picture in here"});
    // Each row is one way to fail. The download errors give only the beginning of their text,
    // because the detail after it depends on the cause.
    const struct {
        const char* what;
        std::string url;
        bool target;
        std::string text;  // the error text, or its beginning
    } cases[] = {
        {"no address", "", true, "Url has not been set. Use 'load' funtion to set image url."},
        {"not an address", "just words", true, "Url is not correct."},
        {"a local file", "file:///etc/passwd", true, "Url is not correct."},
        {"no target", server.Url("/pic.png"), false, "Target has not been set. Use 'into' function to set target component."},
        {"missing picture", server.Url("/missing.png"), true, "Error while downloading the image : "},
        {"nothing listens", "http://127.0.0.1:" + std::to_string(test_support::ClosedLoopbackPort()) + "/p.png", true,
         "Error while downloading the image : "},
        {"undecodable bytes", server.Url("/garbage.png"), true, "Loading image file has been failed."},
    };
    auto placeholder = engine::Texture2D::Create(2, 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Image* image = MakeImage();
        Record r;
        WebImage* loader = Loader(c.url, image, r)->setErrorPlaceholder(placeholder)->setFadeTime(0);
        // The helper has already set the image as target; this takes it away again for the row
        // without one.
        if (!c.target) loader->into(static_cast<engine::Image*>(nullptr));
        loader->start();
        ASSERT_TRUE(FramesUntil([&] { return r.ended; }));
        ASSERT_EQ(r.errorTexts.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(r.errorTexts[0].rfind(c.text, 0), 0u) << r.errorTexts[0];
        // The error placeholder is shown, and the operation ends as a load would.
        if (c.target) {
            ASSERT_TRUE(image->sprite);
            EXPECT_EQ(image->sprite->texture(), placeholder);
        }
        EXPECT_EQ(r.steps.back(), "end");
        // The undecodable bytes did arrive with status 200, so here the check means that a
        // download which cannot be decoded is not kept for the next loader either.
        EXPECT_FALSE(std::filesystem::exists(CacheFileOf(c.url))) << "no cache file of a failed load";
    }
    EXPECT_TRUE(WebImage::underProcessWebRenderes.empty());
    // Nothing outside http and https was fetched; the wrong addresses sent no request.
    for (const auto& request : server.Requests()) EXPECT_NE(request.path, "/etc/passwd");
}

TEST_F(WebImageTest, AfterADownloadErrorTheAddressLoadsAgain) {
    const std::string url = server.Url("/flaky.png");
    server.Handle("GET", "/flaky.png", {500, {}, "down"});
    // Three records for three loaders: one that starts the failing download, one that joins it,
    // and one that comes after both have ended.
    Record failed, waiting, later;
    Loader(url, MakeImage(), failed)->setFadeTime(0)->start();
    // A loader waiting on that download ends with the same error instead of waiting forever.
    Loader(url, MakeImage(), waiting)->setFadeTime(0)->start();
    ASSERT_TRUE(FramesUntil([&] { return failed.ended && waiting.ended; }));
    EXPECT_EQ(failed.steps, (std::vector<std::string>{"start", "error", "end"}));
    EXPECT_EQ(waiting.errorTexts, failed.errorTexts);

    server.Handle("GET", "/flaky.png", {200, {{"Content-Type", "image/png"}}, PngBytes(2, 2)});
    engine::Image* image = MakeImage();
    Loader(url, image, later)->setFadeTime(0)->start();
    ASSERT_TRUE(FramesUntil([&] { return later.ended; }));
    EXPECT_TRUE(later.errorTexts.empty());
    ASSERT_TRUE(image->sprite);
    // The two failing loaders shared one request and the later one sent the second. The failure
    // was neither cached nor left in the table of running loads.
    EXPECT_EQ(server.RequestCount(), 2u);
}

TEST_F(WebImageTest, TheLoadingPlaceholderShowsWhileTheDownloadRuns) {
    // The delay of 200 ms keeps the download running while the placeholder is checked right after
    // start().
    server.Handle("GET", "/slow.png", {200, {{"Content-Type", "image/png"}}, PngBytes(6, 4), 200ms});
    auto loading = engine::Texture2D::Create(7, 7);
    engine::Image* image = MakeImage();
    Record r;
    Loader(server.Url("/slow.png"), image, r)->setLoadingPlaceholder(loading)->setFadeTime(0)->start();
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->texture(), loading);
    ASSERT_TRUE(FramesUntil([&] { return r.ended; }));
    EXPECT_NE(image->sprite->texture(), loading);
    EXPECT_EQ(image->sprite->rect().width, 6);
}

}  // namespace
