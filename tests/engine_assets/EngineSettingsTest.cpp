// What the engine takes from the program's settings: fonts read from memory, and the folders it
// reads and writes only where the settings put them.

#include <gtest/gtest.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/BundleCache.h"
#include "engine/assets/PackagedBundles.h"
#include "engine/assets/Resources.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "tests/support/TempDir.h"

namespace {

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool IsEmptyFolder(const std::filesystem::path& dir) {
    // is_directory comes first because directory_iterator throws on a path that is not there; an
    // iterator equal to the default one has no entries left.
    return std::filesystem::is_directory(dir) && std::filesystem::directory_iterator(dir) == std::filesystem::directory_iterator();
}

// Points the system's temporary folder (TMPDIR) at a fresh folder for one test.
class TemporaryFolderWatch {
public:
    TemporaryFolderWatch() {
        // Copied into a string, since the setenv below may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("TMPDIR")) m_old = old;
        m_had = std::getenv("TMPDIR") != nullptr;
        ::setenv("TMPDIR", m_dir.Path().c_str(), 1);
    }
    // The body runs before m_dir is destroyed, so TMPDIR no longer names the folder by then.
    ~TemporaryFolderWatch() {
        if (m_had) {
            ::setenv("TMPDIR", m_old.c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    const std::filesystem::path& Path() const { return m_dir.Path(); }

private:
    test_support::TempDir m_dir{"engine-tmpdir"};
    std::string m_old;
    // Tells an unset TMPDIR from one set to an empty string, which m_old alone cannot.
    bool m_had = false;
};

// Collects the error lines written while it lives.
class ErrorLines {
public:
    // The sink holds this, so the destructor has to clear it. Two collectors must not overlap: the
    // later one replaces the earlier sink, and clearing does not bring it back.
    ErrorLines() {
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) lines.push_back(line);
        });
    }
    ~ErrorLines() { engine::Log::SetSink({}); }
    std::vector<std::string> lines;
};

TEST(EngineSettingsTest, AFontAssetLoadsFromMemoryWritingNoFile) {
    const std::filesystem::path file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no DejaVu font on this machine";
    TemporaryFolderWatch tmp;
    // Both places a font could be spilled to are fresh folders, so one left-over file shows in the
    // checks at the end.
    test_support::TempDir data{"engine-data"};
    engine::EngineSettings::Edit().dataDir = data.Path();

    auto asset = std::make_shared<engine::FontAsset>("Body", ReadBytes(file));
    const std::shared_ptr<engine::Font> font = asset->font();
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->regular().size(), 1u);
    const engine::FontFace face = font->regular()[0];
    // The face outlives the asset: the open handle keeps the bytes it reads from.
    asset.reset();
    TTF_Font* open = engine::FontCache::Get(face, 30, false, false);
    ASSERT_NE(open, nullptr);
    // A glyph lookup and a measurement make the open handle work after the asset is gone.
    EXPECT_TRUE(TTF_GlyphIsProvided(open, 'A'));
    int w = 0, h = 0;
    EXPECT_EQ(TTF_SizeUTF8(open, "Hollow", &w, &h), 0);
    EXPECT_GT(w, 0);
    engine::FontCache::Clear();

    EXPECT_TRUE(IsEmptyFolder(tmp.Path()));
    EXPECT_TRUE(IsEmptyFolder(data.Path()));
}

TEST(EngineSettingsTest, FontBytesThatAreNoFontFailWithOneLine) {
    ErrorLines errors;
    // Empty bytes fail in font() itself, with one line that names the asset.
    EXPECT_EQ(engine::FontAsset("Empty", {}).font(), nullptr);
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("Empty"), std::string::npos) << errors.lines[0];

    const std::string junk = "not a font at all";
    engine::FontAsset bad("Junk", std::vector<std::uint8_t>(junk.begin(), junk.end()));
    const auto font = bad.font();
    // Junk bytes still give a font with one face; the failure comes when the cache tries to open
    // it.
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->regular().size(), 1u);
    EXPECT_EQ(engine::FontCache::Get(font->regular()[0], 20, false, false), nullptr);
    // A second size of the same bad face must add no line: one from Empty and one from Junk make
    // the two counted below.
    EXPECT_EQ(engine::FontCache::Get(font->regular()[0], 24, false, false), nullptr);
    EXPECT_EQ(errors.lines.size(), 2u);
    engine::FontCache::Clear();
}

TEST(EngineSettingsTest, FoldersComeFromTheSettings) {
    const engine::EngineSettings saved = engine::EngineSettings::Current();
    test_support::TempDir dir{"engine-folders"};
    engine::EngineSettings settings;
    settings.dataDir = dir.Path() / "data";
    settings.resourcesDir = dir.Path() / "resources";
    settings.packagedBundlesDir = dir.Path() / "bundles";
    engine::EngineSettings::Set(settings);
    std::filesystem::create_directories(settings.resourcesDir / "Config");
    // The temporary stream closes at the end of the statement, so the text is written out before
    // LoadText reads it.
    std::ofstream(settings.resourcesDir / "Config" / "Words.txt") << "apple";

    EXPECT_EQ(engine::Resources::LoadText("Config/Words"), "apple");
    EXPECT_EQ(engine::PackagedBundles::Root(), settings.packagedBundlesDir);
    EXPECT_EQ(engine::BundleCache::Root(), settings.dataDir / "bundlecache");
    const std::string hash(32, 'a');
    // The slash is written as %2F, which keeps a bundle name to one folder level, with the hash as
    // the last part of the path.
    EXPECT_EQ(engine::BundleCache::PathOf("ui/ui_common", hash), settings.dataDir / "bundlecache" / "ui%2Fui_common" / hash);
    engine::BundleCache::SetRoot(dir.Path() / "cache");
    EXPECT_EQ(engine::BundleCache::Root(), dir.Path() / "cache");
    engine::EngineSettings::Set(saved);
}

TEST(EngineSettingsTest, WithoutFoldersNothingIsReadOrWritten) {
    const engine::EngineSettings saved = engine::EngineSettings::Current();
    engine::EngineSettings::Set({});
    // A folder of the working folder's name: an unset cache must not touch it.
    test_support::TempDir work{"engine-cwd"};
    const auto oldCwd = std::filesystem::current_path();
    std::filesystem::current_path(work.Path());
    // Joined to an empty root, the folder for datas/stage would be this relative path, so a cache
    // that ignored the missing setting would hit it.
    std::filesystem::create_directories("datas%2Fstage");
    std::ofstream("datas%2Fstage/keep") << "x";
    {
        ErrorLines errors;
        EXPECT_FALSE(engine::BundleCache::PathOf("datas/stage", std::string(32, 'b')));
        EXPECT_FALSE(engine::BundleCache::StoreBytes("datas/stage", std::string(32, 'b'), {1, 2, 3}));
        EXPECT_FALSE(engine::BundleCache::ClearAllCachedVersions("datas/stage"));
        // With no cache folder there is nothing to clear, which counts as success, unlike clearing
        // one named bundle.
        EXPECT_TRUE(engine::BundleCache::ClearCache());
        EXPECT_LE(errors.lines.size(), 1u);
    }
    EXPECT_TRUE(std::filesystem::exists("datas%2Fstage/keep"));
    EXPECT_FALSE(engine::Resources::LoadText("Config/BadWords"));
    // The process leaves the folder before work is destroyed.
    std::filesystem::current_path(oldCwd);
    engine::EngineSettings::Set(saved);
}

}  // namespace
