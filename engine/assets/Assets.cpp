/*
 * Turns the raw bytes or JSON text of bundle entries into usable assets, and computes the content
 * hashes that tell versions of a bundle apart. Materials keep their properties as loose JSON and
 * check types only when a property is read, whereas a manifest is checked in full while it is
 * parsed and then answers lookups from a sorted map. Fonts are built from their bytes on first
 * request and kept.
 */
#include "engine/assets/Assets.h"

#include <algorithm>
#include <cmath>


#include "engine/core/Log.h"
#include "engine/sdk/Md5.h"
#include "engine/assets/BundleFile.h"
#include "engine/render/ImageMaterial.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

namespace engine {

// The length is passed along with the pointer, so zero bytes inside a binary asset are kept and do
// not end the text.
TextAsset::TextAsset(std::string name, std::vector<std::uint8_t> bytes)
    : m_text(reinterpret_cast<const char*>(bytes.data()), bytes.size()) {
    SetName(std::move(name));
}

// Only bad JSON or a root that is not an object fails. A "name" or "properties" of the wrong type
// is ignored, leaving the fallback name or an empty property set.
std::shared_ptr<Material> Material::FromJson(std::string_view fallbackName, std::string_view text,
                                             std::string* error) {
    auto json = ParseJson(text, error);
    if (!json) return nullptr;
    if (!json->is_object()) {
        if (error) *error = "a material is a JSON object";
        return nullptr;
    }
    auto material = std::make_shared<Material>(std::string(fallbackName));
    if (auto it = json->find("name"); it != json->end() && it->is_string()) material->SetName(it->get<std::string>());
    if (auto it = json->find("properties"); it != json->end() && it->is_object()) material->properties = *it;
    return material;
}

std::optional<float> Material::GetFloat(const std::string& key) const {
    auto it = properties.find(key);
    if (it == properties.end() || !it->is_number()) return std::nullopt;
    return it->get<float>();
}

std::optional<Color> Material::GetColor(const std::string& key) const {
    auto it = properties.find(key);
    if (it == properties.end() || !it->is_array() || it->size() < 3 || it->size() > 4) return std::nullopt;
    // Alpha starts at 1 for arrays of three. For example [2, 0.5, -1] gives red 1, green 0.5, blue
    // 0 and alpha 1, since each channel is clamped.
    float c[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < it->size(); ++i) {
        if (!(*it)[i].is_number()) return std::nullopt;
        const float v = (*it)[i].get<float>();
        // Checked before the clamp, because clamping would turn infinity into a plausible 1 and
        // let NaN through.
        if (!std::isfinite(v)) return std::nullopt;
        c[i] = std::clamp(v, 0.0f, 1.0f);
    }
    return Color{c[0], c[1], c[2], c[3]};
}

// Starts from a default FontMaterial and overwrites only what reads correctly, so one bad property
// does not spoil the others. Each call makes a new object; later edits to the properties do not
// reach looks already handed out.
std::shared_ptr<const FontMaterial> Material::AsFontMaterial() const {
    auto look = std::make_shared<FontMaterial>();
    look->name = name();
    if (auto color = GetColor("outlineColor")) look->outlineColor = *color;
    // A width of -0.2 becomes 0; one that is not finite is skipped and the default stays.
    if (auto width = GetFloat("outlineWidth"); width && std::isfinite(*width)) look->outlineWidth = std::max(0.0f, *width);
    if (auto color = GetColor("shadowColor")) look->shadowColor = *color;
    // The shadow's offset is [x, y] in units; anything else leaves it unmoved.
    if (auto it = properties.find("shadowOffset"); it != properties.end() && it->is_array() && it->size() == 2 &&
                                                   (*it)[0].is_number() && (*it)[1].is_number()) {
        const float x = (*it)[0].get<float>(), y = (*it)[1].get<float>();
        // Both parts must be finite before either is stored, so the offset never changes on one
        // axis only.
        if (std::isfinite(x) && std::isfinite(y)) {
            look->shadowOffsetX = x;
            look->shadowOffsetY = y;
        }
    }
    return look;
}

std::shared_ptr<const ImageMaterial> Material::AsImageMaterial() const {
    auto look = std::make_shared<ImageMaterial>();
    look->name = name();
    if (auto it = properties.find("grey"); it != properties.end()) {
        if (it->is_boolean()) look->grey = it->get<bool>();
        else Log::Write(LogLevel::Error, "Material " + name() + ": grey is not true or false");
    }
    return look;
}

FontAsset::FontAsset(std::string name, std::vector<std::uint8_t> bytes)
    : m_bytes(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes))) {
    SetName(std::move(name));
}

