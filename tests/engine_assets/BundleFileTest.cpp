/*
 * Packs a small bundle in memory with BundleWriter and checks what BundleFile reads back from it,
 * whole or damaged. Parse takes the raw bytes and checks the layout; Find then looks up an entry
 * and Extract unpacks it, which is where a corrupt payload comes to light. The damage tests patch
 * fixed byte offsets that follow from the bundle name and first path in SampleBundle, so those
 * must change together.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/assets/BundleFile.h"

using engine::BundleAssetKind;
using engine::BundleFile;
using engine::BundleWriter;

namespace {

std::vector<std::uint8_t> SampleBundle() {
    BundleWriter w("datas/stage");
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and cannot stand
    // in a function that returns one.
    EXPECT_TRUE(w.Add("stage1_1.json", R"({"a":1})"));
    EXPECT_TRUE(w.Add("sub/empty.txt", ""));
    EXPECT_TRUE(w.Add("big.bytes", std::string(100000, 'x')));
    return w.Build();
}

}  // namespace

TEST(BundleFile, RoundTripKeepsNamesKindsAndBytes) {
    auto file = BundleFile::Parse(SampleBundle());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->name(), "datas/stage");
    ASSERT_EQ(file->entries().size(), 3u);
    EXPECT_EQ(file->entries()[0].path, "stage1_1.json");
    EXPECT_EQ(file->entries()[0].kind, BundleAssetKind::TextAsset);
    auto big = file->Extract(*file->Find("big.bytes"));
    ASSERT_TRUE(big);
    EXPECT_EQ(big->size(), 100000u);
    // An empty payload is a successful result holding nothing, which differs from the false result
    // of a failed Extract.
    auto empty = file->Extract(*file->Find("sub/empty.txt"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(BundleFile, WriterRefusesUnsafeAndDuplicatePaths) {
    BundleWriter w("b");
    for (const char* bad : {"", "/abs", "a//b", "a/./b", "../x", "a\\b", "Upper.txt"}) EXPECT_FALSE(w.Add(bad, "x")) << bad;
    EXPECT_TRUE(w.Add("a.txt", "x"));
    EXPECT_FALSE(w.Add("a.txt", "y"));
}

TEST(BundleFile, KindFollowsExtension) {
    struct Case {
        const char* path;
        BundleAssetKind kind;
    } cases[] = {{"a.json", BundleAssetKind::TextAsset},       {"w.template", BundleAssetKind::ObjectTemplate},
                 {"p.png", BundleAssetKind::Sprite},           {"x.spriteatlas", BundleAssetKind::SpriteAtlas},
                 {"c.anim", BundleAssetKind::AnimationClip},   {"m.mat", BundleAssetKind::Material},
                 {"f.ttf", BundleAssetKind::Font},             {"s.wav", BundleAssetKind::Sound},
                 {"b.manifest", BundleAssetKind::Manifest}};
    for (const auto& c : cases) EXPECT_EQ(engine::KindForPath(c.path), c.kind) << c.path;
}

// Every way a file can be broken is refused with a reason and never read past its end.
TEST(BundleFile, MalformedFilesAreRefused) {
    const auto good = SampleBundle();
    // Gives each case its own edited copy, so damage from one does not reach the next.
    auto with = [&](auto change) {
        auto bytes = good;
        change(bytes);
        return bytes;
    };
    // Start of the first index entry: 8 magic bytes, 4 for the version, 2 for the name length, 11
    // for the name and 4 for the entry count give 29. A path length of 2 bytes and the 13 bytes of
    // stage1_1.json put its kind at offset 44.
    const std::size_t indexStart = 8 + 4 + 2 + std::strlen("datas/stage") + 4;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"bad magic", with([](auto& b) { b[0] = 'X'; })},
        {"bad version", with([](auto& b) { b[8] = 9; })},
        {"truncated header", std::vector<std::uint8_t>(good.begin(), good.begin() + 10)},
        {"truncated index", std::vector<std::uint8_t>(good.begin(), good.begin() + indexStart + 5)},
        {"huge entry count", with([&](auto& b) { b[indexStart - 1] = 0x7f; })},
        {"unsafe path", with([&](auto& b) { b[indexStart + 2] = '/'; })},
        {"unknown kind", with([&](auto& b) { b[indexStart + 2 + 13] = 200; })},
        {"payload past end", std::vector<std::uint8_t>(good.begin(), good.end() - 50)},
    };
    for (const auto& c : cases) {
        // Fresh per case, so an old reason cannot pass for a new one.
        std::string error;
        EXPECT_FALSE(BundleFile::Parse(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(BundleFile, CorruptPayloadFailsOnExtract) {
    auto bytes = SampleBundle();
    bytes[bytes.size() - 20] ^= 0x5a;  // inside the last payload
    auto file = BundleFile::Parse(bytes);
    ASSERT_TRUE(file);
    std::string error;
    EXPECT_FALSE(file->Extract(*file->Find("big.bytes"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(file->Extract(*file->Find("stage1_1.json")));
}
