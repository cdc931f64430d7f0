#pragma once
// Shared pieces of the bundle tests: a fixture that gives each test its own package folder,
// catalogue folder and download cache, packs fixture bundles with the bundle tool's packer,
// boots the kernel with the bundle manager installed and steps real frames.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "KernelTestHarness.h"
#include "KernelTestStates.h"
#include "engine/assets/BundleCache.h"
#include "engine/assets/PackagedBundles.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/net/WebRequests.h"
#include "engine/render/Texture.h"
#include "framework/bundles/GameBundleManager.h"
#include "tests/support/TempDir.h"
#include "tools/bundletool/BundlePacker.h"

namespace bundle_test {

// bundle name -> (file path in the bundle folder -> bytes)
using BundleFiles = std::map<std::string, std::map<std::string, std::string>>;

inline std::string Png(int w, int h) {
    auto bytes = engine::Texture2D::Create(w, h)->EncodeToPNG();
    return std::string(bytes.begin(), bytes.end());
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class BundleTest : public kernel_test::KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        m_savedPackage = engine::PackagedBundles::Root();
        m_savedGenerated = engine::Resources::GeneratedRoot();
        m_savedCache = engine::BundleCache::Root();
        engine::PackagedBundles::SetRoot(dir.Path() / "package");
        engine::Resources::SetGeneratedRoot(dir.Path() / "resources");
        engine::BundleCache::SetRoot(dir.Path() / "cache");
        GameBundleManager::ResetForTests();
        GameBundleManager::ConfigTimeoutSeconds = 5.0;
        GameBundleManager::BundleTimeoutSeconds = 5.0;
    }
    void TearDown() override {
        GameBundleManager::Uninstall();
        GameBundleManager::ResetForTests();
        GameBundleManager::ConfigTimeoutSeconds = 15.0;
        GameBundleManager::BundleTimeoutSeconds = 120.0;
        engine::WebRequests::Shutdown();
        engine::PackagedBundles::SetRoot(m_savedPackage);
        engine::Resources::SetGeneratedRoot(m_savedGenerated);
        engine::BundleCache::SetRoot(m_savedCache);
        KernelTest::TearDown();
    }

    // Packs bundles from a fresh source folder into `bundlesOut` (and their catalogue into
    // `catalogueOut`); returns what was packed, by name.
    std::map<std::string, bundletool::PackedBundle> Pack(const BundleFiles& files, const std::filesystem::path& bundlesOut,
                                                         const std::filesystem::path& catalogueOut,
                                                         std::set<std::string> remote = {}) {
        const auto source = dir.Path() / ("src" + std::to_string(++m_packs));
        for (const auto& [bundle, contents] : files)
            for (const auto& [path, bytes] : contents) WriteFile(source / bundle / path, bytes);
        bundletool::PackOptions options;
        options.source = source;
        options.remote = std::move(remote);
        options.bundlesOut = bundlesOut;
        options.catalogueOut = catalogueOut;
        std::vector<bundletool::PackedBundle> packed;
        std::string error;
        EXPECT_TRUE(bundletool::Pack(options, &packed, &error)) << error;
        std::map<std::string, bundletool::PackedBundle> byName;
        for (auto& p : packed) byName[p.name] = p;
        return byName;
    }
    // The package the game starts from.
    std::map<std::string, bundletool::PackedBundle> MakePackage(const BundleFiles& files, std::set<std::string> remote = {}) {
        return Pack(files, dir.Path() / "package", dir.Path() / "resources", std::move(remote));
    }

    // Starts the kernel with a loader and the bundle manager on the given servers.
    void Boot(const std::string& server = "http://127.0.0.1:9", std::vector<std::string> backups = {},
              kernel_test::LoaderSettings settings = {}) {
        StartWithLoader(settings);
        if (installState) App::installState = *installState;
        GameBundleManager::Install();
        GameBundleManager::Init(RemoteServerType::Release, server, backups);
    }
    // A new run on the same store: the scene and the manager's memory go, the store stays.
    void Reboot(const std::string& server = "http://127.0.0.1:9", std::vector<std::string> backups = {},
                kernel_test::LoaderSettings settings = {}) {
        GameBundleManager::Uninstall();
        GameBundleManager::ResetForTests();
        Restart(settings);
        if (installState) App::installState = *installState;
        GameBundleManager::Install();
        GameBundleManager::Init(RemoteServerType::Release, server, backups);
    }

    // One engine frame (web results are delivered at its start).
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Engine::Step(1.0f / 60.0f);
    }
    // Frames until `done` holds; waits briefly for the network between frames.
    static bool StepUntil(const std::function<bool()>& done, int maxFrames = 1500) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            if (engine::WebRequests::ActiveCount() > 0) engine::WebRequests::WaitForResult(std::chrono::milliseconds(5));
            Step();
        }
        return done();
    }
    static bool QueuesEmpty() {
        return GameBundleManager::m_loadingRequests.empty() && GameBundleManager::m_downloadingRequests.empty();
    }

    test_support::TempDir dir{"hollowtop-bundles"};
    // The install state the next boot runs with, in place of the one the kernel derives.
    std::optional<App::InstallState> installState;

private:
    std::filesystem::path m_savedPackage, m_savedGenerated, m_savedCache;
    int m_packs = 0;
};

}  // namespace bundle_test
