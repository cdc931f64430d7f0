// libFuzzer target for the bundle reader and the catalogue parser: any bytes as a bundle file,
// as a manifest text and as a catalogue text.
//
// What must hold for every input, besides "no crash, hang or leak" (the sanitizers and libFuzzer
// watch those):
//   - a file the reader accepts lists only safe, distinct asset paths, and each of its entries
//     either inflates to exactly its recorded size or is refused;
//   - the data kinds of an accepted bundle (texts, materials, manifests, clips) load or give
//     none, and unloading forgets them;
//   - a catalogue the parser accepts names only safe bundle and atlas names, and a manifest it
//     accepts writes back to a text that reads again with the same bundles.
// A broken promise stops the run with a message and abort(), which libFuzzer reports as a crash
// and saves the input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Assets.h"
#include "engine/assets/BundleFile.h"
#include "engine/core/Log.h"
#include "engine/render/Animation.h"
#include "framework/bundles/BundleStructure.h"

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "bundle_fuzz: %s\n", what);
    std::abort();
}

void ReadAsBundle(const std::vector<std::uint8_t>& bytes) {
    auto file = engine::BundleFile::Parse(bytes);
    if (!file) return;
    std::set<std::string> seen;
    for (const auto& e : file->entries()) {
        if (!engine::BundleFile::IsValidAssetPath(e.path)) Broken("accepted an unsafe asset path");
        if (!seen.insert(e.path).second) Broken("accepted a duplicate asset path");
        auto raw = file->Extract(e);
        if (raw && raw->size() != e.rawSize) Broken("an entry inflated to another size than recorded");
    }
    auto bundle = engine::AssetBundle::LoadFromMemory(bytes);
    if (!bundle) Broken("a file the reader accepts does not load");
    for (const auto& e : file->entries()) {
        switch (e.kind) {
            case engine::BundleAssetKind::TextAsset: bundle->LoadAsset<engine::TextAsset>(e.path); break;
            case engine::BundleAssetKind::Material: bundle->LoadAsset<engine::Material>(e.path); break;
            case engine::BundleAssetKind::Manifest: bundle->LoadAsset<engine::AssetBundleManifest>(e.path); break;
            case engine::BundleAssetKind::AnimationClip: bundle->LoadAsset<engine::AnimationClip>(e.path); break;
            default: break;  // pictures, templates, fonts and sounds are the engine's own readers
        }
    }
    bundle->Unload(true);
    if (!file->entries().empty() && bundle->LoadAsset(file->entries()[0].path)) Broken("an unloaded bundle still gives assets");
}

void ReadAsTexts(std::string_view text) {
    if (auto catalogue = BundleStructure::Parse(text)) {
        for (const auto& b : catalogue->Bunldes) {
            if (!engine::BundleFile::IsValidBundleName(b.name)) Broken("catalogue accepted an unsafe bundle name");
            for (const auto& a : b.atlas)
                if (!engine::BundleFile::IsValidBundleName(a.name)) Broken("catalogue accepted an unsafe atlas name");
        }
    }
    if (auto manifest = engine::AssetBundleManifest::FromJson(text)) {
        auto again = engine::AssetBundleManifest::FromJson(manifest->ToJson());
        if (!again || again->GetAllAssetBundles() != manifest->GetAllAssetBundles())
            Broken("a manifest does not read back from its own text");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Refusals are logged by design; keep the fuzzer's output readable.
    engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    ReadAsBundle(bytes);
    ReadAsTexts(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
