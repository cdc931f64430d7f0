#pragma once
// The bundle catalogue: every asset bundle of the game with its size, the sprite atlases it holds
// and whether the package carries it. The packaged copy is the built-in resource
// "BundleStructure"; a catalogue downloaded by an upgrade is stored under
// "UpgradedBundleStructure" and used from the next start.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Json.h"

class BundleStructure {
public:
    struct ImageAtlas {
        std::string name;
    };
    struct Bundle {
        std::string name;
        std::uint64_t fileSize = 0;
        std::vector<ImageAtlas> atlas;
        bool local = false;
    };

    static constexpr const char* kUpgradedKey = "UpgradedBundleStructure";
    static constexpr const char* kNeedClearKey = "NeedClearLocalBundleVersion";
    static constexpr const char* kMissingMessage =
        "Resources目录中找不到BundleStructure.json文件,请勿随意挪动该文件到其它地方!";
    static constexpr std::size_t kMaxBundles = 65536;

    int Version = 0;
    std::vector<Bundle> Bunldes;

    // The catalogue of this run, read once: the stored upgraded catalogue when there is a valid
    // one, else the built-in copy. A stored text that is not a valid catalogue is deleted with one
    // error line. Throws std::runtime_error(kMissingMessage) when the built-in copy is missing
    // (nothing can load without a catalogue).
    static BundleStructure& Instance();
    // Forgets the catalogue read in this run (tests, and a simulated restart).
    static void ResetInstance();

    // The entry of a bundle name; null when the catalogue has none.
    const Bundle* Find(std::string_view name) const;

    // A catalogue text read and checked: JSON of the right shape, every bundle and atlas name a
    // safe relative path. None (and the reason) otherwise.
    static std::optional<BundleStructure> Parse(std::string_view text, std::string* error = nullptr);

    static std::string UpgradedBundleStructure();
    static void SetUpgradedBundleStructure(std::string_view text);
    static bool NeedClearLocalBundleVersion();
    static void SetNeedClearLocalBundleVersion(bool value);

private:
    static std::optional<BundleStructure>& Slot();
};

HT_JSON_FIELDS(BundleStructure::ImageAtlas, name)
HT_JSON_FIELDS(BundleStructure::Bundle, name, fileSize, atlas, local)
HT_JSON_FIELDS(BundleStructure, Version, Bunldes)
