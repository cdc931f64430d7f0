/*
 * Reads the bundle catalogue from JSON text, checks it and keeps one copy for the run. Instance
 * fills the slot on first use, trying the text stored in DB before the built-in resource, and both
 * go through Parse. Find returns pointers into that copy, so they are valid only until
 * ResetInstance or a change to the vector. Storing an upgraded text does not alter a catalogue
 * already in the slot.
 */
#include "framework/bundles/BundleStructure.h"

#include <stdexcept>

#include "engine/assets/BundleFile.h"
#include "engine/assets/Resources.h"
#include "framework/data/DB.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/json/WFJson.h"

namespace {
constexpr const char* kTag = "GameBundleManager";
}

std::optional<BundleStructure>& BundleStructure::Slot() {
    static std::optional<BundleStructure> instance;
    return instance;
}

void BundleStructure::ResetInstance() { Slot().reset(); }

std::optional<BundleStructure> BundleStructure::Parse(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<BundleStructure> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::optional<BundleStructure> parsed;
    try {
        parsed = WFJson::FromEngineJson<BundleStructure>(text);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    if (!parsed) return fail("empty catalogue text");
    // Exactly 65536 bundles still pass; one more refuses the text.
    if (parsed->Bunldes.size() > kMaxBundles) return fail("too many bundles");
    for (const auto& b : parsed->Bunldes) {
        // Bundle names become parts of file paths and URLs, so a single bad one rejects the whole
        // catalogue.
        if (!engine::BundleFile::IsValidBundleName(b.name)) return fail("unsafe bundle name \"" + b.name + "\"");
        for (const auto& a : b.atlas)
            if (!engine::BundleFile::IsValidBundleName(a.name)) return fail("unsafe atlas name \"" + a.name + "\"");
    }
    return parsed;
}

BundleStructure& BundleStructure::Instance() {
    auto& slot = Slot();
    if (slot) return *slot;
    const std::string stored = UpgradedBundleStructure();
    if (!stored.empty()) {
        std::string why;
        slot = Parse(stored, &why);
        if (!slot) {
            // A stored catalogue that cannot be read would break every start: drop it and go on
            // with the packaged one.
            GameDebug::LogError(kTag, "stored UpgradedBundleStructure is not a valid catalogue (" + why +
                                          "); it is deleted and the built-in catalogue is used");
            DB::DeleteKey(kUpgradedKey);
        }
    }
    if (!slot) {
        auto text = engine::Resources::LoadText("BundleStructure");
        // Throwing leaves the slot empty, so the next call tries again.
        if (!text) throw std::runtime_error(kMissingMessage);
        std::string why;
        slot = Parse(*text, &why);
        if (!slot) {
            GameDebug::LogError(kTag, "built-in BundleStructure is not a valid catalogue: " + why);
            // An empty catalogue fills the slot, so the text is not parsed again and Find returns
            // null for every name.
            slot = BundleStructure{};
        }
    }
    return *slot;
}

// Linear search; with duplicate names the first entry wins.
const BundleStructure::Bundle* BundleStructure::Find(std::string_view name) const {
    for (const auto& b : Bunldes)
        if (b.name == name) return &b;
    return nullptr;
}

std::string BundleStructure::UpgradedBundleStructure() { return DB::GetString(kUpgradedKey, ""); }
void BundleStructure::SetUpgradedBundleStructure(std::string_view text) { DB::SetString(kUpgradedKey, text); }
bool BundleStructure::NeedClearLocalBundleVersion() { return DB::HasKey(kNeedClearKey); }
// The reader tests only whether the key exists, so false has to delete it; a stored 0 would still
// count as true.
void BundleStructure::SetNeedClearLocalBundleVersion(bool value) {
    if (value) DB::SetInt(kNeedClearKey, 1);
    else DB::DeleteKey(kNeedClearKey);
}