// Built on the first call and shared by later ones. Empty bytes are not remembered as a failure,
// so each call on such an asset logs again.
std::shared_ptr<Font> FontAsset::font() const {
    if (m_font) return m_font;
    if (m_bytes->empty()) {
        Log::Write(LogLevel::Error, "FontAsset: the font " + name() + " has no bytes");
        return nullptr;
    }
    // The content hash names the face, so two assets of the same font share the open handles.
    const std::string key = "memory:" + ContentHash::Of(std::span<const std::uint8_t>(*m_bytes)) + ".font";
    // The face is given the shared pointer to the bytes, not a copy of them.
    m_font = Font::Create(name(), {FontFace::FromMemory(key, m_bytes)});
    return m_font;
}

std::string ContentHash::Of(std::span<const std::uint8_t> bytes) {
    return Md5::HexDigest(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string ContentHash::Of(std::string_view bytes) { return Md5::HexDigest(bytes); }

std::optional<std::string> ContentHash::OfFile(const std::string& path) { return Md5::FileHexDigest(path); }

// The length is tested first; with 32 characters of 4 bits each, the text stands for exactly 128
// bits.
bool ContentHash::IsValid(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

const std::string& ContentHash::Zero() {
    // A static string, so GetAssetBundleHash can return a reference to it that stays valid.
    static const std::string zero(32, '0');
    return zero;
}

// All or nothing: the first bad entry returns null and drops the entries already read. When two
// entries share a name, the later one replaces the earlier.
std::shared_ptr<AssetBundleManifest> AssetBundleManifest::FromJson(std::string_view text, std::string* error) {
    auto json = ParseJson(text, error);
    if (!json) return nullptr;
    auto fail = [&](std::string reason) -> std::shared_ptr<AssetBundleManifest> {
        if (error) *error = std::move(reason);
        return nullptr;
    };
    if (!json->is_object()) return fail("a manifest is a JSON object");
    auto list = json->find("bundles");
    if (list == json->end() || !list->is_array()) return fail("a manifest needs a \"bundles\" array");
    if (list->size() > kMaxBundles) return fail("too many bundles in the manifest");
    auto manifest = std::make_shared<AssetBundleManifest>();
    for (const auto& item : *list) {
        if (!item.is_object()) return fail("a manifest entry is an object");
        auto name = item.find("name");
        auto hash = item.find("hash");
        // The order of the tests matters: the type is checked before get<std::string>(), which
        // throws on a value that is not a string.
        if (name == item.end() || !name->is_string() || !BundleFile::IsValidBundleName(name->get<std::string>()))
            return fail("a manifest entry has no valid bundle name");
        if (hash == item.end() || !hash->is_string() || !ContentHash::IsValid(hash->get<std::string>()))
            return fail("bundle " + name->get<std::string>() + " has no valid hash");
        std::vector<std::string> deps;
        // A missing "dependencies" key means none, but one that is present must be an array of
        // valid names.
        if (auto d = item.find("dependencies"); d != item.end()) {
            if (!d->is_array() || d->size() > kMaxBundles) return fail("bad dependencies of " + name->get<std::string>());
            for (const auto& dep : *d) {
                if (!dep.is_string() || !BundleFile::IsValidBundleName(dep.get<std::string>()))
                    return fail("bad dependency of " + name->get<std::string>());
                deps.push_back(dep.get<std::string>());
            }
        }
        // Hashes are compared as plain text elsewhere, so they are stored in lower case: "AB12" at
        // the start becomes "ab12".
        std::string h = hash->get<std::string>();
        for (char& c : h)
            if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
        manifest->Set(name->get<std::string>(), std::move(h), std::move(deps));
    }
    return manifest;
}

// Entries come out sorted by bundle name because the map is ordered, so the order of the Set calls
// does not affect the text.
std::string AssetBundleManifest::ToJson() const {
    OrderedJson list = OrderedJson::array();
    for (const auto& [name, item] : m_items) {
        OrderedJson entry;
        entry["name"] = name;
        entry["hash"] = item.hash;
        entry["dependencies"] = item.dependencies;
        list.push_back(std::move(entry));
    }
    OrderedJson root;
    root["bundles"] = std::move(list);
    return root.dump(2);
}

// Replaces the whole entry of a bundle already listed. Nothing is checked or lower-cased here;
// FromJson does both before calling.
void AssetBundleManifest::Set(std::string bundle, std::string hash, std::vector<std::string> dependencies) {
    m_items[std::move(bundle)] = Item{std::move(hash), std::move(dependencies)};
}

// The reference points into the map entry, so a later Set for the same bundle changes what it
// reads. Copy the string to keep the old hash.
const std::string& AssetBundleManifest::GetAssetBundleHash(std::string_view bundle) const {
    auto it = m_items.find(bundle);
    return it == m_items.end() ? ContentHash::Zero() : it->second.hash;
}

// An unlisted bundle gives an empty list, the same as one without dependencies; Has tells them
// apart.
std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view bundle) const {
    auto it = m_items.find(bundle);
    return it == m_items.end() ? std::vector<std::string>{} : it->second.dependencies;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> out;
    for (const auto& [name, item] : m_items) out.push_back(name);
    return out;
}

}  // namespace engine
